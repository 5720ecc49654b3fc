// The current printer of a ticket round: chosen by exact name, stepped aside and restored on a
// terminal server, untouched elsewhere; the printer a ticket prints on by name.
#include "core/base/printer_names.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// The tests speak of printers by position in this list: Bon is 0, Kitchen 1, Office 2. Changing
// the order or the length changes the expected numbers and neighbours below.
const QStringList kPrinters{"Bon in session 7", "Kitchen in session 7", "Office in session 7"};

class PrinterChoiceTest : public ::testing::Test {
protected:
    // The current printer index outlives a test, so it goes back to -1, the default printer, both
    // before and after each one.
    void SetUp() override { SetCurrentPrinterIndex(-1, kPrinters); }
    void TearDown() override { SetCurrentPrinterIndex(-1, kPrinters); }
};

}  // namespace

TEST_F(PrinterChoiceTest, SelectByNameIsExactAndCaseSensitive) {
    const struct {
        const char* name;
        int current;
    } cases[] = {
        // a name that matches no printer exactly leaves the current one
        {"Kitchen in session 7", 1}, {"kitchen in session 7", 1}, {"Kitchen", 1}, {"", 1}, {"Bon in session 7", 0},
    };
    // The cases run on without a reset: the first moves 2 to 1, the next three must leave that 1
    // alone, and the last moves it to 0.
    SetCurrentPrinterIndex(2, kPrinters);
    for (const auto& c : cases) {
        SelectPrinterByName(c.name, kPrinters);
        EXPECT_EQ(CurrentPrinterIndex(), c.current) << c.name;
    }
    EXPECT_EQ(CurrentPrinterName(kPrinters), "Bon in session 7");
    SetCurrentPrinterIndex(9, kPrinters);  // gone from the list: the default printer
    EXPECT_EQ(CurrentPrinterIndex(), -1);
    EXPECT_EQ(CurrentPrinterName(kPrinters), "");
}

TEST_F(PrinterChoiceTest, OffATerminalServerNothingMoves) {
    const TicketPrinterChoice normal{false, 1, -1};
    SetCurrentPrinterIndex(2, kPrinters);
    // Off a terminal server P itself comes back, not the ticket printer 1, and the restore below
    // does not apply that 0: the current printer stays 2.
    EXPECT_EQ(SelectTicketPrinter(0, normal, kPrinters), 0);
    EXPECT_EQ(CurrentPrinterIndex(), 2);
    RestorePrinter(0, normal, kPrinters);
    EXPECT_EQ(CurrentPrinterIndex(), 2);
}

TEST_F(PrinterChoiceTest, OnATerminalServerThePrinterStepsAsideAndComesBack) {
    const struct {
        const char* name;
        // The fields are: on a terminal server, the ticket printer, the default printer, with -1
        // for not set. A ticket printer that is set is the one restored, even over another current
        // printer: ticket printer 0 with current 1 gives 0.
        TicketPrinterChoice choice;
        int current;  // before the round
        int p;
        int restore;  // what SelectTicketPrinter gives
        int aside;    // the current printer while the ticket is built
    } cases[] = {
        {"P 0, no default: its right neighbour", {true, -1, -1}, 2, 0, 2, 1},
        {"P 2, no default: its left neighbour", {true, 0, -1}, -1, 2, 0, 1},
        {"P -1, no default: printer 0", {true, 1, -1}, -1, -1, 1, 0},
        {"P -5 takes the neighbour of the ticket printer", {true, 2, -1}, -1, -5, 2, 1},
        {"P -5, ticket printer 0", {true, 0, -1}, -1, -5, 0, 1},
        {"the default printer set: there", {true, 0, 2}, 1, 0, 0, 2},
        {"no ticket printer: the current one is restored", {true, -1, 2}, 1, 0, 1, 2},
    };
    for (const auto& c : cases) {
        SetCurrentPrinterIndex(c.current, kPrinters);
        // The step aside overwrites the current index, so the way back is kept in r and handed to
        // RestorePrinter.
        const int r = SelectTicketPrinter(c.p, c.choice, kPrinters);
        EXPECT_EQ(r, c.restore) << c.name;
        EXPECT_EQ(CurrentPrinterIndex(), c.aside) << c.name;
        RestorePrinter(r, c.choice, kPrinters);
        EXPECT_EQ(CurrentPrinterIndex(), c.restore) << c.name;
    }
}

TEST_F(PrinterChoiceTest, TheTicketGoesToPrinterPOrToTheRestoredOne) {
    const struct {
        int r;
        int p;
        const char* name;
    } cases[] = {
        {0, 1, "Kitchen in session 7"}, {2, -5, "Office in session 7"}, {2, -1, "Office in session 7"},
        {0, 7, "Bon in session 7"},     {-1, -1, ""},                   {-1, 5, ""},
    };
    // P counts when it is a place in the list; a negative P or one past the end, such as 7 of
    // three, falls back to r, and r = -1 then gives an empty name.
    for (const auto& c : cases) EXPECT_EQ(TicketPrinterNameFor(c.r, c.p, kPrinters), c.name) << c.r << " " << c.p;
    SetTicketPrinterIndex(4);
    EXPECT_EQ(TicketPrinterIndex(), 4);
    // The fixture resets the current printer but not this index, so the test puts it back itself.
    SetTicketPrinterIndex(-1);
}
