/*
 * Works out the pictures the window should show and inspects captured ones. Boards come from the
 * sieve and the corners table, text from the font's bitmaps, and both are painted through
 * Image::set() onto a black image sized by the layout functions. The expected_ functions put these
 * together, and first_difference() compares the result with a capture, while lines_in_cell() goes
 * the other way and reads last digits back from pixels. The layout functions must agree with each
 * other, since the status strip is cut from a full-size window.
 */
#include "picture.h"

#include "board.h"
#include "sieve.h"

#include <SDL_gfxPrimitives_font.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace ostrel::test
{

Image::Image(int w, int h, std::uint32_t fill)
    : width(w), height(h),
      pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
{
}

// Only the computed index is checked, so x must stay below width: in an image 10 wide, (12, 0)
// gives index 12, which is pixel (2, 1). An index past the last pixel throws std::out_of_range.
std::uint32_t Image::at(int x, int y) const
{
    return pixels.at(static_cast<std::size_t>(y) *
                         static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x));
}

// Points outside the image are dropped, so text that is too long is clipped at the edge and does
// not run on into the next row.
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
    // Exactly room for '#', six digits and the terminating null; snprintf would cut off the digits
    // of a value above 0xffffff.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb));
    return text;
}

std::optional<std::string> first_difference(const Image &actual,
                                            const Image &expected)
{
    // Sizes must match before the loops, which use the bounds of actual to read both images.
    if (actual.width != expected.width || actual.height != expected.height) {
        return "size " + std::to_string(actual.width) + "x" +
               std::to_string(actual.height) + ", want " +
               std::to_string(expected.width) + "x" +
               std::to_string(expected.height);
    }
    for (int y = 0; y < actual.height; y++) {
        for (int x = 0; x < actual.width; x++) {
            if (actual.at(x, y) != expected.at(x, y)) {
                return "pixel (" + std::to_string(x) + ", " +
                       std::to_string(y) + "): got " + hex(actual.at(x, y)) +
                       ", want " + hex(expected.at(x, y));
            }
        }
    }
    return std::nullopt;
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
                // The first match gives a box of one pixel, from which min and max can grow.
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

void draw_expected_cell(Image &image, int i, int j,
                        const std::vector<bool> &isprime)
{
    const int left = i * squaresize;
    const int top = j * squaresize;
    // Both ends are included, so neighbours share a border: with a squaresize of 8, cell 0 covers
    // columns 0 to 8 and cell 1 columns 8 to 16. A shared column is an edge for both, so the later
    // cell does not paint over it with the interior colour.
    for (int y = top; y <= top + squaresize; y++) {
        for (int x = left; x <= left + squaresize; x++) {
            const bool edge = x == left || x == left + squaresize || y == top ||
                              y == top + squaresize;
            image.set(x, y, edge ? white : interior);
        }
    }
    const int half = squaresize / 2;
    // Each cell stands for ten numbers, counted along the rows: with a squarecount of 10, cell (3,
    // 2) starts at (2 * 10 + 3) * 10 = 230, and its corner 7 tests 237.
    const int first = (j * squarecount + i) * 10;
    for (const Corner &c : corners) {
        if (!isprime.at(static_cast<std::size_t>(first + c.digit))) {
            continue;
        }
        // With a squaresize of 8, the line for digit 3 runs from the centre (4, 4) down and left
        // to (0, 8), five pixels with both ends.
        for (int k = 0; k <= half; k++) {
            image.set(left + half + c.dx * k, top + half + c.dy * k, white);
        }
    }
}

void draw_expected_board(Image &image)
{
    // One sieve serves all cells. With a squarecount of 10 the highest number looked up is 999, in
    // cell (9, 9).
    const std::vector<bool> isprime = sieve(squarecount * squarecount * 10);
    for (int j = 0; j < squarecount; j++) {
        for (int i = 0; i < squarecount; i++) {
            draw_expected_cell(image, i, j, isprime);
        }
    }
}

void draw_expected_text(Image &image, int x, int y, const std::string &text)
{
    for (std::size_t k = 0; k < text.size(); k++) {
        // A glyph is 8 bytes, one for each row, so 'A' (65) starts at byte 520. The cast keeps a
        // char above 127 from turning into a negative index.
        const unsigned char *glyph =
            &gfxPrimitivesFontdata[static_cast<unsigned char>(text[k]) * 8U];
        for (int row = 0; row < 8; row++) {
            for (int col = 0; col < 8; col++) {
                // The highest bit is the leftmost column: a row byte of 0xa0 lights columns 0 and
                // 2. Clear bits leave the background as it was.
                if ((glyph[row] & (0x80U >> static_cast<unsigned>(col))) != 0) {
                    image.set(x + static_cast<int>(k) * 8 + col, y + row,
                              white);
                }
            }
        }
    }
}

std::vector<int> lines_in_cell(const Image &image, int i, int j)
{
    const int half = squaresize / 2;
    const int xc = i * squaresize + half;
    const int yc = j * squaresize + half;
    std::vector<int> found;
    for (const Corner &c : corners) {
        int lit = 0;
        // Between the centre and the border; both ends are white anyway
        // where another line or the border passes.
        for (int k = 1; k < half; k++) {
            const std::uint32_t p = image.at(xc + c.dx * k, yc + c.dy * k);
            if (p == white) {
                lit++;
            } else if (p != interior) {
                throw std::runtime_error("cell (" + std::to_string(i) + ", " +
                                         std::to_string(j) + ") has " + hex(p) +
                                         " on the diagonal to corner " +
                                         std::to_string(c.digit));
            }
        }
        // With a squaresize of 8, k runs from 1 to 3, so three white pixels make a line and none
        // means no line; one or two throw.
        if (lit == half - 1) {
            found.push_back(c.digit);
        } else if (lit != 0) {
            throw std::runtime_error(
                "cell (" + std::to_string(i) + ", " + std::to_string(j) +
                ") has a broken line to corner " + std::to_string(c.digit));
        }
    }
    return found;
}

int window_width()
{
    // The added pixel is the closing grid line: 10 cells of 8 pixels have their last border at x =
    // 80, so the width is 81.
    return squarecount * squaresize + 1;
}

int window_height()
{
    // Below the cells come the closing grid line, an empty row and 8 rows of text. With 10 cells
    // of 8 pixels these are row 80, row 81 and rows 82 to 89.
    return squarecount * squaresize + 10;
}

int text_x(const std::string &text)
{
    // The length is halved before it is multiplied, so an odd length rounds down to whole
    // characters: 5 characters in a width of 81 start at 40 - 2 * 8 = 24.
    return window_width() / 2 - (static_cast<int>(text.size()) / 2) * 8;
}

std::string upper_end()
{
    return std::to_string(squarecount * squarecount * 10 - 1);
}

std::string prompt_text()
{
    return "PRESS THE RETURN KEY TO START";
}

std::string done_text()
{
    return "DONE! GRAPHED ALL PRIME NUMBERS FROM 0 TO " + upper_end() + ".";
}

Image expected_prompt()
{
    Image image(window_width(), window_height());
    draw_expected_text(image, text_x(prompt_text()), window_height() / 2,
                       prompt_text());
    return image;
}

Image expected_done()
{
    Image image(window_width(), window_height());
    draw_expected_board(image);
    draw_expected_text(image, text_x(done_text()), window_height() - 8,
                       done_text());
    return image;
}

int status_top()
{
    return squarecount * squaresize + 1;
}

Image crop_rows(const Image &image, int top, int count)
{
    // A range that does not fit gives an empty image, which first_difference() then reports as a
    // difference in size.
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

Image status_strip(const Image &window)
{
    return crop_rows(window, status_top(), window.height - status_top());
}

// The text is drawn in a full-size window and then cut out, so it lands on the same rows as in
// expected_done().
Image expected_status(const std::string &text)
{
    Image window(window_width(), window_height());
    draw_expected_text(window, text_x(text), window_height() - 8, text);
    return status_strip(window);
}

} // namespace ostrel::test
