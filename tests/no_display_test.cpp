// Without a display it can use, the program says so in its one error line
// and exits 1, on either runtime, instead of running where nobody sees it;
// the terminal it was started from is left as it was.

#include "fixture.h"

#include "xdrive/process.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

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

// What is left on a terminal's screen of the output: the characters, once
// control sequences and control characters are taken out.
std::string visible_text(const std::string &out)
{
    std::string text;
    for (std::size_t k = 0; k < out.size(); k++) {
        const char c = out[k];
        if (c == '\x1b' && k + 1 < out.size()) {
            const char kind = out[++k];
            if (kind == '[') { // CSI: parameters up to a final byte
                while (k + 1 < out.size() &&
                       (out[k + 1] < '@' || out[k + 1] > '~')) {
                    k++;
                }
                k++;
            } else if (kind == ']') { // OSC: up to BEL or ST
                while (k + 1 < out.size() && out[k + 1] != '\a' &&
                       out[k + 1] != '\x1b') {
                    k++;
                }
                k++;
            } else if (kind == '(' || kind == ')') { // character set
                k++;
            }
        } else if (static_cast<unsigned char>(c) >= ' ' && c != '\x7f' &&
                   c != ' ') {
            text += c;
        }
    }
    return text;
}

// The terminal modes that a full-screen program changes (other screen,
// cursor keys, mouse reporting, cursor shown) and that the output leaves
// otherwise than in a terminal's normal state.
std::set<std::string> modes_left_changed(const std::string &out)
{
    const std::map<std::string, char> normal = {
        {"1049", 'l'}, {"1047", 'l'}, {"47", 'l'},   {"1", 'l'}, {"1000", 'l'},
        {"1002", 'l'}, {"1003", 'l'}, {"1006", 'l'}, {"25", 'h'}};
    std::map<std::string, char> last;
    for (auto k = out.find("\x1b[?"); k != std::string::npos;
         k = out.find("\x1b[?", k + 1)) {
        const auto end = out.find_first_of("hl", k + 3);
        if (end == std::string::npos) {
            break;
        }
        const std::string modes = out.substr(k + 3, end - k - 3);
        for (std::size_t from = 0; from <= modes.size();) {
            const auto semi = std::min(modes.find(';', from), modes.size());
            last[modes.substr(from, semi - from)] = out[end];
            from = semi + 1;
        }
    }
    std::set<std::string> changed;
    for (const auto &[mode, state] : last) {
        const auto n = normal.find(mode);
        if (n != normal.end() && n->second != state) {
            changed.insert(mode);
        }
    }
    return changed;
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

    // As a user starts it from a terminal, choosing no video driver.
    xdrive::EnvChanges env = runtime_env(runtime);
    env["SDL_VIDEODRIVER"] = std::nullopt;
    env["WAYLAND_DISPLAY"] = std::nullopt;
    env["TERM"] = "xterm";
    for (const auto &[name, value] : where.env(server.name(), empty.path())) {
        env[name] = value;
    }
    xdrive::ProcessOptions terminal;
    terminal.terminal = true;
    xdrive::Process ostrel({ostrel_binary(), "--ignored", "argument"}, env,
                           terminal);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(ostrel.wait_for_exit(exit_timeout))
        << "the program ends when there is no window to open";
    std::printf("%s: ended after %.0f ms\n", where.name,
                std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now() - started)
                    .count());

    EXPECT_EQ(ostrel.exit_code(), 1) << ostrel.describe_status();
    const std::string err = ostrel.err();
    EXPECT_EQ(last_line(err), error_line)
        << "the error line is the last on standard error: " << err;
    const std::string out = ostrel.terminal_output();
    EXPECT_EQ(visible_text(out), "") << "no character picture on the terminal; "
                                     << out.size() << " bytes written";
    EXPECT_EQ(modes_left_changed(out), std::set<std::string>())
        << "the terminal's modes are restored";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, WithoutDisplay,
                         testing::Combine(testing::ValuesIn(runtimes()),
                                          testing::ValuesIn(no_displays)),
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
    xdrive::wait_until(
        [&] {
            return !ostrel.running() ||
                   (read_trace(trace.path()).waiting_at_prompt() &&
                    ostrel.main_thread_sleeping());
        },
        window_timeout);
    ASSERT_TRUE(ostrel.running())
        << "with SDL_VIDEODRIVER=dummy the program runs, at its prompt; it "
        << ostrel.describe_status() << ", stderr: " << ostrel.err();
    EXPECT_TRUE(read_trace(trace.path()).waiting_at_prompt())
        << "the program waits at its prompt";
    EXPECT_EQ(ostrel.err(), "");
    ostrel.signal(SIGTERM);
    ASSERT_TRUE(ostrel.wait_for_exit(exit_timeout));
    EXPECT_EQ(ostrel.killed_by(), SIGTERM) << ostrel.describe_status();
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ChosenDriver, testing::ValuesIn(runtimes()),
                         CaseName());

} // namespace
} // namespace ostrel::tests
