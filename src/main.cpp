#include "board.h"

#include <SDL.h>
#include <SDL_gfxPrimitives.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs on SDL's timer thread, so it touches nothing of ours and only queues
// an event, which SDL allows from any thread.
Uint32 SDLCALL timer(Uint32 ms, void * /*param*/)
{
    SDL_Event ev{};
    ev.type = SDL_USEREVENT;
    SDL_PushEvent(&ev);
    return ms;
}

// Centres text on the window's width in the 8-pixel font; a text of odd
// length stands half a glyph right of the exact centre.
static void Text_draw(SDL_Surface *screen, const char *text, int width, int y)
{
    const int length = static_cast<int>(std::strlen(text));
    const int x = width / 2 - (length / 2) * 8;
    stringRGBA(screen, static_cast<Sint16>(x), static_cast<Sint16>(y), text,
               255, 255, 255, 255);
}

int main(int /*argc*/, char * /*argv*/[])
{
    const int WIDTH = squarecount * squaresize + 1;
    const int HEIGHT = squarecount * squaresize + 10;
    const int lastnumber = squarecount * squarecount * 10 - 1;
    SDL_Event ev;
    char textdisplay[100];

    // Open the window: the one failure the program reports.
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    SDL_Surface *screen = SDL_SetVideoMode(WIDTH, HEIGHT, 0, SDL_ANYFORMAT);
    if (screen == nullptr) {
        std::fputs("Error while opening the SDL window!\n", stderr);
        std::exit(1);
    }
    SDL_WM_SetCaption("Ostrel", "Ostrel");

    // Start prompt, over the surface as SDL opened it.
    std::snprintf(textdisplay, sizeof textdisplay,
                  "PRESS THE RETURN KEY TO START");
    Text_draw(screen, textdisplay, WIDTH, HEIGHT / 2);
    SDL_Flip(screen);

    // Only Return starts the board; quit requests are dropped here too.
    while (SDL_WaitEvent(&ev) != 0 &&
           !(ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_RETURN)) {
    }

    // Clear the window and write the progress line; the first cell's flip
    // puts it on the screen.
    boxRGBA(screen, 0, 0, static_cast<Sint16>(WIDTH),
            static_cast<Sint16>(HEIGHT), 0, 0, 0, 255);
    std::snprintf(textdisplay, sizeof textdisplay,
                  "GRAPHING ALL PRIMES FROM 0 TO %d...", lastnumber);
    Text_draw(screen, textdisplay, WIDTH, HEIGHT - 8);

    // Heartbeat from here until shutdown.
    const SDL_TimerID id = SDL_AddTimer(50, timer, nullptr);

    // Board pass, row by row from the top; no event is read until it ends.
    for (int j = 0; j < squarecount; j++) {
        for (int i = 0; i < squarecount; i++) {
            Square_draw(screen, i, j);
        }
    }

    // Replace the progress line by the done line.
    boxRGBA(screen, 0, static_cast<Sint16>(HEIGHT - 9),
            static_cast<Sint16>(WIDTH), static_cast<Sint16>(HEIGHT), 0, 0, 0,
            255);
    std::snprintf(textdisplay, sizeof textdisplay,
                  "DONE! GRAPHED ALL PRIME NUMBERS FROM 0 TO %d.", lastnumber);
    Text_draw(screen, textdisplay, WIDTH, HEIGHT - 8);
    SDL_Flip(screen);

    // Only a quit request ends the run.
    while (SDL_WaitEvent(&ev) != 0 && ev.type != SDL_QUIT) {
    }

    // Shutdown.
    SDL_RemoveTimer(id);
    SDL_Quit();
    return 0;
}
