/*
 * Shows a member's standing at the register and turns the cashier's choices into visits and
 * bookings. One path builds a read-only view and counts a single visit; the other lists choice
 * rows, lets their marks move between open and ticked, and registers the ticked ones by kind,
 * writing mark and result back into the caller's rows. Rows may be out of date by then, so
 * ownership or the slot is read again before a row is registered. Bookings made are followed by a
 * check-in of the member's waiting booking lines through the hooks.
 */
#include "pos/register_checkin.h"

#include "core/base/money.h"
#include "core/base/person_names.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "desk/booking_entitlement.h"
#include "desk/checkin_status.h"
#include "desk/gate_passes.h"
#include "desk/visit_rows.h"
#include "desk/visits.h"
#include "ledger/dues.h"
#include "members/member_photo.h"
#include "memberships/entitlement.h"
#include "memberships/inscription_fields.h"
#include "memberships/inscription_validity.h"
#include "memberships/membership_store.h"
#include "reservations/member_booking.h"

#include <QSet>
#include <QSqlQuery>

namespace vd {

CRCheckinView ReadCRCheckinView(const TData& data, int memberNumber, const QDate& day) {
    CRCheckinView v;
    v.memberNumber = memberNumber;
    const DeskMemberFacts facts = ReadDeskMemberFacts(data, memberNumber, day);
    v.name = facts.fullName;
    v.personalMessage = facts.personalMessage;
    v.groupMessage = facts.groupMessage;
    v.due = FormatMoney(GetClientAmountDue(data, memberNumber));
    // No else is needed: the view starts out as not valid in red, and only an entitled member
    // changes that.
    if (IsClientEntitledToday(data, memberNumber, true, day)) {
        // Entitlement and the valid inscription are separate questions. A member who is entitled
        // but has no valid inscription stays green, since only an expiring inscription turns the
        // label orange.
        const std::optional<int> current = HasValidInscription(data, memberNumber, day);
        v.validCaption = kCapCRValid;
        v.validColour = current && IsInscriptionExpiring(data, *current, day) ? kCROrange : kCRGreen;
    }
    v.photoPath = MemberPhotoFile(data, memberNumber);
    // Key links are read here, never written: their write path is the desk's.
    QSqlQuery key = execSql(data.database(), QStringLiteral("SELECT TrNo FROM TrLink WHERE ClientID = ? ORDER BY IDLink"), {memberNumber});
    // With several links the one with the lowest IDLink is shown. hasKey is set apart from the
    // number, so a link with an empty TrNo still counts as a key held.
    if (key.next()) {
        v.keyNo = key.value(0).toString();
        v.hasKey = true;
    }
    v.inscriptions = DeskInscriptions(data, memberNumber, true, day);
    v.memberships = DeskMemberships(data, memberNumber, true, day);
    return v;
}

QString CRKeyLine(const QString& trNo) { return GetCaption(kCapCRKey) + QStringLiteral(": ") + trNo; }

CRVisitOutcome CountCRVisit(TData& data, int memberNumber, bool inscription, int id, const InscriptionVisitHooks& hooks,
                            const QDateTime& now) {
    CRVisitOutcome out;
    // Without a positive id nothing is read or written, and the outcome carries neither a
    // registration nor a message.
    if (id <= 0) return out;
    InscriptionVisitResult r;
    if (inscription) {
        // Asked before the visit is built, so a refusal leaves no trace. Memberships have no such
        // test in this method.
        if (!IsInsideInscriptionScheduleNow(data, id, now)) {
            out.message = kMsgCROutsideSchedule;
            return out;
        }
        InscriptionVisit iv;
        iv.memberNumber = memberNumber;
        iv.inscriptionId = id;
        iv.visitType = kVisitStaff;
        // The day of the visit is taken from the same `now` as the schedule test, so the two
        // cannot fall on different days around midnight.
        iv.visitDate = now.date();
        iv.askRepeat = true;
        iv.now = now;
        iv.visitSeen = LatestVisitOfDay(data, memberNumber, now.date());
        r = RegisterInscriptionVisit(data, iv, hooks);
    } else {
        MembershipVisit mv;
        mv.memberNumber = memberNumber;
        mv.membershipId = id;
        mv.visitType = kVisitStaff;
        mv.visitDate = now.date();
        mv.now = now;
        mv.visitSeen = LatestVisitOfDay(data, memberNumber, now.date());
        r = RegisterMembershipVisit(data, mv, hooks);
    }
    // A result that names a takenBy is not a success, even when it is marked registered.
    out.registered = r.registered && !r.takenBy;
    return out;
}

CRSlotWindow CRSlotWindowAt(const QTime& now, int comeAfterMinutes, int nowBookHours) {
    const int nowSecs = now.msecsSinceStartOfDay() / 1000;
    // Negative settings count as 0. At 00:10 with 30 minutes this is 600 - 1800 = -1200, which the
    // window below turns into 00:00.
    const int fromSecs = nowSecs - 60 * std::max(0, comeAfterMinutes);
    // Computed in 64 bits so that a large hour setting cannot overflow. At 22:30 with 2 hours it
    // is 81000 + 7200 = 88200, past the 86400 seconds of a day; QTime would wrap that to 00:30, an
    // end before the start. An end at exactly midnight is cut back too.
    const qint64 toSecs = nowSecs + 3600LL * std::max(0, nowBookHours);
    CRSlotWindow w;
    w.from = fromSecs < 0 ? QTime(0, 0) : QTime(0, 0).addSecs(fromSecs);
    // Whole days dropped: a window that passes midnight ends at 23:59:00.
    w.to = toSecs >= 86400 ? QTime(23, 59, 0) : QTime(0, 0).addSecs(int(toSecs));
    return w;
}

QString CRChoiceMarkText(CRChoiceMark mark) {
    switch (mark) {
    case CRChoiceMark::None: return QString();
    case CRChoiceMark::Open: return QStringLiteral("p");
    case CRChoiceMark::Ticked: return QString(QChar(0xFE));
    // Both marks show the same character; only a row registered here also carries a result text.
    case CRChoiceMark::Booked:
    case CRChoiceMark::Done: return QString(QChar(0xFC));
    }
    return QString();
}

// Done and Booked are left out on purpose of the rule that a finished row cannot be ticked, and so
// registered, a second time from the same list.
bool ToggleCRChoice(CRChoiceRow& row) {
    if (row.mark == CRChoiceMark::Open) row.mark = CRChoiceMark::Ticked;
    else if (row.mark == CRChoiceMark::Ticked) row.mark = CRChoiceMark::Open;
    else return false;
    return true;
}

namespace {

const QString kIndent = QStringLiteral("  ");

// Both dates must be known. The last day is the end date plus the bonus days: an end on 30 June
// with 5 bonus days is valid through 5 July. A stopped inscription still counts within its dates,
// and no MaxVisits means no limit.
bool inscriptionValidToday(const InscriptionRecord& r, const QDate& today) {
    if (!r.StartDate.isValid() || r.StartDate > today) return false;
    if (!r.EndDate.isValid() || today > r.EndDate.addDays(r.BonusDays)) return false;
    if (r.Status != kInscrActive && r.Status != kInscrStopped) return false;
    return !r.MaxVisits || r.VisitsDone < *r.MaxVisits;
}

// The slots of today in the window for the booking groups the type may book.
void addSlotRows(const TData& data, int memberNumber, const InscriptionRecord& ins, const CRSlotWindow& w, const QDate& today,
                 std::vector<CRChoiceRow>& out) {
    // InscrTypeReserv is matched on the resource's booking group (IDBook), not on the resource
    // itself. Both ends of the window are included, and the column order must match the positions
    // read below.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT re.ID, re.ResID, re.StartTime, re.QtyMax, re.QtyBooked, r.Name, r.IDBook "
                                         "FROM Reservations re JOIN Resourses r ON r.ID = re.ResID "
                                         "WHERE re.resDate = ? AND re.StartTime >= ? AND re.StartTime <= ? "
                                         "AND EXISTS (SELECT 1 FROM InscrTypeReserv i WHERE i.ID = ? AND i.ResID = r.IDBook) "
                                         "ORDER BY re.StartTime, r.Name, re.ID"),
                          {today, w.from, w.to, ins.SubscrID});
    struct Slot {
        int atom, res;
        QTime start;
        // Kept as a QVariant because null means no limit; read as a number it would become 0 and
        // make the slot look full.
        QVariant max;
        int booked;
        QString name;
        int idBook;
    };
    std::vector<Slot> found;
    while (q.next())
        found.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toTime(), q.value(3), q.value(4).toInt(),
                         q.value(5).toString(), q.value(6).toInt()});
    if (found.empty()) return;
    // The slots he has a line on already (not cancelled or replaced).
    QSet<int> his;
    // A null status compared with <> is unknown in SQL and would drop the line, so it is read as 0
    // and the booking is still found.
    QSqlQuery lines = execSql(data.database(),
                              QStringLiteral("SELECT rd.AtomID FROM ReservDetails rd WHERE rd.CliType = 0 AND rd.CliNum = ? AND rd.resDate = ? "
                                             "AND COALESCE(rd.Status, 0) <> ? AND COALESCE(rd.Status, 0) <> ?"),
                              {memberNumber, today, srCANCELED, srREPLACED});
    while (lines.next()) his.insert(lines.value(0).toInt());
    for (const Slot& s : found) {
        CRChoiceRow row;
        row.kind = CRChoiceKind::Slot;
        row.name = kIndent + s.name;
        row.typeNr = s.res;
        row.idBook = s.idBook;
        row.atomId = s.atom;
        row.resDate = today;
        row.startTime = s.start;
        // Tested before the places are counted, so that a full slot he is already on stays in the
        // list. Such a row keeps subscrId 0.
        if (his.contains(s.atom)) {
            row.mark = CRChoiceMark::Booked;
        } else if (s.max.isNull() || s.booked < s.max.toInt()) {
            row.mark = CRChoiceMark::Open;
            // A slot that two of his inscriptions may book is listed under each, and this id tells
            // on which one it would be booked. An id of 0 is refused at registration.
            row.subscrId = ins.ID.value_or(0);
        } else {
            continue;  // full
        }
        out.push_back(row);
    }
}

}  // namespace

std::vector<CRChoiceRow> FillCRChoices(const TData& data, int memberNumber, const QDateTime& now) {
    std::vector<CRChoiceRow> out;
    const QDate today = now.date();
    const WorkstationSettings& s = ws();
    // ComeAfter is capped at 59, so the window never starts a full hour back.
    const CRSlotWindow w = CRSlotWindowAt(now.time(), std::min(59, s.ComeAfter), s.NowBookHours);
    const ClientInscriptions ins = loadClientInscriptions(data, memberNumber);
    for (const InscriptionRecord& r : ins.rows) {
        if (!inscriptionValidToday(r, today)) continue;
        const auto type = ins.types.find(r.SubscrID);
        // An inscription without its type gives no rows at all, not even a heading.
        if (type == ins.types.end()) continue;
        CRChoiceRow head;
        // The heading keeps the mark None and only titles the entries that follow it.
        head.kind = CRChoiceKind::Inscription;
        head.name = type->second.Name;
        head.typeNr = r.ID.value_or(0);
        head.visLeft = inscriptionVisitsLeft(r.MaxVisits, r.VisitsDone);
        out.push_back(head);
        if (type->second.FitnAct) {
            CRChoiceRow fit;
            fit.kind = CRChoiceKind::Fitness;
            fit.name = kIndent + GetCaption(kCapCRFitness);
            fit.mark = CRChoiceMark::Open;
            fit.typeNr = r.ID.value_or(0);
            out.push_back(fit);
        }
        addSlotRows(data, memberNumber, r, w, today, out);
    }
    for (const MembershipRecord& m : readMembershipsOfClient(data, memberNumber)) {
        // Memberships get no bonus days: the end date is the last day.
        if (!m.StartDate.isValid() || m.StartDate > today || !m.EndDate.isValid() || today > m.EndDate) continue;
        // A missing VisitsDone counts as 0, and a missing MaxVisits sets no limit.
        if (m.MaxVisits && m.VisitsDone.value_or(0) >= *m.MaxVisits) continue;
        CRChoiceRow row;
        row.kind = CRChoiceKind::Membership;
        const auto type = readMembershipType(data, m.MShipID);
        // Unlike an inscription, a membership whose type is not found stays in the list, with an
        // empty name.
        row.name = type ? type->Name : QString();
        row.mark = CRChoiceMark::Open;
        row.typeNr = m.ID;
        out.push_back(row);
    }
    return out;
}

CRCheckinHooks standardCRCheckinHooks(int userId) {
    // The manual desk's visit rules and its check-in of a booking.
    const DeskCheckinHooks desk = standardDeskCheckinHooks(userId);
    // The two ticket hooks stay empty here; the code that prints tests them first.
    CRCheckinHooks h;
    h.visit = desk.visit;
    h.checkinBooking = desk.checkinReservation;
    return h;
}

int CheckinCRBookingsOfTheMoment(TData& data, int memberNumber, const CRCheckinHooks& hooks, const QDateTime& now) {
    int done = 0;
    QSet<int> tried;
    // Each line once: one the check-in leaves waiting (refused) is not asked again.
    for (;;) {
        const int line = -FindUnconfirmedBookingOfTheMoment(data, memberNumber, now);
        if (line <= 0 || tried.contains(line)) break;
        // The search is run again after each line and relies on the check-in to take that line out
        // of its answer. Remembering the lines keeps a refused one from coming back without end.
        tried.insert(line);
        if (ws().TicketResAuto && hooks.printReservationTicket) hooks.printReservationTicket(data, line);
        if (hooks.checkinBooking && hooks.checkinBooking(data, line)) ++done;
    }
    return done;
}

namespace {

// Both the id and the member must match, so a row deleted since the list was filled, or one that
// belongs to another member, is not registered.
bool membershipOfMember(const TData& data, int memberNumber, int id) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM MemberShips WHERE ID = ? AND ClientID = ?"), {id, memberNumber}).toInt() > 0;
}
bool inscriptionOfMember(const TData& data, int memberNumber, int id) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM Inscriptions WHERE ID = ? AND ClientID = ?"), {id, memberNumber}).toInt() > 0;
}

// The row's slot as it was listed: the same atom on the same resource, day and start. A slot
// deleted (or moved) since is no slot to book on.
bool slotStillThere(const TData& data, const CRChoiceRow& row) {
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM Reservations WHERE ID = ? AND ResID = ? AND resDate = ? AND StartTime = ?"),
                  {row.atomId, row.typeNr, row.resDate, row.startTime})
               .toInt() > 0;
}

// A refused row keeps its tick, so the next registration tries it again unless the cashier unticks
// it.
void setResult(CRChoiceRow& row, bool ok) {
    row.result = GetCaption(ok ? kCapCRDone : kCapCRRefused);
    if (ok) row.mark = CRChoiceMark::Done;
}

}  // namespace

int RegisterCRChoices(TData& data, int memberNumber, std::vector<CRChoiceRow>& rows, const CRCheckinHooks& hooks,
                      const QDateTime& now) {
    int booked = 0;
    const QDate today = now.date();
    // Reads `booked` by reference, so it sees the count at the moment it is called, on the normal
    // path as well as after an error.
    const auto afterBookings = [&] {
        if (booked > 0) CheckinCRBookingsOfTheMoment(data, memberNumber, hooks, now);
    };
    try {
        for (CRChoiceRow& row : rows) {
            if (row.mark != CRChoiceMark::Ticked) continue;
            switch (row.kind) {
            case CRChoiceKind::Membership: {
                // This break leaves the switch only: the row keeps its tick without a result and
                // the loop goes on.
                if (!membershipOfMember(data, memberNumber, row.typeNr)) break;
                setResult(row, CountCRVisit(data, memberNumber, false, row.typeNr, hooks.visit, now).registered);
                break;
            }
            case CRChoiceKind::Fitness: {
                if (!inscriptionOfMember(data, memberNumber, row.typeNr)) break;
                InscriptionVisit iv;
                iv.memberNumber = memberNumber;
                iv.inscriptionId = row.typeNr;
                iv.visitType = kVisitStaff;
                iv.visitDate = today;
                iv.askRepeat = true;
                iv.now = now;
                iv.visitSeen = LatestVisitOfDay(data, memberNumber, today);
                const InscriptionVisitResult r = RegisterInscriptionVisit(data, iv, hooks.visit);
                const bool ok = r.registered && !r.takenBy;
                setResult(row, ok);
                // The ticket needs a successful entry, the setting and a hook together; typeNr is
                // the inscription's ID for this kind.
                if (ok && ws().PrintFitnessTicket && hooks.printFitnessTicket) hooks.printFitnessTicket(data, memberNumber, row.typeNr);
                break;
            }
            case CRChoiceKind::Slot: {
                bool ok = false;
                // The tests run in this order and stop at the first that fails. The entitlement
                // must answer with the row's own inscription: for a row on 12 an answer of 15 is a
                // refusal, not a booking on 15.
                if (row.subscrId > 0 && slotStillThere(data, row) &&
                    FindInscriptionForBooking(data, memberNumber, row.idBook, row.subscrId, today, row.startTime, now) == row.subscrId) {
                    BookingSlot slot;
                    slot.atomId = row.atomId;
                    slot.resId = row.typeNr;
                    slot.date = row.resDate;
                    slot.start = row.startTime;
                    // Only a positive return counts as a booked line.
                    ok = AddBookingLine(data, slot, memberNumber, row.subscrId, now) > 0;
                }
                if (ok) ++booked;
                setResult(row, ok);
                break;
            }
            // Headings come with the mark None, which a tick cannot change, so they do not get
            // this far from a list filled above.
            case CRChoiceKind::Inscription: break;
            }
        }
    } catch (...) {
        // Slots booked before the error still get their check-in, then the same error goes on to
        // the caller. The rows after the failing one stay untouched.
        afterBookings();
        throw;
    }
    afterBookings();
    return booked;
}

int RegisterCRCheckinEntry(TData& data, int memberNumber, const QDateTime& now) {
    if (memberNumber <= 0) return 0;
    const CheckinStatus status = GetCheckinStatus(data, memberNumber, QString(), false, now);
    GatePass pass;
    pass.memberNumber = memberNumber;
    pass.code = status.code;
    // Without a positive id the pass keeps its own default for the inscription.
    if (status.inscriptionId > 0) pass.inscriptionId = status.inscriptionId;
    pass.now = now;
    const int code = ProcessGateVisit(data, pass, standardGateHooks());
    // Asked after the gate pass, so a visit recorded there is seen and no second row is added for
    // the same entry. Asking earlier would miss it.
    if (!HasRecentVisit(data, memberNumber, ws().VisitDuration, now)) 
        AppendVisitRow(data, memberNumber, HasValidInscription(data, memberNumber, now.date()), now.date(), standardVisitHooks(), now);
    return code;
}

}  // namespace vd
