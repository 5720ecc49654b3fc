#include "reservations/inscription_reservation_list.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace vd {

namespace {

constexpr int kCapResource = 721;
constexpr int kCapWeekday = 505;
constexpr int kCapDate = 172;
constexpr int kCapStart = 483;
constexpr int kCapEnd = 484;
constexpr int kCapWeekdayBase = 247;  // + the ISO weekday: 248 Monday to 254 Sunday

constexpr int kStatusContract = 1;
constexpr int kStatusOrdinary = 0;

QString weekdayText(const QDate& day) { return day.isValid() ? GetCaption(kCapWeekdayBase + day.dayOfWeek()) : QString(); }

// The end of the run that slot `self` begins among the slots of its resource on its day (in
// start order), or nothing when it continues the run of the slot before it. A slot at midnight
// is not taken for a continuation of nothing.
std::optional<QTime> runEnd(const std::vector<InscriptionSlot>& rows, const std::vector<size_t>& sameDay, size_t self) {
    std::optional<QTime> prev;
    std::optional<QTime> upTo;
    const InscriptionSlot& row = rows[self];
    for (size_t i : sameDay) {
        const InscriptionSlot& r = rows[i];
        if (i == self) {
            if (prev && r.start == *prev) return std::nullopt;
            upTo = r.end;
            prev = r.end;
        } else if (r.start < row.start) {
            prev = r.end;
        } else if (r.start > row.start && prev && r.start == *prev) {
            upTo = r.end;
            prev = r.end;
        }
    }
    return upTo ? upTo : std::optional<QTime>(row.end);
}

}  // namespace

std::vector<ReservationListLine> FoldReservationList(const std::vector<InscriptionSlot>& rows, bool contract) {
    std::vector<ReservationListLine> lines;
    lines.reserve(rows.size());
    if (!contract) {
        for (const InscriptionSlot& s : rows) lines.push_back({s.resName, weekdayText(s.resDate), s.resDate, s.start, s.end});
        return lines;
    }
    // The runs are found among the slots of one booking group, day and resource.
    std::map<std::tuple<int, QDate, int>, std::vector<size_t>> days;
    for (size_t i = 0; i < rows.size(); ++i) days[{rows[i].groupId, rows[i].resDate, rows[i].resId}].push_back(i);
    for (auto& [key, members] : days)
        std::stable_sort(members.begin(), members.end(), [&rows](size_t a, size_t b) { return rows[a].start < rows[b].start; });

    // The weekly slots printed so far: resource, weekday and start. No limit on their number.
    std::set<std::tuple<int, int, int>> printed;
    for (size_t i = 0; i < rows.size(); ++i) {
        const InscriptionSlot& s = rows[i];
        const std::tuple<int, int, int> weekly{s.resId, s.resDate.isValid() ? s.resDate.dayOfWeek() : 0, s.start.msecsSinceStartOfDay()};
        if (printed.count(weekly)) continue;
        const std::optional<QTime> upTo = runEnd(rows, days[{s.groupId, s.resDate, s.resId}], i);
        if (!upTo) continue;  // it continues the run of the slot before it
        printed.insert(weekly);
        lines.push_back({s.resName, weekdayText(s.resDate), QDate(), s.start, *upTo});
    }
    return lines;
}

std::vector<InscriptionSlot> ReadInscriptionSlots(const TData& data, int inscriptionId, bool contract) {
    // A slot ends with its atom; a slot without one ends its booking group's slot length after
    // its start.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT C.ResID, C.GroupID, R.Name, C.ResDate, C.StartTime, A.EndTime, G.Tick "
                                         "FROM ContractReserv C "
                                         "LEFT JOIN Resourses R ON R.ID = C.ResID "
                                         "LEFT JOIN BookGroupNames G ON G.ID = C.GroupID "
                                         "LEFT JOIN Reservations A ON A.ResID = C.ResID AND A.resDate = C.ResDate AND A.StartTime = C.StartTime "
                                         "WHERE C.InscrID = ? AND C.Status = ? "
                                         "ORDER BY C.GroupID, C.ResDate, C.StartTime, C.ResID"),
                          {inscriptionId, contract ? kStatusContract : kStatusOrdinary});
    std::vector<InscriptionSlot> rows;
    while (q.next()) {
        InscriptionSlot s;
        s.resId = q.value(0).toInt();
        s.groupId = q.value(1).toInt();
        s.resName = q.value(2).toString();
        s.resDate = storedDate(q.value(3));
        s.start = storedTime(q.value(4));
        const QTime atomEnd = storedTime(q.value(5));
        if (!q.value(5).isNull() && atomEnd.isValid()) {
            s.end = atomEnd;
        } else {
            const QTime tick = storedTime(q.value(6));
            s.end = s.start.addMSecs(tick.isValid() ? tick.msecsSinceStartOfDay() : 0);
        }
        rows.push_back(std::move(s));
    }
    return rows;
}

std::vector<ReservationListLine> InscriptionReservationList(const TData& data, int inscriptionId, bool contract) {
    return FoldReservationList(ReadInscriptionSlots(data, inscriptionId, contract), contract);
}

std::vector<QString> ReservationListHeadings(bool contract) {
    return {GetCaption(kCapResource), GetCaption(kCapWeekday), contract ? QString() : GetCaption(kCapDate), GetCaption(kCapStart),
            GetCaption(kCapEnd)};
}

}  // namespace vd
