// A member's actions on today's booking lines at the reservation kiosk: the confirmation with
// everything it writes (or nothing, when it fails or another kiosk was first), the give-back of
// what a VIP or joinee borrowed, the start that launches the slot's session and switches the
// light, the stop that bills the time played beyond the booking, and the left-in-time mark.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/inscription_visits.h"
#include "reservations/kiosk_actions.h"
#include "reservations/res_sessions.h"
#include "resources/booking_lines.h"
#include "tests/support/test_db.h"

#include <QDate>
#include <QTime>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 12;
constexpr int kPartner = 13;
constexpr int kInscription = 50;
constexpr int kGroup = 1;
const QDate kDay = QDate::currentDate();

QString hms(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

class KioskActionsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Interjection, Lastname, Name, IDMethod, Minutes, Amount, Points, Sex, BirthDate) "
                     "VALUES (?, 'van', 'Dam', 'Jan', 4711, 0, 0, 0, 0, '1970-01-01')",
                {kMember});
        execSql(d(), "INSERT INTO Members (Number, Interjection, Lastname, Name, IDMethod, Minutes, Amount, Points, Sex, BirthDate) "
                     "VALUES (?, '', 'Berg', 'Eva', 4712, 0, 0, 0, 1, '1980-01-01')",
                {kPartner});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning) VALUES (?, 'Tennis', ?, ?)", {kGroup, false, false});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, ActPrice) VALUES (3, 'Ten visits', ?)", {5.0});
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate, VisitsDone, Status) VALUES (?, ?, 3, ?, ?, 4, 1)",
                {kInscription, kMember, kDay.addDays(-5), kDay.addDays(5)});
        lights_.lights = standardResourceLightHooks(*data_);
    }
    struct Court {
        int id = 6;
        bool resComplete = false;
        int maxQty = 2;
        int bonusTime = 0;
    };
    void court(const Court& c) {
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, ResComplete, MaxQty, BonusTime, IsActivity, NotRefundVIP, NotRefundWithCC) "
                     "VALUES (?, 'Court 1', ?, ?, ?, ?, ?, ?, ?)",
                {c.id, kGroup, c.resComplete, c.maxQty, c.bonusTime, false, false, true});
        execSql(d(), "INSERT INTO TCPIPRelay (ID, IDAct, Pulse, Active, Turngate, \"trigger\", Min10) VALUES (?, ?, ?, 0, 0, 0, 0)",
                {c.id, c.id, false});
    }
    // A slot of the court, 10:00 to 11:00 unless told; its ID.
    int slot(int resId, QTime start = QTime(10, 0), QTime end = QTime(11, 0), int extStatus = 0) {
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, ExtStatus, QTYCame) "
                     "VALUES (?, ?, ?, ?, 2, 2, 0, 0, ?, 0)",
                {resId, kDay, hms(start), hms(end), extStatus});
        return scalar(d(), "SELECT MAX(ID) FROM Reservations").toInt();
    }
    struct Line {
        int cliNum = kMember;
        int status = srRESERVED;
        int ext = vsNOTCONFIRMED;
        int inscrType = 0;
        double price = 10;
        double borrMoney = 0;
        bool vip = false;
        bool joinee = false;
        const char* bookTime = "08:00:00";
        bool now = false;  // booked for immediate use
        int borrVisits = 0;
    };
    int line(int atomId, const Line& l) {
        const QVariant resId = scalar(d(), "SELECT ResID FROM Reservations WHERE ID = ?", {atomId});
        const QVariant start = scalar(d(), "SELECT StartTime FROM Reservations WHERE ID = ?", {atomId});
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, Bookdate, BookTime, CliType, CliNum, Cliname, QtyBooked, "
                     "Qtycame, Status, ExtStatus, Price, BorrMoney, BorrCC, BorrVisits, SubscrID, InscrType, VIP, Joinee, CheckoutInTime, "
                     "Now) VALUES (?, ?, ?, ?, ?, ?, 0, ?, 'Player', 1, 0, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?, 0, ?)",
                {atomId, resId, kDay, start, kDay.addDays(-1), l.bookTime, l.cliNum, l.status, l.ext, l.price, l.borrMoney,
                 l.borrVisits, l.inscrType, l.vip, l.joinee, l.now});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    QVariant lineValue(int id, const char* col) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(col), {id});
    }
    QVariant slotValue(int id, const char* col) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Reservations WHERE ID = ?").arg(col), {id});
    }
    QVariant sessionValue(int atomId, const char* col) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ResSessions WHERE AtomID = ? ORDER BY ID DESC").arg(col), {atomId});
    }
    int count(const char* table) { return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
    Money minutes(int member) { return Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {member})); }
    int visitsDone() { return scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {kInscription}).toInt(); }
    // The relay's state as SwitchResource left it: 0 off, else the state it was switched to.
    int relayState(int resId) {
        QSqlQuery q = execSql(d(), "SELECT Active, \"trigger\" FROM TCPIPRelay WHERE ID = ?", {resId});
        q.next();
        return q.value(0).toInt() == 1 ? q.value(1).toInt() : 0;
    }
    // A started session of a slot that ends where the next begins, booked by `reservee`.
    void previousSession(int atomId, int resId, int reservee) {
        SessionRow s;
        s.atomId = atomId;
        s.resId = resId;
        s.resDate = kDay;
        s.toStart = QTime(9, 0);
        s.toFinish = QTime(10, 0);
        s.startTime = QTime(9, 0);
        s.extStatus = kSessionStarted;
        s.reservee = reservee;
        InsertSession(*data_, s);
    }
    QDateTime at(int h, int m) const { return QDateTime(kDay, QTime(h, m)); }

    SessionControlHooks lights_;
};

}  // namespace

// What a confirmation writes: the line's statuses, the slot's state and come count, the visit
// (on the inscription when the line has one) and the kiosk's pass.
TEST_P(KioskActionsTest, ConfirmationWritesLineSlotVisitAndPass) {
    const struct {
        const char* what;
        int status, inscrType, slotExt;
        int statusAfter, slotExtAfter, visitsDoneAfter;
    } cases[] = {
        {"reserved, no inscription, slot not confirmed", srRESERVED, 0, 0, srCAME, 1, 4},
        {"on an inscription, slot done before", srRESERVEDINSCR, kInscription, 4, srCAMEINSCR, 1, 5},
        {"booked, slot started", srBOOKED, 0, 2, srBOOKED, 2, 4},
    };
    int res = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM Visits");
        execSql(d(), "DELETE FROM TgPasses");
        court({.id = res});
        const int atom = slot(res++, QTime(10, 0), QTime(11, 0), c.slotExt);
        const int id = line(atom, {.status = c.status, .inscrType = c.inscrType});

        const KioskActionResult r = ConfirmKioskLine(*data_, id, at(9, 45));
        EXPECT_TRUE(r.done);
        EXPECT_EQ(r.message, 0);
        EXPECT_EQ(lineValue(id, "Status").toInt(), c.statusAfter);
        EXPECT_EQ(lineValue(id, "ExtStatus").toInt(), vsNOTSTARTED);
        EXPECT_EQ(slotValue(atom, "ExtStatus").toInt(), c.slotExtAfter);
        EXPECT_EQ(slotValue(atom, "QTYCame").toInt(), 1);
        EXPECT_EQ(visitsDone(), c.visitsDoneAfter);
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = ?", {kMember}).toInt(), 1);
        QSqlQuery pass = execSql(d(), "SELECT ClientID, CliName, CliIDMethod, Visitdate, VisTime, VisType, Reason, Turngate FROM TgPasses");
        ASSERT_TRUE(pass.next());
        EXPECT_EQ(pass.value(0).toInt(), kMember);
        EXPECT_EQ(pass.value(1).toString(), "van Dam Jan");
        EXPECT_EQ(pass.value(2).toInt(), 4711);
        EXPECT_EQ(pass.value(3).toDate(), kDay);
        EXPECT_EQ(pass.value(4).toString().left(5), "09:45");
        EXPECT_EQ(pass.value(5).toInt(), 0);
        EXPECT_EQ(pass.value(6).toString(), "Court 1 10:00");
        EXPECT_EQ(pass.value(7).toInt(), -1000);
        EXPECT_FALSE(pass.next());
        // Confirmed once: a second touch writes nothing more.
        EXPECT_FALSE(ConfirmKioskLine(*data_, id, at(9, 46)).done);
        EXPECT_EQ(slotValue(atom, "QTYCame").toInt(), 1);
        EXPECT_EQ(count("TgPasses"), 1);
        execSql(d(), "UPDATE Inscriptions SET VisitsDone = 4");
    }
}

TEST_P(KioskActionsTest, ReplacedLineIsNeitherConfirmedNorStarted) {
    court({});
    const int atom = slot(6);
    const int id = line(atom, {.status = srREPLACED});
    for (const KioskActionResult r : {ConfirmKioskLine(*data_, id, at(9, 45)), StartKioskLine(*data_, id, true, at(10, 5), &lights_)}) {
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.message, 0);  // the list's cell says it; no message box on the kiosk
    }
    EXPECT_EQ(lineValue(id, "Status").toInt(), srREPLACED);
    EXPECT_EQ(lineValue(id, "ExtStatus").toInt(), vsNOTCONFIRMED);
    EXPECT_EQ(slotValue(atom, "QTYCame").toInt(), 0);
    EXPECT_EQ(count("Visits"), 0);
    EXPECT_EQ(count("TgPasses"), 0);
    EXPECT_EQ(count("ResSessions"), 0);
}

// On a court of two taken as a whole: a VIP joinee gets everything he borrowed back, the booker
// half; a paying joinee nothing himself, the booker half. Booked for immediate use, a VIP joinee
// gets nothing himself, and a VIP booker all. A cancelled line booked first is no partner. What
// came back is no longer borrowed.
TEST_P(KioskActionsTest, ConfirmationGivesBackWhatAVipOrJoineeBorrowed) {
    const struct {
        const char* what;
        bool joineeVip, joineeNow, bookerVipNow;
        Money joineeBack, bookerBack;
    } cases[] = {
        {"VIP joinee", true, false, false, Money::fromUnits(6), Money::fromUnits(4)},
        {"paying joinee", false, false, false, Money(), Money::fromUnits(4)},
        {"VIP joinee booked for now", true, true, false, Money(), Money::fromUnits(4)},
        {"paying joinee, VIP booker for now", false, false, true, Money(), Money::fromUnits(8)},
    };
    int res = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "UPDATE Members SET Minutes = 0");
        court({.id = res, .resComplete = true});
        const int atom = slot(res);
        line(atom, {.cliNum = kPartner, .status = srCANCELED, .borrMoney = 20, .bookTime = "07:00:00"});
        const int booker =
            line(atom, {.cliNum = kPartner, .borrMoney = 8, .vip = c.bookerVipNow, .bookTime = "08:00:00", .now = c.bookerVipNow});
        const int joinee = line(atom, {.borrMoney = 6, .vip = c.joineeVip, .joinee = true, .bookTime = "09:00:00", .now = c.joineeNow});

        ASSERT_TRUE(ConfirmKioskLine(*data_, joinee, at(9, 45)).done);
        EXPECT_EQ(minutes(kMember), c.joineeBack);
        EXPECT_EQ(minutes(kPartner), c.bookerBack);
        EXPECT_EQ(Money::fromVariant(lineValue(joinee, "BorrMoney")), Money::fromUnits(6) - c.joineeBack);
        EXPECT_EQ(Money::fromVariant(lineValue(booker, "BorrMoney")), Money::fromUnits(8) - c.bookerBack);
        ++res;
    }
}

// A failure in the middle (the pass cannot be written) leaves line, slot, visit, give-back and
// pass as they were.
TEST_P(KioskActionsTest, FailedConfirmationLeavesEverythingAsItWas) {
    court({.resComplete = true});
    const int atom = slot(6);
    const int booker = line(atom, {.cliNum = kPartner, .borrMoney = 8});
    const int id = line(atom, {.status = srRESERVEDINSCR, .inscrType = kInscription, .borrMoney = 6, .vip = true, .joinee = true,
                               .bookTime = "09:00:00"});
    execSql(d(), "ALTER TABLE TgPasses RENAME TO TgPassesGone");

    EXPECT_THROW(ConfirmKioskLine(*data_, id, at(9, 45)), DbError);
    EXPECT_EQ(lineValue(id, "Status").toInt(), srRESERVEDINSCR);
    EXPECT_EQ(lineValue(id, "ExtStatus").toInt(), vsNOTCONFIRMED);
    EXPECT_EQ(Money::fromVariant(lineValue(id, "BorrMoney")), Money::fromUnits(6));
    EXPECT_EQ(Money::fromVariant(lineValue(booker, "BorrMoney")), Money::fromUnits(8));
    EXPECT_EQ(slotValue(atom, "QTYCame").toInt(), 0);
    EXPECT_EQ(slotValue(atom, "ExtStatus").toInt(), 0);
    EXPECT_EQ(visitsDone(), 4);
    EXPECT_EQ(count("Visits"), 0);
    EXPECT_EQ(count("MinuteCard"), 0);
    EXPECT_EQ(minutes(kMember), Money());
    EXPECT_EQ(count("TgPassesGone"), 0);
}

// The inscription refuses the visit (it ended yesterday): the confirmation writes nothing and
// says why.
TEST_P(KioskActionsTest, VisitRefusedByTheInscriptionConfirmsNothing) {
    court({});
    execSql(d(), "UPDATE Inscriptions SET EndDate = ?", {kDay.addDays(-1)});
    const int atom = slot(6);
    const int id = line(atom, {.status = srRESERVEDINSCR, .inscrType = kInscription});
    const KioskActionResult r = ConfirmKioskLine(*data_, id, at(9, 45));
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, kMsgInscriptionNotValidToday);
    EXPECT_EQ(lineValue(id, "ExtStatus").toInt(), vsNOTCONFIRMED);
    EXPECT_EQ(lineValue(id, "Status").toInt(), srRESERVEDINSCR);
    EXPECT_EQ(slotValue(atom, "QTYCame").toInt(), 0);
    EXPECT_EQ(count("Visits"), 0);
    EXPECT_EQ(count("TgPasses"), 0);
}

TEST_P(KioskActionsTest, TwoKiosksConfirmingOneLineConfirmItOnce) {
    court({});
    const int atom = slot(6);
    const int id = line(atom, {.status = srRESERVEDINSCR, .inscrType = kInscription});
    std::atomic<int> done{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        if (ConfirmKioskLine(data, id, at(9, 45)).done) ++done;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(count("Visits"), 1);
    EXPECT_EQ(visitsDone(), 5);
    EXPECT_EQ(slotValue(atom, "QTYCame").toInt(), 1);
    EXPECT_EQ(count("TgPasses"), 1);
}

// A resource booked by the place: the start confirms the line with its one visit, starts it and
// launches the session, taking the light over from the session that ends where it begins.
TEST_P(KioskActionsTest, StartOfAPlaceConfirmsOnceAndLaunches) {
    court({});
    const int before = slot(6, QTime(9, 0), QTime(10, 0));
    previousSession(before, 6, kPartner);
    const int atom = slot(6);
    const int id = line(atom, {.status = srRESERVEDINSCR, .inscrType = kInscription});

    ASSERT_TRUE(StartKioskLine(*data_, id, true, at(10, 5), &lights_).done);
    EXPECT_EQ(lineValue(id, "Status").toInt(), srCAMEINSCR);
    EXPECT_EQ(lineValue(id, "ExtStatus").toInt(), vsSTARTED);
    EXPECT_EQ(visitsDone(), 5);  // one visit, not one for the confirmation and one for the start
    EXPECT_EQ(count("Visits"), 1);
    EXPECT_EQ(count("TgPasses"), 1);
    EXPECT_EQ(slotValue(atom, "LaunchStatus").toInt(), 1);
    EXPECT_EQ(sessionValue(atom, "StartTime").toTime(), QTime(10, 0));
    EXPECT_EQ(sessionValue(before, "ExtStatus").toInt(), kSessionDone);
    EXPECT_EQ(relayState(6), kLightOnChangeOfPlayers);
    // Started already: a second start does nothing.
    EXPECT_FALSE(StartKioskLine(*data_, id, false, at(10, 6), &lights_).done);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ResSessions WHERE AtomID = ?", {atom}).toInt(), 1);
}

// A court taken as a whole started ten minutes early: the session starts now; only the member's
// own line is started, the partner's takes part; the booker is the reservee.
TEST_P(KioskActionsTest, EarlyStartOfAWholeCourt) {
    court({.resComplete = true});
    const int atom = slot(6);
    const int booker = line(atom, {.cliNum = kPartner, .status = srRESERVED, .ext = vsNOTSTARTED});
    const int joinee = line(atom, {.ext = vsNOTSTARTED, .joinee = true, .bookTime = "09:00:00"});
    execSql(d(), "UPDATE ReservDetails SET CheckoutInTime = 1 WHERE ID = ?", {booker});

    ASSERT_TRUE(StartKioskLine(*data_, joinee, false, at(9, 50), &lights_).done);
    EXPECT_EQ(sessionValue(atom, "StartTime").toTime(), QTime(9, 50));
    EXPECT_EQ(sessionValue(atom, "Session").toInt(), 0);
    EXPECT_EQ(sessionValue(atom, "Reservee").toInt(), kPartner);
    EXPECT_EQ(sessionValue(atom, "CheckoutInTime").toInt(), 1);
    EXPECT_EQ(lineValue(joinee, "ExtStatus").toInt(), vsSTARTED);
    EXPECT_EQ(lineValue(booker, "ExtStatus").toInt(), vsNOTSTARTED);
    EXPECT_EQ(lineValue(booker, "Status").toInt(), srCAME);
    EXPECT_EQ(lineValue(booker, "Session").toInt(), 0);
    EXPECT_EQ(slotValue(atom, "LaunchStatus").toInt(), 1);
    EXPECT_EQ(relayState(6), kLightOn);
}

// Two kiosks at once: starting one line starts it once; the two players of a court starting their
// own lines launch one session.
TEST_P(KioskActionsTest, TwoKiosksStartingAtOnceLaunchOneSession) {
    const struct {
        const char* what;
        bool ownLines;
        int started;
    } cases[] = {{"one line", false, 1}, {"each his own line", true, 2}};
    int res = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        court({.id = res, .resComplete = true});
        const int atom = slot(res);
        const int booker = line(atom, {.cliNum = kPartner, .ext = vsNOTSTARTED, .bookTime = "07:00:00"});
        const int joinee = line(atom, {.ext = vsNOTSTARTED, .joinee = true});
        std::atomic<int> started{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            SessionControlHooks hooks;
            hooks.lights = standardResourceLightHooks(data);
            const int id = c.ownLines && desk == 1 ? booker : joinee;
            if (StartKioskLine(data, id, false, at(10, 0), &hooks).done) ++started;
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(started.load(), c.started);
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ResSessions WHERE AtomID = ?", {atom}).toInt(), 1);
        EXPECT_EQ(lineValue(joinee, "ExtStatus").toInt(), vsSTARTED);
        EXPECT_EQ(lineValue(booker, "ExtStatus").toInt(), c.ownLines ? vsSTARTED : vsNOTSTARTED);
        ++res;
    }
}

// The light of a whole court at the start: with LightOn2d a court with a single line stays dark;
// after another booker's session the light goes on at a change of players, after the same
// booker's as plain on.
TEST_P(KioskActionsTest, LightAtTheStartOfAWholeCourt) {
    const struct {
        const char* what;
        bool lightOn2d, partnerLine;
        int previousReservee;  // 0: no previous session
        int light;
    } cases[] = {
        {"LightOn2d, one line", true, false, 0, kLightOff},
        {"LightOn2d, two confirmed lines", true, true, 0, kLightOn},
        {"another booker before", false, false, kPartner, kLightOnChangeOfPlayers},
        {"the same booker before", false, false, kMember, kLightOn},
    };
    int res = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ws().LightOn2d = c.lightOn2d;
        court({.id = res, .resComplete = true});
        if (c.previousReservee) previousSession(slot(res, QTime(9, 0), QTime(10, 0)), res, c.previousReservee);
        const int atom = slot(res);
        const int id = line(atom, {.ext = vsNOTSTARTED});
        if (c.partnerLine) line(atom, {.cliNum = kPartner, .ext = vsNOTSTARTED, .joinee = true, .bookTime = "09:00:00"});
        ASSERT_TRUE(StartKioskLine(*data_, id, false, at(10, 0), &lights_).done);
        EXPECT_EQ(relayState(res), c.light);
        ++res;
    }
}

// Stopping a started whole court: before the planned end the session is only stopped; within the
// check-out interval after it, it ends at its planned end unbilled; later it ends now and every
// confirmed player who is no VIP pays the booking's price for the time beyond it (here 10 early
// and 20 late of a 60-minute slot), a no-show nothing.
TEST_P(KioskActionsTest, StopBillsTheTimeBeyondTheBooking) {
    const struct {
        const char* what;
        QTime stop;
        int sessionState;
        QTime endTime;
        int lineState;
        Money charged;
    } cases[] = {
        {"before the planned end", QTime(10, 30), kSessionEndedAtKiosk, QTime(), kSessionEndedAtKiosk, Money()},
        {"within the interval", QTime(11, 4), kSessionDone, QTime(11, 0), kSessionEndedAtKiosk, Money()},
        {"20 minutes late", QTime(11, 20), kSessionDone, QTime(11, 20), kSessionDone, Money::fromUnits(5)},
    };
    int res = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "UPDATE Members SET Minutes = 0");
        execSql(d(), "INSERT INTO Members (Number, Lastname, Minutes) VALUES (?, 'Vip', 0)", {100 + res});
        execSql(d(), "INSERT INTO Members (Number, Lastname, Minutes) VALUES (?, 'Absent', 0)", {200 + res});
        court({.id = res, .resComplete = true, .maxQty = 4});
        const int atom = slot(res);
        const int booker = line(atom, {.cliNum = kPartner, .ext = vsNOTSTARTED, .bookTime = "07:00:00"});
        const int own = line(atom, {.ext = vsNOTSTARTED, .joinee = true});
        const int vip = line(atom, {.cliNum = 100 + res, .ext = vsNOTSTARTED, .vip = true, .joinee = true});
        const int absent = line(atom, {.cliNum = 200 + res, .joinee = true});
        ASSERT_TRUE(StartKioskLine(*data_, own, false, at(9, 50), &lights_).done);
        ASSERT_EQ(relayState(res), kLightOn);

        ASSERT_TRUE(StopKioskSession(*data_, own, QDateTime(kDay, c.stop), &lights_).done);
        EXPECT_EQ(sessionValue(atom, "ExtStatus").toInt(), c.sessionState);
        EXPECT_EQ(sessionValue(atom, "EndTime").toTime(), c.endTime);
        for (const int l : {own, booker, vip}) EXPECT_EQ(lineValue(l, "ExtStatus").toInt(), c.lineState) << l;
        EXPECT_EQ(lineValue(absent, "ExtStatus").toInt(), c.charged.isZero() ? vsNOTCONFIRMED : kSessionNotDone);
        EXPECT_EQ(minutes(kMember), -c.charged);
        EXPECT_EQ(minutes(kPartner), -c.charged);
        EXPECT_EQ(minutes(100 + res), Money());
        EXPECT_EQ(minutes(200 + res), Money());
        EXPECT_EQ(relayState(res), kLightOff);
        // Stopped once: another kiosk's stop changes nothing.
        EXPECT_FALSE(StopKioskSession(*data_, own, QDateTime(kDay, c.stop.addSecs(60)), &lights_).done);
        ++res;
    }
}

// A charge the balance does not cover takes visits of the member's inscription first: balance
// 3.00, charge 10.00, a visit worth 5.00 -> two visits, +10.00 and -10.00 written.
TEST_P(KioskActionsTest, StopTurnsVisitsIntoCreditWhenTheBalanceFallsShort) {
    court({.resComplete = true});
    execSql(d(), "UPDATE Members SET Minutes = ? WHERE Number = ?", {3.0, kMember});
    const int atom = slot(6);
    const int id = line(atom, {.ext = vsNOTSTARTED, .inscrType = kInscription, .price = 20});
    ASSERT_TRUE(StartKioskLine(*data_, id, false, at(9, 50), &lights_).done);
    ASSERT_TRUE(StopKioskSession(*data_, id, at(11, 20), &lights_).done);

    EXPECT_EQ(visitsDone(), 6);
    QSqlQuery q = execSql(d(), "SELECT Change FROM MinuteCard WHERE ClientID = ? ORDER BY ID", {kMember});
    std::vector<Money> changes;
    while (q.next()) changes.push_back(Money::fromVariant(q.value(0)));
    EXPECT_EQ(changes, (std::vector<Money>{Money::fromUnits(10), Money::fromUnits(-10)}));
    EXPECT_EQ(minutes(kMember), Money::fromUnits(3));
}

TEST_P(KioskActionsTest, LeftInTimeMarksTheLineAndItsSession) {
    court({.resComplete = true});
    const int atom = slot(6);
    const int id = line(atom, {.ext = vsNOTSTARTED});
    const int other = slot(6, QTime(12, 0), QTime(13, 0));
    const int unlaunched = line(other, {.ext = vsNOTSTARTED});
    ASSERT_TRUE(StartKioskLine(*data_, id, false, at(10, 0), &lights_).done);
    ASSERT_EQ(sessionValue(atom, "CheckoutInTime").toInt(), 0);

    EXPECT_TRUE(CheckoutKioskLineInTime(*data_, id).done);
    EXPECT_EQ(lineValue(id, "CheckoutInTime").toInt(), 1);
    EXPECT_EQ(sessionValue(atom, "CheckoutInTime").toInt(), 1);
    // Without a session row only the line is marked.
    EXPECT_TRUE(CheckoutKioskLineInTime(*data_, unlaunched).done);
    EXPECT_EQ(lineValue(unlaunched, "CheckoutInTime").toInt(), 1);
    EXPECT_EQ(count("ResSessions"), 1);
}

// A place on a resource not taken as a whole keeps no session number: stopped late it is closed
// with the slot's session, and its left-in-time mark reaches that session.
TEST_P(KioskActionsTest, APlaceIsStoppedAndCheckedOutWithTheSlotsSession) {
    court({});
    const int atom = slot(6);
    const int id = line(atom, {});
    ASSERT_TRUE(StartKioskLine(*data_, id, true, at(10, 5), &lights_).done);
    ASSERT_EQ(lineValue(id, "ExtStatus").toInt(), kSessionStarted);
    ASSERT_TRUE(CheckoutKioskLineInTime(*data_, id).done);
    EXPECT_EQ(sessionValue(atom, "CheckoutInTime").toInt(), 1);
    ASSERT_TRUE(StopKioskSession(*data_, id, at(11, 20), &lights_).done);
    EXPECT_EQ(sessionValue(atom, "ExtStatus").toInt(), kSessionDone);
    EXPECT_EQ(lineValue(id, "ExtStatus").toInt(), kSessionDone);
}

// A booking whose inscription is gone is still confirmed when the member comes: only a refusal of
// the visit stops the confirmation.
TEST_P(KioskActionsTest, ALineWhoseInscriptionIsGoneIsConfirmed) {
    court({});
    const int atom = slot(6);
    const int id = line(atom, {.status = srRESERVEDINSCR, .inscrType = 999});
    const KioskActionResult r = ConfirmKioskLine(*data_, id, at(9, 45));
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.message, 0);
    EXPECT_EQ(lineValue(id, "ExtStatus").toInt(), vsNOTSTARTED);
    EXPECT_EQ(slotValue(atom, "QTYCame").toInt(), 1);
    EXPECT_EQ(count("TgPasses"), 1);
}

// A place, not a whole court: only a VIP gets back what he borrowed, and nothing where the
// resource keeps VIP borrowing; on a whole court a share of borrowed visits is whole visits only.
TEST_P(KioskActionsTest, GiveBackOnAPlaceAndInWholeVisits) {
    court({});  // NotRefundVIP off
    const int vipLine = line(slot(6), {.borrMoney = 6, .vip = true});
    ASSERT_TRUE(ConfirmKioskLine(*data_, vipLine, at(9, 45)).done);
    EXPECT_EQ(minutes(kMember), Money::fromUnits(6));

    execSql(d(), "UPDATE Members SET Minutes = 0");
    court({.id = 7});
    execSql(d(), "UPDATE Resourses SET NotRefundVIP = ? WHERE ID = 7", {true});
    const int kept = line(slot(7), {.borrMoney = 6, .vip = true, .joinee = true});
    ASSERT_TRUE(ConfirmKioskLine(*data_, kept, at(9, 45)).done);
    EXPECT_EQ(minutes(kMember), Money());
    EXPECT_EQ(Money::fromVariant(lineValue(kept, "BorrMoney")), Money::fromUnits(6));

    // A paying joinee on a court of two: the booker gets half of his three visits back, one.
    court({.id = 8, .resComplete = true});
    const int atom = slot(8);
    const int booker = line(atom, {.cliNum = kMember, .inscrType = kInscription, .bookTime = "08:00:00", .borrVisits = 3});
    const int joinee = line(atom, {.cliNum = kPartner, .joinee = true, .bookTime = "09:00:00"});
    const int before = visitsDone();
    ASSERT_TRUE(ConfirmKioskLine(*data_, joinee, at(9, 45)).done);
    EXPECT_EQ(visitsDone(), before - 1);
    EXPECT_EQ(lineValue(booker, "BorrVisits").toInt(), 2);
}

VELDESK_INSTANTIATE_ENGINES(KioskActionsTest);
