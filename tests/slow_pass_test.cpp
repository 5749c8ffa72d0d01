// A pass that takes long, as on a slow machine, over a slow link or under a
// checker, while the heartbeat goes on firing: a close request given then,
// after whatever else the user did meanwhile, ends the run once the done
// line is there.

#include "fixture.h"

#include <algorithm>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

// More beats than SDL's queue has places (128), were they all kept.
constexpr long stall_firings = 160;

struct BeforeClose {
    const char *name;
    void (*act)(xdrive::XServer &, Ostrel &);
};

void PrintTo(const BeforeClose &b, std::ostream *os)
{
    *os << b.name;
}

const BeforeClose before_close[] = {
    {"nothing", [](xdrive::XServer &, Ostrel &) {}},
    {"keys_and_pointer",
     [](xdrive::XServer &x, Ostrel &o) {
         x.focus(o.window());
         for (int k = 0; k < 300; k++) {
             x.move_pointer(k % 800, (k * 7) % 800);
             if (k % 5 == 0) {
                 x.press_key(k % 2 == 0 ? XK_space : XK_q);
             }
         }
         x.click(100, 100);
     }},
    {"covered_and_uncovered",
     [](xdrive::XServer &x, Ostrel &o) {
         x.uncover(x.cover(o.window(), 0xff00ff));
     }},
};

class SlowPass : public TracedRunFixture<std::tuple<Runtime, BeforeClose>>
{
  protected:
    OstrelOptions options() const override
    {
        OstrelOptions o;
        o.holds = {Hold::stall_in_flip(held_cells, stall_firings)};
        return o;
    }

    // The successful pushes while the main thread was stalled.
    static long beats_queued_in_stall(const Trace &t)
    {
        const auto from =
            std::find_if(t.all.begin(), t.all.end(),
                         [](const Call &c) { return c.entered("stall"); });
        const auto to = std::find_if(from, t.all.end(), [](const Call &c) {
            return c.returned("stall");
        });
        return static_cast<long>(std::count_if(from, to, [](const Call &c) {
            return c.thread == Call::Thread::other && c.returned("PushEvent") &&
                   c.result == 0;
        }));
    }
};

TEST_P(SlowPass, CloseGivenWhileTheBoardIsDrawnEndsTheRunAtTheDoneLine)
{
    const BeforeClose &before = std::get<1>(GetParam());
    const Hold stall = Hold::stall_in_flip(held_cells, stall_firings);
    ostrel->press(XK_Return);
    ASSERT_TRUE(ok(ostrel->wait_held(stall)));
    before.act(*x, *ostrel);
    ostrel->request_close();
    ASSERT_FALSE(ostrel->trace().stall_ended())
        << before.name << " and the close request came during the stall";

    ASSERT_TRUE(xdrive::wait_until(
        [&] { return ostrel->trace().stall_ended(); }, board_timeout))
        << "the stall ends after " << stall_firings << " beats";
    EXPECT_TRUE(ok(ostrel->expect_clean_exit()))
        << "the one close request, given after " << before.name
        << ", ends the run";
    const Trace t = ostrel->trace();
    EXPECT_TRUE(taken_in(Where::done, t.first_taken(SDL_QUIT)))
        << "the close request is taken at the done line";
    EXPECT_EQ(t.refused_pushes(), 0) << "SDL's queue never filled";
    EXPECT_LE(beats_queued_in_stall(t), 1)
        << "at most one beat waits unread, however long the pass";
    EXPECT_GE(t.firings(), stall_firings)
        << "the heartbeat fired all through the stall";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, SlowPass,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(before_close)),
                         CaseName());

} // namespace
} // namespace ostrel::tests
