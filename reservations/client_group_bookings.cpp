#include "reservations/client_group_bookings.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "desk/booking_entitlement.h"
#include "members/client_groups.h"
#include "reservations/group_lines.h"
#include "reservations/member_booking.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"

#include <QSqlQuery>
#include <cstdlib>
#include <map>
#include <set>

namespace vd {

namespace {

namespace rd = tbl::ReservDetails;

struct GroupSlotLine {
    int id = 0;
    int resId = 0;
    QDate date;
    QTime start;
};

// The group's own lines on its coming slots, in the order of their slots.
std::vector<GroupSlotLine> comingGroupLines(const TData& data, int groupId, const QDateTime& now) {
    std::vector<GroupSlotLine> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, ResID, resDate, StartTime FROM ReservDetails WHERE CliType = ? AND CliNum = ? "
                                         "AND COALESCE(Status, 0) <> ? AND (resDate > ? OR (resDate = ? AND StartTime > ?)) "
                                         "ORDER BY resDate, StartTime, ID"),
                          {rtGROUP, groupId, srCANCELED, now.date(), now.date(), slotTimeValue(now.time())});
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDate(), QTime::fromString(q.value(3).toString().left(8), Qt::ISODate)});
    return out;
}

bool memberHasLineOn(const TData& data, int atomId, int memberNumber) {
    return scalar(data.database(),
                  data.dialect().limit(QStringLiteral("SELECT ID FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND CliNum = ? "
                                                      "AND COALESCE(Status, 0) <> ?"),
                                       1),
                  {atomId, memberNumber, srCANCELED})
        .isValid();
}

// The member's lines on the group's coming slots, inside the caller's transaction, which holds
// him (`member`, his row as locked; nothing: not stored, no line).
void addToComingBookings(TData& data, int groupId, int memberNumber, const std::optional<QVariantMap>& member, const QDateTime& now,
                         ClientGroupAdd& result) {
    if (!member) return;
    namespace m = tbl::Members;
    const QString name = valueOf(*member, m::Lastname).toString() + QLatin1Char(' ') + valueOf(*member, m::Name).toString();
    for (const GroupSlotLine& seen : comingGroupLines(data, groupId, now)) {
        // The group line first, then the slot: the order a cancel of the group's lines takes them.
        const std::optional<QVariantMap> groupLine = LockBookingLine(data, seen.id);
        if (!groupLine || valueOf(*groupLine, rd::Status).toInt() == srCANCELED) continue;
        const std::optional<AtomRow> found = FindAtom(data, {seen.resId, seen.date, seen.start});
        if (!found) continue;
        const SlotResource res = ReadSlotResource(data, seen.resId);
        if (res.id == 0) continue;
        const std::optional<AtomRow> slot = LockAtom(data, found->id);
        if (!slot || memberHasLineOn(data, slot->id, memberNumber)) continue;
        // The place is claimed against the slot's capacity as stored now; no room, no line.
        if (!ClaimSlotPlaces(data, slot->id, 1)) {
            ++result.slotsFull;
            continue;
        }
        const int inscription = FindInscriptionForBookingWritten(data, memberNumber, res.bookGroup, 0, slot->date, slot->start, now);
        InsertBookingLine(data, {{"AtomID", slot->id}, {"CliNum", memberNumber}, {"CliType", 0}, {"ResID", slot->resId},
                                 {"resDate", slot->date}, {"StartTime", slotTimeValue(slot->start)}, {"Cliname", name},
                                 {"GroupID", groupId}, {"QtyBooked", 1}, {"Qtycame", 0}, {"SubscrID", std::abs(inscription)},
                                 {"Status", inscription != 0 ? srRESERVEDINSCR : srRESERVED}, {"Bookdate", now.date()},
                                 {"BookTime", slotTimeValue(now.time())}, {"ResType", kResTypeClientGroup}, {"Joinee", false}});
        UpdateBookingLine(data, seen.id, {{"QtyBooked", valueOf(*groupLine, rd::QtyBooked).toInt() + 1}});
        ++result.linesMade;
    }
}

ClientGroupAdd addMembers(TData& data, int groupId, const std::vector<int>& members, bool stamped, const QDateTime& now) {
    ClientGroupAdd result;
    Transaction tx(data.database());
    if (!LockClientGroup(data, groupId)) {
        tx.commit();  // the group is gone: nothing written
        return result;
    }
    result.groupFound = true;
    // The group, then every member in the order of their numbers, then each slot: the order of a
    // member's own booking (him before the slot) and of a group's booking.
    // Only the members who join are held: one in the group already, or listed twice, is left out
    // before anything of him is locked, so an add never waits on a member it does not change.
    std::vector<int> joining;
    std::set<int> seen;
    for (const int member : members) {
        if (member <= 0 || !seen.insert(member).second || IsClientGroupMember(data, groupId, member)) {
            ++result.membersSkipped;
            continue;
        }
        joining.push_back(member);
    }
    std::map<int, std::optional<QVariantMap>> held;
    for (const int member : std::set<int>(joining.begin(), joining.end())) held.emplace(member, LockBookingMember(data, member));
    for (const int member : joining) {
        InsertClientGroupMember(data, groupId, member, stamped ? now : QDateTime());
        addToComingBookings(data, groupId, member, held.at(member), now, result);
        ++result.membersAdded;
    }
    tx.commit();
    return result;
}

}  // namespace

ClientGroupAdd AddMemberToClientGroup(TData& data, int groupId, int memberNumber, const QDateTime& now) {
    return addMembers(data, groupId, {memberNumber}, true, now);
}

ClientGroupAdd AddMembersToClientGroup(TData& data, int groupId, const std::vector<int>& members, const QDateTime& now) {
    return addMembers(data, groupId, members, false, now);
}

ClientGroupRemove RemoveMemberFromClientGroup(TData& data, int groupId, int memberNumber, const QDateTime& now,
                                              const GiveBackHooks& hooks) {
    ClientGroupRemove result;
    Transaction tx(data.database());
    if (!LockClientGroup(data, groupId) || !IsClientGroupMember(data, groupId, memberNumber)) {
        tx.commit();  // nothing written
        return result;
    }
    std::vector<std::pair<int, int>> lines;  // line, slot
    {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT ID, AtomID FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND GroupID = ? "
                                             "AND resDate >= ? AND COALESCE(Status, 0) NOT IN (?, ?, ?) ORDER BY ID"),
                              {memberNumber, groupId, now.date(), srBOOKED, srCANCELED, srREPLACED});
        while (q.next()) lines.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    }
    for (const auto& [id, atomId] : lines) {
        // The slot's group line before the member's own: the order a cancel of the group's
        // lines takes them.
        for (const QVariantMap& row : BookingLinesOfGroup(data, atomId, groupId))
            if (valueOf(row, rd::CliType).toInt() == rtGROUP) LockBookingLine(data, valueOf(row, rd::ID).toInt());
        const std::optional<QVariantMap> locked = LockBookingLine(data, id);
        if (!locked) continue;
        const CancelLine line = cancelLineFromRow(*locked);
        // Paid or cancelled by another desk since it was read.
        if (line.status == srCANCELED || line.status == srBOOKED || line.status == srREPLACED) continue;
        if (!CancelSecondPlayers(data, id, true, 0, hooks, now).done) continue;
        ReduceGroupLineQty(data, line.atomId, groupId, line.qtyBooked);
        ++result.linesCancelled;
    }
    DeleteClientGroupMember(data, groupId, memberNumber);
    tx.commit();
    result.removed = true;
    return result;
}

}  // namespace vd
