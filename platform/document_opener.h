#pragma once
// Opening a stored document with the program the desktop associates with its type (a word
// processor, a spreadsheet, a PDF or picture viewer). The callers decide which files may be
// opened at all; this layer only hands the checked path on. RecordingDocumentOpener stands in
// where no desktop is available, and in tests.
#include <QString>
#include <QStringList>

namespace vd {

class DocumentOpener {
public:
    virtual ~DocumentOpener();
    // True when the desktop accepted the request.
    virtual bool open(const QString& path) = 0;
};

// The desktop's own "open" of a local file (QDesktopServices: a file URL, never a shell).
class DesktopDocumentOpener : public DocumentOpener {
public:
    bool open(const QString& path) override;
};

// Opens nothing; keeps the paths it was asked to open, in order.
class RecordingDocumentOpener : public DocumentOpener {
public:
    bool open(const QString& path) override {
        opened << path;
        return accept;
    }
    QStringList opened;
    bool accept = true;
};

}  // namespace vd
