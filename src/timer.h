#ifndef OSTREL_TIMER_H
#define OSTREL_TIMER_H

#include <SDL_types.h>

// The heartbeat (main.cpp opens with it): queues one empty user event and
// asks to be called again after the same interval, on SDL's timer thread;
// when it is called, and when no more, is the platform's (Timer_add).
Uint32 SDLCALL timer(Uint32 ms, void *param);

#endif
