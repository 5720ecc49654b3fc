#include "reservations/kiosk_day_grid.h"

#include "core/db/data_module.h"

namespace vd {

KioskDayGridOptions KioskDayGridOptionsOf(const KioskSession& s, const QDateTime& now, int mode) {
    KioskDayGridOptions o;
    o.groupId = s.ChosenGroup;
    o.date = s.ChosenDate;
    o.now = now;
    o.mode = mode;
    o.nowMode = s.NowMode;
    o.joinMode = s.JoinMode;
    o.memberNumber = s.memberNumber;
    o.language = s.memberLanguage;
    return o;
}

KioskCellPaint KioskCellColour(const QString&, bool, int, bool) { return {}; }

void KioskDayGrid::build(TData&, const KioskDayGridOptions& options) {
    options_ = options;
    rows_.clear();
    colCount_ = 1;
    verticalMode_ = false;
}

QString KioskDayGrid::cellText(int col, int row) const {
    if (row < 0 || row >= rowCount() || col < 0) return {};
    const KioskGridRow& r = rows_[row];
    if (col == 0) return r.name;
    return col - 1 < int(r.cells.size()) ? r.cells[col - 1].text : QString();
}

QTime KioskDayGrid::slotStart(int col, int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return QTime::fromString(cellText(col, rows_[row].info.TimeRow), QStringLiteral("HH:mm"));
}

int KioskDayGrid::atomId(int col, int row) const {
    if (row < 0 || row >= rowCount() || col < 1) return 0;
    const KioskGridRow& r = rows_[row];
    return col - 1 < int(r.cells.size()) ? r.cells[col - 1].atomId : 0;
}

unsigned KioskDayGrid::coachColour(int col, int row) const {
    if (row < 0 || row >= rowCount() || col < 1) return 0;
    const KioskGridRow& r = rows_[row];
    return col - 1 < int(r.cells.size()) ? r.cells[col - 1].coachColour : 0;
}

KioskCellPaint KioskDayGrid::paint(int col, int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return KioskCellColour(cellText(col, row), rows_[row].info.IsTimeRow, col, options_.joinMode);
}

QString KioskDayGrid::GetCellText(TData&, int col, int row) { return cellText(col, row); }

}  // namespace vd
