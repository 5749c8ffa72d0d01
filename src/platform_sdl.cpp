// What SDL 1.2 itself does for the run on the desktop systems, Linux and
// Windows alike.

#include "platform.h"

int Event_wait(SDL_Event *ev)
{
    return SDL_WaitEvent(ev);
}

bool Event_queued(SDL_EventType type)
{
    SDL_Event ev{};
    return SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, SDL_EVENTMASK(type)) >= 1;
}

bool Event_take(SDL_Event *ev, SDL_EventType type)
{
    return SDL_PeepEvents(ev, 1, SDL_GETEVENT, SDL_EVENTMASK(type)) == 1;
}

// SDL_Flip has put the cell on the screen already.
void Frame_show() {}

// The window says it all.
void Phase_begin(Phase /*phase*/) {}

SDL_TimerID Timer_add(Uint32 ms, Timer_callback callback)
{
    return SDL_AddTimer(ms, callback, nullptr);
}

void Timer_remove(SDL_TimerID id)
{
    SDL_RemoveTimer(id);
}
