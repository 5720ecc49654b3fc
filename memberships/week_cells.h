#pragma once
// The one reading of a cell of a week grid, which the inscription form, the type editor and the
// mass change share, and the one rule of a weekly window's times, which the stored windows of
// inscriptions keep too. A cell reads "hh:mm  ..  hh:mm": the start in characters 1 to 5, the
// separator, the end in characters 12 to 16.
#include <QString>
#include <QTime>

namespace vd {

inline const QString kWeekCellSeparator = QStringLiteral("  ..  ");

// The cell of a window: "09:00  ..  12:30".
QString WeekCellOf(const QTime& from, const QTime& to);

// Whether a window from `from` to `to` can be kept: both times set and the end not before the
// start (a window of one moment, start and end equal, is kept). A window that runs backward or
// over midnight (22:00 to 02:00) is refused: the desk compares the time of a visit with the
// window's times within its weekday, so such a window would never open.
bool WeekWindowTimesValid(const QTime& from, const QTime& to);

enum class WeekCellKind {
    Blank,    // nothing but blanks: no window
    Window,   // a window that WeekWindowTimesValid keeps
    Invalid,  // anything else; the grid it stands in is refused whole
};
struct WeekCellReading {
    WeekCellKind kind = WeekCellKind::Blank;
    QTime from;  // set for a Window
    QTime to;
};

// A cell as typed or shown: blanks around it aside, exactly the text of WeekCellOf with two valid
// times that WeekWindowTimesValid keeps.
WeekCellReading ReadWeekCell(const QString& cell);

}  // namespace vd
