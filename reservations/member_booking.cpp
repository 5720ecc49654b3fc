#include "reservations/member_booking.h"

#include "core/base/person_names.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/main_window_rules.h"  // memberNativeLanguage
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "reservations/guest_table_hooks.h"
#include "core/users/current_user.h"
#include "desk/booking_entitlement.h"
#include "desk/checkin_support.h"
#include "members/client_groups.h"
#include "memberships/entitlement.h"
#include "memberships/inscription_renewal.h"
#include "memberships/inscriptions.h"
#include "memberships/visit_points.h"
#include "ledger/cash_sessions.h"
#include "reservations/booking_cancel.h"
#include "resources/booking_lines.h"
#include "reservations/client_group_bookings.h"
#include "reservations/client_rules.h"
#include "ledger/minute_credit.h"
#include "reservations/noshow_penalties.h"
#include "reservations/reservation_payment.h"
#include "reservations/waiting_list.h"
#include "resources/slot_places.h"
#include "resources/slot_routines.h"
#include "resources/save_outcome.h"
#include "resources/sunbed_checks.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <map>
#include <set>
#include <cstdlib>

namespace vd {


namespace {

MemberBookingOutcome refusal(int message, QStringList args = {}) {
    MemberBookingOutcome o;
    o.message = message;
    o.args = std::move(args);
    return o;
}

bool isLineOfMember(const TData& data, int atomId, int memberNumber) {
    return scalar(data.database(),
                  QStringLiteral("SELECT ID FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND CliNum = ? AND COALESCE(Status, 0) <> ?"),
                  {atomId, memberNumber, srCANCELED})
        .isValid();
}

// Claims `places` on the slot for the member inside the caller's transaction: kMsgSlotFull when
// they do not fit, kMsgAlreadyBooked when he holds a line there. The line is looked for with the
// slot held, so one another desk wrote for him meanwhile is seen; on a refusal the claim goes
// back with the transaction. 0 when claimed.
int claimSlotForMember(TData& data, int atomId, int memberNumber, int places) {
    if (!ClaimSlotPlaces(data, atomId, places)) return kMsgSlotFull;
    return isLineOfMember(data, atomId, memberNumber) ? kMsgAlreadyBooked : 0;
}

// The booking's own failure inside its transaction: everything it wrote is rolled back.
struct BookingRefused {
    int message;
    QStringList args;
    bool afterWrite = false;  // thrown after the line was written: the transaction must go
};

}  // namespace

SlotResource ReadSlotResource(const TData& data, int resId) {
    SlotResource r;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT r.ID, r.Name, r.IDBook, r.ResComplete, r.MaxQty, r.ClubcardRes, r.MinCardTariff, r.SB, "
                                         "r.RacketGroup, g.Tanning, g.UseWithIns, g.SubscrRes, r.ResNext FROM Resourses r "
                                         "LEFT JOIN BookGroupNames g ON g.ID = r.IDBook WHERE r.ID = ?"),
                          {resId});
    if (!q.next()) return r;
    r.id = q.value(0).toInt();
    r.name = q.value(1).toString();
    r.bookGroup = q.value(2).toInt();
    r.resComplete = q.value(3).toBool();
    r.maxQty = q.value(4).toInt();
    r.clubCard = q.value(5).toBool();
    r.minCardTariff = q.value(6).toInt() != 0;
    r.sunbed = q.value(7).toInt();
    r.racketGroup = q.value(8).toInt();
    r.tanning = q.value(9).toBool();
    r.useWithIns = q.value(10).toBool();
    r.subscrRes = q.value(11).toBool();
    r.resNext = q.value(12).toBool();
    return r;
}

WithoutInscriptionStep WithoutInscriptionStepOf(const SlotResource& res, const BookingEntitlement& ent, bool alwaysAsk) {
    const WorkstationSettings& s = ws();
    if (!(s.WarnNonInscrRes || res.useWithIns) || res.subscrRes) return WithoutInscriptionStep::None;
    // An inscription the booking will renew entitles it: nothing to warn about.
    if (ent.inscriptionId > 0 || ent.renewableId != 0) return WithoutInscriptionStep::None;
    if (res.useWithIns) return WithoutInscriptionStep::Refuse;
    // With the rules booking whatever they can pay, the booking goes on without asking.
    if (s.UseCliResRules && s.MoneyCliResRules && !alwaysAsk) return WithoutInscriptionStep::None;
    return WithoutInscriptionStep::Ask;
}

std::optional<ActivityLimits> ReadActivityLimits(const TData& data, int resId) {
    // The limits' own columns: a resource's row is wide, and a series reads it for every client.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT AgeMin, AgeMax, Gender FROM Resourses WHERE ID = ?"), {resId});
    if (!q.next()) return std::nullopt;
    return activityLimitsOf(q.record());
}

int ActivityLimitsRefusal(const std::optional<ActivityLimits>& limits, const MemberTraits& traits, const QDate& today) {
    if (!limits) return 0;
    if (IsRefusedByAge(*limits, traits, today)) return kMsgAgeRefused;
    if (IsRefusedByGender(*limits, traits)) return kMsgGenderRefused;
    return 0;
}

int MemberLimitsRefusal(const TData& data, int resId, int memberNumber, const QDate& today) {
    const std::optional<ActivityLimits> limits = ReadActivityLimits(data, resId);
    return limits ? ActivityLimitsRefusal(limits, memberTraitsOf(data, memberNumber), today) : 0;
}

QString BookingMemberName(const TData& data, int memberNumber) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name, Interjection, Lastname FROM Members WHERE Number = ?"), {memberNumber});
    return q.next() ? GetFullName(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()) : QString();
}

bool HasTooManyBookingsOnDay(const TData& data, int memberNumber, const QDate& day, const QDate& today) {
    if (memberNumber == 0) return false;
    // Bookings of past days that were never checked in count on the slot's day.
    const int n = scalar(data.database(),
                         QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND Status IN (?, ?) "
                                        "AND (resDate = ? OR resDate < ?)"),
                         {memberNumber, srRESERVED, srCAME, day, today})
                      .toInt();
    return n >= ws().MaxReservPerDay;
}

bool HasTooManyOpenBookings(const TData& data, int memberNumber, const QDate& day) {
    if (memberNumber == 0) return false;
    const int n = scalar(data.database(),
                         QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND Status IN (?, ?) "
                                        "AND resDate <> ?"),
                         {memberNumber, srRESERVED, srCAME, day})
                      .toInt();
    return n >= ws().MaxOpenedReserv;
}

MemberBookingOutcome AddMemberToSlot(TData& data, const BookingSlot& slot, int memberNumber, const MemberBookingHooks& hooks,
                                     const QDateTime& now) {
    const QDate today = now.date();
    if (slot.blocked) return refusal(kMsgSlotBlocked);
    if (const int refused = MemberLimitsRefusal(data, slot.resId, memberNumber, today)) return refusal(refused);
    const WorkstationSettings& s = ws();
    if (s.maxResDaysDesktop > 0 && slot.date > today.addDays(s.maxResDaysDesktop)) return refusal(kMsgTooFarAhead);
    if (hooks.addNoShowPenalties && hooks.addNoShowPenalties(data, memberNumber)) return refusal(kMsgUnpaidNoShows);
    if (IsInStopPeriod(data, memberNumber, slot.date)) return refusal(kMsgStopPeriod, {slot.date.toString(QStringLiteral("dd.MM.yyyy"))});
    const SlotResource res = ReadSlotResource(data, slot.resId);
    if (res.tanning) {
        if (GetTanningMinutes(data, memberNumber, res.sunbed) == 0) return refusal(kMsgNoTanningMinutes, {GetSunbedName(data, res.sunbed)});
        if (HasTanningBookingOnDate(data, memberNumber, slot.date)) return refusal(kMsgTanningBookedThatDay);
        if (IsTanningWeekLimitReached(data, memberNumber, slot.date)) return refusal(kMsgTanningWeekLimit);
    }
    if (HasTooManyBookingsOnDay(data, memberNumber, slot.date, today)) return refusal(kMsgTooManyBookingsOnDay);
    if (HasTooManyOpenBookings(data, memberNumber, slot.date)) return refusal(kMsgTooManyOpenBookings);
    if (isLineOfMember(data, slot.atomId, memberNumber)) return refusal(kMsgAlreadyBooked);
    if (slot.blocked) return refusal(kMsgSlotBlocked);
    auto offerWaitingList = [&]() -> MemberBookingOutcome {
        if (!hooks.confirm || !hooks.confirm(kMsgConfirmWaitingList, {})) return {};
        return PutMemberOnWaitingList(data, slot, memberNumber, now);
    };
    // A resource booked whole needs every place free, not one.
    if (IsSlotFull(slot.capacity, CountBookedPlaces(data, slot.atomId), res.places())) return offerWaitingList();
    MemberBookingOutcome booked = BookClient(data, slot, memberNumber, hooks, now);
    // Another desk took the last place since it was counted.
    if (booked.message == kMsgSlotFull) return offerWaitingList();
    return booked;
}

namespace {

// What is settled about a member's booking before its transaction: the resource, his
// entitlement and whether a booking without inscription is warned about.
struct MemberBookingPlan {
    SlotResource res;
    BookingEntitlement ent;
    bool warnWithout = false;
};

// 144 on a sun bed in use, the entitlement, the warnings 322/168; a refusal (168 answered No: an
// outcome without message) or the plan.
std::optional<MemberBookingOutcome> planMemberBooking(TData& data, const BookingSlot& slot, int memberNumber, const SlotResource& res,
                                                      const MemberBookingHooks& hooks, const QDateTime& now, MemberBookingPlan& plan,
                                                      const CellBookingOptions* cell = nullptr, int contractInscription = 0,
                                                      const BookingEntitlement* found = nullptr, bool entitlementFromDayStart = false) {
    const WorkstationSettings& s = ws();
    plan.res = res;
    if (res.tanning && slot.date == now.date() && IsSunbedBusyAfter(data, slot.resId, slot.date, slot.start)) return refusal(kMsgSunbedBusy);
    if (contractInscription > 0) {
        // A contract's booking is made on its inscription: entitled, neither VIP nor student.
        plan.ent = BookingEntitlement{};
        plan.ent.inscriptionId = contractInscription;
    } else if (found) {
        plan.ent = *found;  // searched with the other members of a group
    } else {
        plan.ent = FindEntitlementWithVIPStudent(data, memberNumber, res.bookGroup, slot.date,
                                                 entitlementFromDayStart ? QTime(0, 0) : slot.start, now);
    }
    // A booking without inscription is settled before anything is taken.
    plan.warnWithout = (s.WarnNonInscrRes || res.useWithIns) && !res.subscrRes;
    switch (WithoutInscriptionStepOf(res, plan.ent, cell && cell->alwaysAskWithoutInscription)) {
    case WithoutInscriptionStep::Refuse:
        return refusal(kMsgInscriptionRequired);
    case WithoutInscriptionStep::Ask:
        if (!(hooks.confirm && hooks.confirm(kMsgConfirmWithoutInscription, {}))) return MemberBookingOutcome{};
        break;
    case WithoutInscriptionStep::None:
        break;
    }
    return std::nullopt;
}

// How a member's line is written: alone (his line on the slot looked up, his limits checked, his
// places claimed), or as a member of a group, whose booking knows the slot's members, claimed
// the places of all of them at once and checks no limits of open bookings.
struct MemberLineMode {
    bool checkLimits = true;
    bool claimPlaces = true;
    const QSet<int>* onSlot = nullptr;  // the members with a line on the slot; nothing: looked up
    bool clientRules = true;             // the client rules pay the line (setting UseCliResRules)
    bool nonMemberPriceUnlessEntitled = false;  // a member not entitled today pays the non-member price
    const CellBookingOptions* cell = nullptr;  // a cell of several courts booked at once
    MemberBookingOutcome* told = nullptr;      // the message told with a line written all the same
    const QVariantMap* extra = nullptr; // fields the line gets besides its own (a series' line)
    const ReservationPriceRows* prices = nullptr;  // the resource's price rows read once; nothing: read here
    int places = 0;  // the places the line takes and claims; 0: the resource's
    // A refusal of the client rules without a message of its own is told with
    // kMsgClientRulesCouldNotPay (as a cell's is), never left silent.
    bool tellWhyRulesRefuse = false;
    // The minutes the rules take are logged (173) in the member's own language.
    bool reasonInMemberLanguage = false;
    // His line on the slot was looked for with him and the slot held (none found): not again.
    bool lineLookedFor = false;
    // The places the slot took when the caller's transaction made it: the line's own, not
    // claimed again.
    int placesTaken = 0;
    SeriesLineOptions::MemberReads* reads = nullptr;  // a series' reads kept between its occurrences
};

// The member's line inside the caller's transaction, which holds his row (`mrow`). Every refusal
// is thrown before anything is written (BookingRefused), except a club card that could not be
// charged, thrown after the line was written (`afterWrite`): the caller must roll back then.
int writeMemberLine(TData& data, const BookingSlot& slot, int memberNumber, int groupId, const MemberBookingPlan& plan,
                    const QVariantMap& mrow, const MemberBookingHooks& hooks, const QDateTime& now, const MemberLineMode& mode,
                    int& placesOut) {
    const bool checkLimits = mode.checkLimits;
    const WorkstationSettings& s = ws();
    const QDate today = now.date();
    const SlotResource& res = plan.res;
    BookingEntitlement ent = plan.ent;
    QSqlDatabase db = data.database();
    namespace m = tbl::Members;
    const int places = mode.places > 0 ? mode.places : res.places();
    // The price of the resource, from its rows read once when the caller holds them (the status
    // reduction then on the member's row held here).
    const auto priceOf = [&](int category, int client, const QTime& start, bool baseOnly) {
        return mode.prices ? GetReservationPrice(data, *mode.prices, category, client, start, slot.date, baseOnly, &mrow)
                           : GetReservationPrice(data, category, slot.resId, client, start, slot.date, baseOnly);
    };
    // The checks "+client" made before are hints; these decide.
    if (!mode.lineLookedFor && (mode.onSlot ? mode.onSlot->contains(memberNumber) : isLineOfMember(data, slot.atomId, memberNumber)))
        throw BookingRefused{kMsgAlreadyBooked, {}};
    // Entitled today, and whether an inscription is a student's: a series' first occurrence
    // looks them up for the others.
    const auto entitledToday = [&] {
        if (!mode.reads) return IsClientEntitledToday(data, memberNumber, true, today);
        if (!mode.reads->entitledToday) mode.reads->entitledToday = IsClientEntitledToday(data, memberNumber, true, today);
        return *mode.reads->entitledToday;
    };
    const auto studentInscription = [&](int inscriptionId) {
        if (!mode.reads) return IsInscriptionStudent(data, inscriptionId);
        const auto it = mode.reads->studentInscription.constFind(inscriptionId);
        if (it != mode.reads->studentInscription.constEnd()) return *it;
        const bool student = IsInscriptionStudent(data, inscriptionId);
        mode.reads->studentInscription.insert(inscriptionId, student);
        return student;
    };
    if (checkLimits && HasTooManyBookingsOnDay(data, memberNumber, slot.date, today)) throw BookingRefused{kMsgTooManyBookingsOnDay, {}};
    if (checkLimits && HasTooManyOpenBookings(data, memberNumber, slot.date)) throw BookingRefused{kMsgTooManyOpenBookings, {}};
    // The renewal the entitlement offered runs with the booking, in its transaction: a refusal
    // below rolls it back with the line. Looked for again with the member held, so that another
    // desk's renewal entitles. Renewed by nobody, a booking without inscription that would have
    // been refused or asked about is refused.
    if (ent.inscriptionId == 0 && ent.renewableId > 0) {
        const int renewed = FindInscriptionForBookingWritten(data, memberNumber, res.bookGroup, 0, slot.date, slot.start, now);
        if (renewed > 0) {
            ent = EntitlementOn(data, renewed);
            // A renewal may entitle him today: looked up again.
            if (mode.reads) mode.reads->entitledToday.reset();
        }
        else if (plan.warnWithout && (res.useWithIns || !(s.UseCliResRules && s.MoneyCliResRules)))
            throw BookingRefused{kMsgInscriptionRequired, {}};
    }

    const CellBookingOptions* cell = mode.cell;
    const bool rulesRun = s.UseCliResRules && mode.clientRules;
    // A cell's booking sees him as a member by his entitlement: a VIP one, or entitled today.
    const bool entitledByCell = cell && cell->entitledByEntitlement && (ent.vip || IsClientEntitledToday(data, memberNumber, true, today));
    // A run over several slots prices a member who is not entitled today as a non-member.
    const bool nonMember = (cell && cell->entitledByEntitlement && !rulesRun && !entitledByCell) ||
                           (mode.nonMemberPriceUnlessEntitled && !ent.vip && !entitledToday());
    const int kind = nonMember ? kPriceNonMember : ent.vip ? kPriceVIP : ent.student ? kPriceStudent : kPriceMember;
    Money unitPrice = priceOf(kind, memberNumber, slot.start, !nonMember && ent.inscriptionId > 0 && !(rulesRun && res.clubCard));
    ClientRulesResult rules;
    bool notCovered = false;
    if (rulesRun) {
        ClientRulesInput in;
        // The rules price the resource's places, not the quantity a line takes.
        in.places = res.places();
        in.inscriptionId = std::max(0, ent.inscriptionId);
        if (in.inscriptionId > 0) {
            if (const std::optional<InscriptionRecord> ins = lockInscriptionForChange(data, in.inscriptionId)) {
                if (ins->MaxVisits) in.visitsLeft = std::max(0, *ins->MaxVisits - ins->VisitsDone);
                QSqlQuery t = execSql(db, QStringLiteral("SELECT ActPrice, VIP FROM InscrTypes WHERE ID = ?"), {ins->SubscrID});
                if (t.next()) {
                    in.visitPrice = Money::fromVariant(t.value(0));
                    in.inscriptionVip = t.value(1).toBool();
                }
            }
        }
        in.clubCard = res.clubCard;
        in.balance = Money::fromVariant(valueOf(mrow, res.clubCard ? QString(m::Amount) : QString(m::Minutes)));
        in.maxCredit = res.clubCard ? s.MaxCredit : s.MinCardMaxCredit;
        const bool unpaidWhenRefused = cell && cell->bookUnpaidWhenRulesRefuse;
        in.moneyRules = unpaidWhenRefused ? false : s.MoneyCliResRules;
        in.cashSessionOpen = s.Pos != 0 && hooks.cashSessionOpen && hooks.cashSessionOpen(data, s.Pos);
        const bool entitled = cell && cell->entitledByEntitlement ? entitledByCell
                              : s.OnlyActivitiesInscr      ? in.inscriptionId > 0
                                                           : entitledToday();
        if (cell && cell->visitsAsMoneyOnlyWhenEntitled) in.visitsAsMoney = entitled;
        const ClientRulesPrice pk = ClientRulesPriceKind(entitled, in.inscriptionVip, in.inscriptionId, res.clubCard, res.minCardTariff);
        in.unitPrice = priceOf(pk.category, memberNumber, slot.start, pk.plain);
        rules = ComputeClientRules(in);
        if (!rules.allowed) {
            const QStringList args{FormatMoney(rules.total), res.name, FormatMoney(rules.available)};
            if (s.MoneyCliResRules && unpaidWhenRefused) {
                notCovered = true;  // written unpaid, the refusal told with it
                if (mode.told && rules.message) mode.told->message = rules.message, mode.told->args = args;
            } else if (s.MoneyCliResRules && (!ent.vip || (cell && cell->notCoveredWhateverVip))) {
                notCovered = true;  // booked as an ordinary line, not paid by the rules
            } else if (s.MoneyCliResRules) {
                throw BookingRefused{kMsgCannotPayBooking, args};
            } else {
                const bool tellWhy = (cell && cell->tellWhyRulesRefuse) || mode.tellWhyRulesRefuse;
                const int why = rules.message ? rules.message : tellWhy ? kMsgClientRulesCouldNotPay : 0;
                throw BookingRefused{why, rules.message ? args : QStringList()};
            }
        }
    }
    const bool paidByRules = rulesRun && !notCovered;
    int status = srRESERVED;
    if (ent.inscriptionId > 0 && (!notCovered || cell)) {
        status = studentInscription(ent.inscriptionId) ? srRESERVED : srRESERVEDINSCR;
    } else if (ent.inscriptionId > 0 && plan.warnWithout && res.useWithIns) {
        throw BookingRefused{kMsgInscriptionRequired, {}};
    }
    // His places last: a claim that does not fit writes nothing.
    if (mode.placesTaken > 0 && (!mode.claimPlaces || mode.placesTaken != places))
        throw DbError(QStringLiteral("the slot took other places than the line claims"));
    if (mode.claimPlaces && mode.placesTaken == 0) {
        // Adding him to a group booked here holds the slot, not him alone: the group's list of
        // who is on the slot was read with it held.
        const int refused = mode.onSlot || mode.lineLookedFor ? (ClaimSlotPlaces(data, slot.atomId, places) ? 0 : kMsgSlotFull)
                                                              : claimSlotForMember(data, slot.atomId, memberNumber, places);
        if (refused != 0) throw BookingRefused{refused, {}};
    }

    QVariantMap line{{"AtomID", slot.atomId}, {"CliNum", memberNumber}, {"CliType", 0}, {"ResType", groupId > 0 ? kResTypeClientGroup : 0},
                     {"ResID", slot.resId}, {"resDate", slot.date}, {"Joinee", false}, {"CheckoutInTime", 1},
                     {"VIP", ent.vip}, {"Tanning", res.tanning}, {"ExtStatus", 0}, {"GroupID", groupId}, {"QtyBooked", places},
                     {"Qtycame", 0}, {"SubscrID", ent.inscriptionId}, {"Bookdate", today}, {"BookTime", now.time()},
                     {"Cliname", (valueOf(mrow, m::Lastname).toString() + QLatin1Char(' ') + valueOf(mrow, m::Name).toString())},
                     {"PhoneNo", valueOf(mrow, m::Phone).toString()}};
    QTime lineStart = slot.start;
    if (res.tanning) {
        const SunbedSessionTimes t = MemberSunbedSession(data, memberNumber, res.sunbed, slot.start);
        lineStart = t.startTime;
        line.insert("ActTime", t.actTime);
        line.insert("FinishTime", t.finishTime);
        line.insert("EndOfSession", t.endOfSession);
    }
    line.insert("StartTime", lineStart);
    Money price = unitPrice;
    if (!ent.vip && !ent.student && status == srRESERVED && s.UseNotMemberForReserved)
        price = priceOf(kPriceNonMember, 0, lineStart, false);
    if (paidByRules) {
        price = rules.total;
        status = srBOOKED;
    }
    line.insert("Price", price.toVariant());
    line.insert("Status", status);
    if (mode.extra)
        for (auto it = mode.extra->cbegin(); it != mode.extra->cend(); ++it) line.insert(it.key(), it.value());

    MemberBookingWrite w;
    w.memberNumber = memberNumber;
    w.resId = slot.resId;
    w.resName = res.name;
    w.clubCard = res.clubCard;
    w.date = slot.date;
    w.start = slot.start;
    w.paid = paidByRules;
    w.inscriptionId = ent.inscriptionId;
    w.visitsUsed = rules.visitsUsed;
    w.rest = rules.rest;
    w.line = std::move(line);
    w.reasonInMemberLanguage = (cell && cell->minuteReasonInMemberLanguage) || mode.reasonInMemberLanguage;
    const int lineId = WriteMemberBooking(data, w, hooks, today);
    if (lineId == 0) throw BookingRefused{kMsgClubCardNotPaid, {}, true};
    placesOut = places;
    return lineId;
}

void printTickets(TData& data, const SlotResource& res, int lineId, const MemberBookingHooks& hooks) {
    const WorkstationSettings& s = ws();
    if (res.tanning && s.PrintResTicket && hooks.printTanningTicket) hooks.printTanningTicket(data, lineId);
    if (s.PrintDesktopres && hooks.printReservationTicket) hooks.printReservationTicket(data, lineId);
}

// The slot held until the caller's transaction ends, and why it takes no booking now: 62 when
// it is blocked as stored, 61 when it is gone; 0 when it is open.
int heldSlotRefusal(TData& data, int atomId) {
    const std::optional<AtomRow> atom = LockAtom(data, atomId);
    if (!atom) return kMsgSlotFull;
    return atom->status == rsBLOCKED ? kMsgSlotBlocked : 0;
}

MemberBookingOutcome bookMember(TData& data, const BookingSlot& slot, int memberNumber, int groupId, const MemberBookingHooks& hooks,
                                const QDateTime& now, const CellBookingOptions* cell = nullptr, const SeriesLineOptions* series = nullptr) {
    MemberBookingPlan plan;
    const int contract = series ? series->contractInscriptionId : 0;
    if (std::optional<MemberBookingOutcome> refused =
            planMemberBooking(data, slot, memberNumber, series && series->reads ? series->reads->res : ReadSlotResource(data, slot.resId),
                              hooks, now, plan, cell, contract, nullptr, series && series->entitlementFromDayStart)) {
        refused->refusalReason = plan.ent.refusalReason;
        return *refused;
    }
    try {
        Transaction tx(data.database());
        // The member first, then his places on the slot, both held until the commit (the order
        // a cancel takes them in too): a second desk booking him, here or on another slot, counts
        // his bookings after this one, and the places are claimed only while they fit.
        const bool held = series && series->heldMember;
        const QVariantMap mrow = held ? *series->heldMember : LockBookingMember(data, memberNumber).value_or(QVariantMap());
        // A cell of several courts or a series' occurrence is held and found open with the member
        // held: a slot another desk blocked since it was read takes no booking.
        if (cell || (series && !held))
            if (const int refused = heldSlotRefusal(data, slot.atomId)) throw BookingRefused{refused, {}};
        const auto knownLine = [&]() -> std::optional<bool> {
            if (!series || !series->memberLinesOnSlots) return std::nullopt;
            const auto it = series->memberLinesOnSlots->constFind(slot.atomId);
            if (it == series->memberLinesOnSlots->constEnd()) return std::nullopt;
            return *it;
        };
        const std::optional<bool> lineKnown = knownLine();
        if (series && !(held && series->slotMadeHere) && (lineKnown ? *lineKnown : isLineOfMember(data, slot.atomId, memberNumber))) {
            // Looked for once, with him and the slot held: decisive, and refused before anything
            // is written, so that a caller's transaction (a renewal's) goes on without it.
            MemberBookingOutcome o = refusal(kMsgAlreadyBooked);
            o.refusalReason = plan.ent.refusalReason;
            return o;
        }
        MemberBookingOutcome o;
        MemberLineMode mode;
        mode.cell = cell;
        mode.told = &o;
        if (cell && !cell->checkBookingLimits) mode.checkLimits = false;
        QVariantMap extra;
        if (series) {
            // A series books many days at once: the limits of open bookings are the single
            // booking's, not its.
            mode.checkLimits = false;
            // A member not entitled today pays the non-member price.
            mode.nonMemberPriceUnlessEntitled = true;
            extra = {{"Periodic", true}, {"ResType", series->resType}};
            mode.extra = &extra;
            mode.places = series->places;
            mode.tellWhyRulesRefuse = true;
            mode.reasonInMemberLanguage = true;
            mode.lineLookedFor = true;
            mode.placesTaken = series->slotMadeHere ? series->placesTakenWithSlot : 0;
            mode.reads = series->memberReads;
            if (series->reads) mode.prices = &series->reads->prices;
        }
        o.lineId = writeMemberLine(data, slot, memberNumber, groupId, plan, mrow, hooks, now, mode, o.places);
        tx.commit();
        printTickets(data, plan.res, o.lineId, hooks);
        if (plan.ent.inscriptionId == 0) o.refusalReason = plan.ent.refusalReason;
        return o;
    } catch (const BookingRefused& r) {
        MemberBookingOutcome o = refusal(r.message, r.args);
        o.refusalReason = plan.ent.refusalReason;
        return o;
    }
}

// The group line inside the caller's transaction: no places, no entitlement, the member price
// without inscription (the group's number is no member's, so no status reduction). It is a
// reserved line without inscription, VIP or student status, so UseNotMemberForReserved prices it
// for a non-member, as it does a member's line.
int writeGroupLine(TData& data, const BookingSlot& slot, const SlotResource& res, const ClientGroupName& group, int members,
                   const QDateTime& now, const QVariantMap* extra = nullptr, const ReservationPriceRows* prices = nullptr) {
    const int kind = ws().UseNotMemberForReserved ? kPriceNonMember : kPriceMember;
    const Money price = prices ? GetReservationPrice(data, *prices, kind, 0, slot.start, slot.date, false)
                               : GetReservationPrice(data, kind, slot.resId, 0, slot.start, slot.date, false);
    QVariantMap line{{"AtomID", slot.atomId}, {"CliNum", group.id}, {"CliType", rtGROUP}, {"ResType", 0},
                     {"ResID", slot.resId}, {"resDate", slot.date}, {"StartTime", slot.start}, {"Joinee", false},
                     {"CheckoutInTime", 1}, {"VIP", false}, {"Tanning", res.tanning}, {"ExtStatus", 0},
                     {"GroupID", group.id}, {"QtyBooked", members}, {"Qtycame", 0}, {"SubscrID", 0},
                     {"Bookdate", now.date()}, {"BookTime", now.time()}, {"Cliname", group.name},
                     {"Price", price.toVariant()}, {"Status", srRESERVED}};
    if (extra)
        for (auto it = extra->cbegin(); it != extra->cend(); ++it) line.insert(it.key(), it.value());
    return InsertBookingLine(data, line);
}

MemberBookingOutcome bookDayVisitor(TData& data, const BookingSlot& slot, const HeldDayVisitor& v, const MemberBookingHooks& hooks,
                                    const QDateTime& now, const QVariantMap* extra = nullptr, bool guestTableOnAnyResource = false) {
    const SlotResource res = ReadSlotResource(data, slot.resId);
    const int places = DayVisitorPlaces(res, v.persons);
    const Money price = GetReservationPrice(data, kPriceNonMember, slot.resId, 0, slot.start, slot.date, false);
    Transaction tx(data.database());
    if (!ClaimSlotPlaces(data, slot.atomId, places)) return refusal(kMsgSlotFull);
    QVariantMap line{{"AtomID", slot.atomId}, {"CliNum", 0}, {"CliType", rtDAYVISITOR}, {"ResType", 0}, {"ResID", slot.resId},
                     {"resDate", slot.date}, {"StartTime", slot.start}, {"Joinee", false}, {"CheckoutInTime", 1}, {"VIP", false},
                     {"Tanning", res.tanning}, {"ExtStatus", 0}, {"GroupID", 0}, {"QtyBooked", places}, {"Qtycame", 0}, {"SubscrID", 0},
                     {"Bookdate", now.date()}, {"BookTime", now.time()}, {"Cliname", v.name}, {"PhoneNo", v.phone},
                     {"DayVisNo", v.number}, {"Price", price.toVariant()}, {"Status", srRESERVED}};
    if (extra)
        for (auto it = extra->cbegin(); it != extra->cend(); ++it) line.insert(it.key(), it.value());
    const int lineId = InsertBookingLine(data, line);
    // A guest who plays today has his line on the restaurant's guest table: on a racket court, or
    // on any resource for a run over several slots or courts.
    if (slot.date == now.date() && (res.racketGroup > 0 || guestTableOnAnyResource) && ws().AutoCreateGuestsTables && hooks.addToGuestTable)
        hooks.addToGuestTable(data, lineId);
    tx.commit();
    printTickets(data, SlotResource{}, lineId, hooks);
    MemberBookingOutcome o;
    o.lineId = lineId;
    o.places = places;
    return o;
}

// A company or a prospect on a slot: its name and phone as stored, the slot held and found
// open, its places claimed, then the line.
MemberBookingOutcome bookNamedClient(TData& data, const BookingSlot& slot, const BookingClient& client, const QDateTime& now) {
    QSqlQuery q = client.cliType == BookingClient::kCliTypeCompany
                      ? execSql(data.database(), QStringLiteral("SELECT Company, Phone FROM Companies WHERE Number = ?"), {client.number})
                      : execSql(data.database(), QStringLiteral("SELECT Lastname, Name, Phone FROM prospects WHERE Number = ?"),
                                {client.number});
    if (!q.next()) return refusal(kMsgRowGone);
    const bool company = client.cliType == BookingClient::kCliTypeCompany;
    const QString name = company ? q.value(0).toString() : q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    const QString phone = q.value(company ? 1 : 2).toString();
    const SlotResource res = ReadSlotResource(data, slot.resId);
    const int places = res.places();
    const Money price = GetReservationPrice(data, kPriceNonMember, slot.resId, 0, slot.start, slot.date, false);
    Transaction tx(data.database());
    if (const int refused = heldSlotRefusal(data, slot.atomId)) return refusal(refused);
    if (!ClaimSlotPlaces(data, slot.atomId, places)) return refusal(kMsgSlotFull);
    const QVariantMap line{{"AtomID", slot.atomId}, {"CliNum", client.number}, {"CliType", client.cliType}, {"ResType", 0},
                           {"ResID", slot.resId}, {"resDate", slot.date}, {"StartTime", slot.start}, {"Joinee", false},
                           {"CheckoutInTime", 1}, {"VIP", false}, {"Tanning", res.tanning}, {"ExtStatus", 0}, {"GroupID", 0},
                           {"QtyBooked", places}, {"Qtycame", 0}, {"SubscrID", 0}, {"Bookdate", now.date()},
                           {"BookTime", now.time()}, {"Cliname", name.left(32)}, {"PhoneNo", phone.left(20)},
                           {"Price", price.toVariant()}, {"Status", srRESERVED}};
    MemberBookingOutcome o;
    o.lineId = InsertBookingLine(data, line);
    o.places = places;
    tx.commit();
    return o;
}

// The sun-bed kiosk's session: the bed's slot held first (after the member), then the checks
// that another screen on the same bed may have changed meanwhile, then the line.
MemberBookingOutcome bookSelfServiceSunbed(TData& data, const BookingSlot& slot, int memberNumber, const SelfServiceSunbedSession& session,
                                           const MemberBookingHooks& hooks, const QDateTime& now) {
    const SlotResource res = ReadSlotResource(data, slot.resId);
    Transaction tx(data.database());
    QVariantMap mrow;
    if (memberNumber > 0) {
        const std::optional<QVariantMap> m = LockBookingMember(data, memberNumber);
        if (!m) return refusal(0);
        mrow = *m;
    }
    // The bed, then its slot: a screen booking the bed from another slot waits here and then
    // sees this session.
    if (!lockStoredRow(data, tbl::Resourses::TABLE, QStringLiteral("ID = ?"), {slot.resId})) return refusal(0);
    if (!LockAtom(data, slot.atomId)) return refusal(0);
    const SunbedSessionTimes t = walkUpSunbedSessionTimes(session.start, GetSunbedActivationTime(data, res.sunbed), session.minutes,
                                                          GetSunbedCoolDownTime(data, res.sunbed));
    // Only a session that overlaps this one keeps the bed: one booked for later in the day does not.
    if (IsSunbedBusyBetween(data, slot.resId, slot.date, t.actTime, t.endOfSession)) return refusal(kMsgSunbedBusy);
    if (memberNumber > 0 && HasTanningBookingOnDate(data, memberNumber, slot.date)) return refusal(kMsgTanningBookedThatDay);
    namespace m = tbl::Members;
    const QString name = memberNumber > 0 ? valueOf(mrow, m::Lastname).toString() + QLatin1Char(' ') + valueOf(mrow, m::Name).toString()
                                          : session.clientName;
    QVariantMap line{{"AtomID", slot.atomId}, {"CliNum", memberNumber}, {"CliType", memberNumber > 0 ? 0 : rtDAYVISITOR},
                     {"ResType", 1}, {"ResID", slot.resId}, {"resDate", slot.date}, {"ActTime", t.actTime},
                     {"StartTime", t.startTime}, {"FinishTime", t.finishTime}, {"EndOfSession", t.endOfSession}, {"Cliname", name},
                     {"WeekNr", slot.date.weekNumber()}, {"Tanning", true}, {"QtyBooked", 1}, {"Qtycame", 1}, {"Now", true},
                     {"BorrVisits", 0}, {"BorrMoney", 0}, {"Bookdate", now.date()}, {"BookTime", now.time()}, {"VIP", false},
                     {"Joinee", false}, {"Price", session.price.toVariant()}, {"ExtStatus", vsNOTSTARTED}, {"Status", srCAME},
                     {"GroupID", 0}, {"SubscrID", 0}};
    if (memberNumber > 0) line.insert("PhoneNo", valueOf(mrow, m::Phone).toString());
    const int lineId = InsertBookingLine(data, line);
    UpdateAtom(data, slot.atomId, {{"QtyBooked", 1}, {"LaunchStatus", 0}, {"ExtStatus", 1}, {"QTYCame", 1}});
    tx.commit();
    printTickets(data, res, lineId, hooks);
    MemberBookingOutcome o;
    o.lineId = lineId;
    o.places = 1;
    return o;
}

}  // namespace

MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, int memberNumber, const MemberBookingHooks& hooks,
                                const QDateTime& now) {
    return bookMember(data, slot, memberNumber, 0, hooks, now);
}

MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, const BookingClient& client, const MemberBookingHooks& hooks,
                                const QDateTime& now) {
    if (client.sunbedKiosk) return bookSelfServiceSunbed(data, slot, client.number, *client.sunbedKiosk, hooks, now);
    if (client.cliType == rtDAYVISITOR) return bookDayVisitor(data, slot, client.dayVisitor, hooks, now);
    if (client.cliType == BookingClient::kCliTypeCompany || client.cliType == BookingClient::kCliTypeProspect)
        return bookNamedClient(data, slot, client, now);
    if (client.cliType == rtGROUP) {
        // One way a group line is written: with its members, its refusals and the slot held.
        const GroupBookingOutcome g = BookClientGroup(data, slot, client.number, hooks, now);
        MemberBookingOutcome o;
        o.message = g.message;
        o.lineId = g.groupLineId;
        return o;
    }
    return bookMember(data, slot, client.number, client.groupId, hooks, now);
}

namespace {

namespace rdk = tbl::ReservDetails;

// The kiosk's payment of a line: the price of one place, what the visits take and what is left
// to pay from the club card or the minute card.
struct KioskPayment {
    Money unitPrice;
    bool paid = false;  // something was taken: the borrowed fields go on the line
    int visitsUsed = 0;
    Money rest;
};

KioskPayment kioskPayment(TData& data, const BookingSlot& slot, int memberNumber, const SlotResource& res, const KioskLineOptions& k,
                          const QVariantMap& mrow, const MemberBookingHooks& hooks, const QDate& today) {
    const WorkstationSettings& s = ws();
    KioskPayment p;
    if (k.unpaid || (k.secondPlayer && k.vip)) return p;
    ClientRulesInput in;
    in.inscriptionId = std::max(0, k.inscriptionId);
    if (in.inscriptionId > 0) {
        if (const std::optional<InscriptionRecord> ins = lockInscriptionForChange(data, in.inscriptionId)) {
            if (ins->MaxVisits) in.visitsLeft = std::max(0, *ins->MaxVisits - ins->VisitsDone);
            QSqlQuery t = execSql(data.database(), QStringLiteral("SELECT ActPrice, VIP FROM InscrTypes WHERE ID = ?"), {ins->SubscrID});
            if (t.next()) {
                in.visitPrice = Money::fromVariant(t.value(0));
                in.inscriptionVip = t.value(1).toBool();
            }
        } else {
            in.inscriptionId = 0;
        }
    }
    // The visits of an inscription that does not entitle him today are worth nothing, yet one of
    // them still pays a booking whole; a second player's visits count by his inscription alone.
    const bool entitled = s.OnlyActivitiesInscr ? in.inscriptionId > 0 : IsClientEntitledToday(data, memberNumber, true, today);
    in.visitsAsMoney = k.secondPlayer ? in.inscriptionId > 0 : entitled;
    const bool plain = in.inscriptionId > 0 && !res.clubCard;
    int category = kPriceMember;
    bool baseOnly = false;
    if (entitled) {
        category = k.vip ? kPriceVIP : k.student ? kPriceStudent : kPriceMember;
        baseOnly = plain;
    } else {
        category = res.minCardTariff ? kPriceNonMember : kPriceMember;
    }
    if (k.vip) {
        category = kPriceVIP;
        baseOnly = plain;
    }
    p.unitPrice = GetReservationPrice(data, category, slot.resId, memberNumber, slot.start, slot.date, baseOnly);
    // A VIP booking for the next hours pays one place, and nothing on a plain resource.
    const bool vipNow = k.nowMode && k.vip && !k.secondPlayer;
    if (vipNow && !(res.resComplete && res.maxQty > 1) && !res.clubCard) return p;
    in.places = k.secondPlayer || vipNow ? 1 : res.places();
    in.unitPrice = p.unitPrice;
    in.clubCard = res.clubCard;
    in.balance = Money::fromVariant(valueOf(mrow, res.clubCard ? QString(tbl::Members::Amount) : QString(tbl::Members::Minutes)));
    in.maxCredit = res.clubCard ? s.MaxCredit : s.MinCardMaxCredit;
    in.cashSessionOpen = s.Pos != 0 && hooks.cashSessionOpen && hooks.cashSessionOpen(data, s.Pos);
    const ClientRulesResult rules = ComputeClientRules(in);
    if (!rules.allowed) {
        if (rules.message == kMsgCannotPayBooking) {
            // A second player is shown what he has without the minute card's credit.
            const Money shown = k.secondPlayer ? rules.available - Money::fromUnits(s.MinCardMaxCredit) : rules.available;
            throw BookingRefused{kMsgCannotPayBooking, {FormatMoney(rules.total), res.name, FormatMoney(shown)}};
        }
        throw BookingRefused{kMsgClubCardNeedsCashSession, {}};
    }
    p.paid = rules.total != Money();
    p.visitsUsed = rules.visitsUsed;
    // Visits worth more than the price are used up; what they cover beyond it is not money.
    p.rest = std::max(Money(), rules.rest);
    return p;
}

// Gives up the member's line being moved, inside the booking's transaction: false when it is
// gone, cancelled or not his.
bool giveUpMovedLine(TData& data, int lineId, int memberNumber, const QDateTime& now) {
    const std::optional<QVariantMap> old = LockBookingLine(data, lineId);
    if (!old) return false;
    const CancelLine l = cancelLineFromRow(*old);
    if (l.cliType != 0 || l.cliNum != memberNumber || l.status == srCANCELED || l.status == srREPLACED) return false;
    return CancelSecondPlayers(data, lineId, false, 0, standardGiveBackHooks(), now).done;
}

// The take-over: the slot's first line other than the new one that holds places (not cancelled
// or replaced, no client group's, not a second player's without places) and is not confirmed is
// replaced; the new line keeps its place. False when there is none: replacing a line that holds
// no place would overbook the slot.
bool replaceFirstUnconfirmedLine(TData& data, int atomId, int newLineId) {
    for (const QVariantMap& l : LockBookingLinesOfAtom(data, atomId)) {
        if (valueOf(l, rdk::ID).toInt() == newLineId) continue;
        const int status = valueOf(l, rdk::Status).toInt();
        const QVariant ext = valueOf(l, rdk::ExtStatus);
        if (!LineTakesPlaces(status, valueOf(l, rdk::CliType).toInt()) || valueOf(l, rdk::QtyBooked).toInt() <= 0) continue;
        if (ext.isNull() || ext.toInt() != 0) continue;
        return SetBookingLineStatus(data, valueOf(l, rdk::ID).toInt(), srREPLACED);
    }
    return false;
}

}  // namespace

MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, int memberNumber, const KioskLineOptions& k,
                                const MemberBookingHooks& hooks, const QDateTime& now) {
    const QDate today = now.date();
    const SlotResource res = ReadSlotResource(data, slot.resId);
    try {
        Transaction tx(data.database());
        // The member first, as every booking and cancel takes him; then the line he gives up
        // (its give-back counts in what he can pay), then the slot.
        std::optional<QVariantMap> mrow = LockBookingMember(data, memberNumber);
        if (!mrow) return refusal(0);
        if (k.lineToMove > 0) {
            if (!giveUpMovedLine(data, k.lineToMove, memberNumber, now)) return refusal(0);
            mrow = LockBookingMember(data, memberNumber);
        }
        if (k.takeOver && !LockAtom(data, slot.atomId)) throw BookingRefused{kMsgSlotFull, {}};
        const KioskPayment pay = kioskPayment(data, slot, memberNumber, res, k, *mrow, hooks, today);
        const int places = k.secondPlayer ? 0 : res.places();
        if (!k.secondPlayer && !k.takeOver && !ClaimSlotPlaces(data, slot.atomId, places)) throw BookingRefused{kMsgSlotFull, {}};
        // A court takes one second player: the booker's line alone stands on it, counted with the
        // slot held, so two kiosks joining it at once make one second player.
        if (k.secondPlayer) {
            if (!LockAtom(data, slot.atomId)) throw BookingRefused{kMsgSlotFull, {}};
            const int standing = scalar(data.database(),
                                        QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND COALESCE(Status, 0) <> ? "
                                                       "AND COALESCE(CliType, 0) <> ?"),
                                        {slot.atomId, srCANCELED, rtGROUP})
                                     .toInt();
            if (standing != 1) throw BookingRefused{kMsgSlotFull, {}};
        }
        namespace m = tbl::Members;
        QVariantMap line{{"AtomID", slot.atomId}, {"CliNum", memberNumber}, {"CliType", 0}, {"ResType", k.atDesk ? 0 : 1},
                         {"ResID", slot.resId}, {"resDate", slot.date}, {"Joinee", k.secondPlayer}, {"VIP", k.vip},
                         {"ExtStatus", 0}, {"Status", srBOOKED}, {"QtyBooked", places}, {"Qtycame", 0},
                         {"SubscrID", std::max(0, k.inscriptionId)}, {"Bookdate", today}, {"BookTime", now.time()},
                         {"Cliname", valueOf(*mrow, m::Lastname).toString() + QLatin1Char(' ') + valueOf(*mrow, m::Name).toString()},
                         {"PhoneNo", valueOf(*mrow, m::Phone).toString()}, {"Price", pay.unitPrice.toVariant()}};
        QTime lineStart = slot.start;
        if (k.secondPlayer) {
            line.insert("SecondPlayer", 1);
        } else {
            line.insert("Now", k.nowMode);
            line.insert("Tanning", res.tanning);
            if (res.tanning) {
                const SunbedSessionTimes t = MemberSunbedSession(data, memberNumber, res.sunbed, slot.start);
                lineStart = t.startTime;
                line.insert("ActTime", t.actTime);
                line.insert("FinishTime", t.finishTime);
                line.insert("EndOfSession", t.endOfSession);
            }
        }
        line.insert("StartTime", lineStart);

        MemberBookingWrite w;
        w.memberNumber = memberNumber;
        w.resId = slot.resId;
        w.resName = res.name;
        w.clubCard = res.clubCard;
        w.date = slot.date;
        w.start = slot.start;
        w.paid = pay.paid;
        w.inscriptionId = std::max(0, k.inscriptionId);
        w.visitsUsed = pay.visitsUsed;
        w.rest = pay.rest;
        w.line = std::move(line);
        w.reasonTimeFormat = QStringLiteral("HH:mm:ss");
        const int lineId = WriteMemberBooking(data, w, hooks, today);
        if (lineId == 0) throw BookingRefused{kMsgClubCardNotPaid, {}, true};
        if (k.takeOver && !k.secondPlayer && !replaceFirstUnconfirmedLine(data, slot.atomId, lineId))
            throw BookingRefused{kMsgSlotFull, {}, true};
        FillAtomLaunchStatus(data, slot.atomId);
        tx.commit();
        MemberBookingOutcome o;
        o.lineId = lineId;
        o.places = places;
        return o;
    } catch (const BookingRefused& r) {
        return refusal(r.message, r.args);
    }
}

namespace {

// The resource's age and gender limits on a member: the refusal's message, else 0.
MemberTraits traitsOfRow(const QVariantMap& m) {
    MemberTraits traits;
    traits.BirthDate = valueOf(m, tbl::Members::BirthDate).toDate();
    if (const QVariant sex = valueOf(m, tbl::Members::Sex); sex.isValid() && !sex.isNull()) traits.Sex = sex.toInt();
    return traits;
}

// The slot's lines that are not cancelled, as a group's booking looks at them: whether the
// group has its line there, and the members who have one.
struct SlotLinesOfGroup {
    bool groupLine = false;
    QSet<int> members;
};
SlotLinesOfGroup slotLinesOf(const TData& data, int atomId, int groupId) {
    SlotLinesOfGroup out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT CliType, CliNum FROM ReservDetails WHERE AtomID = ? AND COALESCE(Status, 0) <> ?"),
                          {atomId, srCANCELED});
    while (q.next()) {
        if (q.value(0).isNull() || q.value(1).isNull()) continue;
        const int type = q.value(0).toInt();
        if (type == 0) out.members.insert(q.value(1).toInt());
        else if (type == rtGROUP && q.value(1).toInt() == groupId) out.groupLine = true;
    }
    return out;
}

std::vector<int> groupMemberNumbers(const TData& data, int groupId) {
    std::vector<int> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ClientID FROM ClientGroups WHERE GroupID = ? ORDER BY ClientID"), {groupId});
    while (q.next()) out.push_back(q.value(0).toInt());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

namespace {

GroupBookingOutcome bookClientGroup(TData& data, const BookingSlot& slot, int groupId, const MemberBookingHooks& hooks,
                                    const QDateTime& now, const SeriesLineOptions* series) {
    GroupBookingOutcome out;
    // The group and its members as a series read them, or read now.
    const std::optional<ClientGroupName> groupHere =
        series && series->group ? std::nullopt : ReadClientGroup(data, groupId);
    const ClientGroupName* group = series && series->group ? series->group : groupHere ? &*groupHere : nullptr;
    if (!group) return out.message = kMsgRowGone, out;
    // Hints before anything is asked; the same tests decide once the group and the slot are held.
    const std::vector<ClientGroupMember> listedHere =
        series && series->members ? std::vector<ClientGroupMember>() : ReadClientGroupMembers(data, groupId);
    const std::vector<ClientGroupMember>& listed = series && series->members ? *series->members : listedHere;
    if (listed.empty()) return out.message = kMsgGroupWithoutMembers, out;
    // Who is on the slot, read once for the group's line and its members. A series' occurrence,
    // which asks nothing of its members here, leaves that to its transaction, which holds the slot.
    const SlotLinesOfGroup before = series ? SlotLinesOfGroup{} : slotLinesOf(data, slot.atomId, groupId);
    if (before.groupLine) return out.message = kMsgGroupAlreadyBooked, out;
    if (slot.blocked) return out.message = kMsgSlotBlocked, out;
    if (!series && IsSlotFull(slot.capacity, CountBookedPlaces(data, slot.atomId), static_cast<int>(listed.size())))
        return out.message = kMsgSlotFull, out;

    // The resource as the series read it, or read now, once for all the group's lines.
    const std::optional<GroupBookingReads> readHere =
        series && series->reads ? std::nullopt : std::optional<GroupBookingReads>(ReadGroupBookingReads(data, slot.resId));
    const GroupBookingReads& reads = readHere ? *readHere : *series->reads;
    const SlotResource& res = reads.res;
    const std::optional<ActivityLimits>& limits = reads.limits;
    // The member booking's own questions are asked before the transaction, of those the age and
    // gender limits admit and who are not on the slot already: a member left out is never asked.
    std::map<int, MemberBookingPlan> planned;
    std::map<int, int> refusedBefore;  // member, message
    // Nothing is asked while the group and the slot are held: a member planned then (one who
    // joined meanwhile) whom the booking would have to ask is left out, as a No would leave him.
    MemberBookingHooks silent = hooks;
    silent.confirm = nullptr;
    // The entitlements of those to plan, read once for the group.
    const QSet<int>& onSlotBefore = before.members;
    std::map<int, BookingEntitlement> entitlements;
    const bool fromDayStart = series && series->entitlementFromDayStart;
    auto plan = [&](int number, const MemberTraits& traits, const MemberBookingHooks& asking) {
        if (const int refused = ActivityLimitsRefusal(limits, traits, now.date())) return void(refusedBefore[number] = refused);
        MemberBookingPlan p;
        const auto found = entitlements.find(number);
        if (found != entitlements.end() ? onSlotBefore.contains(number) : isLineOfMember(data, slot.atomId, number))
            return void(refusedBefore[number] = kMsgAlreadyBooked);
        if (std::optional<MemberBookingOutcome> refused =
                planMemberBooking(data, slot, number, res, asking, now, p, nullptr, 0, found != entitlements.end() ? &found->second : nullptr,
                                  fromDayStart)) {
            refusedBefore[number] = refused->message ? refused->message : kMsgConfirmWithoutInscription;
            return;
        }
        planned.emplace(number, std::move(p));
    };
    {
        std::vector<int> numbers;
        for (const ClientGroupMember& m : listed) numbers.push_back(m.clientId);
        // A series checked its members' limits before its first occurrence: here they are
        // checked on the members as the transaction holds them.
        std::map<int, MemberTraits> traits;
        if (series) for (const int n : numbers) traits[n];
        else traits = memberTraitsOf(data, numbers);
        std::vector<int> toSearch;
        for (const int n : numbers)
            if (!ActivityLimitsRefusal(limits, traits.at(n), now.date()) && !onSlotBefore.contains(n)) toSearch.push_back(n);
        std::sort(toSearch.begin(), toSearch.end());
        toSearch.erase(std::unique(toSearch.begin(), toSearch.end()), toSearch.end());
        entitlements = FindEntitlementsWithVIPStudent(data, toSearch, res.bookGroup, slot.date, fromDayStart ? QTime(0, 0) : slot.start, now);
        for (const int n : numbers) plan(n, traits.at(n), hooks);
    }

    GroupBookingOutcome booked;
    try {
        Transaction tx(data.database());
        // The group, then its members in the order of their numbers, then their inscriptions in
        // the order of theirs, then the slot: a member's own booking holds him, his inscription
        // and then the slot, and a change of the group's members holds the group first, so no two
        // desks wait on each other.
        if (!LockClientGroup(data, groupId)) return out.message = kMsgRowGone, out;
        // The members as they stand now that the group is held; one whose member row is gone is
        // nobody to book.
        const std::vector<int> listedNow = groupMemberNumbers(data, groupId);
        const QHash<int, QVariantMap> rows = LockBookingMembers(data, listedNow);
        std::vector<int> numbers;
        for (const int n : listedNow)
            if (rows.contains(n)) numbers.push_back(n);
        const int count = static_cast<int>(numbers.size());
        if (count == 0) return out.message = kMsgGroupWithoutMembers, out;
        // A member who joined since the list was read is planned now, without a question.
        for (const int n : numbers)
            if (!planned.count(n) && !refusedBefore.count(n)) plan(n, traitsOfRow(rows.value(n)), silent);
        if (ws().UseCliResRules) {
            std::set<int> inscriptions;
            for (const int n : numbers)
                if (const auto p = planned.find(n); p != planned.end() && p->second.ent.inscriptionId > 0) inscriptions.insert(p->second.ent.inscriptionId);
            for (const int id : inscriptions) lockInscriptionForChange(data, id);
        }
        const std::optional<AtomRow> heldAtom = LockAtom(data, slot.atomId);
        if (!heldAtom) return out.message = kMsgRowGone, out;
        // The hints above decide nothing: the slot is held now, and one another desk blocked
        // since it was read takes no booking.
        if (heldAtom->status == rsBLOCKED) return out.message = kMsgSlotBlocked, out;
        // With the slot held, its lines are the claim's: read once for the group's line and for
        // who is on it.
        const SlotLinesOfGroup held = slotLinesOf(data, slot.atomId, groupId);
        if (held.groupLine) return out.message = kMsgGroupAlreadyBooked, out;
        // (A series' occurrence checked its room before; the claim below decides.)
        if (!series && IsSlotFull(slot.capacity, CountBookedPlaces(data, slot.atomId), count)) return out.message = kMsgSlotFull, out;
        // A member on the slot already takes no place more.
        int toBook = 0;
        for (const int n : numbers) toBook += planned.count(n) && !held.members.contains(n) ? 1 : 0;
        // The places of every member at once; those of a member left out go back below.
        const int places = res.places();
        if (!ClaimSlotPlaces(data, slot.atomId, places * toBook)) return out.message = kMsgSlotFull, out;
        QSet<int> onSlot = held.members;
        const QVariantMap extra{{"Periodic", true}};
        booked.groupLineId = writeGroupLine(data, slot, res, *group, count, now, series ? &extra : nullptr, &reads.prices);
        int unused = 0;
        // In the order the group lists them.
        std::vector<int> order;
        for (const ClientGroupMember& m : listed)
            if (rows.contains(m.clientId)) order.push_back(m.clientId);
        for (const int n : numbers)
            if (std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);
        for (const int number : order) {
            if (const auto r = refusedBefore.find(number); r != refusedBefore.end()) {
                booked.skipped.push_back({number, r->second, {}});
                continue;
            }
            if (held.members.contains(number)) {
                booked.skipped.push_back({number, kMsgAlreadyBooked, {}});
                continue;
            }
            const MemberBookingPlan& p = planned.at(number);
            // The resource's age and gender limits, on the member as he is held.
            if (const int refused = ActivityLimitsRefusal(limits, traitsOfRow(rows.value(number)), now.date())) {
                booked.skipped.push_back({number, refused, {}});
                unused += places;
                continue;
            }
            try {
                int taken = 0;
                MemberLineMode mode;
                mode.checkLimits = false;
                mode.claimPlaces = false;
                mode.onSlot = &onSlot;
                mode.extra = series ? &extra : nullptr;
                mode.prices = &reads.prices;
                mode.tellWhyRulesRefuse = series != nullptr;
                mode.reasonInMemberLanguage = series != nullptr;
                booked.memberLines.push_back(writeMemberLine(data, slot, number, groupId, p, rows.value(number), hooks, now, mode, taken));
                onSlot.insert(number);
            } catch (const BookingRefused& r) {
                if (r.afterWrite) throw;  // his line stands half written: nothing of the group is kept
                booked.skipped.push_back({number, r.message, r.args});
                unused += places;
            }
        }
        // A series books a group's occurrence whole or not at all: the first member left out
        // says why. One who has his own line on the slot already is there: he keeps it.
        if (series && series->allOrNothing) {
            const auto leftOut = std::find_if(booked.skipped.begin(), booked.skipped.end(),
                                              [](const SkippedGroupMember& m) { return m.message != kMsgAlreadyBooked; });
            if (leftOut != booked.skipped.end()) {
                out.message = leftOut->message ? leftOut->message : kMsgConfirmWithoutInscription;
                out.args = leftOut->args;
                out.skipped = booked.skipped;
                return out;
            }
        }
        if (unused > 0) ReleaseSlotPlaces(data, slot.atomId, unused);
        tx.commit();
    } catch (const BookingRefused& r) {
        out.message = r.message;
        return out;
    }
    for (const int line : booked.memberLines) printTickets(data, res, line, hooks);
    return booked;
}

}  // namespace

GroupBookingOutcome BookClientGroup(TData& data, const BookingSlot& slot, int groupId, const MemberBookingHooks& hooks,
                                    const QDateTime& now) {
    return bookClientGroup(data, slot, groupId, hooks, now, nullptr);
}

GroupBookingReads ReadGroupBookingReads(const TData& data, int resId) {
    GroupBookingReads r;
    r.res = ReadSlotResource(data, resId);
    r.prices = ReadReservationPriceRows(data, resId);
    // The limits from the resource's row the prices read whole, as ReadActivityLimits reads them.
    if (r.prices.resource) {
        const auto limit = [&](const char* column) -> std::optional<int> {
            const QVariant v = valueOf(*r.prices.resource, QString::fromLatin1(column));
            return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
        };
        r.limits = ActivityLimits{limit("AgeMin"), limit("AgeMax"), limit("Gender")};
    }
    return r;
}

QHash<int, QVariantMap> LockBookingMembers(TData& data, const std::vector<int>& memberNumbers) {
    namespace m = tbl::Members;
    QHash<int, QVariantMap> out;
    if (memberNumbers.empty()) return out;
    QVariantList params;
    QStringList marks;
    for (const int n : memberNumbers) params << n, marks << QStringLiteral("?");
    const QString number = data.dialect().ident(m::Number);
    for (QVariantMap& row : lockStoredRows(data, m::TABLE, number + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                           params, number))
        out.insert(valueOf(row, m::Number).toInt(), std::move(row));
    return out;
}


std::optional<QVariantMap> LockBookingMember(TData& data, int memberNumber) {
    namespace m = tbl::Members;
    return lockStoredRow(data, m::TABLE, data.dialect().ident(m::Number) + QStringLiteral(" = ?"), {memberNumber});
}

int WriteMemberBooking(TData& data, const MemberBookingWrite& w, const MemberBookingHooks& hooks, const QDate& today) {
    QVariantMap line = w.line;
    if (w.paid) {
        line.insert("BorrVisits", w.visitsUsed);
        line.insert(w.clubCard ? "BorrCC" : "BorrMoney", w.rest.toVariant());
        if (w.visitsUsed > 0) line.insert("InscrType", w.inscriptionId);
    }
    // What the payment took goes with the line.
    if (w.paid && w.visitsUsed > 0 && w.inscriptionId > 0) {
        addInscriptionVisitsDone(data, w.inscriptionId, w.visitsUsed);
        if (w.countAsDeskVisit) {
            VisitPointsHooks vh;
            vh.renewal = standardRenewalHooks(data, ws());
            ApplyVisitPointsAndRestart(data, w.inscriptionId, w.memberNumber, true, ws(), vh, today);
        }
    }
    const int lineId = InsertBookingLine(data, line);
    if (w.paid && w.rest != Money()) {
        if (w.clubCard) {
            if (!hooks.payByClubCard || !hooks.payByClubCard(data, w.memberNumber, w.resId, lineId, -w.rest)) return 0;
        } else {
            QString reason = (w.reasonInMemberLanguage ? GetMessageTextNative(kMsgMinuteCardReason, memberNativeLanguage(data, w.memberNumber))
                                                       : GetMessageText(kMsgMinuteCardReason))
                                 .arg(w.resName);
            if (!w.reasonTimeFormat.isEmpty()) reason.prepend(w.start.toString(w.reasonTimeFormat) + QLatin1Char(' '));
            ChangeMinuteCredit(data, w.memberNumber, lineId, reason, -w.rest, w.date);
        }
    }
    return lineId;
}

namespace {
// The line fields every kind of member booking shares.
QVariantMap memberLine(const TData& data, const BookingSlot& slot, int memberNumber, int places, const QDateTime& now) {
    QSqlQuery m = execSql(data.database(), QStringLiteral("SELECT Lastname, Name, Phone FROM Members WHERE Number = ?"), {memberNumber});
    const bool found = m.next();
    return {{"AtomID", slot.atomId}, {"CliNum", memberNumber}, {"CliType", 0}, {"ResID", slot.resId}, {"resDate", slot.date},
            {"StartTime", slot.start}, {"Joinee", false}, {"Tanning", false}, {"GroupID", 0}, {"QtyBooked", places}, {"Qtycame", 0},
            {"Bookdate", now.date()}, {"BookTime", now.time()},
            {"Cliname", found ? m.value(0).toString() + QLatin1Char(' ') + m.value(1).toString() : QString()},
            {"PhoneNo", found ? m.value(2).toString() : QString()}};
}
}  // namespace

GateSlotBooking BookCurrentMember(TData& data, const BookingSlot& slot, int memberNumber, const QDateTime& now) {
    GateSlotBooking out;
    const auto ownLine = [&] {
        return scalar(data.database(),
                      data.dialect().limit(QStringLiteral("SELECT ID FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND CliNum = ? "
                                                          "AND COALESCE(Status, 0) <> ? ORDER BY ID"),
                                           1),
                      {slot.atomId, memberNumber, srCANCELED})
            .toInt();
    };
    if ((out.lineId = ownLine()) > 0) return out;
    const SlotResource res = ReadSlotResource(data, slot.resId);
    Transaction tx(data.database());
    // The member, then the slot, as every booking takes them: his limits are counted after any
    // other desk's booking of him.
    LockBookingMember(data, memberNumber);
    BookingEntitlement ent = FindEntitlementWithVIPStudent(data, memberNumber, res.bookGroup, slot.date, slot.start, now);
    if (ent.inscriptionId == 0 && ent.renewableId > 0) {
        if (const int renewed = RenewInscriptionForBooking(data, ent.renewableId, res.bookGroup, slot.date, now.date()); renewed > 0)
            ent = EntitlementOn(data, renewed);
    }
    if (ent.inscriptionId == 0) {
        out.refusalReason = ent.refusalReason;
        tx.commit();  // nothing written
        return out;
    }
    // On the inscription itself his own price; a free booking of the minutes around the start
    // (a negative entitlement) is priced for a non-member.
    const bool onInscription = ent.inscriptionId > 0;
    const int kind = !onInscription ? kPriceNonMember : ent.vip ? kPriceVIP : ent.student ? kPriceStudent : kPriceMember;
    const Money price = GetReservationPrice(data, kind, slot.resId, memberNumber, slot.start, slot.date, onInscription);
    // No room, or another desk booked him meanwhile: nothing written, and the claim goes back
    // with the transaction.
    switch (claimSlotForMember(data, slot.atomId, memberNumber, res.places())) {
    case 0: break;
    case kMsgSlotFull: out.full = true; return out;
    default: out.lineId = ownLine(); return out;
    }
    QVariantMap line = memberLine(data, slot, memberNumber, res.places(), now);
    line.insert("ResType", 2);
    line.insert("VIP", ent.vip);
    line.insert("Price", price.toVariant());
    line.insert("SubscrID", std::abs(ent.inscriptionId));
    line.insert("Status", srRESERVEDINSCR);
    out.lineId = InsertBookingLine(data, line);
    tx.commit();
    out.written = true;
    return out;
}

bool TakeBackGateBooking(TData& data, int lineId) {
    Transaction tx(data.database());
    const std::optional<QVariantMap> line = LockBookingLine(data, lineId);
    // Only the unused line the gate wrote: a line checked in or changed meanwhile stays.
    if (!line || valueOf(*line, QStringLiteral("ResType")).toInt() != 2 ||
        valueOf(*line, QStringLiteral("Status")).toInt() != srRESERVEDINSCR || valueOf(*line, QStringLiteral("Qtycame")).toInt() != 0)
        return false;
    const int atomId = valueOf(*line, QStringLiteral("AtomID")).toInt();
    const int places = valueOf(*line, QStringLiteral("QtyBooked")).toInt();
    if (!DeleteBookingLine(data, lineId)) return false;
    ReleaseSlotPlaces(data, atomId, places);
    tx.commit();
    return true;
}

int AddBookingLine(TData& data, const BookingSlot& slot, int memberNumber, int inscriptionId, const QDateTime& now) {
    const QVariant own = scalar(data.database(), QStringLiteral("SELECT PriceInclVat FROM Resourses WHERE ID = ?"), {slot.resId});
    const int places = ReadSlotResource(data, slot.resId).places();
    Transaction tx(data.database());
    // A member holds one line on a slot, however many of his inscriptions list it.
    if (claimSlotForMember(data, slot.atomId, memberNumber, places) != 0) return 0;
    QVariantMap line = memberLine(data, slot, memberNumber, places, now);
    line.insert("ResType", 0);
    line.insert("VIP", false);
    line.insert("Price", Money::fromVariant(own).toVariant());
    line.insert("SubscrID", inscriptionId);
    line.insert("Status", srRESERVEDINSCR);
    const int id = InsertBookingLine(data, line);
    tx.commit();
    return id;
}

namespace {
namespace rd = tbl::ReservDetails;

// The line the quantity keys work on, locked until the caller's transaction ends: nothing when
// it is gone or a client group's line.
std::optional<QVariantMap> lockQuantityLine(TData& data, int lineId) {
    std::optional<QVariantMap> row = LockBookingLine(data, lineId);
    if (row && valueOf(*row, rd::CliType).toInt() == rtGROUP) return std::nullopt;
    return row;
}
bool takesPlaces(const QVariantMap& row) { return LineTakesPlaces(valueOf(row, rd::Status).toInt(), valueOf(row, rd::CliType).toInt()); }
}  // namespace

int AddPlaceToLine(TData& data, const BookingSlot& slot, int lineId) {
    if (slot.blocked) return kMsgSlotBlocked;
    Transaction tx(data.database());
    const std::optional<QVariantMap> row = lockQuantityLine(data, lineId);
    if (!row) {
        tx.commit();  // nothing written
        return 0;
    }
    if (takesPlaces(*row) && !ClaimSlotPlaces(data, valueOf(*row, rd::AtomID).toInt(), 1)) return kMsgSlotFull;
    UpdateBookingLine(data, lineId, {{"QtyBooked", valueOf(*row, rd::QtyBooked).toInt() + 1}});
    tx.commit();
    return 0;
}

int RemovePlaceFromLine(TData& data, const BookingSlot&, int lineId, const std::function<int(TData&, int)>& cancel) {
    {
        Transaction tx(data.database());
        const std::optional<QVariantMap> row = lockQuantityLine(data, lineId);
        const int qty = row ? valueOf(*row, rd::QtyBooked).toInt() : 0;
        if (qty > 1) {
            UpdateBookingLine(data, lineId, {{"QtyBooked", qty - 1}});
            if (takesPlaces(*row)) ReleaseSlotPlaces(data, valueOf(*row, rd::AtomID).toInt(), 1);
        }
        tx.commit();  // a line of one place is cancelled below, in a transaction of its own
        if (!row || qty > 1) return 0;
    }
    return cancel ? cancel(data, lineId) : kMsgNotAvailableYet;
}

MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, const BookingClient& client, const SlotRunLineOptions& options,
                                const MemberBookingHooks& hooks, const QDateTime& now) {
    if (client.sunbedKiosk || client.cliType == rtGROUP) return refusal(kMsgNotAvailableYet);
    // The slot's state decides under its lock: a slot blocked by another desk since the run began
    // is refused, as a slot without room is by the claim.
    const auto slotRefusal = [&]() -> int { return heldSlotRefusal(data, slot.atomId); };
    if (client.cliType == rtDAYVISITOR) {
        Transaction tx(data.database());
        if (const int refused = slotRefusal()) return refusal(refused);
        MemberBookingOutcome o = bookDayVisitor(data, slot, client.dayVisitor, hooks, now, nullptr, options.guestTableOnAnyResource);
        if (!o.booked()) return o;  // nothing written: the transaction goes
        tx.commit();
        return o;
    }
    MemberBookingPlan plan;
    plan.res = ReadSlotResource(data, slot.resId);
    plan.ent = FindEntitlementWithVIPStudent(data, client.number, plan.res.bookGroup, slot.date,
                                             options.entitlementFromDayStart ? QTime(0, 0) : slot.start, now);
    // The question on a booking without inscription is the caller's, asked once for the run.
    plan.warnWithout = false;
    try {
        Transaction tx(data.database());
        const QVariantMap mrow = LockBookingMember(data, client.number).value_or(QVariantMap());
        if (const int refused = slotRefusal()) return refusal(refused);
        MemberLineMode mode;
        mode.clientRules = options.clientRules;
        mode.nonMemberPriceUnlessEntitled = options.nonMemberPriceUnlessEntitled;
        MemberBookingOutcome o;
        o.lineId = writeMemberLine(data, slot, client.number, client.groupId, plan, mrow, hooks, now, mode, o.places);
        tx.commit();
        return o;
    } catch (const BookingRefused& r) {
        return refusal(r.message, r.args);
    }
}

MemberBookingHooks standardMemberBookingHooks() {
    MemberBookingHooks h;
    h.addNoShowPenalties = [](TData& data, int memberNumber) { return AddNoShowPenalties(data, memberNumber); };
    h.payByClubCard = [](TData& data, int memberNumber, int resId, int, Money change) {
        return PayReservationByClubCard(data, memberNumber, resId, change) != 0;
    };
    h.cashSessionOpen = [](TData& data, int pos) {
        const std::optional<CashSession> session = CurrentCashSession(data, pos, ws().CashOpening, int(CurrentUser().Number));
        return session && session->open;
    };
    h.addToGuestTable = [](TData& data, int lineId) {
        // The restaurant's guest tables are the point of sale's; without it there is none to fill.
        if (const auto& add = data.hooks().get<GuestTableHooks>().addReservation) add(data, lineId);
    };
    return h;
}

int CancelLineOfOnePlace(TData& data, int lineId, const std::function<bool()>& confirmLateCharge) {
    CancelBookingLine(data, {lineId, CancelSender::Minus, QDateTime::currentDateTime(), confirmLateCharge});
    return 0;
}

MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, int memberNumber, const CellBookingOptions& cell,
                                const MemberBookingHooks& hooks, const QDateTime& now) {
    return bookMember(data, slot, memberNumber, 0, hooks, now, &cell);
}

MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, const BookingClient& client, const SeriesLineOptions& series,
                                const MemberBookingHooks& hooks, const QDateTime& now) {
    if (client.cliType == rtDAYVISITOR) {
        // The slot held and found open before his places are claimed.
        Transaction tx(data.database());
        if (const int refused = heldSlotRefusal(data, slot.atomId)) return refusal(refused);
        const QVariantMap extra{{"Periodic", true}, {"ResType", series.resType}};
        // Booked for today, he goes on his guest table whatever the resource.
        MemberBookingOutcome o = bookDayVisitor(data, slot, client.dayVisitor, hooks, now, &extra, true);
        if (o.booked()) tx.commit();
        return o;
    }
    if (client.cliType == rtGROUP) {
        const GroupBookingOutcome g = bookClientGroup(data, slot, client.number, hooks, now, &series);
        MemberBookingOutcome o;
        o.message = g.message;
        o.lineId = g.groupLineId;
        o.args = g.args;
        o.places = static_cast<int>(g.memberLines.size());
        return o;
    }
    return bookMember(data, slot, client.number, client.groupId, hooks, now, nullptr, &series);
}

}  // namespace vd
