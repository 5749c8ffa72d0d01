#ifndef OSTREL_TESTS_FIXTURE_H
#define OSTREL_TESTS_FIXTURE_H

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "board.h"
#include "driver/ostrel.h"
#include "driver/runtime.h"
#include "driver/screen.h"
#include "driver/trace.h"
#include "xdrive/image.h"
#include "xdrive/wait.h"
#include "xdrive/xserver.h"

#include <SDL_events.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace ostrel::tests
{

// Where a failed picture comparison leaves its pictures: a folder per test,
// beside the tests' output in the build tree.
inline std::string save_mismatch(const driver::Mismatch &m)
{
    const testing::TestInfo *test =
        testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) +
                                             "." + test->name()
                                       : "outside-a-test";
    std::replace(name.begin(), name.end(), '/', '_');
    const std::filesystem::path dir =
        std::filesystem::path(OSTREL_TEST_PICTURES) / name;
    std::filesystem::create_directories(dir);
    static int count = 0;
    const std::string stem = std::to_string(++count) + "-";
    std::string note = "\npictures saved:";
    const std::pair<const char *, xdrive::Image> pictures[] = {
        {"actual", m.actual},
        {"expected", m.expected},
        {"difference", xdrive::difference_picture(m.actual, m.expected)}};
    for (const auto &[what, image] : pictures) {
        const std::string path = (dir / (stem + what + ".png")).string();
        xdrive::write_png(image, path);
        note += "\n  " + std::string(what) + ": " + path;
        // CTest attaches files named so in a test's output to its result.
        std::printf("<CTestMeasurementFile type=\"image/png\" "
                    "name=\"%s\">%s</CTestMeasurementFile>\n",
                    what, path.c_str());
    }
    std::fflush(stdout);
    return note;
}

// A step of the driver as an assertion, failing with the step's reason and,
// when a picture differed, where its pictures were saved.
inline testing::AssertionResult ok(const driver::Step &step)
{
    if (step) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << step.why
           << (step.pictures ? save_mismatch(*step.pictures) : std::string());
}

// A picture compared on the spot, as an assertion of the same kind.
inline testing::AssertionResult same_picture(const xdrive::Image &actual,
                                             const xdrive::Image &expected)
{
    const auto diff = xdrive::first_difference(actual, expected);
    return ok(diff ? driver::Step{*diff, driver::Mismatch{actual, expected}}
                   : driver::Step{});
}

inline const driver::Runtime &runtime_of(const driver::Runtime &param)
{
    return param;
}
template <typename... Cases>
const driver::Runtime &
runtime_of(const std::tuple<driver::Runtime, Cases...> &param)
{
    return std::get<0>(param);
}

// Names a case by its runtime, and by the names of what else it is run
// with, in order.
struct CaseName {
    std::string
    operator()(const testing::TestParamInfo<driver::Runtime> &info) const
    {
        return info.param.name;
    }
    template <typename... Cases>
    std::string operator()(
        const testing::TestParamInfo<std::tuple<driver::Runtime, Cases...>>
            &info) const
    {
        return std::apply(
            [](const driver::Runtime &runtime, const Cases &...cases) {
                return (runtime.name + ... + ("_" + std::string(cases.name)));
            },
            info.param);
    }
};

inline constexpr long cells = long{squarecount} * squarecount;

// An X server of the test's own, and the program on it, on the runtime the
// case names, at its prompt.
template <typename Param>
class RunFixture : public testing::TestWithParam<Param>
{
  protected:
    void SetUp() override
    {
        x = std::make_unique<xdrive::XServer>(driver::server_options());
        before_program();
        ostrel = std::make_unique<driver::Ostrel>(*x, runtime(), options());
        ASSERT_TRUE(ok(ostrel->reach_prompt()));
    }

    virtual driver::OstrelOptions options() const
    {
        return driver::OstrelOptions();
    }

    // What is on the X server before the program starts.
    virtual void before_program() {}

    const driver::Runtime &runtime() const
    {
        return runtime_of(this->GetParam());
    }

    std::unique_ptr<xdrive::XServer> x;
    std::unique_ptr<driver::Ostrel> ostrel;
};

using OnRuntime = RunFixture<driver::Runtime>;
template <typename... Cases>
using OnRuntimeWith = RunFixture<std::tuple<driver::Runtime, Cases...>>;

// The same with the SDL call tracer preloaded, at the prompt wait.
template <typename Param> class TracedRunFixture : public RunFixture<Param>
{
  protected:
    void SetUp() override
    {
        RunFixture<Param>::SetUp();
        if (!this->HasFatalFailure()) {
            ASSERT_TRUE(ok(this->ostrel->wait_waiting_at_prompt()));
        }
    }

    driver::OstrelOptions options() const override
    {
        driver::OstrelOptions o;
        o.traced = true;
        return o;
    }

    // Waits until the program has taken events of this type (and key)
    // beyond the count before, and sleeps in a wait again: it read them and
    // dropped them. Then it must still run and show the same picture.
    void expect_taken_and_dropped(int type, int sym, long before,
                                  const xdrive::Image &unchanged,
                                  const std::string &what)
    {
        const bool read = xdrive::wait_until(
            [&] {
                if (!this->ostrel->process().running()) {
                    return true;
                }
                const driver::Trace t = this->ostrel->trace();
                return t.taken(type, sym) > before &&
                       (t.waiting_at_prompt() || t.waiting_at_finish()) &&
                       this->ostrel->process().main_thread_sleeping();
            },
            driver::window_timeout);
        ASSERT_TRUE(this->ostrel->process().running())
            << what << " must not end the program; it is "
            << this->ostrel->process().describe_status();
        ASSERT_TRUE(read) << "the program takes " << what
                          << " from SDL's queue and waits again";
        EXPECT_TRUE(same_picture(this->ostrel->picture(), unchanged))
            << what << " must not change the picture";
    }

    // The main thread's last calls, for a failure's message; without the
    // waits for and the taking of the heartbeat's events, which are most of
    // a finish wait.
    std::string trace_tail(std::size_t count = 16) const
    {
        auto m = this->ostrel->trace().main();
        m.erase(std::remove_if(m.begin(), m.end(),
                               [](const driver::Call &c) {
                                   return c.entered("WaitEvent") ||
                                          c.took(SDL_USEREVENT);
                               }),
                m.end());
        std::string text;
        for (auto it = m.size() > count ? m.end() - static_cast<long>(count)
                                        : m.begin();
             it != m.end(); ++it) {
            text += "  " + it->text() + "\n";
        }
        return text;
    }

    long taken_now(int type, int sym = -1) const
    {
        return this->ostrel->trace().taken(type, sym);
    }
};

// Where in a run something happens to the program.
enum class Where { prompt, pass, done };

struct Phase {
    const char *name;
    Where where;
};

inline const Phase phases[] = {
    {"at_prompt", Where::prompt},
    {"during_pass", Where::pass},
    {"at_done_line", Where::done},
};

inline void PrintTo(const Phase &phase, std::ostream *os)
{
    *os << phase.name;
}

// During the pass the program is held after this many cells: the middle
// of the second row, with a row and a half drawn before and most of the
// board after, and early enough that a slow runtime gets there soon.
inline constexpr long held_cells = squarecount + squarecount / 2;

// Where a run stands by its calls: at the prompt, in the pass after so many
// cells, or at the done line.
struct Landing {
    Where where;
    long cells_drawn;
};

inline Landing landing(const driver::Trace &t)
{
    if (!t.timer_started()) {
        return {Where::prompt, 0};
    }
    const long flips = t.pass_flips();
    return flips <= cells ? Landing{Where::pass, flips}
                          : Landing{Where::done, cells};
}

inline std::string describe(const Landing &l)
{
    switch (l.where) {
    case Where::prompt:
        return "at the prompt";
    case Where::pass:
        break;
    case Where::done:
        return "at the done line";
    }
    return "in the pass, after cell " + std::to_string(l.cells_drawn);
}

// A traced run whose phase is the case's second parameter: at the prompt,
// waiting in the prompt wait; during the pass, held after held_cells cells;
// at the done line, waiting in the finish wait.
template <typename... Cases>
class PhasedRunFixture
    : public TracedRunFixture<std::tuple<driver::Runtime, Phase, Cases...>>
{
  protected:
    const Phase &phase() const
    {
        return std::get<1>(this->GetParam());
    }

    driver::OstrelOptions options() const override
    {
        driver::OstrelOptions o;
        o.traced = true;
        if (phase().where == Where::pass) {
            o.holds = {driver::Hold::after_flip(held_cells)};
        }
        return o;
    }

    // Brings the run to its phase and checks that it is there.
    void reach()
    {
        driver::Ostrel &o = *this->ostrel;
        switch (phase().where) {
        case Where::prompt:
            ASSERT_TRUE(ok(o.wait_waiting_at_prompt()));
            return;
        case Where::pass:
            o.press(XK_Return);
            ASSERT_TRUE(ok(o.wait_held(driver::Hold::after_flip(held_cells))));
            return;
        case Where::done:
            ASSERT_TRUE(ok(o.finish_board()));
            ASSERT_TRUE(ok(o.wait_waiting_at_finish()));
            return;
        }
    }

    // Lets a run held in the pass go on; elsewhere the run was never held.
    void go_on()
    {
        if (phase().where == Where::pass) {
            this->ostrel->go_on();
        }
    }

    // Where the run's calls stand now, said in the test's output so that a
    // full run can count where each table's actions landed.
    Landing landed()
    {
        const Landing l = landing(this->ostrel->trace());
        const testing::TestInfo *test =
            testing::UnitTest::GetInstance()->current_test_info();
        std::printf("landed: %s %s: %s\n", test->test_suite_name(),
                    test->name(), describe(l).c_str());
        return l;
    }

    // The action came where the phase is: at the prompt, after exactly
    // held_cells cells, or at the done line.
    void expect_landed_in_phase()
    {
        const Landing l = landed();
        EXPECT_EQ(static_cast<int>(l.where), static_cast<int>(phase().where))
            << "the action landed " << describe(l) << ", not " << phase().name;
        if (phase().where == Where::pass) {
            EXPECT_EQ(l.cells_drawn, held_cells)
                << "the action landed between cells " << held_cells << " and "
                << held_cells + 1;
        }
    }
};

} // namespace ostrel::tests

#endif
