#include "reservations/agenda_item_booking.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"
#include "members/client_groups.h"
#include "memberships/entitlement.h"
#include "reservations/booking_cancel.h"
#include "reservations/client_rules.h"
#include "reservations/waiting_list.h"
#include "resources/booking_lines.h"

#include <QSqlQuery>
#include <algorithm>

namespace vd {

namespace {

namespace ra = tbl::ResAgenda;

QTime storedTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    const QString s = v.toString();
    QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    return t.isValid() ? t : QTime::fromString(s, QStringLiteral("HH:mm"));
}

QDate storedDate(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

AgendaItemBookingOutcome refused(int message, QStringList args = {}, int slot = 0) {
    AgendaItemBookingOutcome o;
    o.message = message;
    o.args = std::move(args);
    o.refusedSlot = slot;
    return o;
}

// The lines of the item's slots that stand (neither cancelled nor replaced).
constexpr const char* kStandingLines = "COALESCE(D.Status, 0) <> 2 AND COALESCE(D.Status, 0) <> 6";

// Inside the writing transaction: the item's row held (a delete, move or resize at another desk
// waits for the commit or was committed before), and its slots still the ones the checks and
// questions were settled for. Otherwise the span changed under the desk: kMsgAgendaRowGone.
bool holdItemSlots(TData& data, int agendaId, const std::vector<AtomRow>& asked) {
    if (!LockAgendaRow(data, agendaId)) return false;
    const std::vector<AtomRow> held = AgendaAtoms(data, agendaId);
    return std::equal(held.begin(), held.end(), asked.begin(), asked.end(), [](const AtomRow& a, const AtomRow& b) {
        return a.id == b.id && a.resId == b.resId && a.date == b.date && a.start == b.start;
    });
}

}  // namespace

AgendaItemState ReadAgendaItemState(const TData& data, int agendaId) {
    AgendaItemState s;
    const std::vector<QVariantMap> rows =
        selectRows(data, ra::TABLE, data.dialect().ident(ra::ID) + QStringLiteral(" = ?"), {agendaId});
    if (rows.empty()) return s;
    const QVariantMap& r = rows.front();
    s.exists = true;
    s.resId = valueOf(r, ra::ResID).toInt();
    s.date = storedDate(valueOf(r, ra::Date));
    s.start = storedTime(valueOf(r, ra::StartTime));
    s.end = storedTime(valueOf(r, ra::EndTime));
    s.blocked = valueOf(r, ra::Blocked).toBool();
    s.description = valueOf(r, ra::Description).toString();
    s.notModifyDuration = valueOf(r, ra::NotModifyDuration).toBool();
    s.atoms = AgendaAtoms(data, agendaId);
    return s;
}

std::vector<AgendaParticipant> ReadAgendaItemParticipants(const TData& data, int agendaId) {
    std::vector<AgendaParticipant> out;
    const std::vector<AtomRow> atoms = AgendaAtoms(data, agendaId);
    if (atoms.empty()) return out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT D.ID, D.CliType, D.CliNum, D.GroupID, D.Cliname, D.QtyBooked, D.Status, D.ExtStatus "
                                         "FROM ReservDetails D WHERE D.AtomID = ? AND %1 ORDER BY D.Bookdate, D.BookTime, D.ID")
                              .arg(QLatin1String(kStandingLines)),
                          {atoms.front().id});
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toString(),
                       q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt()});
    return out;
}

bool IsClientOnAgendaItem(const TData& data, int agendaId, int cliType, int cliNum) {
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID "
                                 "WHERE R.AgendaID = ? AND D.CliType = ? AND D.CliNum = ? AND %1")
                      .arg(QLatin1String(kStandingLines)),
                  {agendaId, cliType, cliNum})
               .toInt() > 0;
}

namespace {

// The booking of the item; `alsoInTransaction`, when given, runs after every slot's line was
// written and before the commit, and false from it rolls the whole booking back.
AgendaItemBookingOutcome bookOnItem(TData& data, int agendaId, const BookingClient& client, bool blocked, int capacity,
                                    const MemberBookingHooks& hooks, const QDateTime& now, const std::function<bool()>& alsoInTransaction);

}  // namespace

AgendaItemBookingOutcome BookClientOnAgendaItem(TData& data, int agendaId, const BookingClient& client, bool blocked, int capacity,
                                                const MemberBookingHooks& hooks, const QDateTime& now) {
    return bookOnItem(data, agendaId, client, blocked, capacity, hooks, now, {});
}

AgendaItemBookingOutcome MoveAgendaItemWaitingLine(TData& data, int agendaId, int waitLineId, bool blocked, int capacity,
                                                   const MemberBookingHooks& hooks, const QDateTime& now) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT W.CliType, W.CliNum, W.DayVisNo, W.Cliname, W.PhoneNo, W.QtyBooked FROM ReservWaitList W "
                                         "JOIN Reservations R ON R.ID = W.AtomID WHERE W.ID = ? AND R.AgendaID = ?"),
                          {waitLineId, agendaId});
    if (!q.next()) return {};
    const int cliType = q.value(0).toInt();
    const int cliNum = q.value(1).toInt();
    BookingClient client;
    if (cliType == 0 && cliNum > 0) client = BookingClient::member(cliNum);
    else if (cliType == rtDAYVISITOR)
        client = BookingClient::visitor({q.value(2).toInt(), q.value(3).toString(), q.value(4).toString(), std::max(1, q.value(5).toInt())});
    else return refused(kMsgNotAvailableYet);
    // The move charges no no-show penalties; the rest is the item's booking, and the client's
    // waiting lines go in its transaction: gone meanwhile (another desk moved him), nothing stays.
    MemberBookingHooks moveHooks = hooks;
    moveHooks.addNoShowPenalties = nullptr;
    return bookOnItem(data, agendaId, client, blocked, capacity, moveHooks, now,
                      [&] { return RemoveFromAgendaItemWaitingList(data, agendaId, waitLineId) > 0; });
}

namespace {

AgendaItemBookingOutcome bookOnItem(TData& data, int agendaId, const BookingClient& client, bool blocked, int capacity,
                                    const MemberBookingHooks& hooks, const QDateTime& now, const std::function<bool()>& alsoInTransaction) {
    const std::vector<AtomRow> atoms = AgendaAtoms(data, agendaId);
    if (atoms.empty()) return refused(kMsgAgendaRowGone);
    const AtomRow& first = atoms.front();
    const QDate today = now.date();
    const WorkstationSettings& s = ws();
    if (blocked) return refused(kMsgSlotBlocked);
    if (s.maxResDaysDesktop > 0 && first.date > today.addDays(s.maxResDaysDesktop)) return refused(kMsgTooFarAhead);
    const bool member = client.cliType == 0 && client.number > 0;
    const bool named = client.cliType == BookingClient::kCliTypeCompany || client.cliType == BookingClient::kCliTypeProspect;
    if ((member || named) && IsClientOnAgendaItem(data, agendaId, client.cliType, client.number)) return refused(kMsgAlreadyBooked);
    const SlotResource res = ReadSlotResource(data, first.resId);
    bool confirmedWithout = false;
    if (member) {
        // Settled before anything is held: the penalties of his no-shows (the hook may put one
        // on his basket), his stop period, and the booking without inscription, asked once.
        if (hooks.addNoShowPenalties && hooks.addNoShowPenalties(data, client.number)) return refused(kMsgUnpaidNoShows);
        if (IsInStopPeriod(data, client.number, first.date))
            return refused(kMsgStopPeriod, {first.date.toString(QStringLiteral("dd.MM.yyyy"))});
        // The item counts as one booking of his day, whatever its slots.
        if (HasTooManyBookingsOnDay(data, client.number, first.date, today)) return refused(kMsgTooManyBookingsOnDay);
        if (HasTooManyOpenBookings(data, client.number, first.date)) return refused(kMsgTooManyOpenBookings);
        bool ask = false;
        for (const AtomRow& a : atoms) {
            const BookingEntitlement ent = FindEntitlementWithVIPStudent(data, client.number, res.bookGroup, a.date, a.start, now);
            const WithoutInscriptionStep step = WithoutInscriptionStepOf(res, ent);
            if (step == WithoutInscriptionStep::Refuse) return refused(kMsgInscriptionRequired, {}, a.id);
            ask = ask || step == WithoutInscriptionStep::Ask;
        }
        if (ask) {
            if (!(hooks.confirm && hooks.confirm(kMsgConfirmWithoutInscription, {}))) return {};
            confirmedWithout = true;
        }
    }
    if (client.cliType == rtGROUP) {
        // The group's members answer the question of a booking without inscription once for all
        // of them and all slots; the answer stands for each member the booking would ask.
        bool ask = false;
        for (const ClientGroupMember& m : ReadClientGroupMembers(data, client.number)) {
            for (const AtomRow& a : atoms) {
                const BookingEntitlement ent = FindEntitlementWithVIPStudent(data, m.clientId, res.bookGroup, a.date, a.start, now);
                if (WithoutInscriptionStepOf(res, ent) == WithoutInscriptionStep::Ask) ask = true;
            }
            if (ask) break;
        }
        if (ask) confirmedWithout = hooks.confirm && hooks.confirm(kMsgConfirmWithoutInscription, {});
    }
    // A hint: the claim of each slot decides.
    const int places = client.cliType == rtDAYVISITOR ? DayVisitorPlaces(res, client.dayVisitor.persons) : res.places();
    if (client.cliType != rtGROUP)
        for (const AtomRow& a : atoms)
            if (IsSlotFull(capacity, CountBookedPlaces(data, a.id), places)) return refused(kMsgSlotFull, {}, a.id);

    // Inside the transaction nothing asks: 168 has its answer, and the ticket waits for the commit.
    MemberBookingHooks inner = hooks;
    inner.addNoShowPenalties = nullptr;
    inner.printReservationTicket = nullptr;
    inner.printTanningTicket = nullptr;
    inner.confirm = [confirmedWithout](int message, const QStringList&) {
        return message == kMsgConfirmWithoutInscription && confirmedWithout;
    };
    // A member's line as the booking dialog writes it, but with the slot held and found open,
    // and his limits of bookings counted once for the item (above), not once per slot; a line his
    // client rules leave unpaid keeps the status of his inscription.
    CellBookingOptions memberLine;
    memberLine.entitledByEntitlement = false;
    memberLine.bookUnpaidWhenRulesRefuse = false;
    memberLine.alwaysAskWithoutInscription = false;
    memberLine.tellWhyRulesRefuse = false;
    memberLine.minuteReasonInMemberLanguage = false;
    memberLine.checkBookingLimits = false;
    // His visits left are worth money to the rules only while he is entitled, and a booking the
    // rules cannot pay under MoneyCliResRules goes on as not covered, VIP or not.
    memberLine.visitsAsMoneyOnlyWhenEntitled = true;
    memberLine.notCoveredWhateverVip = true;
    AgendaItemBookingOutcome out;
    {
        Transaction tx(data.database());
        if (!holdItemSlots(data, agendaId, atoms)) return refused(kMsgAgendaRowGone);
        for (const AtomRow& a : atoms) {
            const BookingSlot slot{a.id, a.resId, a.date, a.start, capacity, blocked};
            if (client.cliType == rtGROUP) {
                // The group's line is written on every slot, not on the first alone: taking the
                // group off a slot (DeleteGroupLines) and one member off his slot
                // (ReduceGroupLineQty) both work on the group line of that very slot, so a slot
                // without one would keep its member lines after the group was taken off.
                const GroupBookingOutcome g = BookClientGroup(data, slot, client.number, inner, now);
                if (!g.booked()) return refused(g.message, g.args, a.id);
                out.lineIds.push_back(g.groupLineId);
                for (const SkippedGroupMember& m : g.skipped) {
                    const bool told = std::any_of(out.skipped.begin(), out.skipped.end(), [&](const SkippedGroupMember& t) {
                        return t.member == m.member && t.message == m.message;
                    });
                    if (!told) out.skipped.push_back(m);
                }
                continue;
            }
            const MemberBookingOutcome o =
                member ? BookClient(data, slot, client.number, memberLine, inner, now) : BookClient(data, slot, client, inner, now);
            if (!o.booked()) {
                // Once he was let on without inscription for this booking, a refusal because he
                // cannot pay is not told again: the booking just stops.
                if (confirmedWithout && o.message == kMsgCannotPayBooking) return refused(0, {}, a.id);
                return refused(o.message, o.args, a.id);  // every slot's line goes with the transaction
            }
            out.lineIds.push_back(o.lineId);
        }
        if (alsoInTransaction && !alsoInTransaction()) return {};
        tx.commit();
    }
    if (s.PrintDesktopres && hooks.printReservationTicket) hooks.printReservationTicket(data, out.lineIds.front());
    return out;
}

}  // namespace

namespace {

// Cancels and deletes, in one transaction, the item's lines that are not cancelled and match
// `match` (a condition on D with its parameters after the item's).
int removeItemLines(TData& data, int agendaId, const QString& match, const QVariantList& params, const QDateTime& now) {
    Transaction tx(data.database());
    QVariantList all{agendaId};
    all += params;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT D.ID FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID "
                                         "WHERE R.AgendaID = ? AND COALESCE(D.Status, 0) <> 2 AND %1 ORDER BY D.ID")
                              .arg(match),
                          all);
    std::vector<int> ids;
    while (q.next()) ids.push_back(q.value(0).toInt());
    int removed = 0;
    for (const int id : ids) {
        CancelRequest request;
        request.lineId = id;
        request.sender = CancelSender::ActionDelete;
        request.now = now;
        request.noLateTest = true;
        // A group's line takes its members' lines with it: those are passed over here then.
        const CancelResult r = CancelBookingLine(data, request);
        if (r.kind != CancelKind::Nothing) removed += std::max(1, r.linesDeleted);
    }
    tx.commit();
    return removed;
}

}  // namespace

int RemoveAgendaParticipant(TData& data, int agendaId, int cliType, int cliNum, const QDateTime& now) {
    if (cliType == rtDAYVISITOR) return 0;
    return removeItemLines(data, agendaId, QStringLiteral("D.CliType = ? AND D.CliNum = ?"), {cliType, cliNum}, now);
}

int RemoveAgendaParticipantOfLine(TData& data, int agendaId, int lineId, const QDateTime& now) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT D.CliType, D.CliNum, D.DayVisNo, D.Cliname, D.PhoneNo FROM ReservDetails D "
                                         "JOIN Reservations R ON R.ID = D.AtomID WHERE D.ID = ? AND R.AgendaID = ?"),
                          {lineId, agendaId});
    if (!q.next()) return 0;
    const int cliType = q.value(0).toInt();
    if (cliType != rtDAYVISITOR) return RemoveAgendaParticipant(data, agendaId, cliType, q.value(1).toInt(), now);
    return removeItemLines(data, agendaId,
                           QStringLiteral("D.CliType = ? AND COALESCE(D.CliNum, 0) = ? AND COALESCE(D.DayVisNo, 0) = ? AND "
                                          "COALESCE(D.Cliname, '') = ? AND COALESCE(D.PhoneNo, '') = ?"),
                           {rtDAYVISITOR, q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(), q.value(4).toString()}, now);
}

AgendaItemBookingOutcome PutOnAgendaItemWaitingList(TData& data, int agendaId, const BookingClient& client, const QDateTime& now) {
    const bool member = client.cliType == 0 && client.number > 0;
    if (!member && client.cliType != rtDAYVISITOR) return refused(kMsgNotAvailableYet);
    const std::vector<AtomRow> atoms = AgendaAtoms(data, agendaId);
    if (atoms.empty()) return refused(kMsgAgendaRowGone);
    AgendaItemBookingOutcome out;
    Transaction tx(data.database());
    if (!holdItemSlots(data, agendaId, atoms)) return refused(kMsgAgendaRowGone);
    for (const AtomRow& a : atoms) {
        const BookingSlot slot{a.id, a.resId, a.date, a.start, a.qtyMax, false};
        const MemberBookingOutcome o = member ? PutMemberOnWaitingList(data, slot, client.number, now)
                                              : PutDayVisitorOnWaitingList(data, slot, client.dayVisitor, now);
        if (o.waitLineId <= 0) return refused(o.message, o.args, a.id);
        out.lineIds.push_back(o.waitLineId);
    }
    tx.commit();
    return out;
}

int RemoveFromAgendaItemWaitingList(TData& data, int agendaId, int waitLineId) {
    Transaction tx(data.database());
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT W.CliType, W.CliNum, W.DayVisNo, W.Cliname, W.PhoneNo FROM ReservWaitList W "
                                         "JOIN Reservations R ON R.ID = W.AtomID WHERE W.ID = ? AND R.AgendaID = ?"),
                          {waitLineId, agendaId});
    if (!q.next()) return 0;
    const int cliType = q.value(0).toInt();
    QString match = QStringLiteral("COALESCE(W.CliType, 0) = ? AND COALESCE(W.CliNum, 0) = ?");
    QVariantList params{agendaId, cliType, q.value(1).toInt()};
    if (cliType == rtDAYVISITOR) {
        match += QStringLiteral(" AND COALESCE(W.DayVisNo, 0) = ? AND COALESCE(W.Cliname, '') = ? AND COALESCE(W.PhoneNo, '') = ?");
        params << q.value(2).toInt() << q.value(3).toString() << q.value(4).toString();
    }
    QSqlQuery lines = execSql(data.database(),
                              QStringLiteral("SELECT W.ID FROM ReservWaitList W JOIN Reservations R ON R.ID = W.AtomID "
                                             "WHERE R.AgendaID = ? AND %1 ORDER BY W.ID")
                                  .arg(match),
                              params);
    std::vector<int> ids;
    while (lines.next()) ids.push_back(lines.value(0).toInt());
    int removed = 0;
    for (const int id : ids)
        if (DeleteWaitingLine(data, id)) ++removed;
    tx.commit();
    return removed;
}

AgendaItemSaveOutcome SaveAgendaItemEditor(TData& data, const AgendaItemRef& item, bool blocked, const QString& description,
                                           bool notModifyDuration, int user, const QDateTime& now) {
    AgendaItemSaveOutcome out;
    out.saved = SaveAgendaItemBlock(data, item.agendaId, blocked, description, notModifyDuration, user, now);
    if (!out.saved) return out;
    out.readOnly = !item.groupActivities && !ReadAgendaItemParticipants(data, item.agendaId).empty();
    return out;
}

}  // namespace vd
