/*
 * Starts the program on an X server under one SDL runtime, acts on its window as a person would,
 * and polls the pictures it shows or the trace it writes until they are as wanted. Checks come
 * back as a Step, whose text is empty on success and otherwise gives the reason; a window that
 * does not appear throws instead. The free functions take any process or window, and the class
 * methods hand them their own. Waits on the trace need a run started with the tracer.
 */
#include "ostrel.h"

#include "driver/screen.h"
#include "xdrive/wait.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <utility>

namespace ostrel::driver
{

xdrive::XServerOptions server_options()
{
    xdrive::XServerOptions options;
    // The larger of the default and the window's size: a default of 640 and a window 800 wide give
    // 800.
    options.width = std::max(options.width, window_width());
    options.height = std::max(options.height, window_height());
    // The X servers here are this machine's, little-endian. A big-endian
    // program (s390x, under qemu-user) meets one only over the network,
    // which offers no shared memory; through it, both runtimes would hand
    // the server their pixels in their own byte order, which the server
    // reads in its own (classic SDL leaves the conversion to XPutImage,
    // SDL_x11image.c, and uses XShmPutImage where it can).
    options.shared_memory = __BYTE_ORDER__ != __ORDER_BIG_ENDIAN__;
    return options;
}

xdrive::EnvChanges tracer_env(const std::string &trace_path,
                              const std::vector<Hold> &holds)
{
    std::string points;
    for (const Hold &h : holds) {
        points += (points.empty() ? "" : ",") + h.token();
    }
    return {{"LD_PRELOAD", OSTREL_TRACE_LIBRARY},
            {"OSTREL_TRACE", trace_path},
            {"OSTREL_HOLD", points}};
}

Step wait_held(xdrive::Process &program, const std::string &trace_path,
               const Hold &hold)
{
    // Stopped by its own signal, stalled with its main thread asleep and
    // the stall not yet over, or with the heartbeat's call held.
    const auto there = [&](const Trace &t) {
        // A stalled program is asleep, not stopped, so stopped() would not see it; the trace tells
        // whether the stall is still on.
        if (hold.stalls()) {
            return !t.stall_ended() && program.main_thread_sleeping();
        }
        if (hold.point == Hold::Point::beat_at_shutdown) {
            return !t.beat_released();
        }
        return program.stopped();
    };
    std::optional<Call> last;
    const bool held = xdrive::wait_until(
        [&] {
            // An ended program can no longer be held, so the wait stops now instead of running to
            // its limit. This makes held true as well, which is why running() is asked again
            // before held is looked at.
            if (!program.running()) {
                return true;
            }
            const Trace t = read_trace(trace_path);
            // Kept from the latest look, matching or not, so that a timeout can name the hold the
            // program did reach.
            last = t.last_hold();
            return last && hold.is(*last) && there(t);
        },
        board_timeout);
    if (!program.running()) {
        return {"the program ended (" + program.describe_status() +
                ") before it was held " + hold.describe()};
    }
    if (!held) {
        return {"the program was not held " + hold.describe() +
                (last ? "; its last hold was " + last->text() : "")};
    }
    return {};
}

Step wait_waiting(xdrive::Process &program, const std::string &trace_path,
                  bool (Trace::*waiting)() const, const std::string &what,
                  std::chrono::milliseconds timeout)
{
    // Blocked in the kernel, with the wait's beginning its last call both
    // before and after: the wait found nothing to take and sleeps.
    const auto in_wait = [&] { return (read_trace(trace_path).*waiting)(); };
    const bool reached = xdrive::wait_until(
        [&] {
            // Each in_wait() reads the trace file anew. Without the second one, a program that had
            // since moved on and slept in another call would pass as waiting.
            return !program.running() ||
                   (in_wait() && program.main_thread_sleeping() && in_wait());
        },
        timeout);
    // The poll also ends with true when the program is gone, so this has to be told apart before
    // reached is used.
    if (!program.running()) {
        return {"the program ended (" + program.describe_status() +
                ") before " + what + "; stderr: " + program.err()};
    }
    return {reached ? "" : "not reached: " + what};
}

Step clean_end(const xdrive::Process &program)
{
    if (program.exit_code() != 0) {
        return {"the run ended with " + program.describe_status() +
                "; stderr: " + program.err()};
    }
    return clean_output(program);
}

Step clean_output(const xdrive::Process &program)
{
    if (!program.err().empty() || !program.out().empty()) {
        return {"output from a clean run: stdout \"" + program.out() +
                "\", stderr \"" + program.err() + "\""};
    }
    return {};
}

namespace
{

// Polls look, which reads what is shown and the picture wanted there, until
// the two are the same; says how they differed the last time.
Step wait_for_same(const std::function<Mismatch()> &look,
                   std::chrono::milliseconds timeout)
{
    std::optional<std::string> diff;
    Mismatch last;
    xdrive::wait_until(
        [&] {
            // Text and pictures come from the same look, so a timeout reports the pictures its
            // message describes.
            last = look();
            diff = xdrive::first_difference(last.actual, last.expected);
            return !diff;
        },
        timeout);
    if (!diff) {
        return {};
    }
    return {*diff, last};
}

} // namespace

Step wait_for_picture(xdrive::XServer &x, Window w,
                      const xdrive::Image &expected,
                      std::chrono::milliseconds timeout)
{
    return wait_for_same(
        [&] {
            return Mismatch{x.capture(w), expected};
        },
        timeout);
}

Step wait_on_screen(xdrive::XServer &x, Window w, const xdrive::Image &expected,
                    std::chrono::milliseconds timeout)
{
    const int screen = DefaultScreen(x.display());
    const int screen_width = DisplayWidth(x.display(), screen);
    const int screen_height = DisplayHeight(x.display(), screen);
    Step shown = wait_for_same(
        [&] {
            const auto [left, top] = x.position(w);
            // x0 and y0 are the first column and row of the window that are on the screen. On a
            // screen 800 wide, a window 640 wide at left -30 has x0 30 and width min(640, 830) -
            // 30 = 610; at left 300 it has x0 0 and width min(640, 500) = 500.
            const int x0 = std::max(0, -left);
            const int y0 = std::max(0, -top);
            const int width =
                std::min(expected.width, screen_width - left) - x0;
            const int height =
                std::min(expected.height, screen_height - top) - y0;
            // With no part on the screen, an empty picture is set against the whole expected one,
            // in place of a capture with a zero or negative size.
            if (width <= 0 || height <= 0) {
                return Mismatch{{}, expected};
            }
            // Taken from the root window, so anything lying over the program's window is in the
            // picture too; the expected one is cut to the same part.
            return Mismatch{x.capture(DefaultRootWindow(x.display()), left + x0,
                                      top + y0, width, height),
                            xdrive::crop(expected, x0, y0, width, height)};
        },
        timeout);
    if (!shown) {
        shown.why = "the window's part on the screen: " + shown.why;
    }
    return shown;
}

Step wait_for_status(xdrive::XServer &x, Window w, const std::string &text,
                     std::chrono::milliseconds timeout)
{
    const xdrive::Image expected = status_picture(text);
    Step shown = wait_for_same(
        [&] {
            return Mismatch{
                x.capture(w, 0, status_top(), expected.width, expected.height),
                expected};
        },
        timeout);
    if (!shown) {
        shown.why = "status line \"" + text + "\" not shown: " + shown.why;
    }
    return shown;
}

Ostrel::Ostrel(xdrive::XServer &x, Runtime runtime,
               const OstrelOptions &options)
    : ProgramWindow(x), runtime_(std::move(runtime))
{
    // The environment a user has, on this display: SDL picks its driver
    // itself, and no Wayland compositor of the user's takes the window.
    xdrive::EnvChanges env = runtime_env(runtime_);
    // Later entries win: these replace what the runtime set, and the caller's options.env, applied
    // last, can replace them in turn. A nullopt takes the variable out of the child's environment.
    env["DISPLAY"] = x.name();
    env["WAYLAND_DISPLAY"] = std::nullopt;
    env["SDL_VIDEODRIVER"] = std::nullopt;
    if (options.traced || !options.holds.empty()) {
        // trace_file_ is declared before process_, so it is destroyed after it, and the file
        // outlives the process object whose tracer writes to it.
        trace_file_ = std::make_unique<xdrive::TempFile>("trace");
        env.merge(tracer_env(trace_file_->path(), options.holds));
    }
    for (const auto &[name, value] : options.env) {
        env[name] = value;
    }
    process_ = std::make_unique<xdrive::Process>(
        runtime_command(runtime_, options.command), env);
}

std::string ProgramWindow::output()
{
    return "stderr: " + process().err();
}

Window ProgramWindow::window()
{
    // Looked up once: later calls return the same id without asking the server, even after the
    // window has gone.
    if (!window_) {
        xdrive::wait_until(
            [&] {
                window_ = x_.find_window("Ostrel");
                // A program that has ended will open no window, so the failure is reported at once
                // and not after window_timeout.
                return window_.has_value() || !process().running();
            },
            window_timeout);
        if (!window_) {
            throw std::runtime_error("no window titled Ostrel appeared; the "
                                     "program is " +
                                     process().describe_status() + ", " +
                                     output());
        }
    }
    return *window_;
}

xdrive::Image ProgramWindow::picture()
{
    return x_.capture(window());
}

Step ProgramWindow::wait_for_picture(const xdrive::Image &expected,
                                     std::chrono::milliseconds timeout)
{
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function.
    return driver::wait_for_picture(x_, window(), expected, timeout);
}

Step ProgramWindow::wait_for_status(const std::string &text,
                                    std::chrono::milliseconds timeout)
{
    return driver::wait_for_status(x_, window(), text, timeout);
}

void ProgramWindow::press(KeySym key, const std::vector<KeySym> &modifiers)
{
    x_.focus(window());
    x_.press_key(key, modifiers);
}

void ProgramWindow::request_close()
{
    x_.request_close(window());
}

void Ostrel::move_pointer_across()
{
    x_.focus(window());
    for (int k = 0; k < 20; k++) {
        x_.move_pointer(10 + k * 30, 10 + k * 30);
    }
}

Step Ostrel::reach_prompt()
{
    // Waits for the window before looking at the libraries: SDL makes the window, so by then it is
    // sure to be loaded. Throws when no window comes.
    window();
    if (!runs_on(process_->pid(), runtime_)) {
        return {"the program runs on " + loaded_sdl(process_->pid()) +
                ", not on the " + runtime_.name + " runtime"};
    }
    const Step shown = wait_for_picture(prompt_picture(), window_timeout);
    return {shown ? "" : "the prompt on black: " + shown.why};
}

Step Ostrel::finish_board()
{
    press(XK_Return);
    return wait_for_status(done_text(), board_timeout);
}

Step Ostrel::close_and_expect_clean_exit()
{
    request_close();
    return expect_clean_exit();
}

Step Ostrel::expect_clean_exit(std::chrono::milliseconds timeout)
{
    if (!process_->wait_for_exit(timeout)) {
        return {"the close request did not end the run"};
    }
    return clean_end(*process_);
}

const std::string &Ostrel::trace_path() const
{
    // Only a run with options.traced or a hold has a file. Asking without one is a mistake in the
    // caller, so it throws and gives no Step.
    if (!trace_file_) {
        throw std::logic_error("the trace of a run started without the tracer");
    }
    return trace_file_->path();
}

Trace Ostrel::trace() const
{
    return read_trace(trace_path());
}

Step Ostrel::wait_held(const Hold &hold)
{
    return driver::wait_held(*process_, trace_path(), hold);
}

void Ostrel::go_on()
{
    process_->signal(SIGCONT);
}

void Ostrel::end_stall()
{
    // Needs a run with the tracer: SIGUSR1 ends a process that has no handler for it.
    process_->signal(SIGUSR1);
}

Step Ostrel::wait_waiting_at_prompt()
{
    return wait_waiting(*process_, trace_path(), &Trace::waiting_at_prompt,
                        "the prompt wait sleeping on an empty queue");
}

Step Ostrel::wait_waiting_at_finish()
{
    return wait_waiting(*process_, trace_path(), &Trace::waiting_at_finish,
                        "the finish wait sleeping on an empty queue");
}

} // namespace ostrel::driver
