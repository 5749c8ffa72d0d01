/*
 * Draws cells with Square_draw onto an SDL software screen, reads the pixels back and compares
 * them with pictures worked out by the helpers in ostrel::expected. DummyScreen opens a fresh
 * screen for each test, filled with a colour that shows stray drawing, and picture() turns it into
 * a plain image. The tests go from hand-listed cells, through exact pixels of the first cell, to
 * the whole board against a sieve. Cell (i, j) stands for the ten numbers from (j * squarecount +
 * i) * 10.
 */
#include "board.h"
#include "expected.h"
#include "sieve.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using ostrel::expected::interior;
using ostrel::expected::lines_in_cell;
using ostrel::expected::sieve;
using ostrel::expected::sieve_lines;
using xdrive::first_difference;
using xdrive::Image;
using xdrive::white;

// Neighbouring cells share a border line, so a cell adds squaresize pixels and the last border
// needs one more.
constexpr int side = squarecount * squaresize + 1;
// Shows any pixel that a cell draws outside its own square.
constexpr std::uint32_t untouched = 0x336699;

// A real SDL software display surface from SDL's dummy video driver, so the
// cells are drawn exactly as in the window, without an X server.
class DummyScreen : public testing::Test
{
  protected:
    // A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        // SDL reads the variable when video starts, so it is set first; the 1 replaces a driver
        // the user chose.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        screen = SDL_SetVideoMode(side, side, 32, SDL_SWSURFACE);
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        // Must stay the same colour as untouched, or every comparison outside the drawn cells
        // fails.
        SDL_FillRect(screen, nullptr,
                     SDL_MapRGB(screen->format, 0x33, 0x66, 0x99));
    }
    void TearDown() override
    {
        // Frees the display surface too: screen belongs to SDL and must not be freed or read after
        // this.
        SDL_Quit();
    }

    // Goes through SDL_GetRGB, so the result is 0xRRGGBB whatever channel order the screen uses.
    Image picture() const
    {
        Image image(screen->w, screen->h);
        for (int y = 0; y < screen->h; y++) {
            // Rows are pitch bytes apart, which may be more than the width's worth of pixels.
            const auto *row = static_cast<const Uint8 *>(screen->pixels) +
                              static_cast<std::ptrdiff_t>(y) * screen->pitch;
            for (int x = 0; x < screen->w; x++) {
                Uint32 pixel = 0;
                std::memcpy(&pixel,
                            row + static_cast<std::ptrdiff_t>(x) *
                                      screen->format->BytesPerPixel,
                            screen->format->BytesPerPixel);
                Uint8 r = 0;
                Uint8 g = 0;
                Uint8 b = 0;
                SDL_GetRGB(pixel, screen->format, &r, &g, &b);
                image.set(x, y,
                          (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) |
                              b);
            }
        }
        return image;
    }

    SDL_Surface *screen = nullptr;
};

// Expected marks written out by hand for the cells the board's description
// names; the picture around them is worked out from the cell rules.
struct CellCase {
    int i;
    int j;
    // Listed in ascending order, since the comparison of vectors depends on it.
    std::vector<int> lines; // last digits whose corner gets a line
};

// GoogleTest finds this through the argument's namespace, so it must stay beside CellCase.
void PrintTo(const CellCase &c, std::ostream *os)
{
    *os << "cell (" << c.i << ", " << c.j << ")";
}

class OneCell : public DummyScreen, public testing::WithParamInterface<CellCase>
{
};

TEST_P(OneCell, DrawsBorderInteriorAndPrimeLinesAndNothingElse)
{
    const CellCase &c = GetParam();
    Square_draw(screen, c.i, c.j);

    EXPECT_EQ(lines_in_cell(picture(), c.i, c.j), c.lines)
        << "lines of cell (" << c.i << ", " << c.j << ")";

    Image expected(side, side, untouched);
    // Indexed by the number itself, so it spans the whole board though one cell is marked: cell
    // (2, 0) with 3 and 9 sets 23 and 29.
    std::vector<bool> marks(
        static_cast<std::size_t>(squarecount * squarecount * 10));
    const int first = (c.j * squarecount + c.i) * 10;
    for (int digit : c.lines) {
        const int n = first + digit;
        marks[static_cast<std::size_t>(n)] = true;
    }
    ostrel::expected::draw_cell(expected, c.i, c.j, marks);
    const auto diff = first_difference(picture(), expected);
    EXPECT_FALSE(diff) << "cell (" << c.i << ", " << c.j << "): " << *diff;
}

// The first three cells stand for the same decades on a board of any size;
// the third has 3 without 7 and 9 without 1, so that corners swapped left
// for right show (the first two are symmetric). The last cell's marks come
// from the sieve.
std::vector<CellCase> named_cells()
{
    std::vector<CellCase> cells = {{0, 0, {3, 7}}};
    if (squarecount > 1) {
        cells.push_back({1, 0, {1, 3, 7, 9}});
    }
    if (squarecount > 2) {
        cells.push_back({2, 0, {3, 9}});
    }
    const int last = squarecount - 1;
    // On a board of 20 by 20 this is cell (19, 19), the numbers 3990 to 3999, which hold no prime:
    // a case without lines.
    cells.push_back(
        {last, last,
         sieve_lines(last, last, sieve(squarecount * squarecount * 10))});
    return cells;
}

INSTANTIATE_TEST_SUITE_P(NamedCells, OneCell, testing::ValuesIn(named_cells()),
                         [](const testing::TestParamInfo<CellCase> &info) {
                             // Test names may hold only letters, digits and underscores: cell (2,
                             // 0) becomes cell_2_0.
                             return "cell_" + std::to_string(info.param.i) +
                                    "_" + std::to_string(info.param.j);
                         });

TEST_F(DummyScreen, FirstCellHasItsBorderInteriorAndLineEndsWhereTheyBelong)
{
    Square_draw(screen, 0, 0);
    const Image p = picture();
    const int s = squaresize;
    // Lines run diagonally from the centre (h, h). With a squaresize of 20, h is 10 and the
    // bottom-left line ends at (1, 19), the last pixel inside the border at 20.
    const int h = squaresize / 2;
    EXPECT_EQ(p.at(0, 0), white) << "top-left border corner";
    EXPECT_EQ(p.at(s, s), white) << "bottom-right corner";
    EXPECT_EQ(p.at(s + 1, s + 1), untouched) << "nothing past the border";
    EXPECT_EQ(p.at(1, 1), interior) << "interior starts at 1,1";
    EXPECT_EQ(p.at(2 * h - 1, 1), interior)
        << "no line to the top-right: 9 is not prime";
    EXPECT_EQ(p.at(2, 2), interior)
        << "no line to the top-left: 1 is not prime";
    EXPECT_EQ(p.at(h, h), white) << "lines start at the centre";
    EXPECT_EQ(p.at(1, 2 * h - 1), white)
        << "line to the bottom-left reaches the border";
    EXPECT_EQ(p.at(2 * h - 1, 2 * h - 1), white)
        << "line to the bottom-right reaches the border";
}

TEST_F(DummyScreen, WholeBoardMarksExactlyThePrimesOfASieve)
{
    // The whole board is drawn before it is read, so a cell that spoils a neighbour drawn earlier
    // is caught.
    for (int j = 0; j < squarecount; j++) {
        for (int i = 0; i < squarecount; i++) {
            Square_draw(screen, i, j);
        }
    }
    const Image p = picture();
    const std::vector<bool> isprime = sieve(squarecount * squarecount * 10);

    int lines = 0;
    std::vector<int> empty;
    std::vector<int> full;
    for (int j = 0; j < squarecount; j++) {
        for (int i = 0; i < squarecount; i++) {
            const int first = (j * squarecount + i) * 10;
            const std::vector<int> expected = sieve_lines(i, j, isprime);
            const std::vector<int> found = lines_in_cell(p, i, j);
            // Stops at the first wrong cell, as one fault in the drawing would otherwise be
            // reported for many.
            ASSERT_EQ(found, expected)
                << "lines of cell (" << i << ", " << j << "), decade " << first;
            lines += static_cast<int>(found.size());
            if (found.empty()) {
                empty.push_back(first);
            }
            if (found.size() == 4) {
                full.push_back(first);
            }
        }
    }

    Image expected(side, side, untouched);
    ostrel::expected::draw_board(expected);
    const auto diff = first_difference(p, expected);
    EXPECT_FALSE(diff) << "whole board: " << *diff;

    // These totals hold only for the numbers below 4000: 550 primes, less 2 and 5, leave 548. The
    // row-by-row walk collects the decades in ascending order, as the list has them.
    if (squarecount == 20) {
        EXPECT_EQ(lines, 548) << "one line per prime below 4000 but 2 and 5";
        EXPECT_EQ(empty.size(), 67U) << "cells without a line";
        EXPECT_EQ(full, (std::vector<int>{10, 100, 190, 820, 1480, 1870, 2080,
                                          3250, 3460}))
            << "decades with four primes";
    }
}

} // namespace
