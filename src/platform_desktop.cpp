// What SDL 1.2 itself does for the run on the desktop systems, Linux and
// Windows alike.

#include "platform_desktop.h"
#include "platform.h"

#include <atomic>
#include <cstdlib>

namespace
{

// The heartbeat's callback, set by Timer_add before SDL calls Beat.
std::atomic<Timer_callback> beat_callback{nullptr};
// Set by Timer_remove while it waits for the heartbeat's last call, which
// posts it; read on SDL's timer thread.
std::atomic<SDL_sem *> last_call{nullptr};
// How long Timer_remove waits for that call: twenty beats.
constexpr Uint32 last_call_bound_ms = 1000;

// What SDL calls: the heartbeat's callback, unless its beat is unread or
// Timer_remove waits for it to stop (then, touching nothing, it ends).
Uint32 SDLCALL Beat(Uint32 ms, void *param)
{
    SDL_sem *waiting = last_call.load();
    if (waiting != nullptr) {
        SDL_SemPost(waiting);
        return 0;
    }
    if (Event_queued(SDL_USEREVENT)) {
        return ms;
    }
    return beat_callback.load()(ms, param);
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
    beat_callback = callback;
    last_call = nullptr;
    return SDL_AddTimer(ms, Beat, nullptr);
}

// SDL_RemoveTimer leaves a call under way to run on, and SDL_Quit frees the
// event queue, which the callback uses, before it stops the timers. So the
// heartbeat stops itself: the call that finds Timer_remove waiting returns 0
// at once, and SDL's timer thread then touches only SDL's own records. Each
// runtime's timer code, file by file: docs/runtimes.md. Past the bound, no
// call has come since Timer_remove began: the timer stays with SDL (whose
// record sdl12-compat still reads) to end at its next call, and the
// semaphore stays for that call. Left unsafe is only a call begun before
// Timer_remove and still under way a second later.
void Timer_remove(SDL_TimerID id)
{
    if (id == nullptr) {
        return;
    }
    SDL_sem *waiting = SDL_CreateSemaphore(0);
    if (waiting == nullptr) {
        SDL_RemoveTimer(id);
        return;
    }
    last_call = waiting;
    if (SDL_SemWaitTimeout(waiting, last_call_bound_ms) != 0) {
        return;
    }
    SDL_RemoveTimer(id);
    last_call = nullptr;
    SDL_DestroySemaphore(waiting);
}
