#ifndef OSTREL_DRIVER_OSTREL_H
#define OSTREL_DRIVER_OSTREL_H

#include "driver/runtime.h"
#include "driver/trace.h"
#include "xdrive/image.h"
#include "xdrive/process.h"
#include "xdrive/xserver.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::driver
{

// Limits for what a run must reach; generous, since a loaded machine may be
// slow, and a run that gets there early ends the wait at once.
inline constexpr std::chrono::seconds window_timeout{30};
inline constexpr std::chrono::seconds board_timeout{120};
inline constexpr std::chrono::seconds exit_timeout{30};
// How long a program is given to show a reaction that must not come.
inline constexpr std::chrono::milliseconds no_reaction_time{500};

// What a step of a run came to: done, or the reason it was not.
struct Step {
    std::string why; // empty when done

    explicit operator bool() const
    {
        return why.empty();
    }
};

enum class CloseRequests { once, again };

// An X server with room for the program's window.
xdrive::XServerOptions server_options();

struct OstrelOptions {
    // On top of the runtime's and the display's.
    xdrive::EnvChanges env;
    // The program and what comes before it (a checker such as valgrind), or
    // another program in its place.
    std::vector<std::string> command = {ostrel_binary()};
    // Preloads the SDL call tracer; trace() reads what it wrote.
    bool traced = false;
};

// The program, started on an X server of the caller's with the chosen SDL
// runtime, and what a person sees of it and does with its window.
class Ostrel
{
  public:
    Ostrel(xdrive::XServer &x, Runtime runtime,
           const OstrelOptions &options = {});

    xdrive::Process &process()
    {
        return *process_;
    }
    const Runtime &runtime() const
    {
        return runtime_;
    }
    // The program's window, waited for until it is mapped; throws when it
    // does not appear.
    Window window();
    xdrive::Image picture();

    // Polls until the window shows the picture, or the status line reads
    // the text exactly.
    Step wait_for_picture(const xdrive::Image &expected,
                          std::chrono::milliseconds timeout);
    Step wait_for_status(const std::string &text,
                         std::chrono::milliseconds timeout);

    void press(KeySym key, const std::vector<KeySym> &modifiers = {});
    void request_close();
    void move_pointer_across();

    // The run's steps as a person takes them. The window is there on the
    // runtime asked for, showing the prompt.
    Step reach_prompt();
    // Return, then the done line under the finished board.
    Step finish_board();
    // A close request ends the run with status 0 and no output. SDL drops a
    // close request while its queue is still full of the heartbeats of a
    // slow pass (sdl12-compat on a busy machine): with again, a second one
    // follows when the first has not ended the run within seconds.
    Step
    close_and_expect_clean_exit(CloseRequests requests = CloseRequests::once);

    // With options.traced: the SDL calls so far.
    Trace trace() const;

  private:
    xdrive::XServer &x_;
    Runtime runtime_;
    std::unique_ptr<xdrive::TempFile> trace_file_;
    std::unique_ptr<xdrive::Process> process_;
    std::optional<Window> window_;
};

} // namespace ostrel::driver

#endif
