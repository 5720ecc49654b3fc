/*
 * Shows the type screens' dialogs and hands documents and links to the desktop through two
 * process-wide functions that can be replaced; while one is empty, Qt's own call is used. Texts
 * from the database are checked first: a document name must resolve to a path and a link must pass
 * the URL check, otherwise a message is shown and false comes back.
 */
#include "memberships/ui/type_forms_common.h"

#include "core/db/data_module.h"
#include "core/ui/message_boxes.h"
#include "memberships/inscription_types.h"
#include "memberships/type_setup.h"

#include <QDesktopServices>
#include <QDir>
#include <QPushButton>
#include <QUrl>

namespace vd {

Q_LOGGING_CATEGORY(lcTypeForms, "veldesk.memberships.types")

namespace {
// A function-local static is built on first use, so installing a runner does not depend on static
// initialisation order.
TypeDialogRunner& runnerSlot() {
    static TypeDialogRunner runner;
    return runner;
}
DesktopOpener& openerSlot() {
    static DesktopOpener opener;
    return opener;
}
bool openOnDesktop(const QString& target, bool isUrl) {
    if (openerSlot()) return openerSlot()(target, isUrl);
    return QDesktopServices::openUrl(isUrl ? QUrl(target) : QUrl::fromLocalFile(target));
}
}  // namespace

void setTypeDialogRunner(TypeDialogRunner runner) { runnerSlot() = std::move(runner); }

int runTypeDialog(QDialog& dialog) {
    if (runnerSlot()) return runnerSlot()(dialog);
    return dialog.exec();
}

void setDesktopOpener(DesktopOpener opener) { openerSlot() = std::move(opener); }

QString mailDocumentsFolder(const TData& data) { return QDir(data.AppDir).filePath(QStringLiteral("MailDocs")); }

bool openFollowUpDocument(const TData& data, const QString& docname) {
    const QString path = FollowUpDocumentPath(mailDocumentsFolder(data), docname);
    if (path.isEmpty()) {
        ShowInfoMessage(kMsgDocumentNotOpened);
        return false;
    }
    return openOnDesktop(path, false);
}

bool openHelpLink(const QString& url) {
    // A blank link returns false without a message, unlike a refused one.
    if (url.trimmed().isEmpty()) return false;
    if (!IsOpenableHelpUrl(url)) {
        ShowInfoMessage(kMsgOnlyWebLinks);
        return false;
    }
    return openOnDesktop(url.trimmed(), true);
}

QPushButton* typeFormButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

}  // namespace vd
