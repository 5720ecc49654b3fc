/*
 * Starts sessions on booked slots, from the desk or from the kiosk, and bills members for time
 * used beyond their booking. Both ways in read the line and the slot inside one transaction and
 * hand them to LateStart, which creates or joins the slot's session, ends the one before it on the
 * same resource, starts the lines and switches the light. Ending a session leads to settleSession,
 * which charges the minute credit of each participant through settleParticipant. The steps share
 * their state through the database, so their order matters.
 */
#include "reservations/booking_sessions.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "memberships/inscriptions.h"
#include "reservations/booking_checks.h"
#include "resources/booking_lines.h"
#include "ledger/minute_credit.h"
#include "reservations/res_sessions.h"
#include "resources/resource_schedule.h"
#include "resources/slot_places.h"

#include <QSqlQuery>
#include <optional>

namespace vd {

namespace {

constexpr int kMsgSessionTimeUsed = 169;    // the reason of a settled session's charge
constexpr int kMsgVisitsToCredit = 170;     // the reason of visits turned into credit
// The most visits one settlement turns into credit, even when the charge is still not covered.
constexpr int kMostVisitsTaken = 21;

QTime timeOf(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    // A time that comes as text is cut to its first 8 characters: "18:30:00.000" is read as
    // 18:30:00.
    return QTime::fromString(v.toString().left(8), QStringLiteral("HH:mm:ss"));
}

struct CheckedLine {
    int id = 0;
    int resId = 0;
    QTime start;
};

std::optional<CheckedLine> readLine(const TData& data, int lineId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, ResID, StartTime FROM ReservDetails WHERE ID = ?"), {lineId});
    if (!q.next()) return std::nullopt;
    return CheckedLine{q.value(0).toInt(), q.value(1).toInt(), timeOf(q.value(2))};
}

struct ResourceOfLine {
    bool found = false;
    bool resComplete = false;
    QString name;
};

ResourceOfLine readResource(const TData& data, int resId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ResComplete, Name FROM Resourses WHERE ID = ?"), {resId});
    // A resource that is gone reads as not taken as a whole, so the whole-court work is skipped
    // for it.
    if (!q.next()) return {};
    return {true, q.value(0).toBool(), q.value(1).toString()};
}

// The slot as it stood before the launch. Its planned times and ExtStatus are copied into a new
// session, so it has to be read before UpdateAtom changes the row.
struct SlotState {
    int id = 0;
    QDate date;
    QTime start;
    QTime end;
    int qtyMax = 0;
    int extStatus = 0;
    int launchStatus = 0;
};

std::optional<SlotState> readSlot(const TData& data, int atomId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, resDate, StartTime, EndTime, QtyMax, ExtStatus, LaunchStatus FROM Reservations WHERE ID = ?"),
                          {atomId});
    if (!q.next()) return std::nullopt;
    return SlotState{q.value(0).toInt(), q.value(1).toDate(), timeOf(q.value(2)), timeOf(q.value(3)),
                     q.value(4).toInt(),  q.value(5).toInt(),  q.value(6).toInt()};
}

// One member's share of a finished session of a slot taken as a whole: the time he used beyond
// his booking is taken from his minute credit; with an inscription, visits are first turned into
// credit while his credit does not cover the charge.
struct Participant {
    int lineId = 0;
    int member = 0;
    Money price;
    int inscription = 0;
    QTime start;
    QDate resDate;
};

void settleParticipant(TData& data, const SessionRow& session, const QTime& endTime, const QString& resourceName,
                       const Participant& p) {
    const int lineId = p.lineId;
    const int member = p.member;
    const Money price = p.price;
    const int inscription = p.inscription;
    const QTime start = p.start;
    const QDate resDate = p.resDate;
    const QVariant minutes = scalar(data.database(), QStringLiteral("SELECT Minutes FROM Members WHERE Number = ?"), {member});
    const Money charge = ComputeSessionCharge(price, session.toStart, session.toFinish, session.startTime, endTime);
    const QString reason = start.toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + GetMessageText(kMsgSessionTimeUsed).arg(resourceName);
    // Without an inscription there are no visits to convert: the whole charge goes to the minute
    // credit, whether or not the credit covers it.
    if (inscription == 0) {
        ChangeMinuteCredit(data, member, lineId, reason, -charge, resDate);
        return;
    }
    QSqlQuery type = execSql(data.database(),
                             QStringLiteral("SELECT t.ActPrice, t.Name FROM Inscriptions i JOIN InscrTypes t ON t.ID = i.SubscrID "
                                            "WHERE i.ID = ?"),
                             {inscription});
    if (!type.next()) return;
    const Money visitValue = Money::fromVariant(type.value(0));
    const QString typeName = type.value(1).toString();
    const Money credit = Money::fromVariant(minutes);
    Money credited;
    // A visit worth nothing would only use up visits.
    for (int n = 0; visitValue > Money() && n < kMostVisitsTaken && credit + credited < charge; ++n) {
        // With a credit of 5, a charge of 12 and a visit worth 4, two visits are taken (5 + 8 = 13
        // covers 12); the credit is then raised by 8 and lowered by 12, which leaves 1.
        addInscriptionVisitsDone(data, inscription, 1);
        credited += visitValue;
    }
    ChangeMinuteCredit(data, member, lineId,
                       start.toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + GetMessageText(kMsgVisitsToCredit).arg(typeName),
                       credited, resDate);
    ChangeMinuteCredit(data, member, lineId, reason, -charge, resDate);
}

// The members of a finished session of a slot taken as a whole who are billed for the time they
// used beyond their booking: stored members on lines that are not VIP and that were confirmed
// (a no-show pays nothing).
void settleSession(TData& data, const SessionRow& closed, const QTime& endTime) {
    const ResourceOfLine res = readResource(data, closed.resId);
    if (!res.resComplete) return;
    QSqlQuery lines = execSql(data.database(),
                              QStringLiteral("SELECT d.ID, d.CliNum, d.Price, d.InscrType, d.StartTime, d.resDate FROM ReservDetails d "
                                             "WHERE d.AtomID = ? AND d.Session = ? AND d.CliType = 0 AND (d.VIP IS NULL OR d.VIP = ?) "
                                             "AND COALESCE(d.ExtStatus, 0) <> 0 "
                                             "AND EXISTS (SELECT 1 FROM Members m WHERE m.Number = d.CliNum) ORDER BY d.ID"),
                              {closed.atomId, closed.session, false});
    // Collected first and the query finished, since settling a participant runs queries and writes
    // of its own.
    std::vector<Participant> participants;
    while (lines.next())
        participants.push_back({lines.value(0).toInt(), lines.value(1).toInt(), Money::fromVariant(lines.value(2)),
                                lines.value(3).toInt(), timeOf(lines.value(4)), lines.value(5).toDate()});
    lines.finish();
    for (const Participant& p : participants) settleParticipant(data, closed, endTime, res.name, p);
}

// Who launches a session: the desk's check-in (every line of a whole court is started), or a
// member at the kiosk (only his own lines are started, the others only come, and with LightOn2d
// the light waits until every player confirmed).
struct KioskLauncher {
    int member = 0;
};

// Carries one launch through its steps, inside the caller's transaction. It keeps references to
// the data and the hooks, so both must outlive it. Without a KioskLauncher it acts for the desk.
class LateStart {
public:
    LateStart(TData& data, const QDateTime& now, const SessionControlHooks& hooks, std::optional<KioskLauncher> kiosk = {})
        : data_(data), now_(now), hooks_(hooks), kiosk_(kiosk) {}

    void launch(const CheckedLine& line, const SlotState& slot) {
        const ResourceOfLine res = readResource(data_, line.resId);
        // -1 means that no earlier session was ended here, or that it had already ended at the
        // kiosk.
        int previous = -1;
        int reservee = -1;
        int sessionId = 0;
        int sessionNumber = 0;
        int sessionState = slot.extStatus;
        // The claim decides who creates the session: the launch that gets it inserts one, while a
        // later launch of the same slot joins the session that exists.
        if (ClaimAtomLaunch(data_, slot.id)) {
            SessionRow row;
            row.atomId = slot.id;
            row.resId = line.resId;
            row.resDate = slot.date;
            row.toStart = slot.start;
            row.toFinish = slot.end;
            // Counted before the insert, so that the new session is not part of its own number.
            row.session = CountSessionsOfAtom(data_, slot.id);
            // The earlier of now and the planned start. A launch at 09:50 for 10:00 is stored as
            // 09:50, and those ten minutes can be billed as early time; one at 10:10 is stored as
            // 10:00.
            row.startTime = now_.time() < slot.start ? now_.time() : slot.start;
            row.extStatus = slot.extStatus;
            row.qtyMax = slot.qtyMax;
            row.reservee = -1;
            previous = finishPreviousSession(line.resId, line.start);
            sessionId = InsertSession(data_, row);
            sessionNumber = row.session;
        } else {
            const auto sessions = SessionsOfAtom(data_, slot.id);
            // When there is no session either, sessionId stays 0: the lines are left alone below,
            // and only the slot and the light are dealt with.
            if (!sessions.empty()) {
                sessionId = sessions.front().id;
                sessionNumber = sessions.front().session;
                sessionState = sessions.front().extStatus;
                StartSession(data_, sessionId, now_.time());
                sessionState = std::max(sessionState, int(kSessionStarted));
            }
        }
        UpdateAtom(data_, slot.id, {{QStringLiteral("LaunchStatus"), 1}, {QStringLiteral("ExtStatus"), kSessionStarted}});

        bool switchOn = true;
        if (res.resComplete && sessionId > 0) {
            // The order decides the reservee: each line that is not a joinee replaces it in the
            // loop below, so the last such line wins.
            QSqlQuery lines = execSql(data_.database(),
                                      QStringLiteral("SELECT ID, CliNum, DayVisNo, Cliname, Joinee, ExtStatus, Status, Tanning, "
                                                     "BorrVisits, BorrMoney, CheckoutInTime FROM ReservDetails "
                                                     "WHERE AtomID = ? ORDER BY Bookdate, BookTime, ID"),
                                      {slot.id});
            struct L {
                int id, cliNum, dayVisNo;
                QString name;
                bool joinee;
                int ext, status;
                bool tanning;
                int borrVisits;
                Money borrMoney;
                int checkout;
            };
            std::vector<L> all;
            while (lines.next()) {
                const int status = lines.value(6).toInt();
                // Left out here because the number of remaining lines tells below whether there is
                // a second player.
                if (status == srCANCELED || status == srREPLACED) continue;
                all.push_back({lines.value(0).toInt(), lines.value(1).toInt(), lines.value(2).toInt(), lines.value(3).toString(),
                               lines.value(4).toBool(), lines.value(5).toInt(), status, lines.value(7).toBool(),
                               lines.value(8).toInt(), Money::fromVariant(lines.value(9)), lines.value(10).toInt()});
            }
            lines.finish();
            const WorkstationSettings& s = ws();
            int checkout = 0;
            for (const L& l : all) {
                int ext = std::max(l.ext, int(kSessionStarted));
                if (kiosk_) {
                    const bool own = l.cliNum == kiosk_->member;
                    LaunchBookingLineInSession(data_, l.id, sessionNumber, own);
                    ext = own ? std::max(l.ext, int(kSessionStarted)) : l.ext;
                    // With LightOn2d the light stays off if a tested line is unconfirmed or the
                    // slot has a single line; one such line is enough, as nothing sets switchOn
                    // back. Tanning lines are not tested, nor, with BlockJoins_g, lines that
                    // borrowed visits but no money.
                    const bool tested = s.LightOn2d && !l.tanning && !(s.BlockJoins_g && l.borrVisits > 0 && l.borrMoney <= Money());
                    if (tested && (ext == kSessionNotConfirmed || all.size() < 2)) switchOn = false;
                    checkout += l.checkout;
                } else {
                    StartBookingLineInSession(data_, l.id, sessionNumber);
                }
                if (!l.joinee) reservee = l.cliNum;
                // A player without a client number is known by his DayVisNo, else by the code of
                // his name, which is never positive and so cannot equal a positive client number.
                if (reservee == 0) reservee = l.dayVisNo != 0 ? l.dayVisNo : (hooks_.nameCode ? hooks_.nameCode(l.name) : 0);
                sessionState = std::max(sessionState, ext);
            }
            // Written once after the loop, when the highest line state and the reservee are known.
            // The kiosk passes the sum of the lines' CheckoutInTime, the desk 1.
            SetSessionLaunchState(data_, sessionId, sessionState, reservee, kiosk_ ? checkout : 1);
        }
        int light = kLightOnChangeOfPlayers;
        // kLightOnChangeOfPlayers remains only when the session before ended with a reservee of 0
        // or more and, on a resource taken as a whole, that reservee differs from the new one: 512
        // followed by 512 gives kLightOn.
        if (previous < 0 || (res.resComplete && previous == reservee)) light = kLightOn;
        if (switchOn) SwitchResource(data_, line.resId, light, slot.id, false, false, hooks_.lights);
    }

private:
    // The open session of the resource that ends where the slot begins ends now, without
    // switching: this session takes the light over. Its reservee, or -1.
    int finishPreviousSession(int resId, const QTime& start) {
        for (const SessionRow& row : OpenSessionsOfDay(data_, now_.date())) {
            if (row.resId != resId || row.toFinish != start) continue;
            // A session already ended at the kiosk counts as none, so the new one gets kLightOn; a
            // missing reservee counts as 0.
            const int result = row.extStatus == kSessionEndedAtKiosk ? -1 : row.reservee.value_or(0);
            // On false the billing is skipped, so that the time is charged only by the call that
            // closed the session.
            if (!CloseSession(data_, row.id, now_.time())) return result;
            // A member's start at the kiosk bills the previous session only where its resource
            // gives no bonus minutes.
            if (kiosk_) BillSessionMinutes(data_, row.id, now_.time());
            else if (const auto closed = ReadSession(data_, row.id)) settleSession(data_, *closed, now_.time());
            // Comes after the billing, because settleSession picks the lines by their stored
            // session and state.
            CloseSessionBookingLines(data_, row.atomId, row.session);
            return result;
        }
        return -1;
    }

    TData& data_;
    QDateTime now_;
    const SessionControlHooks& hooks_;
    std::optional<KioskLauncher> kiosk_;
};

SessionControlHooks programHooks(TData& data) {
    SessionControlHooks hooks;
    hooks.lights = standardResourceLightHooks(data);
    hooks.nameCode = GetNameCode;
    return hooks;
}

}  // namespace

// Each part is the price times its seconds over the planned length, rounded to cents by itself.
// For a price of 20.00 from 10:00 to 11:00, started at 09:50 and ended at 11:15, 600 / 3600 gives
// 3.33 for the early part and 900 / 3600 gives 5.00 for the overtime, 8.33 in all.
Money ComputeSessionCharge(Money price, const QTime& toStart, const QTime& toFinish, const QTime& startTime,
                           const QTime& endTime) {
    // Seconds of the session's day: a planned finish of 00:00 is its midnight.
    const qint64 finish = SlotEndSeconds(toFinish);
    const qint64 length = finish - toStart.msecsSinceStartOfDay() / 1000;
    // Also keeps the divisions below from dividing by zero.
    if (!toStart.isValid() || !toFinish.isValid() || length <= 0) return Money();
    const qint64 overtime = endTime.isValid() ? endTime.msecsSinceStartOfDay() / 1000 - finish : 0;
    const qint64 early = startTime.isValid() ? startTime.secsTo(toStart) : 0;
    // A session ended before its planned end or started late was paid for by the booking: such a
    // part is no credit back.
    return RoundToCents(Money::fromRaw(divRoundHalfEven(price.raw() * std::max<qint64>(overtime, 0), length))) +
           RoundToCents(Money::fromRaw(divRoundHalfEven(price.raw() * std::max<qint64>(early, 0), length)));
}

// Marks the line as confirmed but not yet started and counts the confirmation on the slot, in one
// transaction so that the count and the line agree.
void ConfirmArrival(TData& data, int lineId, int atomId) {
    Transaction tx(data.database());
    SetBookingLineSessionState(data, lineId, kSessionNotStarted);
    AddAtomConfirmation(data, atomId);
    tx.commit();
}

void StartLateArrival(TData& data, int lineId, int atomId, const QDateTime& now, const SessionControlHooks* hooks) {
    // The program's hooks are built only when the caller gave none, and kept in a local because
    // LateStart holds a reference to them.
    const SessionControlHooks own = hooks ? SessionControlHooks() : programHooks(data);
    Transaction tx(data.database());
    const auto line = readLine(data, lineId);
    // A guard left open would fail the check-in's own transaction around this one.
    if (!line) {
        tx.commit();
        return;
    }
    // On a resource taken as a whole, launch starts the lines itself. On any other it touches no
    // line, so this one is confirmed, counted and started here.
    if (!readResource(data, line->resId).resComplete) {
        SetBookingLineSessionState(data, lineId, kSessionNotStarted);
        AddAtomConfirmation(data, atomId);
        SetBookingLineSessionState(data, lineId, kSessionStarted);
    }
    const auto slot = readSlot(data, atomId);
    if (!slot) {
        tx.commit();  // the line's confirmation stands without a slot to start
        return;
    }
    LateStart(data, now, hooks ? *hooks : own).launch(*line, *slot);
    tx.commit();
}

void LaunchKioskSession(TData& data, int lineId, const QDateTime& now, const SessionControlHooks* hooks) {
    const SessionControlHooks own = hooks ? SessionControlHooks() : programHooks(data);
    Transaction tx(data.database());
    const auto line = readLine(data, lineId);
    // The slot is taken from the stored line, not from the caller. A missing line or slot ends in
    // a commit with nothing written.
    const int atomId = line ? scalar(data.database(), QStringLiteral("SELECT AtomID FROM ReservDetails WHERE ID = ?"), {lineId}).toInt() : 0;
    const auto slot = line ? readSlot(data, atomId) : std::nullopt;
    if (!slot) {
        tx.commit();
        return;
    }
    // The line's client counts as the launcher: launch compares this number with each line of a
    // whole court to tell his own from the others'.
    const int member = scalar(data.database(), QStringLiteral("SELECT CliNum FROM ReservDetails WHERE ID = ?"), {lineId}).toInt();
    LateStart(data, now, hooks ? *hooks : own, KioskLauncher{member}).launch(*line, *slot);
    tx.commit();
}

// Opens no transaction of its own. Several participants mean several writes, so a caller that
// needs them kept together must hold one, as the launch does.
void BillSessionMinutes(TData& data, int sessionId, const QTime& endTime) {
    const auto closed = ReadSession(data, sessionId);
    if (!closed) return;
    const int bonus = scalar(data.database(), QStringLiteral("SELECT BonusTime FROM Resourses WHERE ID = ?"), {closed->resId}).toInt();
    // Bonus minutes of 1 or more switch the billing off; a null BonusTime reads as 0 and bills.
    if (bonus >= 1) return;
    settleSession(data, *closed, endTime);
}

}  // namespace vd
