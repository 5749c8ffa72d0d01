#ifndef OSTREL_TEST_APP_H
#define OSTREL_TEST_APP_H

#include "picture.h"
#include "process.h"
#include "runtime.h"
#include "xserver.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::test
{

// The real program, started on an X server of the test's own with the
// chosen SDL runtime, and the actions a person takes on its window.
class App
{
  public:
    // command: the program and what comes before it (a checker such as
    // valgrind), or another program in Ostrel's place.
    App(XServer &x, const Runtime &runtime, const EnvChanges &extra = {},
        const std::vector<std::string> &command = {ostrel_binary()});

    Process &process()
    {
        return process_;
    }
    // The program's window, waited for until it is mapped; throws when it
    // does not appear.
    Window window();
    Image picture();
    // Polls the window until it shows the expected picture; false, with the
    // last difference in *why, when it never does.
    bool wait_for_picture(const Image &expected,
                          std::chrono::milliseconds timeout, std::string *why);
    // Polls until the status line reads the given text exactly.
    bool wait_for_status(const std::string &text,
                         std::chrono::milliseconds timeout, std::string *why);

    void press(KeySym key, const std::vector<KeySym> &modifiers = {});
    void request_close();
    void move_pointer_across();

  private:
    XServer &x_;
    Process process_;
    std::optional<Window> window_;
};

// Limits for what a run must reach; generous, since a loaded machine may be
// slow, and a run that gets there early ends the wait at once.
inline constexpr std::chrono::seconds window_timeout{30};
inline constexpr std::chrono::seconds board_timeout{120};
inline constexpr std::chrono::seconds exit_timeout{30};
// How long a program is given to show a reaction that must not come.
inline constexpr std::chrono::milliseconds no_reaction_time{500};

} // namespace ostrel::test

#endif
