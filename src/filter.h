#ifndef OSTREL_FILTER_H
#define OSTREL_FILTER_H

#include <SDL.h>

// SDL's event filter: what it keeps (returns 1) is queued, what it drops
// (returns 0) never is. Quit requests are always kept. An exposure is kept
// only while none is unread, since one repaint answers them all. Keys, the
// pointer and focus changes are kept until Input_drop, as only the prompt
// wait looks at them.
int SDLCALL filter(const SDL_Event *ev);

// Called once Return has started the board: from here on the filter drops
// input, and what input is queued already is taken out, without reading
// anything new from the window system.
void Input_drop();

#endif
