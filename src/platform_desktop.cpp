// What SDL 1.2 itself does for the run on the desktop systems, Linux and
// Windows alike.

#include "platform_desktop.h"
#include "platform.h"

#include <atomic>
#include <cstdlib>

namespace
{

// Set by Timer_remove while it waits for the heartbeat's last call, which
// posts it; read on SDL's timer thread.
std::atomic<SDL_sem *> last_call{nullptr};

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

// Both runtimes call the filter on the main thread, as the waits pump, with
// locks that the same thread may take again: the filter may look at the
// queue (docs/runtimes.md).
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

bool Timer_ending()
{
    SDL_sem *waiting = last_call.load();
    if (waiting == nullptr) {
        return false;
    }
    SDL_SemPost(waiting);
    return true;
}

// SDL_RemoveTimer leaves a call under way to run on, and SDL_Quit frees the
// event queue, which the callback uses, before it stops the timers. So the
// callback stops itself: the call that finds Timer_remove waiting returns 0
// at once, and SDL's timer thread then touches only SDL's own records. Each
// runtime's timer code, file by file: docs/runtimes.md.
void Timer_remove(SDL_TimerID id)
{
    if (id == nullptr) {
        return;
    }
    SDL_sem *waiting = SDL_CreateSemaphore(0);
    if (waiting != nullptr) {
        last_call.store(waiting);
        SDL_SemWait(waiting);
        last_call.store(nullptr);
    }
    SDL_RemoveTimer(id);
    SDL_DestroySemaphore(waiting);
}
