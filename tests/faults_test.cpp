// The program under conditions it does not make itself: its X server going
// away, a flood of input, and a run under valgrind's memcheck.

#include <gtest/gtest.h>

#include "board.h"
#include "support/app.h"
#include "support/picture.h"
#include "support/runtime.h"
#include "support/xserver.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace
{

using namespace ostrel::test;

// When, in a run, the X server is killed.
enum class Phase { prompt, pass, done };

struct DeathCase {
    Runtime runtime;
    Phase phase;
};

void PrintTo(const DeathCase &c, std::ostream *os)
{
    *os << c.runtime.name << " " << static_cast<int>(c.phase);
}

class ServerDies : public testing::TestWithParam<DeathCase>
{
};

TEST_P(ServerDies, ProgramEndsWithinSecondsInsteadOfSpinningOrHanging)
{
    const DeathCase &c = GetParam();
    XServer x;
    App app(x, c.runtime);
    std::string why;
    ASSERT_TRUE(app.wait_for_picture(expected_prompt(), window_timeout, &why))
        << why;
    if (c.phase != Phase::prompt) {
        app.press(XK_Return);
    }
    if (c.phase == Phase::done) {
        ASSERT_TRUE(app.wait_for_status(done_text(), board_timeout, &why))
            << why;
    }
    x.kill();
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(app.process().wait_for_exit(std::chrono::seconds(5)))
        << "the program ends when its display goes away";
    std::printf("display lost: ostrel ended after %.0f ms with %s; stderr: "
                "%s\n",
                std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now() - killed)
                    .count(),
                app.process().describe_status().c_str(),
                app.process().err().c_str());
    EXPECT_FALSE(app.process().exited_normally() &&
                 app.process().exit_code() == 0)
        << "a lost display is not a normal end: "
        << app.process().describe_status();
}

std::vector<DeathCase> death_cases()
{
    std::vector<DeathCase> cases;
    for (const Runtime &r : runtimes()) {
        for (Phase p : {Phase::prompt, Phase::pass, Phase::done}) {
            cases.push_back({r, p});
        }
    }
    return cases;
}

std::string death_name(const testing::TestParamInfo<DeathCase> &info)
{
    const char *const phase[] = {"at_prompt", "during_pass", "at_done_line"};
    return info.param.runtime.name + "_" +
           phase[static_cast<int>(info.param.phase)];
}

INSTANTIATE_TEST_SUITE_P(Phases, ServerDies, testing::ValuesIn(death_cases()),
                         death_name);

class Flood : public testing::TestWithParam<Runtime>
{
};

// A thousand key presses (none of them Return) and pointer motions.
void flood(XServer &x, Window w)
{
    x.focus(w);
    const KeySym keys[] = {XK_a, XK_Escape, XK_space, XK_KP_Enter, XK_q};
    for (int k = 0; k < 1000; k++) {
        x.press_key(keys[k % 5]);
        x.move_pointer(k % 800, (k * 7) % 800);
    }
}

TEST_P(Flood, OfInputAtThePromptAndDuringThePassLeavesTheRunIntact)
{
    XServer x;
    App app(x, GetParam());
    std::string why;
    ASSERT_TRUE(app.wait_for_picture(expected_prompt(), window_timeout, &why))
        << why;
    flood(x, app.window());
    ASSERT_TRUE(app.process().running()) << app.process().describe_status();
    EXPECT_FALSE(first_difference(app.picture(), expected_prompt()))
        << "the flood at the prompt does not start the board";

    app.press(XK_Return);
    flood(x, app.window());
    ASSERT_TRUE(app.wait_for_picture(expected_done(), board_timeout, &why))
        << "the finished window is still exact: " << why;

    // sdl12-compat can lose a close request that comes while the flood is
    // still being taken from its queue, as SDL may drop events when its
    // queue is full; the window must still close when asked again.
    int requests = 0;
    const bool ended = wait_until(
        [&] {
            app.request_close();
            requests++;
            return app.process().wait_for_exit(std::chrono::seconds(3));
        },
        exit_timeout, std::chrono::milliseconds(0));
    ASSERT_TRUE(ended) << "the window closes after the flood";
    std::printf("flood: the run ended after %d close request(s)\n", requests);
    EXPECT_EQ(app.process().exit_code(), 0) << app.process().describe_status();
}

INSTANTIATE_TEST_SUITE_P(Runtimes, Flood, testing::ValuesIn(runtimes()),
                         [](const testing::TestParamInfo<Runtime> &info) {
                             return info.param.name;
                         });

TEST(Memcheck, FullRunOnTheClassicRuntimeHasNoMemoryError)
{
    const std::string log = std::filesystem::temp_directory_path() /
                            ("ostrel-memcheck-" + std::to_string(getpid()));
    constexpr int error_status = 97;
    XServer x;
    App app(x, runtimes().front(), {},
            {"valgrind", "--tool=memcheck", "--leak-check=full",
             "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite",
             "--error-exitcode=" + std::to_string(error_status),
             "--suppressions=" OSTREL_VALGRIND_SUPPRESSIONS,
             "--log-file=" + log, ostrel_binary()});
    const auto slow = std::chrono::minutes(5);
    std::string why;
    ASSERT_TRUE(app.wait_for_picture(expected_prompt(), slow, &why)) << why;
    app.press(XK_Return);
    ASSERT_TRUE(app.wait_for_picture(expected_done(), slow, &why)) << why;
    app.request_close();
    ASSERT_TRUE(app.process().wait_for_exit(slow));

    std::ifstream in(log);
    std::stringstream report;
    report << in.rdbuf();
    std::filesystem::remove(log);
    EXPECT_EQ(app.process().exit_code(), 0)
        << "memcheck finds no invalid access, no use of uninitialised "
           "values and no definite leak ("
        << app.process().describe_status() << "):\n"
        << report.str();
}

} // namespace
