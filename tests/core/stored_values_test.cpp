// Dates read back from either engine: SQLite's text in its several shapes, PostgreSQL's types.
#include "core/db/stored_values.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace vd;

// The text cases cover a leap day, days and months that do not exist, and a letter among the
// digits. A time after the date is dropped, so 02:30 on a day when clocks change leaves the day as
// it is.
TEST(StoredDate, ReadsEveryShapeAndRefusesWhatIsNoDate) {
    const struct {
        QVariant value;
        QDate expected;
    } cases[] = {
        {QStringLiteral("2026-12-28"), QDate(2026, 12, 28)},
        {QStringLiteral("2024-02-29"), QDate(2024, 2, 29)},
        {QStringLiteral("2026-03-29T02:30:00"), QDate(2026, 3, 29)},
        {QStringLiteral("2026-03-29 02:30:00.000"), QDate(2026, 3, 29)},
        {QStringLiteral("2026-02-30"), QDate()},
        {QStringLiteral("2026-13-01"), QDate()},
        {QStringLiteral("2026-1a-01"), QDate()},
        {QStringLiteral(""), QDate()},
        {QVariant(), QDate()},
        {QDate(2025, 1, 31), QDate(2025, 1, 31)},
        {QDateTime(QDate(2025, 10, 26), QTime(2, 30)), QDate(2025, 10, 26)},
    };
    // Two null QDate values compare equal, so the refused inputs can share this check.
    for (const auto& c : cases) EXPECT_EQ(storedDate(c.value), c.expected) << c.value.toString().toStdString();
}
