// On a Wayland session without X: the program on sdl12-compat, which SDL2
// takes to the compositor itself, in a weston of the test's own; and the
// classic runtime, which has no Wayland driver and so no window to open.

#include "fixture.h"

#include "expected.h"
#include "xdrive/weston.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;
using xdrive::Image;

// The compositor's output has room for the window and its title bar.
constexpr int output_width = 1200;
constexpr int output_height = 1000;

// libdecor's title bar, drawn by the client above its picture: 24 pixels
// high, its close button centred 16 pixels left of the right edge.
constexpr int title_height = 24;
constexpr int close_from_right = 16;

// The program as a user in a Wayland session starts it: WAYLAND_DISPLAY
// set, no DISPLAY, no video driver chosen; traced, to know its phase.
class OnWayland : public testing::Test
{
  protected:
    // A skip here also keeps the test body from running, so the body may rely on x and weston
    // being set.
    void SetUp() override
    {
        if (std::string(OSTREL_WESTON).empty()) {
            GTEST_SKIP() << "weston is not installed (Debian: weston)";
        }
        // Children inherit the limit, so a crashing program leaves no core file behind.
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        // The X server comes first because weston is given it to run on.
        x = std::make_unique<xdrive::XServer>();
        weston = std::make_unique<xdrive::Weston>(*x, OSTREL_WESTON,
                                                  output_width, output_height);
    }

    // Starts the program with the environment put together in layers. merge() leaves keys that are
    // already present alone, so the runtime's values win over the tracer's, and those over
    // weston's. The assignments after it do replace, so an entry in extra has the last word.
    void start(const Runtime &runtime, const std::vector<Hold> &holds = {},
               const xdrive::EnvChanges &extra = {})
    {
        xdrive::EnvChanges env = runtime_env(runtime);
        env.merge(tracer_env(trace_file.path(), holds));
        env.merge(weston->client_env());
        // nullopt removes the variable; otherwise the program would inherit the tester's own X
        // display and might open its window there.
        env["DISPLAY"] = std::nullopt;
        env["SDL_VIDEODRIVER"] = std::nullopt;
        for (const auto &[name, value] : extra) {
            env[name] = value;
        }
        ostrel = std::make_unique<xdrive::Process>(
            std::vector<std::string>{ostrel_binary()}, env);
    }

    // Reads the file anew on each call, so the result is a snapshot; a polling loop has to call
    // this again every time.
    Trace trace() const
    {
        return read_trace(trace_file.path());
    }

    // Waits until the compositor shows the picture, pixel for pixel and
    // unscaled, somewhere on its output; remembers where.
    Step wait_for_window(const Image &expected,
                         std::chrono::milliseconds timeout)
    {
        // Declared outside the loop so that the last output seen can go into the mismatch report.
        Image shown;
        const bool found = xdrive::wait_until(
            [&] {
                shown = weston->output();
                where = xdrive::find_picture(shown, expected);
                // A program that has ended cannot show the picture any more, so polling stops at
                // once instead of using up the timeout.
                return where.has_value() || !ostrel->running();
            },
            timeout);
        // found is also true when the program has ended, so where must be checked too.
        if (found && where) {
            return {};
        }
        return {"the compositor does not show the window's picture " +
                    std::string(ostrel->running()
                                    ? "anywhere on its output"
                                    : "; the program " +
                                          ostrel->describe_status() +
                                          ", stderr: " + ostrel->err()),
                Mismatch{shown, expected}};
    }

    Step wait_waiting(bool (Trace::*waiting)() const, const char *what)
    {
        // The qualifier is needed: inside the class the plain name finds this member and hides the
        // function of the namespace.
        return driver::wait_waiting(*ostrel, trace_file.path(), waiting, what);
    }

    // The picture can be on the screen before the program has begun to wait, so the trace is
    // consulted second. If the picture does not come, that failure is returned and the trace is
    // not waited for.
    Step reach_prompt()
    {
        Step shown = wait_for_window(prompt_picture(), window_timeout);
        return shown ? wait_waiting(&Trace::waiting_at_prompt,
                                    "waiting at the prompt")
                     : shown;
    }

    // The key enters through the outer X server, which delivers it to its focused window, so
    // weston is given the focus before each press.
    void press(KeySym key)
    {
        weston->focus();
        x->press_key(key);
    }

    // The close button of the window's title bar, as a user clicks it.
    void click_close()
    {
        // where must hold a position, so a wait_for_window has to have succeeded before. For a
        // picture at (100, 60) that is 640 wide, the click goes to x = 100 + 640 - 1 - 16 = 723
        // and y = 60 - 12 = 48.
        weston->click(where->x + window_width() - 1 - close_from_right,
                      where->y - title_height / 2);
    }

    Step expect_clean_exit()
    {
        if (!ostrel->wait_for_exit(exit_timeout)) {
            return {"the close button does not end the run"};
        }
        return clean_end(*ostrel);
    }

    // Members are destroyed in reverse order: the program goes first, then its trace file, then
    // the compositor, and last the X server underneath.
    std::unique_ptr<xdrive::XServer> x;
    std::unique_ptr<xdrive::Weston> weston;
    xdrive::TempFile trace_file{"trace"};
    std::unique_ptr<xdrive::Process> ostrel;
    std::optional<xdrive::Offset> where;
};

const Runtime compat = runtime_named("compat");

TEST_F(OnWayland, CompatOpensItsWindowOnTheWaylandDriverTitledWithItsAppId)
{
    // This variable makes libwayland print the client's protocol messages to standard error, where
    // the checks below look for them.
    start(compat, {}, {{"WAYLAND_DEBUG", "client"}});
    weston->focus();
    ASSERT_TRUE(ok(reach_prompt()));

    // Must be read while the program is running, since the mappings are gone once it has ended.
    std::ifstream maps("/proc/" + std::to_string(ostrel->pid()) + "/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)),
                             std::istreambuf_iterator<char>());
    EXPECT_NE(mapped.find("libwayland-client"), std::string::npos)
        << "SDL talks to the compositor";

    // Drops the folder and the extension: "share/name.desktop" gives "name".
    const std::string entry =
        std::filesystem::path(OSTREL_DESKTOP_ENTRY).stem().string();
    const std::string protocol = ostrel->err();
    EXPECT_NE(protocol.find("xdg_toplevel@"), std::string::npos)
        << "a window of the desktop shell's";
    EXPECT_NE(protocol.find(".set_app_id(\"" + entry + "\")"),
              std::string::npos)
        << "app id " << entry << ", the desktop entry's name";
    EXPECT_NE(protocol.find(".set_title(\"Ostrel\")"), std::string::npos)
        << "title Ostrel";
}

TEST_F(OnWayland, CompatRunsToTheDoneLineAndItsCloseButtonEndsTheRun)
{
    start(compat);
    weston->focus();
    ASSERT_TRUE(ok(reach_prompt()));

    // Counted before the presses, so that only the four new keys can satisfy the check below.
    const long before = trace().kept_out(SDL_KEYDOWN);
    for (const KeySym key : {XK_Escape, XK_q, XK_KP_Enter, XK_space}) {
        press(key);
    }
    // All three conditions are needed: the keys have been read, the program is back in its prompt
    // wait, and its main thread sleeps. Only then does an unstarted timer show that the keys were
    // refused and not merely still on their way.
    ASSERT_TRUE(xdrive::wait_until(
        [&] {
            const Trace t = trace();
            return t.kept_out(SDL_KEYDOWN) >= before + 4 &&
                   t.waiting_at_prompt() && ostrel->main_thread_sleeping();
        },
        window_timeout))
        << "the program reads the four keys and waits again";
    EXPECT_FALSE(trace().timer_started()) << "no key but Return starts";
    EXPECT_TRUE(ok(wait_for_window(prompt_picture(), window_timeout)))
        << "the prompt is unchanged";

    press(XK_Return);
    ASSERT_TRUE(ok(wait_for_window(expected::done_picture(), board_timeout)))
        << "the finished board and the done line, pixel for pixel";
    EXPECT_EQ(trace().pass_flips(), cells + 1) << "a flip per cell and one "
                                                  "for the done line";
    ASSERT_TRUE(ok(
        wait_waiting(&Trace::waiting_at_finish, "waiting at the done line")));
    // Aims by the position that the wait for the done picture stored last.
    click_close();
    EXPECT_TRUE(ok(expect_clean_exit()));
}

class OnWaylandSignals
    : public OnWayland,
      public testing::WithParamInterface<std::tuple<Phase, Interrupt>>
{
};

TEST_P(OnWaylandSignals, EndTheRunInEveryPhase)
{
    const auto &[phase, interrupt] = GetParam();
    std::vector<Hold> holds;
    // Only the pass needs a hold: the two waits last until an event ends them, while the pass runs
    // on by itself and could be over before the signal arrives.
    if (phase.where == Where::pass) {
        holds.push_back(Hold::after_flip(held_cells));
    }
    start(compat, holds);
    weston->focus();
    ASSERT_TRUE(ok(reach_prompt()));
    if (phase.where == Where::pass) {
        press(XK_Return);
        ASSERT_TRUE(ok(wait_held(*ostrel, trace_file.path(),
                                 Hold::after_flip(held_cells))));
    } else if (phase.where == Where::done) {
        press(XK_Return);
        ASSERT_TRUE(
            ok(wait_for_window(expected::done_picture(), board_timeout)));
        ASSERT_TRUE(ok(wait_waiting(&Trace::waiting_at_finish,
                                    "waiting at the done line")));
    }
    ostrel->signal(interrupt.sig);
    // A stopped process acts on SIGINT or SIGTERM only when continued. The interrupt is sent first
    // so that it is already pending then; the other way round, the program could run on past the
    // hold.
    ostrel->signal(SIGCONT);
    ASSERT_TRUE(ostrel->wait_for_exit(std::chrono::seconds(10)))
        << interrupt.name << " ends the program";
    EXPECT_EQ(ostrel->killed_by(), interrupt.sig)
        << "death by " << interrupt.name << ", not "
        << ostrel->describe_status();
    // Checks from the trace that the signal struck in the intended phase, as a late one would
    // prove nothing about it. The casts give GoogleTest plain numbers to compare and print.
    const Landing l = landing(trace());
    EXPECT_EQ(static_cast<int>(l.where), static_cast<int>(phase.where))
        << "the run ended " << describe(l) << ", not " << phase.name;
}

const Interrupt interrupts[] = {{"sigint", SIGINT}, {"sigterm", SIGTERM}};

INSTANTIATE_TEST_SUITE_P(
    Compat, OnWaylandSignals,
    testing::Combine(testing::ValuesIn(phases), testing::ValuesIn(interrupts)),
    [](const testing::TestParamInfo<std::tuple<Phase, Interrupt>> &info) {
        // Joins the two names, so a phase followed by "_sigint" can be picked out with a test
        // filter.
        return std::string(std::get<0>(info.param).name) + "_" +
               std::get<1>(info.param).name;
    });

TEST_F(OnWayland, ClassicHasNoWindowToOpenAndLeavesTheTerminalAlone)
{
    xdrive::EnvChanges env = weston->client_env();
    // With a display inherited from the tester's session, the classic runtime could open a window
    // after all.
    env["DISPLAY"] = std::nullopt;
    expect_error_path(runtime_named("classic"), env, true,
                      "classic on Wayland");
}

} // namespace
} // namespace ostrel::tests
