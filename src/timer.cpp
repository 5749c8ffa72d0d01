#include "timer.h"

#include "platform.h"

#include <SDL_events.h>

// Touches nothing of ours and only looks at and adds to SDL's queue, which
// SDL allows from any thread; asked to stop, it touches nothing at all, since
// SDL may be shutting down. One unread beat is enough to wake the finish
// wait; more would fill the queue during a long pass, and SDL drops what
// comes to a full queue, a close request among it.
Uint32 SDLCALL timer(Uint32 ms, void * /*param*/)
{
    if (Timer_ending()) {
        return 0;
    }
    if (!Event_queued(SDL_USEREVENT)) {
        SDL_Event ev{};
        ev.type = SDL_USEREVENT;
        SDL_PushEvent(&ev);
    }
    return ms;
}
