#ifndef OSTREL_FILTER_H
#define OSTREL_FILTER_H

#include <SDL.h>

// SDL's event filter: what it keeps (returns 1) is queued, what it drops
// (returns 0) never is. Its table, kept[] in filter.cpp, is the whole of
// what each wait keeps (main.cpp opens with it). SDL's own pushes (the
// heartbeat's beat) do not pass through it.
int SDLCALL filter(const SDL_Event *ev);

// Installs the filter, for the prompt wait.
void Filter_prompt();

// Called once the prompt wait has taken Return: from here on the filter
// keeps what the finish wait takes. What is queued for the prompt is taken
// out, without reading anything new from the window system, and a close
// request held at the prompt is queued now if it was given after Return.
void Filter_finish();

#endif
