// A pass at a secondary gate: the slot running behind it, the tests of the road in their order,
// the booking into the slot and the re-entry on a OneVisit activity.
#include "core/db/sql.h"
#include "desk/checkin_status.h"
#include "desk/gate_activity.h"
#include "tests/desk/checkin_fixture.h"

#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

// The inscription type and the activity meet in this number: SetUp writes it as ResID of the
// InscrTypeReserv row and as IDBook of the activity, so changing one side alone takes the type out
// of the group.
constexpr int kGroup = 4;
constexpr int kOwnNewLine = -1;  // expected: admitted on a line of his own on the slot asked for

// SetUp makes the gate, the group and the activity that the cases share, and reset() takes back
// what a single case changed. The helpers then add the slot, the member's line on it and the pass
// itself, all on the fixture's today(), so a case gives times of day only.
class GateActivityTest : public CheckinFixture {
protected:
    void SetUp() override {
        CheckinFixture::SetUp();
        // The rows below go through data_, so without a database from the base set-up there is
        // nothing to prepare.
        if (!data_) return;
        // Maingate false makes this a secondary gate, and the activity below names it in POS1;
        // together they lead a pass at this point of sale to the activity's slots.
        pos_ = insertRow(*data_, "PointsOfSales", {{"Name", "Pool"}, {"Maingate", false}}).toInt();
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (?, ?)", {fitnessType_, kGroup});
        gym_ = insertRow(*data_, "Resourses", {{"Name", "Spinning"}, {"IDBook", kGroup}, {"POS1", pos_}, {"Active", true},
                                               {"MaxQty", 10}, {"OneVisit", false}})
                   .toInt();
        // The age and gender cases lean on this row: AgeMin 40 has to be above the age this birth
        // date gives, and Gender 1 on the activity is expected to refuse a member whose Sex is 1,
        // so equal numbers in the two columns are no match.
        execSql(d(), "UPDATE Members SET Sex = 1, BirthDate = ? WHERE Number = ?", {QDate(1990, 1, 1), kMember});
    }
    // Runs before each case. The gate and the activity stay, because pos_ and gym_ hold their ids;
    // their limits go back to none. Turngate, POS1 and Active are not restored here, so a case
    // that changes them would carry over into the next one.
    void reset() {
        for (const char* t : {"Inscriptions", "ReservDetails", "Reservations", "Visits", "ActVisits", "BankExport", "BankBatch"})
            deleteRows(*data_, t, {}, {});
        execSql(d(), "UPDATE InscrTypeReserv SET Visits = NULL, VisitsPerWeek = NULL, VisitsPerMonth = NULL");
        execSql(d(), "UPDATE Resourses SET OneVisit = ?, AgeMin = NULL, Gender = NULL WHERE ID = ?", {false, gym_});
        // The settings are shared by the whole program, so a fresh object drops switches such as
        // StrongCheck or AdvDue from the case before. Pos is lost with them and has to be set
        // after this line.
        ws() = WorkstationSettings();
        ws().Pos = pos_;
    }
    // The number booked is just written on the slot, without lines behind it: 10 of QtyMax 10
    // makes it full, and status 1 makes it blocked.
    int slot(const QTime& from, const QTime& to, int booked = 0, int status = 0) {
        return insertRow(*data_, "Reservations", {{"ResID", gym_}, {"resDate", today()}, {"StartTime", from}, {"EndTime", to},
                                                  {"QtyBooked", booked}, {"QtyMax", 10}, {"Status", status}})
            .toInt();
    }
    // The start is given apart from the slot's own, so a line can belong to a slot through AtomID
    // and still carry another time.
    int lineOn(int atom, const QTime& start) {
        return addBooking(today(), start, {{"AtomID", atom}, {"ResID", gym_}, {"Status", 1}, {"QtyBooked", 1}});
    }
    // The moment is handed in, so the edges of a slot can be tried to the minute whatever the
    // clock says.
    CheckinStatus pass(const QTime& at) { return GetCheckinStatus(*data_, kMember, {}, false, QDateTime(today(), at)); }

    int pos_ = 0;
    int gym_ = 0;
};

}  // namespace

TEST_P(GateActivityTest, TheRoadInItsOrder) {
    struct Case {
        const char* what;
        QTime at;
        // Arranges the rows; answers the slot a new line is expected on (kOwnNewLine) or the line
        // expected again.
        std::function<int()> arrange;
        int code;
    };
    // The arrange functions capture these by reference, so they must outlive the table. With the
    // slot from 10:00 to 11:00 a pass is expected to find it at 9:56 and at 11:00, but not at 9:54
    // or 11:01.
    const QTime ten(10, 0), eleven(11, 0);
    // Some cases break two rules at once to fix which one answers: at 9:54 without an inscription
    // no slot runs either, yet the inscription's code is expected.
    const Case cases[] = {
        {"four minutes before the start runs", QTime(9, 56), [&] { addInscription(); return slot(ten, eleven); }, kOwnNewLine},
        {"six minutes before it does not", QTime(9, 54), [&] { addInscription(); slot(ten, eleven); return 0; }, checkin::GateNoTimeSlot},
        {"at its end it still runs", eleven, [&] { addInscription(); return slot(ten, eleven); }, kOwnNewLine},
        {"a minute after its end not", QTime(11, 1), [&] { addInscription(); slot(ten, eleven); return 0; }, checkin::GateNoTimeSlot},
        {"two slots: the later start", QTime(10, 40),
         [&] {
             addInscription();
             slot(ten, eleven);
             // Both slots run at 10:40. The id of the second is answered, so a line booked on the
             // first fails the AtomID check below.
             return slot(QTime(10, 30), QTime(11, 30));
         },
         kOwnNewLine},
        {"no valid inscription comes first", QTime(9, 54), [&] { slot(ten, eleven); return 0; }, checkin::GateNoValidInscription},
        {"full", QTime(10, 5), [&] { addInscription(); slot(ten, eleven, 10); return 0; }, checkin::GateSlotFull},
        {"blocked", QTime(10, 5), [&] { addInscription(); slot(ten, eleven, 0, 1); return 0; }, checkin::GateSlotFull},
        {"type not allowed in the group", QTime(10, 5),
         [&] {
             // This inscription is of a type other than fitnessType_, the one SetUp entered for
             // the group.
             addInscription({{"SubscrID", addType(true, true)}});
             slot(ten, eleven);
             return 0;
         },
         checkin::GateGroupNotAllowed},
        {"activity visits used up", QTime(10, 5),
         [&] {
             const int ins = addInscription();
             execSql(d(), "UPDATE InscrTypeReserv SET Visits = 10");
             // Ten visits done of the ten allowed, counted for this inscription and this activity
             // together.
             insertRow(*data_, "ActVisits", {{"InscrID", ins}, {"ActID", gym_}, {"VisitsDone", 10}});
             slot(ten, eleven);
             return 0;
         },
         checkin::GateVisitsUsedUp},
        {"strong check without entitlement to book", QTime(10, 5),
         [&] {
             ws().StrongCheck = true;
             const int ins = addInscription({{"MaxVisitsPerWeek", 1}});
             // Tomorrow's booking takes the single visit of the week, so today() must not be the
             // last day of its week.
             addBooking(today().addDays(1), ten, {{"SubscrID", ins}, {"ResID", gym_}});
             slot(ten, eleven);
             return 0;
         },
         checkin::GateNotEntitled},
        {"too young", QTime(10, 5),
         [&] {
             addInscription();
             execSql(d(), "UPDATE Resourses SET AgeMin = 40 WHERE ID = ?", {gym_});
             slot(ten, eleven);
             return 0;
         },
         checkin::AgeRefused},
        {"not his gender", QTime(10, 5),
         [&] {
             addInscription();
             execSql(d(), "UPDATE Resourses SET Gender = 1 WHERE ID = ?", {gym_});
             slot(ten, eleven);
             return 0;
         },
         checkin::GenderRefused},
        {"an overdue direct debit with AdvDue", QTime(10, 5),
         [&] {
             ws().BlockCheckin = ws().AdvDue = true;
             ws().DelayMonthly = 30;
             addInscription();
             // The item is 31 days old against a delay of 30, one day past it.
             addBatchItem(today().addDays(-31));
             slot(ten, eleven);
             return 0;
         },
         checkin::MoneyDue},
        {"the booking's weekly group limit", QTime(10, 5),
         [&] {
             addInscription();
             execSql(d(), "UPDATE InscrTypeReserv SET VisitsPerWeek = 1");
             addBooking(today().addDays(1), ten, {{"ResID", gym_}});
             slot(ten, eleven);
             return 0;
         },
         checkin::WeekLimitReached},
        {"the booking's monthly group limit", QTime(10, 5),
         [&] {
             addInscription();
             execSql(d(), "UPDATE InscrTypeReserv SET VisitsPerMonth = 1");
             // Eight days ahead is outside this week, so the booking bears on the month; it must
             // still fall in the month of today().
             addBooking(today().addDays(8), ten, {{"ResID", gym_}});
             slot(ten, eleven);
             return 0;
         },
         checkin::MonthLimitReached},
        {"his line on the slot already", QTime(10, 5),
         [&] {
             addInscription();
             // Booked for another start, so that it is no booking of the moment.
             return -lineOn(slot(ten, eleven, 1), QTime(8, 0));
         },
         0},
        {"his line on a full slot", QTime(10, 5),
         [&] {
             addInscription();
             // The same line as in the case before, now with 10 of 10 booked: the full slot is
             // expected to answer before his own line helps him.
             lineOn(slot(ten, eleven, 10), QTime(8, 0));
             return 0;
         },
         checkin::GateSlotFull},
        {"a OneVisit activity he went in on two hours ago", ten,
         [&] {
             addInscription();
             execSql(d(), "UPDATE Resourses SET OneVisit = ? WHERE ID = ?", {true, gym_});
             // The line stands on the earlier slot, and the visit at 8:00 ties him to the
             // activity. The pass at 10:00 has to answer this old line, not one on the slot
             // running now.
             const int line = lineOn(slot(QTime(8, 0), QTime(9, 0)), QTime(8, 0));
             insertRow(*data_, "Visits", {{"ClientID", kMember}, {"VisitDate", today()}, {"Checkin", QTime(8, 0)},
                                          {"LastCheckin", QTime(8, 0)}, {"ResID", gym_}});
             slot(ten, eleven, 10);  // full: the admission would refuse
             return -line;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // Three kinds of answer: a slot id for a new line, 0 where the code alone counts, or a
        // line's id negated. If his line has id 7, arrange answers -7 and the status must be -7 as
        // well.
        const int expected = c.arrange();
        const CheckinStatus st = pass(c.at);
        if (c.code == kOwnNewLine) {
            // A negative code is the booking line negated. The assertion ends the whole test,
            // because the query below needs a real line id.
            ASSERT_LT(st.code, 0);
            EXPECT_EQ(st.bookingLineId, -st.code);
            QSqlQuery q = execSql(d(), "SELECT CliNum, AtomID, SubscrID, Status FROM ReservDetails WHERE ID = ?", {st.bookingLineId});
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), kMember);
            EXPECT_EQ(q.value(1).toInt(), expected);
            // The new line must be booked on an inscription, not left without one.
            EXPECT_GT(q.value(2).toInt(), 0);
            // The slots of these cases start with 0 booked, so one admission makes 1.
            EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {expected}).toInt(), 1);
        } else if (expected < 0) {
            EXPECT_EQ(st.code, expected);
        } else {
            EXPECT_EQ(st.code, c.code);
            // Nothing booked: only the lines the case made.
            EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE ResType = 2").toInt(), 0);
        }
    }
}

// The gate's slot follows the network relay the station's entrance is when that is a secondary
// one, and the points of sale otherwise.
TEST_P(GateActivityTest, TheSlotBehindARelayGate) {
    reset();
    // The same -4 has to stand in IDAct, in IPTurngateIn and later in the activity's Turngate.
    // MainGate false makes the relay a secondary gate.
    insertRow(*data_, "TCPIPRelay", {{"Name", "Pool door"}, {"IDAct", -4}, {"MainGate", false}});
    ws().IPTurngateIn = -4;
    const int atom = slot(QTime(10, 0), QTime(11, 0));
    // Pos still matches the activity's POS1, yet nothing is found: with a secondary relay at the
    // entrance the point of sale no longer leads to the slot.
    EXPECT_FALSE(FindGateActivitySlot(*data_, now_));
    // Clearing POS1 leaves Turngate as the single way to the slot found next.
    execSql(d(), "UPDATE Resourses SET Turngate = -4, POS1 = 0 WHERE ID = ?", {gym_});
    const auto found = FindGateActivitySlot(*data_, now_);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->atomId, atom);
    // The slot row itself is untouched; switching off its activity is enough to hide it.
    execSql(d(), "UPDATE Resourses SET Active = ? WHERE ID = ?", {false, gym_});
    EXPECT_FALSE(FindGateActivitySlot(*data_, now_));
}

VELDESK_INSTANTIATE_ENGINES(GateActivityTest);
