// The program under conditions it does not make itself: its X server going
// away, and a run under valgrind's memcheck.

#include "fixture.h"

#include "expected.h"

#include <cstdio>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

class ServerDies : public PhasedRunFixture<>
{
};

TEST_P(ServerDies, ProgramEndsWithinSecondsInsteadOfSpinningOrHanging)
{
    ASSERT_NO_FATAL_FAILURE(reach());
    x->kill();
    const auto killed = std::chrono::steady_clock::now();
    go_on();
    ASSERT_TRUE(ostrel->process().wait_for_exit(std::chrono::seconds(5)))
        << "the program ends when its display goes away";
    std::printf("display lost: ostrel ended after %.0f ms with %s; stderr: "
                "%s\n",
                std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now() - killed)
                    .count(),
                ostrel->process().describe_status().c_str(),
                ostrel->process().err().c_str());
    EXPECT_FALSE(ostrel->process().exited_normally() &&
                 ostrel->process().exit_code() == 0)
        << "a lost display is not a normal end: "
        << ostrel->process().describe_status();
    // Held in the pass, the program ends in its next flip, the first call
    // that reaches the server: no further cell is drawn.
    expect_ended_in_phase();
}

INSTANTIATE_TEST_SUITE_P(Phases, ServerDies,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(phases)),
                         CaseName());

// A full run under memcheck; in the second case with a call of the
// heartbeat held under way as the close request is taken, so that it runs
// on while the program shuts down.
struct Checked {
    const char *name;
    std::vector<Hold> holds;
};

void PrintTo(const Checked &c, std::ostream *os)
{
    *os << c.name;
}

class Memcheck : public testing::TestWithParam<Checked>
{
};

TEST_P(Memcheck, FullRunOnTheClassicRuntimeHasNoMemoryError)
{
    if (std::string(OSTREL_VALGRIND).empty()) {
        GTEST_SKIP() << "valgrind is not installed (Debian: valgrind)";
    }
    const xdrive::TempFile log("memcheck");
    constexpr int error_status = 97;
    xdrive::XServer x(server_options());
    OstrelOptions options;
    options.command = {OSTREL_VALGRIND,
                       "--tool=memcheck",
                       "--leak-check=full",
                       "--show-leak-kinds=definite",
                       "--errors-for-leak-kinds=definite",
                       "--error-exitcode=" + std::to_string(error_status),
                       std::string("--suppressions=") +
                           OSTREL_VALGRIND_SUPPRESSIONS,
                       "--log-file=" + log.path(),
                       ostrel_binary()};
    options.holds = GetParam().holds;
    options.traced = !options.holds.empty();
    Ostrel ostrel(x, runtime_named("classic"), options);
    const auto slow = std::chrono::minutes(5);
    ASSERT_TRUE(ok(ostrel.wait_for_picture(prompt_picture(), slow)));
    ostrel.press(XK_Return);
    // Under memcheck the pass takes many seconds, with the heartbeat
    // firing all along: the close request is given while the board is
    // drawn, and the run ends on it once the done line is there.
    ASSERT_TRUE(ok(ostrel.wait_for_status(progress_text(), slow)));
    ostrel.request_close();
    EXPECT_TRUE(ok(
        ostrel.wait_for_status(progress_text(), std::chrono::milliseconds(0))))
        << "the close request came while the board was drawn";
    ASSERT_TRUE(ostrel.process().wait_for_exit(slow))
        << "the close request given in the pass ends the run";
    EXPECT_EQ(ostrel.process().exit_code(), 0)
        << "memcheck finds no invalid access, no use of uninitialised "
           "values and no definite leak ("
        << ostrel.process().describe_status() << "):\n"
        << log.read();
    if (options.traced) {
        EXPECT_TRUE(ostrel.trace().beat_held())
            << "a call of the heartbeat was under way at shutdown";
    }
}

const Checked checked[] = {
    {"plain", {}},
    {"heartbeat_under_way_at_shutdown", {Hold::beat_at_shutdown()}},
};

INSTANTIATE_TEST_SUITE_P(Runs, Memcheck, testing::ValuesIn(checked),
                         [](const testing::TestParamInfo<Checked> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace ostrel::tests
