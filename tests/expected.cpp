/*
 * Builds the pictures that the tests expect and reads the lines back out of pictures they are
 * given. draw_cell is the base: the board, the finished window and the window during the pass call
 * it for all or some cells, and the two windows add their status text last. sieve_lines and
 * lines_in_cell walk the same corner table, so their lists have the same order and can be compared
 * directly.
 */
#include "expected.h"

#include "board.h"
#include "driver/screen.h"
#include "sieve.h"

#include <stdexcept>
#include <string>

namespace ostrel::expected
{

using xdrive::white;

void draw_cell(xdrive::Image &image, int i, int j,
               const std::vector<bool> &isprime)
{
    const int left = i * squaresize;
    const int top = j * squaresize;
    // Both ends are included, so neighbours draw their common border twice: at a squaresize of 40,
    // column 40 is the right edge of cell 0 and the left edge of cell 1.
    for (int y = top; y <= top + squaresize; y++) {
        for (int x = left; x <= left + squaresize; x++) {
            const bool edge = x == left || x == left + squaresize || y == top ||
                              y == top + squaresize;
            image.set(x, y, edge ? white : interior);
        }
    }
    const int half = squaresize / 2;
    const int first = (j * squarecount + i) * 10;
    for (const Corner &c : corners) {
        if (!sieved_prime(isprime, first + c.digit)) {
            continue;
        }
        // Runs from the centre to the border, both included. At 40, the line for 3 in cell (0, 0)
        // goes from (20, 20) to (0, 40).
        for (int k = 0; k <= half; k++) {
            image.set(left + half + c.dx * k, top + half + c.dy * k, white);
        }
    }
}

void draw_board(xdrive::Image &image)
{
    const std::vector<bool> isprime = sieve(squarecount * squarecount * 10);
    for (int j = 0; j < squarecount; j++) {
        for (int i = 0; i < squarecount; i++) {
            draw_cell(image, i, j, isprime);
        }
    }
}

xdrive::Image done_picture()
{
    using namespace ostrel::driver;
    xdrive::Image image(window_width(), window_height());
    draw_board(image);
    draw_text(image, text_x(done_text()), window_height() - 8, done_text());
    return image;
}

xdrive::Image pass_picture(long drawn)
{
    using namespace ostrel::driver;
    xdrive::Image image(window_width(), window_height());
    const std::vector<bool> isprime = sieve(squarecount * squarecount * 10);
    // With 20 cells to a row, k = 43 is column 3 of row 2. Drawn must not be more than the number
    // of cells on the board.
    for (long k = 0; k < drawn; k++) {
        draw_cell(image, static_cast<int>(k % squarecount),
                  static_cast<int>(k / squarecount), isprime);
    }
    draw_text(image, text_x(progress_text()), window_height() - 8,
              progress_text());
    return image;
}

std::vector<int> sieve_lines(int i, int j, const std::vector<bool> &isprime)
{
    std::vector<int> lines;
    for (const Corner &c : corners) {
        if (sieved_prime(isprime, (j * squarecount + i) * 10 + c.digit)) {
            lines.push_back(c.digit);
        }
    }
    return lines;
}

std::vector<int> lines_in_cell(const xdrive::Image &image, int i, int j)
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
                throw std::runtime_error(
                    "cell (" + std::to_string(i) + ", " + std::to_string(j) +
                    ") has " + xdrive::hex(p) + " on the diagonal to corner " +
                    std::to_string(c.digit));
            }
        }
        // The loop looks at half - 1 pixels, 19 at a squaresize of 40. All lit is a line, none lit
        // is no line, and a count between them is an error.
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

} // namespace ostrel::expected
