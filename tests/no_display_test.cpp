// Without a display it can use, the program says so in its one error line
// and exits 1, on either runtime, instead of running where nobody sees it;
// the terminal it was started from, if any, is not touched.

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

const std::string error_line = "Error while opening the SDL window!\n";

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

std::string last_line(const std::string &text)
{
    const auto cut = text.size() >= 2 ? text.rfind('\n', text.size() - 2)
                                      : std::string::npos;
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

// Where DISPLAY leads to no window: the environment of each case.
struct NoDisplay {
    const char *name;
    // Given the name of a running X server that takes only its own clients.
    xdrive::EnvChanges (*env)(const std::string &server,
                              const std::string &empty_file);
};

void PrintTo(const NoDisplay &c, std::ostream *os)
{
    *os << c.name;
}

const NoDisplay no_displays[] = {
    {"display_unset",
     [](const std::string &, const std::string &) -> xdrive::EnvChanges {
         return {{"DISPLAY", std::nullopt}};
     }},
    {"display_empty",
     [](const std::string &, const std::string &) -> xdrive::EnvChanges {
         return {{"DISPLAY", ""}};
     }},
    {"no_such_server",
     [](const std::string &, const std::string &) -> xdrive::EnvChanges {
         return {{"DISPLAY", absent_display()}};
     }},
    {"no_such_screen",
     [](const std::string &server, const std::string &) -> xdrive::EnvChanges {
         return {{"DISPLAY", server + ".7"}};
     }},
    {"server_refuses",
     [](const std::string &server,
        const std::string &empty) -> xdrive::EnvChanges {
         return {{"DISPLAY", server}, {"XAUTHORITY", empty}};
     }},
};

// Starts the program as a user does, choosing no video driver, with these
// changes to the environment and standard input and output on a terminal
// or on a pipe; then expects the error line last on standard error, exit
// status 1, and nothing written to standard output: no character picture,
// no escape sequence, no title.
void expect_error_path_and_terminal_untouched(const Runtime &runtime,
                                              const xdrive::EnvChanges &changes,
                                              bool on_terminal,
                                              const char *what)
{
    xdrive::EnvChanges env = runtime_env(runtime);
    env["SDL_VIDEODRIVER"] = std::nullopt;
    env["WAYLAND_DISPLAY"] = std::nullopt;
    env["CACA_DRIVER"] = std::nullopt;
    env["TERM"] = "xterm";
    for (const auto &[name, value] : changes) {
        env[name] = value;
    }
    xdrive::ProcessOptions options;
    options.terminal = on_terminal;
    xdrive::Process ostrel({ostrel_binary(), "--ignored", "argument"}, env,
                           options);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(ostrel.wait_for_exit(exit_timeout))
        << "the program ends when there is no window to open";
    std::printf("%s: ended after %.0f ms\n", what,
                std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now() - started)
                    .count());

    EXPECT_EQ(ostrel.exit_code(), 1) << ostrel.describe_status();
    const std::string err = ostrel.err();
    EXPECT_EQ(last_line(err), error_line)
        << "the error line is the last on standard error: " << err;
    const std::string out =
        on_terminal ? ostrel.terminal_output() : ostrel.out();
    EXPECT_EQ(out, "") << "nothing on standard output, " << out.size()
                       << " bytes written";
}

class WithoutDisplay
    : public testing::TestWithParam<std::tuple<Runtime, NoDisplay>>
{
};

TEST_P(WithoutDisplay, GivesTheErrorLineAndStatusOneAndLeavesTheTerminal)
{
    const auto &[runtime, where] = GetParam();
    xdrive::XServerOptions options;
    options.require_cookie = true;
    const xdrive::XServer server(options);
    const xdrive::TempFile empty("xauthority");
    expect_error_path_and_terminal_untouched(
        runtime, where.env(server.name(), empty.path()), true, where.name);
}

INSTANTIATE_TEST_SUITE_P(Runtimes, WithoutDisplay,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(no_displays)),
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
    expect_error_path_and_terminal_untouched(
        runtime, {{"DISPLAY", std::nullopt}, {"TERM", terminal.term}},
        terminal.on_terminal, terminal.name);
}

INSTANTIATE_TEST_SUITE_P(Runtimes, WithoutDisplayOrTerminal,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(terminals)),
                         CaseName());

class ChosenDriver : public testing::TestWithParam<Runtime>
{
};

TEST_P(ChosenDriver, ThatShowsNoWindowStandsWhenTheUserChoseIt)
{
    const xdrive::TempFile trace("trace");
    xdrive::EnvChanges env = runtime_env(GetParam());
    env.merge(tracer_env(trace.path()));
    env["SDL_VIDEODRIVER"] = "dummy";
    xdrive::Process ostrel({ostrel_binary()}, env);
    ASSERT_TRUE(ok(wait_waiting(ostrel, trace.path(), &Trace::waiting_at_prompt,
                                "the prompt wait sleeping", window_timeout)))
        << "with SDL_VIDEODRIVER=dummy the program runs, at its prompt";
    EXPECT_EQ(ostrel.err(), "");
    ostrel.signal(SIGTERM);
    ASSERT_TRUE(ostrel.wait_for_exit(exit_timeout));
    EXPECT_EQ(ostrel.killed_by(), SIGTERM) << ostrel.describe_status();
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ChosenDriver, testing::ValuesIn(runtimes()),
                         CaseName());

} // namespace
} // namespace ostrel::tests
