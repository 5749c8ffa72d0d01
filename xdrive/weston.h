#ifndef XDRIVE_WESTON_H
#define XDRIVE_WESTON_H

#include "image.h"
#include "process.h"
#include "xserver.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace xdrive
{

// A Wayland compositor of the caller's own: weston on its X11 back end, as
// one window on an X server of the caller's, so that keys and the pointer
// reach its seat through XTest and its output can be read back from that
// window. Its socket lives in a private XDG_RUNTIME_DIR. The desktop shell
// shows each client's window at its own size, without scaling, and without
// a panel, whose clicks would start a terminal that takes the focus.
class Weston
{
  public:
    // program: the weston binary to run, as the caller found it.
    Weston(XServer &x, const std::string &program, int width, int height);
    ~Weston();
    Weston(const Weston &) = delete;
    Weston &operator=(const Weston &) = delete;

    // For a client: WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
    EnvChanges client_env() const;
    // What the compositor shows.
    Image output();
    // Keys go to the client that has the seat's keyboard focus.
    void focus();
    // A point of the output, as the pointer clicks it.
    void click(int x, int y);
    Process &process()
    {
        return *weston_;
    }

  private:
    XServer &x_;
    std::string runtime_dir_;
    std::string socket_;
    std::unique_ptr<Process> weston_;
    Window window_ = 0;
};

} // namespace xdrive

#endif
