#include "image.h"

#include <algorithm>
#include <cstdio>

namespace xdrive
{

Image::Image(int w, int h, std::uint32_t fill)
    : width(w), height(h),
      pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
{
}

std::uint32_t Image::at(int x, int y) const
{
    return pixels.at(static_cast<std::size_t>(y) *
                         static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x));
}

void Image::set(int x, int y, std::uint32_t rgb)
{
    if (x >= 0 && y >= 0 && x < width && y < height) {
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)] = rgb;
    }
}

bool Image::operator==(const Image &other) const
{
    return width == other.width && height == other.height &&
           pixels == other.pixels;
}

std::string hex(std::uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb));
    return text;
}

std::optional<std::string> first_difference(const Image &actual,
                                            const Image &expected)
{
    if (actual.width != expected.width || actual.height != expected.height) {
        return "size " + std::to_string(actual.width) + "x" +
               std::to_string(actual.height) + ", want " +
               std::to_string(expected.width) + "x" +
               std::to_string(expected.height);
    }
    const auto differs = std::mismatch(
        actual.pixels.begin(), actual.pixels.end(), expected.pixels.begin());
    if (differs.first == actual.pixels.end()) {
        return std::nullopt;
    }
    const auto k = differs.first - actual.pixels.begin();
    return "pixel (" + std::to_string(k % actual.width) + ", " +
           std::to_string(k / actual.width) + "): got " + hex(*differs.first) +
           ", want " + hex(*differs.second);
}

std::optional<Box> bounds_of(const Image &image, std::uint32_t rgb)
{
    std::optional<Box> box;
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            if (image.at(x, y) != rgb) {
                continue;
            }
            if (!box) {
                box = Box{x, y, x, y};
            }
            box->x0 = std::min(box->x0, x);
            box->y0 = std::min(box->y0, y);
            box->x1 = std::max(box->x1, x);
            box->y1 = std::max(box->y1, y);
        }
    }
    return box;
}

Image crop_rows(const Image &image, int top, int count)
{
    if (top < 0 || count <= 0 || top + count > image.height) {
        return {};
    }
    Image rows(image.width, count);
    const auto first =
        image.pixels.begin() + static_cast<std::ptrdiff_t>(top) * image.width;
    std::copy(first, first + static_cast<std::ptrdiff_t>(count) * image.width,
              rows.pixels.begin());
    return rows;
}

} // namespace xdrive
