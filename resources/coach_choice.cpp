/*
 * Finds the coaches who can take a slot or an agenda item, and writes the chosen one to a slot.
 * Both list functions turn stored times into Span values, gather who is occupied on that day, then
 * walk the candidates in name order and keep those whose working period holds the slot.
 * AssignSlotCoach runs the slot list again under locks before it calls SetSlotCoach, which writes
 * without checking whether the coach is free. Nothing is remembered between calls, so a list may
 * be out of date by the time a choice is made from it.
 */
#include "resources/coach_choice.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "resources/slot_places.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QTime>
#include <algorithm>

namespace vd {

namespace {
namespace rv = tbl::Reservations;

constexpr int kCoachNameLength = 20;  // Reservations.UserName

// Times of day as seconds, an end before its start (a slot ending at midnight) as the day's end.
// A period that ends where it starts is empty (a day without a second period).
struct Span {
    int from = 0;
    int until = 0;
    bool valid = false;
    // Both bounds are inclusive: a working period of 09:00 to 10:00 holds a slot of exactly those
    // times.
    bool holds(const Span& o) const { return valid && o.valid && o.from >= from && o.until <= until; }
    // The comparisons are strict, so neighbours do not clash: for 10:00-11:00 and 11:00-12:00 the
    // test 39600 > 39600 fails.
    bool overlaps(const Span& o) const { return valid && o.valid && from < o.until && until > o.from; }
};
// Milliseconds are dropped, so times compare in whole seconds. 23:00 to 00:00 first gives 82800
// and 0, then the end becomes 86400; 22:00 to 02:00 is likewise cut at midnight. An invalid or
// empty period gives a Span that neither holds nor overlaps another.
Span spanOf(const QTime& start, const QTime& end) {
    if (!start.isValid() || !end.isValid()) return {};
    const int from = start.msecsSinceStartOfDay() / 1000;
    int until = end.msecsSinceStartOfDay() / 1000;
    if (until == from) return {};
    if (until < from) until = 24 * 3600;
    return {from, until, true};
}
}  // namespace

std::vector<CoachChoice> CoachesFreeForSlot(const TData& data, int atomId) {
    const std::optional<AtomRow> atom = ReadAtom(data, atomId);
    if (!atom) return {};
    const Span slot = spanOf(atom->start, atom->end);
    if (!slot.valid) return {};

    // Every coach slot of the day that overlaps this one makes its coach busy.
    QSet<int> busy;
    {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT UserID, StartTime, EndTime FROM Reservations WHERE resDate = ? AND UserID IS NOT NULL"),
                              {atom->date});
        while (q.next()) {
            const std::optional<int> coach = storedInt(q.value(0));
            if (coach && slot.overlaps(spanOf(storedTime(q.value(1)), storedTime(q.value(2))))) busy.insert(*coach);
        }
    }

    std::vector<CoachChoice> out;
    QSet<int> taken;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT U.Number, U.Name, S.P1Start, S.P1End, S.P2Start, S.P2End FROM Users U "
                                         "JOIN UsShed S ON S.UserID = U.Number WHERE U.Coach = ? AND S.WDate = ? ORDER BY U.Name, U.Number"),
                          {true, atom->date});
    while (q.next()) {
        const int number = q.value(0).toInt();
        if (busy.contains(number) || taken.contains(number)) continue;
        if (!spanOf(storedTime(q.value(2)), storedTime(q.value(3))).holds(slot) &&
            !spanOf(storedTime(q.value(4)), storedTime(q.value(5))).holds(slot))
            continue;
        // Marked only after a row has passed, so when the join gives a coach several rows for the
        // day, one that does not hold the slot leaves the later ones a chance.
        taken.insert(number);
        out.push_back({number, q.value(1).toString()});
    }
    return out;
}

std::vector<CoachChoice> CoachesFreeForAgendaSlot(const TData& data, int agendaId, int bookGroupId) {
    QDate day;
    Span slot;
    {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT \"date\", StartTime, EndTime FROM ResAgenda WHERE ID = ?"), {agendaId});
        if (!q.next()) return {};
        day = storedDate(q.value(0));
        slot = spanOf(storedTime(q.value(1)), storedTime(q.value(2)));
    }
    // Without a readable day and period there is nothing to compare with, so the result is empty,
    // as for a missing item.
    if (!slot.valid || !day.isValid()) return {};

    // The other items of the day each coach holds that overlap this one; the item's own coaches.
    QHash<int, int> booked;
    QSet<int> own;
    {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT C.PartID, R.ID, R.StartTime, R.EndTime FROM ResAgendaCoach C "
                                             "JOIN ResAgenda R ON R.ID = C.AgendaID WHERE R.\"date\" = ?"),
                              {day});
        QSet<QPair<int, int>> seen;  // a coach linked twice to one item counts it once
        while (q.next()) {
            const int coach = q.value(0).toInt();
            const int item = q.value(1).toInt();
            // The item's own links are set apart before the overlap test, so the item never counts
            // as a clash with itself. Its coaches are left out below even when they may take
            // several bookings.
            if (item == agendaId) {
                own.insert(coach);
                continue;
            }
            if (seen.contains({coach, item})) continue;
            seen.insert({coach, item});
            // For an item at 10:45-11:15, a coach with others at 10:00-11:00 and 10:30-11:30 ends
            // up with 2.
            if (slot.overlaps(spanOf(storedTime(q.value(2)), storedTime(q.value(3))))) ++booked[coach];
        }
    }

    std::vector<CoachChoice> out;
    QSet<int> taken;
    // The joins can repeat a user, once for each matching pair of work period and activity link;
    // the first row whose period holds the item adds him, and `taken` stops the rest.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT U.Number, U.Name, U.MultBooking, A.StartTime, A.EndTime FROM Users U "
                                         "JOIN AgendaWorkHours A ON A.UserID = U.Number "
                                         "JOIN UserActivities UA ON UA.UserID = U.Number "
                                         "WHERE A.\"date\" = ? AND A.bAllowRes = ? AND UA.BookID = ? ORDER BY U.Name, U.Number"),
                          {day, true, bookGroupId});
    while (q.next()) {
        const int number = q.value(0).toInt();
        if (taken.contains(number) || own.contains(number)) continue;
        if (!spanOf(storedTime(q.value(3)), storedTime(q.value(4))).holds(slot)) continue;
        // A coach without an entry reads as 0, so he passes whatever MultBooking says.
        const int busy = booked.value(number);
        if (busy > 0 && !q.value(2).toBool()) continue;
        taken.insert(number);
        out.push_back({number, q.value(1).toString(), busy});
    }
    return out;
}

int AssignSlotCoach(TData& data, int atomId, const CoachChoice& coach) {
    Transaction tx(data.database());
    // The user row is locked before the slot. Code that locks both must keep this order, or two
    // transactions could each wait for the other.
    lockStoredRow(data, tbl::Users::TABLE, data.dialect().ident(tbl::Users::Number) + QStringLiteral(" = ?"), {coach.number});
    const std::optional<AtomRow> atom = LockAtom(data, atomId);
    if (!atom) return kMsgCoachNoLongerFree;
    // The slot's own row makes its present coach busy in CoachesFreeForSlot, so giving him the
    // slot again would be refused there. This test lets him through, and his name is written
    // afresh.
    const bool already = storedInt(scalar(data.database(), QStringLiteral("SELECT UserID FROM Reservations WHERE ID = ?"), {atomId})) == coach.number;
    if (!already) {
        // Read again inside the transaction, after both locks, because the caller's list may be
        // old. Only the number is compared; the name that gets stored is the caller's.
        const std::vector<CoachChoice> free = CoachesFreeForSlot(data, atomId);
        if (std::none_of(free.begin(), free.end(), [&](const CoachChoice& c) { return c.number == coach.number; })) return kMsgCoachNoLongerFree;
    }
    SetSlotCoach(data, atomId, coach);
    tx.commit();
    return 0;
}

bool SetSlotCoach(TData& data, int atomId, const std::optional<CoachChoice>& coach) {
    QVariantMap values;
    if (coach) {
        values.insert(QString(rv::UserID), coach->number);
        // A name of 25 characters loses its last 5 here; the CoachChoice itself keeps the full
        // name.
        values.insert(QString(rv::UserName), coach->name.left(kCoachNameLength));
    } else {
        // A QVariant made from a type alone is null but still typed, so the columns are emptied
        // with NULL and not with 0 or an empty text.
        values.insert(QString(rv::UserID), QVariant(QMetaType(QMetaType::Int)));
        values.insert(QString(rv::UserName), QVariant(QMetaType(QMetaType::QString)));
    }
    return UpdateAtom(data, atomId, values);
}

}  // namespace vd
