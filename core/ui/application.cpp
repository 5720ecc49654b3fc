#include "core/ui/application.h"
#include "core/ui/edit_fields.h"

#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/ui_log.h"

#include <QEvent>
#include <QMetaEnum>
#include <QMetaObject>

namespace vd {

VeldeskApplication::VeldeskApplication(int& argc, char** argv) : QApplication(argc, argv) { installEditFieldBehaviour(*this); }

bool VeldeskApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        escaped(&e, receiver, event);
    } catch (...) {
        escaped(nullptr, receiver, event);
    }
    return false;
}

void VeldeskApplication::escaped(const std::exception* e, QObject* receiver, QEvent* event) {
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event ? event->type() : QEvent::None);
    QString where = QStringLiteral("an exception escaped the handler of %1 for %2")
                        .arg(type ? QString::fromLatin1(type) : QString::number(event ? int(event->type()) : 0),
                             receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("nothing"));
    if (receiver && !receiver->objectName().isEmpty()) where += QStringLiteral(" '") + receiver->objectName() + QLatin1Char('\'');
    const QString text = e ? errorLogText(*e) : QStringLiteral("an exception of unknown type");
    qCCritical(lcUi).noquote() << where + QStringLiteral(": ") + text;
    const int message = e ? errorMessageNumber(*e, kMsgActionFailed) : kMsgActionFailed;
    // The box waits for the event loop of the main thread: the exception may have come from
    // a paint event or from another thread's object.
    if (boxPending_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            ShowErrorMessage(message);
            boxPending_ = false;  // what escapes while the box is open is only logged
        },
        Qt::QueuedConnection);
}

}  // namespace vd
