#ifndef XDRIVE_XSERVER_H
#define XDRIVE_XSERVER_H

#include "image.h"
#include "process.h"

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace xdrive
{

struct XServerOptions {
    int width = 1280;
    int height = 1024;
    int depth = 24;
    // Only clients with the server's cookie may connect; others are refused
    // as a server refuses strangers.
    bool require_cookie = false;
    // Offers MIT-SHM, the shared memory that clients on the same machine put
    // their images in.
    bool shared_memory = true;
};

// An Xvfb of the caller's own, on a display number it picks itself, so that
// several can run side by side; with one connection for watching and driving
// the clients the way a person at that screen would.
class XServer
{
  public:
    explicit XServer(const XServerOptions &options = {});
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // For DISPLAY.
    const std::string &name() const
    {
        return name_;
    }
    Display *display() const
    {
        return display_;
    }

    // A viewable window whose WM_NAME or _NET_WM_NAME is title, at any
    // depth of the tree (a window manager puts clients into frames of its
    // own).
    std::optional<Window> find_window(const std::string &title);
    std::string wm_name(Window w);
    std::string net_wm_name(Window w); // UTF-8
    std::string icon_name(Window w);
    // A window's icon as a window manager reads it: the ICCCM's icon
    // pixmap of WM_HINTS with its one-bit mask, or the first picture of
    // _NET_WM_ICON with its alpha; nullopt when the window has none.
    struct Icon {
        Image picture;
        std::vector<bool> opaque; // row by row, as the picture's pixels
    };
    std::optional<Icon> wm_hints_icon(Window w);
    std::optional<Icon> net_wm_icon(Window w);
    // The WM_CLASS hint: instance name and class name.
    std::pair<std::string, std::string> wm_class(Window w);
    // Width and height of a window.
    std::pair<int, int> size(Window w);
    // Where a window's top-left pixel is on the screen.
    std::pair<int, int> position(Window w);
    // What the window shows, as the server has it; the second also reads a
    // pixmap of the screen's depth.
    Image capture(Window w);
    Image capture(Window w, int left, int top, int width, int height);

    // Input through the XTest extension: real key events from the server,
    // into the window that has the focus.
    void focus(Window w);
    void press_key(KeySym key, const std::vector<KeySym> &modifiers = {});
    void move_pointer(int x, int y);
    // Windows on the screen that no window manager manages, such as menus
    // and the covers below.
    std::vector<Window> popups();
    // The first pointer button pressed and released at a point of the
    // screen.
    void click(int x, int y);
    // What a window manager sends when its close button is clicked.
    void request_close(Window w);

    // Another client's window, in one colour, laid exactly over w; and
    // taken away again.
    Window cover(Window w, std::uint32_t rgb);
    void uncover(Window cover);
    // What another client (a tiling window manager, xdotool) does when it
    // gives a window a size of its own choosing.
    void resize(Window w, int width, int height);
    // What iconifying and restoring do to a window.
    void unmap(Window w);
    void map(Window w);
    // Asks the window manager to iconify a client's window; map() restores.
    void iconify(Window w);
    bool viewable(Window w);
    // Whether a client (a window manager) redirects the root's children.
    bool has_window_manager();

    // The server stops answering, as a hung one does, and goes on again.
    void stop();
    void resume();
    // Ends the server under its clients' feet; our connection goes first.
    void kill();

  private:
    std::unique_ptr<TempFile> cookie_file_;
    std::unique_ptr<Process> xvfb_;
    std::string name_;
    Display *display_ = nullptr;
    bool stopped_ = false;
};

// A display whose X server is gone and left its socket behind, as one that
// crashed does: connecting to it is refused. Its lock file, which names
// this process, keeps new servers off its number while it lasts.
class DeadDisplay
{
  public:
    DeadDisplay();
    ~DeadDisplay();
    DeadDisplay(const DeadDisplay &) = delete;
    DeadDisplay &operator=(const DeadDisplay &) = delete;

    // For DISPLAY.
    const std::string &name() const
    {
        return name_;
    }

  private:
    std::string name_;
    std::string lock_;
    std::string socket_;
    int fd_ = -1;
};

} // namespace xdrive

#endif
