// Several court-grid cells handled at once: every cell booked whatever is ticked, each cell
// refused on its own with its reason listed (no slot, blocked, stop period, limits, already
// booked, full, inscription required), the client rules paying a cell's line, a day visitor who
// stops at a cell without a slot, the cancels, the block and the status of every cell, and two
// desks on the last place of a cell.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "reservations/booking_cancel.h"
#include "reservations/client_rules.h"
#include "reservations/multi_court_booking.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

// Runs bookings, cancels, blocks and status changes over lists of court cells, and compares the
// outcome reported per cell with the rows left in the database. The fixture makes three one-hour
// slots for tomorrow and keeps their IDs in a_, b_ and c_, in the same order as cells_, so an
// outcome's index leads straight to its slot. Tests change the workstation settings and hooks_
// first and then make the call, which reads both. Lines put in by hand must also raise the slot's
// stored count, because the tests check the lines and that count separately.
constexpr int kMember = 21;
constexpr int kOther = 22;
constexpr int kGroup = 1;
constexpr int kCourt1 = 6;
constexpr int kCourt2 = 7;

Money money(double v) { return Money::fromDouble(v); }

class MultiCourtTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp only ends that function, so this one must return by
        // itself before it touches the database.
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        day_ = today_.addDays(1);
        // The clock is fixed at 07:00 today, so a 10:00 slot on day_ is 27 hours away. That is
        // inside a cancel period of 48 hours, which is how the later tests make a cancel late.
        now_ = QDateTime(today_, QTime(7, 0));
        for (int n : {kMember, kOther})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                         "VALUES (?, 'Di', 'Eck', '0611', 0, 0, '1980-01-01', 0, 0, 0)",
                    {n});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns) VALUES (?, 'Squash', ?, ?, ?)",
                {kGroup, false, false, false});
        // The four prices differ, so a stored price shows which one was applied: 12 is the
        // member's and 20 the non-member's. ResComplete is off, so a member takes one place of the
        // four.
        for (const auto& [id, name] : {std::pair{kCourt1, "Court 1"}, std::pair{kCourt2, "Court 2"}})
            execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, "
                         "ClubcardRes, ResComplete, RacketGroup) VALUES (?, ?, ?, 4, 12, 20, 8, 6, ?, ?, 0)",
                    {id, name, kGroup, false, false});
        // The flags are bound in the order Deleted, VIP, Student for each type: type 3 has none
        // set, type 5 only VIP.
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP, Student, ActPrice) VALUES (3, 'Courts', ?, ?, ?, 5), (5, 'VIP', ?, ?, ?, 5)",
                {false, false, false, false, true, false});
        // Both types cover the one booking group, so an inscription of either counts on both
        // courts until a test moves a court to another group.
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, ?), (5, ?)", {kGroup, kGroup});
        // Three cells with a slot on two courts, and a fourth cell whose slot was never made.
        a_ = atom(kCourt1, QTime(10, 0));
        b_ = atom(kCourt2, QTime(10, 0));
        c_ = atom(kCourt1, QTime(11, 0));
        cells_ = {{kCourt1, QTime(10, 0)}, {kCourt2, QTime(10, 0)}, {kCourt1, QTime(11, 0)}};
        // Both limits lie above the three cells, so they refuse nothing unless a test lowers them.
        ws().MaxReservPerDay = 5;
        ws().MaxOpenedReserv = 5;
    }
    int atom(int court, const QTime& start, int capacity = 4) {
        return EnsureAtom(*data_, {court, day_, start}, start.addSecs(3600), capacity);
    }
    // The period runs from 10 days back to 60 days ahead and so covers both today and day_. A
    // negative maxVisits is stored as a typed NULL instead of a number. The new ID is read back as
    // the highest one, which holds because nothing else is inserting here.
    int inscription(int type = 3, int maxVisits = 10, int done = 0) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type) "
                     "VALUES (?, ?, ?, ?, 0, ?, ?, 1, 1)",
                {kMember, type, today_.addDays(-10), today_.addDays(60), maxVisits < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(maxVisits),
                 done});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    // Writes a line straight into the tables, past all booking rules. The slot must exist, since
    // the row read for it is used without a check. A day visitor is given as member 0 with his own
    // number in dayVisNo; for other lines that number stays 0. The line's date is day_, whatever
    // date the slot has.
    int line(int atomId, int member, int places = 1, int cliType = 0, int dayVisNo = 0) {
        const QVariantMap row = *ReadAtomRow(atomId);
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked, ExtStatus, DayVisNo, ResType, Price) "
                     "VALUES (?, ?, ?, ?, ?, ?, 0, ?, 0, ?, 0, 0)",
                {atomId, cliType, member, row.value("ResID"), day_, row.value("StartTime"), places, dayVisNo});
        // The slot's count is a separate column, so it is raised by the same places; otherwise the
        // slot would still look free to code that goes by the count.
        execSql(d(), "UPDATE Reservations SET QtyBooked = QtyBooked + ? WHERE ID = ?", {places, atomId});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    std::optional<QVariantMap> ReadAtomRow(int atomId) {
        QSqlQuery q = execSql(d(), "SELECT ResID, StartTime FROM Reservations WHERE ID = ?", {atomId});
        if (!q.next()) return std::nullopt;
        return QVariantMap{{"ResID", q.value(0)}, {"StartTime", q.value(1)}};
    }
    // Cancelled lines remain in the table with their status, so they are left out of the count.
    int linesOn(int atomId) {
        return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND Status <> ?", {atomId, srCANCELED}).toInt();
    }
    int stored(int atomId) { return scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atomId}).toInt(); }
    // A column name cannot be bound as a parameter, so it is put into the SQL text. That also lets
    // a test pass an expression such as COALESCE(TopayAfterCancel, 0).
    QVariant field(const char* column, int lineId) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(column), {lineId});
    }
    // Message 0 means there is nothing to tell about the cell. A message other than 0 does not
    // prove that no line was written; lineId tells that.
    static std::vector<int> messages(const MultiCourtResult& r) {
        std::vector<int> out;
        for (const CourtCellOutcome& c : r.cells) out.push_back(c.message);
        return out;
    }
    // hooks_ is passed as it stands at the moment of the call, so a test sets its hooks before
    // booking.
    MultiCourtResult book(const std::vector<CourtCellRef>& cells) { return BookMemberInCells(*data_, day_, cells, kMember, hooks_, now_); }

    QDate today_, day_;
    QDateTime now_;
    int a_ = 0, b_ = 0, c_ = 0;
    std::vector<CourtCellRef> cells_;
    MultiCourtHooks hooks_;
    QList<int> asked_;
};

}  // namespace

TEST_P(MultiCourtTest, TheMemberIsBookedIntoEveryCellAndACellWithoutSlotIsListed) {
    std::vector<CourtCellRef> cells = cells_;
    cells.push_back({kCourt2, QTime(11, 0)});  // no slot there
    EXPECT_EQ(MultiCourtCellTexts(*data_, cells), (QStringList{"10:00 Court 1", "10:00 Court 2", "11:00 Court 1", "11:00 Court 2"}));
    const MultiCourtResult r = book(cells);
    EXPECT_EQ(r.stopMessage, 0);
    EXPECT_EQ(messages(r), (std::vector<int>{0, 0, 0, kMsgCellWithoutSlot}));
    EXPECT_EQ(r.done(), 3);
    EXPECT_EQ(r.addedName, "Eck Di");
    for (int atomId : {a_, b_, c_}) {
        EXPECT_EQ(linesOn(atomId), 1);
        EXPECT_EQ(stored(atomId), 1);
    }
    for (const CourtCellOutcome& c : r.cells) {
        if (c.lineId > 0) {
            // The outcome's cell is an index into the list that was passed. The fourth cell has no
            // line, so the lookup stays within the three known slots.
            EXPECT_EQ(field("AtomID", c.lineId).toInt(), (std::vector<int>{a_, b_, c_})[c.cell]);
        }
    }
    EXPECT_FALSE(FindAtom(*data_, {kCourt2, day_, QTime(11, 0)}).has_value());  // never made here
}

TEST_P(MultiCourtTest, EachCellIsRefusedOnItsOwnWithItsReason) {
    // stop is the message that ends the whole call, while cells holds the messages cell by cell. A
    // call that is stopped reports no cells, so that list is then empty.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int stop;
        std::vector<int> cells;  // the messages of the cells a_, b_
    };
    const Case cases[] = {
        {"already booked in the first cell: 63 there only", [this] { line(a_, kMember); }, 0, {kMsgAlreadyBooked, 0}},
        {"a court of capacity 1 taken: 61, never overbooked", [this] {
             // With one place at most and one taken by the other member, the count equals the
             // capacity and the cell is full.
             UpdateAtom(*data_, b_, {{"QtyMax", 1}});
             line(b_, kOther);
         }, 0, {0, kMsgSlotFull}},
        {"a blocked cell: 62", [this] { UpdateAtom(*data_, a_, {{"Status", rsBLOCKED}}); }, 0, {kMsgSlotBlocked, 0}},
        {"UseWithIns without inscription: 322 in every cell, WarnNonInscrRes off", [this] {
             execSql(d(), "UPDATE BookGroupNames SET UseWithIns = ?", {true});
         }, 0, {kMsgInscriptionRequired, kMsgInscriptionRequired}},
        {"MaxReservPerDay 1: the second cell 77", [] { ws().MaxReservPerDay = 1; }, 0, {0, kMsgTooManyBookingsOnDay}},
        {"a stop period: 242 in every cell", [this] {
             // The period includes day_, the date being booked, so both cells are refused alike.
             execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (?, ?, ?)", {kMember, today_, day_});
         }, 0, {kMsgStopPeriod, kMsgStopPeriod}},
        {"unpaid no-shows: 371 before any cell", [this] { hooks_.booking.addNoShowPenalties = [](TData&, int) { return true; }; },
         kMsgUnpaidNoShows, {}},
    };
    for (const Case& c : cases) {
        // The cases share one database, so the state is put back before each arrange. The lines
        // and the slots' counts are reset together, because deleting a line does not lower the
        // count.
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM StopPeriods");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0, QtyMax = 4, Status = 0");
        execSql(d(), "UPDATE BookGroupNames SET UseWithIns = ?", {false});
        // Replacing the settings as a whole keeps a limit of 1 from one case out of the next. The
        // two limits then have to be set again.
        ws() = WorkstationSettings();
        ws().MaxReservPerDay = 5;
        ws().MaxOpenedReserv = 5;
        hooks_ = MultiCourtHooks{};
        c.arrange();
        const MultiCourtResult r = book({cells_[0], cells_[1]});
        EXPECT_EQ(r.stopMessage, c.stop) << c.what;
        EXPECT_EQ(messages(r), c.cells) << c.what;
        if (c.stop) {
            EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails").toInt(), 0) << c.what;
        }
    }
    // 14 days ahead with maxResDaysDesktop 14 books; 15 stops with 316.
    ws() = WorkstationSettings();
    ws().maxResDaysDesktop = 14;
    // No slot exists on that date, yet the result is one stop message and not a missing slot per
    // cell: the date is judged before the cells are.
    EXPECT_EQ(BookMemberInCells(*data_, today_.addDays(15), cells_, kMember, hooks_, now_).stopMessage, kMsgTooFarAhead);
    EXPECT_EQ(MultiCourtDateTest(today_.addDays(14), now_), 0);
}

TEST_P(MultiCourtTest, TheQuestionWithoutInscriptionIsAskedOnceBeforeAnyCell) {
    ws().WarnNonInscrRes = true;
    ws().UseCliResRules = true;
    ws().MoneyCliResRules = true;  // asked all the same
    hooks_.confirm = [this](int m, const QStringList&) { asked_ << m; return false; };
    const MultiCourtResult no = book(cells_);
    EXPECT_EQ(asked_, QList<int>{kMsgConfirmWithoutInscription});
    // A No leaves the question's own number as the message of the three cells that needed it.
    EXPECT_EQ(messages(no), (std::vector<int>(3, kMsgConfirmWithoutInscription)));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails").toInt(), 0);
    // Cleared so that the second call shows its own questions: the earlier No is not remembered,
    // and the question comes once more.
    asked_.clear();
    hooks_.confirm = [this](int m, const QStringList&) { asked_ << m; return true; };
    EXPECT_EQ(book(cells_).done(), 3);
    EXPECT_EQ(asked_, QList<int>{kMsgConfirmWithoutInscription});
}

// A question that only a later cell needs is still asked before the first cell is written: court 2
// is of a booking group his inscription does not cover (168), and a late cancel there (79) is
// asked before court 1's cancel in time. Yes holds for the cells that need it; No lists them with
// the question and does the others.
TEST_P(MultiCourtTest, EachQuestionIsAskedOnceBeforeAnyCellIsWritten) {
    constexpr int kOtherGroup = 2;
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns) VALUES (?, 'Padel', ?, ?, ?)",
            {kOtherGroup, false, false, false});
    // Only court 2 moves, and no inscription type is linked to the new group. The member's
    // inscription therefore still covers cells 0 and 2 but not cell 1.
    execSql(d(), "UPDATE Resourses SET IDBook = ? WHERE ID = ?", {kOtherGroup, kCourt2});
    inscription(3);
    ws().WarnNonInscrRes = true;
    // Called from inside the confirm hook, this counts the lines standing at the moment of the
    // question, which shows whether anything was written before it.
    const auto lines = [this] { return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE Status <> ?", {srCANCELED}).toInt(); };
    std::vector<std::pair<int, int>> seen;  // (question, standing lines when asked)
    bool answer = false;
    // answer is captured by reference, so changing it later turns the same hook from No to Yes.
    hooks_.confirm = [&](int m, const QStringList&) {
        seen.emplace_back(m, lines());
        return answer;
    };
    MultiCourtResult r = book(cells_);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{kMsgConfirmWithoutInscription, 0}}));
    EXPECT_EQ(messages(r), (std::vector<int>{0, kMsgConfirmWithoutInscription, 0}));
    EXPECT_EQ(linesOn(a_) + linesOn(c_), 2);
    EXPECT_EQ(linesOn(b_), 0);

    execSql(d(), "DELETE FROM ReservDetails");
    execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
    seen.clear();
    answer = true;
    r = book(cells_);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{kMsgConfirmWithoutInscription, 0}}));
    EXPECT_EQ(r.done(), 3);
    // Booked on a Yes without a covering inscription, the line gets the plain reserved status and
    // not the one for an inscription.
    EXPECT_EQ(field("Status", r.cells[1].lineId).toInt(), srRESERVED);

    // Court 2's cancel is late (48 hours before the start), court 1's in time.
    execSql(d(), "UPDATE Resourses SET CancelPeriod = 48 WHERE ID = ?", {kCourt2});
    // A price is stored first so that the two cancels can be told apart: the one in time must
    // bring it to zero, the late one must be marked to pay.
    execSql(d(), "UPDATE ReservDetails SET Price = 12");
    seen.clear();
    r = CancelMemberInCells(*data_, day_, {cells_[0], cells_[1]}, kMember, hooks_, now_);
    // Three lines still stand when the question comes, so the cancel in time on court 1 had not
    // been written yet either.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{kMsgConfirmLateCancel, 3}}));
    EXPECT_EQ(r.done(), 2);
    // A cancel in time may leave this column NULL, which is read here as 0.
    EXPECT_EQ(field("COALESCE(TopayAfterCancel, 0)", r.cells[0].lineId).toInt(), 0);
    EXPECT_EQ(Money::fromVariant(field("Price", r.cells[0].lineId)), Money());
    EXPECT_EQ(field("TopayAfterCancel", r.cells[1].lineId).toInt(), scTOPAY);  // Yes: charged
    // No late cell: nothing asked.
    seen.clear();
    EXPECT_EQ(CancelMemberInCells(*data_, day_, {cells_[2]}, kMember, hooks_, now_).done(), 1);
    EXPECT_TRUE(seen.empty());
    // In a stop period every cell is refused: nothing to ask.
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (?, ?, ?)", {kMember, today_, day_});
    // Court 2 would again need the question about the inscription. That it stays silent shows the
    // stop period is checked before the questions are put.
    EXPECT_EQ(messages(book(cells_)), (std::vector<int>(3, kMsgStopPeriod)));
    EXPECT_TRUE(seen.empty());
}

// The client rules refusing without a message of theirs (a club-card court, no cash session open
// at this point of sale) are told with their own message, not taken for a No to 168.
TEST_P(MultiCourtTest, ARefusalOfTheRulesIsToldWithItsOwnMessage) {
    ws().UseCliResRules = true;
    ws().MaxCredit = 50;  // the card may pay it
    ws().Pos = 1;
    execSql(d(), "UPDATE Resourses SET ClubcardRes = ?", {true});
    // The card hook agrees to any payment, so only the cash session decides between the two
    // rounds.
    hooks_.booking.payByClubCard = [](TData&, int, int, int, Money) { return true; };
    for (const bool open : {false, true}) {
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        // The session counts as open only for point of sale 1, the one set above, so the hook also
        // checks which number it is handed.
        hooks_.booking.cashSessionOpen = [open](TData&, int pos) { return open && pos == 1; };
        const MultiCourtResult r = book({cells_[0]});
        ASSERT_EQ(r.cells.size(), 1u);
        EXPECT_EQ(r.cells[0].message, open ? 0 : kMsgClientRulesCouldNotPay) << open;
        EXPECT_EQ(r.done(), open ? 1 : 0) << open;
        // A refused cell must not keep its places: the count stays 0 while the session is closed.
        EXPECT_EQ(stored(a_), open ? 1 : 0) << open;
        if (open) {
            EXPECT_EQ(field("Status", r.cells[0].lineId).toInt(), srBOOKED);
        }
    }
    EXPECT_FALSE(GetMessageText(kMsgClientRulesCouldNotPay).isEmpty());
}

// Paid by the client rules: booked (Status 5), the price of every place, the visits and the
// minute credit taken, the minutes logged with the court's name in the member's own language.
TEST_P(MultiCourtTest, TheClientRulesPayEachCellsLine) {
    ws().UseCliResRules = true;
    // The member starts with 0 minutes and ends at -14, so the booking needs this credit of 50 to
    // go below zero.
    ws().MinCardMaxCredit = 50;
    execSql(d(), "DELETE FROM Messages WHERE ID = ?", {kMsgMinuteCardReason});
    execSql(d(), "INSERT INTO Messages (ID, English, Dutch) VALUES (?, 'Reservation %1', 'Reservering %1')", {kMsgMinuteCardReason});
    // The message row was just replaced, so texts loaded earlier have to be dropped before the
    // booking looks up the reason.
    invalidateTexts();
    execSql(d(), "UPDATE Members SET NativeLang = 2 WHERE Number = ?", {kMember});  // Dutch; the desk reads English
    // The court is now booked as a whole, so one booking takes both places. The slots were made
    // with capacity 4 in SetUp and do not follow the court, hence the separate update of QtyMax.
    execSql(d(), "UPDATE Resourses SET ResComplete = ?, MaxQty = 2", {true});
    execSql(d(), "UPDATE Reservations SET QtyMax = 2");
    const int ins = inscription(3, 10, 8);  // two visits of 5.00 left
    const MultiCourtResult r = book({cells_[0]});
    ASSERT_EQ(r.done(), 1) << (r.cells.empty() ? -1 : r.cells[0].message);
    const int id = r.cells[0].lineId;
    EXPECT_EQ(field("Status", id).toInt(), srBOOKED);
    EXPECT_EQ(field("QtyBooked", id).toInt(), 2);
    EXPECT_EQ(Money::fromVariant(field("Price", id)), money(24));  // 12.00 x 2 places
    EXPECT_EQ(field("BorrVisits", id).toInt(), 2);
    // Two visits of 5.00 pay 10 of the 24; the remaining 14 comes from the minute credit.
    EXPECT_EQ(Money::fromVariant(field("BorrMoney", id)), money(14));
    EXPECT_EQ(field("InscrType", id).toInt(), ins);
    // The 8 visits done plus the 2 used here reach the maximum of 10.
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}).toInt(), 10);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kMember})), money(-14));
    // The time comes first, then the Dutch text with the court's name in place of %1.
    EXPECT_EQ(scalar(d(), "SELECT Reason FROM MinuteCard WHERE idresdet = ?", {id}).toString(), "10:00 Reservering Court 1");
    EXPECT_EQ(stored(a_), 2);
}

TEST_P(MultiCourtTest, WhatTheRulesCannotPay) {
    ws().UseCliResRules = true;
    struct Case {
        const char* what;
        bool moneyRules;
        int insType;  // 0 none
        int message;
        bool written;
        int status;
    };
    // The second and third cases expect a message and a line together: the desk is told that the
    // rules could not pay, and the booking is still made.
    const Case cases[] = {
        {"MoneyCliResRules off: 103, no line", false, 0, kMsgCannotPayBooking, false, 0},
        {"MoneyCliResRules on: 103 told, the line written unpaid", true, 0, kMsgCannotPayBooking, true, srRESERVED},
        {"MoneyCliResRules on, a VIP who cannot pay: written too, on his inscription", true, 5, kMsgCannotPayBooking, true, srRESERVEDINSCR},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        ws().MoneyCliResRules = c.moneyRules;
        // -1 stores NULL as the maximum number of visits.
        if (c.insType) inscription(c.insType, -1);  // no visits to pay with
        const MultiCourtResult r = book({cells_[0]});
        ASSERT_EQ(r.cells.size(), 1u) << c.what;
        EXPECT_EQ(r.cells[0].message, c.message) << c.what;
        EXPECT_EQ(r.cells[0].lineId > 0, c.written) << c.what;
        EXPECT_EQ(stored(a_), c.written ? 1 : 0) << c.what;
        // Without a line there is no ID to read the fields by.
        if (!c.written) continue;
        const int id = r.cells[0].lineId;
        EXPECT_EQ(field("Status", id).toInt(), c.status) << c.what;
        // NULL and 0 both mean that no visit was taken, so either is accepted.
        EXPECT_TRUE(field("BorrVisits", id).isNull() || field("BorrVisits", id).toInt() == 0) << c.what;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MinuteCard").toInt(), 0) << c.what;
    }
}

TEST_P(MultiCourtTest, WithoutTheRulesAMemberNotEntitledPaysTheNonMemberPrice) {
    MultiCourtResult r = book({cells_[0]});
    ASSERT_EQ(r.done(), 1);
    EXPECT_EQ(Money::fromVariant(field("Price", r.cells[0].lineId)), money(20));
    inscription(3);
    // The second cell is used because he already stands in the first and would be refused there as
    // already booked. The price drops from 20 to 12 once the inscription covers the court.
    r = book({cells_[1]});
    ASSERT_EQ(r.done(), 1);
    EXPECT_EQ(Money::fromVariant(field("Price", r.cells[0].lineId)), money(12));
    EXPECT_EQ(field("Status", r.cells[0].lineId).toInt(), srRESERVEDINSCR);
}

TEST_P(MultiCourtTest, ADayVisitorStopsAtACellWithoutSlot) {
    const HeldDayVisitor visitor{40, "Guest Gus", "0622", 2};
    UpdateAtom(*data_, b_, {{"Status", rsBLOCKED}});
    // 3 places taken plus his 2 make 5, over the capacity of 4.
    line(c_, kOther, 3);  // 3 of 4 taken: his 2 do not fit
    const int d2 = atom(kCourt2, QTime(12, 0));
    std::vector<CourtCellRef> cells = {cells_[0], cells_[1], cells_[2], {kCourt2, QTime(12, 0)}, {kCourt2, QTime(11, 0)},
                                       {kCourt1, QTime(12, 0)}};
    // This slot is made on purpose: the last cell could be booked, so its message can only come
    // from the stop at the cell before it, not from a slot that is absent.
    atom(kCourt1, QTime(12, 0));
    const MultiCourtResult r = BookDayVisitorInCells(*data_, day_, cells, visitor, hooks_, now_);
    // Blocked and full cells are passed over, as the fourth cell is still booked after them. The
    // cell without a slot ends the run, and the one after it is listed as not handled.
    EXPECT_EQ(messages(r), (std::vector<int>{0, kMsgSlotBlocked, kMsgSlotFull, 0, kMsgCellWithoutSlot, kMsgCellNotHandled}));
    EXPECT_EQ(r.addedName, "Guest Gus");
    EXPECT_EQ(stored(a_), 2);
    EXPECT_EQ(stored(c_), 3);
    EXPECT_EQ(stored(d2), 2);
    EXPECT_EQ(field("DayVisNo", r.cells[0].lineId).toInt(), 40);
    EXPECT_EQ(field("CliType", r.cells[0].lineId).toInt(), rtDAYVISITOR);
    // One line each in the first and fourth cells, and none left behind in the refused ones.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliType = ?", {rtDAYVISITOR}).toInt(), 2);
}

// A day visitor booked today has each line on his guest table, on any court.
TEST_P(MultiCourtTest, ADayVisitorBookedTodayGoesOnHisGuestTable) {
    ws().AutoCreateGuestsTables = true;
    std::vector<int> added;
    // The hook keeps the line IDs in the order they arrive, to be compared with the cells' order
    // below.
    hooks_.booking.addToGuestTable = [&added](TData&, int lineId) { added.push_back(lineId); };
    // atom() takes its date from day_, so this must change before the two slots are made. At 18:00
    // they are still ahead of the fixed clock of 07:00.
    day_ = today_;
    atom(kCourt1, QTime(18, 0));
    atom(kCourt2, QTime(18, 0));
    const MultiCourtResult r =
        BookDayVisitorInCells(*data_, today_, {{kCourt1, QTime(18, 0)}, {kCourt2, QTime(18, 0)}}, {40, "Guest Gus", "0622", 1}, hooks_, now_);
    ASSERT_EQ(r.done(), 2);
    EXPECT_EQ(added, (std::vector<int>{r.cells[0].lineId, r.cells[1].lineId}));
}

// The database refusing a cell's line: nothing of that cell is written (its places neither),
// and it and the cells after it are listed.
TEST_P(MultiCourtTest, AnErrorInACellLeavesItUnwrittenAndListed) {
    const HeldDayVisitor visitor{40, "Guest Gus", "0622", 1};
    // The engine refuses every visitor's line now.
    execSql(d(), "ALTER TABLE ReservDetails RENAME COLUMN DayVisNo TO DayVisNoGone");
    const MultiCourtResult r = BookDayVisitorInCells(*data_, day_, cells_, visitor, hooks_, now_);
    EXPECT_EQ(messages(r), (std::vector<int>{kMsgCellNotSaved, kMsgCellNotHandled, kMsgCellNotHandled}));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails").toInt(), 0);
    EXPECT_EQ(stored(a_), 0);  // the claim went back with the cell's transaction
}

TEST_P(MultiCourtTest, CancelsTheClientsBookingInEveryCell) {
    const int la = line(a_, kMember);
    const int lb = line(b_, kMember);
    const int other = line(c_, kOther);
    MultiCourtResult r = CancelMemberInCells(*data_, day_, cells_, kMember, hooks_, now_);
    // The third cell holds only the other member's line, which does not count as his.
    EXPECT_EQ(messages(r), (std::vector<int>{0, 0, kMsgCellNothingToCancel}));
    for (int id : {la, lb}) EXPECT_EQ(field("Status", id).toInt(), srCANCELED);
    EXPECT_EQ(field("Status", other).toInt(), srRESERVED);
    EXPECT_EQ(stored(a_) + stored(b_), 0);

    // A day visitor by his number: another visitor's line, and a visitor without number, stay.
    const int mine = line(a_, 0, 2, rtDAYVISITOR, 40);
    const int theirs = line(b_, 0, 1, rtDAYVISITOR, 41);
    // Members' lines carry visitor number 0, so a cancel for number 0 must match nothing.
    EXPECT_EQ(CancelDayVisitorInCells(*data_, day_, cells_, 0, hooks_, now_).done(), 0);
    r = CancelDayVisitorInCells(*data_, day_, cells_, 40, hooks_, now_);
    EXPECT_EQ(messages(r), (std::vector<int>{0, kMsgCellNothingToCancel, kMsgCellNothingToCancel}));
    EXPECT_EQ(field("Status", mine).toInt(), srCANCELED);
    EXPECT_EQ(field("Status", theirs).toInt(), srRESERVED);
    // Both of the visitor's places are given back, not one per line.
    EXPECT_EQ(stored(a_), 0);
}

// Two late cells ask 79 once; No cancels both in time.
TEST_P(MultiCourtTest, ALateCancelAsksOnce) {
    execSql(d(), "UPDATE Resourses SET CancelPeriod = 48");
    const int la = line(a_, kMember);
    const int lb = line(b_, kMember);
    execSql(d(), "UPDATE ReservDetails SET Price = 12");
    // Answering No here means that the late cancels are not charged; the cancels themselves still
    // go ahead.
    hooks_.confirm = [this](int m, const QStringList&) { asked_ << m; return false; };
    const MultiCourtResult r = CancelMemberInCells(*data_, day_, {cells_[0], cells_[1]}, kMember, hooks_, now_);
    EXPECT_EQ(r.done(), 2);
    EXPECT_EQ(asked_, QList<int>{kMsgConfirmLateCancel});
    for (int id : {la, lb}) {
        EXPECT_EQ(field("Status", id).toInt(), srCANCELED);
        // toInt gives 0 for NULL, so this holds whether the column was left empty or set to
        // another value.
        EXPECT_NE(field("TopayAfterCancel", id).toInt(), scTOPAY);
    }
}

TEST_P(MultiCourtTest, BlocksAndSetsTheStatusOfEveryCellWithASlot) {
    std::vector<CourtCellRef> cells = cells_;
    cells.push_back({kCourt2, QTime(11, 0)});
    // Booked before the block, to show that blocking a cell leaves its line alone.
    line(a_, kMember);
    // The result counts the cells that had a slot: 3 of the 4 passed.
    EXPECT_EQ(BlockCells(*data_, day_, cells, true), 3);
    for (int id : {a_, b_, c_}) EXPECT_EQ(ReadAtom(*data_, id)->status, rsBLOCKED);
    EXPECT_EQ(linesOn(a_), 1);  // the bookings stay
    EXPECT_FALSE(FindAtom(*data_, {kCourt2, day_, QTime(11, 0)}).has_value());
    EXPECT_EQ(BlockCells(*data_, day_, {cells_[0]}, false), 1);
    EXPECT_EQ(ReadAtom(*data_, a_)->status, 0);
    EXPECT_EQ(ReadAtom(*data_, b_)->status, rsBLOCKED);

    EXPECT_EQ(SetCellsReservationStatus(*data_, day_, cells, 7), 3);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations WHERE RStatus = 7").toInt(), 3);
    SetCellsReservationStatus(*data_, day_, cells, std::nullopt);
    // The count runs over the whole table, so it would be 4 if a slot had been made for the fourth
    // cell.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations WHERE RStatus IS NULL").toInt(), 3);
}

// Two desks each booking a member into the same cells, one of which has one place left: that
// place is taken once, and each desk lists its refusal.
TEST_P(MultiCourtTest, TwoDesksOnTheLastPlaceOfACellMakeOneLine) {
    // Each round uses a new slot, from 13:00 to 16:00, so the contest for one place is repeated on
    // a fresh cell. A member gets at most four lines, below the limits of 5.
    for (int round = 0; round < 4; ++round) {
        const QTime start(13 + round, 0);
        const int last = atom(kCourt2, start, 1);
        const std::vector<CourtCellRef> cells{{kCourt2, start}};
        // Both desks add to the same two counters from their own runs, so they are atomic.
        std::atomic<int> booked{0}, full{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            // Each desk works through the data object it is handed and with empty hooks, sharing
            // neither data_ nor hooks_.
            const MultiCourtResult r = BookMemberInCells(data, day_, cells, desk == 0 ? kMember : kOther, {}, now_);
            booked += r.done();
            for (const CourtCellOutcome& c : r.cells) full += c.message == kMsgSlotFull ? 1 : 0;
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(booked.load(), 1) << round;
        // The desk that loses must hear that the slot is full, and not fail with an error, which
        // would show up in failures.
        EXPECT_EQ(full.load(), 1) << round;
        EXPECT_EQ(linesOn(last), 1) << round;
        EXPECT_EQ(stored(last), 1) << round;
    }
}

// The TEST_P bodies above run only through this instantiation, which supplies their parameters.
VELDESK_INSTANTIATE_ENGINES(MultiCourtTest);
