/*
 * Only top-level widgets are searched, so a widget embedded in another window is never matched.
 */
#include "core/ui/window_steps.h"

#include <QApplication>
#include <QWidget>

namespace vd {

void minimiseShownWindows(const QStringList& objectNames) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (objectNames.contains(w->objectName()) && w->isVisible() && !w->isMinimized()) w->showMinimized();
}

}  // namespace vd
