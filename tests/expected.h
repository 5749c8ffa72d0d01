#ifndef OSTREL_TESTS_EXPECTED_H
#define OSTREL_TESTS_EXPECTED_H

#include "xdrive/image.h"

#include <cstdint>
#include <vector>

namespace ostrel::expected
{

inline constexpr std::uint32_t interior = 0x0a0a0a; // a cell's inside

// Offsets from a cell's centre towards the corner of a last digit.
struct Corner {
    int digit, dx, dy;
};
inline constexpr Corner corners[] = {
    {1, -1, -1}, {3, -1, 1}, {7, 1, 1}, {9, 1, -1}};

// The board as its rules describe it, worked out without the program's
// code: white grid lines every squaresize pixels, interiors in the interior
// colour, and for each prime from the sieve a 45-degree line of pixels from
// its cell's centre to the corner of its last digit.
void draw_cell(xdrive::Image &image, int i, int j,
               const std::vector<bool> &isprime);
void draw_board(xdrive::Image &image);

// The finished window: the board and the done line.
xdrive::Image done_picture();
// The window during the pass, once this many cells are drawn: those cells,
// row by row from the top, on black, and the progress line.
xdrive::Image pass_picture(long drawn);

// The last digits of cell (i, j)'s decade that the sieve finds prime.
std::vector<int> sieve_lines(int i, int j, const std::vector<bool> &isprime);

// The corners of cell (i, j) whose line is fully present in the image, as
// the last digits 1, 3, 7 and 9; throws when a line is only partly there.
std::vector<int> lines_in_cell(const xdrive::Image &image, int i, int j);

} // namespace ostrel::expected

#endif
