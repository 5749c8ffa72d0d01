// Ostrel shows where the primes fall among 0..3999 on a board of cells.
//
// One run, in main below: the window opens (or one error line, exit 1); the
// prompt waits for Return; the board is drawn cell by cell, reading no
// event; the done line waits for a close; the run ends with 0. SDL queues
// only what the next wait takes, by the event filter's table (filter.cpp):
// at the prompt Return, and a close held until Return is taken, then kept
// for the done line if it was given after Return; after Return the closes;
// in both, one exposure while none is unread. The heartbeat (timer.cpp), an
// SDL timer queuing one user event every 50 ms from Return to shutdown,
// wakes the finish wait. What differs between Linux, Windows and the page
// is behind platform.h. Read main first, then filter.cpp, then platform.h.

#include "board.h"
#include "filter.h"
#include "platform.h"
#include "timer.h"

#include <SDL.h>
#include <SDL_gfxPrimitives.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Worked out once, by the build, from squarecount and squaresize.
constexpr int WIDTH = OSTREL_WIDTH;           // window: board and border, px
constexpr int HEIGHT = OSTREL_HEIGHT;         // board, empty row, status, px
constexpr int lastnumber = OSTREL_LASTNUMBER; // the board's last number

// The one failure the program reports. SDL is shut down first: a terminal
// driver gets the terminal back as it was, and the error line comes last.
// The event filter comes before the window, since classic SDL empties its
// queue as it takes one (SDL_events.c), which would lose Windows' first
// exposure (docs/runtimes.md).
SDL_Surface *Window_open()
{
    Fallback_mute();
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    SDL_Surface *screen = nullptr;
    if (Driver_shows_window()) {
        Filter_prompt();
        Icon_give();
        screen = SDL_SetVideoMode(WIDTH, HEIGHT, 0, SDL_ANYFORMAT);
    }
    if (screen == nullptr) {
        SDL_Quit();
        Error_report("Error while opening the SDL window!\n");
        std::exit(1);
    }
    SDL_WM_SetCaption("Ostrel", "Ostrel");
    return screen;
}

// Centres text on the window's width in the 8-pixel font; a text of odd
// length stands half a glyph right of the exact centre.
void Text_draw(SDL_Surface *screen, const char *text, int y)
{
    const int length = static_cast<int>(std::strlen(text));
    const int x = WIDTH / 2 - (length / 2) * 8;
    stringRGBA(screen, static_cast<Sint16>(x), static_cast<Sint16>(y), text,
               255, 255, 255, 255);
}

// The surface still holds the picture; some window systems (SDL2 under
// sdl12-compat) leave putting it back after an exposure to the program.
void Exposure_repaint(SDL_Surface *screen, const SDL_Event &ev)
{
    if (ev.type == SDL_VIDEOEXPOSE) {
        SDL_Flip(screen);
    }
}

// Only Return starts the board (the filter holds the closes, above).
void Return_wait(SDL_Surface *screen)
{
    SDL_Event ev;
    while (Event_wait(&ev) != 0 &&
           !(ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_RETURN)) {
        Exposure_repaint(screen, ev);
    }
}

// Row by row from the top; no event is read until it ends. The pass is on
// the screen once its first cell is.
void Board_draw(SDL_Surface *screen)
{
    for (int j = 0; j < squarecount; j++) {
        for (int i = 0; i < squarecount; i++) {
            Square_draw(screen, i, j);
            Frame_show();
            if (i == 0 && j == 0) {
                Phase_begin(Phase::pass);
            }
        }
    }
}

// Only a quit request ends the run; keys and the heartbeat are dropped.
void Quit_wait(SDL_Surface *screen)
{
    SDL_Event ev;
    while (Event_wait(&ev) != 0 && ev.type != SDL_QUIT) {
        Exposure_repaint(screen, ev);
    }
}

} // namespace

int main(int /*argc*/, char * /*argv*/[])
{
    char textdisplay[100];

    // Signals end the run in every phase.
    Signals_catch();

    // Open the window, or say that it cannot be opened and exit 1.
    SDL_Surface *screen = Window_open();

    // Start prompt, over the surface as SDL opened it.
    std::snprintf(textdisplay, sizeof textdisplay,
                  "PRESS THE RETURN KEY TO START");
    Text_draw(screen, textdisplay, HEIGHT / 2);
    SDL_Flip(screen);
    Phase_begin(Phase::prompt);
    Return_wait(screen);

    // From here on SDL queues what the finish wait takes.
    Filter_finish();

    // Clear the window and write the progress line; the first cell's flip
    // puts it on the screen.
    boxRGBA(screen, 0, 0, WIDTH, HEIGHT, 0, 0, 0, 255);
    std::snprintf(textdisplay, sizeof textdisplay,
                  "GRAPHING ALL PRIMES FROM 0 TO %d...", lastnumber);
    Text_draw(screen, textdisplay, HEIGHT - 8);

    // Heartbeat from here until shutdown, beside the board pass.
    const SDL_TimerID id = Timer_add(50, timer);
    Board_draw(screen);

    // Replace the progress line by the done line.
    boxRGBA(screen, 0, HEIGHT - 9, WIDTH, HEIGHT, 0, 0, 0, 255);
    std::snprintf(textdisplay, sizeof textdisplay,
                  "DONE! GRAPHED ALL PRIME NUMBERS FROM 0 TO %d.", lastnumber);
    Text_draw(screen, textdisplay, HEIGHT - 8);
    SDL_Flip(screen);
    Phase_begin(Phase::done);
    Quit_wait(screen);

    // Shutdown.
    Timer_remove(id);
    SDL_Quit();
    return 0;
}
