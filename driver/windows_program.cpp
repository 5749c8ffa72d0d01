/*
 * Runs the Windows program under Wine as a child process and drives it from outside, through keys,
 * signals, other Windows programs and files that the two sides share. The constructor settles the
 * environment and the program's folder before it starts the process, since both are read from then
 * on. Later steps wait with a time limit and report a program's failure as a Step with a reason,
 * an empty one meaning success, while a call that the run was not set up for throws logic_error.
 * The process's end is judged through WineExit, which adds the code recorded inside the process to
 * the Unix status.
 */
#include "windows_program.h"

#include "driver/screen.h"
#include "xdrive/wait.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace ostrel::driver
{

std::string windows_zip()
{
    return OSTREL_WINDOWS_ZIP;
}

std::string windows_installer()
{
    return OSTREL_WINDOWS_INSTALLER;
}

std::string wine_prefix_made()
{
    return OSTREL_WINE_PREFIX;
}

WineExit::WineExit() : trace_("wine-exit"), hold_("wine-exit-hold")
{
    // The preloaded library holds a process while this file exists, so the name is reserved and
    // the file taken away until hold_teardown(). The trace file has to stay: the library opens it
    // without creating it, and would record nothing if it were missing.
    fs::remove(hold_.path());
}

xdrive::EnvChanges WineExit::env() const
{
    return {{"LD_PRELOAD", OSTREL_WINE_EXIT_LIBRARY},
            {"OSTREL_EXIT_TRACE", trace_.path()},
            {"OSTREL_EXIT_HOLD_FILE", hold_.path()}};
}

// Reads the trace as pairs of numbers and takes the first pair with this pid, as programs of one
// prefix may write to the same file. With "412 0" and "415 3" in it, pid 415 gives 3 and pid 420
// gives nullopt.
std::optional<int> WineExit::recorded(pid_t pid) const
{
    std::istringstream lines(trace_.read());
    long line_pid = 0;
    int ended = 0;
    while (lines >> line_pid >> ended) {
        if (line_pid == pid) {
            return ended;
        }
    }
    return std::nullopt;
}

// A normal exit status is taken as it is, without the trace. The record stands in for it after
// SIGKILL alone, the signal Wine's server uses; a process ended by another signal gives nullopt
// even if a code was recorded.
std::optional<int> WineExit::code(const xdrive::Process &process) const
{
    if (process.exited_normally()) {
        return process.exit_code();
    }
    if (process.killed_by() == SIGKILL) {
        return recorded(process.pid());
    }
    return std::nullopt;
}

// Adds the recorded code after any end that was not a normal exit, whatever the signal, so a
// failure message can show a code where code() gives nullopt.
std::string WineExit::describe(const xdrive::Process &process) const
{
    std::string status = process.describe_status();
    const auto ended = recorded(process.pid());
    if (ended && !process.exited_normally()) {
        status += ", after Wine ended it with " + std::to_string(*ended);
    }
    return status;
}

void WineExit::hold_teardown()
{
    // The file's presence is the whole message; its content is not read. The process was given
    // just the path, so this also works on one already running.
    std::ofstream(hold_.path()).put('\n');
}

std::optional<std::string> dialog_controls(const xdrive::EnvChanges &env,
                                           const std::string &title)
{
    xdrive::Process reader(
        xdrive::WinePrefix::command({OSTREL_DIALOG_READER, title}), env);
    // The exit code is looked at only once the reader has ended. A reader that times out or fails
    // gives nullopt too, the same answer as for no such window.
    if (!reader.wait_for_exit(exit_timeout) || reader.exit_code() != 0) {
        return std::nullopt;
    }
    return reader.out();
}

UnpackedZip::UnpackedZip() : top_(xdrive::make_temp_dir("zip"))
{
    // The tar command runs inside top_ and unpacks there, so a relative path to the ZIP would be
    // looked up from top_ and not from the caller's folder.
    xdrive::Process tar({"cmake", "-E", "chdir", top_, "cmake", "-E", "tar",
                         "xf", windows_zip()},
                        {});
    if (!tar.wait_for_exit(std::chrono::seconds(60)) || tar.exit_code() != 0) {
        throw std::runtime_error("cannot unpack " + windows_zip() + ": " +
                                 tar.err());
    }
    // Relies on the ZIP holding one folder named like itself: stem() drops the last extension
    // alone, so "a-1.2.zip" gives "a-1.2".
    const std::string name = fs::path(windows_zip()).stem().string();
    folder_ = top_ + "/" + name;
}

UnpackedZip::~UnpackedZip()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor,
    // which would end the whole test program.
    std::error_code ignored;
    fs::remove_all(top_, ignored);
}

std::string UnpackedZip::exe() const
{
    return folder_ + "/ostrel.exe";
}

WindowsOstrel::WindowsOstrel(xdrive::XServer &x,
                             const xdrive::WinePrefix &prefix,
                             const std::string &exe,
                             const WindowsOptions &options)
    : ProgramWindow(x), folder_(fs::path(exe).parent_path().string()),
      hold_after_cell_(options.hold_after_cell)
{
    // The environment a user has, on this display.
    xdrive::EnvChanges env = prefix.env();
    env.merge(exit_.env());
    env["DISPLAY"] = x.name();
    env["WAYLAND_DISPLAY"] = std::nullopt;
    env["SDL_VIDEODRIVER"] = std::nullopt;
    env["SDL_STDIO_REDIRECT"] = std::nullopt;
    if (hold_after_cell_ || options.stand_in) {
        const fs::path folder(folder_);
        fs::rename(folder / "SDL.dll", folder / "SDL_real.dll");
        fs::copy_file(OSTREL_SDL_HOLD_DLL, folder / "SDL.dll");
        trace_ = std::make_unique<xdrive::TempFile>("hold-trace");
        hold_ = std::make_unique<xdrive::TempFile>("hold");
        env["OSTREL_HOLD_CELL"] = std::to_string(hold_after_cell_.value_or(0));
        env["OSTREL_TRACE"] = xdrive::WinePrefix::windows_path(trace_->path());
        env["OSTREL_HOLD_FILE"] =
            xdrive::WinePrefix::windows_path(hold_->path());
        // Unlike hold_, whose file is there from the start, this one is just a name until
        // hold_in_wait() creates the file.
        wait_hold_ = std::make_unique<xdrive::TempFile>("hold-wait");
        fs::remove(wait_hold_->path());
        env["OSTREL_HOLD_WAIT_FILE"] =
            xdrive::WinePrefix::windows_path(wait_hold_->path());
    }
    // Put in last, so that a caller's value wins over every one set above.
    for (const auto &[name, value] : options.env) {
        env[name] = value;
    }
    xdrive::ProcessOptions started;
    started.terminal = options.from_terminal;
    started.controlling_terminal = options.from_terminal;
    // Kept for close_from_windows(), whose helper has to run in the same prefix and on the same
    // display to find the window.
    env_ = env;
    process_ = std::make_unique<xdrive::Process>(
        xdrive::WinePrefix::command({exe}), env, started);
}

void WindowsOstrel::keep_picture()
{
    kept_ = std::make_unique<xdrive::KeptPicture>(x_, window());
}

xdrive::Image WindowsOstrel::last_picture()
{
    if (!kept_) {
        throw std::logic_error("no picture was kept");
    }
    return kept_->picture();
}

Step WindowsOstrel::close_from_windows(const std::string &how)
{
    xdrive::Process closer(
        xdrive::WinePrefix::command({OSTREL_WINDOWS_CLOSER, how, "Ostrel"}),
        env_);
    // This waits for the helper to end, not for the program, which may be stopped or held and act
    // on the close later.
    if (!closer.wait_for_exit(exit_timeout)) {
        return {"close_windows.exe " + how + " did not end"};
    }
    if (closer.exit_code() != 0) {
        return {"close_windows.exe " + how +
                " failed: " + closer.describe_status()};
    }
    return {};
}

Step WindowsOstrel::move_by_keyboard(KeySym arrow, int presses)
{
    // The arrow as a unit step, with y growing downwards. Any other key gives 0 and 0, and its
    // first press is then reported as having moved nothing.
    const int dx = arrow == XK_Left ? -1 : arrow == XK_Right ? 1 : 0;
    const int dy = arrow == XK_Up ? -1 : arrow == XK_Down ? 1 : 0;
    // The pointer is put on the window once, before the menu: a motion in
    // the move would move the window too.
    x_.focus(window());
    const auto menu_shown = [&] { return !x_.popups().empty(); };
    x_.press_key(XK_space, {XK_Alt_L});
    if (!xdrive::wait_until(menu_shown, window_timeout)) {
        return {"Alt+Space showed no menu"};
    }
    // An arrow given before the menu is gone moved the window by hundreds
    // of pixels at once: Wine gives a key the pointer's place as it reads
    // it, and the move measures from the title bar.
    x_.press_key(XK_m);
    if (!xdrive::wait_until([&] { return !menu_shown(); }, window_timeout)) {
        return {"M left the menu on the screen"};
    }
    for (int k = 1; k <= presses; k++) {
        // Read afresh before each press, so that the movement of an earlier press cannot pass for
        // this one's.
        const std::pair<int, int> before = x_.position(window());
        x_.press_key(arrow);
        const bool moved = xdrive::wait_until(
            [&] {
                const auto [x1, y1] = x_.position(window());
                // The shift measured along the arrow, so a move the other way does not count. For
                // Left, dx is -1: from x 100 to x 90 gives (90 - 100) * -1 = 10, which passes.
                return (x1 - before.first) * dx + (y1 - before.second) * dy > 0;
            },
            window_timeout);
        if (!moved) {
            return {"press " + std::to_string(k) +
                    " of the arrow key moved the window nowhere"};
        }
    }
    x_.press_key(XK_Return);
    return {};
}

Step WindowsOstrel::settle(const xdrive::Image &shown)
{
    // SDL repaints the window as a wait pumps Windows' messages (WM_PAINT),
    // and each wait then takes one queued event: after R repaints at least
    // R - 1 of the events queued before the first are taken. One key puts
    // two there (WM_KEYDOWN, WM_KEYUP), a focus change one (WM_ACTIVATE), a
    // pointer motion two (WM_MOUSEMOVE: the motion and the pointer's
    // entering), the covers one exposure at a time (WM_ERASEBKGND, folded
    // by SDL and the program's filter) and the heartbeat one beat: seven
    // at most (wincommon/SDL_sysevents.c), so eight repaints take them all.
    constexpr int repaints = 8;
    for (int k = 0; k < repaints; k++) {
        // A colour the program never draws shows what is not repainted.
        x_.uncover(x_.cover(window(), 0xff00ff));
        const Step back = wait_for_picture(shown, window_timeout);
        // Looked at before the picture's result, since a program that has ended also fails to
        // repaint and its end is the more useful reason.
        if (!process_->running()) {
            return {"the program ended (" + process_->describe_status() +
                    ") instead of going on"};
        }
        if (!back) {
            return {"repaint " + std::to_string(k + 1) +
                        " of the window: " + back.why,
                    back.pictures};
        }
    }
    return {};
}

Step WindowsOstrel::reach_prompt()
{
    window();
    const Step shown = wait_for_picture(prompt_picture(), window_timeout);
    return {shown ? "" : "the prompt on black: " + shown.why, shown.pictures};
}

Step WindowsOstrel::finish_board()
{
    press(XK_Return);
    return wait_for_status(done_text(), board_timeout);
}

Step WindowsOstrel::expect_clean_exit()
{
    if (!process_->wait_for_exit(exit_timeout)) {
        return {"the program did not end"};
    }
    // Goes through WineExit, so a process killed in its teardown still passes if Wine had ended it
    // with 0.
    if (exit_code() != 0) {
        return {"the run ended with " + describe_end() + "; " + output()};
    }
    Step end = clean_output(*process_);
    if (!end) {
        return end;
    }
    const std::array<std::string, 2> names = {"stdout.txt", "stderr.txt"};
    // The file's existence is enough to fail the run: an empty one comes back as an empty string,
    // not as nullopt.
    const auto left =
        std::find_if(names.begin(), names.end(), [&](const std::string &n) {
            return shim_file(n).has_value();
        });
    if (left != names.end()) {
        return {*left + " is left beside the .exe: \"" + *shim_file(*left) +
                "\""};
    }
    return {};
}

std::string WindowsOstrel::output()
{
    std::string all = ProgramWindow::output();
    for (const std::string name : {"stdout.txt", "stderr.txt"}) {
        if (const auto text = shim_file(name)) {
            all += ", " + name + ": \"" + *text + "\"";
        }
    }
    return all;
}

std::optional<int> WindowsOstrel::exit_code() const
{
    return exit_.code(*process_);
}

std::string WindowsOstrel::describe_end() const
{
    return exit_.describe(*process_);
}

Step WindowsOstrel::close_and_expect_clean_exit()
{
    // Has to come before the request, as the window may be gone right after it.
    keep_picture();
    request_close();
    return expect_clean_exit();
}

Step WindowsOstrel::stop()
{
    process_->signal(SIGSTOP);
    // The signal takes effect some time after it is sent; returning earlier would let a caller act
    // on a program still running.
    if (!xdrive::wait_until([&] { return process_->stopped(); },
                            window_timeout)) {
        return {"the program did not stop; it is " +
                process_->describe_status()};
    }
    return {};
}

void WindowsOstrel::resume()
{
    process_->signal(SIGCONT);
}

Step WindowsOstrel::wait_held()
{
    if (!trace_ || !hold_after_cell_) {
        throw std::logic_error("a run started without a hold");
    }
    // The newline closes the number: without it, a wait for cell 5 would be met by "held 50".
    const std::string held = "held " + std::to_string(*hold_after_cell_) + "\n";
    const bool reached = xdrive::wait_until(
        [&] {
            // An ended program also ends the wait, so that a crash is reported at once and not
            // after the full board_timeout.
            return !process_->running() ||
                   trace_->read().find(held) != std::string::npos;
        },
        board_timeout);
    if (!process_->running()) {
        return {"the program ended (" + process_->describe_status() +
                ") before it was held"};
    }
    return {reached ? ""
                    : "the program was not held after cell " +
                          std::to_string(*hold_after_cell_) +
                          "; its trace: \"" + trace_->read() + "\""};
}

Step WindowsOstrel::wait_prompt_wait()
{
    if (!trace_) {
        throw std::logic_error("a run started without the stand-in");
    }
    const bool reached = xdrive::wait_until(
        [&] {
            // The whole trace is searched, so a prompt wait that began before this call counts as
            // well.
            return !process_->running() ||
                   trace_->read().find("waiting\n") != std::string::npos;
        },
        window_timeout);
    if (!process_->running()) {
        return {"the program ended (" + process_->describe_status() +
                ") before its prompt wait"};
    }
    return {reached ? "" : "the prompt wait did not begin"};
}

Step WindowsOstrel::hold_in_wait()
{
    if (!wait_hold_) {
        throw std::logic_error("a run started without the stand-in");
    }
    const auto holds = [&] {
        const std::string t = trace_->read();
        long n = 0;
        for (auto at = t.find("held in wait\n"); at != std::string::npos;
             at = t.find("held in wait\n", at + 1)) {
            n++;
        }
        return n;
    };
    // Counted before the file is created, because lines of earlier holds stay in the trace. After
    // one earlier hold this is 1, and it takes a second line to go on; counting later could
    // include the very line waited for.
    const long before = holds();
    std::ofstream(wait_hold_->path()).put('\n');
    const bool held = xdrive::wait_until(
        [&] { return !process_->running() || holds() > before; },
        window_timeout);
    if (!process_->running()) {
        return {"the program ended (" + process_->describe_status() +
                ") before it was held in a wait"};
    }
    return {
        held ? ""
             : "an exposure brought no call of SDL_WaitEvent; the trace: \"" +
                   trace_->read() + "\""};
}

void WindowsOstrel::go_on()
{
    // Ends the hold after a cell for the rest of the run, while wait_hold_ loses its file but
    // keeps its name, so hold_in_wait() can be called again.
    hold_.reset();
    if (wait_hold_) {
        fs::remove(wait_hold_->path());
    }
}

void WindowsOstrel::type_in_terminal(const std::string &text)
{
    process_->type(text);
}

std::optional<std::string>
WindowsOstrel::shim_file(const std::string &name) const
{
    const fs::path path = fs::path(folder_) / name;
    if (!fs::exists(path)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // For an empty file this inserts nothing and sets the stream's fail bit, but str() still gives
    // the empty string that tells it from an absent file.
    s << in.rdbuf();
    return s.str();
}

} // namespace ostrel::driver
