#ifndef XDRIVE_WINDOW_MANAGER_H
#define XDRIVE_WINDOW_MANAGER_H

#include "process.h"
#include "xserver.h"

#include <memory>
#include <string>

namespace xdrive
{

// A window manager on an X server of the caller's: openbox as it comes, or
// twm placing windows at once instead of by the pointer (its interactive
// placement grabs the server) and with the core font every X server has.
// The constructor returns once it manages the screen, and throws if it
// does not.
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
    std::unique_ptr<Process> process_;
};

} // namespace xdrive

#endif
