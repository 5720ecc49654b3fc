// The self check-in screen's logic: how typed and scanned codes find the member, the entrance a
// reader stands at, the greeting with its sound, door, pass row and ticket, the refusals with
// their messages and rows, the bookings confirmed at the entry, and the chip card's two polls.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "desk/lockers.h"
#include "desk/self_checkin.h"
#include "members/member_card.h"
#include "platform/chip_card.h"
#include "platform/door_opener.h"
#include "platform/sound_player.h"
#include "tests/desk/recording_ticket_printer.h"
#include "tests/support/test_db.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

// Ann's member number, the member most tests here use. The photo test expects a path ending in
// "/5.jpg", so this number and that text have to change together. Other members take 6 to 9 and
// 201 upwards, which keeps them clear of hers.
constexpr int kAnn = 5;

// Remembers the entrance the station had when the door opened, and what the screen showed then.
class WatchingDoor : public DoorOpener {
public:
    // Copies the station's entrance at the instant of the call, because the screen swaps it only
    // for the length of a pass and a test that looked afterwards would find the old value. The
    // hook runs inside the pass, so it can look at the half-finished screen, throw, or call the
    // screen again.
    void openEntry() override {
        ++entries;
        gateAtOpening = ws().IPTurngateIn;
        if (whenOpened) whenOpened();
    }
    void openExit() override { ++exits; }
    int entries = 0, exits = 0, gateAtOpening = 0;
    // Optional: an empty function is skipped, and assigning {} takes a hook away again.
    std::function<void()> whenOpened;
};

// Runs the screen against a test database with recording devices and a clock the tests move by
// hand. Tests first set the workstation settings, rows and devices they need and then call
// screen(), which builds the object on first use.
class SelfCheckinTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it has to be asked for here;
        // otherwise the rows below would be written although the test is not going to run.
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        // The date is the real one but the time is fixed at 10:00, so the visit times and booking
        // times written in the tests (9:55, 10:30) keep the same distance from "now" at whatever
        // hour the tests run.
        now_ = QDateTime(today_, QTime(10, 0));
        // Every sound switched on with a file that exists.
        soundFile_ = db().appDir() + "beep.wav";
        QFile f(soundFile_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
        f.close();
        // With all eight sounds available, the number that is played shows which one the screen
        // chose, not which one happened to be configured.
        ws().Sound1 = ws().Sound2 = ws().Sound3 = ws().Sound4 = ws().Sound5 = ws().Sound6 = ws().Sound7 = ws().Sound8 = soundFile_;
        ws().bSound1 = ws().bSound2 = ws().bSound3 = ws().bSound4 = ws().bSound5 = ws().bSound6 = ws().bSound7 = ws().bSound8 = true;
        // Type 1 is the SubscrID of the inscriptions in these tests, and its name "Fitness" comes
        // back on the display and as the reason in the pass row.
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (1, 'Fitness', ?)", {true});
        // Born in 1990 on a day a quarter of a year from today: her birthday (a sound of its own)
        // is never the day a test runs on, unless the test makes it so.
        const QDate away = QDate::currentDate().addDays(QDate::currentDate().dayOfYear() > 180 ? -90 : 90);
        // Only month and day are taken from the shifted date. The day is capped at 28 because 1990
        // has no 29 February and an invalid date would result. For example, 31 May plus 90 days is
        // 29 August, stored as 28 August 1990.
        member(kAnn, "Ann", "Lee", 1005, QDate(1990, away.month(), std::min(away.day(), 28)));
        devices_.door = &door_;
        devices_.sound = &sounds_;
        devices_.pole = &pole_;
        // Reads now_ at each call, so a test can move the time on for a screen that already
        // exists.
        devices_.clock = [this] { return now_; };
    }
    // Adds a member with an identification number but no bar code or card code; tests that need
    // those set them with an UPDATE afterwards.
    void member(int number, const QString& name, const QString& last, int idMethod, const QDate& birth, int lang = 0) {
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, BirthDate, NativeLang, Status) VALUES (?, ?, ?, ?, ?, ?, 0)",
                {number, name, last, idMethod, birth, lang});
    }
    // Gives Ann an inscription of type 1 valid from 30 days ago to 30 days ahead and returns its
    // ID. The default QVariant is stored as NULL, meaning no limit of visits, while
    // inscription(10, 4) is one with four of ten visits used.
    int inscription(const QVariant& maxVisits = {}, int done = 0) {
        return insertRow(*data_, "Inscriptions",
                         {{"ClientID", kAnn}, {"SubscrID", 1}, {"StartDate", today_.addDays(-30)}, {"EndDate", today_.addDays(30)},
                          {"MaxVisits", maxVisits}, {"VisitsDone", done}, {"Status", 1}})
            .toInt();
    }
    // Builds the screen on first use, so devices and settings filled in before that are in place.
    // After screen_.reset() the next call builds a fresh one, with nothing left on its display
    // from the pass before.
    SelfCheckin& screen() {
        if (!screen_) screen_ = std::make_unique<SelfCheckin>(*data_, devices_);
        return *screen_;
    }
    // Reads the first value of a query as an integer, so it serves for single columns such as
    // VisitsDone as well as for COUNT(*). A NULL also comes back as 0.
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Number of the sound played last, or 0 if none was played. Earlier sounds stay in the list,
    // so after several passes this speaks only for the latest.
    int lastSound() const { return sounds_.played.empty() ? 0 : sounds_.played.back(); }

    QDate today_;
    QDateTime now_;
    QString soundFile_;
    WatchingDoor door_;
    RecordingSoundPlayer sounds_;
    RecordingPoleDisplay pole_;
    SelfCheckinDevices devices_;
    // Declared last so that it is destroyed first: the door, sound and pole objects that devices_
    // points to are still alive while the screen goes away.
    std::unique_ptr<SelfCheckin> screen_;
};

// ----------------------------------------------------------------------------------------------

TEST_P(SelfCheckinTest, TypedAndScannedCodesFindTheirMember) {
    // Bob has identification number 123 and Dora has the bar code "$123", so the same typed text
    // leads to a different member depending on Use2BarCode. That is what separates the first two
    // cases.
    member(6, "Bob", "Stone", 123, QDate(1980, 3, 3));
    member(7, "Carl", "Wood", 4711, QDate(1980, 3, 3));
    member(8, "Dora", "Hill", 9, QDate(1980, 3, 3));
    execSql(d(), "UPDATE Members SET BarCode = '$123' WHERE Number = 8");
    // Each of them needs a valid inscription, because the test recognises a member found by an
    // accepted pass.
    for (int m : {6, 7, 8})
        insertRow(*data_, "Inscriptions", {{"ClientID", m}, {"SubscrID", 1}, {"StartDate", today_.addDays(-3)},
                                           {"EndDate", today_.addDays(3)}, {"Status", 1}});
    struct Case {
        const char* typed;
        bool use2BarCode;
        const char* prefix;
        int member;
        bool useBarcodeIns = false;
    };
    execSql(d(), "UPDATE Inscriptions SET BarCode = 'INS-42' WHERE ClientID = 7");
    const Case cases[] = {
        {"$123", false, "", 6},     // the "$" of a scanner is dropped: identification number 123
        {"$123", true, "", 8},      // member barcodes keep it
        {"ST4711", false, "ST", 7}, // the staff prefix is cut
        {"4711", false, "ST", 7},
        {"INS-42", false, "", 7, true},  // an inscription's barcode names its member
    };
    ws().OpenDoorMin = 0;  // the same member twice in a row
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ws().Use2BarCode = c.use2BarCode;
        ws().UseBarcodeIns = c.useBarcodeIns;
        ws().staffbarcodePrefix = QString::fromLatin1(c.prefix);
        // A new screen per case, built after the settings of that case are in place, so the state
        // and member checked below cannot stem from the case before.
        screen_.reset();
        screen().nedBarcodeKeyPress(QString::fromLatin1(c.typed));
        EXPECT_EQ(screen().display().state, CheckinDisplay::State::Accepted);
        EXPECT_EQ(screen().display().memberNumber, c.member);
    }
}

TEST_P(SelfCheckinTest, ACardAtEntranceThreePassesThroughThatEntranceAndTheStationKeepsItsOwn) {
    inscription();
    execSql(d(), "UPDATE Members SET FSNo = 777 WHERE Number = ?", {kAnn});
    // Four different values, so that the number seen at the door or in the pass row tells exactly
    // which setting it came from. Entrance 3 has to use IPTurngateIn3, that is -3.
    ws().IPTurngateIn = -1;
    ws().IPTurngateOut = -2;
    ws().IPTurngateIn3 = -3;
    ws().IPTurngateOut3 = -4;
    EXPECT_TRUE(screen().CheckinByCode(777, 3));
    EXPECT_EQ(door_.entries, 1);
    EXPECT_EQ(door_.gateAtOpening, -3);
    EXPECT_EQ(count("SELECT Turngate FROM TgPasses WHERE ClientID = ?", {kAnn}), -3);
    // The swap lasts only for the pass. If it stayed, the next member at the station's own
    // entrance would open the gate of entrance 3.
    EXPECT_EQ(ws().IPTurngateIn, -1);
    EXPECT_EQ(ws().IPTurngateOut, -2);

    // A failure on the way puts the station's entrance back too, and the next code is taken.
    door_.whenOpened = [] { throw std::runtime_error("relay gone"); };
    // An hour later, so that the repeated pass of the same member is not turned away for following
    // too soon on the last one.
    now_ = now_.addSecs(3600);
    // The exception reaches the caller, so the entrance must be restored while the stack unwinds
    // and not merely at the end of a normal pass.
    EXPECT_THROW(screen().CheckinByCode(777, 3), std::runtime_error);
    EXPECT_EQ(ws().IPTurngateIn, -1);
    EXPECT_EQ(ws().IPTurngateOut, -2);
    door_.whenOpened = {};
    now_ = now_.addSecs(3600);
    // Being accepted shows that the failed pass did not leave the screen marked as busy, and -1 at
    // the door shows that entrance 1 is the station's own.
    EXPECT_TRUE(screen().CheckinByCode(777, 1));
    EXPECT_EQ(door_.gateAtOpening, -1);
}

TEST_P(SelfCheckinTest, ACodeArrivingWhileOneIsWorkedOnIsDropped) {
    inscription();
    execSql(d(), "UPDATE Members SET FSNo = 777 WHERE Number = ?", {kAnn});
    bool inner = true;
    // The second code arrives from inside the first one's door opening, as it could from an event
    // handled meanwhile. It must be dropped before it reaches the door, or this hook would call
    // itself again. "inner" starts as true so that a hook that never ran would fail the test as
    // well.
    door_.whenOpened = [&] { inner = screen().CheckinByCode(777, 1); };
    EXPECT_TRUE(screen().CheckinByCode(777, 1));
    EXPECT_FALSE(inner);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 1);
}

TEST_P(SelfCheckinTest, TheGreetingSpeaksTheMembersLanguageAndOpensTheDoorBeforeThePhoto) {
    // Language 1 selects the German column of the captions, and a birth date with today's month
    // and day makes this a birthday, which decides the sound and the Birthdate text of the pass
    // row.
    execSql(d(), "UPDATE Members SET NativeLang = 1, BirthDate = ?, Message = 'Bring your towel' WHERE Number = ?",
            {QDate(1990, today_.month(), today_.day()), kAnn});
    execSql(d(), "UPDATE Captions SET German = 'Willkommen' WHERE ID = 288");
    // Texts are held in memory once read, so the changed caption has to be dropped from there
    // before the screen asks for it.
    invalidateTexts();
    // The figures checked below come from here: the end shown is 30 days plus 2 bonus days from
    // today, and the visits left are 10 - (3 + 1) = 6, because today's visit is counted before the
    // display is filled.
    insertRow(*data_, "Inscriptions", {{"ClientID", kAnn}, {"SubscrID", 1}, {"StartDate", today_.addDays(-30)},
                                       {"EndDate", today_.addDays(30)}, {"BonusDays", 2}, {"MaxVisits", 10}, {"VisitsDone", 3}, {"Status", 1}});
    execSql(d(), "INSERT INTO GroupMessages (PersID, ShowMesToDate, Message) VALUES (?, ?, 'Pool closed on Monday')",
            {kAnn, today_.addDays(1)});
    QDir().mkpath(data_->PhotosDir);
    QFile photo(data_->PhotosDir + QString::number(kAnn) + ".jpg");
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();
    ws().ShowDueOnC = true;
    ws().bShowPointsonCheckin = true;
    ws().PrintFitnessTicket = true;
    std::optional<int> ticketFor;
    // Keeps one number for both outcomes: the inscription's ID if one was handed over, otherwise
    // the member number made negative. The check for a value above 0 therefore means the ticket
    // was printed for an inscription.
    devices_.printFitnessTicket = [&](int m, std::optional<int> ins) { ticketFor = ins ? *ins : -m; };
    // Starts with a text that is not empty, so the later check for an empty path passes only if
    // the door really opened and the photo was not yet set at that moment.
    QString photoAtDoor = "unset";
    door_.whenOpened = [&] { photoAtDoor = screen().display().photoPath; };

    screen().CheckinByIDMethod(1005);
    const CheckinDisplay& shown = screen().display();
    ASSERT_EQ(shown.state, CheckinDisplay::State::Accepted);
    EXPECT_EQ(shown.greeting, "Willkommen Ann Lee");
    EXPECT_EQ(shown.inscrName, "Fitness");
    EXPECT_EQ(shown.endDate, QLocale().toString(today_.addDays(32), QLocale::ShortFormat));
    EXPECT_TRUE(shown.showVisits);
    EXPECT_EQ(shown.visits, "6");  // 10 - 4 after this visit
    EXPECT_EQ(shown.maxVisits, "10");
    EXPECT_EQ(shown.points, "0");
    EXPECT_EQ(shown.personalMessage, "Bring your towel");
    EXPECT_EQ(shown.groupMessage, "Pool closed on Monday");
    EXPECT_TRUE(shown.photoPath.endsWith("/5.jpg"));
    EXPECT_TRUE(photoAtDoor.isEmpty());
    EXPECT_EQ(door_.entries, 1);
    EXPECT_EQ(lastSound(), 4);  // birthday
    // The pole's upper line carries the first name only, unlike the greeting on the screen, and
    // its lower line ends with the visits left.
    EXPECT_EQ(pole_.upper, "Willkommen Ann");
    EXPECT_TRUE(pole_.lower.endsWith(" 6"));
    ASSERT_TRUE(ticketFor.has_value());
    EXPECT_GT(*ticketFor, 0);

    QSqlQuery q = execSql(d(), "SELECT VisType, CliName, CliIDMethod, Birthdate, Reason, DueOnCheckin FROM TgPasses WHERE ClientID = ?", {kAnn});
    // One row is read here and the last check expects no second one: a pass is recorded exactly
    // once. The row has the last name first ("Lee Ann"), the reverse of the greeting.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toString(), "Lee Ann");
    EXPECT_EQ(q.value(2).toInt(), 1005);
    // On a birthday this column holds the text of caption 284 and not a date.
    EXPECT_EQ(q.value(3).toString(), GetCaption(284));
    EXPECT_EQ(q.value(4).toString(), "Fitness");
    EXPECT_FALSE(q.value(5).isNull());
    EXPECT_FALSE(q.next());
}

// The choice goes by the visits left after this pass. Of ten, 7 done before leaves 2 and 8 leaves
// 1, both giving sound 6; 5 leaves 4 and gives the ordinary sound 1.
TEST_P(SelfCheckinTest, TheSoundTellsAnInscriptionNearItsEnd) {
    struct Case {
        int doneBefore;
        int sound;
    };
    for (const Case& c : {Case{7, 6}, Case{8, 6}, Case{5, 1}}) {
        SCOPED_TRACE(c.doneBefore);
        // Both tables are emptied, so that each case has just one inscription to choose and its
        // pass is the member's first visit of the day.
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM Visits");
        inscription(10, c.doneBefore);
        screen_.reset();
        screen().CheckinByIDMethod(1005);
        ASSERT_EQ(screen().display().state, CheckinDisplay::State::Accepted);
        EXPECT_EQ(lastSound(), c.sound);
    }
}

// The last check-in was at 9:55 and the clock stands at 10:00: five minutes, less than the 15 of
// OpenDoorMin, so the pass is refused with code 8. The same message must appear on the screen, on
// the pole and in both tables.
TEST_P(SelfCheckinTest, ARefusalShowsItsMessageAndRecordsTheAttempt) {
    inscription();
    ws().OpenDoorMin = 15;
    execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin, LastCheckin, Status) VALUES (?, ?, ?, ?, 1)",
            {kAnn, today_, QTime(9, 55), QTime(9, 55)});
    screen().CheckinByIDMethod(1005);
    const CheckinDisplay& shown = screen().display();
    ASSERT_EQ(shown.state, CheckinDisplay::State::Refused);
    EXPECT_EQ(shown.code, 8);
    const QString message = GetMessageTextNative(99, 0).arg(15);
    // Makes sure the text has a place for the minutes; without one the comparison below would also
    // hold for a message that leaves them out.
    EXPECT_TRUE(message.contains("15"));
    EXPECT_EQ(shown.refusal, message);
    EXPECT_EQ(shown.greeting, GetCaption(288) + " Ann Lee.");
    EXPECT_EQ(door_.entries, 0);
    EXPECT_EQ(lastSound(), 2);
    EXPECT_EQ(pole_.lower, message);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Denied WHERE ClientID = ? AND Reason = ? AND VisitDate = ?", {kAnn, message, today_}), 1);
    // VisType 1 marks a refused attempt in the pass rows, where an accepted pass has 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TgPasses WHERE ClientID = ? AND VisType = 1 AND Reason = ?", {kAnn, message}), 1);
}

TEST_P(SelfCheckinTest, ARefusalShowsNothingOfTheMemberBeforeAndTheDebugCodeStays) {
    inscription(10, 3);
    member(6, "Bob", "Stone", 123, QDate(1980, 3, 3));  // no inscription: refused
    execSql(d(), "UPDATE Members SET FSNo = 777 WHERE Number = ?", {kAnn});
    // Bob has a message of his own, so the empty personalMessage checked at the end means two
    // things: Ann's message is gone, and a refused member's own is not shown either.
    execSql(d(), "UPDATE Members SET FSNo = 778, Message = 'See the desk' WHERE Number = 6");
    execSql(d(), "UPDATE Members SET Message = 'Bring your towel' WHERE Number = ?", {kAnn});
    QDir().mkpath(data_->PhotosDir);
    QFile photo(data_->PhotosDir + QString::number(kAnn) + ".jpg");
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();
    ws().DebugSwipeCheckin = true;
    ws().ShowDuesOnCheckin = true;

    // Ann's pass has to fill the display first. The checks on photo and inscription name prove it
    // did, since fields that were never set would be empty after Bob's refusal anyway.
    ASSERT_TRUE(screen().CheckinByCode(777, 1));
    EXPECT_EQ(screen().display().cardCode, "777");
    EXPECT_FALSE(screen().display().photoPath.isEmpty());
    EXPECT_FALSE(screen().display().inscrName.isEmpty());

    EXPECT_FALSE(screen().CheckinByCode(778, 1));
    const CheckinDisplay& shown = screen().display();
    ASSERT_EQ(shown.state, CheckinDisplay::State::Refused);
    EXPECT_EQ(shown.memberNumber, 6);
    // The debug code belongs to the card just read: it is replaced by 778, not cleared with the
    // other fields.
    EXPECT_EQ(shown.cardCode, "778");
    for (const QString* left : {&shown.photoPath, &shown.inscrName, &shown.endDate, &shown.visits, &shown.maxVisits, &shown.due,
                                &shown.personalMessage})
        EXPECT_TRUE(left->isEmpty()) << left->toStdString();
    EXPECT_FALSE(shown.showVisits);
}

// With no member found there is nobody to record the attempt for, so unlike other refusals it
// leaves no row in Denied or TgPasses. Number 0 is treated like an unknown one, although it is the
// value a member without a number would hold.
TEST_P(SelfCheckinTest, AnUnknownCodeWritesNothing) {
    screen().CheckinByIDMethod(999);
    EXPECT_EQ(screen().display().code, 1);
    EXPECT_EQ(screen().display().greeting, GetMessageText(45));
    EXPECT_EQ(lastSound(), 3);
    EXPECT_EQ(pole_.upper, GetMessageText(45));
    screen().CheckinByIDMethod(0);
    EXPECT_EQ(screen().display().code, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Denied"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TgPasses"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 0);
}

// A member saved without any code (bar code '', card codes and identification number 0) with a
// valid inscription: a code that reached his row would let him in. No hostile code does, in any
// mode of the code edit, through any entry.
TEST_P(SelfCheckinTest, HostileCodesIdentifyNobodyOpenNothingAndWriteNothing) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, BarCode, FSNo, Par2, Status) "
                 "VALUES (9, 'No', 'Codes', 0, '', 0, 0, 0)");
    // The inscription's own bar code is empty too, so that an empty code would also find a row in
    // the mode that searches inscriptions.
    insertRow(*data_, "Inscriptions", {{"ClientID", 9}, {"SubscrID", 1}, {"StartDate", today_.addDays(-3)},
                                       {"EndDate", today_.addDays(3)}, {"Status", 1}, {"BarCode", ""}});
    QByteArray noise;
    // Ten kilobytes of printable characters, from the space up to code 121, made by arithmetic and
    // not at random, so that a failure can be repeated exactly.
    for (int i = 0; noise.size() < 10 * 1024; ++i) noise += char(' ' + (i * 7919) % 90);
    // Many of these are not empty as typed but have nothing left once blanks, line ends, the "$"
    // or the prefix ST are taken off, so an emptiness test made before that cutting would not stop
    // them.
    const QString hostile[] = {"", "   ", "0", "ST", "$", "ST$", "\r\n", "ST\r\n", " \r\n", "\x02P\x03", "\x02S1\x03",
                               QString::fromLatin1(noise)};
    struct Mode {
        const char* what;
        bool use2BarCode, useBarcodeIns;
    };
    const Mode modes[] = {{"identification number", false, false}, {"member bar code", true, false}, {"inscription bar code", false, true}};
    ws().staffbarcodePrefix = QStringLiteral("ST");
    ws().Use2Swipe = true;
    for (const Mode& m : modes) {
        ws().Use2BarCode = m.use2BarCode;
        ws().UseBarcodeIns = m.useBarcodeIns;
        for (const QString& code : hostile) {
            // Only the first 12 characters go into the trace, because the last code is 10 KB long.
            SCOPED_TRACE(std::string(m.what) + ": " + code.left(12).toStdString());
            screen_.reset();
            screen().nedBarcodeKeyPress(code);
            // A code may be refused or simply ignored, leaving the screen at rest. Both are right,
            // so only Accepted is excluded.
            EXPECT_NE(screen().display().state, CheckinDisplay::State::Accepted);
            screen().CheckinByBarcode(code);
            EXPECT_NE(screen().display().state, CheckinDisplay::State::Accepted);
            screen().CheckoutByBarcode(code);
            EXPECT_NE(screen().display().state, CheckinDisplay::State::Accepted);
            screen().CheckinByNumber(code, QString());
            EXPECT_NE(screen().display().state, CheckinDisplay::State::Accepted);
        }
    }
    // 0 is the card code stored for the member without codes, so a plain search for it would find
    // him. The loop tries it at each of the four entrances.
    for (qint64 code : {qint64(0), qint64(-1)}) {
        for (int entrance = 1; entrance <= 4; ++entrance) EXPECT_FALSE(screen().CheckinByCode(code, entrance));
    }
    screen().CheckinByIDMethod(0);
    EXPECT_EQ(screen().display().code, 1);
    // The door and the tables belong to the whole test and not to one screen, so these totals
    // cover every mode, code and entry tried above.
    EXPECT_EQ(door_.entries + door_.exits, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TgPasses"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Denied"), 0);
}

TEST_P(SelfCheckinTest, ACheckoutSaysGoodbyeByName) {
    inscription();
    ws().UseCheckout = true;
    ws().OpenDoorMin = 0;
    ws().CheckoutMessage = "Goodbye %s, see you soon";
    // An open visit from 8:00. With UseCheckout on, the next code of the same member counts as
    // leaving, reported as code 19, and the %s of the message is filled with the full name.
    execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin, LastCheckin, Status) VALUES (?, ?, ?, ?, 1)",
            {kAnn, today_, QTime(8, 0), QTime(8, 0)});
    screen().CheckinByIDMethod(1005);
    ASSERT_EQ(screen().display().code, 19);
    EXPECT_EQ(screen().display().greeting, "Goodbye Ann Lee, see you soon");
    EXPECT_EQ(lastSound(), 5);
    // A single checkout leaves two such rows, so anyone counting passes by reason has to allow for
    // that.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TgPasses WHERE ClientID = ? AND VisType = 0 AND Reason = 'Checkout'", {kAnn}), 2);
}

TEST_P(SelfCheckinTest, BookingsOfTheMomentAreConfirmedWithoutTakingFitnessVisits) {
    inscription();
    const int court = insertRow(*data_, "Resourses", {{"Name", "Court 1"}, {"ConfirmMethod", 1}}).toInt();
    insertRow(*data_, "ReservDetails", {{"CliType", 0}, {"CliNum", kAnn}, {"ResID", court}, {"resDate", today_},
                                        {"StartTime", QTime(10, 30)}, {"Status", 0}, {"ExtStatus", 0}});
    // The booking starts at 10:30, half an hour after the fixed clock and so within the two hours
    // in which bookings are confirmed.
    ws().ConfirmResHours = 2;
    ws().SubtractFromFitness = 3;
    std::vector<int> subtractDuring;
    // Stands in for the desk's booking check-in. It notes the setting in force during the call and
    // sets the line to Status 3.
    devices_.checkinReservation = [&](TData& data, int line) {
        subtractDuring.push_back(ws().SubtractFromFitness);
        execSql(data.database(), "UPDATE ReservDetails SET Status = 3 WHERE ID = ?", {line});
    };
    screen().CheckinByIDMethod(1005);
    ASSERT_EQ(screen().display().state, CheckinDisplay::State::Accepted);
    // One entry with value 0: the booking was checked in exactly once, and with the subtraction
    // switched off. Afterwards the station's value 3 must be back, or later check-ins would no
    // longer subtract.
    EXPECT_EQ(subtractDuring, std::vector<int>{0});
    EXPECT_EQ(ws().SubtractFromFitness, 3);
    EXPECT_EQ(screen().display().reservations, "10:30 Court 1");
}

TEST_P(SelfCheckinTest, EachBookingCheckedInGetsItsTicketOnceUnlessItsResourceBlocksTickets) {
    inscription();
    const int court = insertRow(*data_, "Resourses", {{"Name", "Court 1"}, {"ConfirmMethod", 1}}).toInt();
    const int sauna = insertRow(*data_, "Resourses", {{"Name", "Sauna"}, {"ConfirmMethod", 1}, {"BlockTickets", true}}).toInt();
    auto booking = [&](int res, const QTime& start, const QVariant& cancelType) {
        return insertRow(*data_, "ReservDetails", {{"CliType", 0}, {"CliNum", kAnn}, {"ResID", res}, {"resDate", today_},
                                                   {"StartTime", start}, {"Status", 0}, {"ExtStatus", 0}, {"CancelType", cancelType}})
            .toInt();
    };
    // CancelType serves as the ticket mark: NULL or 0 means none printed yet and -1 means printed.
    // The three lines are one that is due a ticket, one whose resource blocks tickets, and one
    // that has had its ticket already.
    const int plain = booking(court, QTime(10, 30), QVariant());
    const int blocked = booking(sauna, QTime(10, 40), 0);
    const int ticketed = booking(court, QTime(10, 50), -1);
    ws().ConfirmResHours = 2;
    ws().TicketResAuto = true;
    std::vector<int> printed;
    devices_.reservationTicketPrinter.printTicket = [&](const FitnessTicket& t) {
        // The ticket says which booking it is by its time.
        for (const auto& [label, value] : t.mainBand)
            if (value.endsWith("10:30")) printed.push_back(plain);
            else if (value.endsWith("10:40")) printed.push_back(blocked);
            else if (value.endsWith("10:50")) printed.push_back(ticketed);
        // True reports the ticket as printed.
        return true;
    };
    devices_.checkinReservation = [&](TData& data, int line) {
        execSql(data.database(), "UPDATE ReservDetails SET Status = 3 WHERE ID = ?", {line});
    };
    screen().CheckinByIDMethod(1005);
    ASSERT_EQ(screen().display().state, CheckinDisplay::State::Accepted);
    EXPECT_EQ(printed, std::vector<int>{plain});
    EXPECT_EQ(count("SELECT CancelType FROM ReservDetails WHERE ID = ?", {plain}), -1);
    EXPECT_EQ(count("SELECT CancelType FROM ReservDetails WHERE ID = ?", {blocked}), 0);  // no ticket: not marked
    EXPECT_EQ(count("SELECT CancelType FROM ReservDetails WHERE ID = ?", {ticketed}), -1);
    // The same line met again prints nothing more.
    execSql(d(), "UPDATE ReservDetails SET Status = 0 WHERE ID = ?", {plain});
    // The clock still stands at 10:00, so OpenDoorMin has to be 0 for the second pass not to be
    // too soon. The line is open again, and only its -1 mark keeps a second ticket from being
    // printed.
    screen_.reset();
    ws().OpenDoorMin = 0;
    printed.clear();
    screen().CheckinByIDMethod(1005);
    EXPECT_TRUE(printed.empty());
}

// With ConfTemplate the ticket of a booking checked in here is letter template 1000 merged for
// the line; without it, or while the club has no such template, the desk's ticket.
TEST_P(SelfCheckinTest, WithConfTemplateACheckedInBookingGetsTheTemplateTicket) {
    const int court = insertRow(*data_, "Resourses", {{"Name", "Court 1"}, {"ConfirmMethod", 1}}).toInt();
    ws().ConfirmResHours = 2;
    ws().TicketResAuto = true;
    ws().OpenDoorMin = 0;
    devices_.checkinReservation = [&](TData& data, int line) {
        execSql(data.database(), "UPDATE ReservDetails SET Status = 3 WHERE ID = ?", {line});
    };
    // Both conditions are needed for the merged ticket: the setting without the file, and the file
    // without the setting, each give the desk's ticket.
    struct Case {
        bool confTemplate, templateKept, merged;
        QString text;
    } const cases[] = {
        {false, true, false, "Lee Ann|Court 1|"},
        {true, false, false, "Lee Ann|Court 1|"},
        {true, true, true, "Booked: Court 1 at 10:30"},
    };
    int number = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.confTemplate << c.templateKept);
        // Writes or removes the template file itself, so each case starts from a known state.
        // Removing a file that is not there merely returns false, which does no harm here.
        if (c.templateKept) writeReservationTicketTemplate(*data_);
        else QFile::remove(QDir(data_->AppDir).filePath(data_->UILanguage) + "/1000_reservation.rtf");
        ws().ConfTemplate = c.confTemplate;
        // A member of his own per case, so that each arrives for the first time today.
        ++number;
        member(number, "Ann", "Lee", 3000 + number, QDate(1990, 1, 1));
        insertRow(*data_, "Inscriptions", {{"ClientID", number}, {"SubscrID", 1}, {"StartDate", today_.addDays(-30)},
                                           {"EndDate", today_.addDays(30)}, {"Status", 1}});
        insertRow(*data_, "ReservDetails", {{"CliType", 0}, {"CliNum", number}, {"Cliname", "Lee Ann"}, {"ResID", court},
                                            {"resDate", today_}, {"StartTime", QTime(10, 30)}, {"Status", 0}, {"ExtStatus", 0}});
        // A recorder per case, put into devices_ before the screen is built again, so the count of
        // one ticket belongs to this case alone.
        RecordingTicketPrinter tickets;
        devices_.reservationTicketPrinter = tickets.printer();
        screen_.reset();
        screen().CheckinByIDMethod(3000 + number);
        ASSERT_EQ(screen().display().state, CheckinDisplay::State::Accepted);
        // Stops the test here if the count is wrong, because the lines below read the first
        // element.
        ASSERT_EQ(tickets.printed.size(), 1u);
        EXPECT_EQ(tickets.printed[0].merged, c.merged);
        EXPECT_TRUE(tickets.printed[0].text.contains(c.text)) << tickets.printed[0].text.toStdString();
    }
}

TEST_P(SelfCheckinTest, AChipCardIsReadOnItsSecondPollAndTheScreenWaitsForItToGo) {
    inscription();
    execSql(d(), "UPDATE Members SET HasCard = ? WHERE Number = ?", {true, kAnn});
    SimulatedChipCardReader reader;
    QByteArray memory(SimulatedChipCardReader::kCardSize, '\0');
    // Writes the header that names Ann into an otherwise zeroed card memory; the header is how the
    // reader's poll finds the member.
    memory.replace(kMemberCardHeaderOffset, kMemberCardHeaderLength, MemberCardHeader(kAnn, 0));
    reader.insertCard(memory);
    devices_.cardReader = &reader;
    int timers = 0;
    devices_.startReturnTimer = [&](int) { ++timers; };
    // The first poll only notices the card. Its content is read when the next poll finds it still
    // there.
    screen().Timer1Timer();
    EXPECT_EQ(screen().display().state, CheckinDisplay::State::Idle);
    screen().Timer1Timer();
    EXPECT_EQ(screen().display().state, CheckinDisplay::State::Accepted);
    EXPECT_TRUE(screen().cardShown());
    // After a chip card no return timer is started: the screen goes back to rest when the card is
    // taken out, however long that takes.
    EXPECT_EQ(timers, 0);
    screen().Timer1Timer();  // still in: nothing more happens
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 1);
    reader.removeCard();
    screen().Timer1Timer();
    EXPECT_EQ(screen().display().state, CheckinDisplay::State::Idle);
    EXPECT_FALSE(screen().cardShown());
    // A card present for one poll only is not read.
    reader.insertCard(memory);
    // Seen once, gone, then seen once again: the poll without a card starts the count afresh, so
    // two sightings that do not follow each other never add up to a reading.
    screen().Timer1Timer();
    reader.removeCard();
    screen().Timer1Timer();
    reader.insertCard(memory);
    screen().Timer1Timer();
    EXPECT_EQ(screen().display().state, CheckinDisplay::State::Idle);
}

// A locker terminal settles the locker before the pass counts: no locker, no entry and no visit
// counted; a refused member gets none; a locker given opens once the pass is in.
TEST_P(SelfCheckinTest, ALockerTerminalGivesLockersOnlyOnAnAcceptedPassSettledFirst) {
    const int ins = inscription(10, 4);
    member(6, "Bob", "Stone", 123, QDate(1980, 3, 3));  // no inscription: refused
    ws().LockersBehindCheckin = true;
    ws().checkinGender = 0;
    ws().Pos = 1;
    ws().OpenDoorMin = 0;
    std::vector<int> opened;
    LockerTerminal::Hooks hooks;
    hooks.open = [&](const LockerRow& l) { opened.push_back(l.nr); };
    LockerTerminal lockers(*data_, hooks);
    // The locker is handled in two steps. This call decides on a locker during the pass and can
    // refuse it; finishLocker then reports whether the pass went through, and only after that is a
    // locker opened.
    devices_.handleLocker = [&](int m, int sex) { return lockers.HandleLockerAtCheckin(m, sex); };
    devices_.finishLocker = [&](bool in) { lockers.finish(in); };

    screen().CheckinByIDMethod(1005);  // no locker at all
    EXPECT_EQ(screen().display().state, CheckinDisplay::State::Refused);
    EXPECT_TRUE(screen().display().greeting.endsWith(GetMessageTextNative(267, 0))) << screen().display().greeting.toStdString();
    EXPECT_EQ(door_.entries, 0);
    // Still 4 of 10: a pass that fails at the locker must not cost the member a visit.
    EXPECT_EQ(count("SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 0);

    AddLockerRange(*data_, 1, 3, 0, 1);
    // Lockers are free now, but Bob has no inscription. He is refused, and no locker may be left
    // taken in his name.
    screen().CheckinByIDMethod(123);
    EXPECT_EQ(screen().display().state, CheckinDisplay::State::Refused);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Lockers1 WHERE Status = 1"), 0);
    EXPECT_TRUE(opened.empty());

    screen().CheckinByIDMethod(1005);
    EXPECT_EQ(screen().display().state, CheckinDisplay::State::Accepted);
    EXPECT_EQ(door_.entries, 1);
    // Exactly one locker was opened, number 1, and it is now recorded under Ann's number, while
    // her visits went from 4 to 5 and not further.
    EXPECT_EQ(opened, (std::vector<int>{1}));
    EXPECT_EQ(count("SELECT CLINUM FROM Lockers1 WHERE Nr = 1"), kAnn);
    EXPECT_EQ(count("SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}), 5);
}

// At a secondary gate the pass books the member into the running activity; refused at the locker
// step after all, the line goes again and its place is free for the next member.
TEST_P(SelfCheckinTest, ALockerRefusedAtASecondaryGateTakesBackTheActivityBooking) {
    inscription();
    // Maingate false is what makes this station a secondary gate, where a pass has to lead to an
    // activity.
    const int pos = insertRow(*data_, "PointsOfSales", {{"Name", "Pool"}, {"Maingate", false}}).toInt();
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (4, 'Classes', ?)", {false});
    // The link that entitles Ann: inscription type 1 allows book group 4, and the resource below
    // belongs to that group and to this point of sale.
    execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (1, 4)");
    const int gym = insertRow(*data_, "Resourses", {{"Name", "Spinning"}, {"IDBook", 4}, {"POS1", pos}, {"Active", true},
                                                    {"MaxQty", 10}, {"OneVisit", false}})
                        .toInt();
    // Runs from 9:50 to 11:00, so it is under way at the fixed 10:00, and has all ten places free.
    const int atom = insertRow(*data_, "Reservations", {{"ResID", gym}, {"resDate", today_}, {"StartTime", QTime(9, 50)},
                                                        {"EndTime", QTime(11, 0)}, {"QtyBooked", 0}, {"QtyMax", 10}, {"Status", 0}})
                         .toInt();
    ws().Pos = pos;
    ws().LockersBehindCheckin = true;
    ws().checkinGender = 0;
    ws().OpenDoorMin = 0;
    LockerTerminal lockers(*data_, {});
    devices_.handleLocker = [&](int m, int sex) { return lockers.HandleLockerAtCheckin(m, sex); };
    devices_.finishLocker = [&](bool in) { lockers.finish(in); };

    screen().CheckinByIDMethod(1005);  // no locker at all
    EXPECT_EQ(screen().display().state, CheckinDisplay::State::Refused);
    EXPECT_EQ(door_.entries, 0);
    // Line and counter must go back together. A counter left at 1 without a line would keep a
    // place taken that nobody holds.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ?", {atom}), 0);
    EXPECT_EQ(count("SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom}), 0);

    // The lockers are added for this station's point of sale; the second pass then succeeds at the
    // step where the first one failed.
    AddLockerRange(*data_, 1, 3, 0, pos);
    screen().CheckinByIDMethod(1005);
    EXPECT_EQ(screen().display().state, CheckinDisplay::State::Accepted);
    EXPECT_EQ(door_.entries, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliNum = ?", {atom, kAnn}), 1);
    // One and not two: the refused attempt before left nothing behind in the count.
    EXPECT_EQ(count("SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom}), 1);
}

// A member who holds a locker already: his pass is registered first, and only then is his
// locker opened again; the screen goes back to rest and no door opens.
TEST_P(SelfCheckinTest, AnOwnLockerOpensAgainOnlyOnceThePassIsRegistered) {
    const int ins = inscription(10, 4);
    ws().LockersBehindCheckin = true;
    ws().checkinGender = 0;
    ws().Pos = 1;
    ws().OpenDoorMin = 0;
    AddLockerRange(*data_, 1, 3, 0, 1);
    // Locker 2 is Ann's before she arrives, so this pass has to find her own one and not hand out
    // the free number 1.
    execSql(d(), "UPDATE Lockers1 SET Status = 1, CLITYPE = 0, CLINUM = ? WHERE Nr = 2", {kAnn});
    std::vector<int> opened;
    // Starts at -1, which no count can give, so a locker that never opened is told apart from one
    // opened before the visit was written (0).
    int visitsWhenOpened = -1;
    LockerTerminal::Hooks hooks;
    hooks.open = [&](const LockerRow& l) {
        opened.push_back(l.nr);
        // Counts the visits at the moment of opening; 1 proves that the pass was already stored by
        // then.
        visitsWhenOpened = count("SELECT COUNT(*) FROM Visits");
    };
    LockerTerminal lockers(*data_, hooks);
    devices_.handleLocker = [&](int m, int sex) { return lockers.HandleLockerAtCheckin(m, sex); };
    devices_.finishLocker = [&](bool in) { lockers.finish(in); };

    screen().CheckinByIDMethod(1005);
    EXPECT_EQ(opened, (std::vector<int>{2}));
    EXPECT_EQ(visitsWhenOpened, 1);
    EXPECT_EQ(count("SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}), 5);
    // Although the visit is counted (4 becomes 5), the display does not stay on Accepted and the
    // entry is not opened: coming back to one's own locker is not treated as walking in.
    EXPECT_EQ(screen().display().state, CheckinDisplay::State::Idle);
    EXPECT_EQ(door_.entries, 0);
    EXPECT_EQ(count("SELECT CLINUM FROM Lockers1 WHERE Nr = 2"), kAnn);
}

// Tests written with TEST_P run only once they are instantiated; this does it for the fixture,
// once per database engine.
VELDESK_INSTANTIATE_ENGINES(SelfCheckinTest);

}  // namespace
