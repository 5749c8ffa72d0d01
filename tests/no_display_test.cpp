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
    expect_error_path(runtime, where.env(server.name(), empty.path()), true,
                      where.name);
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
    expect_error_path(runtime,
                      {{"DISPLAY", std::nullopt}, {"TERM", terminal.term}},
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
