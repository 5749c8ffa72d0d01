/*
 * Holds pictures as row-major vectors of 0xRRGGBB values, so pixel (x, y) sits at index y * width
 * + x, and converts them to and from PNG files through libpng's simplified API. The comparing,
 * searching and cutting functions work on that layout directly, turning an index back into
 * coordinates with % and / by the width. They rely on the vector holding exactly width * height
 * values, which the sized constructor sets up. Misses are reported through empty optionals, while
 * PNG failures throw std::runtime_error.
 */
#include "image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace xdrive
{

Image::Image(int w, int h, std::uint32_t fill)
    : width(w), height(h),
      pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
{
}

std::uint32_t Image::at(int x, int y) const
{
    // The bounds check is on the combined index alone: in a picture 10 wide and 5 high, (10, 0)
    // reads index 10, which is pixel (0, 1), and only an index of 50 or more throws.
    return pixels.at(static_cast<std::size_t>(y) *
                         static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x));
}

void Image::set(int x, int y, std::uint32_t rgb)
{
    // Points outside the picture are ignored, so a caller may draw across an edge. Both
    // coordinates need testing, since an x past the right edge would otherwise land in the next
    // row.
    if (x >= 0 && y >= 0 && x < width && y < height) {
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)] = rgb;
    }
}

bool Image::operator==(const Image &other) const
{
    // The sizes count too: a 2x3 and a 3x2 picture can hold the same pixel sequence.
    return width == other.width && height == other.height &&
           pixels == other.pixels;
}

std::string hex(std::uint32_t rgb)
{
    // Room for '#', six digits and the terminating null; 0xff00 becomes "#00ff00".
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb));
    return text;
}

std::optional<std::string> first_difference(const Image &actual,
                                            const Image &expected)
{
    // Must come first: the mismatch and the count below walk both vectors by the length of the
    // actual one, and equal sizes keep them inside the expected one.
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
    // Index of the first difference in row order; with a width of 10, k = 23 is reported as (3,
    // 2).
    const auto k = differs.first - actual.pixels.begin();
    long count = 0;
    for (std::size_t n = 0; n < actual.pixels.size(); n++) {
        count += actual.pixels[n] != expected.pixels[n] ? 1 : 0;
    }
    return std::to_string(count) +
           (count == 1 ? " pixel differs" : " pixels differ") +
           ", the first at (" + std::to_string(k % actual.width) + ", " +
           std::to_string(k / actual.width) + "): got " + hex(*differs.first) +
           ", want " + hex(*differs.second);
}

// Both corners of the box are inclusive, so a single matching pixel gives x0 == x1 and y0 == y1.
// Without a match the result is empty.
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

Image crop(const Image &image, int left, int top, int width, int height)
{
    // A rectangle that is empty or reaches past an edge is refused whole, not clipped, and gives a
    // default Image. The row copies below have no bounds checks of their own and depend on this.
    if (left < 0 || top < 0 || width <= 0 || height <= 0 ||
        left + width > image.width || top + height > image.height) {
        return {};
    }
    Image part(width, height);
    for (int y = 0; y < height; y++) {
        const auto row = image.pixels.begin() +
                         static_cast<std::ptrdiff_t>(top + y) * image.width +
                         left;
        std::copy(row, row + width,
                  part.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return part;
}

Image crop_rows(const Image &image, int top, int count)
{
    return crop(image, 0, top, image.width, count);
}

// Gives the offset of the needle's top left corner for the topmost match, and the leftmost within
// that row. Every needle pixel must match, not just the white ones; a needle without white is
// never found.
std::optional<Offset> find_picture(const Image &haystack, const Image &needle)
{
    // Anchored on the needle's first white pixel: only the haystack's white
    // pixels can stand for it.
    const auto first =
        std::find(needle.pixels.begin(), needle.pixels.end(), white);
    if (first == needle.pixels.end()) {
        return std::nullopt;
    }
    const auto k = first - needle.pixels.begin();
    const int ax = static_cast<int>(k % needle.width);
    const int ay = static_cast<int>(k / needle.width);
    // The anchor's range keeps the whole needle inside the haystack. With a haystack 10 wide, a
    // needle 3 wide and ax = 1, x runs from 1 to 8 and ox from 0 to 7. A needle larger than the
    // haystack leaves a range empty.
    for (int y = ay; y <= haystack.height - needle.height + ay; y++) {
        for (int x = ax; x <= haystack.width - needle.width + ax; x++) {
            if (haystack.at(x, y) != white) {
                continue;
            }
            const int ox = x - ax;
            const int oy = y - ay;
            bool same = true;
            for (int ny = 0; same && ny < needle.height; ny++) {
                same = std::equal(
                    needle.pixels.begin() +
                        static_cast<long>(ny) * needle.width,
                    needle.pixels.begin() +
                        static_cast<long>(ny + 1) * needle.width,
                    haystack.pixels.begin() +
                        static_cast<long>(oy + ny) * haystack.width + ox);
            }
            if (same) {
                return Offset{ox, oy};
            }
        }
    }
    return std::nullopt;
}

Image difference_picture(const Image &actual, const Image &expected)
{
    // Magenta stays wherever only one of the two pictures, or neither, has a pixel.
    Image diff(std::max(actual.width, expected.width),
               std::max(actual.height, expected.height), 0xff00ff);
    for (int y = 0; y < std::min(actual.height, expected.height); y++) {
        for (int x = 0; x < std::min(actual.width, expected.width); x++) {
            const std::uint32_t a = actual.at(x, y);
            // Equal pixels are dimmed to a quarter so that the red differences stand out. The mask
            // drops bits the shift carries into the next channel: 0x000100 becomes 0x40, which
            // would show as blue, and is masked to 0.
            diff.set(x, y,
                     a == expected.at(x, y) ? (a >> 2U) & 0x3f3f3fU : 0xff0000);
        }
    }
    return diff;
}

void write_png(const Image &image, const std::string &path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (const std::uint32_t p : image.pixels) {
        // The casts keep the low eight bits, giving red, green, blue in the byte order of
        // PNG_FORMAT_RGB; anything above bit 23 is dropped.
        rgb.push_back(static_cast<png_byte>(p >> 16U));
        rgb.push_back(static_cast<png_byte>(p >> 8U));
        rgb.push_back(static_cast<png_byte>(p));
    }
    if (png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0,
                                nullptr) == 0) {
        throw std::runtime_error("cannot write " + path + ": " + png.message);
    }
}

Image read_png(const std::string &path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        throw std::runtime_error("not a PNG file: " + path + ": " +
                                 png.message);
    }
    // Set between the two read calls: the first fills in the size from the header, and
    // PNG_IMAGE_SIZE depends on the format as well as the size, here three bytes a pixel.
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) {
        throw std::runtime_error("cannot read " + path + ": " + png.message);
    }
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    for (std::size_t k = 0; k < image.pixels.size(); k++) {
        image.pixels[k] = (std::uint32_t{rgb[3 * k]} << 16U) |
                          (std::uint32_t{rgb[3 * k + 1]} << 8U) |
                          rgb[3 * k + 2];
    }
    return image;
}

} // namespace xdrive
