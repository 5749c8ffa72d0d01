// Windows, where SDL's main-entry shim (SDLmain) starts the program from
// WinMain as a windowed program: no console of its own, and standard output
// and error sent to stdout.txt and stderr.txt beside the .exe (removed at
// exit when empty). SDL's own calls do the rest (platform_desktop.cpp).

#include "platform.h"
#include "platform_desktop.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{

// Set once, before SDL starts, by Signals_catch.
bool console_attached = false;
// The files SDL's shim opened beside the .exe; empty when it opened none.
char stdout_path[MAX_PATH];
char stderr_path[MAX_PATH];

// Where SDL's shim puts a file of its output: beside the .exe, unless
// SDL_STDIO_REDIRECT says not to redirect (SDL reads it as a number).
void Shim_file(char (&path)[MAX_PATH], const char *name)
{
    const char *redirect = std::getenv("SDL_STDIO_REDIRECT");
    if (redirect != nullptr && std::atoi(redirect) == 0) {
        return;
    }
    char exe[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    const char *slash = std::strrchr(exe, '\\');
    if (length == 0 || length >= MAX_PATH || slash == nullptr) {
        return;
    }
    std::snprintf(path, MAX_PATH, "%.*s\\%s", static_cast<int>(slash - exe),
                  exe, name);
}

// What the shim does at a normal exit: an output file left empty goes.
void Shim_file_remove_if_empty(const char *path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (*path != '\0' &&
        GetFileAttributesExA(path, GetFileExInfoStandard, &data) != 0 &&
        data.nFileSizeLow == 0 && data.nFileSizeHigh == 0) {
        DeleteFileA(path);
    }
}

// Ends the run at once, as Windows ends a console program on Ctrl+C: no
// exit handlers (SDL's shim would shut SDL down from the console's thread,
// beside the main thread's use of it). Only the shim's empty output files
// are removed first, as its own exit handler would; open, they could not be.
extern "C" void Signal_end(int /*sig*/)
{
    std::fclose(stdout);
    std::fclose(stderr);
    Shim_file_remove_if_empty(stdout_path);
    Shim_file_remove_if_empty(stderr_path);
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
    Shim_file(stdout_path, "stdout.txt");
    Shim_file(stderr_path, "stderr.txt");
    for (const int sig : {SIGINT, SIGBREAK}) {
        std::signal(sig, Signal_end);
    }
}

// No SDL driver of Windows draws into a terminal.
void Fallback_mute() {}

// SDL's drivers for Windows show a window; the dummy driver, built in too,
// is taken only when SDL_VIDEODRIVER names it.
bool Driver_fallback(const char * /*name*/)
{
    return false;
}

// The window has the .exe's own icon, drawn for every size Windows asks for
// (SDL's window class takes the icon resource of its name); one given to
// SDL would replace it, on the class, by one picture of a single size.
void Icon_give() {}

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

// Windows hands posted messages (a close from the taskbar, Alt+F4 or,
// under Wine, the window manager: WM_SYSCOMMAND, SC_CLOSE) out before
// input, so a close given after Return while the program did not pump
// comes out first; each message's own time, which GetMessageTime gives
// while SDL dispatches it, is the order (docs/windows.md). SDL asks the
// filter inside its DispatchMessage, on the main thread (SDL_sysevents.c,
// SDL_dibevents.c). A message another program sends (WM_CLOSE by
// SendMessage) is handled inside SDL's pump, not dispatched, and carries no
// time: GetMessageTime then still gives the last message's.
Uint32 Event_time(const SDL_Event * /*ev*/)
{
    if (InSendMessageEx(nullptr) != ISMEX_NOSEND) {
        return 0;
    }
    return static_cast<Uint32>(GetMessageTime());
}

// Wine puts a window's drawing on the screen when the program takes the
// window's messages in, and Windows greys out a window that takes none for
// 5 s as not responding; so after each cell SDL takes them in. No event is
// read: what SDL makes of them waits in its queue, bounded as after Return
// (input dropped, one exposure at most), and a close request among them is
// taken by the finish wait.
void Frame_show()
{
    SDL_PumpEvents();
}
