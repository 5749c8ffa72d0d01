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

// Two pictures that should have been equal, to be looked at.
struct Mismatch {
    xdrive::Image actual;
    xdrive::Image expected;
};

// What a step of a run came to: done, or the reason it was not.
struct Step {
    std::string why;                    // empty when done
    std::optional<Mismatch> pictures{}; // when a picture differed

    explicit operator bool() const
    {
        return why.empty();
    }
};

// An X server with room for the program's window.
xdrive::XServerOptions server_options();

// What makes a child load the SDL call tracer, writing to trace_path, and
// hold at those points.
xdrive::EnvChanges tracer_env(const std::string &trace_path,
                              const std::vector<Hold> &holds = {});

// Steps of a traced run on any display, the tracer writing to trace_path:
// the program is held at that point (stopped, or stalled); it is inside a wait
// (the trace's waiting_at_prompt or waiting_at_finish) that sleeps on an
// empty queue.
Step wait_held(xdrive::Process &program, const std::string &trace_path,
               const Hold &hold);
Step wait_waiting(xdrive::Process &program, const std::string &trace_path,
                  bool (Trace::*waiting)() const, const std::string &what,
                  std::chrono::milliseconds timeout = board_timeout);
// A program that has ended did so with status 0 and wrote nothing.
Step clean_end(const xdrive::Process &program);
// A program that has ended wrote nothing.
Step clean_output(const xdrive::Process &program);

// Polls until the window shows the picture, or its status line reads the
// text exactly.
Step wait_for_picture(xdrive::XServer &x, Window w,
                      const xdrive::Image &expected,
                      std::chrono::milliseconds timeout);
Step wait_for_status(xdrive::XServer &x, Window w, const std::string &text,
                     std::chrono::milliseconds timeout);
// Polls until the part of the window that is on the screen shows that part
// of the picture, as the screen has it.
Step wait_on_screen(xdrive::XServer &x, Window w, const xdrive::Image &expected,
                    std::chrono::milliseconds timeout);

// The program's window, on an X server of the caller's, and what a person
// sees of it and does with it: what the Linux and the Windows program share.
class ProgramWindow
{
  public:
    ProgramWindow(const ProgramWindow &) = delete;
    ProgramWindow &operator=(const ProgramWindow &) = delete;
    virtual ~ProgramWindow() = default;

    virtual xdrive::Process &process() = 0;
    // What the program wrote, for a message about its end: its standard
    // error.
    virtual std::string output();
    // The window titled Ostrel, waited for until it is mapped; throws when
    // it does not appear.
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

  protected:
    explicit ProgramWindow(xdrive::XServer &x) : x_(x) {}

    xdrive::XServer &x_;

  private:
    std::optional<Window> window_;
};

struct OstrelOptions {
    // On top of the runtime's and the display's.
    xdrive::EnvChanges env;
    // The program and what comes before it (a checker such as valgrind), or
    // another program in its place.
    std::vector<std::string> command = {ostrel_binary()};
    // Preloads the SDL call tracer; trace() reads what it wrote.
    bool traced = false;
    // Where the tracer stops the program until go_on(); implies traced.
    std::vector<Hold> holds;
};

// The program, started on an X server of the caller's with the chosen SDL
// runtime, and what a person sees of it and does with its window.
class Ostrel : public ProgramWindow
{
  public:
    Ostrel(xdrive::XServer &x, Runtime runtime,
           const OstrelOptions &options = {});

    xdrive::Process &process() override
    {
        return *process_;
    }
    const Runtime &runtime() const
    {
        return runtime_;
    }

    void move_pointer_across();

    // The run's steps as a person takes them. The window is there on the
    // runtime asked for, showing the prompt.
    Step reach_prompt();
    // Return, then the done line under the finished board.
    Step finish_board();
    // A close request ends the run with status 0 and no output.
    Step close_and_expect_clean_exit();
    // A close request given before ends the run so, within the timeout.
    Step expect_clean_exit(std::chrono::milliseconds timeout = exit_timeout);

    // With options.traced: the SDL calls so far.
    Trace trace() const;
    // Traced: the program is held at that point: stopped, or stalled.
    Step wait_held(const Hold &hold);
    // Lets a held program go on.
    void go_on();
    // Ends a stall that waits for the driver.
    void end_stall();
    // Traced: the prompt wait, or the finish wait, has begun and sleeps on
    // an empty queue; for the finish wait, after the heartbeats that piled
    // up during the pass are taken out.
    Step wait_waiting_at_prompt();
    Step wait_waiting_at_finish();

  private:
    const std::string &trace_path() const;

    Runtime runtime_;

    std::unique_ptr<xdrive::TempFile> trace_file_;
    std::unique_ptr<xdrive::Process> process_;
};

} // namespace ostrel::driver

#endif
