/*
 * Redirects a window through the Composite extension and names its contents as a pixmap; captures
 * then read that pixmap at the size taken on construction.
 */
#include "kept_picture.h"

#include <X11/extensions/Xcomposite.h>

#include <stdexcept>

namespace xdrive
{

KeptPicture::KeptPicture(XServer &x, Window w) : x_(x), window_(w)
{
    int event = 0;
    int error = 0;
    if (XCompositeQueryExtension(x.display(), &event, &error) == 0) {
        throw std::runtime_error("the X server has no Composite extension");
    }
    std::tie(width_, height_) = x.size(w);
    XCompositeRedirectWindow(x.display(), w, CompositeRedirectAutomatic);
    pixmap_ = XCompositeNameWindowPixmap(x.display(), w);
    // Waits until the server has carried out both requests, so the pixmap exists before the caller
    // lets the client go.
    XSync(x.display(), False);
}

KeptPicture::~KeptPicture()
{
    XFreePixmap(x_.display(), pixmap_);
    XCompositeUnredirectWindow(x_.display(), window_,
                               CompositeRedirectAutomatic);
    XSync(x_.display(), False);
}

Image KeptPicture::picture()
{
    // A pixmap is a drawable as a window is; both are X resource ids.
    return x_.capture(pixmap_, 0, 0, width_, height_);
}

} // namespace xdrive
