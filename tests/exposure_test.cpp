// A window that was covered, or hidden and shown again as iconifying and
// restoring do, by hand or by a real window manager, shows its picture
// again: at the prompt, where Return then still starts the board, in the
// pass, where the board goes on growing, and at the done line. So does a
// prompt drawn before a slow window manager put the window on the screen.

#include "fixture.h"

#include "expected.h"
#include "xdrive/wait.h"
#include "xdrive/window_manager.h"

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

// Iconified through the window manager, then restored.
void iconify_and_restore(xdrive::XServer &x, ::Window w)
{
    x.iconify(w);
    ASSERT_TRUE(
        xdrive::wait_until([&] { return !x.viewable(w); }, window_timeout))
        << "the window manager iconifies the window";
    x.map(w);
    ASSERT_TRUE(
        xdrive::wait_until([&] { return x.viewable(w); }, window_timeout))
        << "the window manager restores the window";
}

struct Disturbance {
    const char *name;
    void (*act)(xdrive::XServer &, ::Window);
    bool under_twm; // with twm managing the windows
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
     },
     false},
    {"unmapped",
     [](xdrive::XServer &x, ::Window w) {
         x.unmap(w);
         x.map(w);
     },
     false},
    {"iconified_by_twm", iconify_and_restore, true},
};

// Disturbed at the prompt, held in the pass, or at the done line.
class Exposure : public PhasedRunFixture<Disturbance>
{
  protected:
    void SetUp() override
    {
        if (std::get<2>(GetParam()).under_twm &&
            std::string(OSTREL_TWM).empty()) {
            GTEST_SKIP() << "twm is not installed (Debian: twm)";
        }
        PhasedRunFixture::SetUp();
    }

    void before_program() override
    {
        if (std::get<2>(GetParam()).under_twm) {
            start_twm();
        }
    }

    // In the pass, held again one cell later to see the window then.
    OstrelOptions options() const override
    {
        OstrelOptions o = PhasedRunFixture::options();
        if (phase().where == Where::pass) {
            o.holds.push_back(Hold::after_flip(held_cells + 1));
        }
        return o;
    }

    void start_twm()
    {
        twm = std::make_unique<xdrive::WindowManager>(*x, "twm");
    }

    std::unique_ptr<xdrive::WindowManager> twm;
};

TEST_P(Exposure, ShowsTheWindowOfItsPhaseAgainAndTheRunGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(reach());
    ASSERT_NO_FATAL_FAILURE(std::get<2>(GetParam()).act(*x, ostrel->window()));
    go_on();
    switch (phase().where) {
    case Where::prompt:
        EXPECT_TRUE(
            ok(ostrel->wait_for_picture(prompt_picture(), window_timeout)))
            << "the prompt is back";
        EXPECT_FALSE(ostrel->trace().timer_started())
            << "the run is still at the prompt";
        EXPECT_TRUE(ok(ostrel->finish_board())) << "Return starts the board";
        break;
    case Where::pass:
        ASSERT_TRUE(ok(ostrel->wait_held(Hold::after_flip(held_cells + 1))));
        EXPECT_TRUE(same_picture(ostrel->picture(),
                                 expected::pass_picture(held_cells + 1)))
            << "the next cell's flip shows the whole board so far";
        ostrel->go_on();
        EXPECT_TRUE(ok(
            ostrel->wait_for_picture(expected::done_picture(), board_timeout)))
            << "the pass ends with the finished window";
        break;
    case Where::done:
        EXPECT_TRUE(ok(
            ostrel->wait_for_picture(expected::done_picture(), window_timeout)))
            << "the finished board and the done line are back";
        break;
    }
    if (phase().where != Where::prompt) {
        ASSERT_TRUE(ok(ostrel->wait_waiting_at_finish()));
        EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()));
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, Exposure,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(phases),
                                          testing::ValuesIn(disturbances)),
                         CaseName());

// The program hears that its window is mapped, draws the prompt and waits,
// while its window manager still keeps the frame off the screen; once the
// frame shows, the prompt is there. Classic SDL's X11 driver repaints by
// itself; under sdl12-compat the prompt wait must be given the exposure.
class SlowWindowManager : public testing::TestWithParam<Runtime>
{
};

TEST_P(SlowWindowManager, PromptDrawnBeforeTheWindowShowsIsThereOnceItShows)
{
    xdrive::XServer x(server_options());
    xdrive::HeldFrames wm(x);
    OstrelOptions options;
    options.traced = true;
    Ostrel ostrel(x, GetParam(), options);
    ASSERT_TRUE(ok(ostrel.wait_waiting_at_prompt()))
        << "the program draws the prompt and waits";
    EXPECT_GE(wm.framed(), 1) << "the program's window is mapped in a frame";
    ASSERT_FALSE(x.find_window("Ostrel"))
        << "nothing of the window is on the screen yet";

    wm.show();
    EXPECT_TRUE(ok(ostrel.wait_for_picture(prompt_picture(), window_timeout)))
        << "the prompt shows once the window does";
    EXPECT_TRUE(ok(ostrel.finish_board())) << "Return starts the board";
    ASSERT_TRUE(ok(ostrel.wait_waiting_at_finish()));
    EXPECT_TRUE(ok(ostrel.close_and_expect_clean_exit()));
}

INSTANTIATE_TEST_SUITE_P(Runtimes, SlowWindowManager,
                         testing::ValuesIn(runtimes()), CaseName());

} // namespace
} // namespace ostrel::tests
