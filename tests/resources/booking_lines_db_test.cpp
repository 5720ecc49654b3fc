// The booking lines' write path: the week, year and month every posted line takes from its date,
// the capacity rule that counts a slot's places, a member's week counted by its dates, and the
// check-in of a line claimed once.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Week and year part ways around New Year: the week is the ISO week, the year is the calendar
// year. 30 December 2024 is therefore stored as week 1 with year 2024, and the stored pair cannot
// by itself tell which week a line lies in.
TEST(BookingLineDates, WeekYearAndMonthComeFromTheDate) {
    struct Case {
        QDate date;
        int week, year, month;
    };
    const Case cases[] = {
        {QDate(2024, 12, 30), 1, 2024, 12},  // ISO week 1 of 2025, calendar year 2024
        {QDate(2021, 1, 3), 53, 2021, 1},    // last ISO week of 2020
        {QDate(2026, 12, 31), 53, 2026, 12},
        {QDate(2025, 6, 15), 24, 2025, 6},
    };
    for (const Case& c : cases) {
        const BookingLineDates d = bookingLineDates(c.date);
        EXPECT_EQ(d.weekNr, c.week) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(d.year, c.year) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(d.month, c.month) << c.date.toString(Qt::ISODate).toStdString();
    }
}

// The arguments are the capacity, the places already booked and the places asked for. With
// capacity 6, 5 + 1 still fits and 5 + 2 = 7 does not; a capacity of 0 switches the check off, so
// even 500 booked places leave room.
TEST(BookingLineCapacity, ZeroCapacityIsNoLimit) {
    EXPECT_FALSE(IsSlotFull(6, 5, 1));
    EXPECT_TRUE(IsSlotFull(6, 5, 2));
    EXPECT_FALSE(IsSlotFull(0, 500, 1));
}

class BookingLinesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp ends that function only, so without this return the slot
        // would still be created for a skipped test.
        if (IsSkipped()) return;
        atom_ = EnsureAtom(*data_, {3, QDate(2024, 12, 30), QTime(18, 0)}, QTime(19, 0), 6);
    }
    // Goes through InsertBookingLine, so the line gets its derived dates and defaults. The line
    // hangs on atom_ whatever date is passed, so it can carry another date than its slot's 30
    // December 2024. Returns the new line's ID.
    int line(int cliType, int qty, int status, const QDate& date = QDate(2024, 12, 30), int cliNum = 1) {
        return InsertBookingLine(*data_, {{"AtomID", atom_}, {"ResID", 3}, {"resDate", date}, {"StartTime", QTime(18, 0)},
                                          {"CliType", cliType}, {"CliNum", cliNum}, {"QtyBooked", qty}, {"Status", status}});
    }
    // A column name cannot be bound as a parameter, so it is spliced into the text; pass literals
    // only, with the double quotes included for names such as "year". The ID is bound.
    QVariant field(const char* column, int id) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(column), {id});
    }
    int atom_ = 0;
};

TEST_P(BookingLinesTest, PostedLineGetsItsDatesAndDefaultsAndAMoveTakesThemAlong) {
    // WeekNr 52 and Year 2025 contradict the date on purpose: what resDate yields, week 1 of 2024,
    // must overwrite what the caller passes.
    const int id = InsertBookingLine(*data_, {{"AtomID", atom_}, {"ResID", 3}, {"resDate", QDate(2024, 12, 30)},
                                              {"WeekNr", 52}, {"Year", 2025}});
    EXPECT_EQ(field("WeekNr", id).toInt(), 1);
    EXPECT_EQ(field("\"year\"", id).toInt(), 2024);
    EXPECT_EQ(field("\"month\"", id).toInt(), 12);
    // From here on the columns were not passed in, so these values are the defaults of the write
    // path.
    EXPECT_EQ(field("Status", id).toInt(), srRESERVED);
    EXPECT_EQ(field("ExtStatus", id).toInt(), 0);
    EXPECT_EQ(field("QtyBooked", id).toInt(), 1);
    EXPECT_EQ(field("Qtycame", id).toInt(), 0);
    EXPECT_FALSE(field("Bookdate", id).isNull());

    // 4 March 2025 lies in ISO week 10. Changing resDate alone must rewrite week, year and month,
    // or reads by those columns would still find the line under its old date.
    ASSERT_TRUE(UpdateBookingLine(*data_, id, {{"resDate", QDate(2025, 3, 4)}}));
    EXPECT_EQ(field("WeekNr", id).toInt(), 10);
    EXPECT_EQ(field("\"year\"", id).toInt(), 2025);
    EXPECT_EQ(field("\"month\"", id).toInt(), 3);
    // An update without resDate must leave the derived columns as they are.
    ASSERT_TRUE(UpdateBookingLine(*data_, id, {{"Price", 12.5}}));
    EXPECT_EQ(field("WeekNr", id).toInt(), 10);
    EXPECT_FALSE(UpdateBookingLine(*data_, id + 50, {{"Price", 1}}));
}

TEST_P(BookingLinesTest, GroupLineDoesNotCountItsMembersDo) {
    // The group's own line carries 5 places and its five members carry 1 each; counting both would
    // give 10 for a party of 5.
    line(rtGROUP, 5, srRESERVED);
    for (int m = 0; m < 5; ++m) line(0, 1, srRESERVEDINSCR, QDate(2024, 12, 30), 100 + m);
    const int booked = CountBookedPlaces(*data_, atom_);
    EXPECT_EQ(booked, 5);
    // The day's grouped read and the single-slot summary must agree with CountBookedPlaces, since
    // each computes the number through its own call.
    EXPECT_EQ(SummariseSlotLinesOfDay(*data_, QDate(2024, 12, 30)).value(atom_).places, 5);
    EXPECT_EQ(SummariseSlotLines(*data_, atom_).places, 5);
    {
        Transaction tx(d());
        // Besides returning the count, this stores it on the slot, which the ReadAtom below
        // confirms after the commit.
        EXPECT_EQ(RecountAtomPlaces(*data_, atom_), 5);
        tx.commit();
    }
    EXPECT_EQ(ReadAtom(*data_, atom_)->qtyBooked, 5);
    EXPECT_FALSE(IsSlotFull(6, booked, 1));
    EXPECT_TRUE(IsSlotFull(6, booked, 2));
}

TEST_P(BookingLinesTest, TheDaysCountsAreEachSlotsOwnCount) {
    // Slots of one day, each with a case of lines, beside a slot of the day before: the day's
    // grouped read gives every slot of the day the count its single-slot form gives.
    const QDate day(2024, 12, 30);
    struct Line {
        // QVariant rather than int, so a case can write NULL into these columns.
        QVariant cliType, qty, status;
        QDate date;
    };
    struct Case {
        const char* what;
        std::vector<Line> lines;
        int places;
    };
    const QVariant null;
    // NULL needs care in the counting SQL: a comparison such as Status <> x is unknown for NULL
    // and would drop the row. Here the unwritten lines give 0 + 2 + 1 = 3, so a missing status or
    // client type still counts and a missing quantity adds nothing. The line with another date
    // counts too (1 + 2 = 3), because membership goes by slot.
    const Case cases[] = {
        {"a client group of three: its line counts nothing, its members one place each",
         {{rtGROUP, 3, srRESERVED, day}, {0, 1, srRESERVEDINSCR, day}, {0, 1, srRESERVEDINSCR, day}, {0, 1, srRESERVEDINSCR, day}}, 3},
        {"a whole slot of six booked by one member, a group's member on a whole slot", {{0, 6, srBOOKED, day}, {rtGROUP, 6, srRESERVED, day}}, 6},
        {"cancelled and replaced lines beside a day visitor", {{0, 2, srCANCELED, day}, {rtDAYVISITOR, 2, srREPLACED, day}, {rtDAYVISITOR, 2, srCAME, day}}, 2},
        {"lines whose status, client type or places were never written", {{null, null, null, day}, {null, 2, null, day}, {0, 1, null, day}}, 3},
        {"a line of the slot that carries another date", {{0, 1, srRESERVED, day}, {0, 2, srRESERVED, day.addDays(-3)}}, 3},
        {"only a client group's line", {{rtGROUP, 4, srRESERVED, day}}, 0},
    };
    // Removes the slot made in SetUp, so atom_ must not be used in this test.
    execSql(d(), "DELETE FROM Reservations");
    // The slot lies on the day before but its line is dated the day itself, so a grouped read that
    // filtered on the line's date would wrongly include it.
    const int before = EnsureAtom(*data_, {3, day.addDays(-1), QTime(18, 0)}, QTime(19, 0), 6);
    InsertBookingLine(*data_, {{"AtomID", before}, {"ResID", 3}, {"resDate", day}, {"QtyBooked", 1}});  // dated the day, of another slot
    std::vector<int> atoms;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Case i takes the hour from 8 + i, so the slots stay distinct; more than 15 cases would
        // run past 23:00 and make invalid times.
        const int atom = EnsureAtom(*data_, {3, day, QTime(8 + static_cast<int>(i), 0)}, QTime(9 + static_cast<int>(i), 0), 6);
        atoms.push_back(atom);
        for (const Line& l : cases[i].lines) {
            // Written with plain SQL because InsertBookingLine fills in a missing status and
            // quantity, which would hide the NULL cases.
            execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, CliType, CliNum, QtyBooked, Status) VALUES (?, 3, ?, ?, 1, ?, ?)",
                    {atom, l.date, l.cliType, l.qty, l.status});
        }
    }
    const QHash<int, SlotLinesSummary> sums = SummariseSlotLinesOfDay(*data_, day);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(CountBookedPlaces(*data_, atoms[i]), cases[i].places);
        EXPECT_EQ(sums.value(atoms[i]).places, cases[i].places);
        EXPECT_EQ(SummariseSlotLines(*data_, atoms[i]).places, cases[i].places);
    }
    // Asks contains() because value() returns a default summary for an absent slot and could not
    // show the difference.
    EXPECT_FALSE(sums.contains(before));
}

TEST_P(BookingLinesTest, CancelledReplacedAndGroupLinesCountNothing) {
    EXPECT_EQ(CountBookedPlaces(*data_, atom_), 0);
    line(0, 1, srCANCELED);
    line(2, 3, srREPLACED);
    // Its status would count, so the client type alone excludes this line.
    line(rtGROUP, 4, srCAME);
    EXPECT_EQ(CountBookedPlaces(*data_, atom_), 0);
    line(rtDAYVISITOR, 2, srBOOKED);
    EXPECT_EQ(CountBookedPlaces(*data_, atom_), 2);
}

TEST_P(BookingLinesTest, MemberWeekAcrossTheYearEndIsOneWeek) {
    // 30 December 2024 and 2 January 2025 lie in one ISO week, stored as (1, 2024) and (1, 2025).
    line(0, 1, srRESERVED, QDate(2024, 12, 30), 9);
    line(0, 1, srRESERVED, QDate(2025, 1, 2), 9);
    line(0, 1, srCANCELED, QDate(2025, 1, 3), 9);
    line(0, 1, srRESERVED, QDate(2025, 1, 6), 9);
    line(0, 1, srRESERVED, QDate(2025, 1, 1), 10);
    // 5 January 2025 is a Sunday, so its week runs from 30 December to 5 January. The lines of 30
    // December and 2 January count; the cancelled one, the one on Monday 6 January and member 10's
    // do not.
    EXPECT_EQ(CountMemberBookingsInWeek(*data_, 9, QDate(2025, 1, 5)), 2);
    EXPECT_EQ(CountMemberBookingsInWeek(*data_, 9, QDate(2024, 12, 30)), 2);
    EXPECT_EQ(CountMemberBookingsInWeek(*data_, 9, QDate(2025, 1, 6)), 1);
}

TEST_P(BookingLinesTest, StatusCaptionsAndChannelTexts) {
    // The second argument matters for cancelled lines: 1 and 2 pick their own captions, 0 falls
    // back to the general one.
    EXPECT_EQ(bookingStatusCaption(srRESERVED, 0), 567);
    EXPECT_EQ(bookingStatusCaption(srCANCELED, 1), 1461);
    EXPECT_EQ(bookingStatusCaption(srCANCELED, 2), 1462);
    EXPECT_EQ(bookingStatusCaption(srCANCELED, 0), 569);
    EXPECT_FALSE(GetCaption(1232).isEmpty());
    EXPECT_EQ(bookingChannelText(5, 0), GetCaption(525));
    EXPECT_EQ(bookingChannelText(0, 12), GetCaption(419));
    EXPECT_EQ(bookingChannelText(3, 0), QStringLiteral("Internet"));
    EXPECT_TRUE(bookingChannelText(9, 0).isEmpty());
}

// A line's check-in is claimed once: only from the status it was seen in, only while nobody came
// on it; the claim records its persons as come.
TEST_P(BookingLinesTest, CheckInIsClaimedOnceFromTheStatusSeen) {
    const int party = line(0, 3, srRESERVED);
    EXPECT_FALSE(ClaimBookingLineCheckIn(*data_, party, srRESERVEDINSCR, srCAMEINSCR));  // seen wrong
    ASSERT_TRUE(ClaimBookingLineCheckIn(*data_, party, srRESERVED, srCAME));
    EXPECT_EQ(field("Status", party).toInt(), srCAME);
    EXPECT_EQ(field("Qtycame", party).toInt(), 3);
    // Refused on both grounds now: the status is no longer srRESERVED and three persons have come.
    EXPECT_FALSE(ClaimBookingLineCheckIn(*data_, party, srRESERVED, srCAME));
    // A booked line keeps its status: what came is what claims it.
    const int booked = line(0, 0, srBOOKED);
    ASSERT_TRUE(ClaimBookingLineCheckIn(*data_, booked, srBOOKED, srBOOKED));
    // A line with no booked places still records 1 person. With 0 recorded, the unchanged status
    // would let the same line be claimed again.
    EXPECT_EQ(field("Qtycame", booked).toInt(), 1);
    EXPECT_FALSE(ClaimBookingLineCheckIn(*data_, booked, srBOOKED, srBOOKED));
    EXPECT_FALSE(ClaimBookingLineCheckIn(*data_, party + booked + 1, srRESERVED, srCAME));  // gone
}

TEST_P(BookingLinesTest, TwoDesksClaimingOneCheckInAtOnceOneWins) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const int id = line(0, 1, round % 2 ? srBOOKED : srRESERVED);
        // Even rounds move srRESERVED to srCAME; odd rounds keep srBOOKED, where the arrival count
        // alone stops the second desk.
        const int seen = round % 2 ? srBOOKED : srRESERVED;
        std::atomic<int> won{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int) {
            Transaction tx(data.database());
            if (ClaimBookingLineCheckIn(data, id, seen, seen == srBOOKED ? srBOOKED : srCAME)) ++won;
            tx.commit();
        });
        // An empty failure text shows that the loser was refused by the claim; a desk that broke
        // off with an error would also leave one winner.
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(won.load(), 1);
    }
}

// The check-in ticket of a line is claimed once: by whichever screen marks it first.
TEST_P(BookingLinesTest, TwoScreensClaimingOneLinesTicketAtOnceOnePrints) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const int id = line(0, 1, srRESERVED);
        if (round % 2) execSql(d(), "UPDATE ReservDetails SET CancelType = 0 WHERE ID = ?", {id});  // empty or 0 alike
        std::atomic<int> won{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int) {
            if (ClaimBookingLineTicket(data, id)) ++won;
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(won.load(), 1);
        // The claim leaves -1 in CancelType, and that mark refuses the later claim from this desk
        // as well.
        EXPECT_EQ(field("CancelType", id).toInt(), -1);
        EXPECT_FALSE(ClaimBookingLineTicket(*data_, id));
    }
    EXPECT_FALSE(ClaimBookingLineTicket(*data_, 999999));  // gone
}

// Parameterised tests run only once their suite is instantiated, here for the engines under test.
VELDESK_INSTANTIATE_ENGINES(BookingLinesTest);

}  // namespace
