#include "members/ui/due_blink.h"

#include "ledger/dues.h"

#include <QGuiApplication>
#include <QPalette>

namespace vd {

namespace {
QRgb windowColour() { return QGuiApplication::palette().color(QPalette::Base).rgb() & 0xFFFFFF; }
void setBackground(QLineEdit* field, QRgb colour) {
    QPalette p = field->palette();
    p.setColor(QPalette::Base, QColor::fromRgb(colour));
    field->setPalette(p);
}
}  // namespace

void timerBlinkTimer(bool dueBlink, const QWidget* birthday, const std::vector<DueBlinkField>& fields) {
    const unsigned birthdayColour = birthday ? birthday->palette().color(QPalette::Base).rgb() & 0xFFFFFF : 0;
    if (!dueBlinkStepRuns(dueBlink, birthdayColour)) return;
    for (const DueBlinkField& f : fields) {
        if (!f.field || (f.onlyWithText && f.field->text().trimmed().isEmpty())) continue;
        const unsigned current = f.field->palette().color(QPalette::Base).rgb() & 0xFFFFFF;
        setBackground(f.field, nextDueBlinkColour(current, windowColour()));
    }
}

void clearDueBlink(QLineEdit* field) {
    if (field) setBackground(field, windowColour());
}

}  // namespace vd
