// The reservation kiosk's logic: typed and scanned codes (hostile ones refused before any
// look-up), the refusals of a member, the time-out and the rest it returns to, the chip card's
// two polls, and the log-in panel's lockout.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/users/rights.h"
#include "core/users/users.h"
#include "members/member_card.h"
#include "platform/chip_card.h"
#include "platform/password_hash.h"
#include "reservations/reservation_kiosk.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// These are values of Members.Number; the identification numbers 1005 and 123 are a separate
// column, so a mix-up of the two shows.
constexpr int kAnn = 5;
constexpr int kBob = 6;

// Runs the kiosk without a screen or a real timer. The device callbacks only record what the kiosk
// asks for, the clock is a variable, and the tests call the timer methods themselves. As a
// parameterised fixture it repeats each test for every database engine.
class ReservationKioskTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base does not end this method, so it has to stop here itself, before the
        // database is used.
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        // The fixed hour keeps the minutes that the lockout test adds well within the same day.
        now_ = QDateTime(today_, QTime(10, 0));
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (1, 'Fitness', ?)", {true});
        member(kAnn, "Ann", "Lee", 1005);
        member(kBob, "Bob", "Stone", 123);
        // Reads now_ at each call, so a test moves time by assigning to it.
        devices_.clock = [this] { return now_; };
        // Milliseconds asked for; 0 stands for no time-out running. Nothing fires by itself.
        devices_.armTimeout = [this](int ms) { armed_.push_back(ms); };
        devices_.closeScreens = [this] { ++closed_; };
        devices_.loadList = [this](int m) { listed_.push_back(m); };
    }
    void member(int number, const QString& name, const QString& last, int idMethod, int lang = 0) {
        // Amount 0 means that nothing is owed; a debt is a negative amount.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, NativeLang, Status, Amount) VALUES (?, ?, ?, ?, ?, 0, 0)",
                {number, name, last, idMethod, lang});
    }
    // Valid from thirty days ago to thirty days ahead, so it covers today.
    int inscription(int client, int type = 1) {
        return insertRow(*data_, "Inscriptions",
                         {{"ClientID", client}, {"SubscrID", type}, {"StartDate", today_.addDays(-30)},
                          {"EndDate", today_.addDays(30)}, {"VisitsDone", 0}, {"Status", 1}})
            .toInt();
    }
    // Built at the first call, so a test can fill in devices_ beforehand. After kiosk_.reset() the
    // next call builds a new one with the devices as they are then.
    ReservationKiosk& kiosk() {
        if (!kiosk_) kiosk_ = std::make_unique<ReservationKiosk>(*data_, devices_);
        return *kiosk_;
    }
    // -1 means that no time-out was ever asked for, as distinct from the 0 that switches it off.
    int lastArmed() const { return armed_.empty() ? -1 : armed_.back(); }
    // Counts the statements sent over this connection; an unchanged number proves that the
    // database was not asked.
    qint64 statements() const { return statementCounts(d().connectionName()).roundTrips(); }

    QDate today_;
    QDateTime now_;
    ReservationKioskDevices devices_;
    std::unique_ptr<ReservationKiosk> kiosk_;
    std::vector<int> armed_;
    std::vector<int> listed_;
    int closed_ = 0;
};

TEST_P(ReservationKioskTest, TypedAndScannedCodesFindTheirMember) {
    member(7, "Carl", "Wood", 4711);
    member(8, "Dora", "Hill", 9);
    // Dora's bar code and Bob's identification number both fit the typed "$00123", so only the
    // Use2BarCode setting decides whom it finds.
    execSql(d(), "UPDATE Members SET BarCode = '$00123' WHERE Number = 8");
    struct Case {
        const char* typed;
        bool use2BarCode;
        const char* prefix;
        int member;
    };
    const Case cases[] = {
        {"$00123", false, "", kBob},  // the scanner's "$" dropped: identification number 123
        {"$00123", true, "", 8},      // a member bar code keeps it
        {"ST4711", false, "ST", 7},   // the staff prefix cut off
        {"4711ST", false, "ST", 7},   // not at the front: dropped with the other letters
    };
    ws().ReservTimeout = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ws().Use2BarCode = c.use2BarCode;
        ws().staffbarcodePrefix = QString::fromLatin1(c.prefix);
        // A new kiosk for each case, so the member found by the case before cannot satisfy the
        // checks.
        kiosk_.reset();
        kiosk().nedBarcodeKeyPress(QString::fromLatin1(c.typed));
        EXPECT_EQ(kiosk().session().memberNumber, c.member);
        EXPECT_TRUE(kiosk().display().listVisible);
        // ReservTimeout is in seconds and the timer in milliseconds: 30 becomes 30000.
        EXPECT_EQ(lastArmed(), 30000);  // the time-out counts from the identification
    }
    // The list is not cleared between the cases, so it shows one loading for each, in their order.
    EXPECT_EQ(listed_, (std::vector<int>{kBob, 8, 7, 7}));
}

TEST_P(ReservationKioskTest, CodesThatNameNobodyAreRefusedWithoutALookUp) {
    // The first nine digits of the long code are a member's identification number: cutting the
    // code down would identify him.
    member(9, "Eve", "Cut", 123456789);
    ws().staffbarcodePrefix = QStringLiteral("ST");
    // Empty codes, codes that come to zero, letters, and two numbers with more digits than an int
    // can hold.
    const QString hostile[] = {"", " ", "$", "ST", "0", "000", "$0", "abc", "12345678901234567890", "99999999999"};
    // Built before the counting starts, so statements sent while setting up are not charged to the
    // first code.
    kiosk();
    for (bool use2BarCode : {false, true}) {
        ws().Use2BarCode = use2BarCode;
        for (const QString& code : hostile) {
            // A member bar code may be letters: only the empty ones are no code in that mode.
            if (use2BarCode && !(code.trimmed().isEmpty() || code == "$" || code == "ST")) continue;
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(use2BarCode).arg(code).toStdString());
            const qint64 before = statements();
            kiosk().nedBarcodeKeyPress(code);
            // The refusal must be settled from the code itself, before any query.
            EXPECT_EQ(statements(), before);
            EXPECT_EQ(kiosk().display().hello, GetMessageText(45));
            EXPECT_FALSE(kiosk().session().identified());
            EXPECT_EQ(lastArmed(), 2000);
        }
    }
    // The entry points behind the keyboard get the same treatment: each has to refuse a zero,
    // negative, empty or non-numeric value by itself, without relying on its caller.
    for (auto identify : std::initializer_list<std::function<void()>>{
             [&] { kiosk().IdentifyByIDMethod(0); }, [&] { kiosk().IdentifyByCardCode(0); }, [&] { kiosk().IdentifyByCardCode(-5); },
             [&] { kiosk().IdentifyByBarcode(QStringLiteral(" $ ")); }, [&] { kiosk().IdentifyByNumber(QStringLiteral("x")); }}) {
        const qint64 before = statements();
        identify();
        EXPECT_EQ(statements(), before);
        EXPECT_EQ(kiosk().display().hello, GetMessageText(45));
    }
}

TEST_P(ReservationKioskTest, NobodyFoundShows45AndRestsTwoSecondsLater) {
    // No member has this identification number. Unlike the codes above it is well formed, so it is
    // the look-up that finds nobody.
    kiosk().IdentifyByIDMethod(4242);
    EXPECT_EQ(kiosk().display().hello, GetMessageText(45));
    EXPECT_EQ(lastArmed(), 2000);
    // Plays the two seconds running out; the kiosk goes back to its resting text and arms no
    // further time-out.
    kiosk().TcarrierTimer();
    EXPECT_EQ(kiosk().display().hello, GetMessageText(97));
    EXPECT_EQ(lastArmed(), 0);
}

TEST_P(ReservationKioskTest, RefusalsInTheMembersLanguage) {
    execSql(d(), "UPDATE Members SET NativeLang = 2 WHERE Number = ?", {kAnn});
    // Type 2 is the one that stays valid where memberships are required, used by the case with
    // inscription(kAnn, 2).
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, WithoutMShip) VALUES (2, 'No membership needed', ?)", {true});
    const QString report = GetMessageTextNative(111, 2);
    // The refusal for an invalid inscription is put together from a caption, the member's name and
    // the same report text that a debt shows alone.
    const QString notValid = GetCaptionNative(288, 2) + " Ann Lee." + report;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString refusal;  // empty: shown
    };
    // Each case starts from default settings and sets up only what it names. An empty refusal
    // means that the member is let in.
    const Case cases[] = {
        {"nothing owed, no checks", [] {}, {}},
        {"a cent owed on the club card", [&] {
             ws().BlockOnReservIsDue = true;
             execSql(d(), "UPDATE Members SET Amount = -0.01 WHERE Number = ?", {kAnn});
         }, report},
        {"owing nothing with the debt check on", [&] { ws().BlockOnReservIsDue = true; }, {}},
        {"no inscription valid today", [&] { ws().BlockNotvalidCli = true; }, notValid},
        {"a valid inscription", [&] {
             ws().BlockNotvalidCli = true;
             inscription(kAnn);
         }, {}},
        {"memberships required, none", [&] {
             ws().BlockNotvalidCli = ws().Usemembership = ws().ValidWithMship = true;
             inscription(kAnn);
         }, notValid},
        {"memberships required, a type valid without one", [&] {
             ws().BlockNotvalidCli = ws().Usemembership = ws().ValidWithMship = true;
             inscription(kAnn, 2);
         }, {}},
        {"an unpaid no-show penalty", [&] {
             // The single settings row may not be there yet, and the UPDATE below would then
             // change nothing.
             if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (PenaltyProdID) VALUES (NULL)");
             execSql(d(), "INSERT INTO Products (ID, Name, Price, PriceInclVAT, Vat, IsCounted, Stock) VALUES (7, 'No-show', 8.26, 10, 21, ?, 1)",
                     {true});
             execSql(d(), "UPDATE IDS SET PenaltyProdID = 7, PenaltyCnt = 1");
             execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) "
                          "VALUES (1, 6, ?, '17:00:00', '18:00:00', 4, 0, 0)", {today_.addDays(-1)});
             // Yesterday's booking, still with Status 0, is the no-show. No blocking setting is
             // switched on in this case, so the penalty alone must refuse her.
             execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, ExtStatus) "
                          "VALUES (1, 6, ?, '17:00:00', 0, ?, 1, 0, 0)", {today_.addDays(-1), kAnn});
         }, report},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings are global: without this, a check switched on by one case would still
        // refuse in the next.
        ws() = WorkstationSettings();
        // Clears what earlier cases wrote for Ann. IDS and Products are not in the list, so the
        // penalty case, which writes them, stands last.
        for (const char* t : {"ReservDetails", "Reservations", "Inscriptions", "MemberShips", "BookedPayments", "Orders", "OrdersList"})
            execSql(d(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        execSql(d(), "UPDATE Members SET Amount = 0");
        c.arrange();
        // Built after arrange(), so the kiosk starts with the settings and rows of this case.
        kiosk_.reset();
        // Makes sure that the time-out checked at the end was asked for by this case.
        armed_.clear();
        kiosk().IdentifyByIDMethod(1005);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(kiosk().display().hello, "Ann Lee");
            EXPECT_TRUE(kiosk().display().listVisible);
            EXPECT_TRUE(kiosk().display().memberPanel);
            EXPECT_EQ(kiosk().display().captionLanguage, 2);
        } else {
            EXPECT_EQ(kiosk().display().hello, c.refusal);
            EXPECT_FALSE(kiosk().session().identified());  // nothing is open to him
            EXPECT_FALSE(kiosk().display().listVisible);
            EXPECT_FALSE(kiosk().display().memberPanel);
        }
        // A refusal after a look-up stays as long as the session would have.
        EXPECT_EQ(lastArmed(), 30000);
    }
}

TEST_P(ReservationKioskTest, TheTimeOutClosesEveryScreenAndANewMemberStartsClean) {
    ws().ReservTimeout = 45;
    kiosk().IdentifyByIDMethod(1005);
    EXPECT_EQ(lastArmed(), 45000);
    // session() gives access to the live session, so this is as if Ann had chosen a date and a
    // group.
    kiosk().session().ChosenDate = today_.addDays(3);
    kiosk().session().ChosenGroup = 4;
    kiosk().session().JoinMode = true;
    // Another member before the time-out: nothing of Ann's choices stays.
    kiosk().IdentifyByIDMethod(123);
    EXPECT_EQ(kiosk().session().memberNumber, kBob);
    EXPECT_EQ(kiosk().session().memberName, "Bob Stone");
    EXPECT_EQ(kiosk().session().ChosenGroup, 0);
    // Yesterday is the value of a date not yet chosen.
    EXPECT_EQ(kiosk().session().ChosenDate, today_.addDays(-1));
    EXPECT_FALSE(kiosk().session().JoinMode);
    // Set again because the change of member has just cleared them; otherwise the time-out would
    // have nothing to reset.
    kiosk().session().ChosenGroup = 4;
    kiosk().session().ChosenDate = today_.addDays(3);
    kiosk().TcarrierTimer();
    // One closing in all: the time-out did it, while the change from Ann to Bob closed nothing.
    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(kiosk().display().hello, GetMessageText(97));
    EXPECT_FALSE(kiosk().session().identified());
    EXPECT_EQ(kiosk().session().ChosenDate, today_.addDays(-1));
    EXPECT_EQ(kiosk().session().ChosenGroup, 0);
    EXPECT_FALSE(kiosk().display().listVisible);
    EXPECT_FALSE(kiosk().display().memberPanel);
}

TEST_P(ReservationKioskTest, TheDesksSearchPanelNeverTimesOut) {
    kiosk().ShowSearchPanel();
    kiosk().searchChosen(kAnn);
    // While the search panel is open the timer call has no effect: the member stays and no screen
    // is closed.
    kiosk().TcarrierTimer();
    EXPECT_EQ(closed_, 0);
    EXPECT_EQ(kiosk().display().hello, "Ann Lee");
    EXPECT_TRUE(kiosk().display().searchVisible);
    kiosk().IdentifyByIDMethod(4242);  // a refusal stays too
    kiosk().TcarrierTimer();
    EXPECT_EQ(kiosk().display().hello, GetMessageText(45));
    kiosk().LogOff();
    // Logging off ends the member's session but leaves the panel open for the next search.
    EXPECT_TRUE(kiosk().display().searchVisible);
}

TEST_P(ReservationKioskTest, AChipCardIsReadOnceAfterTwoPollsAndTakingItOutLogsOff) {
    SimulatedChipCardReader reader;
    // Set before the first kiosk() call, so that the kiosk is built with this reader.
    devices_.cardReader = &reader;
    execSql(d(), "UPDATE Members SET HasCard = ? WHERE Number = ?", {true, kAnn});
    QByteArray memory(SimulatedChipCardReader::kCardSize, '\0');
    // An otherwise blank card with only the header that names Ann.
    memory.replace(kMemberCardHeaderOffset, kMemberCardHeaderLength, MemberCardHeader(kAnn, 0));
    kiosk().Timer1Timer();  // no card
    reader.insertCard(memory);
    // The first poll that sees the card only notes it; the second reads it.
    kiosk().Timer1Timer();
    EXPECT_FALSE(kiosk().session().identified());  // seen once: not read yet
    EXPECT_EQ(reader.reads(), 0);
    kiosk().Timer1Timer();
    EXPECT_EQ(kiosk().session().memberNumber, kAnn);
    // Reading one card may take several read() calls, so the later check compares with this number
    // and not with 1.
    const int reads = reader.reads();
    kiosk().Timer1Timer();
    EXPECT_EQ(reader.reads(), reads);  // one read per card
    EXPECT_EQ(lastArmed(), 0);         // the card's session lasts until it is taken out
    reader.removeCard();
    kiosk().Timer1Timer();
    EXPECT_FALSE(kiosk().session().identified());
    EXPECT_EQ(kiosk().display().hello, GetMessageText(97));
    EXPECT_EQ(closed_, 1);  // the screens in front close with it

    struct Case {
        const char* what;
        QByteArray card;
        bool hasCard;
    };
    const Case refused[] = {{"no member header", QByteArray(SimulatedChipCardReader::kCardSize, '\0'), true},
                            {"a member without HasCard", memory, false}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        execSql(d(), "UPDATE Members SET HasCard = ? WHERE Number = ?", {c.hasCard, kAnn});
        reader.removeCard();
        // A poll with the reader empty, so that the next card counts as a new one; without it the
        // one-read rule would apply to the card before.
        kiosk().Timer1Timer();
        reader.insertCard(c.card);
        kiosk().Timer1Timer();
        kiosk().Timer1Timer();
        EXPECT_EQ(kiosk().display().hello, GetMessageText(45));
        EXPECT_FALSE(kiosk().session().identified());
        EXPECT_EQ(lastArmed(), 2000);
    }

    // A read that fails (the card half in, the reader busy) is tried again at the next poll.
    struct FailingOnce : SimulatedChipCardReader {
        std::optional<QByteArray> read(int offset, int length) override {
            if (failures-- > 0) return std::nullopt;
            return SimulatedChipCardReader::read(offset, length);
        }
        int failures = 1;
    } flaky;
    execSql(d(), "UPDATE Members SET HasCard = ? WHERE Number = ?", {true, kAnn});
    devices_.cardReader = &flaky;
    // A new kiosk is needed for it to work with the other reader.
    kiosk_.reset();
    flaky.insertCard(memory);
    // Three polls: the first notes the card, the second fails to read it, the third succeeds. A
    // failed read must not use up the card's one reading.
    kiosk().Timer1Timer();
    kiosk().Timer1Timer();
    EXPECT_FALSE(kiosk().session().identified());
    EXPECT_EQ(kiosk().display().hello, GetMessageText(97));  // nothing shown for the failed read
    kiosk().Timer1Timer();
    EXPECT_EQ(kiosk().session().memberNumber, kAnn);
    devices_.cardReader = &reader;

    // AutCheckin: the reader is not polled at all.
    ws().AutCheckin = true;
    execSql(d(), "UPDATE Members SET HasCard = ? WHERE Number = ?", {true, kAnn});
    reader.removeCard();
    kiosk_.reset();
    reader.insertCard(memory);
    const int before = reader.reads();
    // One poll more than the two an ordinary reading takes, and still no read.
    for (int i = 0; i < 3; ++i) kiosk().Timer1Timer();
    EXPECT_EQ(reader.reads(), before);
    EXPECT_FALSE(kiosk().session().identified());
}
// A staff card in the reader: a user with the check-in screen's right closes the kiosk, any other
// user's card names nobody (45); neither is taken for a member.
TEST_P(ReservationKioskTest, AStaffCardOfAUserAllowedToLeaveClosesTheKiosk) {
    SimulatedChipCardReader reader;
    devices_.cardReader = &reader;
    int left = 0;
    devices_.staffLeaves = [&] { ++left; };
    QString kioskRight = NoRightsString();
    // Position 6, counted from 0, of ManageItem1 is the right that matters here. The two users
    // below have the same access level and differ in rights only by this character.
    kioskRight[6] = QLatin1Char('1');
    insertRow(*data_, "Users", {{"Number", 21}, {"UserName", "LEAD"}, {"AccessLevel", 1}, {"ManageItem", NoRightsString()},
                                {"ManageItem1", kioskRight}});
    insertRow(*data_, "Users", {{"Number", 20}, {"UserName", "DESK"}, {"AccessLevel", 1}, {"ManageItem", NoRightsString()},
                                {"ManageItem1", NoRightsString()}});
    // The staff bytes have their own offset on the card; the place of the member header stays
    // blank.
    auto staffCard = [](quint16 user) {
        QByteArray memory(SimulatedChipCardReader::kCardSize, '\0');
        memory.replace(kStaffCardOffset, kStaffCardLength, staffCardBytes(user));
        return memory;
    };
    reader.insertCard(staffCard(20));
    kiosk().Timer1Timer();
    kiosk().Timer1Timer();
    EXPECT_EQ(left, 0);
    EXPECT_EQ(kiosk().display().hello, GetMessageText(45));
    EXPECT_FALSE(kiosk().session().identified());
    reader.removeCard();
    // The empty poll between the two cards, so that the second is taken as newly inserted.
    kiosk().Timer1Timer();
    reader.insertCard(staffCard(21));
    kiosk().Timer1Timer();
    kiosk().Timer1Timer();
    EXPECT_EQ(left, 1);
    // Leaving by staff card opens no member session.
    EXPECT_FALSE(kiosk().session().identified());
}


TEST_P(ReservationKioskTest, FiveFailedLogInsLockTheNameForFifteenMinutes) {
    execSql(d(), "UPDATE Members SET UserName = 'ann', Password = ? WHERE Number = ?", {hashPassword(QStringLiteral("SECRET")), kAnn});
    kiosk().bbOKClick(QStringLiteral("ann"), QStringLiteral("secret"));
    EXPECT_EQ(kiosk().session().memberNumber, kAnn);  // the password's case plays no part
    kiosk().LogOff();
    // The failures fall at 10:01 to 10:05. Every one shows the same message, and so does the
    // locked name later, so the display does not tell a lock from a wrong password.
    for (int i = 0; i < 5; ++i) {
        now_ = now_.addSecs(60);
        kiosk().bbOKClick(QStringLiteral("ann"), QStringLiteral("wrong"));
        EXPECT_EQ(kiosk().display().hello, GetMessageText(45));
    }
    now_ = now_.addSecs(60);
    // At 10:06 even the right password is refused, also with the name in capitals and a blank
    // behind it.
    kiosk().bbOKClick(QStringLiteral("ANN "), QStringLiteral("secret"));
    EXPECT_FALSE(kiosk().session().identified());
    EXPECT_EQ(kiosk().display().hello, GetMessageText(45));
    now_ = now_.addSecs(14 * 60);  // 15 minutes after the fifth failure
    // It is now 10:20, exactly 15 minutes after the failure of 10:05, and the lock is over. The
    // refused attempt of 10:06 has not prolonged it.
    kiosk().bbOKClick(QStringLiteral("ann"), QStringLiteral("secret"));
    EXPECT_EQ(kiosk().session().memberNumber, kAnn);

    // Failures four minutes apart: never five within 15 minutes, never locked.
    kiosk().LogOff();
    // Failures at 10:24, 10:28 and so on to 10:52. Five in a row span 16 minutes, so a window of
    // 15 holds four at most. A count that never forgot old failures would lock at the fifth.
    for (int i = 0; i < 8; ++i) {
        now_ = now_.addSecs(4 * 60);
        kiosk().bbOKClick(QStringLiteral("ann"), QStringLiteral("wrong"));
    }
    now_ = now_.addSecs(60);
    kiosk().bbOKClick(QStringLiteral("ann"), QStringLiteral("secret"));
    EXPECT_EQ(kiosk().session().memberNumber, kAnn);
}

// Supplies the engines for the TEST_P tests above; without an instantiation they would not run.
VELDESK_INSTANTIATE_ENGINES(ReservationKioskTest);

}  // namespace
