/*
 * Runs weston as a child process in a private runtime folder and drives it through its window on
 * the X server. The constructor writes the configuration, starts the child and waits for both
 * window and socket; input and captures then go through the window found there.
 */
#include "weston.h"

#include "wait.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace xdrive
{

Weston::Weston(XServer &x, const std::string &program, int width, int height)
    : x_(x), runtime_dir_(make_temp_dir("wayland")), socket_("wayland-xdrive")
{
    {
        // The enclosing block closes the file, so its text is written out before weston starts and
        // reads it.
        std::ofstream ini(runtime_dir_ + "/weston.ini");
        ini << "[core]\nidle-time=0\n[shell]\npanel-position=none\n"
               "background-color=0xff336699\n";
    }
    weston_ = std::make_unique<Process>(
        std::vector<std::string>{program, "--backend=x11-backend.so",
                                 "--shell=desktop-shell.so", "--use-pixman",
                                 "--socket=" + socket_,
                                 "--width=" + std::to_string(width),
                                 "--height=" + std::to_string(height),
                                 "--config=" + runtime_dir_ + "/weston.ini"},
        EnvChanges{{"DISPLAY", x.name()},
                   {"XDG_RUNTIME_DIR", runtime_dir_},
                   {"WAYLAND_DISPLAY", std::nullopt},
                   {"WAYLAND_SOCKET", std::nullopt}});
    const bool up = wait_until(
        [&] {
            // A child that has ended also stops the wait, rather than using up the 30 seconds; the
            // check after the wait tells the two outcomes apart.
            if (!weston_->running()) {
                return true;
            }
            const auto w = x.find_window("Weston Compositor - screen0");
            window_ = w.value_or(0);
            // The window alone is not enough, since clients connect through the socket.
            return window_ != 0 &&
                   std::filesystem::exists(runtime_dir_ + "/" + socket_);
        },
        std::chrono::seconds(30));
    if (!up || !weston_->running()) {
        throw std::runtime_error(
            "weston did not start: " + weston_->describe_status() +
            ", stderr: " + weston_->err());
    }
}

Weston::~Weston()
{
    // Weston is killed and reaped before its folder is removed, so it cannot still be using it.
    weston_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(runtime_dir_, ignored);
}

EnvChanges Weston::client_env() const
{
    return {{"WAYLAND_DISPLAY", socket_}, {"XDG_RUNTIME_DIR", runtime_dir_}};
}

Image Weston::output()
{
    return x_.capture(window_);
}

void Weston::focus()
{
    x_.focus(window_);
    // The compositor draws the pointer into its output; out of the way, in
    // the corner, it hides nothing of its clients' windows.
    x_.move_pointer(0, 0);
}

void Weston::click(int x, int y)
{
    // The compositor's window stands at the top-left of the screen.
    x_.focus(window_);
    x_.click(x, y);
    // Back to the corner, where focus() also puts it, so that a later capture does not show the
    // pointer over a client.
    x_.move_pointer(0, 0);
}

} // namespace xdrive
