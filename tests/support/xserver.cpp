/*
 * Runs a private Xvfb as a child process and keeps one Xlib connection to it, through which
 * windows are found, measured, read back as images and given input. The constructor hands the
 * server the write end of a pipe, reads from the other end the display number it has picked, and
 * connects by that number. Queries report a vanished window as an empty or zero result. Input
 * methods finish with XSync, so the server has processed their requests when they return. After
 * kill() the connection is null, and no query or input method may be called.
 */
#include "xserver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace ostrel::test
{

namespace
{

// Windows come and go under the test (the program exits, the server ends);
// an X error is then an answer, not a reason to end the test process.
int ignore_x_error(Display * /*display*/, XErrorEvent * /*event*/)
{
    // Xlib ignores this value. A request that has a reply reports its failure through the zero or
    // null its call returns; one without a reply fails silently.
    return 0;
}

// Returns the text before the first newline, or an empty string on timeout, end of file or read
// error. A pipe may deliver the number in pieces, so they are gathered: "1" and then "7\n" give
// "17".
std::string read_display_number(int fd, std::chrono::milliseconds timeout)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Checked before poll, which would take a negative timeout as a wait without limit.
        if (left.count() <= 0) {
            return {};
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            // A timeout and an interrupted poll both come back to the deadline check, which
            // decides whether to go on.
            continue;
        }
        char buf[32];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
            return {};
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text.substr(0, text.find('\n'));
}

} // namespace

XServer::XServer()
{
    const int width = std::max(1280, window_width());
    const int height = std::max(1024, window_height());
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe: " + std::string(strerror(errno)));
    }
    // The child's descriptor 3 must be a duplicate, not the original.
    int writefd = fds[1];
    // With close-on-exec set, descriptor 3 duplicated onto itself would keep the flag and be
    // closed when the server is executed. The replacement is the lowest free descriptor from 10
    // up.
    if (writefd == 3) {
        writefd = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
        close(fds[1]);
    }
    const std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x24";
    // With -displayfd the server chooses a free display and writes its number to descriptor 3.
    // With -noreset it keeps its state when the last client disconnects.
    xvfb_ = std::make_unique<Process>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-nolisten", "tcp",
                                 "-screen", "0", screen, "-noreset"},
        EnvChanges{}, writefd);
    // Our copy must be closed before the read: while it is open, a server that dies early gives no
    // end of file, and the read would last the full 30 seconds.
    close(writefd);
    const std::string number =
        read_display_number(fds[0], std::chrono::seconds(30));
    close(fds[0]);
    if (number.empty()) {
        xvfb_->signal(SIGKILL);
        xvfb_->wait_for_exit(std::chrono::seconds(5));
        throw std::runtime_error("Xvfb did not start: " + xvfb_->err());
    }
    name_ = ":" + number;
    // The handler is process-wide; it is in place before the connection exists, so Xlib's default
    // one, which exits, is not reached.
    XSetErrorHandler(ignore_x_error);
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) {
        throw std::runtime_error("cannot connect to Xvfb on " + name_);
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display_, &event, &error, &major, &minor) == 0) {
        throw std::runtime_error("Xvfb has no XTest extension");
    }
}

// The connection is closed while the server still runs, because Xlib treats a lost connection as
// fatal and exits. SIGTERM lets Xvfb remove its lock file and socket; SIGKILL follows only after
// five seconds.
XServer::~XServer()
{
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    xvfb_->signal(SIGTERM);
    if (!xvfb_->wait_for_exit(std::chrono::seconds(5))) {
        xvfb_->signal(SIGKILL);
    }
}

void XServer::kill()
{
    if (display_ != nullptr) {
        XCloseDisplay(display_);
        // Keeps the destructor from closing the same connection twice.
        display_ = nullptr;
    }
    xvfb_->signal(SIGKILL);
    xvfb_->wait_for_exit(std::chrono::seconds(10));
}

namespace
{

// XFetchName and XGetIconName hand out a copy the caller must free.
std::string window_text(Display *display, Window w,
                        Status (*fetch)(Display *, Window, char **))
{
    char *text = nullptr;
    std::string result;
    if (fetch(display, w, &text) != 0 && text != nullptr) {
        result = text;
        XFree(text);
    }
    return result;
}

} // namespace

std::string XServer::wm_name(Window w)
{
    return window_text(display_, w, XFetchName);
}

std::string XServer::icon_name(Window w)
{
    return window_text(display_, w, XGetIconName);
}

std::optional<Window> XServer::find_window(const std::string &title)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    // Looks only at direct children of the root, where top-level windows are unless a window
    // manager reparents them. They come bottom first in stacking order, so the lowest of several
    // windows with the same title is found.
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent,
                   &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned int k = 0; k < count && !found; k++) {
        XWindowAttributes a;
        // A child may have gone since the list was made; its attribute query then returns zero and
        // it is passed over.
        if (XGetWindowAttributes(display_, children[k], &a) != 0 &&
            a.map_state == IsViewable && wm_name(children[k]) == title) {
            found = children[k];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

std::pair<int, int> XServer::size(Window w)
{
    XWindowAttributes a;
    if (XGetWindowAttributes(display_, w, &a) == 0) {
        return {0, 0};
    }
    return {a.width, a.height};
}

Image XServer::capture(Window w)
{
    const auto [width, height] = size(w);
    if (width == 0) {
        return {};
    }
    return capture(w, 0, 0, width, height);
}

Image XServer::capture(Window w, int left, int top, int width, int height)
{
    XImage *x = XGetImage(display_, w, left, top, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (x == nullptr) {
        return {};
    }
    Image image(width, height);
    // Moves mask and pixel down together until the mask starts at bit 0, then scales to 0..255.
    // For mask 0xF800 and pixel 0x8000 they become 31 and 16, and 16 * 255 / 31 gives 131.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        // A zero mask has no bit to find, so the loop below would not end.
        if (mask == 0) {
            return 0UL;
        }
        while ((mask & 1UL) == 0) {
            mask >>= 1U;
            pixel >>= 1U;
        }
        return (pixel & mask) * 255UL / mask;
    };
    for (int y = 0; y < height; y++) {
        for (int xx = 0; xx < width; xx++) {
            const unsigned long p = XGetPixel(x, xx, y);
            image.set(
                xx, y,
                static_cast<std::uint32_t>((channel(p, x->red_mask) << 16U) |
                                           (channel(p, x->green_mask) << 8U) |
                                           channel(p, x->blue_mask)));
        }
    }
    XDestroyImage(x);
    return image;
}

void XServer::focus(Window w)
{
    XWindowAttributes a;
    if (XGetWindowAttributes(display_, w, &a) != 0) {
        Window child = 0;
        int x = 0;
        int y = 0;
        XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0,
                              &x, &y, &child);
        // Aims at the middle: a 640 x 480 window whose origin is at (100, 50) on the root gets the
        // pointer at (420, 290).
        move_pointer(x + a.width / 2, y + a.height / 2);
    }
    XSetInputFocus(display_, w, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

void XServer::press_key(KeySym key, const std::vector<KeySym> &modifiers)
{
    for (KeySym m : modifiers) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, m), True, 0);
    }
    const KeyCode code = XKeysymToKeycode(display_, key);
    if (code == 0) {
        throw std::runtime_error("no key code for keysym " +
                                 std::to_string(key));
    }
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    // Releases in reverse order, so the modifiers stay nested around the key.
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *m), False, 0);
    }
    XSync(display_, False);
}

void XServer::move_pointer(int x, int y)
{
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, 0);
    XSync(display_, False);
}

void XServer::request_close(Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] =
        static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the message to the client that created the window, whatever events
    // it has selected.
    XSendEvent(display_, w, False, NoEventMask, &ev);
    XSync(display_, False);
}

} // namespace ostrel::test
