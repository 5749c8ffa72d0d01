#ifndef OSTREL_PLATFORM_DESKTOP_H
#define OSTREL_PLATFORM_DESKTOP_H

// What each desktop platform tells the code that Linux and Windows share
// (platform_desktop.cpp), and what that code gives back.

// Whether SDL_VIDEODRIVER names a driver: the user chose it.
bool Driver_chosen();

// Whether SDL's driver of that name is one it falls back to when it reaches
// no display, one that shows no window.
bool Driver_fallback(const char *name);

#endif
