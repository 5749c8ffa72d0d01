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
    reach();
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
    // Held in the pass, the program ends at its next call to the server,
    // before the done line.
    const Landing l = landed();
    EXPECT_EQ(static_cast<int>(l.where), static_cast<int>(phase().where))
        << "the display went away " << describe(l) << ", not " << phase().name;
    if (phase().where == Where::pass) {
        EXPECT_GE(l.cells_drawn, held_cells);
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, ServerDies,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(phases)),
                         CaseName());

TEST(Memcheck, FullRunOnTheClassicRuntimeHasNoMemoryError)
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
    Ostrel ostrel(x, runtime_named("classic"), options);
    const auto slow = std::chrono::minutes(5);
    ASSERT_TRUE(ok(ostrel.wait_for_picture(prompt_picture(), slow)));
    ostrel.press(XK_Return);
    ASSERT_TRUE(ok(ostrel.wait_for_picture(expected::done_picture(), slow)));
    ostrel.request_close();
    ASSERT_TRUE(ostrel.process().wait_for_exit(slow));
    EXPECT_EQ(ostrel.process().exit_code(), 0)
        << "memcheck finds no invalid access, no use of uninitialised "
           "values and no definite leak ("
        << ostrel.process().describe_status() << "):\n"
        << log.read();
}

} // namespace
} // namespace ostrel::tests
