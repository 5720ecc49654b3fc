#include "statistics/management_overview.h"

// structure: writes the tables its callers name (the seven overview tables of ThemeInfo, all
// this subsystem's scratch tables)

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"

namespace vd {

namespace {

constexpr int kCaptionDays = 102;

QString percentText(double value) {
    QString s = QString::number(RoundToOneDecimal(value), 'f', 1);
    s.replace(QLatin1Char('.'), decimalSeparator());
    return s + QLatin1Char('%');
}

OverviewMonth monthOf(const QDate& first) {
    OverviewMonth m;
    m.used = true;
    m.startDate = first;
    m.endDate = first.addMonths(1).addDays(-1);
    SplitMonthIntoWeeks(m);
    return m;
}

}  // namespace

QDate FirstOfMonth(int year, int month) { return QDate(year, month, 1); }
QDate LastOfMonth(int year, int month) { return QDate(year, month, 1).addMonths(1).addDays(-1); }

void SplitMonthIntoWeeks(OverviewMonth& month) {
    month.weeks = {};
    int slot = -1;
    int previous = 0;
    for (QDate d = month.startDate; d.isValid() && d <= month.endDate; d = d.addDays(1)) {
        const int week = d.weekNumber();
        if (slot < 0 || week != previous) {
            if (++slot >= int(month.weeks.size())) break;  // a month touches at most six weeks
            month.weeks[size_t(slot)].used = true;
            month.weeks[size_t(slot)].weekNo = week;
            month.weeks[size_t(slot)].firstDay = d;
            previous = week;
        }
        OverviewWeek& w = month.weeks[size_t(slot)];
        ++w.days;
        w.lastDay = d;
    }
}

OverviewMonths MakeOverviewMonths(int year, int month, bool chosen, bool previousYear, bool previousMonth) {
    OverviewMonths out;
    out.year = year;
    out.month = month;
    const QDate s = FirstOfMonth(year, month);
    if (chosen) out.records[0] = monthOf(s);
    out.records[3] = monthOf(s.addMonths(1));
    if (previousYear) out.records[1] = monthOf(s.addMonths(-12));
    out.records[4] = monthOf(s.addMonths(-11));
    if (previousMonth) out.records[2] = monthOf(s.addMonths(-1));
    out.records[5] = monthOf(s);
    return out;
}

QString PercentChange(double base, double now) {
    if (base == 0) return QString();
    return percentText((now - base) / base * 100.0);
}

QString PercentOf(double total, double part) {
    if (total == 0) return QString();
    return percentText(part / total * 100.0);
}

QString FormatMoneyPer(Money amount, qint64 n) {
    // Rounding the quotient to money's four decimals first and to cents after would round twice
    // (1000.07 over 109 visits is 9.17495..., which must show 9.17, not 9.18).
    return FormatMoney(n == 0 ? 0.0 : amount.toDouble() / double(n));
}

QString WeekCell(qint64 count, const OverviewWeek& week) {
    QString s = QString::number(count);
    if (week.days < 7) s += QStringLiteral(" (%1 %2)").arg(week.days).arg(GetCaption(kCaptionDays));
    return s;
}

const OverviewThemeInfo& ThemeInfo(OverviewTheme theme) {
    static const OverviewThemeInfo info[] = {
        {24, "OverMembers", 24, 24},           {433, "OverVisits", 433, 433},       {1637, "OverTurnover", 1637, 1637},
        {73, "OverClubInfo", 73, 73},          {1638, "OverInsInfo", 1691, 1691},   {1639, "OverResInfo", 1693, 1693},
        {1951, "ActAverages", 1951, 1951},
    };
    return info[int(theme)];
}

OverviewRow& OverviewTable::append(const QString& name) {
    rows.emplace_back();
    rows.back().name = name;
    return rows.back();
}

OverviewRow& OverviewTable::byKey(int key, const QString& name, size_t from) {
    for (size_t i = from; i < rows.size(); ++i)
        if (rows[i].keyID == key) return rows[i];
    OverviewRow& r = append(name);
    r.keyID = key;
    return r;
}

OverviewRow& OverviewTable::byStrKey(const QString& key, size_t from) {
    for (size_t i = from; i < rows.size(); ++i)
        if (rows[i].strkey == key) return rows[i];
    OverviewRow& r = append(key);
    r.strkey = key;
    return r;
}

bool OverviewBuild::isCurrentChosenMonth(int k) const {
    return k == 1 && months.year == today.year() && months.month == today.month();
}

void OverviewBuild::setStatusTable(const QString& text) {
    theme_ = text;
    if (progress && !progress(theme_, QString())) throw OverviewCancelled{};
}

void OverviewBuild::setStatusStep(const QString& text) {
    if (progress && !progress(theme_, text)) throw OverviewCancelled{};
}

QString OverviewBuild::validAtMonthEnd(int k, const QString& alias, QVariantList& params) const {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    const QDate dt = months.record(k).endDate;
    params << dt << dt;
    QString sql = QStringLiteral("(%1StartDate <= ? AND %1EndDate >= ?)").arg(a);
    if (isCurrentChosenMonth(k)) {
        // An inscription that renews itself and runs out this month still counts.
        params << true << FirstOfMonth(months.year, months.month) << LastOfMonth(months.year, months.month);
        sql = QStringLiteral("(%1 OR (%2Restart = ? AND %2EndDate >= ? AND %2EndDate <= ?))").arg(sql, a);
    }
    return sql;
}

std::vector<int> UsedOverviewColumns(const OverviewBuild& build) {
    std::vector<int> out;
    for (int k = 1; k <= 3; ++k)
        if (build.months.record(k).used) out.push_back(k);
    return out;
}

OverviewMonthRanges MonthRangesOf(const OverviewBuild& build, const std::vector<int>& columns, const QString& date) {
    OverviewMonthRanges r;
    QStringList cases, ranges;
    for (const int k : columns) {
        const OverviewMonth& m = build.months.record(k);
        cases << QStringLiteral("WHEN %1 >= ? AND %1 <= ? THEN %2").arg(date).arg(k);
        r.columnParams << m.startDate << m.endDate;
        ranges << QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(date);
        r.whereParams << m.startDate << m.endDate;
    }
    r.columnOf = QStringLiteral("CASE ") + cases.join(QLatin1Char(' ')) + QStringLiteral(" END");
    r.where = QLatin1Char('(') + ranges.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return r;
}

void StoreOverviewTables(TData& data, const OverviewResults& results) {
    const QSqlDatabase scratch = data.scratch();
    Transaction tx(scratch);
    for (const auto& [theme, table] : results) {
        const QString name = QString::fromLatin1(ThemeInfo(theme).table);
        execSql(scratch, QStringLiteral("DELETE FROM ") + name);
        PreparedStatement insert(scratch, QStringLiteral("INSERT INTO %1 (ID, keyID, Name, M1, M2, M3, MAdd1, MAdd2, MAdd3, strkey) "
                                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                              .arg(name));
        int id = 0;
        for (const OverviewRow& r : table.rows) {
            const auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
            insert.exec({++id, r.keyID ? QVariant(*r.keyID) : QVariant(), text(r.name), text(r.m[0]), text(r.m[1]), text(r.m[2]),
                        text(r.madd[0]), text(r.madd[1]), text(r.madd[2]), text(r.strkey)});
        }
    }
    tx.commit();
}

OverviewTable ReadOverviewTable(const TData& data, OverviewTheme theme) {
    OverviewTable out;
    QSqlQuery q = execSql(data.scratch(), QStringLiteral("SELECT keyID, Name, M1, M2, M3, MAdd1, MAdd2, MAdd3, strkey FROM %1 ORDER BY ID")
                                              .arg(QString::fromLatin1(ThemeInfo(theme).table)));
    while (q.next()) {
        OverviewRow r;
        if (!q.value(0).isNull()) r.keyID = q.value(0).toInt();
        r.name = q.value(1).toString();
        for (int c = 0; c < 3; ++c) {
            r.m[size_t(c)] = q.value(2 + c).toString();
            r.madd[size_t(c)] = q.value(5 + c).toString();
        }
        r.strkey = q.value(8).toString();
        out.rows.push_back(std::move(r));
    }
    return out;
}

}  // namespace vd
