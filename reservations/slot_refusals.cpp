/*
 * Builds one text from a run's refusals: a heading, then a line for each slot.
 */
#include "reservations/slot_refusals.h"

#include "core/texts/messages.h"

namespace vd {

QString SlotRefusalsText(const std::vector<SlotRefusal>& refusals) {
    if (refusals.empty()) return {};
    QStringList lines{GetMessageText(kMsgSlotsLeftOut)};
    for (const SlotRefusal& r : refusals) {
        QString text = GetMessageText(r.message);
        // Each call fills the lowest-numbered placeholder left, so the arguments must be in
        // placeholder order.
        for (const QString& a : r.args) text = text.arg(a);
        QString at = r.start.toString(QStringLiteral("hh:mm"));
        if (!r.where.isEmpty()) at.prepend(r.where + QLatin1Char(' '));
        lines << at + QStringLiteral(": ") + text;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace vd
