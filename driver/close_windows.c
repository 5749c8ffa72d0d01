/* Asks the window of that title to close, as another Windows program does:
 * "post" posts it WM_SYSCOMMAND, SC_CLOSE, as the taskbar's Close window
 * does, which Windows dates as it is posted; "send" sends it WM_CLOSE
 * without waiting for the answer (SendNotifyMessage), a message that
 * carries no time of its own.
 *   close_windows.exe post|send <window title>
 * Exits 1 when no window has that title, 3 when the message is refused. */

#include <windows.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char *argv[])
{
    if (argc != 3 || (strcmp(argv[1], "post") != 0 &&
                      strcmp(argv[1], "send") != 0)) {
        fprintf(stderr, "usage: %s post|send <window title>\n", argv[0]);
        return 2;
    }
    const HWND window = FindWindowA(NULL, argv[2]);
    if (window == NULL) {
        return 1;
    }
    const BOOL given =
        strcmp(argv[1], "post") == 0
            ? PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0)
            : SendNotifyMessageA(window, WM_CLOSE, 0, 0);
    return given ? 0 : 3;
}
