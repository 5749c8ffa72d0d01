#ifndef OSTREL_TIMER_H
#define OSTREL_TIMER_H

#include <SDL_types.h>

// The heartbeat: queues one empty user event, unless one is still unread,
// and asks to be called again after the same interval; once Timer_remove
// waits for it to stop, it queues nothing and asks to be called no more.
// Runs on SDL's timer thread.
Uint32 SDLCALL timer(Uint32 ms, void *param);

#endif
