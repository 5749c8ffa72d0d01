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
#include "xdrive/process.h"
#include "xdrive/wait.h"
#include "xdrive/xserver.h"

#include <SDL_events.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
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
        if (image.width == 0) {
            note += "\n  " + std::string(what) + ": none, nothing was read";
            continue;
        }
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

inline const std::string error_line = "Error while opening the SDL window!\n";

// What the libraries below SDL write to standard error on their own:
// Xlib refused by a server that wants a cookie (for each connection SDL
// tries), and libwayland, asked by SDL2 for a compositor where no session
// set XDG_RUNTIME_DIR.
inline const std::string xlib_refused =
    "Authorization required, but no authorization protocol specified\n\n";
inline const std::string wayland_no_runtime_dir =
    "error: XDG_RUNTIME_DIR is invalid or not set in the environment.\n";

// Text with every occurrence of those taken out.
inline std::string without(std::string text,
                           const std::vector<std::string> &others)
{
    for (const std::string &other : others) {
        for (auto at = text.find(other); at != std::string::npos;
             at = text.find(other)) {
            text.erase(at, other.size());
        }
    }
    return text;
}

// Starts the program as a user does, choosing no video driver unless the
// changes to the environment do, with standard input and output on a
// terminal or on a pipe; then expects exit status 1, nothing written to
// standard output (no character picture, no escape sequence, no title),
// and on standard error the error line alone, but for what the libraries
// below say there of their own (others).
inline void expect_error_path(const driver::Runtime &runtime,
                              const xdrive::EnvChanges &changes,
                              bool on_terminal, const char *what,
                              const std::vector<std::string> &others = {})
{
    xdrive::EnvChanges env = driver::runtime_env(runtime);
    env["SDL_VIDEODRIVER"] = std::nullopt;
    env["WAYLAND_DISPLAY"] = std::nullopt;
    env["CACA_DRIVER"] = std::nullopt;
    env["TERM"] = "xterm";
    for (const auto &[name, value] : changes) {
        env[name] = value;
    }
    xdrive::ProcessOptions options;
    options.terminal = on_terminal;
    xdrive::Process ostrel(
        driver::runtime_command(
            runtime, {driver::ostrel_binary(), "--ignored", "argument"}),
        env, options);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(ostrel.wait_for_exit(driver::exit_timeout))
        << "the program ends when there is no window to open";
    std::printf("%s: ended after %.0f ms\n", what,
                std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now() - started)
                    .count());

    EXPECT_EQ(ostrel.exit_code(), 1) << ostrel.describe_status();
    const std::string err = ostrel.err();
    EXPECT_EQ(without(err, others), error_line)
        << "the error line alone on standard error, in: " << err;
    const std::string out =
        on_terminal ? ostrel.terminal_output() : ostrel.out();
    EXPECT_EQ(out, "") << "nothing on standard output, " << out.size()
                       << " bytes written";
}

// An X server of the test's own, and the program on it, on the runtime the
// case names, at its prompt.
template <typename Param>
class RunFixture : public testing::TestWithParam<Param>
{
  protected:
    void SetUp() override
    {
        x = std::make_unique<xdrive::XServer>(driver::server_options());
        ASSERT_NO_FATAL_FAILURE(before_program());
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

    // Events of this type the program has met so far: taken by a wait
    // (with this key, for a key event), or kept out of SDL's queue by its
    // filter.
    long met_now(int type, int sym = -1) const
    {
        const driver::Trace t = this->ostrel->trace();
        return t.taken(type, sym) + t.kept_out(type);
    }

    // Waits until the program has met events of this type beyond the count
    // before (met_now) and sleeps in a wait again: it read them and let
    // them be. Then it must still run and show the same picture.
    void expect_without_effect(int type, int sym, long before,
                               const xdrive::Image &unchanged,
                               const std::string &what)
    {
        const bool read = xdrive::wait_until(
            [&] {
                if (!this->ostrel->process().running()) {
                    return true;
                }
                const driver::Trace t = this->ostrel->trace();
                return t.taken(type, sym) + t.kept_out(type) > before &&
                       (t.waiting_at_prompt() || t.waiting_at_finish()) &&
                       this->ostrel->process().main_thread_sleeping();
            },
            driver::window_timeout);
        ASSERT_TRUE(this->ostrel->process().running())
            << what << " must not end the program; it is "
            << this->ostrel->process().describe_status();
        ASSERT_TRUE(read) << "the program reads " << what
                          << " from the window system and waits again";
        EXPECT_TRUE(same_picture(this->ostrel->picture(), unchanged))
            << what << " must not change the picture";
    }

    // Input given at the done line (or in the pass, and read there) never
    // reaches the finish wait: SDL drops it as it comes, so that nothing
    // can crowd a close request out of its queue. Waits until the finish
    // wait has taken two more heartbeats, each after a pump of the window
    // system's events that came before; then the program must still run,
    // show the finished window, and have taken no input.
    void expect_dropped_at_finish(const xdrive::Image &unchanged,
                                  const std::string &what)
    {
        const long beats =
            this->ostrel->trace().taken_in_finish_wait(SDL_USEREVENT);
        const bool pumped = xdrive::wait_until(
            [&] {
                return !this->ostrel->process().running() ||
                       this->ostrel->trace().taken_in_finish_wait(
                           SDL_USEREVENT) >= beats + 2;
            },
            driver::window_timeout);
        ASSERT_TRUE(this->ostrel->process().running())
            << what << " must not end the program; it is "
            << this->ostrel->process().describe_status();
        ASSERT_TRUE(pumped) << "the finish wait goes on taking the heartbeat";
        const driver::Trace t = this->ostrel->trace();
        for (const int type : {SDL_KEYDOWN, SDL_KEYUP, SDL_MOUSEMOTION,
                               SDL_MOUSEBUTTONDOWN, SDL_ACTIVEEVENT}) {
            EXPECT_EQ(t.taken_in_finish_wait(type), 0)
                << what << ": SDL queues no input event of type " << type
                << " after Return";
        }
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

// Where a wait took an event, said for a message.
inline std::string describe(const std::optional<driver::Taking> &t)
{
    if (!t) {
        return "never taken";
    }
    return t->at_prompt ? "taken in the prompt wait"
                        : "taken after flip " + std::to_string(t->flips) +
                              " of the pass";
}

// The event was taken in the prompt wait, or in the finish wait: after
// every cell's flip and the done line's (and any repaint's).
inline testing::AssertionResult taken_in(Where wait,
                                         const std::optional<driver::Taking> &t)
{
    const bool there =
        t && (wait == Where::prompt ? t->at_prompt
                                    : !t->at_prompt && t->flips > cells);
    if (there) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << describe(t) << ", not in the "
           << (wait == Where::prompt ? "prompt" : "finish") << " wait";
}

// A signal sent from outside, with its name for the case's.
struct Interrupt {
    const char *name;
    int sig;
};

inline void PrintTo(const Interrupt &i, std::ostream *os)
{
    *os << i.name;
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

    // The run ended where the phase is, and went no further: at the
    // prompt, after exactly held_cells cells, or at the done line.
    void expect_ended_in_phase()
    {
        const Landing l = landing(this->ostrel->trace());
        EXPECT_EQ(static_cast<int>(l.where), static_cast<int>(phase().where))
            << "the run ended " << describe(l) << ", not " << phase().name;
        if (phase().where == Where::pass) {
            EXPECT_EQ(l.cells_drawn, held_cells)
                << "the run ended between cells " << held_cells << " and "
                << held_cells + 1;
        }
    }
};

} // namespace ostrel::tests

#endif
