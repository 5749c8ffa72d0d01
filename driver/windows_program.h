#ifndef OSTREL_DRIVER_WINDOWS_PROGRAM_H
#define OSTREL_DRIVER_WINDOWS_PROGRAM_H

#include "driver/ostrel.h"
#include "xdrive/image.h"
#include "xdrive/kept_picture.h"
#include "xdrive/process.h"
#include "xdrive/wine.h"
#include "xdrive/xserver.h"

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::driver
{

// The Windows program's packages, from the Windows build the tests were
// configured with, and the prefix made for the run.
std::string windows_zip();
std::string windows_installer();
std::string wine_prefix_made();

// What the controls of a Windows program's window show, read by
// dialog_windows.c in the prefix of env: a line a control, its class, 1 or
// 0 for ticked, and its text, separated by tabs. The window's title begins
// with title; nullopt when no window's does.
std::optional<std::string> dialog_controls(const xdrive::EnvChanges &env,
                                           const std::string &title);

// The ZIP unpacked into a folder of the caller's own, as a user unpacks it;
// removed with this object.
class UnpackedZip
{
  public:
    UnpackedZip();
    ~UnpackedZip();
    UnpackedZip(const UnpackedZip &) = delete;
    UnpackedZip &operator=(const UnpackedZip &) = delete;

    // The folder the ZIP holds, with ostrel.exe in it.
    const std::string &folder() const
    {
        return folder_;
    }
    std::string exe() const;

  private:
    std::string top_;
    std::string folder_;
};

// The code Wine ended a Windows program's process with, as the library
// preloaded into that process records it (wine_exit.cpp): Wine's server
// kills a process still tearing down half a second after Wine ended it,
// which a loaded machine can take, and its Unix status then says nothing of
// the program.
class WineExit
{
  public:
    WineExit();
    WineExit(const WineExit &) = delete;
    WineExit &operator=(const WineExit &) = delete;

    // For the program's process: the library, and where it records.
    xdrive::EnvChanges env() const;
    // The process's exit code; for one that the server killed after Wine
    // had ended it, the code Wine ended it with; nullopt for one killed
    // before.
    std::optional<int> code(const xdrive::Process &process) const;
    // Its status, and the code Wine ended it with where the two differ.
    std::string describe(const xdrive::Process &process) const;
    // From now on, a process that Wine ends holds in its teardown, longer
    // than the server waits for it.
    void hold_teardown();

  private:
    std::optional<int> recorded(pid_t pid) const;

    xdrive::TempFile trace_;
    xdrive::TempFile hold_;
};

struct WindowsOptions {
    // On top of the prefix's and the display's.
    xdrive::EnvChanges env;
    // Holds the program after this many cells of the pass, once it has let
    // the window's messages in after that cell's flip (so that Wine has put
    // the flip on the screen), until go_on(): the program's folder gets the
    // SDL.dll stand-in of sdl_hold_windows.c, with the real library beside
    // it as SDL_real.dll.
    std::optional<long> hold_after_cell;
    // The stand-in without a hold, for wait_prompt_wait() and
    // hold_in_wait().
    bool stand_in = false;
    // Started from a terminal whose Ctrl+C Wine gives the program as a
    // console's (CTRL_C_EVENT).
    bool from_terminal = false;
};

// The Windows program under Wine, on an X server and in a Wine prefix of
// the caller's, and what a person sees of it and does with its window. A
// Windows program loads no preloaded Linux library, so there is no trace of
// its SDL calls: what is seen is its window (pictures, title, size, the
// last picture before it closed), the files SDL's main-entry shim writes
// beside the .exe, and the process (running, stopped, its exit status).
class WindowsOstrel : public ProgramWindow
{
  public:
    WindowsOstrel(xdrive::XServer &x, const xdrive::WinePrefix &prefix,
                  const std::string &exe, const WindowsOptions &options = {});

    xdrive::Process &process() override
    {
        return *process_;
    }
    // From now on the window's last picture is kept; for a window that
    // keeps its size and stays mapped until it closes.
    void keep_picture();
    // What the window showed last, also once the program has closed it.
    xdrive::Image last_picture();

    // How another Windows program asks the window to close
    // (close_windows.c): "post" as the taskbar does, "send" with no time of
    // its own. Returns once the message is given, also to a program that
    // is stopped or held. A window manager's close (request_close) Wine
    // posts as it reads it.
    Step close_from_windows(const std::string &how);
    // The window menu's Move, by keyboard as a person does it: Alt+Space,
    // M, the arrow key pressed again once the window has moved for the
    // press before, and Return. Says why not when a press moved nothing.
    Step move_by_keyboard(KeySym arrow, int presses);

    // The program has taken everything given to it before, and its window
    // shows this picture still: covered and uncovered, the window is
    // repainted only while the program asks SDL for events, one event a
    // time, so a run of repaints takes all that was queued before them.
    Step settle(const xdrive::Image &shown);

    // The run's steps as a person takes them: the window shows the prompt;
    // Return, then the finished board under the done line.
    Step reach_prompt();
    Step finish_board();
    // Ends with code 0 (exit()), no output and no stdout.txt or stderr.txt
    // left beside the .exe.
    Step expect_clean_exit();
    // The code Wine ended the program with (WineExit::code), and how it
    // ended.
    std::optional<int> exit_code() const;
    std::string describe_end() const;
    WineExit &wine_exit()
    {
        return exit_;
    }
    // Keeps the picture, then asks the window to close.
    Step close_and_expect_clean_exit();

    // Wine runs the Windows process as a Unix one, which stops and goes
    // on as any does.
    Step stop();
    void resume();
    // With options.hold_after_cell: the program holds there; and goes on.
    Step wait_held();
    // With the stand-in: the program has drawn the prompt and its prompt
    // wait has begun (its first SDL_WaitEvent), whether the window shows
    // or not.
    Step wait_prompt_wait();
    // With the stand-in, at a wait: the program is held inside the wait,
    // between two of SDL_WaitEvent's rounds, before SDL reads anything
    // more, until go_on().
    Step hold_in_wait();
    void go_on();

    // With options.from_terminal: what a person types there.
    void type_in_terminal(const std::string &text);

    // Its standard error, and SDL's stdout.txt and stderr.txt.
    std::string output() override;

    // SDL's stdout.txt or stderr.txt beside the .exe; nullopt when absent.
    std::optional<std::string> shim_file(const std::string &name) const;

  private:
    std::string folder_;
    WineExit exit_;
    std::unique_ptr<xdrive::Process> process_;
    std::unique_ptr<xdrive::KeptPicture> kept_;
    std::optional<long> hold_after_cell_;
    std::unique_ptr<xdrive::TempFile> trace_;
    std::unique_ptr<xdrive::TempFile> hold_;
    // Named, and there only while the program is to hold in a wait.
    std::unique_ptr<xdrive::TempFile> wait_hold_;
    xdrive::EnvChanges env_;
};

} // namespace ostrel::driver

#endif
