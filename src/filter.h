#ifndef OSTREL_FILTER_H
#define OSTREL_FILTER_H

#include <SDL.h>

// SDL's event filter: what it keeps (returns 1) is queued, what it drops
// (returns 0) never is. It keeps only what the next wait takes: at the
// prompt the Return key press, after Return the quit requests; in both, an
// exposure while none is unread, since one repaint answers them all. Every
// other event, of whatever type, is dropped as it comes, so that nothing
// can fill SDL's queue and push out what a wait is waiting for. SDL's own
// pushes (the heartbeat's beat) do not pass through it.
int SDLCALL filter(const SDL_Event *ev);

// Installs the filter, for the prompt wait.
void Filter_prompt();

// Called once the prompt wait has taken Return: from here on the filter
// keeps what the finish wait takes. What is queued for the prompt is taken
// out, without reading anything new from the window system, and a close
// request that came after Return, though SDL handed it over first, is
// queued now.
void Filter_finish();

#endif
