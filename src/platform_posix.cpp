// Linux and the other systems with POSIX signals; SDL's own calls do the
// rest (platform_desktop.cpp).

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
