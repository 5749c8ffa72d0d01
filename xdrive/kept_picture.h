#ifndef XDRIVE_KEPT_PICTURE_H
#define XDRIVE_KEPT_PICTURE_H

#include "image.h"
#include "xserver.h"

#include <X11/Xlib.h>

namespace xdrive
{

// What a window shows, kept by the X server for us after the window is
// gone: the window is redirected through the Composite extension and its
// contents named as a pixmap of ours, which outlives it. So the last
// picture of a client that closes its window and exits can still be read.
class KeptPicture
{
  public:
    // The window must be viewable, and keep its size.
    KeptPicture(XServer &x, Window w);
    ~KeptPicture();
    KeptPicture(const KeptPicture &) = delete;
    KeptPicture &operator=(const KeptPicture &) = delete;

    // What the window shows now, or showed last before it was destroyed.
    Image picture();

  private:
    XServer &x_;
    Window window_;
    Pixmap pixmap_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace xdrive

#endif
