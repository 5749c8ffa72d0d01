// What SDL 1.2 itself does for the run on the desktop systems, Linux and
// Windows alike.

#include "platform_desktop.h"
#include "platform.h"

#include <cstdlib>

namespace
{

// A one-shot timer's callback: says that SDL has come to call it.
Uint32 SDLCALL Fence_pass(Uint32 /*ms*/, void *param)
{
    SDL_SemPost(static_cast<SDL_sem *>(param));
    return 0;
}

} // namespace

bool Driver_chosen()
{
    const char *chosen = std::getenv("SDL_VIDEODRIVER");
    return chosen != nullptr && *chosen != '\0';
}

// SDL names a driver only once its video has started (SDL_VideoDriverName
// in SDL_video.c); a driver the user chose and that did not start leaves
// nothing to draw on, and classic SDL's window calls would then follow its
// null video device.
bool Driver_shows_window()
{
    char name[32];
    if (SDL_VideoDriverName(name, sizeof name) == nullptr) {
        return false;
    }
    return Driver_chosen() || !Driver_fallback(name);
}

int Event_wait(SDL_Event *ev)
{
    return SDL_WaitEvent(ev);
}

bool Event_queued(SDL_EventType type)
{
    SDL_Event ev{};
    return SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, SDL_EVENTMASK(type)) >= 1;
}

// SDL_PeepEvents looks at the queue alone, where SDL_EventState would poll
// the window system and throw away what it reads, a close request among it.
void Events_remove(SDL_EventType type)
{
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_EVENTMASK(type)) == 1) {
    }
}

// Both runtimes call the filter on the main thread, as the waits pump the
// window system's events: classic SDL outside its queue's lock, sdl12-compat
// inside it; both locks may be taken again on the same thread, so the
// filter may look at the queue.
void Filter_install(Event_filter filter)
{
    SDL_SetEventFilter(filter);
}

// The window says it all.
void Phase_begin(Phase /*phase*/) {}

SDL_TimerID Timer_add(Uint32 ms, Timer_callback callback)
{
    return SDL_AddTimer(ms, callback, nullptr);
}

// SDL_RemoveTimer leaves a call under way to run on, and SDL_Quit frees
// the event queue's lock before it stops the timers (on Windows without
// waiting for them, as timeKillEvent does not). SDL calls every timer's
// callback on one thread, one after another: once a one-shot timer added
// after the removal has been called, no call of the removed one is under
// way or to come. What SDL's timer thread does after that call is SDL's
// own and over in microseconds, long before SDL_Quit's video teardown ends
// and its timers stop; stopping them here instead would race with it.
void Timer_remove(SDL_TimerID id)
{
    SDL_RemoveTimer(id);
    SDL_sem *passed = SDL_CreateSemaphore(0);
    if (passed != nullptr && SDL_AddTimer(1, Fence_pass, passed) != nullptr) {
        SDL_SemWait(passed);
    }
    SDL_DestroySemaphore(passed);
}
