#pragma once
// The restaurant table screen without its window: the register's table key, the tables of the
// point of sale and the current table's lines, the hand-over of the register's sale onto a
// table with its client questions and the waiter lock, deleting, moving and compressing lines,
// the guest table and the course keys. The window (pos/ui/table_screen_form.h) shows what this
// holds and asks its questions; every write goes through pos/restaurant_tables.h.
#include "pos/register_sale.h"
#include "pos/restaurant_tables.h"
#include "pos/restaurant_tickets.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kCapTableKey = 375;
inline constexpr int kCapCompanyOrderKey = 1464;
inline constexpr int kCapTableScreen = 376;
inline constexpr int kCapWaiter = 216;
inline constexpr int kCapTableClient = 378;
inline constexpr int kCapTableNumber = 83;
inline constexpr int kCapLineProduct = 143;
inline constexpr int kCapLineQuantity = 139;
inline constexpr int kCapLineAmount = 144;
inline constexpr int kCapLineSelected = 1485;
inline constexpr int kCapTablePay = 140;
inline constexpr int kCapTableClose = 92;
inline constexpr int kCapCourseNext = 1663;
inline constexpr int kCapGuestTable = 1187;
inline constexpr int kCapTableSearch = 28;
inline constexpr int kCapCompress = 1379;
inline constexpr int kCapPaySelection = 1484;
inline constexpr int kCapGuestTableTitle = 1188;
inline constexpr int kCapGuestTableFloor = 722;
inline constexpr int kCapSave = 29;
inline constexpr int kCapDeletedAfterBill = 5961;
inline constexpr int kCapDeletedBeforeBill = 5960;
inline constexpr int kMsgCourseTicket = 203;  // "%s" course text

// ---- the register's table key ---------------------------------------------------------------

enum class TableKeyAction { Nothing, MemberTables, CompanyOrder, TableScreen };
struct TableKeyState {
    bool userLoggedOn = false;     // edUser not empty
    bool entryPending = false;     // sbEnter enabled
    bool saleHasLines = false;
    bool awaitingPrice = false;    // an open price not typed yet
    bool memberIdForPda = false;   // the point of sale's restaurant works per member
    bool companySelected = false;
};
// Nothing without a staff member, or while an entry is pending on an empty sale or an open price
// is still to be typed; else the member tables, the company order or the table screen.
TableKeyAction ChooseTableKeyAction(const TableKeyState& s);

// The sale's lines as they go onto a table: as the register charged them (the discount line
// left out and spread so that the lines add up to the sale's total), the catalogue giving name,
// VAT, dish and course; a line whose quantity is no number is left out.
std::vector<OrderLineInput> TableLinesOfSale(const TData& data, const RegisterSale& sale);

// The identification number (IDMethod) of a member; 0 without one.
int ReadMemberIdMethod(const TData& data, int memberNo);

// ---- tickets ------------------------------------------------------------------------------

// Whether the hand-over's tickets are printed (the settings) and have lines to print; the
// tickets themselves are pos/ui/restaurant_ticket_print.h's.
bool NeedsKitchenTicket(const std::vector<TableLine>& lines, bool printDishes, int kitchenPrinter);
bool NeedsTableOrderTicket(const std::vector<TableLine>& lines, bool tableOrderTicket, int tablePrinter, bool notKitchenOrder);

// ---- the table screen ---------------------------------------------------------------------

class TableScreen {
public:
    struct Args {
        bool showAddButton = false;  // the register has sale lines
        QString waiterName;
        int waiterNo = 0;
        int waiterLevel = -1;        // -1: read from the users
        int clientNo = 0;            // the register's client
        QDateTime payDate;
        int tableId = 0;             // the floor plan's table; 0 none
        int pos = 0;
        bool tablesPro = false;
    };
    TableScreen(TData& data, Args args);

    const Args& args() const { return args_; }
    TData& data() { return data_; }

    // The tables of the point of sale, by number, with their lines' count and sum.
    const std::vector<TableListEntry>& tables() const { return tables_; }
    void reloadTables();
    int currentTableId() const { return current_ ? current_->id : 0; }
    const std::optional<RestaurantTable>& current() const { return current_; }
    QString currentTableText() const;   // "Number Name"
    // The current table's lines, grouped by hand-over (stamp and waiter) as written.
    const std::vector<TableLine>& lines() const { return lines_; }
    void reloadLines();
    // Makes the table current (0 or gone: the first); the selection is cleared and the client
    // shown again (ShowTableClient).
    void selectTable(int tableId);
    void previousTable();
    void nextTable();
    // edSearch: the nearest table by number (a number typed) or by name; true when found.
    bool search(const QString& text, bool byNumber);

    // ShowTableClient: the table's client, and whether its clock key shows.
    int tableClientNo() const { return tableClientNo_; }
    bool clientSelected() const { return clientSelected_; }
    QString tableClientName() const;  // the full name of the member; empty without one
    bool clockKeyShown() const;
    bool clockPressed() const;

    // --- the add key
    struct AddResult {
        bool done = false;    // the lines went onto the table
        int message = 0;      // a refusal shown (54, 147)
        std::vector<int> lineIds;
    };
    // The client questions (147 refused, 148 and 232 asked through `confirm`), then the
    // hand-over under the table's lock (54 refused). The window prints the tickets after it.
    AddResult add(const RegisterSale& sale, const std::function<bool(int message)>& confirm);
    bool busy() const { return busy_; }
    bool linesTaken() const { return linesTaken_; }
    bool addShown() const { return addShown_; }

    // --- line and table keys
    bool deleteLine(int lineId);                   // the "x" key
    bool moveLine(int lineId, int targetTableId);  // a line with its amount
    int moveTable(int targetTableId);              // 0, or 149 refused
    int compress();                                // after message 252 was answered Yes
    // The guest table: made and current once the guest form saved it; its ID.
    int createGuestTable(const QString& name, int floor);
    // A course key (1 .. 6): the call to print (message 203 with the course's caption); nothing
    // when the table has no lines or the course's printer is -1.
    std::optional<QString> courseCall(int course) const;
    // The tables a line or the table may move to (all of the point of sale but the current).
    std::vector<TableListEntry> moveTargets() const;

    // --- for the billing side of the screen (clock, split selection, pay)
    // Selection: line ID -> selected quantity; cleared whenever another table becomes current.
    std::map<int, int> Selection;
    // Called after the current table or its lines changed (the window refreshes).
    std::function<void()> changed;

private:
    void showTableClient();
    void notify();
    // After a line left the current table: the list and the lines again; a table that went with
    // it gives way to `otherwise` (0: the first).
    void afterLineLeft(int lineId, int otherwise);

    TData& data_;
    Args args_;
    std::vector<TableListEntry> tables_;
    std::optional<RestaurantTable> current_;
    std::vector<TableLine> lines_;
    int tableClientNo_ = 0;
    bool clientSelected_ = false;
    bool clientHasTable_ = false;
    bool busy_ = false;
    bool linesTaken_ = false;
    bool addShown_ = false;
};

}  // namespace vd
