#include "core/ui/program_quit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace vd {

namespace {

bool quitting = false;

// Sees the application's quit event before the application closes its windows. When a window
// refuses and the quit is given up, the flag drops again with the next turn of the event loop.
class QuitWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            quitting = true;
            QTimer::singleShot(0, this, [] { quitting = false; });
        }
        return false;
    }
};

}  // namespace

void watchApplicationQuit() {
    static QPointer<QuitWatcher> watcher;
    QCoreApplication* app = QCoreApplication::instance();
    if (watcher || !app) return;
    watcher = new QuitWatcher(app);
    app->installEventFilter(watcher);
}

bool applicationQuitting() { return quitting; }

}  // namespace vd
