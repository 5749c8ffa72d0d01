/* Stands in for SDL.dll in a folder of the Windows program, with the real
 * library renamed SDL_real.dll beside it: every function is SDL's own,
 * forwarded to it by the export table, and SDL_PumpEvents also counts the
 * program's calls. The program makes one after each cell's flip, once the
 * flip is drawn, to take the window's messages in (and so, under Wine, to
 * put the flip on the screen). At the call that OSTREL_HOLD_CELL counts,
 * it writes "held <count>" to the file OSTREL_TRACE and holds the program
 * for as long as the file OSTREL_HOLD_FILE is there: the Windows
 * counterpart of the Linux tracer's holds, as a Windows program loads no
 * preloaded library. SDL's own calls of it, inside its waits, do not come
 * through here. The program's first SDL_WaitEvent, the prompt wait's once
 * the prompt is drawn, writes "waiting" there. */

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void(__cdecl *pump_function)(void);
typedef int(__cdecl *wait_function)(void *);

static long cells;

/* A variable's value, or an empty string. */
static void setting(const char *name, char *value, DWORD size)
{
    const DWORD n = GetEnvironmentVariableA(name, value, size);
    if (n == 0 || n >= size) {
        value[0] = '\0';
    }
}

static void trace_line(const char *line)
{
    char trace[MAX_PATH];
    setting("OSTREL_TRACE", trace, sizeof trace);
    const HANDLE out = CreateFileA(trace, FILE_APPEND_DATA, FILE_SHARE_READ,
                                   NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   NULL);
    if (out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(out, line, (DWORD)strlen(line), &written, NULL);
        CloseHandle(out);
    }
}

static void hold(long count)
{
    char hold_file[MAX_PATH];
    setting("OSTREL_HOLD_FILE", hold_file, sizeof hold_file);
    char line[64];
    snprintf(line, sizeof line, "held %ld\n", count);
    trace_line(line);
    while (hold_file[0] != '\0' &&
           GetFileAttributesA(hold_file) != INVALID_FILE_ATTRIBUTES) {
        Sleep(1);
    }
}

__declspec(dllexport) void __cdecl SDL_PumpEvents(void)
{
    static pump_function real;
    if (real == NULL) {
        real = (pump_function)(void (*)(void))GetProcAddress(
            LoadLibraryA("SDL_real.dll"), "SDL_PumpEvents");
    }
    real();
    char at[32];
    setting("OSTREL_HOLD_CELL", at, sizeof at);
    if (++cells == atol(at)) {
        hold(cells);
    }
}

__declspec(dllexport) int __cdecl SDL_WaitEvent(void *ev)
{
    static wait_function real;
    static int waited;
    if (real == NULL) {
        real = (wait_function)(void (*)(void))GetProcAddress(
            LoadLibraryA("SDL_real.dll"), "SDL_WaitEvent");
    }
    if (!waited) {
        waited = 1;
        trace_line("waiting\n");
    }
    return real(ev);
}
