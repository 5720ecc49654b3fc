/*
 * Turns a window's two times into cell text and reads such text back by fixed character positions,
 * refusing what the shared time check does not keep.
 */
#include "memberships/week_cells.h"

namespace vd {

namespace {

constexpr qsizetype kTimeLength = 5;
const QString kTimeFormat = QStringLiteral("HH:mm");

}  // namespace

QString WeekCellOf(const QTime& from, const QTime& to) {
    return from.toString(kTimeFormat) + kWeekCellSeparator + to.toString(kTimeFormat);
}

bool WeekWindowTimesValid(const QTime& from, const QTime& to) { return from.isValid() && to.isValid() && !(to < from); }

WeekCellReading ReadWeekCell(const QString& cell) {
    const QString text = cell.trimmed();
    if (text.isEmpty()) return {};
    WeekCellReading out;
    out.kind = WeekCellKind::Invalid;
    // 5 + 6 + 5 makes 16 characters, so "9:00  ..  12:30" with its 15 is Invalid before a time is
    // parsed.
    if (text.size() != 2 * kTimeLength + kWeekCellSeparator.size() || text.mid(kTimeLength, kWeekCellSeparator.size()) != kWeekCellSeparator)
        return out;
    const QTime from = QTime::fromString(text.left(kTimeLength), kTimeFormat);
    const QTime to = QTime::fromString(text.right(kTimeLength), kTimeFormat);
    // A text such as "25:00" parses to an invalid QTime and is caught here.
    if (!WeekWindowTimesValid(from, to)) return out;
    return {WeekCellKind::Window, from, to};
}

}  // namespace vd
