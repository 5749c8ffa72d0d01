#ifndef OSTREL_TEST_PICTURE_H
#define OSTREL_TEST_PICTURE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::test
{

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t black = 0x000000;
inline constexpr std::uint32_t white = 0xffffff;
inline constexpr std::uint32_t interior = 0x0a0a0a; // a cell's inside

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // row by row from the top

    Image() = default;
    Image(int w, int h, std::uint32_t fill = black);
    std::uint32_t at(int x, int y) const;
    void set(int x, int y, std::uint32_t rgb);
    bool operator==(const Image &other) const;
};

std::string hex(std::uint32_t rgb);

// "pixel (x, y): got #..., want #..." for the first pixel, row by row, in
// which the two differ, or a note on differing sizes; nullopt when equal.
std::optional<std::string> first_difference(const Image &actual,
                                            const Image &expected);

// The bounding box of the pixels of one colour; nullopt when there are none.
struct Box {
    int x0, y0, x1, y1; // inclusive
};
std::optional<Box> bounds_of(const Image &image, std::uint32_t rgb);

// The board as its rules describe it, worked out without the program's
// code: white grid lines every squaresize pixels, interiors in the interior
// colour, and for each prime from the sieve a 45-degree line of pixels from
// its cell's centre to the corner of its last digit.
void draw_expected_cell(Image &image, int i, int j,
                        const std::vector<bool> &isprime);
void draw_expected_board(Image &image);

// Text in SDL_gfx's built-in 8 x 8 font, white, as its glyph bitmaps say.
void draw_expected_text(Image &image, int x, int y, const std::string &text);

// The corners of cell (i, j) whose line is fully present in the image, as
// the last digits 1, 3, 7 and 9; throws when a line is only partly there.
std::vector<int> lines_in_cell(const Image &image, int i, int j);

// Offsets from a cell's centre towards the corner of a last digit.
struct Corner {
    int digit, dx, dy;
};
inline constexpr Corner corners[] = {
    {1, -1, -1}, {3, -1, 1}, {7, 1, 1}, {9, 1, -1}};

// The window and its three screens as the program's layout describes them:
// the prompt centred on black, the board pass with its progress line, and
// the finished board with the done line.
int window_width();
int window_height();
int text_x(const std::string &text); // left edge of a centred text
std::string upper_end();             // the last number on the board
std::string prompt_text();
std::string done_text();
Image expected_prompt();
Image expected_done();
// The first row below the board: the empty row, then the status line.
int status_top();
// Rows top .. top + count - 1 of an image, at its full width.
Image crop_rows(const Image &image, int top, int count);
// The rows below the board: the empty row and the status line.
Image status_strip(const Image &window);
Image expected_status(const std::string &text);

} // namespace ostrel::test

#endif
