// Measures Ostrel against a bare program of the same shape (bench/bare.cpp)
// on each SDL 1.2 runtime, side by side in one run, and prints a table:
// start-up, board pass, peak resident memory, and CPU used while idle at the
// done line. Everything is observed from outside: the X server's pixels and
// /proc. With --soak, instead leaves Ostrel at the done line for a long time
// and reports memory, heartbeat and the final close.

#include "driver/ostrel.h"
#include "driver/screen.h"
#include "xdrive/wait.h"

#include <SDL_events.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{

using namespace ostrel::driver;
using xdrive::Image;
using xdrive::wait_until;
using xdrive::XServer;
using clock_type = std::chrono::steady_clock;

// One program to be timed. The two subjects go through the same steps in run_once; only the look
// of the last screen differs, so that test comes along as a function pointer.
struct Subject {
    const char *name;
    std::string binary;
    // True when the window shows the screen of the run's end.
    bool (*done)(XServer &, Window);
};

// Takes a strip of the full width instead of the whole window, since the timed waits ask for it
// about every millisecond.
Image rows(XServer &x, Window w, int top, int count)
{
    return x.capture(w, 0, top, window_width(), count);
}

bool any_white(const Image &image)
{
    return std::find(image.pixels.begin(), image.pixels.end(), xdrive::white) !=
           image.pixels.end();
}

bool ostrel_done(XServer &x, Window w)
{
    // Built on the first call and kept, so that later polls only capture and compare.
    static const Image done = status_picture(done_text());
    return rows(x, w, status_top(), done.height) == done;
}

// bench/bare.cpp fills its window with black before the pass and draws its white row just before
// the last flip, so white here cannot be left over from its prompt mark.
bool bare_done(XServer &x, Window w)
{
    return any_white(rows(x, w, window_height() - 1, 1));
}

// Nanoseconds on the CPU, all threads of the process together.
long long cpu_ns(pid_t pid)
{
    // Sums over the threads that exist at this moment: a thread that has ended no longer has an
    // entry, and its time is not in the total. The result is -1 when the process has no task
    // directory.
    long long total = 0;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR *d = opendir(dir.c_str());
    if (d == nullptr) {
        return -1;
    }
    while (const dirent *e = readdir(d)) {
        // Skips "." and ".."; the other entries are thread ids.
        if (e->d_name[0] == '.') {
            continue;
        }
        std::ifstream in(dir + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        // The first number in schedstat is the time spent running, in nanoseconds. A thread that
        // ends between the listing and this read fails it and adds nothing.
        if (in >> ns) {
            total += ns;
        }
    }
    closedir(d);
    return total;
}

// Looks up one field of the status file, given without its colon; -1 when the process or the field
// is not there.
long long status_kib(pid_t pid, const std::string &field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            // atoll skips the blanks after the colon and stops at the unit: "VmHWM:   5120 kB"
            // gives 5120.
            return std::atoll(line.c_str() + field.size() + 1);
        }
    }
    return -1;
}

// All doubles, so that one type of member pointer can pick any column in bench().
struct Sample {
    double startup_ms = 0;
    double pass_ms = 0;
    double peak_kib = 0;
    double idle_cpu_ms = 0;
};

// One whole run on a server of its own: prompt, Return, done screen, idle time, close. A run that
// misses a step throws instead of returning a half-filled sample.
Sample run_once(const Subject &s, const Runtime &runtime, int idle_seconds)
{
    // Declared before app and so destroyed after it: Ostrel keeps a reference to the server.
    XServer x(server_options());
    Sample r;
    // Taken after the server is up and before the program is launched, so only the program's own
    // start is counted.
    const auto t0 = clock_type::now();
    OstrelOptions options;
    // The driver finds its window by the title "Ostrel", which bench/bare.cpp sets too, so the
    // same class can run either program.
    options.command = {s.binary};
    Ostrel app(x, runtime, options);
    const Window w = app.window();
    const int middle = window_height() / 2;
    // The bare program's mark lies on the first of these eight rows. The short poll interval keeps
    // the error of the measurement near a millisecond.
    if (!wait_until([&] { return any_white(rows(x, w, middle, 8)); },
                    window_timeout, std::chrono::milliseconds(1))) {
        throw std::runtime_error(std::string(s.name) + ": no prompt");
    }
    r.startup_ms =
        std::chrono::duration<double, std::milli>(clock_type::now() - t0)
            .count();

    // Started before the key is sent, so the pass includes the key's way to the program.
    const auto t1 = clock_type::now();
    app.press(XK_Return);
    if (!wait_until([&] { return s.done(x, w); }, board_timeout,
                    std::chrono::milliseconds(1))) {
        throw std::runtime_error(std::string(s.name) + ": no done screen");
    }
    r.pass_ms =
        std::chrono::duration<double, std::milli>(clock_type::now() - t1)
            .count();

    // The counter runs from the program's start; taking the difference leaves out what start-up
    // and the pass used. For example, 3,000,000 ns more after the sleep is 3 ms.
    const long long before = cpu_ns(app.process().pid());
    std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
    r.idle_cpu_ms =
        static_cast<double>(cpu_ns(app.process().pid()) - before) / 1e6;
    // VmHWM is the highest resident size so far, so one reading covers the whole run. It must come
    // before the close, while the process still has its memory.
    r.peak_kib = static_cast<double>(status_kib(app.process().pid(), "VmHWM"));

    app.request_close();
    if (!app.process().wait_for_exit(exit_timeout) ||
        app.process().exit_code() != 0) {
        throw std::runtime_error(std::string(s.name) + " ended with " +
                                 app.process().describe_status());
    }
    return r;
}

struct Stat {
    double median, low, high;
};

// Takes a copy because it sorts. The list must not be empty, which main ensures by raising --runs
// to at least 1.
Stat stat(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // An even count takes the mean of the middle two: 1, 2, 3, 10 gives 2.5.
    const double median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

// Compares the medians of a (Ostrel) and b (bare), as a ratio or as a difference. For a difference
// the samples are in KiB but the goal is in MiB: medians of 9216 and 8704 differ by 512, shown as
// 0.50 MiB.
void print_row(const char *what, const char *unit, const std::vector<double> &a,
               const std::vector<double> &b, double goal, bool difference)
{
    const Stat o = stat(a);
    const Stat p = stat(b);
    // A bare median of 0 would mean a division by zero; the ratio is then given as 0.
    const double measure = difference
                               ? o.median - p.median
                               : (p.median > 0 ? o.median / p.median : 0);
    std::printf(
        "  %-20s %9.1f [%7.1f..%7.1f] %9.1f [%7.1f..%7.1f] %s  "
        "%s %.2f%s (goal %s %.2f%s) %s\n",
        what, o.median, o.low, o.high, p.median, p.low, p.high, unit,
        difference ? "diff" : "ratio", difference ? measure / 1024 : measure,
        difference ? " MiB" : "", "<=", goal, difference ? " MiB" : "",
        (difference ? measure / 1024 : measure) <= goal ? "met" : "MISSED");
}

// A missed goal shows only in the table; the status becomes 1 only when a run throws.
int bench(int runs, int idle_seconds)
{
    const Subject ostrel{"ostrel", ostrel_binary(), ostrel_done};
    const Subject bare{"bare", OSTREL_BARE_BINARY, bare_done};
    std::printf("ostrel against the bare window program, %d runs each, "
                "median [min..max]\n",
                runs);
    for (const Runtime &runtime : runtimes()) {
        std::vector<Sample> o;
        std::vector<Sample> b;
        // The two programs take turns, so that a slow change in the machine's load falls on both
        // alike.
        for (int k = 0; k < runs; k++) {
            o.push_back(run_once(ostrel, runtime, idle_seconds));
            b.push_back(run_once(bare, runtime, idle_seconds));
        }
        const auto field = [](const std::vector<Sample> &s, double Sample::*m) {
            std::vector<double> v(s.size());
            std::transform(s.begin(), s.end(), v.begin(),
                           [m](const Sample &x) { return x.*m; });
            return v;
        };
        std::printf("%s runtime:            %-28s %-28s\n",
                    runtime.name.c_str(), "ostrel", "bare");
        print_row("start-up", "ms", field(o, &Sample::startup_ms),
                  field(b, &Sample::startup_ms), 1.10, false);
        print_row("board pass", "ms", field(o, &Sample::pass_ms),
                  field(b, &Sample::pass_ms), 1.05, false);
        print_row("peak resident", "KiB", field(o, &Sample::peak_kib),
                  field(b, &Sample::peak_kib), 1.0, true);
        char what[40];
        std::snprintf(what, sizeof what, "CPU in %d s idle", idle_seconds);
        print_row(what, "ms", field(o, &Sample::idle_cpu_ms),
                  field(b, &Sample::idle_cpu_ms), 1.10, false);
        // Shows this runtime's rows at once even when the output goes to a file or pipe, as the
        // next runtime may take minutes.
        std::fflush(stdout);
    }
    return 0;
}

// Runs on the first runtime only. The baseline is read after the done line is up, so memory the
// pass needed does not count as growth.
int soak(int seconds)
{
    const Runtime runtime = runtimes().front();
    XServer x(server_options());
    OstrelOptions options;
    // Without the tracer app.trace() would throw at the end.
    options.traced = true;
    Ostrel app(x, runtime, options);
    Step step = app.reach_prompt();
    if (step) {
        step = app.finish_board();
    }
    if (!step) {
        std::fprintf(stderr, "soak: %s\n", step.why.c_str());
        return 1;
    }
    const pid_t pid = app.process().pid();
    const long long first = status_kib(pid, "VmRSS");
    std::printf("soak: %d s at the done line on the %s runtime\n", seconds,
                runtime.name.c_str());
    std::printf("  resident at the start: %lld KiB\n", first);
    long long last = first;
    // One reading for each full minute: 150 s gives readings at 60 and 120, and the remaining 30 s
    // are slept below.
    for (int t = 60; t <= seconds; t += 60) {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        last = status_kib(pid, "VmRSS");
        std::printf("  after %4d s: %lld KiB\n", t, last);
        std::fflush(stdout);
    }
    if (seconds % 60 != 0) {
        std::this_thread::sleep_for(std::chrono::seconds(seconds % 60));
        last = status_kib(pid, "VmRSS");
    }
    app.request_close();
    const bool ended = app.process().wait_for_exit(exit_timeout);

    // Read after the wait for the exit, so that the trace of a program that ended covers its close
    // too.
    const Trace trace = app.trace();
    const long long pushed = trace.pushed();
    const long long refused = trace.refused_pushes();
    const long long taken = trace.taken_in_finish_wait(SDL_USEREVENT);
    std::printf("  resident first %lld KiB, last %lld KiB: %s\n", first, last,
                last <= first ? "no growth" : "GREW");
    // Drained means that no push was refused and at most two were not taken by the finish wait:
    // 12000 pushed and 11999 taken passes, one refusal does not.
    std::printf("  heartbeat: %lld pushed, %lld refused (queue full), %lld "
                "taken by the finish wait: %s\n",
                pushed, refused, taken,
                refused == 0 && pushed - taken <= 2 ? "drained"
                                                    : "NOT DRAINED");
    std::printf("  close request: ostrel %s\n",
                ended ? app.process().describe_status().c_str()
                      : "did not end");
    // The heartbeat verdict is only printed; the status rests on the clean end and the memory. The
    // exit code is asked for only when the program has ended.
    return ended && app.process().exit_code() == 0 && last <= first ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 5;
    int idle = 10;
    int soak_seconds = 0;
    // An option that needs a value but comes last falls through to the usage message.
    for (int k = 1; k < argc; k++) {
        const std::string a = argv[k];
        if (a == "--runs" && k + 1 < argc) {
            // atoi gives 0 for text that is no number, which is raised to 1 here.
            runs = std::max(1, std::atoi(argv[++k]));
        } else if (a == "--idle" && k + 1 < argc) {
            idle = std::max(1, std::atoi(argv[++k]));
        } else if (a == "--soak") {
            // Zero seconds means the benchmark, so either soak option selects the soak. The later
            // one wins: "--soak-seconds 120 --soak" runs for 600 s.
            soak_seconds = 600;
        } else if (a == "--soak-seconds" && k + 1 < argc) {
            soak_seconds = std::max(1, std::atoi(argv[++k]));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--runs N] [--idle SECONDS] | --soak "
                         "[--soak-seconds N]\n",
                         argv[0]);
            return 2;
        }
    }
    try {
        return soak_seconds > 0 ? soak(soak_seconds) : bench(runs, idle);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ostrel-bench: %s\n", e.what());
        return 1;
    }
}
