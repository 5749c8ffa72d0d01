#ifndef OSTREL_TIMER_H
#define OSTREL_TIMER_H

#include <SDL_types.h>

// The heartbeat: queues one empty user event and asks to be called again
// after the same interval. Runs on SDL's timer thread; when it is called,
// and when no more, is the platform's (Timer_add in platform.h).
Uint32 SDLCALL timer(Uint32 ms, void *param);

#endif
