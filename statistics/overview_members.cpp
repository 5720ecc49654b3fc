// The members theme of the management overview: how many members the club has, how many hold a
// valid inscription, came back, are new, were lost or renewed, per compared month.
//
// Three statements whatever the data or the months: the members created, the stop periods that
// touch a compared month, and the inscriptions that can matter to any figure (those ending on or
// after the earliest day a figure looks at, and those whose last visit lies in a following month),
// each read once along an index. Every figure is then counted per client in memory: most of them
// are conditions over all of a client's inscriptions ("holds none valid on that day", "holds one
// ending later"), which the rows read answer, because every inscription such a condition looks for
// ends on or after that earliest day. Only two things reach further back, and the statement looks
// them up per row along the client's index: the client's first start (new members, members who
// came back), and, for an inscription used up long ago, whether another one ends later.
#include "statistics/management_overview.h"

#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"

#include <QSet>
#include <algorithm>

namespace vd {

namespace {

constexpr int kCapTotal = 1646;
constexpr int kCapChange = 1647;
constexpr int kCapValid = 1648;
constexpr int kCapActiveNoStop = 1649;
constexpr int kCapStopped = 1650;
constexpr int kCapCameBack = 1329;
constexpr int kCapNew = 1651;
constexpr int kCapWeek = 1652;
constexpr int kCapLost = 1653;
constexpr int kCapRenewed = 1654;
constexpr int kCapStillMembers = 1667;
constexpr int kCapYearChange = 1668;
constexpr int kCapLostWithLater = 1773;

using Counts = std::array<qint64, 3>;
using WeekCounts = std::array<Counts, 6>;  // [slot][column]

struct InsRow {
    qint64 id = 0;
    qint64 client = 0;
    QDate start, end, lastVisit;
    bool notRestart = false;      // Restart is false (not merely empty)
    bool usedUp = false;          // its visits are used up (no maximum counts as 1000)
    std::array<bool, 3> validAtEnd{};  // valid at column k's month end, renewal clause included
    QDate firstStart;             // the client's first start; read only for rows starting late enough
    bool olderHasLater = false;   // read for rows ending before the earliest day: another ends later
};

bool validOn(const InsRow& r, const QDate& day) { return r.start.isValid() && r.end.isValid() && r.start <= day && r.end >= day; }
bool within(const QDate& d, const QDate& from, const QDate& to) { return d.isValid() && d >= from && d <= to; }

// What the figures ask of the months, as dates.
struct Windows {
    std::array<bool, 3> used{};
    std::array<QDate, 3> start, end, yearAgo;
    QDate earliest;        // every inscription a figure looks at ends on or after it
    QDate firstStartFrom;  // rows starting from here need the client's first start
    QDate lastVisitFrom, lastVisitTo;  // the renewal months
};

Windows windowsOf(const OverviewMonths& months) {
    Windows w;
    QDate earliest = months.record(4).startDate;
    QDate firstFrom;
    w.lastVisitFrom = months.record(4).startDate;
    w.lastVisitTo = months.record(4).endDate;
    for (int k = 1; k <= 3; ++k) {
        const OverviewMonth& renew = months.record(k + 3);
        earliest = std::min(earliest, renew.startDate);
        w.lastVisitFrom = std::min(w.lastVisitFrom, renew.startDate);
        w.lastVisitTo = std::max(w.lastVisitTo, renew.endDate);
        const OverviewMonth& m = months.record(k);
        const size_t c = size_t(k - 1);
        w.used[c] = m.used;
        if (!m.used) continue;
        w.start[c] = m.startDate;
        w.end[c] = m.endDate;
        w.yearAgo[c] = m.endDate.addYears(-1);
        earliest = std::min({earliest, w.yearAgo[c], m.startDate.addDays(-1)});
        firstFrom = firstFrom.isValid() ? std::min(firstFrom, m.startDate) : m.startDate;
    }
    w.earliest = earliest;
    w.firstStartFrom = firstFrom.isValid() ? firstFrom : earliest;
    return w;
}

std::vector<InsRow> readInscriptions(const OverviewBuild& build, const Windows& w) {
    QVariantList params;
    params << false;
    QString valid;
    for (int k = 1; k <= 3; ++k) {
        if (w.used[size_t(k - 1)])
            valid += QStringLiteral(", CASE WHEN %1 THEN 1 ELSE 0 END").arg(build.validAtMonthEnd(k, QStringLiteral("i"), params));
        else
            valid += QStringLiteral(", 0");
    }
    params << w.firstStartFrom << w.earliest << w.earliest << w.lastVisitFrom << w.lastVisitTo;
    const QString sql = QStringLiteral(
        "SELECT i.ID, i.ClientID, i.StartDate, i.EndDate, i.LastVisit, "
        "CASE WHEN i.Restart = ? THEN 1 ELSE 0 END, "
        "CASE WHEN COALESCE(i.VisitsDone, 0) >= COALESCE(i.MaxVisits, 1000) THEN 1 ELSE 0 END%1, "
        "CASE WHEN i.StartDate >= ? THEN (SELECT MIN(f.StartDate) FROM Inscriptions f WHERE f.ClientID = i.ClientID) END, "
        "CASE WHEN i.EndDate < ? THEN CASE WHEN EXISTS (SELECT 1 FROM Inscriptions o WHERE o.ClientID = i.ClientID "
        "AND o.ID <> i.ID AND o.EndDate > i.EndDate) THEN 1 ELSE 0 END ELSE 0 END "
        "FROM Inscriptions i WHERE i.EndDate >= ? OR (i.LastVisit >= ? AND i.LastVisit <= ?)")
                              .arg(valid);
    std::vector<InsRow> rows;
    QSqlQuery q = execSql(build.db, sql, params);
    while (q.next()) {
        if (q.value(1).isNull()) continue;  // no client to count
        InsRow r;
        r.id = q.value(0).toLongLong();
        r.client = q.value(1).toLongLong();
        r.start = storedDate(q.value(2));
        r.end = storedDate(q.value(3));
        r.lastVisit = storedDate(q.value(4));
        r.notRestart = q.value(5).toInt() != 0;
        r.usedUp = q.value(6).toInt() != 0;
        for (int c = 0; c < 3; ++c) r.validAtEnd[size_t(c)] = q.value(7 + c).toInt() != 0;
        r.firstStart = storedDate(q.value(10));
        r.olderHasLater = q.value(11).toInt() != 0;
        rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end(), [](const InsRow& a, const InsRow& b) { return a.client < b.client; });
    return rows;
}

// Members with a stop period touching column k's month.
std::array<QSet<qint64>, 3> readStoppedClients(const OverviewBuild& build, const Windows& w) {
    QVariantList params;
    QString touch;
    QDate from, to;
    for (int c = 0; c < 3; ++c) {
        if (!w.used[size_t(c)]) {
            touch += QStringLiteral(", 0");
            continue;
        }
        const QDate s = w.start[size_t(c)], e = w.end[size_t(c)];
        touch += QStringLiteral(", CASE WHEN (s.DateFrom >= ? AND s.DateFrom <= ?) OR (s.DateUntil >= ? AND s.DateUntil <= ?) "
                                "OR (s.DateFrom <= ? AND s.DateUntil >= ?) THEN 1 ELSE 0 END");
        params << s << e << s << e << s << e;
        from = from.isValid() ? std::min(from, s) : s;
        to = to.isValid() ? std::max(to, e) : e;
    }
    if (!from.isValid()) from = to = w.lastVisitTo;  // no column: nothing touches, the statement still runs
    // A period touching a month begins in it or ends in it or after it; it never begins after it.
    params << from << from << to;
    std::array<QSet<qint64>, 3> out;
    QSqlQuery q = execSql(build.db,
                          QStringLiteral("SELECT s.ClientNo%1 FROM StopPeriods s WHERE (s.DateUntil >= ? OR s.DateFrom >= ?) AND s.DateFrom <= ?")
                              .arg(touch),
                          params);
    while (q.next())
        for (int c = 0; c < 3; ++c)
            if (q.value(1 + c).toInt() != 0) out[size_t(c)].insert(q.value(0).toLongLong());
    return out;
}

Counts readTotals(const OverviewBuild& build, const Windows& w) {
    QVariantList params;
    QString cols;
    for (int c = 0; c < 3; ++c) {
        if (!cols.isEmpty()) cols += QStringLiteral(", ");
        if (w.used[size_t(c)]) {
            cols += QStringLiteral("COUNT(CASE WHEN m.CreationDate <= ? THEN m.Number END)");
            params << w.end[size_t(c)];
        } else {
            cols += QStringLiteral("0");
        }
    }
    QSqlQuery q = execSql(build.db, QStringLiteral("SELECT %1 FROM Members m").arg(cols), params);
    Counts out{};
    if (q.next())
        for (int c = 0; c < 3; ++c) out[size_t(c)] = q.value(c).toLongLong();
    return out;
}

// Every figure of the theme, counted over the rows read.
struct Figures {
    Counts valid{}, stopped{}, cameBack{}, fresh{}, lost{}, definitelyLost{}, renewed{}, still{}, yearAgo{};
    WeekCounts freshWeeks{}, lostWeeks{}, renewedWeeks{};
};

Figures countFigures(const OverviewBuild& build, const Windows& w, const std::vector<InsRow>& rows,
                     const std::array<QSet<qint64>, 3>& stoppedClients) {
    Figures f;
    const OverviewMonths& months = build.months;
    for (size_t from = 0; from < rows.size();) {
        size_t to = from;
        while (to < rows.size() && rows[to].client == rows[from].client) ++to;
        const auto client = [&](const auto& test) {
            for (size_t i = from; i < to; ++i)
                if (test(rows[i])) return true;
            return false;
        };
        const qint64 id = rows[from].client;
        // The client's first start; when no row read has it, the client started before every
        // month a figure needs it for.
        QDate first;
        for (size_t i = from; i < to; ++i)
            if (rows[i].firstStart.isValid()) first = rows[i].firstStart;
        const auto endsOnOrAfter = [&](const QDate& day) { return client([&](const InsRow& r) { return r.end.isValid() && r.end >= day; }); };

        for (int c = 0; c < 3; ++c) {
            const size_t ci = size_t(c);
            // Renewals look at the month after column k's month, which is always there.
            const OverviewMonth& next = months.record(c + 4);
            const auto renews = [&](const InsRow& r, const QDate& a, const QDate& b) {
                if (!r.notRestart || !(within(r.end, a, b) || (r.usedUp && within(r.lastVisit, a, b)))) return false;
                if (r.end.isValid() && r.end >= w.earliest) {
                    for (size_t i = from; i < to; ++i)
                        if (rows[i].id != r.id && rows[i].end.isValid() && rows[i].end > r.end) return true;
                    return false;
                }
                return r.olderHasLater;
            };
            if (client([&](const InsRow& r) { return renews(r, next.startDate, next.endDate); })) ++f.renewed[ci];
            for (size_t s = 0; s < next.weeks.size(); ++s) {
                const OverviewWeek& week = next.weeks[s];
                if (week.used && client([&](const InsRow& r) { return renews(r, week.firstDay, week.lastDay); })) ++f.renewedWeeks[s][ci];
            }

            if (!w.used[ci]) continue;
            const QDate start = w.start[ci], end = w.end[ci];
            const bool positive = id > 0;
            const bool validWithRenewal = client([&](const InsRow& r) { return r.validAtEnd[ci]; });
            const bool validAtEnd = client([&](const InsRow& r) { return validOn(r, end); });
            if (positive && validWithRenewal) ++f.valid[ci];
            if (positive && validAtEnd && stoppedClients[ci].contains(id)) ++f.stopped[ci];
            if (validAtEnd && !client([&](const InsRow& r) { return validOn(r, start.addDays(-1)); }) &&
                client([&](const InsRow& r) { return validOn(r, end) && r.firstStart.isValid() && r.firstStart < r.start; }))
                ++f.cameBack[ci];
            if (positive && validAtEnd && first.isValid() && first >= start) ++f.fresh[ci];

            const OverviewMonth& month = months.record(c + 1);
            for (size_t s = 0; s < month.weeks.size(); ++s) {
                const OverviewWeek& week = month.weeks[s];
                if (!week.used) continue;
                if (positive && first.isValid() && first >= week.firstDay &&
                    client([&](const InsRow& r) { return validOn(r, end) && within(r.start, week.firstDay, week.lastDay); }))
                    ++f.freshWeeks[s][ci];
                if (client([&](const InsRow& r) { return within(r.end, week.firstDay.addDays(-1), week.lastDay.addDays(-1)); }) &&
                    !endsOnOrAfter(week.lastDay))
                    ++f.lostWeeks[s][ci];
            }

            // Inscriptions that renew themselves are not lost in the month that is still running.
            const bool current = build.isCurrentChosenMonth(c + 1);
            const bool endedInMonth = client([&](const InsRow& r) {
                return within(r.end, start.addDays(-1), end.addDays(-1)) && (!current || r.notRestart);
            });
            if (endedInMonth && !validAtEnd) {
                ++f.lost[ci];
                if (!endsOnOrAfter(end)) ++f.definitelyLost[ci];
            }

            const QDate yearAgo = w.yearAgo[ci];
            if (client([&](const InsRow& r) { return validOn(r, yearAgo); })) {
                ++f.yearAgo[ci];
                if (validWithRenewal) ++f.still[ci];
            }
        }
        from = to;
    }
    return f;
}

class MembersTable {
public:
    explicit MembersTable(const OverviewMonths& months) : months_(months) {}

    void counts(int caption, const Counts& values) {
        OverviewRow& row = table.append(GetCaption(caption));
        for (int c = 0; c < 3; ++c)
            if (months_.record(c + 1).used) row.m[size_t(c)] = QString::number(values[size_t(c)]);
    }
    // The change of columns 2 and 3 against column 1.
    void change(const Counts& values) {
        OverviewRow& row = table.append(GetCaption(kCapChange));
        if (!months_.record(1).used) return;
        for (int c = 1; c < 3; ++c)
            if (months_.record(c + 1).used) row.m[size_t(c)] = PercentChange(double(values[0]), double(values[size_t(c)]));
    }
    // One row per week number that a month of `firstRecord` .. + 2 has (those used).
    void weeks(OverviewBuild& build, int firstRecord, int statusCaption, const WeekCounts& values) {
        for (size_t s = 0; s < 6; ++s) {
            bool any = false;
            for (int c = 0; c < 3; ++c) {
                const OverviewMonth& m = months_.record(firstRecord + c);
                any = any || (m.used && m.weeks[s].used);
            }
            if (!any) continue;
            const QString week = GetCaption(kCapWeek) + QLatin1Char(' ') + QString::number(s + 1);
            build.setStatusStep(GetCaption(statusCaption) + QLatin1Char(' ') + week);
            OverviewRow& row = table.append(week);
            for (int c = 0; c < 3; ++c) {
                const OverviewMonth& m = months_.record(firstRecord + c);
                if (m.used && m.weeks[s].used) row.m[size_t(c)] = WeekCell(values[s][size_t(c)], m.weeks[s]);
            }
        }
    }

    OverviewTable table;

private:
    const OverviewMonths& months_;
};

}  // namespace

OverviewTable BuildOverMembers(OverviewBuild& build) {
    const OverviewMonths& months = build.months;
    const Windows w = windowsOf(months);
    MembersTable t(months);
    build.setStatusTable(GetCaption(ThemeInfo(OverviewTheme::Members).statusCaption));

    build.setStatusStep(GetCaption(kCapTotal));
    const Counts totals = readTotals(build, w);
    t.counts(kCapTotal, totals);
    t.change(totals);
    t.table.addEmptyLine();

    build.setStatusStep(GetCaption(kCapValid));
    const std::vector<InsRow> rows = readInscriptions(build, w);
    build.setStatusStep(GetCaption(kCapActiveNoStop) + QLatin1Char('+') + GetCaption(kCapStopped));
    const auto stoppedClients = readStoppedClients(build, w);
    const Figures f = countFigures(build, w, rows, stoppedClients);

    t.counts(kCapValid, f.valid);
    t.change(f.valid);
    t.table.addEmptyLine();

    Counts active{};
    for (size_t c = 0; c < 3; ++c) active[c] = f.valid[c] - f.stopped[c];
    t.counts(kCapActiveNoStop, active);
    t.change(active);
    t.counts(kCapStopped, f.stopped);
    t.change(f.stopped);
    t.table.addEmptyLine();

    build.setStatusStep(GetCaption(kCapCameBack));
    t.counts(kCapCameBack, f.cameBack);
    t.change(f.cameBack);
    t.table.addEmptyLine();

    build.setStatusStep(GetCaption(kCapNew));
    t.counts(kCapNew, f.fresh);
    t.change(f.fresh);
    t.weeks(build, 1, kCapNew, f.freshWeeks);
    t.table.addEmptyLine();

    build.setStatusStep(GetCaption(kCapLostWithLater));
    t.table.addEmptyLine();

    build.setStatusStep(GetCaption(kCapLost));
    t.counts(kCapLost, f.definitelyLost);
    t.change(f.definitelyLost);
    t.weeks(build, 1, kCapLost, f.lostWeeks);
    t.table.addEmptyLine();

    Counts withLater{};
    for (size_t c = 0; c < 3; ++c) withLater[c] = f.lost[c] - f.definitelyLost[c];
    t.counts(kCapLostWithLater, withLater);

    build.setStatusStep(GetCaption(kCapRenewed));
    t.table.addEmptyLine();
    {
        OverviewRow& row = t.table.append(GetCaption(kCapRenewed));
        for (size_t c = 0; c < 3; ++c) row.m[c] = QString::number(f.renewed[c]);
    }
    t.change(f.renewed);
    t.weeks(build, 4, kCapRenewed, f.renewedWeeks);
    t.table.addEmptyLine();

    build.setStatusStep(GetCaption(kCapStillMembers));
    t.counts(kCapStillMembers, f.still);
    OverviewRow& change = t.table.append(GetCaption(kCapYearChange));
    for (size_t c = 0; c < 3; ++c)
        if (months.record(int(c) + 1).used) change.m[c] = PercentChange(double(f.yearAgo[c]), double(f.still[c]));
    return std::move(t.table);
}

}  // namespace vd
