#pragma once
// A modal form a call is about to open, worked on once it shows: `work` runs on the next turn
// of the event loop on the visible top-level window of that class (the call's exec() runs that
// loop), so a test fills in and closes the form the call opened.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace vd::test {

// A form that is not shown yet at that turn (its constructor ran the event loop) is looked for
// again a little later, for up to about two seconds.
template <class Form>
void whenShown(std::function<void(Form&)> work, int triesLeft = 200) {
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [work, triesLeft] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<Form*>(w); form && form->isVisible()) {
                work(*form);
                return;
            }
        if (triesLeft > 0) whenShown<Form>(work, triesLeft - 1);
    });
}

// Types `path` into the program's own file dialog as a user would: the folder of an absolute
// path, then the name in the name field. selectFile() leaves that field alone once it has the
// focus, which a shown dialog gives it at a moment of its own, so the dialog would answer with
// the name it proposed.
inline void typeFileName(QFileDialog& dialog, const QString& path) {
    const QFileInfo info(path);
    if (!info.isRelative()) dialog.setDirectory(info.absolutePath());
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(info.isRelative() ? path : info.fileName());
    else
        dialog.selectFile(path);
}

}  // namespace vd::test
