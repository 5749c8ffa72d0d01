// Without a display it can use, whatever video driver the user chose, the
// program says so in its one error line and exits 1, on either runtime,
// instead of running where nobody sees it; the terminal it was started
// from, if any, is not touched.

#include "fixture.h"

#include "xdrive/process.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>

namespace ostrel::tests
{
namespace
{

using namespace ostrel::driver;

// A display number that no X server on this machine has.
std::string absent_display()
{
    for (int n = 4242;; n++) {
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
            return ":" + std::to_string(n);
        }
    }
}

// The X servers a case's environment may name: one that takes only its
// own clients, and one that is gone, its socket left behind; and a file for
// an XAUTHORITY that holds no cookie.
struct Displays {
    std::string live;
    std::string dead;
    std::string empty_file;
};

// What the environment leads to: no window, or (with a driver chosen that
// shows none) a run nobody sees, which the user asked for.
struct Opening {
    const char *name;
    xdrive::EnvChanges (*env)(const Displays &);
    bool runs = false;
    bool refused = false; // Xlib says so on standard error
};

void PrintTo(const Opening &c, std::ostream *os)
{
    *os << c.name;
}

const Opening openings[] = {
    {"display_unset",
     [](const Displays &) -> xdrive::EnvChanges {
         return {{"DISPLAY", std::nullopt}};
     }},
    {"display_empty",
     [](const Displays &) -> xdrive::EnvChanges {
         return {{"DISPLAY", ""}};
     }},
    {"no_such_server",
     [](const Displays &) -> xdrive::EnvChanges {
         return {{"DISPLAY", absent_display()}};
     }},
    {"dead_server",
     [](const Displays &d) -> xdrive::EnvChanges {
         return {{"DISPLAY", d.dead}};
     }},
    {"no_such_screen",
     [](const Displays &d) -> xdrive::EnvChanges {
         return {{"DISPLAY", d.live + ".7"}};
     },
     false, true},
    {"server_refuses",
     [](const Displays &d) -> xdrive::EnvChanges {
         return {{"DISPLAY", d.live}, {"XAUTHORITY", d.empty_file}};
     },
     false, true},
    // A profile's SDL_VIDEODRIVER=x11, met over ssh without forwarding or
    // from cron.
    {"x11_chosen_display_unset",
     [](const Displays &) -> xdrive::EnvChanges {
         return {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", std::nullopt}};
     }},
    {"x11_chosen_dead_server",
     [](const Displays &d) -> xdrive::EnvChanges {
         return {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", d.dead}};
     }},
    {"no_such_driver_chosen",
     [](const Displays &d) -> xdrive::EnvChanges {
         return {{"SDL_VIDEODRIVER", "nosuch"}, {"DISPLAY", d.live}};
     }},
    // Classic SDL has no Wayland driver; SDL2 under sdl12-compat finds no
    // compositor.
    {"wayland_chosen_no_compositor",
     [](const Displays &) -> xdrive::EnvChanges {
         return {{"SDL_VIDEODRIVER", "wayland"}, {"DISPLAY", std::nullopt}};
     }},
    {"dummy_chosen",
     [](const Displays &) -> xdrive::EnvChanges {
         return {{"SDL_VIDEODRIVER", "dummy"}, {"DISPLAY", std::nullopt}};
     },
     true},
};

class WindowOpening
    : public testing::TestWithParam<std::tuple<Runtime, Opening>>
{
};

TEST_P(WindowOpening, FailsWithTheErrorLineAloneAndStatusOne)
{
    const auto &[runtime, opening] = GetParam();
    xdrive::XServerOptions options;
    options.require_cookie = true;
    const xdrive::XServer live(options);
    const xdrive::DeadDisplay dead;
    const xdrive::TempFile empty("xauthority");
    const std::string runtime_dir = xdrive::make_temp_dir("runtime");
    // A desktop session's runtime folder, with no compositor in it.
    xdrive::EnvChanges env = {{"XDG_RUNTIME_DIR", runtime_dir}};
    for (const auto &[name, value] :
         opening.env({live.name(), dead.name(), empty.path()})) {
        env[name] = value;
    }
    const struct Removal {
        std::string dir;
        ~Removal()
        {
            std::filesystem::remove_all(dir);
        }
    } removal{runtime_dir};
    if (!opening.runs) {
        expect_error_path(runtime, env, true, opening.name,
                          opening.refused ? std::vector{xlib_refused}
                                          : std::vector<std::string>{});
        return;
    }
    const xdrive::TempFile trace("trace");
    xdrive::EnvChanges changes = runtime_env(runtime);
    changes.merge(tracer_env(trace.path()));
    for (const auto &[name, value] : env) {
        changes[name] = value;
    }
    xdrive::Process ostrel(runtime_command(runtime, {ostrel_binary()}),
                           changes);
    ASSERT_TRUE(ok(wait_waiting(ostrel, trace.path(), &Trace::waiting_at_prompt,
                                "the prompt wait sleeping", window_timeout)))
        << opening.name << ": the program runs, at its prompt";
    EXPECT_EQ(ostrel.err(), "");
    ostrel.signal(SIGTERM);
    ASSERT_TRUE(ostrel.wait_for_exit(exit_timeout));
    EXPECT_EQ(ostrel.killed_by(), SIGTERM) << ostrel.describe_status();
}

INSTANTIATE_TEST_SUITE_P(Runtimes, WindowOpening,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(openings)),
                         CaseName());

// Where nobody set up a terminal (cron, systemd, ssh HOST ostrel) or set up
// one that is not known or can do nothing.
struct Terminal {
    const char *name;
    std::optional<std::string> term;
    bool on_terminal; // standard input and output on one, else on pipes
};

void PrintTo(const Terminal &t, std::ostream *os)
{
    *os << t.name;
}

const Terminal terminals[] = {
    {"term_unset_pipe", std::nullopt, false},
    {"term_unset_pty", std::nullopt, true},
    {"term_unknown_pipe", "no-such-terminal", false},
    {"term_unknown_pty", "no-such-terminal", true},
    {"term_dumb_pipe", "dumb", false},
    {"term_dumb_pty", "dumb", true},
    {"term_xterm_pipe", "xterm", false},
    {"term_xterm_pty", "xterm", true},
};

class WithoutDisplayOrTerminal
    : public testing::TestWithParam<std::tuple<Runtime, Terminal>>
{
};

TEST_P(WithoutDisplayOrTerminal, GivesOnlyTheErrorLineAndStatusOne)
{
    const auto &[runtime, terminal] = GetParam();
    expect_error_path(runtime,
                      {{"DISPLAY", std::nullopt},
                       {"XDG_RUNTIME_DIR", std::nullopt},
                       {"TERM", terminal.term}},
                      terminal.on_terminal, terminal.name,
                      {wayland_no_runtime_dir});
}

INSTANTIATE_TEST_SUITE_P(Runtimes, WithoutDisplayOrTerminal,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(terminals)),
                         CaseName());

} // namespace
} // namespace ostrel::tests
