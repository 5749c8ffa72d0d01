// A window that was covered, or unmapped and mapped again as iconifying and
// restoring do, shows its picture again: at the prompt, where Return then
// still starts the board, and at the done line.

#include "fixture.h"

#include "expected.h"

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

struct Disturbance {
    const char *name;
    void (*act)(xdrive::XServer &, ::Window);
};

void PrintTo(const Disturbance &d, std::ostream *os)
{
    *os << d.name;
}

const Disturbance disturbances[] = {
    {"covered",
     [](xdrive::XServer &x, ::Window w) {
         // A colour the program never draws shows what is not repainted.
         x.uncover(x.cover(w, 0xff00ff));
     }},
    {"unmapped",
     [](xdrive::XServer &x, ::Window w) {
         x.unmap(w);
         x.map(w);
     }},
};

class Exposure : public OnRuntimeWith<Disturbance>
{
  protected:
    void disturb()
    {
        std::get<1>(GetParam()).act(*x, ostrel->window());
    }
};

TEST_P(Exposure, AtThePromptShowsThePromptAgainAndReturnStillStarts)
{
    disturb();
    EXPECT_TRUE(ok(ostrel->wait_for_picture(prompt_picture(), window_timeout)))
        << "the prompt is back";
    EXPECT_TRUE(ok(ostrel->finish_board())) << "Return starts the board";
}

TEST_P(Exposure, AtTheDoneLineShowsTheFinishedWindowAgain)
{
    ASSERT_TRUE(ok(ostrel->finish_board()));
    disturb();
    EXPECT_TRUE(
        ok(ostrel->wait_for_picture(expected::done_picture(), window_timeout)))
        << "the finished board and the done line are back";
    EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()));
}

INSTANTIATE_TEST_SUITE_P(Runtimes, Exposure,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(disturbances)),
                         CaseName());

} // namespace
} // namespace ostrel::tests
