/*
 * Decides what the register's table key does and holds the state behind the table screen: the
 * cached table list, the current table, its lines and the client shown for it. The constructor
 * picks the first current table and selectTable() switches it; the ID is looked up in tables_, so
 * that list has to be loaded before. Actions that change tables write to the database first and
 * then read list, table and lines again, so the caches follow it. The changed callback comes last,
 * once the members agree with each other.
 */
#include "pos/table_screen.h"

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/users/users.h"
#include "members/member_fields.h"

#include <algorithm>

namespace vd {

// The order of the tests is the priority. A pending entry alone does not block: with lines in the
// sale and no open price the key still works. When a member-based point of sale and a company both
// apply, the member tables win.
TableKeyAction ChooseTableKeyAction(const TableKeyState& s) {
    if (!s.userLoggedOn) return TableKeyAction::Nothing;
    if (s.entryPending && (!s.saleHasLines || s.awaitingPrice)) return TableKeyAction::Nothing;
    if (s.awaitingPrice) return TableKeyAction::Nothing;
    if (s.memberIdForPda) return TableKeyAction::MemberTables;
    if (s.companySelected) return TableKeyAction::CompanyOrder;
    return TableKeyAction::TableScreen;
}

std::vector<OrderLineInput> TableLinesOfSale(const TData& data, const RegisterSale& sale) {
    if (!sale.lines) return {};
    std::vector<OrderLineInput> out = PriceOrderLines(*sale.lines, RegisterOrderPricing(data, sale, false));
    // A line whose quantity is no number has no quantity on a table.
    std::erase_if(out, [](const OrderLineInput& l) { return l.Amount == 0; });
    return out;
}

int ReadMemberIdMethod(const TData& data, int memberNo) {
    if (memberNo <= 0) return 0;
    return scalar(data.database(), QStringLiteral("SELECT IDMethod FROM Members WHERE Number = ?"), {memberNo}).toInt();
}

bool NeedsKitchenTicket(const std::vector<TableLine>& lines, bool printDishes, int kitchenPrinter) {
    if (!printDishes || kitchenPrinter == -1) return false;
    return std::any_of(lines.begin(), lines.end(), [](const TableLine& l) { return l.dish && !l.printed; });
}

// Looks at printed1 where the kitchen check uses printed, so one dish can be due on both tickets.
// With notKitchenOrder set, a table with nothing but unprinted dishes gives false.
bool NeedsTableOrderTicket(const std::vector<TableLine>& lines, bool tableOrderTicket, int tablePrinter, bool notKitchenOrder) {
    if (!tableOrderTicket || tablePrinter == -1) return false;
    return std::any_of(lines.begin(), lines.end(), [&](const TableLine& l) { return !l.printed1 && !(notKitchenOrder && l.dish); });
}

// ---- the table screen ---------------------------------------------------------------------

TableScreen::TableScreen(TData& data, Args args) : data_(data), args_(std::move(args)) {
    // An unknown waiter ends up with level 0, which is below the 3 that add() asks for to pass
    // another waiter's lock.
    if (args_.waiterLevel < 0) {
        const std::optional<UserRecord> u = findUserByNumber(data_, args_.waiterNo);
        args_.waiterLevel = u ? u->AccessLevel : 0;
    }
    addShown_ = args_.showAddButton;
    reloadTables();
    int table = 0;
    // A table from the floor plan goes before the client's own. Only in the second case can
    // clientHasTable_ become true, and add() then refuses to put the client on a further table.
    if (args_.tableId > 0) {
        table = args_.tableId;
    } else if (args_.clientNo > 0) {
        bool byCliNum = false;
        if (const std::optional<int> t = FindClientTable(data_, args_.pos, args_.clientNo, &byCliNum)) {
            table = *t;
            clientHasTable_ = byCliNum;
        }
    }
    selectTable(table);
}

void TableScreen::reloadTables() { tables_ = ReadTableList(data_, args_.pos); }

QString TableScreen::currentTableText() const {
    if (!current_) return QString();
    return QString::number(current_->number) + QLatin1Char(' ') + current_->name;
}

void TableScreen::reloadLines() {
    lines_ = current_ ? ReadTableLines(data_, current_->id) : std::vector<TableLine>{};
}

void TableScreen::selectTable(int tableId) {
    const auto it = std::find_if(tables_.begin(), tables_.end(), [&](const TableListEntry& e) { return e.table.id == tableId; });
    // The table is read again rather than taken from the list, so one that vanished since the last
    // reload leaves current_ empty, and lines and client with it.
    if (it != tables_.end()) current_ = ReadTable(data_, tableId);
    else if (!tables_.empty()) current_ = ReadTable(data_, tables_.front().table.id);
    else current_.reset();
    Selection.clear();
    reloadLines();
    showTableClient();
    notify();
}

void TableScreen::previousTable() {
    // Starts at 1 so that i - 1 stays valid; on the first table nothing happens, there is no wrap
    // to the end.
    for (size_t i = 1; i < tables_.size(); ++i)
        if (tables_[i].table.id == currentTableId()) return selectTable(tables_[i - 1].table.id);
}

void TableScreen::nextTable() {
    for (size_t i = 0; i + 1 < tables_.size(); ++i)
        if (tables_[i].table.id == currentTableId()) return selectTable(tables_[i + 1].table.id);
}

bool TableScreen::search(const QString& typed, bool byNumber) {
    const QString text = typed.trimmed().toUpper();
    if (text.isEmpty() || tables_.empty()) return false;
    const TableListEntry* found = nullptr;
    if (byNumber) {
        bool ok = false;
        const int n = text.toInt(&ok);
        // Text that is no number counts as 0. With tables 2, 5 and 9, typing 6 selects 9, and
        // typing 12 also selects 9 as the last one.
        const int wanted = ok ? n : 0;
        // The nearest: the first table whose number is not below the one typed, else the last.
        for (const TableListEntry& e : tables_)
            if (e.table.number >= wanted) {
                found = &e;
                break;
            }
        if (!found) found = &tables_.back();
    } else {
        std::vector<const TableListEntry*> byName;
        for (const TableListEntry& e : tables_) byName.push_back(&e);
        // Sorts pointers, so tables_ keeps its order by number for the previous and next keys.
        std::sort(byName.begin(), byName.end(), [](auto* a, auto* b) { return a->table.name.toUpper() < b->table.name.toUpper(); });
        for (const TableListEntry* e : byName)
            if (e->table.name.toUpper() >= text) {
                found = e;
                break;
            }
        if (!found) found = byName.back();
    }
    selectTable(found->table.id);
    return true;
}

void TableScreen::showTableClient() {
    if (!current_) {
        tableClientNo_ = 0;
        clientSelected_ = false;
        return;
    }
    // A guest table without a member shows no client, while other tables count as having their
    // client selected even when cliNum is 0.
    if (current_->guest && current_->memberNo == 0) {
        tableClientNo_ = 0;
        clientSelected_ = false;
        return;
    }
    tableClientNo_ = current_->cliNum;
    clientSelected_ = true;
}

QString TableScreen::tableClientName() const {
    return tableClientNo_ > 0 ? MemberFullNameOf(data_, tableClientNo_) : QString();
}

bool TableScreen::clockKeyShown() const { return current_ && current_->minuteProduct > 0; }
bool TableScreen::clockPressed() const { return current_ && current_->startTime.isValid() && current_->clockRunning; }

void TableScreen::notify() {
    if (changed) changed();
}

// A result with neither done nor a message means that the call was ignored, the table was gone or
// a question was answered No. An empty confirm counts as No as well.
TableScreen::AddResult TableScreen::add(const RegisterSale& sale, const std::function<bool(int)>& confirm) {
    AddResult r;
    if (busy_ || !current_) return r;
    const int tableId = current_->id;
    current_ = ReadTable(data_, tableId);
    if (!current_) {
        reloadTables();
        selectTable(0);
        return r;
    }
    reloadLines();
    const bool hasLines = !lines_.empty();
    // Early word of the waiter lock; MoveSaleLinesToTable checks it again under the table's lock.
    if (hasLines && current_->lockFirst && args_.waiterLevel < 3 && lines_.front().waiterId != args_.waiterNo) {
        r.message = kMsgTableOtherWaiter;
        return r;
    }
    const int registerClient = args_.clientNo;
    int client = tableClientNo_;
    if (current_->cliNum == 0 && registerClient > 0) {
        if (clientHasTable_) {
            r.message = kMsgClientHasTable;
            return r;
        }
        if (hasLines && !(confirm && confirm(kMsgPutClientOnTable))) return r;
        client = registerClient;
        SetTableClient(data_, tableId, client);
        tableClientNo_ = client;
    } else if (tableClientNo_ != registerClient && !(tableClientNo_ == 0 && registerClient <= 0) && !current_->guest) {
        // Reached when table and register have different clients. After a Yes the table's client
        // is kept: table client 12 and register client 30 hand over with 12.
        if (!(confirm && confirm(kMsgTableOfOtherClient))) return r;
    }

    // Blocks a second add() while this one runs. The catch resets it before passing the exception
    // on, or later calls would be ignored.
    busy_ = true;
    TableHandOverResult handed;
    try {
        TableHandOver h;
        h.tableId = tableId;
        h.waiterNo = args_.waiterNo;
        h.waiterLevel = args_.waiterLevel;
        h.clientNo = client;
        h.lines = TableLinesOfSale(data_, sale);
        handed = MoveSaleLinesToTable(data_, h);
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
    if (!handed.ok()) {
        r.message = handed.message;
        return r;
    }
    r.done = true;
    r.lineIds = handed.lineIds;

    linesTaken_ = true;
    addShown_ = false;
    reloadTables();
    current_ = ReadTable(data_, tableId);
    reloadLines();
    showTableClient();
    notify();
    return r;
}

// Also runs after a refused delete or move, which then just refreshes the screen. While the table
// stays, only this line leaves Selection; other selected quantities are kept.
void TableScreen::afterLineLeft(int lineId, int otherwise) {
    reloadTables();
    const int tableId = current_ ? current_->id : 0;
    current_ = ReadTable(data_, tableId);
    if (!current_) {
        selectTable(otherwise);  // a guest table went with its last line
        return;
    }
    reloadLines();
    Selection.erase(lineId);
    notify();
}

bool TableScreen::deleteLine(int lineId) {
    if (!current_ || lines_.empty()) return false;
    const bool done = DeleteTableLine(data_, lineId, args_.waiterName);
    afterLineLeft(lineId, 0);
    return done;
}

bool TableScreen::moveLine(int lineId, int targetTableId) {
    if (!current_ || targetTableId <= 0) return false;
    const bool done = MoveTableLine(data_, lineId, targetTableId);
    afterLineLeft(lineId, targetTableId);
    return done;
}

int TableScreen::moveTable(int targetTableId) {
    if (!current_ || targetTableId <= 0) return 0;
    const int message = MoveWholeTable(data_, current_->id, targetTableId);
    reloadTables();
    if (message != 0) return message;
    // current_ is still the copy from before the move, so its ID can be tested: if the source
    // table still exists it stays current, otherwise the screen follows the lines to the target.
    selectTable(ReadTable(data_, current_->id) ? current_->id : targetTableId);
    return 0;
}

int TableScreen::compress() {
    if (!current_) return 0;
    const int removed = CompressTableLines(data_, current_->id);
    reloadTables();
    current_ = ReadTable(data_, current_->id);
    reloadLines();
    // Compressing can remove lines, so quantities kept per line ID may no longer fit.
    Selection.clear();
    notify();
    return removed;
}

int TableScreen::createGuestTable(const QString& name, int floor) {
    NewGuestTable g;
    g.pos = args_.pos;
    g.floor = floor;
    g.name = name;
    const int id = CreateGuestTable(data_, g);
    // The list must hold the new table before selectTable() looks for it; otherwise the first
    // table would become current.
    reloadTables();
    selectTable(id);
    return id;
}

std::optional<QString> TableScreen::courseCall(int course) const {
    if (!current_ || lines_.empty() || course < 1 || course > 6) return std::nullopt;
    const WorkstationSettings& s = ws();
    if (NextCoursePrinterIndex(course, s.KitchenPrinter, s.TablePrinter) < 0) return std::nullopt;
    const QString caption = course == 6 ? GetCaption(kCapCourseNext) : CourseCaption(course);
    return GetMessageText(kMsgCourseTicket).arg(caption);
}

std::vector<TableListEntry> TableScreen::moveTargets() const {
    std::vector<TableListEntry> out;
    for (const TableListEntry& e : tables_)
        if (e.table.id != currentTableId()) out.push_back(e);
    return out;
}

}  // namespace vd
