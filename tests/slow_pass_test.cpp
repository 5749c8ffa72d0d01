// Steps that a slow machine, a slow link or a checker may make long, held
// there by the tracer: the pass, while the heartbeat goes on firing and
// the window is covered or resized again and again; the step right after
// Return; and shutdown, with a call of the heartbeat under way. A close request
// given meanwhile, after whatever else the user did, ends the run once the done
// line is there, and the heartbeat is over before SDL shuts down.

#include "fixture.h"

#include <algorithm>
#include <chrono>
#include <iostream>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

// More beats than SDL's queue has places (128), were they all kept.
constexpr long stall_firings = 160;

// A traced run held at one point, which each table names.
template <typename Param> class HeldRun : public TracedRunFixture<Param>
{
  protected:
    virtual Hold hold() const = 0;

    OstrelOptions options() const override
    {
        OstrelOptions o;
        o.holds = {hold()};
        return o;
    }
};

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

class SlowPass : public HeldRun<std::tuple<Runtime, BeforeClose>>
{
  protected:
    Hold hold() const override
    {
        return Hold::stall_in_flip(held_cells, stall_firings);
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
    const Hold stall = hold();
    ostrel->press(XK_Return);
    ASSERT_TRUE(ok(ostrel->wait_held(stall)));
    before.act(*x, *ostrel);
    ostrel->request_close();
    ASSERT_FALSE(ostrel->trace().stall_ended())
        << before.name << " and the close request came during the stall";

    ASSERT_TRUE(xdrive::wait_until(
        [&] { return ostrel->trace().stall_ended(); }, board_timeout))
        << "the stall ends after " << stall_firings << " beats";
    // The rest of the pass comes before the close is taken: as long as a
    // board may take.
    EXPECT_TRUE(ok(ostrel->expect_clean_exit(board_timeout)))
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

// What other clients do to the window, again and again, while the pass is
// stalled: well past the 128 places of SDL's queue, had each its event.
// (Classic SDL's X11 driver queues no exposure for a covering, and folds
// resizes; sdl12-compat queues one of each for every one.)
struct Storm {
    const char *name;
    void (*act)(xdrive::XServer &, Window);
};

void PrintTo(const Storm &s, std::ostream *os)
{
    *os << s.name;
}

constexpr int storm_size = 300;

const Storm storms[] = {
    {"coverings",
     [](xdrive::XServer &x, Window w) {
         for (int k = 0; k < storm_size; k++) {
             x.uncover(x.cover(w, 0xff00ff));
         }
     }},
    // As a tiling window manager, or xdotool windowsize, gives the window
    // sizes of its own; back to its own size at the end.
    {"resizes",
     [](xdrive::XServer &x, Window w) {
         const auto [width, height] = x.size(w);
         for (int k = 0; k < storm_size; k++) {
             x.resize(w, k % 2 == 0 ? width / 2 : width + 100,
                      k % 2 == 0 ? height / 2 : height + 100);
         }
         x.resize(w, width, height);
     }},
};

class StormInPass : public HeldRun<std::tuple<Runtime, Storm>>
{
  protected:
    Hold hold() const override
    {
        return Hold::stall_in_flip_until_ended(held_cells);
    }
};

TEST_P(StormInPass, CloseAfterItEndsTheRunAtTheDoneLine)
{
    const Storm &storm = std::get<1>(GetParam());
    const Hold stall = hold();
    ostrel->press(XK_Return);
    ASSERT_TRUE(ok(ostrel->wait_held(stall)));
    storm.act(*x, ostrel->window());
    ostrel->request_close();
    ASSERT_FALSE(ostrel->trace().stall_ended())
        << "the " << storm.name << " and the close request came during the "
        << "stall";

    const auto stall_end = std::chrono::steady_clock::now();
    ostrel->end_stall();
    EXPECT_TRUE(ok(ostrel->expect_clean_exit(board_timeout)))
        << "the one close request, given after " << storm_size << " "
        << storm.name << ", ends the run";
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - stall_end)
                        .count();
    RecordProperty("stall_end_to_exit_ms", static_cast<int>(ms));
    std::cout << "from the stall's end to the exit: " << ms << " ms\n";
    const Trace t = ostrel->trace();
    EXPECT_TRUE(taken_in(Where::done, t.first_taken(SDL_QUIT)))
        << "the close request is taken at the done line";
    EXPECT_LE(t.pass_flips() - (cells + 1), 1)
        << "the finish wait repaints at most once for all the " << storm.name
        << " before it takes the close request";
    EXPECT_LE(t.taken_in_finish_wait(SDL_VIDEOEXPOSE), 1)
        << "one exposure is queued for a storm, however long";
    EXPECT_EQ(t.taken_in_finish_wait(SDL_VIDEORESIZE), 0)
        << "no resize is queued";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, StormInPass,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(storms)),
                         CaseName());

// What comes before the close request while the step after Return is held.
struct WithClose {
    const char *name;
    void (*act)(xdrive::XServer &, Ostrel &);
};

void PrintTo(const WithClose &w, std::ostream *os)
{
    *os << w.name;
}

const WithClose with_close[] = {
    {"close_alone", [](xdrive::XServer &, Ostrel &) {}},
    {"keys_and_pointer_first",
     [](xdrive::XServer &x, Ostrel &o) {
         x.focus(o.window());
         for (int k = 0; k < 40; k++) {
             x.move_pointer(k * 20, k * 20);
             x.press_key(k % 2 == 0 ? XK_space : XK_Escape);
         }
     }},
};

class HeldAfterReturn : public HeldRun<std::tuple<Runtime, WithClose>>
{
  protected:
    Hold hold() const override
    {
        return Hold::stall_after_return();
    }
};

TEST_P(HeldAfterReturn, CloseGivenRightAfterReturnEndsTheRunAtTheDoneLine)
{
    const WithClose &with = std::get<1>(GetParam());
    ostrel->press(XK_Return);
    ASSERT_TRUE(ok(ostrel->wait_held(hold())));
    with.act(*x, *ostrel);
    ostrel->request_close();
    ASSERT_FALSE(ostrel->trace().stall_ended())
        << "the close request reached the X server during the step after "
           "Return";

    ostrel->end_stall();
    EXPECT_TRUE(ok(ostrel->expect_clean_exit(board_timeout)))
        << "the close request given right after Return ends the run";
    const Trace t = ostrel->trace();
    EXPECT_FALSE(t.timer_started() && t.flips_before_first_wait() &&
                 *t.flips_before_first_wait() < cells + 1)
        << "no event is read before the done line";
    EXPECT_TRUE(taken_in(Where::done, t.first_taken(SDL_QUIT)))
        << "the close request is taken at the done line";
    EXPECT_EQ(t.taken_in_finish_wait(SDL_KEYDOWN), 0)
        << "keys given after Return are never taken";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, HeldAfterReturn,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(with_close)),
                         CaseName());

class BeatAtShutdown : public HeldRun<Runtime>
{
  protected:
    Hold hold() const override
    {
        return Hold::beat_at_shutdown();
    }
};

TEST_P(BeatAtShutdown, HeartbeatUnderWayEndsBeforeSdlShutsDown)
{
    ASSERT_TRUE(ok(ostrel->finish_board()));
    ASSERT_TRUE(ok(ostrel->wait_waiting_at_finish()));
    ostrel->request_close();
    EXPECT_TRUE(ok(ostrel->expect_clean_exit()))
        << "the run ends with a call of the heartbeat under way at its close";

    const Trace t = ostrel->trace();
    ASSERT_TRUE(t.beat_held())
        << "a call of the heartbeat was held from the close request on";
    const auto quit =
        std::find_if(t.all.begin(), t.all.end(),
                     [](const Call &c) { return c.entered("Quit"); });
    const auto released =
        std::find_if(t.all.begin(), t.all.end(),
                     [](const Call &c) { return c.returned("beat"); });
    ASSERT_NE(quit, t.all.end()) << "SDL is shut down";
    EXPECT_LT(released, quit) << "the held call went on before SDL_Quit";
    EXPECT_FALSE(t.timer_thread_after_quit())
        << "once SDL begins to shut down, no call of the heartbeat is under "
           "way: its callback ended first";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, BeatAtShutdown,
                         testing::ValuesIn(runtimes()), CaseName());

} // namespace
} // namespace ostrel::tests
