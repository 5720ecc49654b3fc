// What a VIP or a joinee gets back at check-in of what the booking borrowed, for himself and the
// partner who booked the court: the modes by resource and line, the share of a player, the
// visits a VIP type keeps, the club card kept by the resource, the lines' borrow fields lowered
// so that a cancel in time afterwards gives back only the rest, and the refund run before the
// session steps of the check-in.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "reservations/booking_cancel.h"
#include "reservations/booking_sessions.h"
#include "reservations/booking_visit.h"
#include "reservations/vip_refund.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 12;
constexpr int kPartner = 13;
constexpr int kOwnInscription = 50;      // of a plain type
constexpr int kVipInscription = 51;      // of a VIP type
constexpr int kPartnerInscription = 60;
const QDate kDay(2030, 6, 10);

using RS = RefundShare;

// Each branch of the choice, with the flags that lead to it.
TEST(VipRefundModes, ChoiceTable) {
    const struct {
        bool resComplete, notRefundVIP, vip, joinee;
        std::optional<std::pair<RS, RS>> modes;
    } cases[] = {
        {false, false, true, false, std::pair{RS::All, RS::None}},
        {false, false, true, true, std::pair{RS::All, RS::None}},
        {false, false, false, true, std::nullopt},
        {true, false, true, false, std::pair{RS::PlayerShare, RS::None}},
        {false, true, true, false, std::nullopt},
        {true, true, true, false, std::nullopt},
        {true, false, true, true, std::pair{RS::All, RS::PlayerShare}},
        {false, true, true, true, std::pair{RS::All, RS::PlayerShare}},
        {true, false, false, true, std::pair{RS::None, RS::PlayerShare}},
        {true, false, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resComplete << c.notRefundVIP << c.vip << c.joinee);
        const std::optional<VipRefundModes> m = ChooseVipRefundModes(c.resComplete, c.notRefundVIP, c.vip, c.joinee);
        ASSERT_EQ(m.has_value(), c.modes.has_value());
        if (m) {
            EXPECT_EQ(m->own, c.modes->first);
            EXPECT_EQ(m->partner, c.modes->second);
        }
    }
}

class VipRefundTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        for (int m : {kMember, kPartner})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Minutes, Amount) VALUES (?, 'A', 'Player', 0, 0)", {m});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, VIP) VALUES (3, 'Courts', ?)", {false});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, VIP) VALUES (4, 'Courts VIP', ?)", {true});
        for (const auto& [id, client, type] : {std::tuple{kOwnInscription, kMember, 3}, std::tuple{kVipInscription, kMember, 4},
                                               std::tuple{kPartnerInscription, kPartner, 3}})
            execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, VisitsDone, Status) VALUES (?, ?, ?, 10, 1)", {id, client, type});
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) "
                     "VALUES (1, 6, ?, '10:00:00', '11:00:00', 4, 2, 0)",
                {kDay});
    }
    struct Court {
        bool resComplete = false;
        bool notRefundVIP = false;
        bool notRefundWithCC = false;
        int maxQty = 2;
    };
    void court(const Court& c) {
        execSql(d(), "INSERT INTO Resourses (ID, Name, ResComplete, NotRefundVIP, NotRefundWithCC, MaxQty, IsActivity, CancelPeriod, VatPercent) "
                     "VALUES (6, 'Court 1', ?, ?, ?, ?, ?, 30, 21)",
                {c.resComplete, c.notRefundVIP, c.notRefundWithCC, c.maxQty, false});
    }
    struct Borrowed {
        int cliNum = kMember;
        double money = 0;
        double cc = 0;
        int visits = 0;
        int subscrId = 0;
        int inscrType = 0;
        bool vip = false;
        bool joinee = false;
    };
    int line(const Borrowed& b, const char* bookTime) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, Bookdate, BookTime, CliType, CliNum, Cliname, QtyBooked, "
                     "Status, ExtStatus, Price, BorrMoney, BorrCC, BorrVisits, SubscrID, InscrType, VIP, Joinee) "
                     "VALUES (1, 6, ?, '10:00:00', ?, ?, 0, ?, 'Player A', 1, 0, 0, 10, ?, ?, ?, ?, ?, ?, ?)",
                {kDay, kDay.addDays(-3), bookTime, b.cliNum, b.money, b.cc, b.visits, b.subscrId, b.inscrType, b.vip, b.joinee});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    double member(const char* col, int number) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Members WHERE Number = ?").arg(col), {number}).toDouble();
    }
    int visitsDone(int inscription) { return scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {inscription}).toInt(); }
    double lineNum(const char* col, int id) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(col), {id}).toDouble();
    }
    void reset() {
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Resourses");
        execSql(d(), "DELETE FROM BookedPayments");
        execSql(d(), "UPDATE Members SET Minutes = 0, Amount = 0");
        execSql(d(), "UPDATE Inscriptions SET VisitsDone = 10");
    }
};

}  // namespace

// The amounts that come back to the checked-in line and its partner, and what stays borrowed.
TEST_P(VipRefundTest, RefundModes) {
    // The partner booked first and borrowed 10.00 of minutes, 3 visits and 6.00 of club card.
    const Borrowed partnerBooked{.cliNum = kPartner, .money = 10, .cc = 6, .visits = 3, .inscrType = kPartnerInscription};
    const struct {
        const char* what;
        Court court;
        Borrowed own;
        Borrowed partner;
        double ownMinutes, ownCC;
        int ownVisits;                 // back on the booking's inscription
        double partnerMinutes, partnerCC;
        int partnerVisits;
    } cases[] = {
        {"a VIP on a plain court: all of his back, the partner nothing", {},
         {.money = 12, .visits = 1, .subscrId = kOwnInscription, .vip = true}, partnerBooked, 12, 0, 1, 0, 0, 0},
        {"a VIP type keeps the visit", {},
         {.money = 12, .visits = 1, .subscrId = kVipInscription, .vip = true}, partnerBooked, 12, 0, 0, 0, 0, 0},
        {"a VIP joinee, 2 players: all his, half the partner's (3 visits: 2)", {.resComplete = true},
         {.money = 8, .cc = 4, .visits = 1, .subscrId = kOwnInscription, .vip = true, .joinee = true}, partnerBooked, 8, 4, 1, 5, 3, 2},
        {"half of 1 visit is none", {.resComplete = true},
         {.money = 8, .vip = true, .joinee = true}, {.cliNum = kPartner, .money = 10, .visits = 1, .inscrType = kPartnerInscription},
         8, 0, 0, 5, 0, 0},
        {"a non-VIP joinee: nothing his, the partner's share", {.resComplete = true},
         {.money = 8, .joinee = true}, partnerBooked, 0, 0, 0, 5, 3, 2},
        {"a VIP partner keeps his visits", {.resComplete = true},
         {.joinee = true}, {.cliNum = kPartner, .money = 10, .visits = 3, .inscrType = kPartnerInscription, .vip = true},
         0, 0, 0, 5, 0, 0},
        {"NotRefundWithCC keeps the club card", {.resComplete = true, .notRefundWithCC = true},
         {.money = 8, .cc = 4, .vip = true, .joinee = true}, partnerBooked, 8, 0, 0, 5, 0, 2},
        {"a VIP who booked, 4 players: a quarter", {.resComplete = true, .maxQty = 4},
         {.money = 12, .visits = 2, .subscrId = kOwnInscription, .vip = true}, partnerBooked, 3, 0, 0, 0, 0, 0},
        {"MaxQTY 0 counts as one player: all", {.resComplete = true, .maxQty = 0},
         {.money = 12, .visits = 2, .subscrId = kOwnInscription, .vip = true}, partnerBooked, 12, 0, 2, 0, 0, 0},
        {"NotRefundVIP: a VIP who booked gets nothing", {.notRefundVIP = true},
         {.money = 12, .vip = true}, partnerBooked, 0, 0, 0, 0, 0, 0},
        {"a plain player on a plain court gets nothing", {},
         {.money = 12, .joinee = true}, partnerBooked, 0, 0, 0, 0, 0, 0},
        {"a partner who is no member gets nothing", {.resComplete = true},
         {.money = 8, .vip = true, .joinee = true}, {.cliNum = 99, .money = 10}, 8, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        court(c.court);
        const int partner = line(c.partner, "08:00:00");
        const int own = line(c.own, "09:00:00");
        const int ownInscription = c.own.subscrId;
        RefundVIPBorrowing(*data_, own);

        EXPECT_DOUBLE_EQ(member("Minutes", kMember), c.ownMinutes);
        EXPECT_DOUBLE_EQ(member("Amount", kMember), c.ownCC);
        if (ownInscription) EXPECT_EQ(visitsDone(ownInscription), 10 - c.ownVisits);
        EXPECT_DOUBLE_EQ(member("Minutes", kPartner), c.partnerMinutes);
        EXPECT_DOUBLE_EQ(member("Amount", kPartner), c.partnerCC);
        EXPECT_EQ(visitsDone(kPartnerInscription), 10 - c.partnerVisits);
        // A club-card refund is a booked payment by club card, one per line that got one.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE PaymentMethod = ? AND Type = ?", {pmCLUBCARD, ptRESERVATION}).toInt(),
                  int(c.ownCC > 0) + int(c.partnerCC > 0));
        // What came back is borrowed no more.
        EXPECT_DOUBLE_EQ(lineNum("BorrMoney", own), c.own.money - c.ownMinutes);
        EXPECT_DOUBLE_EQ(lineNum("BorrCC", own), c.own.cc - c.ownCC);
        EXPECT_EQ(lineNum("BorrVisits", own), c.own.visits - c.ownVisits);
        if (c.partner.cliNum == kPartner) {
            EXPECT_DOUBLE_EQ(lineNum("BorrMoney", partner), c.partner.money - c.partnerMinutes);
            EXPECT_DOUBLE_EQ(lineNum("BorrCC", partner), c.partner.cc - c.partnerCC);
            EXPECT_EQ(lineNum("BorrVisits", partner), c.partner.visits - c.partnerVisits);
        }
    }
}

// A cancel in time after the refund gives back only what the refund left borrowed: the
// checked-in VIP's minutes once, the club card the resource kept at check-in once, and the
// partner the half the refund did not give him.
TEST_P(VipRefundTest, ACancelInTimeAfterTheRefundGivesBackOnce) {
    court({.resComplete = true, .notRefundWithCC = true});
    const int partner = line({.cliNum = kPartner, .money = 10, .visits = 3, .inscrType = kPartnerInscription}, "08:00:00");
    const int own = line({.money = 8, .cc = 4, .visits = 1, .subscrId = kOwnInscription, .vip = true, .joinee = true}, "09:00:00");
    RefundVIPBorrowing(*data_, own);
    ASSERT_DOUBLE_EQ(member("Minutes", kMember), 8);
    ASSERT_DOUBLE_EQ(member("Minutes", kPartner), 5);

    const QDateTime inTime(kDay.addDays(-5), QTime(9, 0));
    for (const int id : {own, partner}) CancelBookingLine(*data_, {id, CancelSender::ListDelete, inTime, {}});
    EXPECT_DOUBLE_EQ(member("Minutes", kMember), 8);
    EXPECT_DOUBLE_EQ(member("Amount", kMember), 4);
    EXPECT_EQ(visitsDone(kOwnInscription), 9);
    EXPECT_DOUBLE_EQ(member("Minutes", kPartner), 10);
    EXPECT_EQ(visitsDone(kPartnerInscription), 7);
    // A second refund finds nothing left to give.
    RefundVIPBorrowing(*data_, own);
    EXPECT_DOUBLE_EQ(member("Minutes", kMember), 8);
}

// Two desks at once, one refunding the checked-in line, the other cancelling it in time: the
// line's borrowing comes back once, whichever desk holds the line first.
TEST_P(VipRefundTest, ARefundAndACancelAtOnceGiveBackOnce) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        reset();
        court({});
        const int own = line({.money = 8, .cc = 4, .visits = 1, .subscrId = kOwnInscription, .vip = true}, "09:00:00");
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0) RefundVIPBorrowing(data, own);
            else CancelBookingLine(data, {own, CancelSender::ListDelete, QDateTime(kDay.addDays(-5), QTime(9, 0)), {}});
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_DOUBLE_EQ(member("Minutes", kMember), 8);
        EXPECT_DOUBLE_EQ(member("Amount", kMember), 4);
        EXPECT_EQ(visitsDone(kOwnInscription), 9);
    }
}

// Two desks at once, one refunding the second player A at check-in (his own and his partner's
// share), the other cancelling the partner B with his second player: both take the two lines, and
// whichever goes first each player gets back exactly what he borrowed, with no desk failing.
TEST_P(VipRefundTest, ARefundAndThePartnersCancelAtOnceGiveBackOnce) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        reset();
        court({.resComplete = true});
        const int partner = line({.cliNum = kPartner, .money = 10}, "08:00:00");
        const int own = line({.money = 8, .vip = true, .joinee = true}, "09:00:00");
        execSql(d(), "UPDATE ReservDetails SET SecondPlayer = 1 WHERE ID = ?", {own});
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0) RefundVIPBorrowing(data, own);
            else CancelSecondPlayers(data, partner, true, 0, standardGiveBackHooks(), QDateTime(kDay.addDays(-5), QTime(9, 0)));
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_DOUBLE_EQ(member("Minutes", kMember), 8);
        EXPECT_DOUBLE_EQ(member("Minutes", kPartner), 10);
        EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {partner}).toInt(), srCANCELED);
    }
}

// The check-in gives the refund before its session steps: the line is still unconfirmed when its
// minutes come back; on time it is then confirmed (1) and counted on the slot, late its session
// starts (2).
TEST_P(VipRefundTest, TheCheckinRefundsBeforeItsSessionSteps) {
    const QDate today = QDate::currentDate();
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (1, 'Courts', ?)", {false});
    execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, ResComplete, NotRefundVIP, MaxQty, IsActivity) VALUES (6, 1, 'Court 1', ?, ?, 2, ?)",
            {false, false, false});
    execSql(d(), "INSERT INTO TCPIPRelay (ID, IDAct, Pulse, Active, Turngate, \"trigger\", Min10) VALUES (6, 6, ?, 0, 0, 0, 0)", {false});
    SessionControlHooks lights;
    lights.lights = standardResourceLightHooks(*data_);
    const struct {
        QTime now;
        int extStatus;
        int slotState;
    } cases[] = {{QTime(9, 55), vsNOTSTARTED, 1}, {QTime(10, 5), vsSTARTED, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM ResSessions");
        execSql(d(), "UPDATE Members SET Minutes = 0");
        execSql(d(), "UPDATE Reservations SET resDate = ?, ExtStatus = 0, LaunchStatus = 0, QTYCame = 0", {today});
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, Cliname, QtyBooked, Status, ExtStatus, "
                     "BorrMoney, BorrCC, BorrVisits, SubscrID, InscrType, ResType, VIP) "
                     "VALUES (1, 6, ?, '10:00:00', 0, ?, 'Player A', 1, 0, 0, 12, 0, 0, 0, 0, 0, ?)",
                {today, kMember, true});
        const int id = scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
        std::vector<std::string> order;
        BookingVisitHooks h;
        h.secondaryGate = false;
        h.refundVIPBorrowing = [&](TData& data, int l) {
            order.push_back("refund at " + std::to_string(int(lineNum("ExtStatus", l))));
            RefundVIPBorrowing(data, l);
        };
        h.startLateArrival = [&](TData& data, int l, const QDateTime& now) {
            order.push_back("start");
            StartLateArrival(data, l, 1, now, &lights);
        };
        h.addReservationPoints = [](TData&, int) {};
        const BookingVisitResult r = AddBookingVisit(*data_, id, standardBookingVisitHooks(h), QDateTime(today, c.now));
        EXPECT_TRUE(r.checkedIn && r.sessionSteps);
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), "refund at 0");
        EXPECT_DOUBLE_EQ(member("Minutes", kMember), 12);
        EXPECT_DOUBLE_EQ(lineNum("BorrMoney", id), 0);
        EXPECT_EQ(lineNum("ExtStatus", id), c.extStatus);
        EXPECT_EQ(scalar(d(), "SELECT QTYCame FROM Reservations WHERE ID = 1").toInt(), 1);
        EXPECT_EQ(scalar(d(), "SELECT ExtStatus FROM Reservations WHERE ID = 1").toInt(), c.slotState);
    }
}

VELDESK_INSTANTIATE_ENGINES(VipRefundTest);
