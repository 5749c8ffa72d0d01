// Linux and the other systems with POSIX signals, where SDL's own calls do
// all the run needs.

#include "platform.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace
{

// Back to the default action and raised again, so the caller sees death by
// that signal; both calls are async-signal-safe.
extern "C" void Signal_end(int sig)
{
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

// Ctrl+C, kill and Ctrl+\ end the run at once, whatever it is waiting for
// (SDL would turn the first two into a quit request that the prompt drops,
// and its own handler for the third shuts SDL down inside the signal, which
// can hang on the X connection).
void Signals_catch()
{
    for (const int sig : {SIGINT, SIGTERM, SIGQUIT}) {
        std::signal(sig, Signal_end);
    }
}

// With no display, classic SDL tries its terminal driver, libcaca, whose
// curses back end writes to the terminal (and ends the process when TERM
// names no terminal). Unless the user chose the driver, or libcaca's own
// back end, libcaca gets the one that touches nothing; the driver is then
// refused as no window.
void Terminal_keep(bool driver_chosen)
{
    if (!driver_chosen) {
        setenv("CACA_DRIVER", "null", 0);
    }
}

void Error_report(const char *line)
{
    std::fputs(line, stderr);
}

int Event_wait(SDL_Event *ev)
{
    return SDL_WaitEvent(ev);
}

bool Event_queued(SDL_EventType type)
{
    SDL_Event ev{};
    return SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, SDL_EVENTMASK(type)) >= 1;
}

bool Event_take(SDL_Event *ev, SDL_EventType type)
{
    return SDL_PeepEvents(ev, 1, SDL_GETEVENT, SDL_EVENTMASK(type)) == 1;
}

// SDL_Flip has put the cell on the screen already.
void Frame_show() {}

SDL_TimerID Timer_add(Uint32 ms, Timer_callback callback)
{
    return SDL_AddTimer(ms, callback, nullptr);
}

void Timer_remove(SDL_TimerID id)
{
    SDL_RemoveTimer(id);
}
