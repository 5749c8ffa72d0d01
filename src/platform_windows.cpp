// Windows, where SDL's main-entry shim (SDLmain) starts the program from
// WinMain as a windowed program: no console of its own, and standard output
// and error sent to stdout.txt and stderr.txt beside the .exe (removed at
// exit when empty). SDL's own calls do the rest (platform_desktop.cpp).

#include "platform.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace
{

// Set once, before SDL starts, by Signals_catch.
bool console_attached = false;

// Ends the run at once, as Windows ends a console program on Ctrl+C: no
// exit handlers (SDL's shim would shut SDL down from the console's thread,
// beside the main thread's use of it).
extern "C" void Signal_end(int /*sig*/)
{
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
}

} // namespace

// Started from a console, the program joins it, so that Ctrl+C and
// Ctrl+Break there end the run at once, whatever it is waiting for (SDL
// would turn Ctrl+C into a quit request that the prompt drops); Windows has
// no other signal for a user to give.
void Signals_catch()
{
    // Refused as access denied when the program has a console already, as
    // Wine gives a windowed program the console of the one starting it.
    console_attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0 ||
                       GetLastError() == ERROR_ACCESS_DENIED;
    for (const int sig : {SIGINT, SIGBREAK}) {
        std::signal(sig, Signal_end);
    }
}

// No SDL driver of Windows draws into a terminal.
void Fallback_mute() {}

// SDL's drivers for Windows show a window; the dummy driver, built in too,
// is taken only when SDL_VIDEODRIVER names it. None is there when SDL's
// video failed to start.
bool Driver_shows_window()
{
    char name[32];
    return SDL_VideoDriverName(name, sizeof name) != nullptr;
}

// On standard error, as everywhere: SDL's stderr.txt beside the .exe, or
// the standard error the program was given when SDL_STDIO_REDIRECT=0.
// Nobody looks there, and beside an installed .exe the file cannot be
// written; so the line also goes to the console the program was started
// from, or else, started from the desktop, into a message box.
void Error_report(const char *line)
{
    std::fputs(line, stderr);
    std::fflush(stderr);
    if (console_attached) {
        const HANDLE console =
            CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(console, line, static_cast<DWORD>(std::strlen(line)),
                      &written, nullptr);
            CloseHandle(console);
        }
        return;
    }
    char text[100];
    std::snprintf(text, sizeof text, "%.*s",
                  static_cast<int>(std::strcspn(line, "\n")), line);
    MessageBoxA(nullptr, text, "Ostrel", MB_OK | MB_ICONERROR);
}
