/*
 * Turns the text of a trace into Call records and answers questions about the run by scanning
 * them. read_trace cuts the file into complete lines and parse_call reads each one; the queries
 * then count or search in all, or in the main thread's part that main() copies out. The return of
 * the main thread's first AddTimer divides the prompt from the pass, and pass_start finds that
 * point for several queries. Hold works in the other direction: token() writes a hold as a
 * request, and is() recognises the record that shows it was reached.
 */
#include "trace.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ostrel::driver
{

long Call::number(std::size_t k) const
{
    const std::string &arg = args.at(k);
    std::size_t used = 0;
    const long n = std::stol(arg, &used);
    // stol stops quietly at the first character it can't use, so "12x" would pass as 12 without
    // this check. Text with no leading number makes stol itself throw, and a missing argument
    // makes at() throw.
    if (used != arg.size()) {
        throw std::invalid_argument("not a number: " + arg);
    }
    return n;
}

bool Call::returned(const char *call) const
{
    return mark == Mark::done && name == call;
}

bool Call::entered(const char *call) const
{
    return mark == Mark::enter && name == call;
}

bool Call::took(int event_type) const
{
    // Only a finished WaitEvent that gave 1 counts, so an event fetched by PollEvent is not seen
    // here. A record without a result is treated as 0.
    return returned("WaitEvent") && result.value_or(0) == 1 &&
           type == event_type;
}

std::string Call::text() const
{
    std::string t = thread == Thread::main ? "main " : "other ";
    // A finished call gets no mark, so "main return WaitEvent = 1 type=2 sym=13" comes back as
    // "main WaitEvent = 1 type=2 sym=13".
    t += mark == Mark::enter ? "enter " : mark == Mark::hold ? "hold " : "";
    t += name;
    for (const std::string &a : args) {
        t += " " + a;
    }
    if (result) {
        t += " = " + std::to_string(*result);
    }
    if (type >= 0) {
        t += " type=" + std::to_string(type);
    }
    if (sym >= 0) {
        t += " sym=" + std::to_string(sym);
    }
    return t;
}

bool Hold::stalls() const
{
    return point == Point::stall_in_flip ||
           point == Point::stall_in_flip_until_ended ||
           point == Point::stall_after_return;
}

std::string Hold::token() const
{
    switch (point) {
    case Point::after_flip:
        // after_flip leaves the switch for the return below it. Without a default, a compiler can
        // warn when a new Point has no case here.
        break;
    case Point::stall_in_flip:
        return "stall:" + std::to_string(flip) + ":" + std::to_string(firings);
    case Point::stall_in_flip_until_ended:
        return "stall:" + std::to_string(flip) + ":released";
    case Point::stall_after_return:
        return "return";
    case Point::beat_at_shutdown:
        return "beat";
    }
    return "flip:" + std::to_string(flip);
}

bool Hold::is(const Call &call) const
{
    const auto first = [&](const std::string &arg) {
        return !call.args.empty() && call.args[0] == arg;
    };
    switch (point) {
    case Point::after_flip:
        break;
    case Point::stall_in_flip:
    case Point::stall_in_flip_until_ended:
        // Both kinds of flip stall are told by the flip alone: for flip 20, "enter stall 20 3" and
        // "enter stall 20 released" both match. A stall after Return has the word "return" in that
        // place instead.
        return call.entered("stall") && first(std::to_string(flip));
    case Point::stall_after_return:
        return call.entered("stall") && first("return");
    case Point::beat_at_shutdown:
        return call.entered("beat");
    }
    return call.mark == Call::Mark::hold && call.name == "flip" &&
           first(std::to_string(flip));
}

std::string Hold::describe() const
{
    switch (point) {
    case Point::after_flip:
        break;
    case Point::stall_in_flip:
        return "stalled in flip " + std::to_string(flip) + " of the pass for " +
               std::to_string(firings) + " firings of the heartbeat";
    case Point::stall_in_flip_until_ended:
        return "stalled in flip " + std::to_string(flip) +
               " of the pass until the stall is ended";
    case Point::stall_after_return:
        return "stalled in its first SDL call after Return";
    case Point::beat_at_shutdown:
        return "with a call of the heartbeat held under way at shutdown";
    }
    return "after flip " + std::to_string(flip) + " of the pass";
}

std::vector<Call> Trace::main() const
{
    std::vector<Call> kept;
    std::copy_if(
        all.begin(), all.end(), std::back_inserter(kept), [](const Call &c) {
            // Filter records are SDL's questions to the program, not calls by it. One can arrive
            // during a wait, and left in it would follow "enter WaitEvent" and make
            // last_is_wait_entry answer false.
            return c.thread == Call::Thread::main && c.name != "filter";
        });
    return kept;
}

std::vector<Call> Trace::pushes() const
{
    std::vector<Call> kept;
    std::copy_if(
        all.begin(), all.end(), std::back_inserter(kept), [](const Call &c) {
            return c.thread == Call::Thread::other && c.returned("PushEvent");
        });
    return kept;
}

long Trace::pushed() const
{
    return static_cast<long>(pushes().size());
}

long Trace::refused_pushes() const
{
    const auto p = pushes();
    return static_cast<long>(
        std::count_if(p.begin(), p.end(),
                      [](const Call &c) { return c.result.value_or(0) < 0; }));
}

namespace
{

// The main thread's calls from the heartbeat's start on; end() when it has
// not started.
std::vector<Call>::const_iterator pass_start(const std::vector<Call> &m)
{
    const auto start = std::find_if(m.begin(), m.end(), [](const Call &c) {
        return c.returned("AddTimer");
    });
    // The range begins after the AddTimer record itself. The iterator points into the caller's
    // vector, so callers keep the result of main() in a variable for as long as they use it.
    return start == m.end() ? start : start + 1;
}

} // namespace

bool Trace::timer_started() const
{
    const auto m = main();
    return std::any_of(m.begin(), m.end(),
                       [](const Call &c) { return c.returned("AddTimer"); });
}

long Trace::pass_flips() const
{
    const auto m = main();
    return static_cast<long>(
        std::count_if(pass_start(m), m.end(),
                      [](const Call &c) { return c.returned("Flip"); }));
}

namespace
{

long count_taken(std::vector<Call>::const_iterator from,
                 std::vector<Call>::const_iterator to, int event_type, int key)
{
    return static_cast<long>(std::count_if(from, to, [&](const Call &c) {
        return c.took(event_type) && (key < 0 || c.sym == key);
    }));
}

} // namespace

long Trace::taken(int event_type, int key) const
{
    const auto m = main();
    return count_taken(m.begin(), m.end(), event_type, key);
}

long Trace::taken_in_finish_wait(int event_type, int key) const
{
    const auto m = main();
    // Before the heartbeat has started the range is empty and the count is 0, so events taken at
    // the prompt are left out.
    return count_taken(pass_start(m), m.end(), event_type, key);
}

long Trace::kept_out(int event_type) const
{
    return static_cast<long>(
        std::count_if(all.begin(), all.end(), [event_type](const Call &c) {
            // The name is tested first because number(0) throws on a call without arguments or
            // with a text as its first. A missing result does not equal 0 and is not counted.
            return c.returned("filter") && c.number(0) == event_type &&
                   c.result == 0;
        }));
}

std::optional<Taking> Trace::first_taken(int event_type, int key) const
{
    bool started = false;
    long flips = 0;
    for (const Call &c : main()) {
        if (c.returned("AddTimer")) {
            started = true;
        } else if (started && c.returned("Flip")) {
            flips++;
        } else if (c.took(event_type) && (key < 0 || c.sym == key)) {
            // An event taken at the prompt gives true and 0 flips; one taken after the start and
            // 20 flips gives false and 20. Flips before the start are not counted.
            return Taking{!started, flips};
        }
    }
    return std::nullopt;
}

std::optional<long> Trace::flips_before_first_wait() const
{
    const auto m = main();
    const auto start = pass_start(m);
    const auto wait = std::find_if(
        start, m.end(), [](const Call &c) { return c.entered("WaitEvent"); });
    // No value means that no wait has begun in the pass, which differs from 0, a wait entered
    // before any flip.
    if (wait == m.end()) {
        return std::nullopt;
    }
    return static_cast<long>(std::count_if(
        start, wait, [](const Call &c) { return c.returned("Flip"); }));
}

namespace
{

bool last_is_wait_entry(const std::vector<Call> &m)
{
    // A wait that is over has its return record after its entry, so an entry in last place means
    // the thread is still inside. Hold marks are skipped, but a stall's entry is not, and so a
    // stalled thread does not count as waiting.
    const auto last = std::find_if(m.rbegin(), m.rend(), [](const Call &c) {
        return c.mark != Call::Mark::hold;
    });
    return last != m.rend() && last->entered("WaitEvent");
}

} // namespace

bool Trace::waiting_at_prompt() const
{
    return !timer_started() && last_is_wait_entry(main());
}

bool Trace::waiting_at_finish() const
{
    const auto m = main();
    const auto start = pass_start(m);
    // The search from the start on ties the wait to the pass: with the heartbeat not started the
    // range is empty and the answer is false, even if the main thread is waiting at the prompt.
    return std::any_of(start, m.end(),
                       [](const Call &c) { return c.entered("WaitEvent"); }) &&
           last_is_wait_entry(m);
}

std::optional<Call> Trace::last_hold() const
{
    const auto h = std::find_if(all.rbegin(), all.rend(), [](const Call &c) {
        // Stalls and held beats are recorded as entries rather than with the hold mark, so all
        // three forms are looked for. The record found may belong to a hold that is already over;
        // stall_ended and beat_released look for the ends.
        return c.mark == Call::Mark::hold || c.entered("stall") ||
               c.entered("beat");
    });
    return h == all.rend() ? std::nullopt : std::optional<Call>(*h);
}

bool Trace::stall_ended() const
{
    return std::any_of(all.begin(), all.end(),
                       [](const Call &c) { return c.returned("stall"); });
}

bool Trace::beat_held() const
{
    return std::any_of(all.begin(), all.end(),
                       [](const Call &c) { return c.entered("beat"); });
}

bool Trace::beat_released() const
{
    return std::any_of(all.begin(), all.end(),
                       [](const Call &c) { return c.returned("beat"); });
}

long Trace::firings() const
{
    return static_cast<long>(
        std::count_if(all.begin(), all.end(), [](const Call &c) {
            return c.thread == Call::Thread::other && c.returned("timer");
        }));
}

bool Trace::quit_entered() const
{
    return std::any_of(all.begin(), all.end(),
                       [](const Call &c) { return c.entered("Quit"); });
}

bool Trace::timer_thread_after_quit() const
{
    const auto quit = std::find_if(all.begin(), all.end(), [](const Call &c) {
        return c.entered("Quit");
    });
    return std::any_of(quit, all.end(), [](const Call &c) {
        // A firing that returned 0 is excepted, since that answer cancels an SDL timer. After
        // Quit, "other return timer 50 = 0" is allowed, while "other return timer 50 = 50" or a
        // push gives true. Without a Quit record the range is empty and the answer is false.
        return c.thread == Call::Thread::other &&
               !(c.returned("timer") && c.result == 0);
    });
}

bool Trace::timer_stopped_itself() const
{
    return std::any_of(all.begin(), all.end(), [](const Call &c) {
        return c.thread == Call::Thread::other && c.returned("timer") &&
               c.result == 0;
    });
}

// The first three words are read by position and the rest by form: "other return PushEvent 24 =
// -1" gives the argument "24" and the result -1. Anything that doesn't fit throws with the whole
// line in the message.
Call parse_call(const std::string &line)
{
    const auto bad = [&line]() {
        return std::invalid_argument("unreadable trace record: " + line);
    };
    std::istringstream in(line);
    std::string thread;
    std::string mark;
    Call c;
    if (!(in >> thread >> mark)) {
        throw bad();
    }
    if (thread == "main" || thread == "other") {
        c.thread = thread == "main" ? Call::Thread::main : Call::Thread::other;
    } else {
        throw bad();
    }
    if (mark == "enter") {
        c.mark = Call::Mark::enter;
    } else if (mark == "return") {
        c.mark = Call::Mark::done;
    } else if (mark == "hold") {
        c.mark = Call::Mark::hold;
    } else {
        throw bad();
    }
    if (!(in >> c.name)) {
        throw bad();
    }
    std::string token;
    bool after_result = false;
    while (in >> token) {
        if (token == "=") {
            long r = 0;
            if (!(in >> r)) {
                throw bad();
            }
            c.result = r;
            // From here on just type= and sym= are accepted; before the "=" the same words would
            // be kept as plain arguments.
            after_result = true;
        } else if (after_result && token.rfind("type=", 0) == 0) {
            c.type = std::stoi(token.substr(5));
        } else if (after_result && token.rfind("sym=", 0) == 0) {
            c.sym = std::stoi(token.substr(4));
        } else if (!after_result && token.front() == '"') {
            // A text runs to its closing quote, spaces and all.
            std::string text = token.substr(1);
            // The words "My and Game" join to the one argument My Game. The empty test comes first
            // because a token of just the opening quote leaves nothing for back() to read, while
            // "" ends at once as an empty text.
            while (text.empty() || text.back() != '"') {
                std::string more;
                if (!(in >> more)) {
                    throw bad();
                }
                text += " " + more;
            }
            text.pop_back();
            c.args.push_back(text);
        } else if (!after_result) {
            c.args.push_back(token);
        } else {
            throw bad();
        }
    }
    return c;
}

Trace read_trace(const std::string &path)
{
    // A file that can't be opened reads as empty text and gives an empty trace, not an error, so a
    // reader may call this before the file exists.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // A record still being written has no newline yet; it is left for the
    // next reading.
    Trace trace;
    // Each reading begins again at the top of the file. Text such as "a", newline, "b" yields one
    // record, and "b" is parsed in a later reading once its newline is there.
    for (std::size_t from = 0, end = all.find('\n'); end != std::string::npos;
         from = end + 1, end = all.find('\n', from)) {
        trace.all.push_back(parse_call(all.substr(from, end - from)));
    }
    return trace;
}

} // namespace ostrel::driver
