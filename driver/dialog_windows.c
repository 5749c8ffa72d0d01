/* Prints what a window of another Windows program shows in its controls,
 * one control a line: its class, whether it is ticked (1 or 0), and its
 * text. An X server has a Windows dialog only as pixels; this reads an
 * installer's pages as a person reads them.
 *   dialog_windows.exe <window title>
 * Exits 1 when no window has that title. */

#include <windows.h>

#include <stdio.h>
#include <string.h>

static BOOL CALLBACK print_control(HWND control, LPARAM unused)
{
    char class_name[64];
    char text[2048];
    int ticked = 0;
    (void)unused;
    if (!IsWindowVisible(control)) {
        return TRUE;
    }
    GetClassNameA(control, class_name, sizeof class_name);
    /* Another process's control gives its text only when asked for it. */
    text[0] = '\0';
    SendMessageA(control, WM_GETTEXT, sizeof text, (LPARAM)text);
    if (strcmp(class_name, "Button") == 0) {
        ticked = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    printf("%s\t%d\t%s\n", class_name, ticked, text);
    return TRUE;
}

int main(int argc, char *argv[])
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <window title>\n", argv[0]);
        return 2;
    }
    const HWND window = FindWindowA(NULL, argv[1]);
    if (window == NULL) {
        return 1;
    }
    EnumChildWindows(window, print_control, 0);
    return 0;
}
