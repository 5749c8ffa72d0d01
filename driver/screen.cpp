/*
 * Works out the window's layout from squarecount and squaresize and draws the pictures its text
 * screens should show. The text functions supply the wording, text_x the left edge, and draw_text
 * sets the white pixels on a new image. status_picture draws on a whole window and cuts it with
 * status_strip, so its result lines up with a strip cut from a real window.
 */
#include "screen.h"

#include "board.h"

#include <SDL_gfxPrimitives_font.h>

namespace ostrel::driver
{

int window_width()
{
    return squarecount * squaresize + 1;
}

int window_height()
{
    return squarecount * squaresize + 10;
}

int status_top()
{
    return squarecount * squaresize + 1;
}

int text_x(const std::string &text)
{
    // The count is halved before the multiplication, so an odd length loses half a character: the
    // prompt's 29 characters start 14 * 8 = 112 pixels left of the middle, not 116.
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

std::string progress_text()
{
    return "GRAPHING ALL PRIMES FROM 0 TO " + upper_end() + "...";
}

std::string done_text()
{
    return "DONE! GRAPHED ALL PRIME NUMBERS FROM 0 TO " + upper_end() + ".";
}

void draw_text(xdrive::Image &image, int x, int y, const std::string &text)
{
    for (std::size_t k = 0; k < text.size(); k++) {
        // Going through unsigned char keeps the table index from turning negative for bytes above
        // 127.
        const std::size_t code = static_cast<unsigned char>(text[k]);
        const unsigned char *glyph = &gfxPrimitivesFontdata[code * 8];
        for (int row = 0; row < 8; row++) {
            for (int col = 0; col < 8; col++) {
                // The highest bit is the leftmost pixel: column 0 tests 0x80, column 7 tests 0x01.
                // Clear bits leave the image as it was.
                if ((glyph[row] & (0x80U >> static_cast<unsigned>(col))) != 0) {
                    image.set(x + static_cast<int>(k) * 8 + col, y + row,
                              xdrive::white);
                }
            }
        }
    }
}

xdrive::Image prompt_picture()
{
    xdrive::Image image(window_width(), window_height());
    draw_text(image, text_x(prompt_text()), window_height() / 2, prompt_text());
    return image;
}

xdrive::Image status_strip(const xdrive::Image &window)
{
    return xdrive::crop_rows(window, status_top(),
                             window.height - status_top());
}

xdrive::Image status_picture(const std::string &text)
{
    xdrive::Image window(window_width(), window_height());
    // The glyphs fill the window's last eight rows, which leaves the first of the strip's nine
    // rows empty.
    draw_text(window, text_x(text), window_height() - 8, text);
    return status_strip(window);
}

} // namespace ostrel::driver
