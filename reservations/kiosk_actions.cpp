#include "reservations/kiosk_actions.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/fitness_window.h"
#include "desk/gate_passes.h"
#include "desk/inscription_visits.h"
#include "desk/visits.h"
#include "ledger/loyalty_points.h"
#include "reservations/booking_sessions.h"
#include "reservations/booking_visit.h"
#include "reservations/res_sessions.h"
#include "reservations/vip_refund.h"
#include "resources/booking_lines.h"
#include "resources/resource_lights.h"
#include "resources/resource_schedule.h"
#include "resources/slot_places.h"

#include <QSqlQuery>

namespace vd {

namespace {

constexpr int kKioskPassMonitor = -1000;  // the kiosk's number among the pass monitors

// What the kiosk needs of the line's resource and booking group; a missing resource counts as
// not taken as a whole.
struct KioskResource {
    bool resComplete = false;
    int bonusTime = 0;
    QString name;
    int groupId = 0;
    bool eventGroup = false;  // bookings of the group are made on an event's inscription
};

KioskResource readResource(const TData& data, int resId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT R.ResComplete, R.BonusTime, R.Name, R.IDBook, G.SubscrRes FROM Resourses R "
                                         "LEFT JOIN BookGroupNames G ON G.ID = R.IDBook WHERE R.ID = ?"),
                          {resId});
    if (!q.next()) return {};
    return {q.value(0).toBool(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt(), q.value(4).toBool()};
}

// The inscription the line's visit counts on: the one it was booked through, else its event's.
int inscriptionOf(const CheckinLine& line) { return line.inscrType != 0 ? line.inscrType : line.subscrId; }

// The line's visit on its inscription: the activity's count, and (outside an event group when
// `eventTest`) the visit itself, not counted when the booking paid for it in advance or a fitness
// check-in near it counted it already. The refusal's message, or nothing.
std::optional<int> registerInscriptionVisit(TData& data, const CheckinLine& line, int inscription, const KioskResource& res,
                                            bool eventTest, const QDateTime& now) {
    const bool borrowed = line.borrCC > Money() || line.borrVisits > 0;
    UpdateActivityVisits(data, line.cliNum, res.groupId, inscription, borrowed, now.date(), line.startTime, now);
    if (eventTest && res.eventGroup) return std::nullopt;
    InscriptionVisit v;
    v.memberNumber = line.cliNum;
    v.inscriptionId = inscription;
    v.visitType = kVisitKiosk;
    v.resId = line.resId;
    v.visitDate = line.resDate.isValid() ? line.resDate : now.date();
    v.noCount = line.borrVisits > 0 || (IsNearFitnessCheckin(data, line.cliNum, line.resDate, line.startTime, now) &&
                                        (!line.borrCC.isZero() || !IsFitnessVisitCounted(data, line.cliNum, now)));
    v.now = now;
    InscriptionVisitHooks hooks;
    hooks.visit = standardVisitHooks();
    hooks.kioskOpen = true;
    const InscriptionVisitResult r = RegisterInscriptionVisit(data, v, hooks);
    // Only a refusal stops the confirmation: an inscription gone meanwhile, or a visit another
    // desk wrote since, leaves the member confirmed for the booking he came for.
    if (r.message != 0) return r.message;
    return std::nullopt;
}

// The kiosk's pass: the member came in through the kiosk, for the line's resource and time.
void addKioskPass(TData& data, const CheckinLine& line, const KioskResource& res, const QDateTime& now) {
    QSqlQuery m = execSql(data.database(),
                          QStringLiteral("SELECT Interjection, Lastname, Name, IDMethod FROM Members WHERE Number = ?"), {line.cliNum});
    GatePassRow pass;
    if (m.next()) {
        pass.CliName = (m.value(0).toString() + QLatin1Char(' ') + m.value(1).toString()).trimmed() + QLatin1Char(' ') +
                       m.value(2).toString();
        pass.CliIDMethod = m.value(3).toInt();
    }
    m.finish();
    pass.ClientID = line.cliNum;
    pass.Visitdate = now.date();
    pass.VisTime = now.time();
    pass.VisType = 0;
    pass.Reason = res.name + QLatin1Char(' ') + line.startTime.toString(QStringLiteral("HH:mm"));
    pass.Turngate = kKioskPassMonitor;
    addGatePass(data, pass);
}

// The line held with its partner and the member's visits claimed, in the order every check-in
// takes them, and read again as it stands now.
std::optional<CheckinLine> holdLine(TData& data, int lineId) {
    const std::optional<CheckinLine> seen = ReadCheckinLine(data, lineId);
    if (!seen) return std::nullopt;
    if (seen->cliType == 0 && seen->cliNum > 0) ClaimMemberVisits(data, seen->cliNum);
    LockRefundLines(data, lineId);
    return ReadCheckinLine(data, lineId);
}

// What a VIP or a joinee borrowed comes back before the line is confirmed or started.
void giveBack(TData& data, int lineId) { RefundVIPBorrowing(data, lineId, standardGiveBackHooks(), VipRefundRules::Kiosk); }

// The confirmation's writes after its claim, inside the caller's transaction: the visit, the
// slot's come count, the points and the pass. A refused visit: its message, and the caller
// rolls back.
std::optional<int> confirmClaimed(TData& data, const CheckinLine& line, const KioskResource& res, const QDateTime& now) {
    const int inscription = inscriptionOf(line);
    if (inscription > 0) {
        if (const auto refused = registerInscriptionVisit(data, line, inscription, res, true, now)) return refused;
    } else {
        AddVisitRecord(data, line.cliNum, line.resId, now.date(), standardVisitHooks(), now);
    }
    AddAtomConfirmation(data, line.atomId);
    AddReservationPoints(data, line.id, ws());
    addKioskPass(data, line, res, now);
    return std::nullopt;
}

}  // namespace

KioskActionResult ConfirmKioskLine(TData& data, int lineId, const QDateTime& now, const SessionControlHooks*) {
    Transaction tx(data.database());
    // Nothing written: the guard ends cleanly, also inside a caller's transaction.
    const auto nothing = [&tx](int message = 0) {
        tx.commit();
        return KioskActionResult{false, message};
    };
    const std::optional<CheckinLine> line = holdLine(data, lineId);
    if (!line) return nothing();
    if (line->status == srREPLACED) return nothing(0);  // the list shows it too late (caption 1233)
    // The claim decides: of two kiosks confirming the line, the second finds it confirmed.
    if (!ClaimBookingLineConfirmation(data, lineId)) return nothing();
    giveBack(data, lineId);
    const KioskResource res = readResource(data, line->resId);
    if (const auto refused = confirmClaimed(data, *line, res, now)) return {false, *refused};
    tx.commit();
    return {true, 0};
}

KioskActionResult StartKioskLine(TData& data, int lineId, bool giveBackFirst, const QDateTime& now, const SessionControlHooks* hooks) {
    Transaction tx(data.database());
    const auto nothing = [&tx](int message = 0) {
        tx.commit();
        return KioskActionResult{false, message};
    };
    const std::optional<CheckinLine> line = holdLine(data, lineId);
    if (!line) return nothing();
    if (line->status == srREPLACED) return nothing(0);  // the list shows it too late (caption 1233)
    if (line->status == srCANCELED || line->extStatus >= kSessionStarted) return nothing();
    const KioskResource res = readResource(data, line->resId);
    if (line->extStatus == kSessionNotConfirmed) {
        if (!ClaimBookingLineConfirmation(data, lineId)) return nothing();
        if (giveBackFirst) giveBack(data, lineId);
        // The visit is registered once: by the confirmation on a resource booked by the place,
        // by the start itself on a court taken as a whole.
        if (!res.resComplete) {
            if (const auto refused = confirmClaimed(data, *line, res, now)) return {false, *refused};
        } else if (const int inscription = inscriptionOf(*line); inscription > 0) {
            if (const auto refused = registerInscriptionVisit(data, *line, inscription, res, false, now)) return {false, *refused};
        }
    }
    // Of two kiosks starting the line, the first starts it; the launch claims the slot's session.
    if (!AdvanceBookingLineSessionState(data, lineId, kSessionNotStarted, kSessionStarted)) return nothing();
    LaunchKioskSession(data, lineId, now, hooks);
    tx.commit();
    return {true, 0};
}

KioskActionResult StopKioskSession(TData& data, int lineId, const QDateTime& now, const SessionControlHooks* hooks) {
    const SessionControlHooks own = hooks ? SessionControlHooks() : SessionControlHooks{standardResourceLightHooks(data), {}};
    const ResourceLightHooks& lights = hooks ? hooks->lights : own.lights;
    Transaction tx(data.database());
    const std::optional<CheckinLine> seen = ReadCheckinLine(data, lineId);
    if (!seen) {
        tx.commit();
        return {};
    }
    // Of two kiosks stopping the line, the first stops it.
    if (!AdvanceBookingLineSessionState(data, lineId, kSessionStarted, kSessionEndedAtKiosk)) {
        tx.commit();
        return {};
    }
    const KioskResource res = readResource(data, seen->resId);
    const int session = scalar(data.database(), QStringLiteral("SELECT Session FROM ReservDetails WHERE ID = ?"), {lineId}).toInt();
    if (res.resComplete) StopSessionBookingLines(data, seen->atomId, session);
    int switchAtom = seen->atomId;
    std::optional<SessionRow> row;
    for (const SessionRow& s : SessionsOfAtom(data, seen->atomId))
        if (s.session == session) row = s;
    if (row) {
        switchAtom = row->atomId;
        const qint64 at = now.time().msecsSinceStartOfDay() / 1000;
        const qint64 finish = row->toFinish.isValid() ? SlotEndSeconds(row->toFinish) : at + 1;
        if (at < finish) {
            StopSessionAtKiosk(data, row->id, std::nullopt);
        } else if (at < finish + qint64(ws().ReservCheckoutInterval) * 60) {
            // Within the check-out interval after the planned end: no extra time is billed.
            StopSessionAtKiosk(data, row->id, row->toFinish);
        } else if (StopSessionAtKiosk(data, row->id, now.time())) {
            BillSessionMinutes(data, row->id, now.time());
            CloseSessionBookingLines(data, row->atomId, row->session);
        }
    }
    SwitchResource(data, seen->resId, kLightOff, switchAtom, false, false, lights);
    tx.commit();
    return {true, 0};
}

KioskActionResult CheckoutKioskLineInTime(TData& data, int lineId) {
    Transaction tx(data.database());
    const std::optional<CheckinLine> line = ReadCheckinLine(data, lineId);
    if (!line || !UpdateBookingLine(data, lineId, {{QStringLiteral("CheckoutInTime"), 1}})) {
        tx.commit();
        return {};
    }
    // A line of a place (not a whole court) keeps no session number: it is in the slot's first
    // session. Without a session row only the line is marked.
    const QVariant session = scalar(data.database(), QStringLiteral("SELECT Session FROM ReservDetails WHERE ID = ?"), {lineId});
    MarkSessionCheckoutInTime(data, line->atomId, session.toInt());
    tx.commit();
    return {true, 0};
}

}  // namespace vd
