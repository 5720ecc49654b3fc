#pragma once
// What the inscription type screens share: how a screen shows the dialog it opens (tests and
// unattended runs put their own in), the opening of documents and help links that come from
// the database (only a file of the mail-documents folder, only a web link), and small makers.
#include <QDialog>
#include <QLoggingCategory>
#include <QString>
#include <functional>

class QPushButton;
class QWidget;

namespace vd {

class TData;

Q_DECLARE_LOGGING_CATEGORY(lcTypeForms)

// Shows a modal dialog and returns its result. A test installs a runner that drives the
// dialog instead; an empty function restores exec().
using TypeDialogRunner = std::function<int(QDialog&)>;
void setTypeDialogRunner(TypeDialogRunner runner);
int runTypeDialog(QDialog& dialog);

// Hands a checked file path or web link to the desktop; a test installs its own.
using DesktopOpener = std::function<bool(const QString& target, bool isUrl)>;
void setDesktopOpener(DesktopOpener opener);
// The mail-documents folder of the program folder.
QString mailDocumentsFolder(const TData& data);
// Opens a follow-up's document when it is a plain file of the mail-documents folder; else
// says so by number. Whether it was handed on.
bool openFollowUpDocument(const TData& data, const QString& docname);
// Opens a help link when it is an http(s) link; else says so by number.
bool openHelpLink(const QString& url);

QPushButton* typeFormButton(QWidget* parent, const char* name, const QString& text, const QString& hint = QString());

}  // namespace vd
