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

// Where the tracer stops the program until the driver lets it go on.
struct Hold {
    enum class Point { prompt_wait, after_flip, finish_wait };
    Point point;
    long flip = 0; // after_flip: counted from the heartbeat's start

    static Hold prompt_wait()
    {
        return {Point::prompt_wait, 0};
    }
    static Hold after_flip(long k)
    {
        return {Point::after_flip, k};
    }
    static Hold finish_wait()
    {
        return {Point::finish_wait, 0};
    }
    std::string token() const; // as the tracer reads it in OSTREL_HOLD
    bool is(const Call &call) const;
    std::string describe() const;
};

// The calls of one run, in order.
struct Trace {
    std::vector<Call> all;

    // What the main thread did, which is the program's run; without the
    // heartbeat's pushes from SDL's timer thread, which interleave anywhere.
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
    // The main thread is inside a wait it began before the heartbeat
    // started (the prompt), or after the done line (the finish wait).
    bool waiting_at_prompt() const;
    bool waiting_at_finish() const;
    // The last hold the tracer recorded.
    std::optional<Call> last_hold() const;
    bool quit_entered() const;
};

Trace read_trace(const std::string &path);
// One record as the tracer writes it; throws on one it cannot read.
Call parse_call(const std::string &line);

} // namespace ostrel::driver

#endif
