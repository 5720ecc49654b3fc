// The booking look-ups: overlapping bookings of a member's day (child-care excepted), the name
// code of a line without a member, the last date a slot was booked, an inscription card's member
// and a time cut to the time unit.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "reservations/booking_checks.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Checks the look-ups made around a booking: codes for names, times cut to a unit, overlaps in a
// member's day, the last date a slot was booked, and a member found by card. The name and time
// checks are plain calls and need no database. The others run on a fixture that holds three
// resources, one of them for child care, and whose helper writes a slot together with member 21's
// line in it. The overlap test empties both tables before each case, so a case meets only its own
// booking.
TEST(BookingChecks, NameCodeAndTimeUnit) {
    EXPECT_EQ(GetNameCode("ab"), -262);
    EXPECT_EQ(GetNameCode("AB"), -262);
    EXPECT_EQ(GetNameCode(""), 0);
    // The code is minus twice the sum of the upper-case character codes: "ab" gives 65 + 66 = 131,
    // hence -262. The accented letter keeps its own code, 0xE9, as it would not if the whole
    // alphabet were raised.
    EXPECT_EQ(GetNameCode(QString::fromUtf8("\xc3\xa9")), -2 * 0xE9);  // only a to z are raised
    EXPECT_EQ(RoundTimeToSlot(QTime(10, 44, 59), 3), QTime(10, 30));
    EXPECT_EQ(RoundTimeToSlot(QTime(10, 44), 5), QTime(10, 0));
    EXPECT_EQ(RoundTimeToSlot(QTime(10, 44, 30), 0), QTime(10, 44));
}

class BookingChecksTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it must be tested here
        // before the database is used.
        if (IsSkipped()) return;
        day_ = QDate(2026, 3, 2);
        execSql(d(), "INSERT INTO Resourses (ID, Name, ChildCare) VALUES (1, 'Spinning', ?), (2, 'Creche', ?), (3, 'Yoga', ?)",
                {false, true, false});
    }
    // The line gets AtomID 0, so resource, day and start time are what tie it to its slot. The end
    // time is stored on the slot alone, which is why an overlap can't be judged from the line by
    // itself.
    void booking(int resId, const QTime& from, const QTime& to, int status = srRESERVED, int cliType = 0) {
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus) "
                     "VALUES (?, ?, ?, ?, 10, 1, 0, 0)",
                {resId, day_, slotTimeValue(from), slotTimeValue(to)});
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked) VALUES (0, ?, 21, ?, ?, ?, ?, 1)",
                {cliType, resId, day_, slotTimeValue(from), status});
    }
    QDate day_;
};

}  // namespace

TEST_P(BookingChecksTest, OverlapsOfTheMembersDay) {
    struct Case {
        const char* what;
        int resId;  // the existing booking's resource
        QTime from, to;
        int status, cliType;
        bool clash;
    };
    // Each case is held against a new booking of Yoga from 10:00 for 3600 seconds, so 10:00 to
    // 11:00. Spans that merely share an edge, such as 09:00-10:00 or 11:00-12:00, don't clash.
    const Case cases[] = {
        {"09:00-10:00 only touches", 1, {9, 0}, {10, 0}, srRESERVED, 0, false},
        {"09:30-10:30 ends inside", 1, {9, 30}, {10, 30}, srRESERVED, 0, true},
        {"10:30-11:00 starts inside", 1, {10, 30}, {11, 0}, srRESERVED, 0, true},
        {"09:00-12:00 encloses", 1, {9, 0}, {12, 0}, srRESERVED, 0, true},
        {"11:00-12:00 after", 1, {11, 0}, {12, 0}, srRESERVED, 0, false},
        {"a child-care booking never clashes", 2, {9, 30}, {10, 30}, srRESERVED, 0, false},
        {"a cancelled booking", 1, {9, 30}, {10, 30}, srCANCELED, 0, false},
        {"a client-group line", 1, {9, 30}, {10, 30}, srRESERVED, rtGROUP, false},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Reservations");
        booking(c.resId, c.from, c.to, c.status, c.cliType);
        // Starts at 0 for each case, so a message told without a clash is caught as well as a
        // missing one.
        int told = 0;
        QString name;
        const bool clash = CheckChildCareReservation(*data_, 21, 3, day_, QTime(10, 0), 3600,
                                                     [&](int m, const QString& n, const QString&) { told = m, name = n; });
        EXPECT_EQ(clash, c.clash) << c.what;
        EXPECT_EQ(told, c.clash ? kMsgBookingsOverlap : 0) << c.what;
        if (c.clash) {
            EXPECT_EQ(name, "Spinning") << c.what;
        }
        // A new child-care booking is never checked.
        EXPECT_FALSE(CheckChildCareReservation(*data_, 21, 2, day_, QTime(10, 0), 3600)) << c.what;
    }
    // A slot ending at 00:00 runs to midnight, so it encloses a span late in its evening.
    execSql(d(), "DELETE FROM ReservDetails");
    execSql(d(), "DELETE FROM Reservations");
    booking(1, QTime(23, 0), QTime(0, 0));
    // The new span is 23:15 to 23:45. Taken literally, an end of 00:00 would lie before the 23:00
    // start and the clash would be missed.
    EXPECT_TRUE(CheckChildCareReservation(*data_, 21, 3, day_, QTime(23, 15), 1800));
}

TEST_P(BookingChecksTest, LastBookingDateAtomAndCardMember) {
    booking(1, {10, 0}, {11, 0});
    EXPECT_EQ(GetLastSlotBookingDate(*data_, 21, 1, QTime(10, 0), day_.addDays(1)), day_);
    // The last argument limits the search: asked up to the day after, the booking is found; asked
    // up to the day before, the result is an invalid date.
    EXPECT_FALSE(GetLastSlotBookingDate(*data_, 21, 1, QTime(10, 0), day_.addDays(-1)).isValid());  // only future ones
    EXPECT_TRUE(SlotAtomExists(*data_, 1, day_, QTime(10, 0)));
    EXPECT_FALSE(SlotAtomExists(*data_, 1, day_, QTime(11, 0)));
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, BarCode, Status) VALUES (44, 1, 'C-77', 1)");
    EXPECT_EQ(FindClientByInscriptionBarcode(*data_, "C-77"), 44);
    // An unknown bar code gives 0 and not an error, so callers have to test for 0 before using the
    // number.
    EXPECT_EQ(FindClientByInscriptionBarcode(*data_, "C-78"), 0);
}

// The TEST_P bodies take their parameter from here and would not run without it; the plain TEST at
// the top doesn't depend on it.
VELDESK_INSTANTIATE_ENGINES(BookingChecksTest);
