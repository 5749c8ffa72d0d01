// Linux and the other systems with POSIX signals; SDL's own calls do the
// rest (platform_desktop.cpp).

#include "platform.h"
#include "platform_desktop.h"

#include "icon_pixels.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
void Fallback_mute()
{
    if (!Driver_chosen()) {
        setenv("CACA_DRIVER", "null", 0);
    }
}

// Left to itself, SDL falls back to a driver that shows no window (dummy,
// offscreen) or draws characters into the terminal (aalib, caca) when it
// reaches no display.
bool Driver_fallback(const char *name)
{
    for (const char *fallback : {"dummy", "offscreen", "aalib", "caca"}) {
        if (std::strcmp(name, fallback) == 0) {
            return true;
        }
    }
    return false;
}

// Without one, the window manager shows its own until a desktop entry that
// names the window's class is installed. Classic SDL makes an icon pixmap of
// it (WM_HINTS), sdl12-compat hands it to SDL2 (_NET_WM_ICON); SDL keeps a
// copy, and the alpha channel gives the mask.
void Icon_give()
{
    SDL_Surface *icon = SDL_CreateRGBSurfaceFrom(
        const_cast<std::uint32_t *>(icon_pixels), icon_size, icon_size, 32,
        icon_size * 4, 0x00ff0000U, 0x0000ff00U, 0x000000ffU, 0xff000000U);
    if (icon != nullptr) {
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    }
}

void Error_report(const char *line)
{
    std::fputs(line, stderr);
}

// An X server hands its clients their events in the order they came, and
// SDL asks the filter about them in that order: the count of the calls
// orders them as given. Never 0, which would say no time is known.
Uint32 Event_time(const SDL_Event * /*ev*/)
{
    static Uint32 count = 0;
    if (++count == 0) {
        ++count;
    }
    return count;
}

// SDL_Flip has put the cell on the screen already.
void Frame_show() {}
