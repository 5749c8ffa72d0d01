#ifndef OSTREL_TEST_XSERVER_H
#define OSTREL_TEST_XSERVER_H

#include "picture.h"
#include "process.h"

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::test
{

// An Xvfb of the test's own, on a display number it picks itself, so that
// tests can run side by side; with one connection for watching and driving
// the program the way a person at that screen would.
class XServer
{
  public:
    // A screen of 1280 x 1024, or larger where the program's window needs it.
    XServer();
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    const std::string &name() const
    {
        return name_;
    } // for DISPLAY
    Display *display() const
    {
        return display_;
    }

    // The top-level window whose WM_NAME is title, if one is mapped.
    std::optional<Window> find_window(const std::string &title);
    std::string wm_name(Window w);
    std::string icon_name(Window w);
    // Width and height of a window.
    std::pair<int, int> size(Window w);
    // What the window shows, as the server has it.
    Image capture(Window w);
    Image capture(Window w, int x, int y, int width, int height);

    // Input through the XTest extension: real key events from the server,
    // into the window that has the focus.
    void focus(Window w);
    void press_key(KeySym key, const std::vector<KeySym> &modifiers = {});
    void move_pointer(int x, int y);
    // What a window manager sends when its close button is clicked.
    void request_close(Window w);

    // Ends the server under the program's feet; our connection goes first.
    void kill();

  private:
    std::unique_ptr<Process> xvfb_;
    std::string name_;
    Display *display_ = nullptr;
};

// Polls pred until it holds or the timeout runs out; returns its last answer.
template <typename Pred>
bool wait_until(Pred pred, std::chrono::milliseconds timeout,
                std::chrono::milliseconds every = std::chrono::milliseconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(every);
    }
}

} // namespace ostrel::test

#endif
