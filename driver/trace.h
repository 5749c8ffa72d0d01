#ifndef OSTREL_DRIVER_TRACE_H
#define OSTREL_DRIVER_TRACE_H

#include <string>
#include <vector>

namespace ostrel::driver
{

// The SDL calls of one run as the preloaded tracer (sdl_trace.cpp) wrote
// them, one line each: "Flip", "WaitEvent 1 type=2 sym=13", "PushEvent
// type=24 -> 1", ...
struct Trace {
    std::vector<std::string> lines;

    // The main thread's calls, without the heartbeat's pushes from the
    // timer thread, which interleave anywhere.
    std::vector<std::string> calls() const;
    // The heartbeat's start and its pushes.
    std::vector<std::string> pushes() const;
    long count(const std::string &line) const;
    // The heartbeat's pushes, and those SDL refused because its queue was
    // full.
    long pushed() const;
    long refused_pushes() const;
};

Trace read_trace(const std::string &path);

// The line of a wait that returned an event of this SDL type.
std::string wait_line(int type);

} // namespace ostrel::driver

#endif
