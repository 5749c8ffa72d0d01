// Counts how often the Windows program's shutdown goes wrong under Wine:
// each run goes through the prompt, Return, the done line and a close, as a
// user's does, and ends either cleanly (code 0 as Wine ended it, WineExit;
// nothing written) or not (a crash, another code, output, no end at all, or
// a window gone before the done line was on the screen), and how long the
// end took from a close at the done line. The shutdown's race with SDL's
// timer thread shows only now and then, and more often on a loaded machine:
// run it beside busy loops on every core (scripts/bench-windows does).
//
//   ostrel-bench-windows [--runs N] [--stopped] [--exe PATH]
//
// --stopped gives Return and the close while the program is stopped
// (SIGSTOP, as Wine runs it as a Unix process), the close after Return, and
// then lets it go on: the close, handed out first, waits for the done line.
// --exe runs another build's ostrel.exe (an unpacked ZIP) in place of the
// ZIP of the Windows build this one was configured with.

#include "driver/screen.h"
#include "driver/windows_program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace ostrel::driver;

// What one run came to: "clean", or what went wrong; and how long the
// program took from the close to its end, when the close came at the done
// line.
struct Outcome {
    std::string what;
    std::optional<double> close_to_exit_ms;
};

Outcome run_once(xdrive::XServer &x, const xdrive::WinePrefix &prefix,
                 const std::string &exe, bool stopped)
{
    WindowsOstrel ostrel(x, prefix, exe);
    if (const Step s = ostrel.reach_prompt(); !s) {
        return {"no prompt: " + s.why, {}};
    }
    std::optional<std::chrono::steady_clock::time_point> closed;
    if (stopped) {
        x.focus(ostrel.window());
        if (const Step s = ostrel.settle(prompt_picture()); !s) {
            return {"not settled at the prompt: " + s.why, {}};
        }
        if (const Step s = ostrel.stop(); !s) {
            return {"not stopped: " + s.why, {}};
        }
        ostrel.press(XK_Return);
        ostrel.keep_picture();
        ostrel.request_close();
        ostrel.resume();
    } else {
        if (const Step s = ostrel.finish_board(); !s) {
            return {"no done line: " + s.why, {}};
        }
        ostrel.keep_picture();
        closed = std::chrono::steady_clock::now();
        ostrel.request_close();
    }
    if (!ostrel.process().wait_for_exit(exit_timeout)) {
        return {"no end after the close", {}};
    }
    std::optional<double> ms;
    if (closed) {
        ms = std::chrono::duration<double, std::milli>(
                 std::chrono::steady_clock::now() - *closed)
                 .count();
    }
    if (ostrel.exit_code() != 0) {
        return {"ended with " + ostrel.describe_end() + ":\n" +
                    ostrel.process().err(),
                ms};
    }
    if (!ostrel.process().err().empty()) {
        return {"wrote on standard error:\n" + ostrel.process().err(), ms};
    }
    if (!(status_strip(ostrel.last_picture()) == status_picture(done_text()))) {
        return {"the window went before the done line was on the screen", ms};
    }
    return {"clean", ms};
}

} // namespace

int main(int argc, char *argv[])
{
    long runs = 300;
    std::string exe;
    bool stopped = false;
    for (int k = 1; k < argc; k++) {
        if (std::strcmp(argv[k], "--runs") == 0 && k + 1 < argc) {
            runs = std::strtol(argv[++k], nullptr, 10);
        } else if (std::strcmp(argv[k], "--stopped") == 0) {
            stopped = true;
        } else if (std::strcmp(argv[k], "--exe") == 0 && k + 1 < argc) {
            exe = argv[++k];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--runs N] [--stopped] [--exe PATH]\n",
                         argv[0]);
            return 2;
        }
    }
    try {
        // A folder of this run's own: SDL's shim writes its files beside
        // the .exe.
        std::unique_ptr<UnpackedZip> zip;
        std::string copy;
        if (exe.empty()) {
            zip = std::make_unique<UnpackedZip>();
            exe = zip->exe();
        } else {
            copy = xdrive::make_temp_dir("bench-windows");
            const std::filesystem::path from(exe);
            std::filesystem::copy(from.parent_path(), copy,
                                  std::filesystem::copy_options::recursive);
            exe = copy + "/" + from.filename().string();
        }
        // A prefix of this run's own, made as the tests' is, whatever
        // another run or a test run does with theirs meanwhile.
        const xdrive::TempDir made("bench-prefix");
        xdrive::WinePrefix::create(made.path() + "/prefix",
                                   std::chrono::minutes(3));
        xdrive::XServer x(server_options());
        const xdrive::WinePrefix prefix(made.path() + "/prefix");
        std::map<std::string, long> outcomes;
        const auto start = std::chrono::steady_clock::now();
        std::vector<double> close_to_exit;
        for (long k = 0; k < runs; k++) {
            const Outcome outcome = run_once(x, prefix, exe, stopped);
            if (outcome.what != "clean") {
                std::printf("run %ld: %s\n", k + 1, outcome.what.c_str());
                std::fflush(stdout);
            }
            outcomes[outcome.what]++;
            if (outcome.close_to_exit_ms) {
                close_to_exit.push_back(*outcome.close_to_exit_ms);
            }
        }
        const double seconds = std::chrono::duration<double>(
                                   std::chrono::steady_clock::now() - start)
                                   .count();
        if (!close_to_exit.empty()) {
            std::sort(close_to_exit.begin(), close_to_exit.end());
            std::printf("close to exit over %zu runs: median %.0f ms, "
                        "slowest %.0f ms\n",
                        close_to_exit.size(),
                        close_to_exit[close_to_exit.size() / 2],
                        close_to_exit.back());
        }
        std::printf("%ld runs in %.0f s, %ld clean, %ld not\n", runs, seconds,
                    outcomes["clean"], runs - outcomes["clean"]);
        if (!copy.empty()) {
            std::filesystem::remove_all(copy);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
