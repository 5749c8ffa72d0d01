/* Stands in for SDL.dll in a folder of the Windows program, with the real
 * library renamed SDL_real.dll beside it: every function is SDL's own,
 * forwarded to it by the export table, and SDL_Flip also counts the flips.
 * After the flip that OSTREL_HOLD_FLIP counts, it writes "held <count>" to
 * the file OSTREL_TRACE and holds the program for as long as the file
 * OSTREL_HOLD_FILE is there: the Windows counterpart of the Linux tracer's
 * holds, as a Windows program loads no preloaded library. */

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int(__cdecl *flip_function)(void *);

static long flips;

/* A variable's value, or an empty string. */
static void setting(const char *name, char *value, DWORD size)
{
    const DWORD n = GetEnvironmentVariableA(name, value, size);
    if (n == 0 || n >= size) {
        value[0] = '\0';
    }
}

static void hold(long count)
{
    char trace[MAX_PATH];
    char hold_file[MAX_PATH];
    setting("OSTREL_TRACE", trace, sizeof trace);
    setting("OSTREL_HOLD_FILE", hold_file, sizeof hold_file);
    const HANDLE out = CreateFileA(trace, FILE_APPEND_DATA, FILE_SHARE_READ,
                                   NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   NULL);
    if (out != INVALID_HANDLE_VALUE) {
        char line[64];
        DWORD written = 0;
        snprintf(line, sizeof line, "held %ld\n", count);
        WriteFile(out, line, (DWORD)strlen(line), &written, NULL);
        CloseHandle(out);
    }
    while (hold_file[0] != '\0' &&
           GetFileAttributesA(hold_file) != INVALID_FILE_ATTRIBUTES) {
        Sleep(1);
    }
}

__declspec(dllexport) int __cdecl SDL_Flip(void *screen)
{
    static flip_function real;
    if (real == NULL) {
        real = (flip_function)(void (*)(void))GetProcAddress(
            LoadLibraryA("SDL_real.dll"), "SDL_Flip");
    }
    const int result = real(screen);
    char at[32];
    setting("OSTREL_HOLD_FLIP", at, sizeof at);
    if (++flips == atol(at)) {
        hold(flips);
    }
    return result;
}
