#pragma once
// The print preview a call opens, seen and closed from the event loop so that the call returns:
// schedule closeNextPreview before the call, then read the name of the preview that was shown.
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QString>
#include <QTimer>

namespace vd::test {

// Once the event loop runs (inside the preview's exec), records the object name of the visible
// print preview in `shown` and closes it.
inline void closeNextPreview(QString& shown) {
    QTimer::singleShot(0, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(w); preview && preview->isVisible()) {
                shown = preview->objectName();
                preview->reject();
            }
    });
}

}  // namespace vd::test
