// The agenda slot editor's logic: a client booked on every slot of an item in one transaction
// (members, companies, prospects, day visitors), the refusals settled before anything is held
// and the one question asked once, a refusal on a later slot leaving no line and nothing taken,
// a client taken off every slot, the coaches of an item, the save of its block box and
// description, and two desks taking an item's last place.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "members/client_groups.h"
#include "reservations/agenda_item_booking.h"
#include "reservations/agenda_rows.h"
#include "reservations/client_rules.h"
#include "reservations/waiting_list.h"
#include "resources/booking_lines.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kRoom = 6;
constexpr int kMember = 21, kOther = 22;
constexpr int kCompany = 31, kProspect = 41;
constexpr int kUser = 7;

// Each test starts with one item of room 6, tomorrow from 09:00 to 13:00, that has four slots of
// an hour and no clients. Many expected numbers below follow from that: one client on the item is
// four lines, and one place taken is four places over its slots.
class AgendaItemBookingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only leaves that function, so without this return the inserts
        // below would still run for a skipped test.
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        // The time is fixed at 07:00 instead of read from the clock, so the outcome does not
        // depend on the hour at which the tests run. The item's day is counted from the same date
        // and therefore lies ahead of now_.
        now_ = QDateTime(today_, QTime(7, 0));
        day_ = today_.addDays(1);
        for (int n : {kMember, kOther})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                         "VALUES (?, 'Di', 'Eck', '0611', 0, 0, '1980-01-01', 0, 0, 0)",
                    {n});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns) VALUES (1, 'Rooms', ?, ?, ?)",
                {false, false, false});
        // The price of 12 is what one slot costs the member in the payment tests, so the whole
        // item costs 48. The flags are bound as values, which lets one SQL text serve every
        // engine.
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, "
                     "ClubcardRes, ResComplete, Active) VALUES (?, 'Studio', 1, 4, 12, 20, 8, 6, ?, ?, ?)",
                {kRoom, false, false, true});
        // Number 31 and ID 5 differ, so a booking that looked the company up by its ID would not
        // find Acme.
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, Phone) VALUES (?, 5, 'Acme', '0201')", {kCompany});
        execSql(d(), "INSERT INTO prospects (Number, Name, Lastname, Phone) VALUES (?, 'Pia', 'Veld', '0302')", {kProspect});
        item_ = makeItem(QTime(9, 0), QTime(13, 0));
    }
    // An item of one slot per hour of its span.
    int makeItem(const QTime& start, const QTime& end, int capacity = 4) {
        AgendaResItem it;
        it.resId = kRoom;
        it.capacity = capacity;
        it.date = day_;
        it.start = start;
        it.end = end;
        // The start hour is added as seconds, so items at 09:00 and 14:00 are handed different
        // times for their keys. Two items with the same start hour are handed the same time; the
        // tests that make another 09:00 item delete the first one before.
        it.dbKey = NewAgendaItemKey(now_.addSecs(start.hour()));
        // The step of one hour divides the span into slots: 09:00 to 13:00 gives four, 14:00 to
        // 16:00 gives two.
        const AgendaSaveOutcome o = SaveAgendaResItem(*data_, it, AgendaSaveMode::Plain, QTime(1, 0), kUser, now_);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        // After a failed save the test goes on with whatever id came back.
        EXPECT_TRUE(o.saved());
        return o.id;
    }
    // The capacity and the block box are handed in by the caller, as an open editor would, and are
    // not read from the room here. A test can thus book with a capacity of 1 on a room whose row
    // says 4.
    AgendaItemBookingOutcome book(const BookingClient& c, int capacity = 4, bool blocked = false) {
        return BookClientOnAgendaItem(*data_, item_, c, blocked, capacity, hooks_, now_);
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Counts through the item's slots, so lines on slots that no longer carry this AgendaID are
    // not seen. Tests that delete or resize the item count the whole ReservDetails table instead.
    int itemLines() {
        return count("SELECT COUNT(*) FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID WHERE R.AgendaID = ?", {item_});
    }
    // The places stored on the slots, kept apart from the lines: a refused booking has to leave
    // both unchanged. SUM over no rows is NULL, hence the COALESCE.
    int placesOnSlots() { return count("SELECT COALESCE(SUM(QtyBooked), 0) FROM Reservations WHERE AgendaID = ?", {item_}); }

    QDate today_, day_;
    QDateTime now_;
    // The item that book() and the two counts work on; a test that makes another item has to store
    // its id here.
    int item_ = 0;
    // Empty unless a test fills it: a confirm answers the questions, addNoShowPenalties decides on
    // unpaid no-shows.
    MemberBookingHooks hooks_;
};

}  // namespace

TEST_P(AgendaItemBookingTest, EveryKindOfClientIsBookedOnEverySlot) {
    HeldDayVisitor visitor{0, QStringLiteral("Bo Gast"), QStringLiteral("0699"), 2};
    // The expected line of each kind: its client type, the places it takes on each slot and the
    // name written on it. Members and prospects are written with the last name first.
    struct Case {
        const char* what;
        BookingClient client;
        int cliType, places;
        const char* name;
    } cases[] = {
        {"a member", BookingClient::member(kMember), 0, 1, "Eck Di"},
        {"a company", BookingClient::company(kCompany), 3, 1, "Acme"},
        {"a prospect", BookingClient::prospect(kProspect), 4, 1, "Veld Pia"},
        {"a day visitor with two persons", BookingClient::visitor(visitor), 2, 2, "Bo Gast"},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM ReservDetails");
        // Deleting lines by SQL does not lower the stored places. Without this reset the four
        // clients together would need 1 + 1 + 1 + 2 = 5 of the 4 places and the last one would be
        // refused.
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        const AgendaItemBookingOutcome o = book(c.client);
        ASSERT_TRUE(o.booked()) << c.what << " " << o.message;
        EXPECT_EQ(o.lineIds.size(), 4u) << c.what;
        // Counting distinct slots tells one line on each of four slots from four lines on the same
        // slot.
        EXPECT_EQ(count("SELECT COUNT(DISTINCT D.AtomID) FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID "
                        "WHERE R.AgendaID = ? AND D.CliType = ? AND D.Cliname = ? AND D.QtyBooked = ?",
                        {item_, c.cliType, QString::fromLatin1(c.name), c.places}),
                  4)
            << c.what;
        EXPECT_EQ(placesOnSlots(), 4 * c.places) << c.what;
        // Four lines, but one participant: the list of an item shows a client once, however many
        // slots he stands on.
        EXPECT_EQ(ReadAgendaItemParticipants(*data_, item_).size(), 1u) << c.what;
    }
}

TEST_P(AgendaItemBookingTest, AClientGroupStandsOnEverySlotWithItsMembersAndLeavesItWhole) {
    const int group = SaveClientGroupName(*data_, 0, QStringLiteral("Tuesday club"), QString()).groupId;
    for (int m : {kMember, kOther}) InsertClientGroupMember(*data_, group, m, now_);
    const AgendaItemBookingOutcome o = book(BookingClient::group(group));
    ASSERT_TRUE(o.booked()) << o.message;
    // Each slot: the group's line (no places) and one line per member (a place each).
    for (const AtomRow& a : AgendaAtoms(*data_, item_)) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliType = 1 AND CliNum = ?", {a.id, group}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND CliType = 0 AND GroupID = ?", {a.id, group}), 2);
        EXPECT_EQ(CountBookedPlaces(*data_, a.id), 2);
    }
    // Four slots with three lines each, the group's and its two members', make 12. The members'
    // lines have client type 0, so they have to be found by their GroupID and not by the type
    // asked for.
    EXPECT_EQ(RemoveAgendaParticipant(*data_, item_, rtGROUP, group, now_), 12);
    EXPECT_EQ(itemLines(), 0);
    EXPECT_EQ(placesOnSlots(), 0);

    // Without inscriptions the members are asked about once for all slots; one who is on the
    // third slot already is left out there and told once.
    ws().WarnNonInscrRes = true;
    int asked = 0;
    // Counts each question, but says yes only to the one about the missing inscription. Any other
    // question would get a no and make the booking fail visibly.
    hooks_.confirm = [&](int m, const QStringList&) { return ++asked, m == kMsgConfirmWithoutInscription; };
    const AtomRow third = AgendaAtoms(*data_, item_).at(2);
    ASSERT_TRUE(BookClient(*data_, {third.id, kRoom, third.date, third.start, 4, false}, kOther, hooks_, now_).booked());
    // The single booking above may have asked the same question, so the count starts again and
    // covers the group's booking alone.
    asked = 0;
    const AgendaItemBookingOutcome again = book(BookingClient::group(group));
    ASSERT_TRUE(again.booked()) << again.message;
    // Two members on four slots, and still one question.
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(again.skipped.size(), 1u);
    EXPECT_EQ(again.skipped.front().member, kOther);
    EXPECT_EQ(again.skipped.front().message, kMsgAlreadyBooked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND GroupID = ?", {kMember, group}), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ?", {kOther}), 4);  // three with the group, his own
}

TEST_P(AgendaItemBookingTest, RefusalsBeforeAnythingIsHeldWriteNothing) {
    struct Case {
        const char* what;
        // Runs after the lines, places and hooks of the case before are cleared, so each case
        // depends only on what it arranges itself.
        std::function<void()> arrange;
        BookingClient client;
        bool blocked;
        int capacity, message;
    } cases[] = {
        {"the block box", [] {}, BookingClient::member(kMember), true, 4, kMsgSlotBlocked},
        {"unpaid no-shows", [this] { hooks_.addNoShowPenalties = [](TData&, int) { return true; }; }, BookingClient::member(kMember),
         false, 4, kMsgUnpaidNoShows},
        {"a company on the item already", [this] { book(BookingClient::company(kCompany)); }, BookingClient::company(kCompany), false,
         4, kMsgAlreadyBooked},
        {"a slot without room", [this] { book(BookingClient::member(kOther), 1); }, BookingClient::member(kMember), false, 1,
         kMsgSlotFull},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        // The no-show case leaves a hook that reports unpaid no-shows for everybody. Kept, it
        // would refuse the other member whom the last case books first.
        hooks_ = {};
        c.arrange();
        // Taken after arrange, since the last two cases put a client on the item themselves: there
        // the refusal has to leave 4 lines, not 0.
        const int before = itemLines();
        const AgendaItemBookingOutcome o = book(c.client, c.capacity, c.blocked);
        EXPECT_FALSE(o.booked()) << c.what;
        EXPECT_EQ(o.message, c.message) << c.what;
        EXPECT_EQ(itemLines(), before) << c.what;
    }
    // An item beyond maxResDaysDesktop.
    execSql(d(), "DELETE FROM ReservDetails");
    hooks_ = {};
    ws().maxResDaysDesktop = 1;
    // makeItem reads day_, so the day has to move before the item is made. Three days ahead is
    // past the limit of one day, while the item from SetUp, one day ahead, is not.
    day_ = today_.addDays(3);
    item_ = makeItem(QTime(15, 0), QTime(17, 0));
    EXPECT_EQ(book(BookingClient::member(kMember)).message, kMsgTooFarAhead);
    EXPECT_EQ(itemLines(), 0);
}

TEST_P(AgendaItemBookingTest, MissedBookingsChargeThePenaltyAndBookNothing) {
    // Two missed bookings reach the count: the program's hooks put the penalty on his basket.
    execSql(d(), "INSERT INTO Products (ID, Name, Price, PriceInclVAT, Vat, IsCounted, Stock) VALUES (7, 'No-show', 8.26, 10, 21, ?, 1)",
            {true});
    // The UPDATE below needs a row to change, so one is added when the table is empty.
    if (count("SELECT COUNT(*) FROM IDS") == 0) execSql(d(), "INSERT INTO IDS (PenaltyProdID) VALUES (NULL)");
    execSql(d(), "UPDATE IDS SET PenaltyProdID = 7, PenaltyCnt = 2");
    // Two past lines, not confirmed and not refunded, match the PenaltyCnt of 2. They stand on
    // AtomID 0, outside the item's slots, so itemLines() does not count them.
    for (int daysAgo : {3, 2})
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, ExtStatus, Refunded) "
                     "VALUES (0, ?, ?, '17:00:00', 0, ?, 1, ?, ?, ?)",
                {kRoom, today_.addDays(-daysAgo), kMember, srRESERVED, vsNOTCONFIRMED, false});
    // The charge is made through the hooks. With the empty hooks of the fixture the missed
    // bookings would not reach the basket from here.
    hooks_ = standardMemberBookingHooks();
    const AgendaItemBookingOutcome o = book(BookingClient::member(kMember));
    EXPECT_EQ(o.message, kMsgUnpaidNoShows);
    EXPECT_EQ(itemLines(), 0);
    // One payment for four slots: the penalty is charged once for the item, and it stays although
    // the booking itself is refused.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE PersNo = ?", {kMember}), 1);
    // Another member books as usual.
    EXPECT_TRUE(book(BookingClient::member(kOther)).booked());
}

TEST_P(AgendaItemBookingTest, TheQuestionWithoutInscriptionIsAskedOnceForAllSlots) {
    ws().WarnNonInscrRes = true;
    // The no comes first because it leaves no lines, so the yes finds the item still empty without
    // any clearing in between.
    for (const bool yes : {false, true}) {
        int asked = 0;
        hooks_.confirm = [&](int m, const QStringList&) {
            EXPECT_EQ(m, kMsgConfirmWithoutInscription);
            ++asked;
            return yes;
        };
        const AgendaItemBookingOutcome o = book(BookingClient::member(kMember));
        EXPECT_EQ(asked, 1) << yes;
        EXPECT_EQ(o.booked(), yes);
        // The message is 0 after a no as well: his own answer stopped the booking, so there is
        // nothing to report. Only booked() tells the two apart.
        EXPECT_EQ(o.message, 0);
        EXPECT_EQ(itemLines(), yes ? 4 : 0);
    }
}

TEST_P(AgendaItemBookingTest, ARefusalOnTheThirdSlotLeavesNoLineAndNothingTaken) {
    // 30.00 on the minute card pays two slots of 12.00; the third cannot be paid (103).
    ws().UseCliResRules = true;
    // With no credit allowed below zero, 30 less two slots of 12 leaves 6, which is too little for
    // the third.
    ws().MinCardMaxCredit = 0;
    execSql(d(), "UPDATE Members SET Minutes = 30 WHERE Number = ?", {kMember});
    const AgendaItemBookingOutcome o = book(BookingClient::member(kMember));
    EXPECT_FALSE(o.booked());
    EXPECT_EQ(o.message, kMsgCannotPayBooking);
    // The outcome names the slot that stopped the booking, although the lines of the two slots
    // before it are undone too.
    EXPECT_EQ(o.refusedSlot, AgendaAtoms(*data_, item_).at(2).id);
    EXPECT_EQ(itemLines(), 0);
    EXPECT_EQ(placesOnSlots(), 0);
    // Read through Money, so amounts are compared whatever type the database driver returns for
    // the column.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kMember})), Money::fromUnits(30));
    // The card's own bookkeeping rows for the first two slots have to go along with the amount
    // taken.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MinuteCard WHERE ClientID = ?", {kMember}), 0);
    // With enough on the card every slot is paid.
    execSql(d(), "UPDATE Members SET Minutes = 60 WHERE Number = ?", {kMember});
    ASSERT_TRUE(book(BookingClient::member(kMember)).booked());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND Status = ?", {kMember, srBOOKED}), 4);
    // 60 less four slots of 12 leaves 12.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kMember})), Money::fromUnits(12));
}

// The client rules of an item: his visits left count as money only while he is entitled today,
// and under MoneyCliResRules a VIP the rules cannot pay is booked as not covered, without 103.
TEST_P(AgendaItemBookingTest, TheClientRulesOfAnItem) {
    ws().UseCliResRules = true;
    ws().MinCardMaxCredit = 0;
    // Type 3 has a visit price of 5 and is no VIP; type 5 is VIP with a visit price of 0, so its
    // visits are worth nothing as money.
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP, Student, ActPrice) VALUES (3, 'Rooms', ?, ?, ?, 5), (5, 'VIP', ?, ?, ?, 0)",
            {false, false, false, false, true, false});
    // The 1 is the id of the booking group Rooms, which holds the room, and not the number of the
    // room, which is 6.
    execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, 1), (5, 1)");
    // Only the type and the start differ between the cases. With 40 visits and none used, the 12
    // that the dearest case takes always fit.
    const auto inscription = [&](int type, const QDate& start) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type) "
                     "VALUES (?, ?, ?, ?, 0, 40, 0, 1, 1)",
                {kMember, type, start, today_.addDays(60)});
    };
    struct Case {
        // At 5.00 a visit, 12.00 needs three visits (two give only 10.00), so the first case uses
        // 4 x 3 = 12 visits. The second uses one a slot, 4 in all, and the third none, since
        // nothing is paid.
        const char* what;
        int type;
        QDate start;
        bool moneyRules;
        int status, visitsPerLine;
    } cases[] = {
        // 12.00 a slot at 5.00 a visit: three visits while they count as money, else one pays it whole.
        {"entitled today: his visits are money", 3, today_.addDays(-10), false, srBOOKED, 3},
        {"entitled from the item's day only: one visit a slot", 3, day_, false, srBOOKED, 1},
        {"a VIP the rules cannot pay, MoneyCliResRules on", 5, today_.addDays(-10), true, srRESERVEDINSCR, 0},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM ReservDetails");
        // One inscription at a time: the check of VisitsDone further down reads a single row
        // without saying whose it is.
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        // An empty minute card, so the card cannot pay for what the visits do not cover.
        execSql(d(), "UPDATE Members SET Minutes = 0");
        ws().MoneyCliResRules = c.moneyRules;
        inscription(c.type, c.start);
        const AgendaItemBookingOutcome o = book(BookingClient::member(kMember));
        ASSERT_TRUE(o.booked()) << c.what << " " << o.message;
        // A line that used no visits may hold NULL in BorrVisits; COALESCE makes it match the 0 of
        // the VIP case.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND Status = ? AND COALESCE(BorrVisits, 0) = ?",
                        {kMember, c.status, c.visitsPerLine}),
                  4)
            << c.what;
        EXPECT_EQ(count("SELECT VisitsDone FROM Inscriptions"), 4 * c.visitsPerLine) << c.what;
    }
}

TEST_P(AgendaItemBookingTest, OnceLetOnWithoutInscriptionACannotPayStopsTheBookingSilently) {
    ws().UseCliResRules = true;
    ws().WarnNonInscrRes = true;
    ws().MinCardMaxCredit = 0;
    execSql(d(), "UPDATE Members SET Minutes = 30 WHERE Number = ?", {kMember});
    // He is let on without an inscription, but a no goes to every other question, so a further one
    // could not carry the booking past the third slot.
    hooks_.confirm = [](int m, const QStringList&) { return m == kMsgConfirmWithoutInscription; };
    const AgendaItemBookingOutcome o = book(BookingClient::member(kMember));
    EXPECT_FALSE(o.booked());
    EXPECT_EQ(o.message, 0);  // no 103 after the Yes to 168
    // The slot is still named when the message is 0. A caller therefore cannot take a message of 0
    // for a booking made and has to ask booked().
    EXPECT_EQ(o.refusedSlot, AgendaAtoms(*data_, item_).at(2).id);
    EXPECT_EQ(itemLines(), 0);
    // The two slots of 12 already taken from the card are given back, as in the refusal that does
    // show its message.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kMember})), Money::fromUnits(30));
}

// A database error on the third slot's line, after two lines were written and paid from the
// minute card: nothing stays, neither lines, places nor the credit taken.
TEST_P(AgendaItemBookingTest, ADatabaseErrorOnTheThirdSlotLeavesNothing) {
    ws().UseCliResRules = true;
    ws().MinCardMaxCredit = 0;
    execSql(d(), "UPDATE Members SET Minutes = 60 WHERE Number = ?", {kMember});
    const int third = AgendaAtoms(*data_, item_).at(2).id;
    // The two engines write triggers differently: PostgreSQL needs a function for the trigger to
    // call, the other branch holds the body in the trigger itself.
    const bool pg = GetParam() == Engine::PostgreSQL;
    if (pg) {
        // Raises only for the third slot's id, so the inserts for the first two slots succeed
        // before the error comes.
        execSql(d(), QStringLiteral("CREATE FUNCTION refuse_third() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                    "IF NEW.atomid = %1 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$")
                         .arg(third));
        execSql(d(), "CREATE TRIGGER refuse_third BEFORE INSERT ON reservdetails FOR EACH ROW EXECUTE FUNCTION refuse_third()");
    } else {
        // In SQLite, RAISE(ABORT) undoes the failing statement alone and leaves the earlier ones
        // of the transaction in place. The first two lines disappear only if the booking rolls its
        // transaction back itself.
        execSql(d(), QStringLiteral("CREATE TRIGGER refuse_third BEFORE INSERT ON ReservDetails WHEN NEW.AtomID = %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                         .arg(third));
    }
    // A database error leaves the call as an exception; it is not turned into an outcome with a
    // message as a refusal is.
    EXPECT_THROW(book(BookingClient::member(kMember)), DbError);
    EXPECT_EQ(itemLines(), 0);
    EXPECT_EQ(placesOnSlots(), 0);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kMember})), Money::fromUnits(60));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MinuteCard WHERE ClientID = ?", {kMember}), 0);
    // PostgreSQL wants the table named when a trigger is dropped, since trigger names belong to
    // their table there.
    execSql(d(), pg ? "DROP TRIGGER refuse_third ON reservdetails" : "DROP TRIGGER refuse_third");
    // The same booking now succeeds, so the trigger alone stood in its way and the failed attempt
    // left nothing that blocks the next one.
    EXPECT_TRUE(book(BookingClient::member(kMember)).booked());
}

// The item's span changed at another desk after the checks and questions were settled and
// before the booking's transaction: nothing is written on slots that are no longer the item's.
TEST_P(AgendaItemBookingTest, ASpanChangedBetweenTheQuestionsAndTheBookingIsRefused) {
    ws().WarnNonInscrRes = true;
    struct Case {
        const char* what;
        // What the other desk does to the item while the question is open.
        std::function<void()> change;
    } cases[] = {
        {"deleted", [this] { EXPECT_TRUE(DeleteAgendaResItem(*data_, item_).deleted()); }},
        {"resized", [this] {
             // With the id set this saves the existing item: its end moves from 13:00 to 11:00,
             // which leaves two of the four hours the booking was checked against.
             AgendaResItem it;
             it.id = item_;
             it.resId = kRoom;
             it.capacity = 4;
             it.date = day_;
             it.start = QTime(9, 0);
             it.end = QTime(11, 0);
             EXPECT_TRUE(SaveAgendaResItem(*data_, it, AgendaSaveMode::Resize, QTime(1, 0), kUser, now_).saved());
         }},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM ResAgenda");
        execSql(d(), "DELETE FROM Reservations");
        // Each case gets its own item, because the one before it has been deleted or shortened.
        // The clearing above comes first, so no slots of the old item are left to count.
        item_ = makeItem(QTime(9, 0), QTime(13, 0));
        // The question before the transaction is where the other desk gets in.
        hooks_.confirm = [&](int, const QStringList&) { return c.change(), true; };
        const AgendaItemBookingOutcome o = book(BookingClient::member(kMember));
        // The same message for both cases: a shortened item still has its row, but a booking
        // settled for its former slots is refused just as if the row were gone.
        EXPECT_EQ(o.message, kMsgAgendaRowGone) << c.what;
        // Both counts run over the whole tables. After the change the slots may no longer carry
        // the item's id, and itemLines() would then read 0 even with lines left on them.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), 0) << c.what;
        EXPECT_EQ(count("SELECT COALESCE(SUM(QtyBooked), 0) FROM Reservations"), 0) << c.what;
    }
}

// A booking and a delete of the same item at two desks at once: one of the two.
TEST_P(AgendaItemBookingTest, ABookingAndADeleteOfOneItemAtOnceEndInOneOfTheTwo) {
    // Two desks started together need not meet at the critical moment, so several rounds give them
    // more chances to.
    for (int round = 0; round < 4; ++round) {
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM ResAgenda");
        execSql(d(), "DELETE FROM Reservations");
        item_ = makeItem(QTime(9, 0), QTime(13, 0));
        // Atomic, because each desk sets its own result while the other is still running.
        std::atomic<bool> booked{false}, deleted{false};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0) {
                // The desk works on the data handed to it and not on the fixture's data_, and with
                // empty hooks, so no question holds it up between the checks and the booking.
                const AgendaItemBookingOutcome o = BookClientOnAgendaItem(data, item_, BookingClient::member(kMember), false, 4, {}, now_);
                if (o.booked()) booked = true;
                else if (o.message != kMsgAgendaRowGone) failures[desk] = QStringLiteral("booking refused with %1").arg(o.message);
            } else {
                const AgendaDeleteOutcome o = DeleteAgendaResItem(data, item_);
                // The loser has one permitted reason on each side: the booking finds the row gone,
                // or the delete finds it in use. Anything else is kept as a failure and reported
                // after both desks are done.
                if (o.deleted()) deleted = true;
                else if (o.message != kMsgAgendaRowInUse) failures[desk] = QStringLiteral("delete refused with %1").arg(o.message);
            }
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        // Unequal means exactly one of them won; both succeeding fails here and so does neither.
        EXPECT_NE(booked.load(), deleted.load()) << round;
        EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgenda"), booked ? 1 : 0) << round;
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails"), booked ? 4 : 0) << round;
        // No line may stand on a slot that has lost its item, which is what a booking that slipped
        // in beside the delete would leave behind.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails D JOIN Reservations R ON R.ID = D.AtomID WHERE R.AgendaID IS NULL OR R.AgendaID = 0"),
                  0)
            << round;
    }
}

TEST_P(AgendaItemBookingTest, AClientTakenOffLeavesEverySlotWithoutADeadline) {
    execSql(d(), "UPDATE Resourses SET CancelPeriod = 48");  // every cancel would be late
    ASSERT_TRUE(book(BookingClient::member(kMember)).booked());
    ASSERT_TRUE(book(BookingClient::prospect(kProspect)).booked());
    EXPECT_EQ(RemoveAgendaParticipant(*data_, item_, 0, kMember, now_), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 0"), 0);  // deleted, not kept cancelled
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 4"), 4);
    // Eight places less the member's four: what remains is the prospect's place on each slot.
    EXPECT_EQ(placesOnSlots(), 4);
    // Taking off a client who is no longer there returns 0 lines and is no error.
    EXPECT_EQ(RemoveAgendaParticipant(*data_, item_, 0, kMember, now_), 0);
    // Day visitors have no client number: one is taken off by his line, the other stays.
    ASSERT_TRUE(book(BookingClient::visitor({0, QStringLiteral("Bo Gast"), QStringLiteral("0699"), 1})).booked());
    const AgendaItemBookingOutcome kept = book(BookingClient::visitor({0, QStringLiteral("Cor Gast"), QStringLiteral("0698"), 1}));
    ASSERT_TRUE(kept.booked());
    // Both visitors carry number 0, so a removal by type and number cannot tell them apart. It
    // removes nothing rather than both.
    EXPECT_EQ(RemoveAgendaParticipant(*data_, item_, rtDAYVISITOR, 0, now_), 0);
    // The line of one slot is enough to name the visitor; his lines on the other three slots are
    // found from it.
    const int boLine = scalar(d(), "SELECT MIN(ID) FROM ReservDetails WHERE Cliname = 'Bo Gast'").toInt();
    EXPECT_EQ(RemoveAgendaParticipantOfLine(*data_, item_, boLine, now_), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliType = 2"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE Cliname = 'Cor Gast'"), 4);
}

TEST_P(AgendaItemBookingTest, TheWaitingListOfAnItemIsThatOfEverySlot) {
    const AgendaItemBookingOutcome o = PutOnAgendaItemWaitingList(*data_, item_, BookingClient::member(kMember), now_);
    ASSERT_EQ(o.lineIds.size(), 4u) << o.message;
    EXPECT_EQ(placesOnSlots(), 0);  // waiting takes no place
    // Waiting already on the first slot: 64 and nothing more written.
    EXPECT_EQ(PutOnAgendaItemWaitingList(*data_, item_, BookingClient::member(kMember), now_).message, kMsgAlreadyWaiting);
    // Waiting on the third slot only (put there by another screen): no line on the others either.
    const AtomRow third = AgendaAtoms(*data_, item_).at(2);
    // Puts the other member on the list of one slot only, by the call for a single slot and not
    // the one for the item.
    ASSERT_GT(PutMemberOnWaitingList(*data_, {third.id, kRoom, third.date, third.start, 4, false}, kOther, now_).waitLineId, 0);
    const AgendaItemBookingOutcome late = PutOnAgendaItemWaitingList(*data_, item_, BookingClient::member(kOther), now_);
    // The conflict lies on the third slot, behind two slots without one, so a check of the first
    // slot alone would miss it. The count of 1 below shows that nothing was left on those two.
    EXPECT_EQ(late.message, kMsgAlreadyWaiting);
    EXPECT_EQ(late.refusedSlot, third.id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList WHERE CliNum = ?", {kOther}), 1);
    // A company cannot be put on the waiting list: the call answers with a message and writes
    // nothing for it.
    EXPECT_EQ(PutOnAgendaItemWaitingList(*data_, item_, BookingClient::company(kCompany), now_).message, kMsgNotAvailableYet);
    // Two day visitors; one taken off every slot's list, the member and the other stay.
    ASSERT_TRUE(PutOnAgendaItemWaitingList(*data_, item_, BookingClient::visitor({0, "Bo Gast", "0699", 1}), now_).message == 0);
    ASSERT_TRUE(PutOnAgendaItemWaitingList(*data_, item_, BookingClient::visitor({0, "Cor Gast", "0698", 1}), now_).message == 0);
    const int bo = scalar(d(), "SELECT MIN(ID) FROM ReservWaitList WHERE Cliname = 'Bo Gast'").toInt();
    // One waiting line stands for the client on every slot's list: four lines go, and the second
    // visitor keeps his four.
    EXPECT_EQ(RemoveFromAgendaItemWaitingList(*data_, item_, bo), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList WHERE CliType = 2"), 4);
    // Any slot's line will do; this takes the first id that the member's own placing returned.
    EXPECT_EQ(RemoveFromAgendaItemWaitingList(*data_, item_, o.lineIds.front()), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList WHERE CliNum = ?", {kMember}), 0);
}

TEST_P(AgendaItemBookingTest, AWaitingClientMovedIntoTheItemIsBookedOnEverySlotAndWaitsNoMore) {
    // A member and a day visitor of two persons: booked on every slot, off every slot's list.
    ASSERT_EQ(PutOnAgendaItemWaitingList(*data_, item_, BookingClient::member(kMember), now_).message, 0);
    ASSERT_EQ(PutOnAgendaItemWaitingList(*data_, item_, BookingClient::visitor({0, "Bo Gast", "0699", 2}), now_).message, 0);
    // A waiting line is named by its id on one slot. The move starts from that single line and has
    // to clear the client from all four lists.
    const int memberWait = scalar(d(), "SELECT MIN(ID) FROM ReservWaitList WHERE CliNum = ?", {kMember}).toInt();
    const int visitorWait = scalar(d(), "SELECT MIN(ID) FROM ReservWaitList WHERE Cliname = 'Bo Gast'").toInt();
    hooks_.addNoShowPenalties = [](TData&, int) { return true; };  // the move does not charge them
    EXPECT_TRUE(MoveAgendaItemWaitingLine(*data_, item_, memberWait, false, 4, hooks_, now_).booked());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ?", {kMember}), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList WHERE CliNum = ?", {kMember}), 0);
    // Two places do not fit an item of two with one taken: 61, he waits on.
    EXPECT_EQ(MoveAgendaItemWaitingLine(*data_, item_, visitorWait, false, 2, hooks_, now_).message, kMsgSlotFull);
    // The refused move has to leave all four waiting lines, or he would lose his turn without
    // getting a place.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList WHERE Cliname = 'Bo Gast'"), 4);
    // With a capacity of 4 the member's one place and the visitor's two fit on each slot.
    EXPECT_TRUE(MoveAgendaItemWaitingLine(*data_, item_, visitorWait, false, 4, hooks_, now_).booked());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservDetails WHERE Cliname = 'Bo Gast' AND QtyBooked = 2"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ReservWaitList"), 0);
    // Three places on each of four slots: one for the member and two for the visitor.
    EXPECT_EQ(placesOnSlots(), 4 * 3);
    // The waiting line gone: nothing.
    const AgendaItemBookingOutcome gone = MoveAgendaItemWaitingLine(*data_, item_, visitorWait, false, 4, hooks_, now_);
    // The line's id is no longer valid after the move. A second attempt books nothing and reports
    // no message, so it cannot put him on the item twice.
    EXPECT_FALSE(gone.booked());
    EXPECT_EQ(gone.message, 0);
}

TEST_P(AgendaItemBookingTest, CoachesAndTheSaveOfTheItem) {
    execSql(d(), "INSERT INTO Users (Number, Name) VALUES (3, 'Coach Ann'), (4, 'Coach Bob')");
    EXPECT_EQ(AddAgendaItemCoach(*data_, item_, 3), AgendaCoachAdd::Added);
    EXPECT_EQ(AddAgendaItemCoach(*data_, item_, 3), AgendaCoachAdd::AlreadyThere);
    EXPECT_EQ(AddAgendaItemCoach(*data_, item_, 4), AgendaCoachAdd::Added);
    // No item has this id, so the answer is RowGone and no coach row is written without an item.
    EXPECT_EQ(AddAgendaItemCoach(*data_, item_ + 100, 4), AgendaCoachAdd::RowGone);
    // A coach's row also carries the item's date and start time, not just its id, and the refused
    // second add of coach 3 must not have made a third row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaCoach WHERE AgendaID = ? AND PartType = 4 AND ResDate = ? AND StartTime IS NOT NULL",
                    {item_, day_}),
              2);
    ASSERT_EQ(ReadAgendaItemCoaches(*data_, item_).size(), 2u);
    EXPECT_EQ(ReadAgendaItemCoaches(*data_, item_).front().name, "Coach Ann");
    EXPECT_TRUE(RemoveAgendaItemCoach(*data_, item_, 3));
    // The second removal finds no row and says so, which tells it from the first.
    EXPECT_FALSE(RemoveAgendaItemCoach(*data_, item_, 3));
    EXPECT_EQ(ReadAgendaItemCoaches(*data_, item_).size(), 1u);

    // The editor is read-only when the item has a participant and is not shown among the group
    // activities; either condition alone leaves it editable.
    struct Case {
        bool participant, groupActivities, readOnly;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    AgendaItemRef ref{item_, day_, kRoom, QStringLiteral("Studio"), false, {}};
    for (const Case& c : cases) {
        // The stored places are not reset here, so the last two cases bring them to 2 of 4, which
        // still leaves room for each booking.
        execSql(d(), "DELETE FROM ReservDetails");
        // Since the first round the item is stored as blocked. The booking goes through because
        // book() hands in an unticked block box.
        if (c.participant) ASSERT_TRUE(book(BookingClient::member(kMember)).booked());
        ref.groupActivities = c.groupActivities;
        const AgendaItemSaveOutcome o = SaveAgendaItemEditor(*data_, ref, true, QStringLiteral("Bring mats"), true, kUser, now_);
        // The save succeeds in the read-only case too: readOnly is only told to the caller and
        // does not stop the block box and the description from being stored.
        EXPECT_TRUE(o.saved);
        EXPECT_EQ(o.readOnly, c.readOnly) << c.participant << c.groupActivities;
    }
    const AgendaItemState s = ReadAgendaItemState(*data_, item_);
    EXPECT_TRUE(s.blocked);
    EXPECT_EQ(s.description, "Bring mats");
    EXPECT_TRUE(s.notModifyDuration);
    // Saving an item that is not there reports saved as false and does not create a row for it.
    EXPECT_FALSE(SaveAgendaItemEditor(*data_, {item_ + 100, day_, kRoom, {}, false, {}}, true, {}, false, kUser, now_).saved);
}

TEST_P(AgendaItemBookingTest, TwoDesksTakingTheLastPlaceOfAnItemBookOne) {
    // Two slots of one place each: the claim of the stored places decides.
    item_ = makeItem(QTime(14, 0), QTime(16, 0), 1);
    for (int round = 0; round < 3; ++round) {
        execSql(d(), "DELETE FROM ReservDetails");
        // The winner of the round before has used up the single place, so without this reset both
        // desks would be refused from the second round on.
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        std::atomic<int> booked{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            // Different members, so only the lack of a place can refuse the loser and not a check
            // for a client who is on the item already.
            const AgendaItemBookingOutcome o =
                BookClientOnAgendaItem(data, item_, BookingClient::member(desk == 0 ? kMember : kOther), false, 1, {}, now_);
            // Full is the one refusal allowed to the loser; any other message fails the test with
            // its number.
            if (o.booked()) ++booked;
            else if (o.message != kMsgSlotFull) failures[desk] = QStringLiteral("refused with %1").arg(o.message);
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(booked.load(), 1) << round;
        // One line on each of the two slots, all from the desk that won.
        EXPECT_EQ(itemLines(), 2) << round;
        // One client number in all rules out a split, where each desk takes one of the two slots
        // and neither has the whole item.
        EXPECT_EQ(count("SELECT COUNT(DISTINCT CliNum) FROM ReservDetails"), 1) << round;
        EXPECT_EQ(placesOnSlots(), 2) << round;
    }
}

// Tests written with TEST_P run only once they are instantiated. The parameter given here is the
// engine that GetParam() returns, so each test above runs once for each engine.
VELDESK_INSTANTIATE_ENGINES(AgendaItemBookingTest);
