/*
 * Starts the program on a given X server and drives its window through that server, as a user
 * would. The constructor settles the environment and launches the process; captures and actions
 * then go through window(), which searches until the window is found and keeps it for later calls.
 * The two wait functions compare fresh captures with an expected image until they match or time
 * runs out.
 */
#include "app.h"

#include <stdexcept>

namespace ostrel::test
{

namespace
{

EnvChanges app_env(const XServer &x, const Runtime &runtime,
                   const EnvChanges &extra)
{
    // Later assignments win, so extra can replace any setting made here, or unset it with nullopt.
    EnvChanges env = runtime_env(runtime);
    env["DISPLAY"] = x.name();
    env["SDL_VIDEODRIVER"] = "x11";
    env["WAYLAND_DISPLAY"] = std::nullopt;
    for (const auto &[name, value] : extra) {
        env[name] = value;
    }
    return env;
}

} // namespace

App::App(XServer &x, const Runtime &runtime, const EnvChanges &extra,
         const std::vector<std::string> &command)
    : x_(x), process_(command, app_env(x, runtime, extra))
{
}

Window App::window()
{
    if (!window_) {
        wait_until(
            [&] {
                window_ = x_.find_window("Ostrel");
                // A program that has ended stops the wait early, so the error below comes without
                // sitting out window_timeout.
                return window_.has_value() || !process_.running();
            },
            window_timeout);
        if (!window_) {
            throw std::runtime_error("no window titled Ostrel appeared; the "
                                     "program is " +
                                     process_.describe_status() +
                                     ", stderr: " + process_.err());
        }
    }
    return *window_;
}

Image App::picture()
{
    return x_.capture(window());
}

bool App::wait_for_picture(const Image &expected,
                           std::chrono::milliseconds timeout, std::string *why)
{
    // Kept outside the lambda so that the mismatch of the last poll is still there for *why.
    std::optional<std::string> diff;
    const bool shown = wait_until(
        [&] {
            diff = first_difference(picture(), expected);
            return !diff;
        },
        timeout);
    if (!shown && why != nullptr) {
        *why = *diff;
    }
    return shown;
}

bool App::wait_for_status(const std::string &text,
                          std::chrono::milliseconds timeout, std::string *why)
{
    const Image expected = expected_status(text);
    std::optional<std::string> diff;
    const bool shown = wait_until(
        [&] {
            // Only the rows from status_top() down are compared, so the state of the board has no
            // influence.
            diff = first_difference(x_.capture(window(), 0, status_top(),
                                               expected.width, expected.height),
                                    expected);
            return !diff;
        },
        timeout);
    if (!shown && why != nullptr) {
        *why = "status line: " + *diff;
    }
    return shown;
}

void App::press(KeySym key, const std::vector<KeySym> &modifiers)
{
    // press_key() names no window, so the focus decides who gets the key.
    x_.focus(window());
    x_.press_key(key, modifiers);
}

void App::request_close()
{
    x_.request_close(window());
}

void App::move_pointer_across()
{
    x_.focus(window());
    for (int k = 0; k < 20; k++) {
        x_.move_pointer(10 + k * 30, 10 + k * 30);
    }
}

} // namespace ostrel::test
