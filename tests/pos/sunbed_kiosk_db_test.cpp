// The unattended sun-bed kiosk: who may use it and with which skin type, the bed he picks, the
// session's limits and price, the money entered, and START writing the line, its payment, the
// card's charge and the coin counters together or not at all.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "desk/coin_counts.h"
#include "ledger/cash_sessions.h"
#include "members/member_card.h"
#include "platform/chip_card.h"
#include "platform/coin_acceptor.h"
#include "pos/sunbed_kiosk.h"
#include "reservations/member_booking.h"
#include "resources/coin_acceptor_component.h"
#include "resources/slot_places.h"
#include "tests/support/device_simulators.h"
#include "core/texts/messages.h"
#include "tests/support/test_db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 21;
constexpr int kPos = 2;

// Qt events are pumped while waiting, because the simulated device and the signals need a running
// event loop. The predicate is called once more after the loop, so a condition met just at the
// time-out still counts; it must therefore bear being called repeatedly.
bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

class SunbedKioskTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp() returns from that function only, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        // The half minute is deliberate input: START moves on to the next full minute, so the
        // session expected from 10:05:30 begins at 10:06.
        now_ = QDateTime(today_, QTime(10, 5, 30));
        ws().Pos = kPos;
        ws().CoinReaderPort = 1;
        ws().RestartnewSessionAfter = 60;
        CurrentUser().Number = 7;
        // The member starts with an empty card (Minutes 0) and no Tanning row, so a test that
        // needs a skin type or a balance has to add it. Code 2345 begins with a digit that is also
        // a skin type, which lets the tests tell the code's digit from the record.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, IDMethod, Barcode, Minutes) VALUES (?, 'Di', 'Eck', '0611', 2345, 'B21', 0)",
                {kMember});
        group_ = insertRow(*data_, "BookGroupNames", {{"Name", "Sun"}, {"Tanning", true}}).toInt();
        // T1 to T3 are the recommended minutes by skin type, with their MIN and MAX beside them.
        // The 2 minutes before the lamps and the 3 after them count towards the time the bed is
        // taken, but not towards the minutes paid for.
        bench_ = insertRow(*data_, "Sunbenches", {{"Name", "Ergoline"}, {"ActivationTime", 2}, {"CoolDownTime", 3}, {"Info", "Hot"},
                                                  {"T1", 10}, {"T1MIN", 5}, {"T1MAX", 14}, {"T2", 15}, {"T2MIN", 12}, {"T2MAX", 20},
                                                  {"T3", 15}, {"T3MIN", 2}, {"T3MAX", 30}})
                     .toInt();
        // MinutePrice is the number of minutes one unit of money buys, not the price of a minute:
        // at 2.0, 3.50 buys 7 minutes.
        res_ = insertRow(*data_, "Resourses", {{"Name", "Bed 1"}, {"IDBook", group_}, {"SB", bench_}, {"Active", true},
                                               {"StartTime", QTime(8, 0)}, {"EndTime", QTime(22, 0)}, {"MinutePrice", 2.0}})
                   .toInt();
        // The day's slot from 08:00 to 22:00 has to exist before a session is booked. Tests
        // shorten its EndTime to make a session not fit, and read its QTYCame after START.
        atom_ = EnsureAtom(*data_, {res_, today_, QTime(8, 0)}, QTime(22, 0), 1);
        // Payments need an open cash session at this point of sale. It opens with no money in it,
        // so the register total is zero until something is booked.
        salesDay_ = OpenCashSession(*data_, kPos, 7, Money(), today_);
    }
    // This adds a row and does not replace one, so a test that tries several skin types empties
    // Tanning in between.
    void skinType(int t) { execSql(d(), "INSERT INTO Tanning (PersNo, SkinType) VALUES (?, ?)", {kMember, t}); }
    // The panel is loaded afresh at each call, so a change made to the bed's row beforehand, such
    // as MinutePrice = 0, is seen. Without a bed a default panel comes back, which is why
    // ChoosingABed asserts the ResID first.
    TSunbedPanel panel() {
        const std::vector<TSunbedPanel> p = LoadSunbedKioskPanels(*data_, now_);
        return p.empty() ? TSunbedPanel{} : p.front();
    }
    // Call this once per test, since it also inserts the Tanning record. Skin type 2 means the
    // bench limits 12, 15 and 20 apply once the member is past his first session.
    SunbedKioskUser member() {
        skinType(2);
        return IdentifySunbedUserByCode(*data_, 2345);
    }
    // A came sun-bed session of the member `hoursAgo` before now.
    void pastSession(int hoursAgo) {
        // Only the date and BookTime follow hoursAgo; the session's own times stay at 06:00 to
        // 06:20. For 19 and 21 hours the date is the same too, yesterday, so BookTime is what
        // tells these two apart.
        const QDateTime at = now_.addSecs(-hoursAgo * 3600);
        execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, EndOfSession, ActTime, BookTime, Status, Tanning, QtyBooked) "
                     "VALUES (0, ?, ?, ?, '06:00:00', '06:20:00', '06:00:00', ?, 3, ?, 1)",
                {kMember, res_, at.date(), at.time(), true});
    }
    int count(const char* sql, const QVariantList& p = {}) { return scalar(d(), QString::fromLatin1(sql), p).toInt(); }
    Money money(const char* sql, const QVariantList& p = {}) { return Money::fromVariant(scalar(d(), QString::fromLatin1(sql), p)); }
    // Hooks that agree to every question and note its message number in asked_, so a test can
    // check both the answer's effect and whether anything was asked. The lambda holds the
    // fixture's this and must not outlive the test.
    SunbedBookingHooks yes() {
        SunbedBookingHooks h;
        h.confirm = [this](int message, const QStringList&) {
            asked_.push_back(message);
            return true;
        };
        h.accessLevel = 4;
        return h;
    }
    // SUM over no rows is NULL, so COALESCE turns an empty payment table into a plain zero.
    Money taken() const { return money("SELECT COALESCE(SUM(AmountPaid), 0) FROM BookedPayments"); }
    Money money(const char* sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), QString::fromLatin1(sql), p)); }

    QDate today_;
    QDateTime now_;
    int group_ = 0, bench_ = 0, res_ = 0, atom_ = 0, salesDay_ = 0;
    std::vector<int> asked_;
};

// A known code is judged by the member's record alone; the first digit counts as a skin type only
// when the code belongs to nobody. So 2345 with 4 on record gives 4, while 3123 gives 3 without a
// member.
TEST_P(SunbedKioskTest, SkinTypeComesFromTheRecordOrTheSkinTypeCode) {
    struct Case {
        const char* name;
        int recordSkin;  // -1 no record
        qint64 code;
        bool member;
        int skin, greeting;
    };
    const Case cases[] = {
        {"member with skin type 2 on record", 2, 2345, true, 2, kMsgSunbedHello},
        {"member with skin type 4, code starting 2", 4, 2345, true, 4, kMsgSunbedHello},
        // His code's first digit says nothing about his skin.
        {"member whose record has skin type 0", 0, 2345, false, 0, kMsgSunbedNoSkinType},
        {"member without a record", -1, 2345, false, 0, kMsgSunbedNoSkinType},
        {"unknown code starting 3", -1, 3123, false, 3, kMsgSunbedSkinType},
        {"unknown code starting 5", -1, 5123, false, 0, kMsgSunbedUnknownCode},
        {"code 0", -1, 0, false, 0, kMsgSunbedUnknownCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start each case without a record, or the previous case's skin type would still be found.
        execSql(d(), "DELETE FROM Tanning");
        if (c.recordSkin >= 0) skinType(c.recordSkin);
        const SunbedKioskUser u = IdentifySunbedUserByCode(*data_, c.code);
        EXPECT_EQ(u.identifiedMember, c.member);
        EXPECT_EQ(u.skinType, c.skin);
        EXPECT_EQ(u.greeting, c.greeting);
        // The expected number depends on the code alone: 2345 yields the member's number even
        // where his missing skin type keeps identifiedMember false. A caller therefore can't take
        // a filled memberNumber as permission to tan.
        EXPECT_EQ(u.memberNumber, c.recordSkin == -1 && c.code != 2345 ? 0 : (c.code == 2345 ? kMember : 0));
    }
    EXPECT_EQ(IdentifySunbedUserByCode(*data_, 3123).greetingArgs, QStringList{"3"});
    execSql(d(), "DELETE FROM Tanning");
    skinType(1);
    // The barcode leads to the same identification as the code, and an unknown one gets the same
    // greeting as an unknown code.
    EXPECT_TRUE(IdentifySunbedUserByBarcode(*data_, "B21").identifiedMember);
    EXPECT_EQ(IdentifySunbedUserByBarcode(*data_, "NOBODY").greeting, kMsgSunbedUnknownCode);
}

TEST_P(SunbedKioskTest, TheChipCardIsReadOnceOnTheSecondPollAndTakingItOutResets) {
    using A = SunbedCardPoll::Action;
    SimulatedChipCardReader reader;
    // A card of zero bytes stands for one without a member header; writing the header into the
    // copy makes it this member's card.
    QByteArray memory(SimulatedChipCardReader::kCardSize, '\0');
    memory.replace(kMemberCardHeaderOffset, kMemberCardHeaderLength, MemberCardHeader(kMember, 0));
    struct Case {
        const char* name;
        bool hasCard;
        bool header;
        A onRead;
    };
    const Case cases[] = {
        {"member with HasCard", true, true, A::Identify},
        {"member without HasCard", false, true, A::Refuse},
        {"card without a member header", true, false, A::Refuse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(d(), "UPDATE Members SET HasCard = ?", {c.hasCard});
        // The poll remembers what it saw on earlier ticks, so every case begins with a new one.
        // The reader is shared, and each case leaves it empty for the next.
        SunbedCardPoll poll;
        EXPECT_EQ(poll.Tick(*data_, &reader).action, A::None);  // no card
        reader.insertCard(c.header ? memory : QByteArray(SimulatedChipCardReader::kCardSize, '\0'));
        EXPECT_EQ(poll.Tick(*data_, &reader).action, A::None);  // seen once: not read yet
        const SunbedCardPoll::Result r = poll.Tick(*data_, &reader);
        EXPECT_EQ(r.action, c.onRead);
        if (c.onRead == A::Identify) EXPECT_EQ(r.memberNumber, kMember);
        // The reader's own counter is compared as well, because action None alone would not show
        // whether the card was read again.
        const int reads = reader.reads();
        EXPECT_EQ(poll.Tick(*data_, &reader).action, A::None);  // read once
        EXPECT_EQ(reader.reads(), reads);
        reader.removeCard();
        // Removal is reported once, also after a refused card; the next tick on the empty reader
        // is quiet again.
        EXPECT_EQ(poll.Tick(*data_, &reader).action, A::Reset);
        EXPECT_EQ(poll.Tick(*data_, &reader).action, A::None);
    }
    // The poll hands over only a member number. Identifying by that number needs a skin type on
    // record, just as the code does.
    skinType(2);
    EXPECT_TRUE(IdentifySunbedMember(*data_, kMember).identifiedMember);
}

TEST_P(SunbedKioskTest, ChoosingABed) {
    const TSunbedPanel bed = panel();
    ASSERT_EQ(bed.ResID, res_);
    EXPECT_EQ(bed.Info, "Hot");
    EXPECT_DOUBLE_EQ(bed.MinutePrice, 2.0);

    // Before any identification, without SBNoCard: nothing at all.
    ws().SBNoCard = false;
    // ChooseSunbed may change the user it is given: with SBNoCard this unidentified one comes back
    // anonymous with skin type 1. Where neither open nor reset is set, as in the first call, the
    // kiosk stays where it is.
    SunbedKioskUser nobody;
    SunbedBedChoice c = ChooseSunbed(*data_, nobody, bed, ws(), now_);
    EXPECT_FALSE(c.open);
    EXPECT_FALSE(c.reset);
    // With it: anonymous, skin type 1.
    ws().SBNoCard = true;
    c = ChooseSunbed(*data_, nobody, bed, ws(), now_);
    EXPECT_TRUE(c.open);
    EXPECT_TRUE(nobody.anonymous);
    EXPECT_EQ(nobody.skinType, 1);

    // His second session 19 hours after the first: 192 with the 20 hours.
    SunbedKioskUser m = member();
    pastSession(19);
    c = ChooseSunbed(*data_, m, bed, ws(), now_);
    EXPECT_FALSE(c.open);
    EXPECT_TRUE(c.reset);
    EXPECT_EQ(c.message, 192);
    EXPECT_EQ(c.args, QStringList{"20"});
    // Remove the 19-hour session first, or it would still block the choice whatever the older one
    // says.
    execSql(d(), "DELETE FROM ReservDetails");
    pastSession(21);
    EXPECT_TRUE(ChooseSunbed(*data_, m, bed, ws(), now_).open);

    // NotOccupSB and a bed in session: back to the welcome state without a message.
    execSql(d(), "INSERT INTO ReservDetails (CliType, ResID, resDate, ActTime, StartTime, FinishTime, EndOfSession, BookTime, Status, Tanning, QtyBooked) "
                 "VALUES (2, ?, ?, '10:00:00', '10:02:00', '10:12:00', '10:15:00', '09:59:00', 3, ?, 1)",
            {res_, today_, true});
    // The line just stored holds the bed from 10:00 to 10:15, around now_ at 10:05:30. The
    // member's 21-hour-old session did not stop him above, so the refusal here comes from the
    // occupied bed.
    ws().NotOccupSB = true;
    c = ChooseSunbed(*data_, m, bed, ws(), now_);
    EXPECT_FALSE(c.open);
    EXPECT_TRUE(c.reset);
    EXPECT_EQ(c.message, 0);
}

TEST_P(SunbedKioskTest, LimitsPriceAndMinutesForTheMoney) {
    SunbedKioskUser anon;
    anon.anonymous = true;
    anon.skinType = 2;
    SunbedBookingScreen screen(*data_);
    // First session (anyone not identified): 50 % of T2MAX 20 is the maximum and the
    // recommended; the minimum 12 follows it down to 10.
    screen.Prepare(panel(), anon, now_);
    EXPECT_EQ(screen.MaxMinutes(), 10);
    EXPECT_EQ(screen.RecommendedMinutes(), 10);
    EXPECT_EQ(screen.MinMinutes(), 10);
    EXPECT_TRUE(screen.takesMoney());

    // A member past his first session keeps the bench's limits; 3.50 at 2 minutes a unit is 7
    // minutes at 3.50.
    SunbedKioskUser m = member();
    // Both sessions lie beyond the 20 hours, so they count as experience without blocking a new
    // one.
    pastSession(48);
    pastSession(72);
    screen.Prepare(panel(), m, now_);
    EXPECT_EQ(screen.MaxMinutes(), 20);
    screen.NewCredit(Money::fromCents(350));
    // The money sets the minutes even below the bench's minimum of 12; it is Start() that refuses
    // too short a session, not NewCredit().
    EXPECT_EQ(screen.ChosenMinutes(), 7);
    EXPECT_EQ(screen.Price(), Money::fromCents(350));
    // Without channel details the amount is split into the largest values first: 3.50 gives 2.00,
    // 1.00 and 0.50.
    EXPECT_EQ(screen.Pieces(), (std::vector<int>{200, 100, 50}));
    // More money than the maximum buys: the maximum.
    screen.NewCredit(Money::fromCents(1550));
    // 15.50 would buy 31 minutes at 2 a unit, so the cap of 20 is what is seen here.
    EXPECT_EQ(screen.ChosenMinutes(), 20);

    // Minutes chosen by hand never pass the maximum.
    screen.SetChosenMinutes(45);
    EXPECT_EQ(screen.ChosenMinutes(), 20);

    // MinutePrice 0: the minutes do not follow the money and the price is 0.
    execSql(d(), "UPDATE Resourses SET MinutePrice = 0");
    SunbedBookingScreen free(*data_);
    free.Prepare(panel(), m, now_);
    free.SetChosenMinutes(15);
    free.NewCredit(Money::fromCents(500));
    // At the former 2 minutes a unit, 5.00 would have set 10 minutes, so the unchanged 15 shows
    // that the money was not followed.
    EXPECT_EQ(free.ChosenMinutes(), 15);
    EXPECT_EQ(free.Price(), Money());

    // No open cash session, or no acceptor: no money is taken.
    ws().CoinReaderPort = 0;
    // The cash session from SetUp() is still open, so the missing acceptor port alone turns the
    // money off. Start() then refuses, even though the bed itself costs nothing.
    free.Prepare(panel(), m, now_);
    EXPECT_FALSE(free.takesMoney());
    EXPECT_EQ(free.Start(now_, yes()).message, kMsgSunbedNoMoneyTaken);
}

TEST_P(SunbedKioskTest, EachCoinIsCountedOnceInItsCounter) {
    struct Case {
        int cents;
        std::vector<std::pair<int, int>> counters;  // cents, pieces
    };
    const Case cases[] = {
        {100, {{100, 1}}},
        {400, {{200, 2}}},  // two 2.00 coins in one poll: 4.00, not 2.00
        {50, {{50, 1}}},
        {1000, {{1000, 1}}},
        {350, {{200, 1}, {100, 1}, {50, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cents);
        // The counters add up in one row per point of sale, so the row is removed to let each case
        // start from zero.
        execSql(d(), "DELETE FROM CoinReader");
        CountCoinsTaken(*data_, kPos, SplitIntoPieces(c.cents, CoinChannels{}));
        const CoinCounts counts = ReadCoinCounts(*data_, kPos);
        EXPECT_EQ(counts.total, Money::fromCents(c.cents));
        int pieces = 0;
        for (const auto& [value, n] : c.counters) {
            EXPECT_EQ(counts.pieces(value), n) << value;
            pieces += n;
        }
        // Summing every counter catches a piece that landed under a value the case does not list:
        // 3.50 must leave exactly three pieces in total.
        int all = 0;
        for (const auto& [value, n] : counts.counts) all += n;
        EXPECT_EQ(all, pieces);
    }
    // A second taking adds to the same row.
    CountCoinsTaken(*data_, kPos, {100});
    // The last case left one 1.00 coin in the row; the second makes two, and no further row
    // appears.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CoinReader WHERE Pos = ?", {kPos}), 1);
    EXPECT_EQ(ReadCoinCounts(*data_, kPos).pieces(100), 2);
}

TEST_P(SunbedKioskTest, ACoinFromTheAcceptorOnAPseudoTerminalIsBookedAtStart) {
    CoinAcceptorSimulator sim;
    ASSERT_TRUE(sim.ok());
    const QString device = sim.device();
    // The callback answers with the simulator's device whatever port number is asked for, so port
    // 1 here opens no real hardware.
    TrstTL6 acceptor(std::make_unique<SerialCoinAcceptor>([device](int) { return device; }));
    acceptor.SetComPort(1);
    acceptor.Open();
    ASSERT_TRUE(acceptor.Enabled());
    // The first answer has to arrive before the coin goes in, so that the second one awaited below
    // belongs to the poll made after it.
    ASSERT_TRUE(waitUntil([&] { return sim.answers() >= 1; }));
    SunbedKioskUser anon;
    anon.anonymous = true;
    anon.skinType = 3;
    SunbedBookingScreen screen(*data_);
    screen.Prepare(panel(), anon, now_);
    // The connection has no context object and refers to screen directly, so the acceptor is
    // closed at the end while screen is still alive.
    QObject::connect(&acceptor, &TrstTL6::OnNewCredit, [&] { screen.NewCredit(acceptor.Credit(), acceptor.Channels()); });
    sim.insertCents(100);
    acceptor.Poll();
    ASSERT_TRUE(waitUntil([&] { return sim.answers() >= 2; }));
    // The answer arrives through the event loop; one more Poll() comes before the credit is read.
    acceptor.Poll();
    ASSERT_EQ(acceptor.Credit(), Money::fromCents(100));
    EXPECT_EQ(screen.EnteredMoney(), Money::fromCents(100));
    EXPECT_EQ(ReadCoinCounts(*data_, kPos).total, Money());  // counted with its payment only
    screen.SetChosenMinutes(2);  // 2 minutes at 2 a unit: 1.00
    // With skin type 3 the minimum is 2 minutes, so this one coin pays for the shortest session
    // exactly. No rest remains, and the payment equals the coin count.
    ASSERT_EQ(screen.MinMinutes(), 2);
    const SunbedStartOutcome o = screen.Start(now_, yes());
    ASSERT_TRUE(o.booked()) << o.message;
    const CoinCounts counts = ReadCoinCounts(*data_, kPos);
    EXPECT_EQ(counts.pieces(100), 1);
    EXPECT_EQ(counts.total, Money::fromCents(100));
    EXPECT_EQ(taken(), Money::fromCents(100));
    EXPECT_EQ(screen.AcceptorCredit(), Money());
    acceptor.Close();
}

// The checks are peeled off one at a time: minutes, money, the slot's closing time, then the
// member's other session of the day. Each step repairs the former cause, so the next message shows
// which check follows.
TEST_P(SunbedKioskTest, StartRefusesInItsOrder) {
    SunbedKioskUser m = member();
    pastSession(48);
    pastSession(72);
    SunbedBookingScreen screen(*data_);
    screen.Prepare(panel(), m, now_);
    // SetChosenMinutes() caps at the maximum but lets a value below the minimum through, which
    // leaves 5 for Start() to refuse against the minimum of 12.
    screen.SetChosenMinutes(5);
    EXPECT_EQ(screen.Start(now_, yes()).message, kMsgSunbedTooFewMinutes);
    screen.SetChosenMinutes(14);  // 7.00
    screen.NewCredit(Money::fromCents(500));
    // NewCredit() has moved the choice to the 10 minutes that 5.00 buys, and those would be
    // covered. Choosing 14 again brings back the price of 7.00 and with it the shortage.
    screen.SetChosenMinutes(14);
    EXPECT_EQ(screen.Start(now_, yes()).message, kMsgSunbedNotEnoughMoney);
    screen.NewCredit(Money::fromCents(1000));
    // Again undo the minutes set by the credit, which would now be the maximum of 20.
    screen.SetChosenMinutes(14);
    // Closing at 10:20: 2 + 14 + 3 minutes from 10:06 do not fit.
    execSql(d(), "UPDATE Reservations SET EndTime = '10:20:00'");
    // Preparation until 10:08, lamps until 10:22 and cool-down until 10:25 run past 10:20,
    // although the start itself is inside the slot.
    EXPECT_EQ(screen.Start(now_, yes()).message, kMsgSunbedSessionDoesNotFit);
    execSql(d(), "UPDATE Reservations SET EndTime = '22:00:00'");
    // This earlier session of the same member does not touch the bed's time from 10:06, so message
    // 140 is about him and not about an occupied bed.
    execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, EndOfSession, Status, Tanning, QtyBooked) "
                 "VALUES (0, ?, ?, ?, '07:00:00', '07:20:00', 1, ?, 1)",
            {kMember, res_, today_, true});
    EXPECT_EQ(screen.Start(now_, yes()).message, 140);
    // Four refusals with money entered must leave neither a payment nor a counted coin.
    EXPECT_EQ(taken(), Money());
    EXPECT_EQ(ReadCoinCounts(*data_, kPos).total, Money());
}

// A session booked for the evening leaves the bed free now; one running into the new session
// keeps it. The card pays with the resource named in its history.
TEST_P(SunbedKioskTest, OnlyAnOverlappingSessionKeepsTheBed) {
    SunbedKioskUser m = member();
    pastSession(48);
    pastSession(72);
    execSql(d(), "UPDATE Members SET Minutes = 10 WHERE Number = ?", {kMember});
    // The other client's line sits in the same slot and on the same day as the new session; only
    // its times, from 18:00, keep the two apart. The refusal of a real overlap is tested by
    // TwoScreensOnOneBedBookOneLine.
    execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, ActTime, StartTime, FinishTime, EndOfSession, "
                 "Status, Tanning, QtyBooked) VALUES (?, 0, 99, ?, ?, '18:00:00', '18:02:00', '18:20:00', '18:23:00', 1, ?, 1)",
            {atom_, res_, today_, true});
    SunbedBookingScreen screen(*data_);
    screen.Prepare(panel(), m, now_);
    for (int i = 0; i < 12; ++i) screen.MoneyFromCard();  // 6.00 from the card buys 12 minutes
    ASSERT_EQ(screen.ChosenMinutes(), 12);
    const SunbedStartOutcome o = screen.Start(now_, yes());
    // The card's history row is found through the new line's ID, so this also checks that the
    // charge is tied to its session.
    ASSERT_TRUE(o.booked()) << o.message;
    EXPECT_EQ(scalar(d(), "SELECT Reason FROM MinuteCard WHERE ClientID = ? AND idresdet = ?", {kMember, o.lineId}).toString(),
              GetMessageText(kMsgMinuteCardReason).arg("Bed 1"));
}

// The ticket prints once START is stored, never for a START that went back.
TEST_P(SunbedKioskTest, TheTicketPrintsOnlyForAStoredSession) {
    ws().PrintResTicket = true;
    SunbedKioskUser anon;
    anon.anonymous = true;
    anon.skinType = 3;
    std::vector<int> printed;
    SunbedBookingHooks h = yes();
    // The hook records the line ID instead of printing, so the test can tell both whether a ticket
    // was made and for which line.
    h.printTanningTicket = [&](TData&, int lineId) { printed.push_back(lineId); };
    SunbedBookingScreen screen(*data_);
    screen.Prepare(panel(), anon, now_);
    screen.NewCredit(Money::fromCents(300));
    screen.SetChosenMinutes(6);
    // With the table renamed, the coin count inside Start() fails and the START goes back.
    // Renaming it again lets the same screen, still holding the 3.00, try once more.
    execSql(d(), "ALTER TABLE CoinReader RENAME TO CoinReaderAway");
    EXPECT_FALSE(screen.Start(now_, h).booked());
    EXPECT_TRUE(printed.empty());
    execSql(d(), "ALTER TABLE CoinReaderAway RENAME TO CoinReader");
    const SunbedStartOutcome o = screen.Start(now_, h);
    ASSERT_TRUE(o.booked()) << o.message;
    EXPECT_EQ(printed, std::vector<int>{o.lineId});
}

// The settings hold choice numbers, not amounts, while the channels hold cents: coin choice 1
// gives 5, coin choice 6 gives 200 and note choice 4 gives 5000. A 0 leaves the channel's default
// value.
TEST(SunbedKioskChannels, TheSettingsChooseEachChannelsValue) {
    WorkstationSettings s;
    s.Coins1 = 1;
    s.Coins2 = 6;
    s.Coins3 = 0;  // keeps the acceptor's own
    s.Banknotes1 = 4;
    s.Banknotes2 = 0;
    const CoinChannels c = CoinChannelsFromSettings(s);
    EXPECT_EQ(c.coins[0], 5);
    EXPECT_EQ(c.coins[1], 200);
    EXPECT_EQ(c.coins[2], CoinChannels{}.coins[2]);
    EXPECT_EQ(c.notes[0], 5000);
    EXPECT_EQ(c.notes[1], CoinChannels{}.notes[1]);
}

TEST_P(SunbedKioskTest, TheLineItsPaymentTheCardAndTheRest) {
    SunbedKioskUser m = member();
    pastSession(48);
    pastSession(72);
    // The card holds less than the 0.50 that one MoneyFromCard() otherwise moves, so the single
    // call below can take just these 0.30.
    execSql(d(), "UPDATE Members SET Minutes = 0.30 WHERE Number = ?", {kMember});
    SunbedBookingScreen screen(*data_);
    screen.Prepare(panel(), m, now_);
    screen.NewCredit(Money::fromCents(600));
    screen.MoneyFromCard();  // the card's 0.30 joins the money: 6.30 buys 12 minutes at 6.00
    EXPECT_EQ(screen.EnteredMoney(), Money::fromCents(630));
    // 6.30 at 2 a unit is 12.6, cut to 12 whole minutes, which is also the minimum for skin type
    // 2. Those cost 6.00 and leave a rest of 0.30.
    EXPECT_EQ(screen.ChosenMinutes(), 12);
    EXPECT_EQ(screen.Price(), Money::fromCents(600));
    EXPECT_EQ(money("SELECT Minutes FROM Members WHERE Number = ?", {kMember}), Money::fromCents(30));  // not yet charged
    // The card pays 0.30, the coins 5.70; their rest 0.30 goes onto the card.
    const SunbedStartOutcome o = screen.Start(now_, yes());
    ASSERT_TRUE(o.booked()) << o.message;
    // A member's rest goes onto his card, so there is nothing to confirm; the warning is for an
    // anonymous user, whose rest cannot be given back.
    EXPECT_TRUE(asked_.empty());
    QSqlQuery q = execSql(d(), "SELECT CliType, CliNum, ResType, Status, ExtStatus, ActTime, StartTime, FinishTime, EndOfSession, "
                               "QtyBooked, Qtycame, Price, Tanning FROM ReservDetails WHERE ID = ?",
                          {o.lineId});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), kMember);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toInt(), srCAME);
    EXPECT_EQ(q.value(4).toInt(), vsNOTSTARTED);
    // The times build on each other: 10:05:30 becomes 10:06, 2 minutes of preparation lead to
    // 10:08, and 12 minutes of tanning to 10:20.
    EXPECT_EQ(storedTime(q.value(5)), QTime(10, 6));
    EXPECT_EQ(storedTime(q.value(6)), QTime(10, 8));
    EXPECT_EQ(storedTime(q.value(7)), QTime(10, 20));
    EXPECT_EQ(storedTime(q.value(8)), QTime(10, 23));  // lamps off + cool-down 3
    EXPECT_EQ(q.value(9).toInt(), 1);
    EXPECT_EQ(q.value(10).toInt(), 1);
    EXPECT_EQ(Money::fromVariant(q.value(11)), Money::fromCents(600));
    EXPECT_TRUE(q.value(12).toBool());
    EXPECT_EQ(count("SELECT QTYCame FROM Reservations WHERE ID = ?", {atom_}), 1);
    // 5.70 for the session, 0.30 onto the card as a minutes-card sale; the card charged 0.30 once.
    EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 5"), Money::fromCents(570));
    EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 6"), Money::fromCents(30));
    // 0.30 less the charge of 0.30 plus the sale of 0.30 is 0.30 again, the same as if nothing had
    // happened. The two MinuteCard rows checked next prove that both movements took place.
    EXPECT_EQ(money("SELECT Minutes FROM Members WHERE Number = ?", {kMember}), Money::fromCents(30));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MinuteCard WHERE ClientID = ?", {kMember}), 2);  // one charge, one sale
    // The coin counters hold the 6.00 that was put in, split into 5.00 and 1.00. The 0.30 from the
    // card is not cash and must not appear there.
    EXPECT_EQ(ReadCoinCounts(*data_, kPos).total, Money::fromCents(600));
    EXPECT_EQ(ReadCoinCounts(*data_, kPos).pieces(500), 1);
    EXPECT_EQ(ReadCoinCounts(*data_, kPos).pieces(100), 1);
}

TEST_P(SunbedKioskTest, AnAnonymousRestIsWarnedAndBookedWithTheSession) {
    SunbedKioskUser anon = IdentifySunbedUserByCode(*data_, 3999);  // a skin-type code: no member made
    ASSERT_EQ(anon.skinType, 3);
    SunbedBookingScreen screen(*data_);
    screen.Prepare(panel(), anon, now_);
    screen.NewCredit(Money::fromCents(500));
    // The credit alone would have chosen 10 minutes and left no rest; 7 minutes leave 1.50 over
    // and so bring up the warning.
    screen.SetChosenMinutes(7);  // 3.50
    SunbedBookingHooks no = yes();
    no.confirm = [this](int message, const QStringList&) {
        asked_.push_back(message);
        return false;
    };
    // Refusing the warning stores nothing and keeps the 5.00 on the screen, so the second Start()
    // below needs no new credit.
    EXPECT_FALSE(screen.Start(now_, no).booked());
    EXPECT_EQ(asked_, (std::vector<int>{kMsgSunbedRestNotReturned}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 0);
    const SunbedStartOutcome o = screen.Start(now_, yes());
    ASSERT_TRUE(o.booked());
    EXPECT_EQ(count("SELECT CliType FROM ReservDetails WHERE ID = ?", {o.lineId}), rtDAYVISITOR);
    EXPECT_EQ(count("SELECT CliNum FROM ReservDetails WHERE ID = ?", {o.lineId}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 1);
    // The full 5.00 is taken, not just the price of 3.50: the rest is booked with the session, so
    // payments and coins agree.
    EXPECT_EQ(taken(), Money::fromCents(500));
    EXPECT_EQ(screen.EnteredMoney(), Money());

    // Closed without START: asked first; No stays with his money, nothing booked. Yes (or the
    // time-out, which cannot ask) books it as the bed's takings and counts the coins, so no money
    // waits on the kiosk for the next user.
    SunbedBookingScreen other(*data_);
    other.Prepare(panel(), anon, now_);
    other.NewCredit(Money::fromCents(200));
    // The two Start() calls above each left the rest warning in the list; clear it to see just
    // what Close() asks.
    asked_.clear();
    EXPECT_EQ(other.Close(no, now_), kSunbedStayOpen);
    EXPECT_EQ(asked_, (std::vector<int>{kMsgSunbedLeaveWithoutSession}));
    EXPECT_EQ(other.EnteredMoney(), Money::fromCents(200));
    EXPECT_EQ(taken(), Money::fromCents(500));
    EXPECT_EQ(other.Close(yes(), now_), 0);
    EXPECT_EQ(other.EnteredMoney(), Money());
    EXPECT_EQ(taken(), Money::fromCents(700));
    EXPECT_EQ(ReadCoinCounts(*data_, kPos).pieces(200), 1);
    other.NewCredit(Money::fromCents(100));
    // The false suppresses the question. The hook that would answer No is passed on purpose: had
    // it been asked, the result would have been kSunbedStayOpen.
    EXPECT_EQ(other.Close(no, now_, false), 0);
    EXPECT_EQ(taken(), Money::fromCents(800));
}

TEST_P(SunbedKioskTest, AMemberClosingPutsHisCoinsOnHisCard) {
    SunbedKioskUser m = member();
    SunbedBookingScreen screen(*data_);
    screen.Prepare(panel(), m, now_);
    screen.NewCredit(Money::fromCents(200));
    EXPECT_EQ(screen.Close(yes(), now_), 0);
    // He came with an empty card, so the balance equals the coins. The money is booked under Type
    // 6, like the rest in TheLineItsPaymentTheCardAndTheRest, and not as a session.
    EXPECT_EQ(money("SELECT Minutes FROM Members WHERE Number = ?", {kMember}), Money::fromCents(200));
    EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 6"), Money::fromCents(200));
    EXPECT_EQ(ReadCoinCounts(*data_, kPos).pieces(200), 1);
    EXPECT_EQ(screen.EnteredMoney(), Money());
}

TEST_P(SunbedKioskTest, AFailureAfterTheLineLeavesNoPaymentNorCoinCount) {
    SunbedKioskUser anon;
    anon.anonymous = true;
    anon.skinType = 3;
    SunbedBookingScreen screen(*data_);
    screen.Prepare(panel(), anon, now_);
    screen.NewCredit(Money::fromCents(300));
    screen.SetChosenMinutes(6);  // 3.00
    // The coin counters cannot be written: the whole START goes back.
    execSql(d(), "DROP TABLE CoinReader");
    const SunbedStartOutcome o = screen.Start(now_, yes());
    EXPECT_FALSE(o.booked());
    EXPECT_EQ(o.message, kMsgSunbedNotBooked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
    // The register's running total is stored apart from the payments, so it has to go back as
    // well.
    EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}), Money());
    EXPECT_EQ(screen.EnteredMoney(), Money::fromCents(300));  // still his
}

TEST_P(SunbedKioskTest, TwoScreensOnOneBedBookOneLine) {
    int booked[2] = {};
    int refused[2] = {};
    QString failures[2];
    // The panel is loaded once, before either desk books, so both screens start from a bed that
    // looks free. The clash must be found in Start(), against the stored lines.
    const TSunbedPanel bed = panel();
    // Each desk works with its own TData and writes to its own array elements, so the results need
    // no lock. They are compared after both have finished.
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        SunbedKioskUser anon;
        anon.anonymous = true;
        anon.skinType = 3;
        SunbedBookingScreen screen(data);
        screen.Prepare(bed, anon, now_);
        screen.NewCredit(Money::fromCents(300));
        screen.SetChosenMinutes(6);
        const SunbedStartOutcome o = screen.Start(now_, yes());
        booked[desk] = o.lineId;
        refused[desk] = o.message;
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    // Either desk may win, so the test counts the winners and then takes the other index to look
    // up the refusal.
    EXPECT_EQ((booked[0] > 0) + (booked[1] > 0), 1);
    EXPECT_EQ(refused[booked[0] > 0 ? 1 : 0], 144);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 1);
    // Just the winner's 3.00 is booked and counted; the refused screen's money must not show up in
    // either total.
    EXPECT_EQ(taken(), Money::fromCents(300));
    EXPECT_EQ(ReadCoinCounts(*data_, kPos).total, Money::fromCents(300));
}

// Two kiosks of one point of sale taking their first coins at once make one row holding both.
TEST_P(SunbedKioskTest, TwoKiosksFirstCoinsMakeOneRow) {
    // With no row there, both desks may find it missing and try to create it. One row with both
    // coins shows that neither the insert nor the addition was lost.
    execSql(d(), "DELETE FROM CoinReader");
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { CountCoinsTaken(data, kPos, {desk == 0 ? 100 : 200}); });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CoinReader WHERE Pos = ?", {kPos}), 1);
    const CoinCounts counts = ReadCoinCounts(*data_, kPos);
    EXPECT_EQ(counts.total, Money::fromCents(300));
    EXPECT_EQ(counts.pieces(100), 1);
    EXPECT_EQ(counts.pieces(200), 1);
}

}  // namespace

// The TEST_P cases run only through this instantiation, once for each engine it supplies. The
// plain TEST on the channel settings does not depend on it.
VELDESK_INSTANTIATE_ENGINES(SunbedKioskTest);
