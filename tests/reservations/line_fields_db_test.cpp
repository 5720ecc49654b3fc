// What the booking dialog's two lists show of each line: the channel, the client's names, mobile
// phone and identification number, and the status with its mark, by one rule for booking lines
// and waiting lines, read with the lines themselves.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "reservations/line_fields.h"
#include "reservations/planner_cell_dialog.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Checks the texts shown for booking and waiting lines at two levels. The first test gives
// ShownFieldsOfLine facts made by hand, with the persons from the two builders here; the second
// stores members, a day visitor and lines, reads them back and compares the finished cells.
// Expected captions are mostly taken from GetCaption by number, so the tests depend on which
// caption is chosen more than on its wording.
LinePersons member() {
    LinePersons p;
    p.memberFirst = "Ann";
    p.memberLast = "Roos";
    p.memberMobile = "0699";
    p.memberIdMethod = 4456;
    p.memberFound = true;
    return p;
}

// Fills the visitor's names alone, so a row using it must take its names from there and shows
// neither mobile phone nor number.
LinePersons visitor() {
    LinePersons p;
    p.visitorFirst = "Vera";
    p.visitorLast = "Gast";
    return p;
}

// Adds nothing to DataTest; it gives these tests a suite name for the engine macro at the end.
class LineFieldsTest : public DataTest {};

}  // namespace

TEST_P(LineFieldsTest, EachKindOfLineShowsItsChannelNamesAndStatus) {
    struct Case {
        const char* what;
        LineFacts line;
        QString resType, first, last, mobile;
        int idMethod;
        QString status;
    };
    const QString reserved = GetCaption(567), came = GetCaption(570);
    // In each LineFacts the sixth value tells a cancelled line's fee apart, 2 for paid and 1 for
    // to pay, and the seventh is the session state: with srCAME a 2 adds the star and a 5 does
    // not. An unknown status such as 7 keeps the names but drops the number 4456 to 0.
    const Case cases[] = {
        {"a group line booked at the desk shows the group", {rtGROUP, 3, 3, 0, srRESERVED, 0, 0, {}}, GetCaption(419), "", "", "", 0, reserved},
        {"a member booked with a group", {0, 31, 3, 4, srRESERVED, 0, 0, member()}, GetCaption(419), "Ann", "Roos", "0699", 4456, reserved},
        {"a member at the desk", {0, 31, 0, 0, srRESERVED, 0, 0, member()}, GetCaption(1497), "Ann", "Roos", "0699", 4456, reserved},
        {"over the internet", {0, 31, 0, 3, srRESERVED, 0, 0, member()}, "Internet", "Ann", "Roos", "0699", 4456, reserved},
        {"cancelled with its fee paid", {0, 31, 0, 0, srCANCELED, 2, 0, member()}, GetCaption(1497), "Ann", "Roos", "0699", 4456,
         GetCaption(1462)},
        {"cancelled with its fee to pay", {0, 31, 0, 0, srCANCELED, 1, 0, member()}, GetCaption(1497), "Ann", "Roos", "0699", 4456,
         GetCaption(1461)},
        {"came and started: marked", {0, 31, 0, 0, srCAME, 0, 2, member()}, GetCaption(1497), "Ann", "Roos", "0699", 4456, came + "*"},
        {"came but not done: no mark", {0, 31, 0, 0, srCAME, 0, 5, member()}, GetCaption(1497), "Ann", "Roos", "0699", 4456, came},
        {"a day visitor named by his visitor number", {rtDAYVISITOR, 0, 0, 0, srRESERVED, 0, 0, visitor()}, GetCaption(1497), "Vera",
         "Gast", "", 0, reserved},
        {"an unknown status shows no status and no number", {0, 31, 0, 0, 7, 0, 2, member()}, GetCaption(1497), "Ann", "Roos", "0699", 0,
         ""},
        {"a waiting line has no session state to mark", {0, 31, 0, 0, srRESERVED, 0, std::nullopt, member()}, GetCaption(1497), "Ann",
         "Roos", "0699", 4456, reserved},
        {"a member who is not stored", {0, 99, 0, 0, srRESERVED, 0, 0, {}}, GetCaption(1497), "", "", "", 0, reserved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ShownLineFields f = ShownFieldsOfLine(c.line);
        EXPECT_EQ(f.resTypeStr, c.resType);
        EXPECT_EQ(f.firstName, c.first);
        EXPECT_EQ(f.lastName, c.last);
        EXPECT_EQ(f.mobPhone, c.mobile);
        EXPECT_EQ(f.idMethod, c.idMethod);
        EXPECT_EQ(f.statusStr, c.status);
    }
    // The rows compare captions by number; this ties number 1462 to its words.
    EXPECT_EQ(GetCaption(1462), "Cancelled, paid");
}

// The readers find each line's member or day visitor: a day visitor by his visitor number when
// the line has no client number, and a member's number is never taken for a visitor's.
TEST_P(LineFieldsTest, BothListsReadTheirClientsWithTheLines) {
    // Member 5 shares his number with day visitor 5, so a lookup in the wrong table would show
    // "Not" and "Visitor".
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone1, IDMethod) VALUES (31, 'Ann', 'Roos', '0699', 4456), "
                 "(5, 'Not', 'Visitor', '0600', 77)");
    execSql(d(), "INSERT INTO DayVisitors (ID, Name, LastName, Phone) VALUES (5, 'Vera', 'Gast', '0655')");
    const QDate day(2027, 3, 1);
    const int atom = EnsureAtom(*data_, {6, day, QTime(10, 0)}, QTime(11, 0), 10);
    // The line's own phone 0611 differs from the member's 0699, so the cells show which of the two
    // was read.
    execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, DayVisNo, Cliname, QtyBooked, Status, ExtStatus, ResType, GroupID, "
                 "PhoneNo, Price, Bookdate, BookTime) VALUES "
                 "(?, 0, 31, 0, 'Roos Ann', 1, 3, 2, 0, 0, '0611', 12.5, ?, '08:00:00'), "
                 "(?, 2, 0, 5, 'Gast Vera', 2, 2, 0, 0, 0, '0655', 20, ?, '09:00:00')",
            {atom, day, atom, day});
    const std::vector<DialogLine> lines = ReadDialogLines(*data_, atom, false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(BookingLineCells(lines[0]),
              (QStringList{"Roos Ann", "1", GetCaption(570) + "*", "0611", "4456", "12.50", GetCaption(1497), "Ann", "Roos", "0699"}));
    // The visitor's phone 0655 stands in the line's phone cell only: his mobile cell and his
    // number stay empty.
    EXPECT_EQ(BookingLineCells(lines[1]),
              (QStringList{"Gast Vera", "2", GetCaption(569), "0655", "", "20.00", GetCaption(1497), "Vera", "Gast", ""}));

    InsertWaitingLine(*data_, {{"AtomID", atom}, {"CliType", 2}, {"CliNum", 0}, {"DayVisNo", 5}, {"Cliname", "Gast Vera"},
                               {"QtyBooked", 2}, {"PhoneNo", "0655"}, {"Bookdate", day}, {"BookTime", QTime(8, 30)}});
    InsertWaitingLine(*data_, {{"AtomID", atom}, {"CliType", 0}, {"CliNum", 31}, {"Cliname", "Roos Ann"}, {"QtyBooked", 1},
                               {"PhoneNo", "0611"}, {"Bookdate", day}, {"BookTime", QTime(9, 30)}});
    const std::vector<WaitingLine> wait = ReadWaitingLines(*data_, atom);
    ASSERT_EQ(wait.size(), 2u);
    // Formatted by the default locale of the run, so the expectation is not tied to one country's
    // date form.
    const QString at = QLocale().toString(QDateTime(day, QTime(8, 30)), QLocale::ShortFormat);
    EXPECT_EQ(WaitingLineCells(wait[0]), (QStringList{"Gast Vera", "2", "0655", "", "Vera", "Gast", at, ""}));
    // Leaves out the time cell, which the first line has already covered.
    EXPECT_EQ(WaitingLineCells(wait[1]).mid(0, 6), (QStringList{"Roos Ann", "1", "0611", "4456", "Ann", "Roos"}));
    EXPECT_EQ(WaitingLineCells(wait[1]).last(), "0699");
}

VELDESK_INSTANTIATE_ENGINES(LineFieldsTest);
