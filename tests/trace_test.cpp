// The order of one run as the program's SDL calls show it, recorded by a
// preloaded library that passes every call on: what no picture can show,
// such as no event being read during the board pass.

#include <gtest/gtest.h>

#include "board.h"
#include "support/app.h"
#include "support/picture.h"
#include "support/runtime.h"
#include "support/xserver.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace
{

using namespace ostrel::test;

constexpr int keydown = 2;    // SDL_KEYDOWN
constexpr int quit = 12;      // SDL_QUIT
constexpr int userevent = 24; // SDL_USEREVENT
constexpr int returnkey = 13; // SDLK_RETURN

class Traced : public testing::TestWithParam<Runtime>
{
  protected:
    void SetUp() override
    {
        char path[] = "/tmp/ostrel-trace-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        tracepath = path;
        x = std::make_unique<XServer>();
        app = std::make_unique<App>(
            *x, GetParam(),
            EnvChanges{{"LD_PRELOAD", OSTREL_TRACE_LIBRARY},
                       {"OSTREL_TRACE", tracepath}});
        std::string why;
        ASSERT_TRUE(
            app->wait_for_picture(expected_prompt(), window_timeout, &why))
            << why;
    }

    void TearDown() override
    {
        app.reset();
        x.reset();
        unlink(tracepath.c_str());
    }

    template <typename Keep> std::vector<std::string> lines(Keep keep) const
    {
        std::vector<std::string> kept;
        std::ifstream in(tracepath);
        for (std::string line; std::getline(in, line);) {
            if (keep(line)) {
                kept.push_back(line);
            }
        }
        return kept;
    }

    static bool is_push(const std::string &line)
    {
        return line.rfind("PushEvent", 0) == 0;
    }

    // The program's calls, without the heartbeat's pushes from the timer
    // thread, which interleave anywhere.
    std::vector<std::string> calls() const
    {
        return lines([](const std::string &l) { return !is_push(l); });
    }

    // The heartbeat's start and its pushes.
    std::vector<std::string> pushes() const
    {
        return lines([](const std::string &l) {
            return is_push(l) || l.rfind("AddTimer", 0) == 0;
        });
    }

    void finish_and_close()
    {
        ASSERT_TRUE(app->process().wait_for_exit(board_timeout))
            << "the run ends after the close request";
        EXPECT_EQ(app->process().exit_code(), 0)
            << app->process().describe_status();
    }

    std::string tracepath;
    std::unique_ptr<XServer> x;
    std::unique_ptr<App> app;
};

std::string wait_line(int type)
{
    return "WaitEvent 1 type=" + std::to_string(type);
}

// Splits a run's calls at its two waits and checks the fixed order of
// everything around them; returns the finish wait's calls.
std::vector<std::string> expect_run_order(const std::vector<std::string> &c)
{
    const int width = squarecount * squaresize + 1;
    const int height = squarecount * squaresize + 10;
    const std::string keyreturn =
        wait_line(keydown) + " sym=" + std::to_string(returnkey);
    const std::vector<std::string> opening = {
        "Init 0x21",
        "SetVideoMode " + std::to_string(width) + " " + std::to_string(height) +
            " 0 0x10000000 ok",
        "SetCaption Ostrel|Ostrel", "Flip"};
    EXPECT_TRUE(c.size() > opening.size() &&
                std::equal(opening.begin(), opening.end(), c.begin()))
        << "opening: SDL with timer and video, the mode in any format, the "
           "caption, the prompt's flip";

    auto it = std::find(c.begin(), c.end(), keyreturn);
    EXPECT_NE(it, c.end()) << "the prompt wait ends on a Return key-down";
    if (it == c.end()) {
        return {};
    }
    for (auto w = c.begin() + static_cast<long>(opening.size()); w != it; ++w) {
        EXPECT_EQ(w->rfind("WaitEvent 1 ", 0), 0U)
            << "the prompt only waits for events: " << *w;
    }
    ++it;
    EXPECT_TRUE(it != c.end() && *it == "AddTimer 50 null ok")
        << "the heartbeat starts right after Return, before the first cell";
    if (it == c.end()) {
        return {};
    }
    ++it;
    const int cells = squarecount * squarecount;
    int flips = 0;
    while (it != c.end() && *it == "Flip") {
        ++flips;
        ++it;
    }
    EXPECT_EQ(flips, cells + 1)
        << "one flip per cell and one for the done line, with no event read "
           "between them";
    const auto finish = std::vector<std::string>(it, c.end());
    EXPECT_GE(finish.size(), 3U);
    if (finish.size() >= 3) {
        EXPECT_EQ(finish[finish.size() - 3], wait_line(quit))
            << "the finish wait ends on the quit request";
        EXPECT_EQ(finish[finish.size() - 2], "RemoveTimer ok")
            << "the heartbeat goes before SDL is shut down";
        EXPECT_EQ(finish.back(), "Quit");
    }
    EXPECT_EQ(std::count(c.begin(), c.end(), "Flip"), cells + 2)
        << "prompt, cells and done line: every flip of the run";
    return finish;
}

TEST_P(Traced, RunFollowsItsFixedOrderAndTheHeartbeatIsDrained)
{
    app->press(XK_Return);
    std::string why;
    ASSERT_TRUE(app->wait_for_status(done_text(), board_timeout, &why)) << why;
    // Held at the done line until the finish wait has taken some beats.
    ASSERT_TRUE(wait_until(
        [&] {
            const auto c = calls();
            return std::count(c.begin(), c.end(), wait_line(userevent)) >= 3;
        },
        window_timeout))
        << "the finish wait takes the heartbeat's user events";
    app->request_close();
    finish_and_close();

    const auto finish = expect_run_order(calls());
    for (std::size_t k = 0; k + 3 < finish.size(); k++) {
        EXPECT_EQ(finish[k].rfind("WaitEvent 1 ", 0), 0U)
            << "the finish wait drops everything but quit: " << finish[k];
    }
    const auto p = pushes();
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
    app->press(XK_Return);
    app->request_close();
    const auto flips = [&] {
        const auto c = calls();
        return std::count(c.begin(), c.end(), "Flip");
    };
    ASSERT_TRUE(wait_until(
        [&] {
            return !app->process().running() ||
                   flips() == squarecount * squarecount + 2;
        },
        board_timeout))
        << "the board pass ends";
    if (!app->process().wait_for_exit(std::chrono::seconds(5))) {
        // SDL drops what comes while its queue is full, and nobody empties
        // it during the pass: a pass slower than the queue's worth of
        // heartbeats loses the close request. Only then may it be lost.
        const auto p = pushes();
        const auto refused =
            std::count_if(p.begin(), p.end(), [](const std::string &line) {
                return line.find("-> -1") != std::string::npos;
            });
        EXPECT_GT(refused, 0) << "the close request was lost although "
                                 "SDL's queue never filled";
        std::printf("SDL's queue filled during the pass (%ld heartbeats "
                    "refused) and dropped the close request; asking again\n",
                    static_cast<long>(refused));
        app->request_close();
    }
    finish_and_close();
    expect_run_order(calls());
}

TEST_P(Traced, QuitAtThePromptIsDroppedBeforeReturn)
{
    app->request_close();
    ASSERT_TRUE(wait_until(
        [&] {
            const auto c = calls();
            return std::find(c.begin(), c.end(), wait_line(quit)) != c.end();
        },
        window_timeout))
        << "the prompt wait takes the quit request";
    app->press(XK_Return);
    std::string why;
    ASSERT_TRUE(app->wait_for_status(done_text(), board_timeout, &why)) << why;
    app->request_close();
    finish_and_close();
    expect_run_order(calls());
}

INSTANTIATE_TEST_SUITE_P(Runtimes, Traced, testing::ValuesIn(runtimes()),
                         [](const testing::TestParamInfo<Runtime> &info) {
                             return info.param.name;
                         });

} // namespace
