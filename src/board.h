#ifndef OSTREL_BOARD_H
#define OSTREL_BOARD_H

#include <SDL_video.h>

inline constexpr int squarecount = 20; // cells along each side of the board
inline constexpr int squaresize = 40;  // edge of one cell, in pixels

// 1 when n is prime, 0 otherwise.
int prime(int n);

// Draws cell (i, j) with the prime marks of its decade and flips the whole
// screen, so the board grows visibly one cell at a time.
void Square_draw(SDL_Surface *screen, int i, int j);

#endif
