/*
 * Runs an Xvfb as a child process and drives it over one Xlib connection: finds windows, reads
 * their titles, icons and pixels, and fakes keys and pointer through XTest. The constructor starts
 * the server, learns its display number from a pipe and only then connects; the window methods all
 * work on that connection until kill() or the destructor closes it. Methods that send input or
 * change a window end with XSync, so the server has handled their requests when they return,
 * though other clients may not have reacted yet. X errors are swallowed, so a window that has
 * vanished shows up as an empty result. A separate class occupies a display number whose socket
 * refuses connections.
 */
#include "xserver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace xdrive
{

namespace
{

// Windows come and go under the caller (a client exits, the server ends);
// an X error is then an answer, not a reason to end the whole process.
int ignore_x_error(Display * /*display*/, XErrorEvent * /*event*/)
{
    // Xlib ignores the value; what counts is returning at all, since its default handler ends the
    // process.
    return 0;
}

// Collects text until a newline, as the number may arrive in pieces. Gives an empty string when
// the time runs out, the pipe ends or reading fails, so the caller has one case to check.
std::string read_display_number(int fd, std::chrono::milliseconds timeout)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (text.find('\n') == std::string::npos) {
        // The time left is worked out anew on each pass, so that several short reads together
        // cannot outlast the timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return {};
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            // Nothing came or a signal broke in; the check of the time left decides whether to go
            // on.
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

constexpr char cookie_kind[] = "MIT-MAGIC-COOKIE-1";

// An authority file with one cookie for any display, in the format that
// Xvfb -auth reads.
std::string write_cookie(const std::string &path)
{
    std::random_device random;
    std::string cookie(16, '\0');
    std::generate(cookie.begin(), cookie.end(),
                  [&] { return static_cast<char>(random() & 0xffU); });
    std::ofstream out(path, std::ios::binary);
    // Each field is preceded by its length in two bytes, high byte first: the 18 characters of the
    // cookie's kind give 0 and 18.
    const auto counted = [&](const std::string &s) {
        out.put(static_cast<char>(s.size() >> 8U));
        out.put(static_cast<char>(s.size() & 0xffU));
        out << s;
    };
    out.put('\xff').put('\xff'); // any address family
    counted("");                 // address
    counted("");                 // display number
    counted(cookie_kind);
    counted(cookie);
    return cookie;
}

} // namespace

XServer::XServer(const XServerOptions &options)
{
    // Both ends close on exec, so that no other child started meanwhile inherits them and keeps
    // the pipe open.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe: " + std::string(strerror(errno)));
    }
    // The child's descriptor 3 must be a duplicate, not the original.
    int writefd = fds[1];
    // dup2 of a descriptor onto itself leaves its close-on-exec flag set, and Xvfb would start
    // without it. The copy gets the lowest free number from 10 up, clear of 3.
    if (writefd == 3) {
        writefd = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
        close(fds[1]);
    }
    // With -displayfd, Xvfb picks a free display number itself and writes it to descriptor 3. With
    // -noreset it keeps its state when its last client disconnects, instead of starting afresh.
    std::vector<std::string> argv = {"Xvfb",
                                     "-displayfd",
                                     "3",
                                     "-nolisten",
                                     "tcp",
                                     "-screen",
                                     "0",
                                     std::to_string(options.width) + "x" +
                                         std::to_string(options.height) + "x" +
                                         std::to_string(options.depth),
                                     "-noreset"};
    if (!options.shared_memory) {
        argv.insert(argv.end(), {"-extension", "MIT-SHM"});
    }
    std::string cookie;
    if (options.require_cookie) {
        cookie_file_ = std::make_unique<TempFile>("xauth");
        cookie = write_cookie(cookie_file_->path());
        argv.insert(argv.end(), {"-auth", cookie_file_->path()});
    }
    xvfb_ = std::make_unique<Process>(argv, EnvChanges{},
                                      ProcessOptions{writefd, false});
    // Leaves Xvfb as the holder of the write end: if it dies before it has written a number, the
    // read below meets the end of the pipe at once rather than waiting 30 seconds.
    close(writefd);
    const std::string number =
        read_display_number(fds[0], std::chrono::seconds(30));
    close(fds[0]);
    if (number.empty()) {
        // Ended first, so that the message has all that it wrote to standard error.
        xvfb_->signal(SIGKILL);
        xvfb_->wait_for_exit(std::chrono::seconds(5));
        throw std::runtime_error("Xvfb did not start: " + xvfb_->err());
    }
    name_ = ":" + number;
    // The handler holds for the whole process, so it also covers connections opened elsewhere,
    // such as that of a window manager on a thread.
    XSetErrorHandler(ignore_x_error);
    // The cookie is handed to Xlib for this one connection and withdrawn right after, so that
    // later connections from this process do not present it. The length leaves out the terminating
    // zero of the kind.
    if (!cookie.empty()) {
        XSetAuthorization(const_cast<char *>(cookie_kind),
                          static_cast<int>(sizeof cookie_kind - 1),
                          cookie.data(), static_cast<int>(cookie.size()));
    }
    display_ = XOpenDisplay(name_.c_str());
    XSetAuthorization(nullptr, 0, nullptr, 0);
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

XServer::~XServer()
{
    // A stopped process does not act on SIGTERM until it is continued, and closing the connection
    // could wait for its answer.
    resume();
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    xvfb_->signal(SIGTERM);
    if (!xvfb_->wait_for_exit(std::chrono::seconds(5))) {
        xvfb_->signal(SIGKILL);
    }
}

// Until resume(), a call here that needs the server's answer blocks, and that includes each method
// that ends with XSync.
void XServer::stop()
{
    xvfb_->signal(SIGSTOP);
    stopped_ = true;
}

void XServer::resume()
{
    if (stopped_) {
        xvfb_->signal(SIGCONT);
        stopped_ = false;
    }
}

void XServer::kill()
{
    resume();
    // Closed while the server still answers, because Xlib's default response to a broken
    // connection is to end the calling process. The null keeps the destructor from closing it
    // again; the window methods do not check for it, so they must not be called after this.
    if (display_ != nullptr) {
        XCloseDisplay(display_);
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

std::string XServer::net_wm_name(Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::string text;
    // The length counts units of four bytes, so at most 4096 bytes of a title are read. A missing
    // property or one of another type leaves the text empty.
    if (XGetWindowProperty(
            display_, w, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024,
            False, XInternAtom(display_, "UTF8_STRING", False), &type, &format,
            &count, &after, &data) == Success &&
        data != nullptr && format == 8) {
        text.assign(reinterpret_cast<const char *>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return text;
}

std::optional<XServer::Icon> XServer::wm_hints_icon(Window w)
{
    XWMHints *hints = XGetWMHints(display_, w);
    if (hints == nullptr) {
        return std::nullopt;
    }
    const XWMHints copy = *hints;
    XFree(hints);
    if ((copy.flags & IconPixmapHint) == 0) {
        return std::nullopt;
    }
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    // The hint holds just the pixmap's id, so its size has to be asked for; this fails if the
    // client has freed the pixmap.
    if (XGetGeometry(display_, copy.icon_pixmap, &root, &x, &y, &width, &height,
                     &border, &depth) == 0) {
        return std::nullopt;
    }
    // Without a mask the whole icon counts as opaque.
    Icon icon{capture(copy.icon_pixmap, 0, 0, static_cast<int>(width),
                      static_cast<int>(height)),
              std::vector<bool>(std::size_t{width} * height, true)};
    if ((copy.flags & IconMaskHint) != 0) {
        // A mask smaller than the icon makes this fail, as the rectangle must lie within the
        // pixmap; the icon is then reported as absent.
        XImage *mask = XGetImage(display_, copy.icon_mask, 0, 0, width, height,
                                 1, XYPixmap);
        if (mask == nullptr) {
            return std::nullopt;
        }
        for (unsigned row = 0; row < height; row++) {
            for (unsigned column = 0; column < width; column++) {
                icon.opaque[std::size_t{row} * width + column] =
                    XGetPixel(mask, static_cast<int>(column),
                              static_cast<int>(row)) != 0;
            }
        }
        XDestroyImage(mask);
    }
    return icon;
}

std::optional<XServer::Icon> XServer::net_wm_icon(Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::optional<Icon> icon;
    // Xlib hands 32-bit items over as longs.
    if (XGetWindowProperty(display_, w,
                           XInternAtom(display_, "_NET_WM_ICON", False), 0,
                           1L << 20, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && format == 32 && count >= 2) {
        const auto *items = reinterpret_cast<const unsigned long *>(data);
        const unsigned long width = items[0];
        const unsigned long height = items[1];
        // The property holds width, height and then the pixels row by row, so a 16 by 16 icon
        // needs 2 + 256 = 258 items. Further icons may follow in the same property; the first one
        // is taken.
        if (width > 0 && height > 0 && count >= 2 + width * height) {
            icon =
                Icon{Image(static_cast<int>(width), static_cast<int>(height)),
                     std::vector<bool>(width * height)};
            for (unsigned long k = 0; k < width * height; k++) {
                icon->picture.pixels[k] =
                    static_cast<std::uint32_t>(items[2 + k] & 0xffffffUL);
                // Partly transparent pixels count as not opaque: 0x80ff0000 gives the colour
                // 0xff0000 and false.
                icon->opaque[k] = ((items[2 + k] >> 24U) & 0xffUL) == 0xffUL;
            }
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return icon;
}

std::string XServer::icon_name(Window w)
{
    return window_text(display_, w, XGetIconName);
}

std::pair<std::string, std::string> XServer::wm_class(Window w)
{
    XClassHint hint{nullptr, nullptr};
    std::pair<std::string, std::string> result;
    if (XGetClassHint(display_, w, &hint) != 0) {
        result = {hint.res_name != nullptr ? hint.res_name : "",
                  hint.res_class != nullptr ? hint.res_class : ""};
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return result;
}

// Searches from the root with a stack instead of recursion. All children of a window are compared
// before any of their own children, and the first match by either title wins. The root itself is
// not compared.
std::optional<Window> XServer::find_window(const std::string &title)
{
    std::vector<Window> todo = {DefaultRootWindow(display_)};
    while (!todo.empty()) {
        const Window w = todo.back();
        todo.pop_back();
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, w, &root, &parent, &children, &count) == 0) {
            // The window was destroyed after it had been put on the stack.
            continue;
        }
        for (unsigned int k = 0; k < count; k++) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display_, children[k], &a) == 0 ||
                a.map_state != IsViewable) {
                // Nothing below a window that is not viewable can be viewable either, so the whole
                // branch is left out.
                continue;
            }
            if (wm_name(children[k]) == title ||
                net_wm_name(children[k]) == title) {
                const Window found = children[k];
                XFree(children);
                return found;
            }
            todo.push_back(children[k]);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return std::nullopt;
}

std::pair<int, int> XServer::size(Window w)
{
    XWindowAttributes a;
    if (XGetWindowAttributes(display_, w, &a) == 0) {
        // No X window has a width of 0, so callers take it to mean that the window is gone.
        return {0, 0};
    }
    return {a.width, a.height};
}

std::pair<int, int> XServer::position(Window w)
{
    Window child = 0;
    int x = 0;
    int y = 0;
    // A window's own x and y count from its parent, which may be a window manager's frame, so its
    // corner is translated to the root.
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x,
                          &y, &child);
    return {x, y};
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
    // For a window this fails when it is not viewable or when the rectangle reaches past the
    // screen; the caller then gets an empty image.
    XImage *x = XGetImage(display_, w, left, top, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (x == nullptr) {
        return {};
    }
    if (x->red_mask == 0 && x->green_mask == 0 && x->blue_mask == 0) {
        // A pixmap has no visual of its own; ours are the screen's.
        const Visual *visual = DefaultVisual(display_, DefaultScreen(display_));
        x->red_mask = visual->red_mask;
        x->green_mask = visual->green_mask;
        x->blue_mask = visual->blue_mask;
    }
    // Each channel's place and width, worked out once; and 32-bit pixels
    // read straight from the image in its byte order, which for a client of
    // the other byte order (a big-endian one under qemu-user) XGetPixel
    // reads through its slow general path.
    struct Channel {
        unsigned shift = 0;
        unsigned long mask = 0;
    };
    // Splits a mask into its lowest bit's place and the remaining ones: 0xf800 gives shift 11 and
    // mask 0x1f. A mask of 0 stays 0, which the scaling below must test for before it divides.
    const auto channel_of = [](unsigned long mask) {
        Channel c;
        while (mask != 0 && (mask & 1UL) == 0) {
            mask >>= 1U;
            ++c.shift;
        }
        c.mask = mask;
        return c;
    };
    const Channel red = channel_of(x->red_mask);
    const Channel green = channel_of(x->green_mask);
    const Channel blue = channel_of(x->blue_mask);
    // Stretches a channel to 0 to 255, rounding down: with mask 0x1f, 31 gives 255 and 16 gives
    // 131.
    const auto value = [](unsigned long pixel, const Channel &c) {
        return c.mask == 0 ? 0UL
                           : ((pixel >> c.shift) & c.mask) * 255UL / c.mask;
    };
    const bool direct = x->bits_per_pixel == 32;
    Image image(width, height);
    for (int y = 0; y < height; y++) {
        // Rows may be padded, so the step is bytes_per_line rather than the width times the pixel
        // size.
        const auto *row = reinterpret_cast<const unsigned char *>(x->data) +
                          static_cast<std::ptrdiff_t>(y) * x->bytes_per_line;
        for (int xx = 0; xx < width; xx++) {
            unsigned long p = 0;
            if (direct) {
                const unsigned char *b =
                    row + static_cast<std::ptrdiff_t>(xx) * 4;
                // With the least significant byte first, the bytes 30 20 10 00 (hexadecimal) give
                // 0x00102030.
                p = x->byte_order == LSBFirst
                        ? b[0] | (b[1] << 8U) | (b[2] << 16U) |
                              (static_cast<unsigned long>(b[3]) << 24U)
                        : b[3] | (b[2] << 8U) | (b[1] << 16U) |
                              (static_cast<unsigned long>(b[0]) << 24U);
            } else {
                p = XGetPixel(x, xx, y);
            }
            image.set(xx, y,
                      static_cast<std::uint32_t>((value(p, red) << 16U) |
                                                 (value(p, green) << 8U) |
                                                 value(p, blue)));
        }
    }
    XDestroyImage(x);
    return image;
}

void XServer::focus(Window w)
{
    const auto [width, height] = size(w);
    // With a window manager whose focus follows the pointer, setting the focus alone may not last,
    // so the pointer goes to the window's middle first: for 200 by 100 at (30, 40) that is (130,
    // 90).
    if (width != 0) {
        const auto [x, y] = position(w);
        move_pointer(x + width / 2, y + height / 2);
    }
    // The server refuses the focus to a window that is not viewable; that error is swallowed and
    // the focus stays where it was.
    XSetInputFocus(display_, w, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

// Modifiers go down in the order given and come up in reverse, as from a hand: Ctrl, Shift, A
// down, then A, Shift, Ctrl up. A keysym stands for its key alone, so a capital letter needs Shift
// among the modifiers.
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

// Menus and tooltips usually bypass the window manager and so stay direct children of the root
// with override_redirect set. They come in stacking order, the lowest first; a window made by
// cover() counts too.
std::vector<Window> XServer::popups()
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    std::vector<Window> shown;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent,
                   &children, &count) == 0) {
        return shown;
    }
    for (unsigned k = 0; k < count; k++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display_, children[k], &a) != 0 &&
            a.override_redirect != 0 && a.map_state == IsViewable) {
            shown.push_back(children[k]);
        }
    }
    XFree(children);
    return shown;
}

// Coordinates are those of the screen, so the click goes to whatever is on top at that point.
void XServer::click(int x, int y)
{
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, 0);
    XTestFakeButtonEvent(display_, 1, True, 0);
    XTestFakeButtonEvent(display_, 1, False, 0);
    XSync(display_, False);
}

// Asks as a window manager's close button does; the client decides whether to close, and on return
// it may not have read the message yet.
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
    // With no event mask the message goes to the client that created the window, whatever events
    // it has selected.
    XSendEvent(display_, w, False, NoEventMask, &ev);
    XSync(display_, False);
}

Window XServer::cover(Window w, std::uint32_t rgb)
{
    const Window root = DefaultRootWindow(display_);
    const auto [width, height] = size(w);
    const auto [x, y] = position(w);
    XColor colour{};
    // X colours have 16 bits a channel; times 257 repeats the byte, so 0xff becomes 0xffff and
    // 0x80 becomes 0x8080.
    colour.red = static_cast<unsigned short>(((rgb >> 16U) & 0xffU) * 257U);
    colour.green = static_cast<unsigned short>(((rgb >> 8U) & 0xffU) * 257U);
    colour.blue = static_cast<unsigned short>((rgb & 0xffU) * 257U);
    XAllocColor(display_, DefaultColormap(display_, DefaultScreen(display_)),
                &colour);
    XSetWindowAttributes a{};
    a.background_pixel = colour.pixel;
    // Keeps a window manager from framing or moving the cover. It is placed once and does not
    // follow the window if that moves later.
    a.override_redirect = True;
    const Window cover = XCreateWindow(
        display_, root, x, y, static_cast<unsigned>(width),
        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
        CopyFromParent, CWBackPixel | CWOverrideRedirect, &a);
    XMapRaised(display_, cover);
    XSync(display_, False);
    return cover;
}

void XServer::uncover(Window cover)
{
    XDestroyWindow(display_, cover);
    XSync(display_, False);
}

// Where a window manager runs, the server passes this on to it as a request, so the new size may
// come after the return, or not at all.
void XServer::resize(Window w, int width, int height)
{
    XResizeWindow(display_, w, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(display_, False);
}

// Unlike mapping and resizing, this is not redirected to a window manager, so the window is
// unmapped on return.
void XServer::unmap(Window w)
{
    XUnmapWindow(display_, w);
    XSync(display_, False);
}

// A window manager gets this as a request first; if it puts the window into a frame that is not
// shown, the window is mapped but not viewable.
void XServer::map(Window w)
{
    XMapWindow(display_, w);
    XSync(display_, False);
}

void XServer::iconify(Window w)
{
    // This only sends the root a message for the window manager; without one nothing happens.
    XIconifyWindow(display_, w, DefaultScreen(display_));
    XSync(display_, False);
}

bool XServer::viewable(Window w)
{
    // Viewable means that the window and all its ancestors are mapped, so one in a hidden frame
    // gives false.
    XWindowAttributes a;
    return XGetWindowAttributes(display_, w, &a) != 0 &&
           a.map_state == IsViewable;
}

bool XServer::has_window_manager()
{
    // all_event_masks joins what all clients have selected on the root. The server grants the
    // redirect selection to one client at a time, and holding it is what makes that client the
    // window manager.
    XWindowAttributes a;
    return XGetWindowAttributes(display_, DefaultRootWindow(display_), &a) !=
               0 &&
           (a.all_event_masks & SubstructureRedirectMask) != 0;
}

// Display numbers well above those Xvfb picks for itself from 0 up; the
// lock is made as the X server makes its own (/tmp/.X<n>-lock, the pid in
// ten characters and a newline), so that servers starting meanwhile go
// past the number.
DeadDisplay::DeadDisplay()
{
    // Normally there already, so the result is not looked at; if it is missing after all, bind()
    // below fails.
    mkdir("/tmp/.X11-unix", 01777);
    for (int n = 5000; n < 6000; n++) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        // O_EXCL makes taking the number a single step: if the lock file exists, the number
        // belongs to someone else and the next one is tried.
        const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
        if (fd < 0) {
            continue;
        }
        char pid[16];
        // For pid 1234 this is six spaces, the digits and a newline, 11 bytes. An X server that
        // finds the lock checks whether that process lives, so the number stays taken while this
        // one runs.
        const int length = std::snprintf(pid, sizeof pid, "%10d\n",
                                         static_cast<int>(getpid()));
        const bool written =
            write(fd, pid, static_cast<size_t>(length)) == length;
        close(fd);
        const std::string socket_path = "/tmp/.X11-unix/X" + std::to_string(n);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s",
                      socket_path.c_str());
        // Bound and never listening: a connection is refused, as by the
        // socket of a server that is gone.
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (!written || fd_ < 0 ||
            bind(fd_, reinterpret_cast<const sockaddr *>(&address),
                 sizeof address) != 0) {
            // Kept before close() and unlink() can change it.
            const int error = errno;
            if (fd_ >= 0) {
                close(fd_);
            }
            // The destructor does not run after a throw from here, so the lock has to be removed
            // by hand.
            unlink(lock.c_str());
            throw std::runtime_error("cannot leave a dead server's socket at " +
                                     socket_path + ": " + std::strerror(error));
        }
        name_ = ":" + std::to_string(n);
        lock_ = lock;
        socket_ = socket_path;
        return;
    }
    throw std::runtime_error("no free display number for a dead server");
}

DeadDisplay::~DeadDisplay()
{
    // The lock goes last, so that the number is not up for taking while the socket's file is still
    // there.
    close(fd_);
    unlink(socket_.c_str());
    unlink(lock_.c_str());
}

} // namespace xdrive
