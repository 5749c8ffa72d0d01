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

// Checks the fixed order of everything around the two waits.
void expect_run_order(const Calls &c)
{
    ASSERT_GE(c.size(), 4U);
    EXPECT_TRUE(c[0].returned("Init") &&
                c[0].number(0) == (SDL_INIT_TIMER | SDL_INIT_VIDEO))
        << "SDL starts with its timer and video: " << c[0].text();
    EXPECT_TRUE(c[1].returned("SetVideoMode") &&
                c[1].number(0) == squarecount * squaresize + 1 &&
                c[1].number(1) == squarecount * squaresize + 10 &&
                c[1].number(2) == 0 && c[1].number(3) == SDL_ANYFORMAT &&
                c[1].result == 1)
        << "the window, in the display's depth and any format: " << c[1].text();
    EXPECT_TRUE(c[2].returned("SetCaption") &&
                c[2].args == std::vector<std::string>({"Ostrel", "Ostrel"}))
        << "title and icon title: " << c[2].text();
    EXPECT_TRUE(c[3].returned("Flip")) << "the prompt's flip";

    auto it = c.begin() + 4;
    long exposures = expect_wait(
        it, c.end(),
        [](const Call &e) {
            return e.took(SDL_KEYDOWN) && e.sym == SDLK_RETURN;
        },
        "the prompt");
    ASSERT_NE(it, c.end()) << "the prompt wait ends on a Return key-down";
    ++it;
    for (const int type :
         {SDL_KEYDOWN, SDL_KEYUP, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN,
          SDL_MOUSEBUTTONUP, SDL_ACTIVEEVENT}) {
        ASSERT_TRUE(it != c.end() && it->returned("EventState") &&
                    it->number(0) == type && it->number(1) == SDL_IGNORE)
            << "after Return, SDL drops input of type " << type
            << " as it comes: " << (it != c.end() ? it->text() : "");
        ++it;
    }
    ASSERT_TRUE(it != c.end() && it->returned("AddTimer") &&
                it->number(0) == 50 && it->number(1) == 0 && it->result == 1)
        << "the 50 ms heartbeat starts right after Return, before the first "
           "cell";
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
    ASSERT_EQ(after.size(), 2U) << "then the timer and SDL go";
    EXPECT_TRUE(after[0].returned("RemoveTimer") && after[0].result == 1)
        << "the heartbeat is removed: " << after[0].text();
    EXPECT_TRUE(after[1].entered("Quit"))
        << "SDL is shut down after the heartbeat: " << after[1].text();
    EXPECT_EQ(std::count_if(c.begin(), c.end(),
                            [](const Call &e) { return e.returned("Flip"); }),
              cells + 2 + exposures)
        << "prompt, cells and done line, and a repaint per exposure: every "
           "flip of the run";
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
    EXPECT_EQ(trace.refused_pushes(), 0) << "SDL's queue never fills";
    EXPECT_LE(trace.pushed() - trace.taken_in_finish_wait(SDL_USEREVENT), 1)
        << "the finish wait takes every beat but the last";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, Traced, testing::ValuesIn(runtimes()),
                         CaseName());

} // namespace
} // namespace ostrel::tests
