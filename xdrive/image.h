#ifndef XDRIVE_IMAGE_H
#define XDRIVE_IMAGE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xdrive
{

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t black = 0x000000;
inline constexpr std::uint32_t white = 0xffffff;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // row by row from the top

    Image() = default;
    Image(int w, int h, std::uint32_t fill = black);
    std::uint32_t at(int x, int y) const;
    // Pixels outside the image are left out.
    void set(int x, int y, std::uint32_t rgb);
    bool operator==(const Image &other) const;
};

std::string hex(std::uint32_t rgb);

// "N pixels differ, the first at (x, y): got #..., want #..." for the
// first pixel, row by row, in which the two differ, or a note on differing
// sizes; nullopt when equal.
std::optional<std::string> first_difference(const Image &actual,
                                            const Image &expected);

// The bounding box of the pixels of one colour; nullopt when there are none.
struct Box {
    int x0, y0, x1, y1; // inclusive
};
std::optional<Box> bounds_of(const Image &image, std::uint32_t rgb);

// The width x height pixels of an image from (left, top), and rows top ..
// top + count - 1 at its full width; an empty image when they are not all
// there.
Image crop(const Image &image, int left, int top, int width, int height);
Image crop_rows(const Image &image, int top, int count);

// Where the needle stands in the haystack, pixel for pixel: the offset of
// its top-left corner; nullopt when it is nowhere. A needle with no white
// pixel is not looked for.
struct Offset {
    int x, y;
};
std::optional<Offset> find_picture(const Image &haystack, const Image &needle);

// The two laid over each other to be looked at: where they agree, the
// picture dimmed to a quarter; where they differ, red; outside the smaller
// of two sizes, magenta.
Image difference_picture(const Image &actual, const Image &expected);

// PNG files, 8-bit RGB; both throw std::runtime_error on failure.
void write_png(const Image &image, const std::string &path);
Image read_png(const std::string &path);

} // namespace xdrive

#endif
