/* Prints what a window of another Windows program shows in its controls,
 * one control a line: its class, whether it is ticked (1 or 0), and its
 * text. An X server has a Windows dialog only as pixels; this reads an
 * installer's pages as a person reads them.
 *   dialog_windows.exe <window title>
 * Exits 1 when no window's title begins so. */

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
    /* Another process's control gives its text only when asked for it;
     * a program busy elsewhere answers late or not at all. */
    text[0] = '\0';
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, (LPARAM)text,
                        SMTO_ABORTIFHUNG, 1000, &answer);
    if (strcmp(class_name, "Button") == 0 &&
        SendMessageTimeoutA(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG,
                            1000, &answer) != 0) {
        ticked = answer == BST_CHECKED;
    }
    printf("%s\t%d\t%s\n", class_name, ticked, text);
    return TRUE;
}

struct search {
    const char *title;
    HWND found;
};

/* An installer names its window after its page as well ("Ostrel Setup:
 * Installing"), so a title is matched by its beginning. */
static BOOL CALLBACK find_window(HWND window, LPARAM param)
{
    struct search *search = (struct search *)param;
    char title[256];
    if (IsWindowVisible(window) &&
        GetWindowTextA(window, title, sizeof title) > 0 &&
        strncmp(title, search->title, strlen(search->title)) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

int main(int argc, char *argv[])
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <window title>\n", argv[0]);
        return 2;
    }
    struct search search = {argv[1], NULL};
    EnumWindows(find_window, (LPARAM)&search);
    if (search.found == NULL) {
        return 1;
    }
    EnumChildWindows(search.found, print_control, 0);
    return 0;
}
