#ifndef XDRIVE_WINDOW_MANAGER_H
#define XDRIVE_WINDOW_MANAGER_H

#include "process.h"
#include "xserver.h"

#include <X11/Xlib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace xdrive
{

// A window manager on an X server of the caller's: openbox as it comes, or
// twm placing windows at once instead of by the pointer (its interactive
// placement grabs the server) and with the core font every X server has.
// The constructor returns once it manages the screen, and throws if it
// does not. What it writes for itself (openbox's log, in its cache folder)
// goes into a folder of its own, not into the user's home.
class WindowManager
{
  public:
    WindowManager(XServer &x, const std::string &name);
    ~WindowManager() = default;
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    Process &process()
    {
        return *process_;
    }

  private:
    TempFile config_{"wmrc"};
    TempDir cache_{"wm-cache"};
    std::unique_ptr<Process> process_;
};

// A window manager of the caller's own, on a thread of this process, that
// is slow to show what it frames: each window that asks to be mapped is put
// into a frame and mapped there, so that its client hears it is mapped,
// while the frame stays off the screen until show(). Other requests are
// carried out as asked.
class HeldFrames
{
  public:
    explicit HeldFrames(XServer &x);
    ~HeldFrames();
    HeldFrames(const HeldFrames &) = delete;
    HeldFrames &operator=(const HeldFrames &) = delete;

    // Windows framed so far.
    int framed() const
    {
        return framed_;
    }
    // Maps the frames that still hold a window, and leaves the screen to
    // its clients from then on.
    void show();

  private:
    void serve();

    Display *display_ = nullptr;
    Window check_ = 0; // the window that says a window manager is there
    std::vector<Window> frames_;
    std::atomic<int> framed_{0};
    std::atomic<bool> showing_{false};
    std::thread thread_;
};

} // namespace xdrive

#endif
