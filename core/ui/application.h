#pragma once
// The program's application object. An exception that escapes a slot or an event handler
// ends in notify(): it is logged (veldesk.core.ui, with the receiver, the event and, for a
// database error, the statement), the user is told by message number once the event loop is
// free again, and the program goes on with the next event.
#include <QApplication>
#include <atomic>
#include <exception>

namespace vd {

class VeldeskApplication : public QApplication {
    Q_OBJECT
public:
    VeldeskApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void escaped(const std::exception* e, QObject* receiver, QEvent* event);

    // A box already waiting to be shown: a handler that throws again on every repaint does not
    // pile up boxes.
    std::atomic<bool> boxPending_{false};
};

}  // namespace vd
