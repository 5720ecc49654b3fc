// The one reading of a week-grid cell, and the inscription form, the type editor, the mass change
// and the stored windows all keeping to it.
#include "memberships/inscription_choice.h"
#include "memberships/inscriptions.h"
#include "memberships/mass_change.h"
#include "memberships/type_setup.h"
#include "memberships/week_cells.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

struct Case {
    const char* cell;
    WeekCellKind kind;
    QTime from, to;
};

const Case kCases[] = {
    {"09:00  ..  12:30", WeekCellKind::Window, QTime(9, 0), QTime(12, 30)},
    {" 18:00  ..  21:30 ", WeekCellKind::Window, QTime(18, 0), QTime(21, 30)},  // blanks around it
    {"00:00  ..  23:59", WeekCellKind::Window, QTime(0, 0), QTime(23, 59)},
    {"10:00  ..  10:00", WeekCellKind::Window, QTime(10, 0), QTime(10, 0)},   // one moment
    {"", WeekCellKind::Blank, {}, {}},
    {"    ", WeekCellKind::Blank, {}, {}},
    {"12:30  ..  09:00", WeekCellKind::Invalid, {}, {}},  // backward
    {"22:00  ..  02:00", WeekCellKind::Invalid, {}, {}},  // over midnight
    {"22:00  ..  00:00", WeekCellKind::Invalid, {}, {}},  // to midnight of the next day
    {"25:00  ..  26:00", WeekCellKind::Invalid, {}, {}},
    {"  :    ..  12:30", WeekCellKind::Invalid, {}, {}},  // an edit left unfilled
    {"09:00  ..    :  ", WeekCellKind::Invalid, {}, {}},
    {"09:00 - 12:30", WeekCellKind::Invalid, {}, {}},
    {"09:00 ..  12:30", WeekCellKind::Invalid, {}, {}},
    {"09:00  ..  12:30x", WeekCellKind::Invalid, {}, {}},
    {"9:00  ..  12:30", WeekCellKind::Invalid, {}, {}},
};

TEST(WeekCells, EveryGridReadsACellAlike) {
    for (const Case& c : kCases) {
        const QString cell = QString::fromLatin1(c.cell);
        SCOPED_TRACE(c.cell);
        const WeekCellReading r = ReadWeekCell(cell);
        ASSERT_EQ(r.kind, c.kind);
        const bool window = c.kind == WeekCellKind::Window;
        if (window) {
            EXPECT_EQ(r.from, c.from);
            EXPECT_EQ(r.to, c.to);
            EXPECT_EQ(ReadWeekCell(WeekCellOf(r.from, r.to)).kind, WeekCellKind::Window);
        }

        // The inscription form: Tuesday's first window.
        WeekGridCells formCells;
        formCells[1][1] = cell;
        const WeekGridRows rows = weekGridRows(formCells, 40, 12);
        EXPECT_EQ(rows.valid, c.kind != WeekCellKind::Invalid);
        EXPECT_EQ(rows.rows.size(), window ? 1u : 0u);
        if (window) EXPECT_EQ(rows.rows[0].window, (WeeklyWindow{2, 1, c.from, c.to}));

        // The type editor.
        WeekGrid typeGrid;
        typeGrid.cell(2, 1) = cell;
        const auto typeWindows = WeekWindowsFromGrid(typeGrid);
        EXPECT_EQ(typeWindows.has_value(), c.kind != WeekCellKind::Invalid);
        if (typeWindows) EXPECT_EQ(typeWindows->size(), window ? 1u : 0u);
        if (window) EXPECT_EQ(ParseWeekCell(cell), std::make_pair(c.from, c.to));

        // The mass change.
        bool ok = false;
        const auto massWindow = parseWeekCell(cell, &ok);
        EXPECT_EQ(ok, c.kind != WeekCellKind::Invalid);
        EXPECT_EQ(massWindow.has_value(), window);

        // The stored windows keep the same rule on their times.
        if (window) EXPECT_EQ(checkInscriptionWindows({{std::nullopt, 0, 0, 2, c.from, c.to, 1}}), 0);
    }
    EXPECT_EQ(checkInscriptionWindows({{std::nullopt, 0, 0, 2, QTime(22, 0), QTime(2, 0), 1}}), kMsgBadInscriptionWindow);
}

}  // namespace
