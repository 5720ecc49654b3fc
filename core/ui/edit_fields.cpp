/*
 * Gives entry fields their shared behaviour. One event filter on the application watches clicks in
 * masked line edits, and two makers build the fields for a time and for hours. ParseTypedTime and
 * hoursOf turn the content of such fields back into values, with an invalid time or a null variant
 * for nothing usable.
 */
#include "core/ui/edit_fields.h"

#include "core/ui/message_boxes.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>

namespace vd {

namespace {

// Nothing typed yet: the field shows only its separators and blanks.
bool nothingTyped(const QLineEdit* e) {
    // The text of a masked field keeps its separators, so isEmpty() would not do: ":" counts as
    // nothing typed, "1:" does not.
    const QString t = e->text();
    return std::none_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

class MaskedFieldFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            auto* edit = qobject_cast<QLineEdit*>(watched);
            if (edit && !edit->inputMask().isEmpty() && nothingTyped(edit)) {
                // After the line edit has placed the cursor where the click fell.
                QPointer<QLineEdit> guard(edit);
                // The zero timer fires once the click has been handled. The test is repeated there
                // because text may have arrived meanwhile.
                QTimer::singleShot(0, edit, [guard] {
                    if (guard && nothingTyped(guard)) {
                        guard->deselect();
                        guard->setCursorPosition(0);
                    }
                });
            }
        }
        // The event is only observed; returning true would keep the click from the field.
        return false;
    }
};

}  // namespace

void installEditFieldBehaviour(QApplication& app) {
    const QString name = QStringLiteral("vdMaskedFieldFilter");
    // A second call finds the filter by its name and adds no other.
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new MaskedFieldFilter(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

// Reads "7" as 07:00, "730" as 07:30 and "18:45" as it stands. "7:5" fits neither pattern, so
// hours stays -1 and the range test returns an invalid time, as it does for "2460".
QTime ParseTypedTime(const QString& text) {
    static const QRegularExpression withColon(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    const QString t = text.trimmed();
    int hours = -1, minutes = 0;
    if (const QRegularExpressionMatch m = withColon.match(t); m.hasMatch()) {
        hours = m.captured(1).toInt();
        minutes = m.captured(2).toInt();
    } else if (digits.match(t).hasMatch()) {
        // One or two digits are the hour; three or four are the hour and two digits of minutes.
        if (t.size() <= 2) {
            hours = t.toInt();
        } else {
            hours = t.left(t.size() - 2).toInt();
            minutes = t.right(2).toInt();
        }
    }
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return QTime();
    return QTime(hours, minutes);
}

QLineEdit* makeTimeEdit(const QTime& time, QWidget* parent) {
    auto* e = new QLineEdit(time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString(), parent);
    e->setPlaceholderText(QStringLiteral("HH:mm"));
    // Lets half-typed text such as "7:" through and checks no range; that is left to
    // ParseTypedTime.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,2}:?\\d{0,2}$")), e));
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        // Text that gives no time stays as typed.
        if (const QTime t = ParseTypedTime(e->text()); t.isValid()) e->setText(t.toString(QStringLiteral("HH:mm")));
    });
    return e;
}

QSpinBox* makeHoursEdit(const QVariant& stored, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    // One below the smallest value stands for the empty field.
    box->setRange(-1, 99999);
    // A blank, because Qt takes an empty special text as none and would show -1.
    box->setSpecialValueText(QStringLiteral(" "));
    box->setValue(stored.isNull() || !stored.isValid() ? -1 : stored.toInt());
    return box;
}

QVariant hoursOf(const QSpinBox* box) {
    // The null variant still has the type int; given back to makeHoursEdit, it shows the empty
    // field again.
    return box->value() < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(box->value());
}

// Without changes the question is not asked.
bool MayDropChanges(bool changed) { return !changed || ConfirmMessage(kMsgDropChanges) == mrYes; }

}  // namespace vd
