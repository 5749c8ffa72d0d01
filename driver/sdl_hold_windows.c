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
 * the prompt is drawn, writes "waiting" there. SDL_WaitEvent is SDL 1.2's
 * own loop (src/events/SDL_events.c: pump, take an event, or sleep 10 ms),
 * written out here so that a wait can be held between its rounds: while the
 * file OSTREL_HOLD_WAIT_FILE is there, the next round writes "held in wait"
 * and holds, before SDL reads anything more, until the file goes. */

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void(__cdecl *pump_function)(void);
typedef int(__cdecl *peep_function)(void *, int, int, unsigned);
typedef void(__cdecl *delay_function)(unsigned);

/* SDL 1.2's values (SDL_events.h): SDL_GETEVENT, SDL_ALLEVENTS. */
enum { get_event = 2 };
static const unsigned all_events = 0xFFFFFFFFU;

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

static BOOL exists(const char *path)
{
    return path[0] != '\0' &&
           GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

/* Writes the line, then holds for as long as the file that variable names
 * is there. */
static void hold(const char *line, const char *file_variable)
{
    char hold_file[MAX_PATH];
    setting(file_variable, hold_file, sizeof hold_file);
    trace_line(line);
    while (exists(hold_file)) {
        Sleep(1);
    }
}

/* A function of the real library. */
static FARPROC real_function(const char *name)
{
    return GetProcAddress(LoadLibraryA("SDL_real.dll"), name);
}

__declspec(dllexport) void __cdecl SDL_PumpEvents(void)
{
    static pump_function real;
    if (real == NULL) {
        real = (pump_function)(void (*)(void))real_function("SDL_PumpEvents");
    }
    real();
    char at[32];
    setting("OSTREL_HOLD_CELL", at, sizeof at);
    if (++cells == atol(at)) {
        char line[64];
        snprintf(line, sizeof line, "held %ld\n", cells);
        hold(line, "OSTREL_HOLD_FILE");
    }
}

__declspec(dllexport) int __cdecl SDL_WaitEvent(void *ev)
{
    static pump_function pump;
    static peep_function peep;
    static delay_function delay;
    static int waited;
    if (pump == NULL) {
        pump = (pump_function)(void (*)(void))real_function("SDL_PumpEvents");
        peep = (peep_function)(void (*)(void))real_function("SDL_PeepEvents");
        delay = (delay_function)(void (*)(void))real_function("SDL_Delay");
    }
    if (!waited) {
        waited = 1;
        trace_line("waiting\n");
    }
    for (;;) {
        char wait_file[MAX_PATH];
        setting("OSTREL_HOLD_WAIT_FILE", wait_file, sizeof wait_file);
        if (exists(wait_file)) {
            hold("held in wait\n", "OSTREL_HOLD_WAIT_FILE");
        }
        pump();
        switch (peep(ev, 1, get_event, all_events)) {
        case -1:
            return 0;
        case 1:
            return 1;
        default:
            delay(10);
        }
    }
}
