#include "board.h"

#include <SDL_gfxPrimitives.h>

#include <cmath>

int prime(int n)
{
    if (n <= 1) {
        return 0;
    }
    // The trial division below would take 2 as its own divisor.
    if (n == 2) {
        return 1;
    }
    const double sqrtn = std::sqrt(static_cast<double>(n)) + 1;
    for (int i = 2; i < sqrtn; i++) {
        if (n % i == 0) {
            return 0;
        }
    }
    return 1;
}

namespace
{

// The four last digits a prime above 5 can have, each with the corner its
// line runs to: counter-clockwise from the top-left.
struct Corner {
    int digit;
    int dx;
    int dy;
};
constexpr Corner corners[] = {{1, -1, -1}, {3, -1, 1}, {7, 1, 1}, {9, 1, -1}};

} // namespace

void Square_draw(SDL_Surface *screen, int i, int j)
{
    const int x = squaresize * i;
    const int y = squaresize * j;
    const int xc = squaresize * i + squaresize / 2;
    const int yc = squaresize * j + squaresize / 2;
    const int h = squaresize / 2;
    const int basenumber = (i + j * squarecount) * 10;

    // The border is shared with the neighbours; redrawing it in the same
    // white leaves their pixels as they were.
    boxRGBA(screen, static_cast<Sint16>(x), static_cast<Sint16>(y),
            static_cast<Sint16>(x + squaresize),
            static_cast<Sint16>(y + squaresize), 255, 255, 255, 255);
    boxRGBA(screen, static_cast<Sint16>(x + 1), static_cast<Sint16>(y + 1),
            static_cast<Sint16>(x + squaresize - 1),
            static_cast<Sint16>(y + squaresize - 1), 10, 10, 10, 255);

    for (const Corner &c : corners) {
        if (prime(basenumber + c.digit) == 1) {
            thickLineRGBA(
                screen, static_cast<Sint16>(xc), static_cast<Sint16>(yc),
                static_cast<Sint16>(xc + c.dx * h),
                static_cast<Sint16>(yc + c.dy * h), 1, 255, 255, 255, 255);
        }
    }

    SDL_Flip(screen);
}
