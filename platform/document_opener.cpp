#include "platform/document_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace vd {

DocumentOpener::~DocumentOpener() = default;

bool DesktopDocumentOpener::open(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

}  // namespace vd
