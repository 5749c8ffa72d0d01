// The order of one run as the program's SDL calls show it, recorded by a
// preloaded library that passes every call on: what no picture can show,
// such as no event being read during the board pass.

#include "fixture.h"

#include <SDL.h>

#include <algorithm>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;
using Calls = std::vector<Call>;

// A wait's calls from *it on: its beginnings, the events it took, and the
// flip that puts the picture back after an exposure, up to the call for
// which done holds (or the end). Returns how many exposures it repainted.
template <typename Done>
long expect_wait(Calls::const_iterator &it, Calls::const_iterator end,
                 Done done, const char *what)
{
    long exposures = 0;
    for (; it != end && !done(*it); ++it) {
        if (it->returned("Flip")) {
            EXPECT_TRUE((it - 1)->took(SDL_VIDEOEXPOSE))
                << what << " flips only to repaint after an exposure";
            continue;
        }
        EXPECT_TRUE(it->entered("WaitEvent") ||
                    (it->returned("WaitEvent") && it->result == 1))
            << what << " only waits for events: " << it->text();
        exposures += it->took(SDL_VIDEOEXPOSE) ? 1 : 0;
    }
    return exposures;
}

// Calls that read the window system's events into SDL's queue (classic
// SDL's SDL_EventState and SDL_SetEventFilter too, which empty the queue
// by polling).
bool reads_events(const Call &c)
{
    return c.entered("WaitEvent") || c.returned("WaitEvent") ||
           c.returned("PollEvent") || c.returned("PumpEvents") ||
           c.returned("EventState") || c.returned("SetEventFilter");
}

bool is_input(int type)
{
    return type == SDL_KEYDOWN || type == SDL_KEYUP ||
           type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN ||
           type == SDL_MOUSEBUTTONUP || type == SDL_ACTIVEEVENT;
}

// Checks the fixed order of everything around the two waits.
void expect_run_order(const Calls &c)
{
    const auto opened = std::find_if(c.begin(), c.end(), [](const Call &e) {
        return e.returned("SetVideoMode");
    });
    ASSERT_NE(opened, c.end()) << "the window is opened";
    auto it = std::find_if(opened, c.end(),
                           [](const Call &e) { return e.returned("Flip"); });
    ASSERT_NE(it, c.end()) << "the prompt's flip";
    EXPECT_TRUE(std::none_of(opened, it, reads_events))
        << "the prompt is on the screen before anything is read";

    ++it;
    long exposures = expect_wait(
        it, c.end(),
        [](const Call &e) {
            return e.took(SDL_KEYDOWN) && e.sym == SDLK_RETURN;
        },
        "the prompt");
    ASSERT_NE(it, c.end()) << "the prompt wait ends on a Return key-down";
    ++it;
    const auto timer = std::find_if(
        it, c.end(), [](const Call &e) { return e.returned("AddTimer"); });
    ASSERT_TRUE(timer != c.end() && timer->number(0) == 50 &&
                timer->number(1) == 0 && timer->result == 1)
        << "the 50 ms heartbeat starts after Return";
    for (; it != timer; ++it) {
        EXPECT_FALSE(reads_events(*it) || it->returned("Flip"))
            << "between Return and the heartbeat's start nothing is read from "
               "the window system, so nothing given then is lost, and "
               "nothing is shown: "
            << it->text();
    }
    ++it;
    const auto pass = it;
    while (it != c.end() && it->returned("Flip")) {
        ++it;
    }
    EXPECT_EQ(it - pass, cells + 1)
        << "one flip per cell and one for the done line, with no event read "
           "between them";
    exposures += expect_wait(
        it, c.end(), [](const Call &e) { return e.took(SDL_QUIT); },
        "the finish");
    ASSERT_NE(it, c.end()) << "the finish wait ends on the quit request";
    const Calls after(it + 1, c.end());
    ASSERT_GE(after.size(), 2U) << "then the timer and SDL go";
    EXPECT_TRUE(after.front().returned("RemoveTimer"))
        << "the heartbeat is removed first: " << after.front().text();
    EXPECT_TRUE(after.back().entered("Quit"))
        << "SDL is shut down last: " << after.back().text();
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const Call &e) {
        return reads_events(e) || e.returned("Flip");
    })) << "nothing is read or drawn after the quit request";
    EXPECT_EQ(std::count_if(c.begin(), c.end(),
                            [](const Call &e) { return e.returned("Flip"); }),
              cells + 2 + exposures)
        << "prompt, cells and done line, and a repaint per exposure: every "
           "flip of the run";
}

// What SDL asked the event filter about, in order, with the main thread's
// calls: of the input, only key presses (Return's) are queued, and only
// until Return is taken.
void expect_only_return_kept(const Calls &all)
{
    bool returned = false;
    for (const Call &e : all) {
        if (e.thread == Call::Thread::main && e.took(SDL_KEYDOWN) &&
            e.sym == SDLK_RETURN) {
            returned = true;
        }
        if (!e.returned("filter") || !is_input(static_cast<int>(e.number(0)))) {
            continue;
        }
        if (returned || e.number(0) != SDL_KEYDOWN) {
            EXPECT_EQ(e.result, 0)
                << "input is never queued after Return, nor at the prompt "
                   "but for Return's press: "
                << e.text();
        }
    }
}

class Traced : public TracedRunFixture<Runtime>
{
};

TEST_P(Traced, RunFollowsItsFixedOrderAndTheHeartbeatIsDrained)
{
    ASSERT_TRUE(ok(ostrel->finish_board()));
    ASSERT_TRUE(ok(ostrel->wait_waiting_at_finish()));
    // Held at the done line until the finish wait has taken a few beats.
    ASSERT_TRUE(xdrive::wait_until(
        [&] {
            return ostrel->trace().taken_in_finish_wait(SDL_USEREVENT) >= 3;
        },
        window_timeout))
        << "the finish wait takes the heartbeat's events";
    ASSERT_TRUE(ok(ostrel->close_and_expect_clean_exit()));

    const Trace trace = ostrel->trace();
    expect_run_order(trace.main());
    expect_only_return_kept(trace.all);
    for (const int type :
         {SDL_KEYDOWN, SDL_KEYUP, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN,
          SDL_MOUSEBUTTONUP, SDL_ACTIVEEVENT}) {
        EXPECT_EQ(trace.taken_in_finish_wait(type), 0)
            << "the finish wait is given no input of type " << type
            << ", the Return key's release included";
    }
    const Calls pushes = trace.pushes();
    ASSERT_FALSE(pushes.empty()) << "the heartbeat pushes events";
    for (const Call &p : pushes) {
        EXPECT_EQ(p.number(0), SDL_USEREVENT)
            << "the heartbeat pushes only user events: " << p.text();
    }
    const auto first_push =
        std::find_if(trace.all.begin(), trace.all.end(),
                     [](const Call &e) { return e.returned("PushEvent"); });
    const auto timer =
        std::find_if(trace.all.begin(), trace.all.end(),
                     [](const Call &e) { return e.returned("AddTimer"); });
    EXPECT_LT(timer, first_push)
        << "no heartbeat before Return and the progress line";
    EXPECT_TRUE(trace.timer_stopped_itself())
        << "the heartbeat's last call asked SDL to call it no more";
    EXPECT_FALSE(trace.timer_thread_after_quit())
        << "no call of the heartbeat is under way once SDL begins to shut "
           "down";
    EXPECT_LE(trace.pushed() - trace.taken_in_finish_wait(SDL_USEREVENT), 1)
        << "the finish wait takes every beat but the last";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, Traced, testing::ValuesIn(runtimes()),
                         CaseName());

} // namespace
} // namespace ostrel::tests
