#include "ostrel.h"

#include "driver/screen.h"
#include "xdrive/wait.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ostrel::driver
{

xdrive::XServerOptions server_options()
{
    xdrive::XServerOptions options;
    options.width = std::max(options.width, window_width());
    options.height = std::max(options.height, window_height());
    return options;
}

Ostrel::Ostrel(xdrive::XServer &x, Runtime runtime,
               const OstrelOptions &options)
    : x_(x), runtime_(std::move(runtime))
{
    // The environment a user has, on this display: SDL picks its driver
    // itself, and no Wayland compositor of the user's takes the window.
    xdrive::EnvChanges env = runtime_env(runtime_);
    env["DISPLAY"] = x.name();
    env["WAYLAND_DISPLAY"] = std::nullopt;
    env["SDL_VIDEODRIVER"] = std::nullopt;
    if (options.traced) {
        trace_file_ = std::make_unique<xdrive::TempFile>("trace");
        env["LD_PRELOAD"] = OSTREL_TRACE_LIBRARY;
        env["OSTREL_TRACE"] = trace_file_->path();
    }
    for (const auto &[name, value] : options.env) {
        env[name] = value;
    }
    process_ = std::make_unique<xdrive::Process>(options.command, env);
}

Window Ostrel::window()
{
    if (!window_) {
        xdrive::wait_until(
            [&] {
                window_ = x_.find_window("Ostrel");
                return window_.has_value() || !process_->running();
            },
            window_timeout);
        if (!window_) {
            throw std::runtime_error("no window titled Ostrel appeared; the "
                                     "program is " +
                                     process_->describe_status() +
                                     ", stderr: " + process_->err());
        }
    }
    return *window_;
}

xdrive::Image Ostrel::picture()
{
    return x_.capture(window());
}

Step Ostrel::wait_for_picture(const xdrive::Image &expected,
                              std::chrono::milliseconds timeout)
{
    std::optional<std::string> diff;
    xdrive::wait_until(
        [&] {
            diff = xdrive::first_difference(picture(), expected);
            return !diff;
        },
        timeout);
    return {diff.value_or("")};
}

Step Ostrel::wait_for_status(const std::string &text,
                             std::chrono::milliseconds timeout)
{
    const xdrive::Image expected = status_picture(text);
    std::optional<std::string> diff;
    xdrive::wait_until(
        [&] {
            diff = xdrive::first_difference(
                x_.capture(window(), 0, status_top(), expected.width,
                           expected.height),
                expected);
            return !diff;
        },
        timeout);
    return {diff ? "status line \"" + text + "\" not shown: " + *diff : ""};
}

void Ostrel::press(KeySym key, const std::vector<KeySym> &modifiers)
{
    x_.focus(window());
    x_.press_key(key, modifiers);
}

void Ostrel::request_close()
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

Step Ostrel::close_and_expect_clean_exit(CloseRequests requests)
{
    request_close();
    if (requests == CloseRequests::again &&
        !process_->wait_for_exit(std::chrono::seconds(5))) {
        request_close();
    }
    if (!process_->wait_for_exit(exit_timeout)) {
        return {"the close request did not end the run"};
    }
    if (process_->exit_code() != 0) {
        return {"the run ended with " + process_->describe_status() +
                "; stderr: " + process_->err()};
    }
    if (!process_->err().empty() || !process_->out().empty()) {
        return {"output from a clean run: stdout \"" + process_->out() +
                "\", stderr \"" + process_->err() + "\""};
    }
    return {};
}

Trace Ostrel::trace() const
{
    if (!trace_file_) {
        throw std::logic_error("trace() of a run started without the tracer");
    }
    return read_trace(trace_file_->path());
}

} // namespace ostrel::driver
