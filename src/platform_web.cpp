// A page in a web browser, through Emscripten's SDL. The program runs on the
// browser's one thread and must hand it back to get anything shown or any
// input in: built with ASYNCIFY, a wait sleeps and the pass yields after each
// cell. Emscripten's SDL has no SDL_WaitEvent and no event filter, its
// timers fire once, and its queue cannot be peeked; what the run needs of
// them is made here. The page's Close control is the window's close request.

#include "platform.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdio>

namespace
{

// How long a wait sleeps when SDL's queue is empty, in milliseconds: short
// enough that a key or a close request is taken at once, long enough to
// leave the browser idle.
constexpr int poll_ms = 10;

// The browser's events reach SDL's queue as they come, unfiltered; the
// waits ask the filter as they take them.
Event_filter installed = nullptr;

// The one heartbeat: the browser's timeouts fire once, so each firing
// schedules the next after the interval the callback returns.
struct Beat {
    Timer_callback callback = nullptr;
    Uint32 ms = 0;
    long timeout = 0; // the browser's handle of the next firing
    bool running = false;
};
Beat beat;
constexpr SDL_TimerID beat_id = 1;

void Beat_fire(void * /*unused*/)
{
    const Uint32 next = beat.callback(beat.ms, nullptr);
    if (next == 0) {
        beat.running = false;
        return;
    }
    beat.ms = next;
    beat.timeout = emscripten_set_timeout(Beat_fire, next, nullptr);
}

} // namespace

// What is done in the browser's JavaScript, which clang-format would take
// for C++.
// clang-format off

// Events that SDL_PushEvent queued are kept as copies in memory, the
// browser's own as DOM events that SDL translates when they are taken.
EM_JS(int, Queue_holds, (Uint32 type), {
    return SDL.events.some(function(e) {
        return typeof e === 'number' ? HEAPU32[e >> 2] === type
                                     : SDL.DOMEventToSDLEvent[e.type] === type;
    }) ? 1 : 0;
});

// The first event of that type out of the queue, as SDL_PollEvent takes
// one; Emscripten's SDL_PeepEvents sees only the browser's events.
EM_JS(int, Queue_take, (SDL_Event *ev, Uint32 type), {
    for (var i = 0; i < SDL.events.length; i++) {
        var e = SDL.events[i];
        var held = typeof e === 'number' ? HEAPU32[e >> 2]
                                         : SDL.DOMEventToSDLEvent[e.type];
        if (held === type && SDL.makeCEvent(e, ev) !== false) {
            SDL.events.splice(i, 1);
            return 1;
        }
    }
    return 0;
});

// emscripten_set_timeout keeps the runtime alive until its timeout fires;
// one that is cleared never fires.
EM_JS(void, Timeout_cancel, (long id), {
    clearTimeout(id);
    runtimeKeepalivePop();
});

// Emscripten ends the runtime, and tells the page, when main returns before
// its first sleep; the run's main returns after many, into Asyncify, which
// hands its result here.
EM_JS(void, Return_watch, (), {
    Asyncify.whenDone().then(function(status) {
        callUserCallback(function() { exit(status); });
    });
});

// Emscripten's SDL keeps the screen twice: in the canvas, and in memory,
// where SDL_gfx draws between SDL_LockSurface and SDL_UnlockSurface, after
// which the memory goes onto the canvas. A lock copies the canvas back into
// memory, which takes longer than the drawing, and is only needed after a
// blit, the one call that draws on the canvas (SDL_gfx's text, glyph by
// glyph). So the screen's copy is made at the first lock after a blit.
EM_JS(void, Screen_copy_after_blit, (), {
    var blitted = false;
    Object.defineProperty(Module, 'screenIsReadOnly', {
        get: function() {
            var unchanged = !blitted;
            blitted = false;
            return unchanged;
        },
    });
    var blit = SDL.blitSurface;
    SDL.blitSurface = function(src, srcrect, dst, dstrect, scale) {
        blitted = blitted || dst == SDL.screen;
        return blit(src, srcrect, dst, dstrect, scale);
    };
});

// The next frame: the browser puts the canvas on the screen, takes input
// and runs timers, then the run goes on.
EM_ASYNC_JS(void, Frame_wait, (), {
    await new Promise(function(resume) { requestAnimationFrame(resume); });
});

// clang-format on

// Before main, with the runtime and its SDL in place.
[[gnu::constructor]] void Runtime_adapt()
{
    Return_watch();
    Screen_copy_after_blit();
}

// The page's Close control: the close request a window manager would send.
extern "C" EMSCRIPTEN_KEEPALIVE void Window_close()
{
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
}

// The browser ends the page, not the program.
void Signals_catch() {}

// There is no terminal.
void Fallback_mute() {}

// Emscripten's SDL has one driver, the canvas; it is there once SDL_Init
// has started it.
bool Driver_shows_window()
{
    char name[32];
    return SDL_VideoDriverName(name, sizeof name) != nullptr;
}

// To the browser's console, and to the page, which shows it.
void Error_report(const char *line)
{
    std::fputs(line, stderr);
}

int Event_wait(SDL_Event *ev)
{
    for (;;) {
        while (SDL_PollEvent(ev) != 0) {
            if (installed == nullptr || installed(ev) != 0) {
                return 1;
            }
        }
        emscripten_sleep(poll_ms);
    }
}

bool Event_queued(SDL_EventType type)
{
    return Queue_holds(type) != 0;
}

void Events_remove(SDL_EventType type)
{
    SDL_Event ev;
    while (Queue_take(&ev, type) != 0) {
    }
}

void Filter_install(Event_filter filter)
{
    installed = filter;
}

// SDL_Flip leaves the picture in the canvas; the browser shows it once the
// run lets it have a frame.
void Frame_show()
{
    Frame_wait();
}

SDL_TimerID Timer_add(Uint32 ms, Timer_callback callback)
{
    if (beat.running || ms == 0) {
        return 0;
    }
    beat = {callback, ms, emscripten_set_timeout(Beat_fire, ms, nullptr), true};
    return beat_id;
}

void Timer_remove(SDL_TimerID id)
{
    if (id == beat_id && beat.running) {
        Timeout_cancel(beat.timeout);
        beat.running = false;
    }
}
