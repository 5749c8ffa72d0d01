#include "timer.h"

#include <SDL_events.h>

// Touches nothing of ours and only queues an event, which SDL allows from
// any thread.
Uint32 SDLCALL timer(Uint32 ms, void * /*param*/)
{
    SDL_Event ev{};
    ev.type = SDL_USEREVENT;
    SDL_PushEvent(&ev);
    return ms;
}
