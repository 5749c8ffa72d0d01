#ifndef OSTREL_DRIVER_TRACE_H
#define OSTREL_DRIVER_TRACE_H

#include <optional>
#include <string>
#include <vector>

namespace ostrel::driver
{

// One SDL call of the program as the preloaded tracer (sdl_trace.cpp)
// recorded it, parsed once.
struct Call {
    enum class Thread { main, other };
    // enter: a wait (or the shutdown) begins; done: the call returned;
    // hold: the tracer stopped the program here.
    enum class Mark { enter, done, hold };

    Thread thread = Thread::main;
    Mark mark = Mark::done;
    std::string name;              // "Flip", "WaitEvent", ...; for a hold
                                   // "prompt", "flip" or "finish"
    std::vector<std::string> args; // numbers as written, texts unquoted
    std::optional<long> result;
    int type = -1; // the event a wait or poll returned, if any
    int sym = -1;  // and its key, for a key event

    // Argument k as a number; throws when it is not one.
    long number(std::size_t k) const;
    bool returned(const char *call) const;
    bool entered(const char *call) const;
    // A wait that returned an event of this SDL type.
    bool took(int event_type) const;
    std::string text() const; // for messages
};

// Where the tracer holds the program: stopped after a flip of the pass
// until the driver lets it go on; stalled inside a flip, its main thread
// asleep while SDL's timer fires so many more times, as on a slow machine,
// or until the driver ends the stall; stalled in the first SDL call after
// Return until the driver ends the stall; or with a call of the heartbeat's
// callback held under way as the program shuts down, from the finish wait's
// taking of the quit request until the program waits for the heartbeat to
// stop (or makes an SDL call after removing the timer).
struct Hold {
    enum class Point {
        after_flip,
        stall_in_flip,
        stall_in_flip_until_ended,
        stall_after_return,
        beat_at_shutdown
    };
    Point point;
    long flip = 0;    // counted from the heartbeat's start
    long firings = 0; // stall_in_flip: of the heartbeat, before it goes on

    static Hold after_flip(long k)
    {
        return {Point::after_flip, k, 0};
    }
    static Hold stall_in_flip(long k, long n)
    {
        return {Point::stall_in_flip, k, n};
    }
    static Hold stall_in_flip_until_ended(long k)
    {
        return {Point::stall_in_flip_until_ended, k, 0};
    }
    static Hold stall_after_return()
    {
        return {Point::stall_after_return, 0, 0};
    }
    static Hold beat_at_shutdown()
    {
        return {Point::beat_at_shutdown, 0, 0};
    }
    // The main thread sleeps inside the tracer (as opposed to the process
    // stopped, or a call of SDL's timer thread held).
    bool stalls() const;
    std::string token() const; // as the tracer reads it in OSTREL_HOLD
    // The record of the hold's beginning.
    bool is(const Call &call) const;
    std::string describe() const;
};

// Where a wait of the main thread took an event: in the prompt wait, before
// the heartbeat's start, or after so many flips of the pass (one more than
// the cells: in the finish wait).
struct Taking {
    bool at_prompt;
    long flips;
};

// The calls of one run, in order.
struct Trace {
    std::vector<Call> all;

    // What the main thread did, which is the program's run; without the
    // heartbeat's pushes from SDL's timer thread, which interleave anywhere,
    // and without the event filter's answers, which SDL asks for inside its
    // own calls.
    std::vector<Call> main() const;
    // The heartbeat's pushes, from other threads than the main one.
    std::vector<Call> pushes() const;
    long pushed() const;
    // Pushes SDL refused because its queue was full.
    long refused_pushes() const;

    bool timer_started() const;
    // Flips from the heartbeat's start: one per cell, then the done line's,
    // then one per exposure repaint.
    long pass_flips() const;
    // Waits of the main thread that returned an event of this SDL type
    // (and, for a key event, this key), in the whole run or in the finish
    // wait.
    long taken(int event_type, int key = -1) const;
    long taken_in_finish_wait(int event_type, int key = -1) const;
    // Events of this type that the program's event filter kept out of
    // SDL's queue, as SDL asked it.
    long kept_out(int event_type) const;
    // Where the first such event was taken, if it was.
    std::optional<Taking> first_taken(int event_type, int key = -1) const;
    // The flips of the pass before the main thread's first wait after the
    // heartbeat's start, if it has begun one.
    std::optional<long> flips_before_first_wait() const;
    // The main thread is inside a wait it began before the heartbeat
    // started (the prompt), or after the done line (the finish wait).
    bool waiting_at_prompt() const;
    bool waiting_at_finish() const;
    // The last hold the tracer recorded, or the last stall it began.
    std::optional<Call> last_hold() const;
    // A stall that began has ended.
    bool stall_ended() const;
    // The held call of the heartbeat has begun, and has gone on.
    bool beat_held() const;
    bool beat_released() const;
    // Firings of the heartbeat's callback, counted by the tracer.
    long firings() const;
    bool quit_entered() const;
    // A record of SDL's timer thread (a call of the heartbeat, its peek or
    // push) from SDL_Quit's beginning on, but for the heartbeat's return of
    // 0: its last call, which has told the main thread it is ending, may
    // be recorded as returned only after the main thread went on.
    bool timer_thread_after_quit() const;
    // The heartbeat's callback returned 0: SDL calls it no more.
    bool timer_stopped_itself() const;
};

Trace read_trace(const std::string &path);
// One record as the tracer writes it; throws on one it cannot read.
Call parse_call(const std::string &line);

} // namespace ostrel::driver

#endif
