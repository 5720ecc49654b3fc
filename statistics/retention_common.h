#pragma once
// What every retention computation shares: the months of the chosen period, the classes that
// visits, absence and membership months fall into, whole percentages, and the one way a
// computation's result reaches its scratch table (replaced whole, in one transaction, only
// once the computation finished: a cancelled or failed run keeps the table it had).
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// The months of an analysis: from the first day of the from-month to the last day of the
// until-month, both included; an until-month before the from-month gives the from-month alone.
struct RetentionPeriod {
    QDate start;         // first day of the from-month
    int monthCount = 1;  // at least 1

    static RetentionPeriod of(int fromYear, int fromMonth, int untilYear, int untilMonth);
    // Month i (1..monthCount): its first and its last day.
    QDate monthStart(int i) const { return start.addMonths(i - 1); }
    QDate monthEnd(int i) const { return monthStart(i).addMonths(1).addDays(-1); }
    QDate end() const { return monthEnd(monthCount); }
};

// The period a retention window proposes when it opens on `today`: the twelve months that end
// with today's month.
RetentionPeriod DefaultRetentionPeriod(const QDate& today);

// "2005/ 03": the year, "/ " and the month with a leading zero, so that text order is time order.
QString RetentionMonthStr(int year, int month);
inline int RetentionMonthIndex(int year, int month) { return year * 100 + month; }

// The weekly frequency class of a member's visits (or booking lines) in one month, visits x 7 / 30
// per week: 0 for below 1 (1 to 4 visits), 1 for 1 up to 2 (5 to 8), 2 for 2 up to 3 (9 to 12),
// 3 for 3 and more (13 and more). -1 for no visit: in no class.
int FrequencyClass(qint64 visitsInMonth);
// The absence class of the days from a member's last visit to the first of the month: 0 for 1 to
// 7 days, 1 for 8 to 15, 2 for 16 to 22, 3 for 23 and more.
int AbsenceClass(qint64 days);
// The membership-duration class of whole months since the first start: 0 below 3 (m3), 1 for
// 3-5 (m36), 2 for 6-8 (m69), 3 for 9-11 (m912), 4 for 12-17 (m1218), 5 for 18-23 (m1824),
// 6 for 24 and more (m24).
int DurationClass(qint64 months);
// count x 100 / total rounded to a whole number, halves to even; 0 when total is 0.
int WholePercent(qint64 count, qint64 total);

// A computation's result: the rows of one scratch table, the values in `columns` order (the
// auto-numbered `id` left out; rows get it in their order).
struct ScratchRows {
    QString table;
    QStringList columns;
    std::vector<QVariantList> rows;

    // The value of `column` in row `row`; an invalid QVariant for an unknown column.
    QVariant value(size_t row, const QString& column) const;
};

// The progress of a computation: outer steps done of total (months, or rows of one walk);
// answers false when the run is to stop (Cancel): the computation then returns nothing.
using RetentionProgress = std::function<bool(int done, int total)>;

// The fourteen result tables, in the order the retention window makes them empty when it opens.
const QStringList& RetentionTables();

// Replaces the scratch table's rows by `rows` in one transaction on `scratch` (the window's
// scratch() or a worker's scratchForThread()). Only a table of RetentionTables(). Throws DbError; the table is then as it was.
void StoreScratchRows(const QSqlDatabase& scratch, const ScratchRows& rows);

// Reads a scratch table back in `id` order with the given columns.
ScratchRows ReadScratchRows(const QSqlDatabase& scratch, const QString& table, const QStringList& columns);

}  // namespace vd
