#ifndef OSTREL_DRIVER_SCREEN_H
#define OSTREL_DRIVER_SCREEN_H

#include "xdrive/image.h"

#include <string>

namespace ostrel::driver
{

// The window and its texts as the program lays them out, from the two board
// constants: the board above, one empty row, then the status line.
int window_width();
int window_height();
int status_top();                    // the first row below the board
int text_x(const std::string &text); // left edge of a centred text
std::string upper_end();             // the last number on the board
std::string prompt_text();
std::string progress_text();
std::string done_text();

// Text in SDL_gfx's built-in 8 x 8 font, white, as its glyph bitmaps say.
void draw_text(xdrive::Image &image, int x, int y, const std::string &text);

// The prompt screen: the prompt centred on black.
xdrive::Image prompt_picture();
// The rows below the board of a window.
xdrive::Image status_strip(const xdrive::Image &window);
// Those rows when they hold just this status line.
xdrive::Image status_picture(const std::string &text);

} // namespace ostrel::driver

#endif
