/*
 * Counts a month's inscriptions per inscription type with a series of grouped SQL reads, turns the
 * counts into one row per type, and lays the rows out by analysis group with subtotals and a grand
 * total. A second path lists the member numbers behind a single figure. Both paths take their
 * conditions from Month, whose methods return SQL text and append the bound values to a list.
 * Values are bound by position, so these methods must be called in the order in which their texts
 * stand in the finished statement.
 */
#include "statistics/inscription_analysis.h"

#include "statistics/analysis_groups.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"

#include <QSqlQuery>
#include <QVariantList>
#include <array>

namespace vd {

namespace {

constexpr int kEmptyMaxVisits = 1000;  // an inscription without a maximum of visits

// Describes a column: its caption number, whether the group and grand total lines add it up, and
// whether its figure can be opened as a list of members.
struct ColumnInfo {
    int caption;
    bool summed;
    bool memberList;
};
// Looked up by the ia column number, so the entries must keep the order of those constants. An
// entry left out at the end would be filled with 0 and false without a compile error.
constexpr std::array<ColumnInfo, iaColumnCount> kColumns = {{
    {41, false, false},   // Name
    {166, true, true},    // Total
    {27, true, true},     // New
    {1329, true, true},   // Renewed
    {669, true, true},    // Restarted
    {202, true, true},    // Stops
    {1330, true, false},  // Existing
    {125, true, false},   // Invalid
    {1331, true, true},   // InvNew
    {1332, true, true},   // NewInvOther
    {0, false, false},    // GroupID
    {1327, false, false}, // group
    {433, true, true},    // totalvisits
    {941, true, false},   // Vispermonth
    {10, true, true},     // male
    {11, true, true},     // Female
}};

// The month's dates and the conditions the counts and the member lists share, each a piece of
// SQL over an inscription alias with its values bound in order.
struct Month {
    QDate first, end;
    bool current = false;
    // Points at the dialect given to the constructor, which must outlive this object.
    const Dialect* d = nullptr;

    Month(const Dialect& dialect, int year, int month, const QDate& today) : d(&dialect) {
        first = QDate(year, month, 1);
        // Going to the next month and one day back gives the right length for any month: for
        // February 2024, 1 March less a day is 29 February.
        end = first.addMonths(1).addDays(-1);
        // Compared with the date passed in, not with the clock, so the caller decides which month
        // is the current one.
        current = today.year() == year && today.month() == month;
    }

    // StartDate <= D <= EndDate.
    QString running(const QString& a, QVariantList& p) const {
        // D is the last day of the month. For June, an inscription ending on 30 June is running,
        // while one ending on 29 June is not.
        p << end << end;
        return QStringLiteral("(%1.StartDate <= ? AND %1.EndDate >= ?)").arg(a);
    }
    // Both ends belong to the month. A NULL date makes the comparison unknown, so such a row does
    // not match.
    QString within(const QString& column, QVariantList& p) const {
        p << first << end;
        return QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(column);
    }
    QString startsInMonth(const QString& a, QVariantList& p) const { return within(a + QStringLiteral(".StartDate"), p); }
    // Rule T: running on D; in the current month also the renewing ones that end in it.
    QString total(const QString& a, QVariantList& p) const {
        // If June is the current month, an inscription ending on 10 June with Restart set still
        // counts, although it is not running on 30 June. In another month the running test stands
        // alone.
        QString sql = running(a, p);
        if (!current) return sql;
        p << true;
        const QString ends = within(a + QStringLiteral(".EndDate"), p);
        return QStringLiteral("(%1 OR (%2.Restart = ? AND %3))").arg(sql, a, ends);
    }
    // The EndDate in the month, or the visits used up and the last visit in the month.
    QString ended(const QString& a, QVariantList& p) const {
        // With VisitsDone 10 and MaxVisits 10 the date of the last visit decides the month,
        // whatever the EndDate. An empty VisitsDone counts as 0, an empty MaxVisits as 1000. The
        // limit is bound between the two date pairs because its mark stands between them.
        const QString byDate = within(a + QStringLiteral(".EndDate"), p);
        p << kEmptyMaxVisits;
        const QString byVisits = within(a + QStringLiteral(".LastVisit"), p);
        return QStringLiteral("(%1 OR (COALESCE(%2.VisitsDone, 0) >= COALESCE(%2.MaxVisits, ?) AND %3))").arg(byDate, a, byVisits);
    }
    // First means the lowest ID among all the member's inscriptions of whatever type, not the
    // earliest StartDate.
    QString firstOfMember(const QString& a) const {
        return QStringLiteral("%1.ID = (SELECT MIN(f.ID) FROM Inscriptions f WHERE f.ClientID = %1.ClientID)").arg(a);
    }
    QString laterThanFirst(const QString& a) const {
        return QStringLiteral("%1.ID > (SELECT MIN(f.ID) FROM Inscriptions f WHERE f.ClientID = %1.ClientID)").arg(a);
    }
    // An earlier inscription r of the member and type that renewed itself and ended at most a
    // day before a started.
    QString restartedBefore(const QString& r, const QString& a, QVariantList& p) const {
        // An end on 31 May and a start on 1 June are one day apart and pass; an end on 30 May is
        // two days away and fails. The flag tested is Restarted, a different column from the
        // Restart used by total() and finished().
        p << true;
        return QStringLiteral("%1.ClientID = %2.ClientID AND %1.SubscrID = %2.SubscrID AND %1.ID < %2.ID AND %1.Restarted = ? "
                              "AND %3 < 2")
            .arg(r, a, d->daysBetween(r + QStringLiteral(".EndDate"), a + QStringLiteral(".StartDate")));
    }
    // Renewed means started in the month, not the member's first, and not a restart of the same
    // type. Unlike the new and restarted counts, it does not ask that the inscription still runs
    // at the month's end.
    QString renewed(const QString& a, QVariantList& p) const {
        const QString starts = startsInMonth(a, p);
        QVariantList inner;
        const QString before = restartedBefore(QStringLiteral("r"), a, inner);
        p += inner;
        return QStringLiteral("(%1 AND %2 AND NOT EXISTS (SELECT 1 FROM Inscriptions r WHERE %3))").arg(starts, laterThanFirst(a), before);
    }
    // A stop period s of the member that starts or ends in the month or spans it.
    QString stopTouches(const QString& s, QVariantList& p) const {
        // For June, a stop from 20 May to 5 June matches by its end. One from 20 May to 10 July
        // has neither date in the month and is caught only by the third test.
        const QString from = within(s + QStringLiteral(".DateFrom"), p);
        const QString until = within(s + QStringLiteral(".DateUntil"), p);
        p << first << end;
        return QStringLiteral("(%1 OR %2 OR (%3.DateFrom <= ? AND %3.DateUntil >= ?))").arg(from, until, s);
    }
    // Rule F: not renewing and ended in the month.
    QString finished(const QString& a, QVariantList& p) const {
        // The flag is bound before ended() adds its values, since the Restart test comes first in
        // the text.
        p << false;
        const QString head = QStringLiteral("%1.Restart = ?").arg(a);
        return QStringLiteral("(%1 AND %2)").arg(head, ended(a, p));
    }
    // Rule O: finished while another inscription of the member ends later.
    QString finishedOther(const QString& a, QVariantList& p) const {
        // The other inscription may be of any type. If the member has no other, MAX gives NULL and
        // the row does not match; an equal EndDate does not match either, as the test is strict.
        return QStringLiteral("(%1 AND %2.EndDate < (SELECT MAX(o.EndDate) FROM Inscriptions o WHERE o.ClientID = %2.ClientID "
                              "AND o.ID <> %2.ID))")
            .arg(finished(a, p), a);
    }
};

// Expects the type number in the first column and the count in the second; with a second map the
// query must also deliver a third column. A type without rows gets no entry, which later shows as
// an empty cell instead of 0.
std::map<int, int> readCounts(TData& data, const QString& sql, const QVariantList& params, std::map<int, int>* second = nullptr) {
    std::map<int, int> out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        // A NULL type would become 0 through toInt() and pass for a type of that number.
        if (q.value(0).isNull()) continue;
        out[q.value(0).toInt()] = q.value(1).toInt();
        if (second) (*second)[q.value(0).toInt()] = q.value(2).toInt();
    }
    return out;
}

// The FROM text precedes the WHERE text, so values of a join condition must be bound before those
// of the filter. The count is of joined rows: an inscription that meets two partners counts twice.
QString countByType(const QString& from, const QString& where) {
    return QStringLiteral("SELECT i.SubscrID, COUNT(i.ID) FROM %1 WHERE %2 GROUP BY i.SubscrID").arg(from, where);
}

}  // namespace

int InscriptionAnalysisCaption(int column) { return column >= 0 && column < iaColumnCount ? kColumns[size_t(column)].caption : 0; }
bool InscriptionAnalysisSummed(int column) { return column >= 0 && column < iaColumnCount && kColumns[size_t(column)].summed; }
bool InscriptionAnalysisHasMemberList(int column) {
    return column >= 0 && column < iaColumnCount && kColumns[size_t(column)].memberList;
}

// An empty result means that there is no figure, which differs from 0; the name and group text
// columns also end up there.
std::optional<int> InscriptionAnalysisRow::figure(int column) const {
    switch (column) {
    case iaTotal: return Total;
    case iaNew: return New;
    case iaRenewed: return Renewed;
    case iaRestarted: return Restarted;
    case iaStops: return Stops;
    case iaExisting: return Existing;
    case iaInvalid: return Invalid;
    case iaInvNew: return InvNew;
    case iaNewInvOther: return NewInvOther;
    case iaGroupID: return GroupID;
    case iaTotalVisits: return totalvisits;
    case iaVisPerMonth: return Vispermonth;
    case iaMale: return male;
    case iaFemale: return Female;
    default: return std::nullopt;
    }
}

// Derives one type's figures from the counts without touching the database. The order matters, as
// Existing, Invalid and InvNew use fields filled just before them.
InscriptionAnalysisRow InscriptionAnalysisRowOf(int typeId, const QString& name, int groupId, const QString& groupName,
                                                const InscriptionAnalysisCounts& c) {
    InscriptionAnalysisRow r;
    r.ID = typeId;
    r.Name = name;
    r.GroupID = groupId;
    r.group = groupName;
    const auto of = [typeId](const std::map<int, int>& m) -> std::optional<int> {
        const auto it = m.find(typeId);
        return it == m.end() ? std::nullopt : std::optional<int>(it->second);
    };
    r.Total = of(c.total);
    r.Total1 = r.Total;
    r.New = of(c.newFirst);
    r.Restarted = of(c.restarted);
    r.Renewed = of(c.renewed);
    r.Stops = of(c.stops);
    // Missing parts count as 0, but without a total Existing stays empty. A total of 50 with 4
    // new, 3 restarted, 5 renewed and 2 stops leaves 36.
    if (r.Total1)
        r.Existing = *r.Total1 - r.New.value_or(0) - r.Restarted.value_or(0) - r.Renewed.value_or(0) - r.Stops.value_or(0);
    // The used count takes distinct members and the total takes inscriptions, so a member with two
    // running ones of this type can push the difference below 0; it is then cut to 0. With 80 used
    // and a total of 50 the result is 30.
    if (const auto used = of(c.used)) r.Invalid = std::max(0, *used - r.Total.value_or(0));
    r.NewInvOther = of(c.newInvOther);
    // Of 9 finished inscriptions, 2 whose member has another one ending later leave 7.
    if (const auto finished = of(c.finished)) r.InvNew = *finished - r.NewInvOther.value_or(0);
    // Male is the remainder after the female visits, so 100 visits with 40 female give 60 male,
    // and both figures stay empty when the type has no visits.
    if (const auto visits = of(c.visits)) {
        r.totalvisits = visits;
        r.Female = of(c.femaleVisits).value_or(0);
        r.male = *visits - *r.Female;
    }
    r.Vispermonth = of(c.monthVisits);
    return r;
}

InscriptionAnalysisCounts CountInscriptionAnalysis(TData& data, int year, int month, const QDate& today,
                                                   const std::function<bool(int)>& progress, bool* cancelled) {
    if (cancelled) *cancelled = false;
    const Month m(data.dialect(), year, month, today);
    InscriptionAnalysisCounts c;
    const QString ins = QStringLiteral("Inscriptions i");
    // Each read, then the share done; a stop leaves the counts empty.
    std::vector<std::function<void()>> reads;
    // The reads are only collected here and run in the loop below. They hold m, c and ins by
    // reference, so they must not outlive this call.
    reads.push_back([&] {
        QVariantList p;
        const QString w = m.total(QStringLiteral("i"), p);
        c.total = readCounts(data, countByType(ins, w), p);
    });
    reads.push_back([&] {
        QVariantList p;
        const QString run = m.running(QStringLiteral("i"), p);
        const QString starts = m.startsInMonth(QStringLiteral("i"), p);
        // Because it must also run on the last day, a first inscription from 5 to 20 June is not
        // counted as new in June.
        c.newFirst = readCounts(data, countByType(ins, run + " AND " + starts + " AND " + m.firstOfMember("i")), p);
    });
    reads.push_back([&] {
        // Once for every qualifying earlier inscription: a join, not an EXISTS.
        QVariantList p;
        // Built first because the join condition stands before the WHERE clause in the statement.
        const QString on = m.restartedBefore(QStringLiteral("r"), QStringLiteral("i"), p);
        const QString run = m.running(QStringLiteral("i"), p);
        const QString starts = m.startsInMonth(QStringLiteral("i"), p);
        c.restarted = readCounts(data, countByType(ins + " JOIN Inscriptions r ON " + on, run + " AND " + starts), p);
    });
    reads.push_back([&] {
        QVariantList p;
        const QString w = m.renewed(QStringLiteral("i"), p);
        c.renewed = readCounts(data, countByType(ins, w), p);
    });
    reads.push_back([&] {
        QVariantList p;
        // The join yields a row per stop period: a member with two stops touching the month counts
        // twice for one running inscription.
        const QString on = m.stopTouches(QStringLiteral("s"), p);
        const QString run = m.running(QStringLiteral("i"), p);
        c.stops = readCounts(data, countByType(ins + " JOIN StopPeriods s ON s.ClientNo = i.ClientID AND " + on, run), p);
    });
    reads.push_back([&] {
        // Distinct members per type who had one started by the month's end.
        c.used = readCounts(data,
                            QStringLiteral("SELECT SubscrID, COUNT(DISTINCT ClientID) FROM Inscriptions WHERE StartDate <= ? "
                                           "AND SubscrID <> 0 GROUP BY SubscrID"),
                            {m.end});
    });
    reads.push_back([&] {
        QVariantList p;
        const QString w = m.finishedOther(QStringLiteral("i"), p);
        c.newInvOther = readCounts(data, countByType(ins, w), p);
    });
    reads.push_back([&] {
        QVariantList p;
        const QString w = m.finished(QStringLiteral("i"), p);
        c.finished = readCounts(data, countByType(ins, w), p);
    });
    reads.push_back([&] {
        // The visits are counted per inscription on the visit-date index first, then per type.
        c.visits = readCounts(data,
                              QStringLiteral("SELECT i.SubscrID, SUM(pv.n), SUM(pv.f) FROM (SELECT SubscrID AS ins, COUNT(*) AS n, "
                                             "SUM(CASE WHEN Gender = 1 THEN 1 ELSE 0 END) AS f FROM Visits WHERE VisitDate <= ? "
                                             "GROUP BY SubscrID) pv JOIN Inscriptions i ON i.ID = pv.ins GROUP BY i.SubscrID"),
                              {m.end}, &c.femaleVisits);
    });
    reads.push_back([&] {
        // Bounded on both sides, so only visits within the month count here.
        c.monthVisits = readCounts(data,
                                   QStringLiteral("SELECT i.SubscrID, SUM(pv.n) FROM (SELECT SubscrID AS ins, COUNT(*) AS n FROM Visits "
                                                  "WHERE VisitDate >= ? AND VisitDate <= ? GROUP BY SubscrID) pv "
                                                  "JOIN Inscriptions i ON i.ID = pv.ins GROUP BY i.SubscrID"),
                                   {m.first, m.end});
    });
    for (size_t k = 0; k < reads.size(); ++k) {
        reads[k]();
        // With ten reads the progress goes 10, 20 and so on to 100. The callback can stop the work
        // only between reads, and refusing at 100 still discards everything.
        if (progress && !progress(int((k + 1) * 100 / reads.size()))) {
            if (cancelled) *cancelled = true;
            return {};
        }
    }
    return c;
}

std::vector<InscriptionAnalysisRow> ComputeInscriptionAnalysis(TData& data, int year, int month, const QDate& today,
                                                               const std::function<bool(int)>& progress, bool* cancelled) {
    // A local flag, so that a stop is noticed even when the caller passes no cancelled pointer.
    bool stopped = false;
    const InscriptionAnalysisCounts counts = CountInscriptionAnalysis(data, year, month, today, progress, &stopped);
    if (cancelled) *cancelled = stopped;
    if (stopped) return {};
    const std::map<int, QString> groups = AnalysisGroupNames(data);
    std::vector<InscriptionAnalysisRow> rows;
    // The rows come from InscrTypes, so a type without any counts still gets a row, and counts of
    // a type not stored there are dropped. A type without a group is treated as group 0.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name, COALESCE(GroupID, 0) FROM InscrTypes "
                                                          "ORDER BY COALESCE(GroupID, 0), Name, ID"));
    struct Type {
        int id, group;
        QString name;
    };
    std::vector<Type> types;
    while (q.next()) types.push_back({q.value(0).toInt(), q.value(2).toInt(), q.value(1).toString()});
    // Named once the read is done: a caption may have to be read on the same connection.
    for (const Type& t : types)
        rows.push_back(InscriptionAnalysisRowOf(t.id, t.name, t.group, AnalysisGroupName(t.group, groups), counts));
    return rows;
}

std::vector<InscriptionAnalysisGroup> GroupInscriptionAnalysis(const std::vector<InscriptionAnalysisRow>& rows) {
    // The name leads the key, so groups are sorted by name; the number behind it keeps two groups
    // of the same name apart. Within a group the row indexes keep the order of the input.
    std::map<std::pair<QString, int>, std::vector<size_t>> byGroup;
    for (size_t i = 0; i < rows.size(); ++i) byGroup[{rows[i].group, rows[i].GroupID}].push_back(i);
    std::vector<InscriptionAnalysisGroup> out;
    for (auto& [key, which] : byGroup) out.push_back({key.second, key.first, std::move(which)});
    return out;
}

// Each index in which must be valid for rows. Missing figures add 0, so a column without any
// figures sums to 0.
qint64 SumInscriptionAnalysis(const std::vector<InscriptionAnalysisRow>& rows, const std::vector<size_t>& which, int column) {
    qint64 sum = 0;
    for (const size_t i : which) sum += rows[i].figure(column).value_or(0);
    return sum;
}

// The group columns are left out because the sheet writes the group name itself as its first
// column.
const std::vector<int>& InscriptionAnalysisShownColumns() {
    static const std::vector<int> shown = {iaName,     iaTotal,       iaNew,         iaRenewed, iaRestarted, iaStops,  iaExisting,
                                           iaInvalid,  iaInvNew,      iaNewInvOther, iaTotalVisits, iaVisPerMonth, iaMale, iaFemale};
    return shown;
}

Sheet InscriptionAnalysisSheet(const std::vector<InscriptionAnalysisRow>& rows, const QString& name) {
    return InscriptionAnalysisSheet(rows, GroupInscriptionAnalysis(rows), name);
}

Sheet InscriptionAnalysisSheet(const std::vector<InscriptionAnalysisRow>& rows, const std::vector<InscriptionAnalysisGroup>& order,
                               const QString& name) {
    Sheet sheet;
    sheet.name = name;
    sheet.columns.push_back({GetCaption(InscriptionAnalysisCaption(iaGroup))});
    for (const int c : InscriptionAnalysisShownColumns())
        sheet.columns.push_back({GetCaption(InscriptionAnalysisCaption(c)), c == iaName ? SheetCellKind::Text : SheetCellKind::Number});
    // Builds a total line with the same 15 cells as a data line: the group text, then the 14 shown
    // columns, blank where a column is not summed.
    const auto sums = [&](const QString& group, const std::vector<size_t>& which) {
        std::vector<QVariant> line{group};
        for (const int c : InscriptionAnalysisShownColumns())
            line.push_back(c == iaName ? QVariant() : InscriptionAnalysisSummed(c) ? QVariant(SumInscriptionAnalysis(rows, which, c)) : QVariant());
        return line;
    };
    // Collects the rows actually written, so the grand total covers just the groups in the given
    // order.
    std::vector<size_t> all;
    for (const InscriptionAnalysisGroup& g : order) {
        for (const size_t i : g.rows) {
            std::vector<QVariant> line{g.name};
            for (const int c : InscriptionAnalysisShownColumns()) {
                if (c == iaName) {
                    line.push_back(rows[i].Name);
                    continue;
                }
                const std::optional<int> v = rows[i].figure(c);
                line.push_back(v ? QVariant(*v) : QVariant());
            }
            sheet.rows.push_back(std::move(line));
            all.push_back(i);
        }
        sheet.rows.push_back(sums(g.name, g.rows));
    }
    sheet.rows.push_back(sums(GetCaption(kCaptionAnalysisGrandTotal), all));
    return sheet;
}

// Gives each member once and in number order, however many inscriptions or visits match, so the
// list can be shorter than the figure. Numbers not found in Members drop out.
std::vector<int> InscriptionAnalysisMembers(TData& data, int year, int month, int column, const InscriptionAnalysisScope& scope,
                                            const QDate& today) {
    if (!InscriptionAnalysisHasMemberList(column)) return {};
    const Month m(data.dialect(), year, month, today);
    QVariantList p;
    QString scopeSql;
    QVariantList scopeParams;
    // The scope's text and value are kept apart because they go behind the column's own condition;
    // a scope that is neither a type nor a group adds no limit.
    if (scope.kind == InscriptionAnalysisScope::Type) {
        scopeSql = QStringLiteral(" AND i.SubscrID = ?");
        scopeParams << scope.id;
    } else if (scope.kind == InscriptionAnalysisScope::Group) {
        scopeSql = QStringLiteral(" AND i.SubscrID IN (SELECT t.ID FROM InscrTypes t WHERE COALESCE(t.GroupID, 0) = ?)");
        scopeParams << scope.id;
    }
    const QString i = QStringLiteral("i");
    QString inner;
    switch (column) {
    case iaTotal: inner = "SELECT i.ClientID FROM Inscriptions i WHERE " + m.total(i, p); break;
    case iaNew: {
        const QString run = m.running(i, p);
        inner = "SELECT i.ClientID FROM Inscriptions i WHERE " + run + " AND " + m.startsInMonth(i, p) + " AND " + m.firstOfMember(i);
        break;
    }
    case iaRenewed: inner = "SELECT i.ClientID FROM Inscriptions i WHERE " + m.renewed(i, p); break;
    case iaRestarted: {
        const QString run = m.running(i, p);
        const QString starts = m.startsInMonth(i, p);
        // EXISTS is enough here, as the list needs the member and not the number of earlier
        // inscriptions.
        inner = "SELECT i.ClientID FROM Inscriptions i WHERE " + run + " AND " + starts +
                " AND EXISTS (SELECT 1 FROM Inscriptions r WHERE " + m.restartedBefore(QStringLiteral("r"), i, p) + ")";
        break;
    }
    case iaStops: {
        const QString run = m.running(i, p);
        inner = "SELECT i.ClientID FROM Inscriptions i WHERE " + run +
                " AND EXISTS (SELECT 1 FROM StopPeriods s WHERE s.ClientNo = i.ClientID AND " + m.stopTouches(QStringLiteral("s"), p) + ")";
        break;
    }
    case iaNewInvOther: inner = "SELECT i.ClientID FROM Inscriptions i WHERE " + m.finishedOther(i, p); break;
    case iaInvNew: {
        // Finished in scope, except the members with one finished while another runs on.
        QVariantList other;
        // Members are excluded as a whole: one who has both kinds of finished inscription in scope
        // is not listed. The IS NOT NULL added below matters, since a single NULL within NOT IN
        // would leave the list empty.
        const QString o = "SELECT i.ClientID FROM Inscriptions i WHERE " + m.finishedOther(i, other) + scopeSql;
        other += scopeParams;
        inner = "SELECT i.ClientID FROM Inscriptions i WHERE " + m.finished(i, p) + scopeSql +
                " AND i.ClientID NOT IN (" + o + " AND i.ClientID IS NOT NULL)";
        // The values follow the text: finished, its scope, then the inner query with its own
        // scope. Clearing the scope afterwards keeps the common code below from adding it a second
        // time.
        p += scopeParams;
        p += other;
        scopeSql.clear();
        scopeParams.clear();
        break;
    }
    case iaTotalVisits:
    case iaMale:
    case iaFemale: {
        // The inscription is joined only for its type, which the scope limits; the member is taken
        // from the visit.
        p << m.end;
        inner = QStringLiteral("SELECT v.ClientID FROM Visits v JOIN Inscriptions i ON i.ID = v.SubscrID WHERE v.VisitDate <= ?");
        // An empty gender counts as male, in the list as in the count.
        if (column == iaMale) inner += QStringLiteral(" AND COALESCE(v.Gender, 0) <> 1");
        if (column == iaFemale) inner += QStringLiteral(" AND v.Gender = 1");
        break;
    }
    default: return {};
    }
    // The inner statement must end within its WHERE conditions at this point, since the scope text
    // begins with AND.
    inner += scopeSql;
    p += scopeParams;
    QSqlQuery q = execSql(data.database(), "SELECT m.Number FROM Members m WHERE m.Number IN (" + inner + ") ORDER BY m.Number", p);
    std::vector<int> out;
    while (q.next()) out.push_back(q.value(0).toInt());
    return out;
}

}  // namespace vd
