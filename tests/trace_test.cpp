// The order of one run as the program's SDL calls show it, recorded by a
// preloaded library that passes every call on: what no picture can show,
// such as no event being read during the board pass.

#include "fixture.h"

#include "board.h"
#include "xdrive/wait.h"

#include <SDL_events.h>

#include <algorithm>
#include <cstdio>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

class Traced : public TracedRunFixture<Runtime>
{
  protected:
    void expect_clean_end()
    {
        ASSERT_TRUE(ostrel->process().wait_for_exit(board_timeout))
            << "the run ends after the close request";
        EXPECT_EQ(ostrel->process().exit_code(), 0)
            << ostrel->process().describe_status();
    }
};

const std::string expose_line = wait_line(SDL_VIDEOEXPOSE);

// A wait's calls from *it on: events taken, and the flip that puts the
// picture back after an exposure, up to the line that ends the wait (or the
// end). Returns how many exposures it repainted.
long expect_wait(std::vector<std::string>::const_iterator &it,
                 std::vector<std::string>::const_iterator end,
                 const std::string &last, const char *what)
{
    long exposures = 0;
    for (; it != end && *it != last; ++it) {
        if (*it == "Flip") {
            EXPECT_EQ(*(it - 1), expose_line)
                << what << " flips only to repaint after an exposure";
            continue;
        }
        EXPECT_EQ(it->rfind("WaitEvent 1 ", 0), 0U)
            << what << " only waits for events: " << *it;
        exposures += *it == expose_line ? 1 : 0;
    }
    return exposures;
}

// Checks the fixed order of everything around the two waits.
void expect_run_order(const std::vector<std::string> &c)
{
    const int cells = squarecount * squarecount;
    const std::vector<std::string> opening = {
        "Init 0x21",
        "SetVideoMode " + std::to_string(squarecount * squaresize + 1) + " " +
            std::to_string(squarecount * squaresize + 10) + " 0 0x10000000 ok",
        "SetCaption Ostrel|Ostrel", "Flip"};
    ASSERT_TRUE(c.size() > opening.size() &&
                std::equal(opening.begin(), opening.end(), c.begin()))
        << "opening: SDL with timer and video, the mode in any format, the "
           "caption, the prompt's flip";

    auto it = c.begin() + static_cast<long>(opening.size());
    const std::string keyreturn =
        wait_line(SDL_KEYDOWN) + " sym=" + std::to_string(SDLK_RETURN);
    long exposures = expect_wait(it, c.end(), keyreturn, "the prompt");
    ASSERT_NE(it, c.end()) << "the prompt wait ends on a Return key-down";
    ++it;
    ASSERT_TRUE(it != c.end() && *it == "AddTimer 50 null ok")
        << "the heartbeat starts right after Return, before the first cell";
    ++it;
    const auto pass = it;
    while (it != c.end() && *it == "Flip") {
        ++it;
    }
    EXPECT_EQ(it - pass, cells + 1)
        << "one flip per cell and one for the done line, with no event read "
           "between them";
    exposures += expect_wait(it, c.end(), wait_line(SDL_QUIT), "the finish");
    ASSERT_NE(it, c.end()) << "the finish wait ends on the quit request";
    EXPECT_EQ(std::vector<std::string>(it + 1, c.end()),
              (std::vector<std::string>{"RemoveTimer ok", "Quit"}))
        << "the heartbeat goes before SDL is shut down";
    EXPECT_EQ(std::count(c.begin(), c.end(), "Flip"), cells + 2 + exposures)
        << "prompt, cells and done line, and a repaint per exposure: every "
           "flip of the run";
}

TEST_P(Traced, RunFollowsItsFixedOrderAndTheHeartbeatIsDrained)
{
    ASSERT_TRUE(ok(ostrel->finish_board()));
    // Held at the done line until the finish wait has taken some beats.
    expect_finish_wait_reading(3);
    ostrel->request_close();
    expect_clean_end();

    const Trace trace = ostrel->trace();
    expect_run_order(trace.calls());
    const auto p = trace.pushes();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.front(), "AddTimer 50 null ok")
        << "no heartbeat before Return and the progress line";
    for (std::size_t k = 1; k < p.size(); k++) {
        EXPECT_EQ(p[k].rfind("PushEvent type=24 ", 0), 0U)
            << "the heartbeat pushes only user events: " << p[k];
    }
}

TEST_P(Traced, QuitDuringTheBoardPassWaitsForTheDoneLine)
{
    ostrel->press(XK_Return);
    ostrel->request_close();
    ASSERT_TRUE(xdrive::wait_until(
        [&] {
            return !ostrel->process().running() ||
                   ostrel->trace().count("Flip") >=
                       squarecount * squarecount + 2;
        },
        board_timeout))
        << "the board pass ends";
    if (!ostrel->process().wait_for_exit(std::chrono::seconds(5))) {
        // SDL drops what comes while its queue is full, and nobody empties
        // it during the pass: a pass slower than the queue's worth of
        // heartbeats loses the close request. Only then may it be lost.
        const long refused = ostrel->trace().refused_pushes();
        EXPECT_GT(refused, 0) << "the close request was lost although "
                                 "SDL's queue never filled";
        std::printf("SDL's queue filled during the pass (%ld heartbeats "
                    "refused) and dropped the close request; asking again\n",
                    refused);
        ostrel->request_close();
    }
    expect_clean_end();
    expect_run_order(ostrel->trace().calls());
}

TEST_P(Traced, QuitAtThePromptIsDroppedBeforeReturn)
{
    ostrel->request_close();
    ASSERT_TRUE(xdrive::wait_until(
        [&] { return ostrel->trace().count(wait_line(SDL_QUIT)) > 0; },
        window_timeout))
        << "the prompt wait takes the quit request";
    ASSERT_TRUE(ok(ostrel->finish_board()));
    expect_finish_wait_reading();
    ostrel->request_close();
    expect_clean_end();
    expect_run_order(ostrel->trace().calls());
}

INSTANTIATE_TEST_SUITE_P(Runtimes, Traced, testing::ValuesIn(runtimes()),
                         CaseName());

} // namespace
} // namespace ostrel::tests
