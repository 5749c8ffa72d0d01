// The least a program can do in the shape of Ostrel, for the benchmark to
// measure it against: the same window, the same waits and heartbeat callback
// through the same platform file, one flip per cell, and nothing drawn but a
// mark for the benchmark to see.

#include "board.h"
#include "platform.h"
#include "timer.h"

#include <SDL.h>

// A white row at the bottom says "done": the benchmark polls for it.
static void Mark_draw(SDL_Surface *screen, int y)
{
    SDL_Rect row{0, static_cast<Sint16>(y), static_cast<Uint16>(screen->w), 1};
    SDL_FillRect(screen, &row, SDL_MapRGB(screen->format, 255, 255, 255));
}

int main(int /*argc*/, char * /*argv*/[])
{
    const int WIDTH = OSTREL_WIDTH;
    const int HEIGHT = OSTREL_HEIGHT;
    SDL_Event ev;

    SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    SDL_Surface *screen = SDL_SetVideoMode(WIDTH, HEIGHT, 0, SDL_ANYFORMAT);
    if (screen == nullptr) {
        return 1;
    }
    SDL_WM_SetCaption("Ostrel", "Ostrel");

    // "Prompt": a mark on the middle row.
    Mark_draw(screen, HEIGHT / 2);
    SDL_Flip(screen);
    while (Event_wait(&ev) != 0 &&
           !(ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_RETURN)) {
    }

    SDL_FillRect(screen, nullptr, 0);
    const SDL_TimerID id = Timer_add(50, timer);
    for (int n = 0; n < squarecount * squarecount; n++) {
        if (n == squarecount * squarecount - 1) {
            Mark_draw(screen, HEIGHT - 1);
        }
        SDL_Flip(screen);
        Frame_show();
    }

    while (Event_wait(&ev) != 0 && ev.type != SDL_QUIT) {
    }
    Timer_remove(id);
    SDL_Quit();
    return 0;
}
