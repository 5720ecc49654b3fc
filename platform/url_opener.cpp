/*
 * Passes addresses to the installed opener or, without one, to the desktop's; OpenWebAddress
 * returns false for an invalid address before any opener is asked.
 */
#include "platform/url_opener.h"

#include <QDesktopServices>

namespace vd {

namespace {
UrlOpener* installed = nullptr;
}

UrlOpener::~UrlOpener() = default;

bool DesktopUrlOpener::open(const QUrl& url) { return QDesktopServices::openUrl(url); }

UrlOpener& urlOpener() {
    static DesktopUrlOpener desktop;
    return installed ? *installed : desktop;
}

void setUrlOpener(UrlOpener* opener) { installed = opener; }

bool OpenWebAddress(const QUrl& url) { return url.isValid() && urlOpener().open(url); }

}  // namespace vd
