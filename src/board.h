#ifndef OSTREL_BOARD_H
#define OSTREL_BOARD_H

#include <SDL_video.h>

// Chosen when the program is built (OSTREL_SQUARECOUNT, OSTREL_SQUARESIZE);
// the build checks that the window and the numbers fit their types.
inline constexpr int squarecount = OSTREL_SQUARECOUNT; // cells along each side
inline constexpr int squaresize = OSTREL_SQUARESIZE;   // cell edge, in pixels

// 1 when n is prime, 0 otherwise.
int prime(int n);

// Draws cell (i, j) with the prime marks of its decade and flips the whole
// screen, so the board grows visibly one cell at a time.
void Square_draw(SDL_Surface *screen, int i, int j);

#endif
