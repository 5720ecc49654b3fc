#pragma once
// Opening a web address in the desktop's browser. The callers decide which addresses may be
// opened at all (https of the program's own services); this layer only hands the checked
// address on. Tests put a recording opener in place of the desktop's.
#include <QList>
#include <QUrl>

namespace vd {

class UrlOpener {
public:
    virtual ~UrlOpener();
    // True when the desktop accepted the request.
    virtual bool open(const QUrl& url) = 0;
};

// The desktop's own "open" of a web address (QDesktopServices, never a shell).
class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};

// Opens nothing; keeps the addresses it was asked to open, in order.
class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// The program's opener: the desktop's unless one was put in its place (null: the desktop's
// again). The caller keeps the one it puts in place alive while it is in use.
UrlOpener& urlOpener();
void setUrlOpener(UrlOpener* opener);
// Opens the address with the program's opener.
bool OpenWebAddress(const QUrl& url);

}  // namespace vd
