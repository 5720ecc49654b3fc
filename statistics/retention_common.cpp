// structure: writes the tables its callers name
// (only the retention result tables below: any other name is refused)
#include "statistics/retention_common.h"

#include "core/base/money.h"
#include "core/db/sql.h"

#include <QSqlQuery>

namespace vd {

// Turns a choice of months into a period, sorts counts into classes and carries finished rows to
// and from the scratch tables. The duration pages use the class numbers directly as array
// positions, so classes, column lists and array sizes must change together. Storing numbers the
// rows from 1 in vector order and reading sorts by that id, so a result comes back in the order it
// was computed.
RetentionPeriod RetentionPeriod::of(int fromYear, int fromMonth, int untilYear, int untilMonth) {
    RetentionPeriod p;
    p.start = QDate(fromYear, fromMonth, 1);
    const QDate until(untilYear, untilMonth, 1);
    // The smallest n >= 1 with start + n months after the until-month's first day.
    p.monthCount = 1;
    while (p.start.addMonths(p.monthCount) <= until) ++p.monthCount;
    return p;
}

RetentionPeriod DefaultRetentionPeriod(const QDate& today) {
    const QDate until(today.year(), today.month(), 1);
    // Both end months count, so eleven back makes twelve: 15 March 2024 gives April 2023 to March
    // 2024.
    const QDate from = until.addMonths(-11);
    return RetentionPeriod::of(from.year(), from.month(), until.year(), until.month());
}

QString RetentionMonthStr(int year, int month) {
    return QStringLiteral("%1/ %2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

int FrequencyClass(qint64 visits) {
    if (visits <= 0) return -1;
    // visits x 7 / 30 below 1, 2, 3: compared in whole numbers, so no rounding moves a bound.
    const qint64 sevenfold = visits * 7;
    // 4 visits give 28 and stay in class 0; 5 give 35 and move to class 1.
    if (sevenfold < 30) return 0;
    if (sevenfold < 60) return 1;
    if (sevenfold < 90) return 2;
    return 3;
}

int AbsenceClass(qint64 days) {
    // Zero or negative days also land here.
    if (days <= 7) return 0;
    if (days <= 15) return 1;
    if (days <= 22) return 2;
    return 3;
}

int DurationClass(qint64 months) {
    // A negative count, from a start after the month, falls in class 0 too, so the result is a
    // valid array position.
    if (months < 3) return 0;
    if (months < 6) return 1;
    if (months < 9) return 2;
    if (months < 12) return 3;
    if (months < 18) return 4;
    if (months < 24) return 5;
    return 6;
}

int WholePercent(qint64 count, qint64 total) {
    // An empty cohort has no members to divide by.
    if (total == 0) return 0;
    // Multiplying first keeps the fraction for the rounding: 1 of 8 is 12.5 and gives 12, 3 of 8
    // is 37.5 and gives 38.
    return int(divRoundHalfEven(count * 100, total));
}

QVariant ScratchRows::value(size_t row, const QString& column) const {
    const qsizetype c = columns.indexOf(column);
    // A row may be shorter than the column list, so its own length is checked as well.
    if (c < 0 || row >= rows.size() || c >= rows[row].size()) return {};
    return rows[row][c];
}

const QStringList& RetentionTables() {
    static const QStringList tables{
        QStringLiteral("NotCome"),      QStringLiteral("FreQTot"),       QStringLiteral("FreqMonthIns"),
        QStringLiteral("FreqInsMonth"), QStringLiteral("ValidTotal"),    QStringLiteral("ValidInsMonth"),
        QStringLiteral("ValidMonthIns"), QStringLiteral("AVGTotal"),     QStringLiteral("AVGInsMonth"),
        QStringLiteral("AVGMonthlns"),  QStringLiteral("RetMemb"),       QStringLiteral("Retention"),
        QStringLiteral("FreqActMonthGroup"), QStringLiteral("FreqActMonth")};
    return tables;
}

void StoreScratchRows(const QSqlDatabase& scratch, const ScratchRows& rows) {
    // Placeholders bind values, not names, so the table name becomes part of the SQL text and is
    // checked before any is built.
    if (!RetentionTables().contains(rows.table))
        throw DbError(QStringLiteral("not a retention result table: ") + rows.table);
    QStringList marks;
    for (qsizetype i = 0; i < rows.columns.size(); ++i) marks << QStringLiteral("?");
    QStringList quoted;
    for (const QString& c : rows.columns) quoted << QLatin1Char('"') + c + QLatin1Char('"');
    Transaction tx(scratch);
    execSql(scratch, QStringLiteral("DELETE FROM ") + rows.table);
    PreparedStatement insert(scratch, QStringLiteral("INSERT INTO %1 (id, %2) VALUES (?, %3)")
                                          .arg(rows.table, quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    int id = 0;
    // The id goes in front because the insert names it first; the values after it must match the
    // columns in number and order.
    for (const QVariantList& r : rows.rows) insert.exec(QVariantList{++id} + r);
    tx.commit();
}

ScratchRows ReadScratchRows(const QSqlDatabase& scratch, const QString& table, const QStringList& columns) {
    ScratchRows out;
    out.table = table;
    out.columns = columns;
    QStringList quoted;
    for (const QString& c : columns) quoted << QLatin1Char('"') + c + QLatin1Char('"');
    QSqlQuery q = execSql(scratch, QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(quoted.join(QStringLiteral(", ")), table));
    while (q.next()) {
        QVariantList r;
        for (int c = 0; c < columns.size(); ++c) r << q.value(c);
        out.rows.push_back(r);
    }
    return out;
}

}  // namespace vd
