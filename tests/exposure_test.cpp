// A window that was covered, or unmapped and mapped again as iconifying and
// restoring do, shows its picture again: at the prompt, where Return then
// still starts the board, and at the done line; also iconified and restored
// by a real window manager.

#include "fixture.h"

#include "expected.h"
#include "xdrive/process.h"
#include "xdrive/wait.h"

#include <SDL_events.h>

#include <fstream>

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

// Runs traced, to tell when the finish wait reads.
template <typename Param> class Exposed : public RunFixture<Param>
{
  protected:
    OstrelOptions options() const override
    {
        OstrelOptions o;
        o.traced = true;
        return o;
    }

    // The heartbeats that piled up during the pass fill SDL's queue, which
    // drops what comes until the finish wait makes room (an exposure too,
    // after a pass slower than the queue's worth of beats): a user's window
    // is covered later than that.
    void expect_finish_wait_reading()
    {
        ASSERT_TRUE(xdrive::wait_until(
            [&] {
                return this->ostrel->trace().count(wait_line(SDL_USEREVENT)) >
                       0;
            },
            window_timeout))
            << "the finish wait takes the heartbeat's events";
    }
};

class Exposure : public Exposed<std::tuple<Runtime, Disturbance>>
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
    expect_finish_wait_reading();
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

// twm, with windows placed at once instead of by the pointer.
class UnderTwm : public Exposed<Runtime>
{
  protected:
    void before_program() override
    {
        {
            std::ofstream rc(twmrc.path());
            // The core font every X server has; twm's own default font
            // needs font packages.
            rc << "RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n";
            for (const char *use :
                 {"Title", "Resize", "Menu", "Icon", "IconManager"}) {
                rc << use << "Font \"fixed\"\n";
            }
        }
        twm = std::make_unique<xdrive::Process>(
            std::vector<std::string>{"twm", "-f", twmrc.path()},
            xdrive::EnvChanges{{"DISPLAY", x->name()}});
        ASSERT_TRUE(xdrive::wait_until([&] { return x->has_window_manager(); },
                                       window_timeout))
            << "twm manages the screen; it is " << twm->describe_status()
            << ", stderr: " << twm->err();
    }

    // Iconified through the window manager, then restored.
    void iconify_and_restore()
    {
        const ::Window w = ostrel->window();
        x->iconify(w);
        ASSERT_TRUE(
            xdrive::wait_until([&] { return !x->viewable(w); }, window_timeout))
            << "twm iconifies the window";
        x->map(w);
        ASSERT_TRUE(
            xdrive::wait_until([&] { return x->viewable(w); }, window_timeout))
            << "twm restores the window";
    }

    xdrive::TempFile twmrc{"twmrc"};
    std::unique_ptr<xdrive::Process> twm;
};

TEST_P(UnderTwm, IconifiedAndRestoredAtThePromptShowsItAgain)
{
    iconify_and_restore();
    EXPECT_TRUE(ok(ostrel->wait_for_picture(prompt_picture(), window_timeout)))
        << "the prompt is back";
    EXPECT_TRUE(ok(ostrel->finish_board())) << "Return starts the board";
}

TEST_P(UnderTwm, IconifiedAndRestoredAtTheDoneLineShowsItAgain)
{
    ASSERT_TRUE(ok(ostrel->finish_board()));
    expect_finish_wait_reading();
    iconify_and_restore();
    EXPECT_TRUE(
        ok(ostrel->wait_for_picture(expected::done_picture(), window_timeout)))
        << "the finished board and the done line are back";
    EXPECT_TRUE(ok(ostrel->close_and_expect_clean_exit()));
}

INSTANTIATE_TEST_SUITE_P(Runtimes, UnderTwm, testing::ValuesIn(runtimes()),
                         CaseName());

} // namespace
} // namespace ostrel::tests
