// The kiosk's tanning screen on a database: the panels of a sun-bed group, a click that fits the
// session in the bed's free time and books it, what the booking takes (visits, minute card, club
// card) with the line or not at all, and two screens on one bed.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "reservations/client_rules.h"
#include "reservations/kiosk_tanning.h"
#include "reservations/member_booking.h"
#include "reservations/tanning_booking.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 31;
constexpr int kOther = 32;
constexpr int kSunGroup = 4;
constexpr int kBench = 9;
constexpr int kFirstBed = 40;

Money money(double v) { return Money::fromDouble(v); }

class KioskTanningTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        now_ = QDateTime(today_, QTime(10, 5, 30));  // the next whole minute is 10:06
        for (int n : {kMember, kOther}) {
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                         "VALUES (?, 'Di', 'Eck', '0611', 0, 0, '1980-01-01', 0, 20, 5)",
                    {n});
            execSql(d(), "INSERT INTO Tanning (PersNo, SkinType, ID1, Min1, MaxVisits) VALUES (?, 2, ?, 12, 5)", {n, kBench});
        }
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns) VALUES (?, 'Sun', ?, ?, ?)",
                {kSunGroup, false, true, false});
        execSql(d(), "INSERT INTO Sunbenches (IDS, Name, ActivationTime, CoolDownTime, Info) VALUES (?, 'Ergoline', 2, 3, 'Ten lamps')",
                {kBench});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP, Student, ActPrice) VALUES (3, 'Sun card', ?, ?, ?, 4)",
                {false, false, false});
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, ?)", {kSunGroup});
        addBed(kFirstBed);
    }
    // A sun bed of the group open 08:00-22:00 at 10.00 a session, with its slot of today.
    int addBed(int id, bool clubCard = false) {
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, SB, MaxQty, Active, Visible, StartTime, EndTime, PriceInclVat, "
                     "PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, ClubcardRes, ResComplete) "
                     "VALUES (?, ?, ?, ?, 1, ?, ?, '08:00:00', '22:00:00', 10, 10, 10, 10, ?, ?)",
                {id, QStringLiteral("Sun %1").arg(id), kSunGroup, kBench, true, true, clubCard, false});
        return EnsureAtom(*data_, {id, today_, QTime(8, 0)}, QTime(22, 0), 1);
    }
    int inscription(int member, int visitsLeft) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type) "
                     "VALUES (?, 3, ?, ?, 0, ?, 0, 1, 1)",
                {member, today_.addDays(-10), today_.addDays(60), visitsLeft});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    // A session of another member on the bed at `act` for 10 minutes.
    void sessionOfOther(int resId, const QTime& act) {
        const int atom = FindAtom(*data_, {resId, today_, QTime(8, 0)})->id;
        const SunbedSessionTimes t = sunbedSessionTimes(act, 2, 10, 3);
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, ActTime, StartTime, FinishTime, EndOfSession, "
                     "Status, QtyBooked, ExtStatus, Tanning) VALUES (?, 0, 99, ?, ?, ?, ?, ?, ?, 3, 1, 1, ?)",
                {atom, resId, today_, t.actTime, t.startTime, t.finishTime, t.endOfSession, true});
    }
    KioskSession session(int member = kMember) {
        KioskSession s;
        s.memberNumber = member;
        s.ChosenGroup = kSunGroup;
        s.NowMode = true;
        return s;
    }
    KioskTanningPanel panel(int member = kMember) {
        std::vector<KioskTanningPanel> p = LoadSunbedPanels(*data_, member, kSunGroup, now_);
        return p.empty() ? KioskTanningPanel{} : p.front();
    }
    KioskTanningHooks hooks(bool yes = true) {
        KioskTanningHooks h;
        h.ask = [this, yes](int m, const QStringList& args) {
            asked_.push_back({m, args});
            return yes;
        };
        h.tell = [this](int m, const QStringList&) { told_.push_back(m); };
        return h;
    }
    QVariant field(const char* column, int lineId) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(column), {lineId});
    }
    int linesOf(int member) { return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ?", {member}).toInt(); }
    Money memberMoney(const char* column, int member = kMember) {
        return Money::fromVariant(scalar(d(), QStringLiteral("SELECT %1 FROM Members WHERE Number = ?").arg(column), {member}));
    }
    int visitsDone(int inscriptionId) {
        return scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {inscriptionId}).toInt();
    }
    QTime timeOf(const char* column, int lineId) {
        const QVariant v = field(column, lineId);
        return v.metaType().id() == QMetaType::QTime ? v.toTime() : QTime::fromString(v.toString().left(8), "HH:mm:ss");
    }

    QDate today_;
    QDateTime now_;
    struct Asked {
        int message;
        QStringList args;
    };
    std::vector<Asked> asked_;
    std::vector<int> told_;
};

TEST_P(KioskTanningTest, PanelsOfTheGroupsBedsWithHisMinutesAtMostEight) {
    for (int id = kFirstBed + 1; id < kFirstBed + 9; ++id) addBed(id);  // nine beds in all
    std::vector<KioskTanningPanel> panels = LoadSunbedPanels(*data_, kMember, kSunGroup, now_);
    ASSERT_EQ(panels.size(), 8u);
    for (size_t i = 0; i < panels.size(); ++i) EXPECT_EQ(panels[i].bed.ResID, kFirstBed + int(i));
    const KioskTanningPanel& p = panels.front();
    EXPECT_EQ(p.bed.State, sbFREE);
    EXPECT_EQ(p.bed.Minutes, 12);
    EXPECT_EQ(p.bed.ActivationTime, 2);
    EXPECT_EQ(p.bed.CoolDownTime, 3);
    EXPECT_EQ(p.bed.Info, QStringLiteral("Ten lamps"));
    EXPECT_EQ(p.resourceName, QStringLiteral("Sun 40"));
    EXPECT_EQ(p.machineName, QStringLiteral("Ergoline"));

    // An inactive or hidden bed, and a bed he has no minutes on, give no panel.
    execSql(d(), "UPDATE Resourses SET Active = ? WHERE ID = ?", {false, kFirstBed});
    execSql(d(), "UPDATE Resourses SET Visible = ? WHERE ID = ?", {false, kFirstBed + 1});
    execSql(d(), "INSERT INTO Sunbenches (IDS, Name, ActivationTime, CoolDownTime) VALUES (8, 'Other', 1, 1)");
    execSql(d(), "UPDATE Resourses SET SB = 8 WHERE ID = ?", {kFirstBed + 2});
    panels = LoadSunbedPanels(*data_, kMember, kSunGroup, now_);
    ASSERT_EQ(panels.size(), 6u);
    EXPECT_EQ(panels.front().bed.ResID, kFirstBed + 3);
    EXPECT_TRUE(LoadSunbedPanels(*data_, kMember, 777, now_).empty());
}

TEST_P(KioskTanningTest, BedInSessionBooksFromTheEndOfItsCoolDown) {
    sessionOfOther(kFirstBed, QTime(10, 0));  // lamps off 10:12, cooled down by 10:15
    const KioskTanningPanel p = panel();
    ASSERT_EQ(p.bed.State, sbINSESSION);
    EXPECT_EQ(p.bed.FinishTime, QTime(10, 15));
    EXPECT_EQ(TanningSessionStart(p.bed, now_), QTime(10, 15));
    EXPECT_FALSE(SunbedPanelNeedsRefresh(p.bed, now_));
    EXPECT_TRUE(SunbedPanelNeedsRefresh(p.bed, QDateTime(today_, QTime(10, 15))));

    inscription(kMember, 5);
    const KioskTanningOutcome o = KioskTanningClick(*data_, session(), p, hooks(), now_);
    ASSERT_TRUE(o.booked()) << o.message;
    EXPECT_EQ(timeOf("ActTime", o.lineId), QTime(10, 15));
    EXPECT_EQ(timeOf("StartTime", o.lineId), QTime(10, 17));
    EXPECT_EQ(timeOf("FinishTime", o.lineId), QTime(10, 29));
    EXPECT_EQ(timeOf("EndOfSession", o.lineId), QTime(10, 32));
}

// Free from 10:06 to another session at 10:20: 12 minutes are offered as 9 (137), and the line
// runs 10:06, lamps on 10:08, off 10:17, the bed free again after its whole cool-down, at 10:20,
// when the next session starts. No to the offer books nothing.
TEST_P(KioskTanningTest, ClickFitsTheSessionInTheFreeTimeAndBooksIt) {
    sessionOfOther(kFirstBed, QTime(10, 20));
    const int ins = inscription(kMember, 5);
    KioskTanningPanel p = panel();
    ASSERT_EQ(p.bed.State, sbFREE);
    ASSERT_EQ(p.bed.FreeUntil, QTime(10, 20));

    KioskTanningOutcome o = KioskTanningClick(*data_, session(), p, hooks(false), now_);
    EXPECT_FALSE(o.booked());
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].message, kMsgTanningShorterSession);
    EXPECT_EQ(asked_[0].args, (QStringList{"12", "9"}));
    EXPECT_EQ(linesOf(kMember), 0);

    asked_.clear();
    o = KioskTanningClick(*data_, session(), p, hooks(true), now_);
    ASSERT_TRUE(o.booked()) << o.message;
    ASSERT_EQ(asked_.size(), 2u);
    EXPECT_EQ(asked_[1].message, kMsgConfirmTanningSession);
    EXPECT_EQ(asked_[1].args.front(), QStringLiteral("Sun 40"));
    EXPECT_EQ(o.minutes, 9);
    EXPECT_EQ(timeOf("ActTime", o.lineId), QTime(10, 6));
    EXPECT_EQ(timeOf("StartTime", o.lineId), QTime(10, 8));
    EXPECT_EQ(timeOf("FinishTime", o.lineId), QTime(10, 17));
    EXPECT_EQ(timeOf("EndOfSession", o.lineId), QTime(10, 20));
    EXPECT_EQ(field("Status", o.lineId).toInt(), srCAME);
    EXPECT_EQ(field("ExtStatus", o.lineId).toInt(), vsNOTSTARTED);
    EXPECT_EQ(field("ResType", o.lineId).toInt(), 1);
    EXPECT_EQ(field("CliType", o.lineId).toInt(), 0);
    EXPECT_EQ(field("Qtycame", o.lineId).toInt(), 1);
    EXPECT_TRUE(field("Tanning", o.lineId).toBool());
    EXPECT_TRUE(field("Now", o.lineId).toBool());
    EXPECT_EQ(field("BorrVisits", o.lineId).toInt(), 3);
    EXPECT_EQ(field("InscrType", o.lineId).toInt(), ins);
    const int atom = field("AtomID", o.lineId).toInt();
    EXPECT_EQ(scalar(d(), "SELECT ExtStatus FROM Reservations WHERE ID = ?", {atom}).toInt(), vsNOTSTARTED);
    EXPECT_EQ(scalar(d(), "SELECT QTYCame FROM Reservations WHERE ID = ?", {atom}).toInt(), 1);

    // One session a day: a second click is told 140 and books nothing.
    told_.clear();
    o = KioskTanningClick(*data_, session(), panel(), hooks(true), now_);
    EXPECT_FALSE(o.booked());
    EXPECT_EQ(told_, (std::vector<int>{kMsgTanningBookedThatDay}));
    EXPECT_EQ(linesOf(kMember), 1);
}

TEST_P(KioskTanningTest, RefusalsOfTheClickWriteNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int message;
    };
    const Case cases[] = {
        {"20 minutes, 9 fit", [&] {
             sessionOfOther(kFirstBed, QTime(10, 20));
             execSql(d(), "UPDATE Tanning SET Min1 = 20");
         }, kMsgTanningNoTimeLeft},
        {"week used up", [&] { execSql(d(), "UPDATE Tanning SET MaxVisits = 0"); }, kMsgTanningWeekLimit},
        {"no inscription where one is required", [&] { ws().OnlyActivitiesInscr = true; }, kMsgKioskNoInscription},
        {"zero price", [&] { execSql(d(), "UPDATE Resourses SET PriceInclVat = 0, PriceInclVatNM = 0"); }, kMsgTanningZeroPrice},
        {"too little on the minute card", [&] { execSql(d(), "UPDATE Members SET Minutes = 3"); }, kMsgCannotPayBooking},
        {"club card without cash session", [&] {
             execSql(d(), "UPDATE Resourses SET ClubcardRes = ?", {true});
             ws().Pos = 0;
         }, kMsgTanningNoCashSession},
    };
    for (const Case& c : cases) {
        ws().OnlyActivitiesInscr = false;
        ws().BookMinCardWithoutInscr = false;
        execSql(d(), "UPDATE Tanning SET Min1 = 12, MaxVisits = 5");
        execSql(d(), "UPDATE Resourses SET PriceInclVat = 10, PriceInclVatNM = 10, ClubcardRes = ?", {false});
        execSql(d(), "UPDATE Members SET Minutes = 5, Amount = 20");
        execSql(d(), "DELETE FROM ReservDetails");
        told_.clear();
        c.arrange();
        const Money minutes = memberMoney("Minutes");
        const KioskTanningOutcome o = KioskTanningClick(*data_, session(), panel(), hooks(true), now_);
        EXPECT_FALSE(o.booked()) << c.name;
        EXPECT_EQ(told_, (std::vector<int>{c.message})) << c.name;
        EXPECT_EQ(linesOf(kMember), 0) << c.name;
        EXPECT_EQ(memberMoney("Minutes"), minutes) << c.name;
    }
}

// Three visits of 4.00 pay a 10.00 session and nothing goes onto the minute card; with two the
// card pays 2.00. A VIP now pays nothing.
TEST_P(KioskTanningTest, PaidFromVisitsThenTheMinuteCard) {
    struct Case {
        const char* name;
        int visitsLeft;
        bool vip;
        int visitsUsed;
        Money minutesAfter;
    };
    const Case cases[] = {
        {"three visits", 3, false, 3, money(5)},
        {"two visits and the card", 2, false, 2, money(3)},
        {"VIP now", 3, true, 0, money(5)},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "UPDATE Members SET Minutes = 5");
        const int ins = inscription(kMember, c.visitsLeft);
        KioskSession s = session();
        s.ClientIsVIP = c.vip;
        const KioskTanningOutcome o = KioskTanningClick(*data_, s, panel(), hooks(true), now_);
        ASSERT_TRUE(o.booked()) << c.name << " " << o.message;
        EXPECT_EQ(visitsDone(ins), c.visitsUsed) << c.name;
        EXPECT_EQ(field("BorrVisits", o.lineId).toInt(), c.visitsUsed) << c.name;
        EXPECT_EQ(memberMoney("Minutes"), c.minutesAfter) << c.name;
        EXPECT_EQ(Money::fromVariant(field("BorrMoney", o.lineId)), money(5) - c.minutesAfter) << c.name;
        QSqlQuery h = execSql(d(), "SELECT Change, Reason FROM MinuteCard WHERE ClientID = ? AND idresdet = ?", {kMember, o.lineId});
        if (c.minutesAfter == money(5)) {
            EXPECT_FALSE(h.next()) << c.name;
            continue;
        }
        ASSERT_TRUE(h.next()) << c.name;
        EXPECT_EQ(Money::fromVariant(h.value(0)), c.minutesAfter - money(5)) << c.name;
        EXPECT_EQ(h.value(1).toString(), GetMessageText(kMsgMinuteCardReason).arg("Sun 40")) << c.name;
    }
}

// The club card refuses the charge after the line was written: no line, no visit taken, no
// money moved.
TEST_P(KioskTanningTest, AFailureAfterTheLineLeavesNothing) {
    execSql(d(), "UPDATE Resourses SET ClubcardRes = ?", {true});
    ws().Pos = 1;
    const int ins = inscription(kMember, 2);
    KioskTanningHooks h = hooks(true);
    std::vector<Money> charged;
    h.booking.cashSessionOpen = [](TData&, int) { return true; };
    h.booking.payByClubCard = [&](TData&, int, int, int lineId, Money change) {
        EXPECT_GT(lineId, 0);
        charged.push_back(change);
        return false;
    };
    const KioskTanningOutcome o = KioskTanningClick(*data_, session(), panel(), h, now_);
    EXPECT_FALSE(o.booked());
    EXPECT_EQ(charged, (std::vector<Money>{money(-2)}));
    EXPECT_EQ(told_, (std::vector<int>{kMsgClubCardNotPaid}));
    EXPECT_EQ(linesOf(kMember), 0);
    EXPECT_EQ(visitsDone(ins), 0);
    EXPECT_EQ(memberMoney("Amount"), money(20));
    EXPECT_EQ(memberMoney("Minutes"), money(5));
    EXPECT_EQ(scalar(d(), "SELECT QTYCame FROM Reservations WHERE ResID = ?", {kFirstBed}).toInt(), 0);
}

// Two kiosks book at once: two members on one bed make one line (the other told 144), also when
// their sessions lie in two slots of the bed; one member on two beds makes one line too (140:
// one session a day).
TEST_P(KioskTanningTest, TwoScreensAtOnceMakeOneLine) {
    const int secondBed = addBed(kFirstBed + 1);
    const int atom = FindAtom(*data_, {kFirstBed, today_, QTime(8, 0)})->id;
    const BookingSlot first{atom, kFirstBed, today_, QTime(8, 0), 1, false};
    const BookingSlot second{secondBed, kFirstBed + 1, today_, QTime(8, 0), 1, false};
    // A bed of two slots: sessions at 10:28 and 10:31 overlap across them.
    constexpr int kSplitBed = kFirstBed + 2;
    addBed(kSplitBed);
    execSql(d(), "UPDATE Reservations SET EndTime = '10:30:00' WHERE ResID = ?", {kSplitBed});
    const int early = FindAtom(*data_, {kSplitBed, today_, QTime(8, 0)})->id;
    const int late = EnsureAtom(*data_, {kSplitBed, today_, QTime(10, 30)}, QTime(22, 0), 1);
    const BookingSlot earlySlot{early, kSplitBed, today_, QTime(8, 0), 1, false};
    const BookingSlot lateSlot{late, kSplitBed, today_, QTime(10, 30), 1, false};
    execSql(d(), "UPDATE Members SET Minutes = 20");
    struct Case {
        const char* name;
        int members[2];
        BookingSlot beds[2];
        QTime starts[2];
        int refusal;
    };
    const Case cases[] = {
        {"two members, one bed", {kMember, kOther}, {first, first}, {{10, 6}, {10, 6}}, kMsgSunbedBusy},
        {"one member, two beds", {kMember, kMember}, {first, second}, {{10, 6}, {10, 6}}, kMsgTanningBookedThatDay},
        {"two members, two slots of a bed", {kMember, kOther}, {earlySlot, lateSlot}, {{10, 28}, {10, 31}}, kMsgSunbedBusy},
    };
    constexpr int kRounds = 4;
    for (const Case& c : cases) {
        for (int round = 0; round < kRounds; ++round) {
            std::atomic<int> booked{0};
            int messages[2] = {0, 0};
            QString failures[2];
            runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
                TanningSessionRequest req;
                req.actTime = c.starts[desk];
                req.minutes = 12;
                req.nowMode = true;
                const MemberBookingOutcome o = BookClient(data, c.beds[desk], c.members[desk], req, {}, now_);
                if (o.booked()) ++booked;
                messages[desk] = o.message;
            });
            EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
            EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
            EXPECT_EQ(booked.load(), 1) << c.name << round;
            EXPECT_EQ(messages[0] + messages[1], c.refusal) << c.name << round;
            EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails").toInt(), 1) << c.name << round;
            execSql(d(), "DELETE FROM ReservDetails");
            execSql(d(), "UPDATE Members SET Minutes = 20");
        }
    }
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(KioskTanningTest);
