// A page in a web browser, through Emscripten's SDL. The program runs on the
// browser's one thread and must hand it back to get anything shown or any
// input in: built with ASYNCIFY, a wait sleeps and the pass yields after each
// cell. Emscripten's SDL has no SDL_WaitEvent and no event filter, and its
// queue cannot be peeked; what the run needs of them is made here. The page's
// Close control is the window's close request, queued as the browser's own
// events are, with the time of its click, and the page's status line tells
// the phases.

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

// The one heartbeat, on the browser's repeating timer; a callback that asks
// for another interval, or for none, has the timer set anew or stopped.
struct Beat {
    Timer_callback callback = nullptr;
    Uint32 ms = 0;
    long interval = 0; // the browser's handle of the timer
    bool running = false;
};
Beat beat;
constexpr SDL_TimerID beat_id = 1;

void Beat_fire(void * /*unused*/)
{
    if (Event_queued(SDL_USEREVENT)) {
        return;
    }
    const Uint32 next = beat.callback(beat.ms, nullptr);
    if (next == beat.ms) {
        return;
    }
    emscripten_clear_interval(beat.interval);
    beat.running = next != 0;
    if (beat.running) {
        beat.ms = next;
        beat.interval = emscripten_set_interval(Beat_fire, next, nullptr);
    }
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

// Whether the event SDL_PollEvent takes next came from SDL_PushEvent, which
// elsewhere passes no filter (the heartbeat's beat, a close request the
// filter held).
EM_JS(int, Queue_next_pushed, (), {
    return SDL.events.length > 0 && typeof SDL.events[0] === 'number' ? 1 : 0;
});

// Each event SDL translates for the program leaves its DOM time here: in
// ms since the page began, as the browser stamped the key press or click.
EM_JS(void, Events_timed, (), {
    var make = SDL.makeCEvent;
    SDL.makeCEvent = function(event, ptr) {
        SDL.ostrelTaken = typeof event === 'number' ? 0 : event.timeStamp;
        return make(event, ptr);
    };
});

EM_JS(Uint32, Taken_time, (), {
    return Math.round(SDL.ostrelTaken || 0) >>> 0;
});

// The page's close request goes into SDL's queue as a browser event: one
// that SDL gives the program as SDL_QUIT, the page's unload.
EM_JS(void, Close_queue, (double time), {
    SDL.events.push({type: 'unload', timeStamp: time});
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

// The page's status line follows the run (see web/shell.html).
EM_JS(void, Phase_tell, (const char *name), {
    if (Module['onPhase']) {
        Module['onPhase'](UTF8ToString(name));
    }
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
    Screen_copy_after_blit();
    Events_timed();
}

// What SDL's main-entry shim does elsewhere: the run's main is built as
// SDL_main (cmake/web.cmake). Emscripten ends the runtime by itself only
// when main returns before its first sleep; the run's returns after many, so
// its status ends the runtime here, and the page hears of it. The end is
// thrown (ExitStatus), and the runtime takes it as the end only from its own
// timers: the run may come back from a frame's promise (the pass, when a
// close waits at the done line), where it would be an uncaught error.
int main(int argc, char *argv[])
{
    const int status = SDL_main(argc, argv);
    emscripten_sleep(0);
    emscripten_force_exit(status);
}

// The page's Close control, with its click's time: the close request a
// window manager would send.
extern "C" EMSCRIPTEN_KEEPALIVE void Window_close(double time)
{
    Close_queue(time);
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

// A page has no window icon.
void Icon_give() {}

// To the browser's console, and to the page, which shows it.
void Error_report(const char *line)
{
    std::fputs(line, stderr);
}

int Event_wait(SDL_Event *ev)
{
    for (;;) {
        for (bool pushed = Queue_next_pushed() != 0; SDL_PollEvent(ev) != 0;
             pushed = Queue_next_pushed() != 0) {
            if (pushed || installed == nullptr || installed(ev) != 0) {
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

// The filter is asked only by Event_wait, about the event just taken: its
// time is the browser's stamp of the key press or click (ms since the page
// began).
Uint32 Event_time(const SDL_Event * /*ev*/)
{
    return Taken_time();
}

// SDL_Flip leaves the picture in the canvas; the browser shows it once the
// run lets it have a frame.
void Frame_show()
{
    Frame_wait();
}

void Phase_begin(Phase phase)
{
    switch (phase) {
    case Phase::prompt:
        Phase_tell("prompt");
        break;
    case Phase::pass:
        Phase_tell("pass");
        break;
    case Phase::done:
        Phase_tell("done");
        break;
    }
}

SDL_TimerID Timer_add(Uint32 ms, Timer_callback callback)
{
    if (beat.running || ms == 0) {
        return 0;
    }
    beat = {callback, ms, emscripten_set_interval(Beat_fire, ms, nullptr),
            true};
    return beat_id;
}

// The callback runs on the main thread, between the program's own steps:
// once the browser's timer is cleared, no call is under way nor will be.
void Timer_remove(SDL_TimerID id)
{
    if (id == beat_id && beat.running) {
        emscripten_clear_interval(beat.interval);
        beat.running = false;
    }
}
