// A window that was covered, or hidden and shown again as iconifying and
// restoring do, by hand or by a real window manager, shows its picture
// again: at the prompt, where Return then still starts the board, and at
// the done line.

#include "fixture.h"

#include "expected.h"
#include "xdrive/process.h"
#include "xdrive/wait.h"

#include <fstream>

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

// Traced, to tell when the finish wait reads.
class Exposure : public TracedRunFixture<std::tuple<Runtime, Disturbance>>
{
  protected:
    void before_program() override
    {
        if (std::get<1>(GetParam()).under_twm) {
            start_twm();
        }
    }

    // With windows placed at once instead of by the pointer, and the core
    // font every X server has (twm's default needs font packages).
    void start_twm()
    {
        {
            std::ofstream rc(twmrc.path());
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

    void disturb()
    {
        std::get<1>(GetParam()).act(*x, ostrel->window());
    }

    xdrive::TempFile twmrc{"twmrc"};
    std::unique_ptr<xdrive::Process> twm;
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

} // namespace
} // namespace ostrel::tests
