/*
 * Puts a window manager on the caller's X server: either a child process (twm or openbox), or a
 * thread of this process that frames windows and holds the frames back. For the child, the
 * constructor polls until a client has taken the root window's redirect selection or the child has
 * ended. The thread serves map and configure requests on a connection of its own; show() and the
 * destructor join it before they touch that connection, so that one thread at a time uses it.
 */
#include "window_manager.h"

#include "wait.h"

#include <X11/Xatom.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace xdrive
{

WindowManager::WindowManager(XServer &x, const std::string &name)
{
    std::vector<std::string> argv;
    if (name == "twm") {
        std::ofstream rc(config_.path());
        rc << "RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n";
        for (const char *use :
             {"Title", "Resize", "Menu", "Icon", "IconManager"}) {
            // Gives one line for each kind, such as TitleFont "fixed".
            rc << use << "Font \"fixed\"\n";
        }
        argv = {"twm", "-f", config_.path()};
    } else if (name == "openbox") {
        argv = {"openbox", "--sm-disable"};
    } else {
        throw std::invalid_argument("no window manager named " + name);
    }
    process_ = std::make_unique<Process>(
        argv,
        EnvChanges{{"DISPLAY", x.name()}, {"XDG_CACHE_HOME", cache_.path()}});
    // The child's end also stops the wait, so a program that fails at once is reported without
    // waiting out the 30 seconds; the second question tells the two outcomes apart.
    if (!wait_until(
            [&] { return x.has_window_manager() || !process_->running(); },
            std::chrono::seconds(30)) ||
        !x.has_window_manager()) {
        throw std::runtime_error(name + " does not manage the screen; it is " +
                                 process_->describe_status() +
                                 ", stderr: " + process_->err());
    }
}

HeldFrames::HeldFrames(XServer &x) : display_(XOpenDisplay(x.name().c_str()))
{
    if (display_ == nullptr) {
        throw std::runtime_error("cannot connect to " + x.name());
    }
    const Window root = DefaultRootWindow(display_);
    XSelectInput(display_, root, SubstructureRedirectMask);
    // Said as EWMH window managers say it, so that clients leave the focus
    // to it (SDL2 gives a window the focus itself where no window manager
    // says so, which fails on a window that is not on the screen).
    check_ = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom supporting =
        XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    for (const Window w : {root, check_}) {
        XChangeProperty(display_, w, supporting, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&check_), 1);
    }
    XSync(display_, False);
    if (!x.has_window_manager()) {
        XCloseDisplay(display_);
        throw std::runtime_error("another window manager manages the screen");
    }
    thread_ = std::thread([this] {
        while (!showing_) {
            serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

HeldFrames::~HeldFrames()
{
    showing_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    XCloseDisplay(display_);
}

void HeldFrames::serve()
{
    while (XPending(display_) > 0) {
        XEvent ev;
        XNextEvent(display_, &ev);
        if (ev.type == ConfigureRequest) {
            const XConfigureRequestEvent &r = ev.xconfigurerequest;
            XWindowChanges changes{
                r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
            // value_mask tells which fields the client set; the others stay as they are.
            XConfigureWindow(display_, r.window,
                             static_cast<unsigned>(r.value_mask), &changes);
        } else if (ev.type == MapRequest) {
            const Window client = ev.xmaprequest.window;
            XWindowAttributes a;
            XGetWindowAttributes(display_, client, &a);
            const Window frame = XCreateSimpleWindow(
                display_, DefaultRootWindow(display_), a.x, a.y,
                static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                0, BlackPixel(display_, DefaultScreen(display_)),
                BlackPixel(display_, DefaultScreen(display_)));
            // When this connection closes, the server destroys the frames; windows in the save set
            // are first moved back out of them, so clients keep theirs.
            XAddToSaveSet(display_, client);
            XReparentWindow(display_, client, frame, 0, 0);
            XMapWindow(display_, client);
            frames_.push_back(frame);
            framed_++;
        }
    }
    XSync(display_, False);
}

void HeldFrames::show()
{
    showing_ = true;
    // Joins without asking joinable(), so show() can be called only once.
    thread_.join();
    // Requests that came after the thread's last pass are framed here, before the next line gives
    // up the redirection; afterwards clients map their windows directly.
    serve();
    XSelectInput(display_, DefaultRootWindow(display_), NoEventMask);
    for (const Window frame : frames_) {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, frame, &root, &parent, &children, &count) !=
            0) {
            // A frame whose client has destroyed its window is empty and would show as a bare
            // black rectangle.
            if (count > 0) {
                XMapWindow(display_, frame);
            }
            XFree(children);
        }
    }
    XSync(display_, False);
}

} // namespace xdrive
