/*
 * Keeps the restaurant tables and the lines on their open bills: reading, adding, moving, merging,
 * paying, striking off and printing. The usual path of a change is a transaction, lockTable (or
 * lockLineAndTable when just the line is known), the edit in TableList, syncOpenedAmount to bring
 * the bill back to the sum of its unpaid lines, freeWhenEmpty where a table may have lost its last
 * line, then the commit and the change notices. The table row's lock is what the desks share, so
 * decisions such as "has it lines" are taken after it is held. Plain reads take no lock and can be
 * out of date when a change starts.
 */
#include "pos/restaurant_tables.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/table_orders.h"
#include "ledger/vat_split.h"
#include "pos/floor_plans.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace vd {

namespace {

// The same names serve as table names for the row helpers and as the subject of notifyChanged.
const QString kTables = QStringLiteral("tables");
const QString kLines = QStringLiteral("TableList");
const QString kClients = QStringLiteral("TableClients");
const QString kDelProd = QStringLiteral("DelProd");

// Turns a stored row into the struct. NULL numbers read as 0, so floor, lighting, minuteProduct
// and cliNum use 0 for "none". The clock's state comes from the column MEMBER, which is a flag;
// the member's number is in MEMBERNO.
RestaurantTable tableOf(const QVariantMap& r) {
    RestaurantTable t;
    t.id = valueOf(r, QStringLiteral("ID")).toInt();
    t.pos = valueOf(r, QStringLiteral("POS")).toInt();
    t.name = valueOf(r, QStringLiteral("Name")).toString();
    t.number = valueOf(r, QStringLiteral("Number")).toInt();
    t.lockFirst = valueOf(r, QStringLiteral("LockFirst")).toBool();
    // NULL is kept apart from zero: an unset openedAmount means that no bill is open, 0.00 that a
    // bill is open with nothing owed. MoveSaleLinesToTable decides on this whether the table
    // starts afresh.
    const QVariant opened = valueOf(r, QStringLiteral("OpenedAmount"));
    if (!opened.isNull()) t.openedAmount = Money::fromVariant(opened);
    t.startDate = valueOf(r, QStringLiteral("Startdate")).toDate();
    t.startTime = valueOf(r, QStringLiteral("StartTime")).toTime();
    t.ticket = valueOf(r, QStringLiteral("Ticket")).toBool();
    t.cliNum = valueOf(r, QStringLiteral("CliNum")).toInt();
    t.takeAway = valueOf(r, QStringLiteral("TakeAway")).toBool();
    t.takeAwayVat = valueOf(r, QStringLiteral("TakeAwayVAT")).toDouble();
    t.floor = valueOf(r, QStringLiteral("Floor")).toInt();
    t.guest = valueOf(r, QStringLiteral("Guest")).toBool();
    t.lighting = valueOf(r, QStringLiteral("Lighting")).toInt();
    t.minuteProduct = valueOf(r, QStringLiteral("MinuteProduct")).toInt();
    t.memberNo = valueOf(r, QStringLiteral("MEMBERNO")).toInt();
    t.clockRunning = valueOf(r, QStringLiteral("MEMBER")).toBool();
    return t;
}

// A NULL ClientID reads as 0, which agrees with syncOpenedAmount, where NULL and 0 both mark a
// line still owed by the table.
TableLine lineOf(const QVariantMap& r) {
    TableLine l;
    l.id = valueOf(r, QStringLiteral("ID")).toInt();
    l.pos = valueOf(r, QStringLiteral("Pos")).toInt();
    l.tableNo = valueOf(r, QStringLiteral("TableNo")).toInt();
    l.productsNo = valueOf(r, QStringLiteral("ProductsNo")).toInt();
    l.productName = valueOf(r, QStringLiteral("ProductName")).toString();
    l.amount = valueOf(r, QStringLiteral("Amount")).toDouble();
    l.priceExclVat = Money::fromVariant(valueOf(r, QStringLiteral("PriceExclVAT")));
    l.vatPercent = valueOf(r, QStringLiteral("VATproc")).toDouble();
    l.vat = Money::fromVariant(valueOf(r, QStringLiteral("VAT")));
    l.priceInclVat = Money::fromVariant(valueOf(r, QStringLiteral("PriceInclVAT")));
    l.price = Money::fromVariant(valueOf(r, QStringLiteral("Price")));
    l.waiterId = valueOf(r, QStringLiteral("WaiterID")).toInt();
    l.printed = valueOf(r, QStringLiteral("Printed")).toBool();
    l.dish = valueOf(r, QStringLiteral("Dish")).toBool();
    l.printed1 = valueOf(r, QStringLiteral("Printed1")).toBool();
    l.kitchenGroup = valueOf(r, QStringLiteral("KitchenGroup")).toInt();
    l.pType = valueOf(r, QStringLiteral("PType")).toInt();
    l.stamp = valueOf(r, QStringLiteral("Stamp")).toDateTime();
    l.clientId = valueOf(r, QStringLiteral("ClientID")).toInt();
    return l;
}

// One try at locking the table a line is on. A line can move to another table between the read
// of its table and the lock: the lock of the table it left is then given back before the next
// try, so that a desk never holds one table while it waits for another out of the order of their
// IDs (a move holds both, and the two desks would wait for each other). PostgreSQL gives back
// the row locks taken since a savepoint when the savepoint is rolled back to; SQLite has one
// writer and no row locks.
class LockTry {
public:
    // Needs the caller's transaction to be open already, since PostgreSQL refuses a savepoint
    // outside one. There is no destructor: a try that ends with neither keep() nor giveBack()
    // leaves its savepoint to the end of the transaction.
    explicit LockTry(TData& data) : db_(data.database()), on_(data.dialect().isPostgres()) {
        if (on_) execSql(db_, QStringLiteral("SAVEPOINT table_line_lock"));
    }
    // The locks are kept for the rest of the transaction.
    void keep() {
        // Releasing a savepoint drops the marker and leaves the row locks with the surrounding
        // transaction.
        if (on_) execSql(db_, QStringLiteral("RELEASE SAVEPOINT table_line_lock"));
        on_ = false;
    }
    // The locks of this try are given back.
    void giveBack() {
        if (on_) {
            // Rolling back to a savepoint undoes the locks but leaves the savepoint itself in
            // place; the release removes it, so that repeated tries do not pile up savepoints of
            // the same name.
            execSql(db_, QStringLiteral("ROLLBACK TO SAVEPOINT table_line_lock"));
            execSql(db_, QStringLiteral("RELEASE SAVEPOINT table_line_lock"));
        }
        on_ = false;
    }

private:
    QSqlDatabase db_;
    // True while a savepoint of this try is open. It starts false on SQLite, which turns the other
    // methods into no-ops there.
    bool on_;
};

// The table row, locked until the transaction ends: every change of a table and its lines
// takes it first, so that changes of one table from several desks run one after the other.
std::optional<RestaurantTable> lockTable(TData& data, int tableId) {
    const std::optional<QVariantMap> row = lockStoredRow(data, kTables, QStringLiteral("ID = ?"), {tableId});
    if (!row) return std::nullopt;
    return tableOf(*row);
}

// OpenedAmount := the sum of the table's unpaid lines; a table without them keeps an empty
// bill empty (and a bill that was open stays open at 0.00 until it is freed). A line that
// carries a member's ClientID is a member's round, paid on his card when it was put on the
// table: it stays on the table but is no longer owed.
void syncOpenedAmount(TData& data, int tableId) {
    // One look at the lines: their sum is empty when there are none (every line has its price).
    execSql(data.database(),
            QStringLiteral("UPDATE tables SET OpenedAmount = COALESCE((SELECT ROUND(SUM(PriceInclVAT), 2) FROM TableList "
                           "WHERE TableNo = ? AND COALESCE(ClientID, 0) = 0), CASE WHEN OpenedAmount IS NULL THEN NULL ELSE 0 END) WHERE ID = ?"),
            {tableId, tableId});
}

// A line with its table locked: the table the line is on is read, locked, and the line read
// again on it, so that a line another desk moved meanwhile is followed to the table it is on
// now (and that table is the one locked). Nothing when the line is gone.
struct LockedLine {
    RestaurantTable table;
    TableLine line;
};
std::optional<LockedLine> lockLineAndTable(TData& data, int lineId) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QVariant tableNo = scalar(data.database(), QStringLiteral("SELECT TableNo FROM TableList WHERE ID = ?"), {lineId});
        // An invalid value means the line is gone, a null one that it is on no table; callers
        // answer both with false.
        if (!tableNo.isValid() || tableNo.isNull()) return std::nullopt;
        LockTry lockTry(data);
        const std::optional<RestaurantTable> t = lockTable(data, tableNo.toInt());
        const std::vector<QVariantMap> rows = selectRows(data, kLines, QStringLiteral("ID = ? AND TableNo = ?"), {lineId, tableNo});
        if (!rows.empty()) {
            // The line is there but its table row is not, so there is no row to lock and no bill
            // to keep in step. This is treated as broken data, not as a line that moved.
            if (!t) throw DbError(QStringLiteral("table line %1 is on a table that no longer exists").arg(lineId));
            lockTry.keep();
            return LockedLine{*t, lineOf(rows.front())};
        }
        lockTry.giveBack();
    }
    // Reached after eight tries that each lost the race; failing ends the transaction's wait
    // instead of looping without limit.
    throw DbError(QStringLiteral("table line %1 keeps moving between tables").arg(lineId));
}

// Counts in the members' paid rounds as well as what is owed: a table with 0.00 to pay can still
// have lines and is then not empty. The limit of one row makes this a test of existence, whatever
// the length of the bill.
bool tableHasLines(TData& data, int tableId) {
    return scalar(data.database(), data.dialect().limit(QStringLiteral("SELECT ID FROM TableList WHERE TableNo = ?"), 1), {tableId})
        .isValid();
}

// A table whose last line went: a guest table is deleted, any other has its bill, start,
// client and clock emptied (a running clock is left to run: its time is still to be charged).
// True when it was freed.
bool freeWhenEmpty(TData& data, const RestaurantTable& t) {
    // The row passed in may have been read before the lines changed; just its ID, guest flag and
    // clock flag are used here, while the lines are looked up anew.
    if (tableHasLines(data, t.id)) return false;
    // The clock holds back a fixed table only. A guest table without lines is removed even if its
    // clock runs.
    if (!t.guest && t.clockRunning) return false;
    if (t.guest) {
        // The seats go before the table row, so that none is left pointing at a table that no
        // longer exists.
        deleteRows(data, kClients, QStringLiteral("TableNo = ?"), {t.id});
        deleteRows(data, kTables, QStringLiteral("ID = ?"), {t.id});
    } else {
        // The bill becomes NULL and not 0.00, which is how the next hand-over recognises a table
        // whose bill it has to open.
        updateRows(data, kTables,
                   {{QStringLiteral("OpenedAmount"), QVariant()}, {QStringLiteral("Startdate"), QVariant()},
                    {QStringLiteral("StartTime"), QVariant()}, {QStringLiteral("CliNum"), QVariant()},
                    {QStringLiteral("MEMBER"), false}},
                   QStringLiteral("ID = ?"), {t.id});
    }
    return true;
}

void notifyTables(TData& data) {
    data.notifyChanged(kTables);
    data.notifyChanged(kLines);
}

// The price of one unit worked back from a line total, for lines that come without a unit price.
// 10.00 for 3 units gives 3.33; three times that is 9.99, so the total stays the amount that
// counts and is not rebuilt from the unit. A quantity of practically zero would divide by zero,
// and the total itself is returned.
Money unitOf(Money total, double qty) {
    if (std::abs(qty) < 1e-9) return RoundToCents(total);
    return RoundToCents(total.times(1.0 / qty));
}

// The columns a new line has in common whatever its product. Pos is taken from the table, so line
// and table agree on the point of sale, and both print marks start false, so that the line is
// still to be claimed for the kitchen ticket and the table-order ticket.
QVariantMap lineRow(const RestaurantTable& t, int waiterId, const QDateTime& stamp) {
    return {{QStringLiteral("Pos"), t.pos},          {QStringLiteral("TableNo"), t.id},
            {QStringLiteral("WaiterID"), waiterId},  {QStringLiteral("Printed"), false},
            {QStringLiteral("Printed1"), false},     {QStringLiteral("Stamp"), stamp}};
}

// Fills the amount columns so that excl + VAT = incl to the cent. Without `excl` the total is
// split by the rate: 12.10 at 21 % gives 10.00 and 2.10. With it, the given amount is kept and VAT
// takes the difference: 12.10 with 10.01 excl gives 2.09. `unit` is stored as passed and has no
// part in the split.
void setAmounts(QVariantMap& row, Money total, Money unit, double vatPercent, const std::optional<Money>& excl) {
    InclVatSplit split = SplitInclVat(total, vatPercent);
    if (excl) split = {RoundToCents(*excl), split.incl - RoundToCents(*excl), split.incl};
    row.insert(QStringLiteral("PriceInclVAT"), split.incl.toVariant());
    row.insert(QStringLiteral("PriceExclVAT"), split.excl.toVariant());
    row.insert(QStringLiteral("VAT"), split.vat.toVariant());
    row.insert(QStringLiteral("VATproc"), vatPercent);
    row.insert(QStringLiteral("Price"), unit.toVariant());
}

// The start, client and printed bill of a table whose bill opens with these lines.
QVariantMap openingOf(const RestaurantTable& t, int clientNo, const QDateTime& at) {
    QVariantMap change;
    // While the clock runs, the start is the moment from which time is charged, so a first order
    // must not overwrite it.
    if (!t.clockRunning) {
        change.insert(QStringLiteral("Startdate"), at.date());
        change.insert(QStringLiteral("StartTime"), at.time());
    }
    // Skipped for a guest table whose clock is stopped, which keeps the client it was created
    // with. A fixed table takes the client of the bill being opened, and so does a guest table
    // with a running clock.
    if (!(t.guest && !t.clockRunning)) change.insert(QStringLiteral("CliNum"), clientNo);
    return change;
}

}  // namespace

// ---- reading ------------------------------------------------------------------------------

std::optional<RestaurantTable> ReadTable(const TData& data, int tableId) {
    // An unlocked read, good for showing a table. A change that depends on these values has to
    // read them through lockTable, as another desk may write in between.
    const std::vector<QVariantMap> rows = selectRows(data, kTables, QStringLiteral("ID = ?"), {tableId});
    if (rows.empty()) return std::nullopt;
    return tableOf(rows.front());
}

// Ordered by ID, that is by entry. CompressTableLines relies on it: the oldest line of a group is
// the one that survives.
std::vector<TableLine> ReadTableLines(const TData& data, int tableId) {
    std::vector<TableLine> out;
    for (const QVariantMap& r : selectRows(data, kLines, QStringLiteral("TableNo = ?"), {tableId}, QStringLiteral("ID")))
        out.push_back(lineOf(r));
    return out;
}

// The result follows the line IDs and not the order of `lineIds`, and it is shorter than the
// request when some lines have been paid or deleted since. Callers should match on the line's id
// and not on the position.
std::vector<TableLine> ReadTableLinesById(const TData& data, const std::vector<int>& lineIds) {
    std::vector<TableLine> out;
    if (lineIds.empty()) return out;
    const QString where = QStringLiteral("ID IN (SELECT n FROM %1 x)").arg(data.dialect().numberList());
    for (const QVariantMap& r : selectRows(data, kLines, where, {Dialect::numberListValue(lineIds)}, QStringLiteral("ID")))
        out.push_back(lineOf(r));
    return out;
}

// Two reads instead of one per table: the tables in display order first, then counts and sums
// grouped by table, joined through the map from table ID to position in the result. A table
// without lines keeps 0 and 0.00. linesTotal includes members' paid rounds, which OpenedAmount
// leaves out: 10.00 owed plus a 4.00 paid round shows 14.00 here against a bill of 10.00.
std::vector<TableListEntry> ReadTableList(const TData& data, int pos) {
    std::vector<TableListEntry> out;
    std::map<int, size_t> at;
    for (const QVariantMap& r : selectRows(data, kTables, QStringLiteral("POS = ?"), {pos}, QStringLiteral("Number, ID"))) {
        at[valueOf(r, QStringLiteral("ID")).toInt()] = out.size();
        out.push_back({tableOf(r), 0, Money()});
    }
    if (out.empty()) return out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT l.TableNo, COUNT(*), SUM(l.PriceInclVAT) FROM TableList l JOIN tables t ON t.ID = l.TableNo "
                                         "WHERE t.POS = ? GROUP BY l.TableNo"),
                          {pos});
    while (q.next()) {
        const auto it = at.find(q.value(0).toInt());
        // A table created between the two reads has lines here but no entry in the list.
        if (it == at.end()) continue;
        out[it->second].lineCount = q.value(1).toInt();
        out[it->second].linesTotal = RoundToCents(Money::fromVariant(q.value(2)));
    }
    return out;
}

// Looks for the client of the bill (CliNum) first and falls back to the member a table was made
// for (MEMBERNO); `byCliNum` tells the caller which one matched and is false when nothing did.
// With several matches the lowest ID wins.
std::optional<int> FindClientTable(const TData& data, int pos, int clientNo, bool* byCliNum) {
    if (byCliNum) *byCliNum = false;
    if (clientNo <= 0) return std::nullopt;
    const QSqlDatabase db = data.database();
    QVariant id = scalar(db, QStringLiteral("SELECT MIN(ID) FROM tables WHERE POS = ? AND CliNum = ?"), {pos, clientNo});
    // MIN over no rows yields one row holding NULL, so the test is for null and not for a valid
    // result.
    if (!id.isNull()) {
        if (byCliNum) *byCliNum = true;
        return id.toInt();
    }
    id = scalar(db, QStringLiteral("SELECT MIN(ID) FROM tables WHERE POS = ? AND MEMBERNO = ?"), {pos, clientNo});
    if (!id.isNull()) return id.toInt();
    return std::nullopt;
}

// ---- the hand-over of a sale ----------------------------------------------------------------

TableHandOverResult MoveSaleLinesToTable(TData& data, const TableHandOver& h) {
    TableHandOverResult result;
    // One moment for the whole hand-over: the new lines and, if the bill opens now, the table's
    // start share it. An empty hand-over returns with the stamp alone and touches no table.
    result.stamp = h.stamp.isValid() ? h.stamp : QDateTime::currentDateTime();
    if (h.lines.empty()) return result;
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const std::optional<RestaurantTable> t = lockTable(data, h.tableId);
    // A table that is gone throws, whereas the refusal for another waiter's table comes back as a
    // message in the result.
    if (!t) throw DbError(QStringLiteral("restaurant table %1 no longer exists").arg(h.tableId));

    // The first waiter's lock, under the table's lock: a waiter below level 3 adds only to a
    // table whose first line is his own.
    QSqlQuery first = execSql(db, data.dialect().limit(QStringLiteral("SELECT WaiterID FROM TableList WHERE TableNo = ? ORDER BY ID"), 1),
                              {h.tableId});
    // Read before the new lines go in, because afterwards the table would always have lines. It
    // also guards the test below, as first.value is not looked at when there is no row.
    const bool hadLines = first.next();
    if (hadLines && t->lockFirst && h.waiterLevel < 3 && first.value(0).toInt() != h.waiterNo) {
        result.message = kMsgTableOtherWaiter;
        return result;
    }

    // Add-on-group products follow the course of the line before them.
    std::vector<int> ids;
    // Lines without a catalogue product (number 0 or negative) are not looked up and count as
    // ordinary products below.
    for (const OrderLineInput& l : h.lines)
        if (l.ProductsNo > 0) ids.push_back(l.ProductsNo);
    std::map<int, bool> addOn;
    if (!ids.empty()) {
        // One placeholder a product: the key's index serves the few products of a sale, where
        // a list bound as one value leaves the planner guessing and scanning the catalogue.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        QVariantList values(ids.begin(), ids.end());
        QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, AddOnGroup FROM Products WHERE ID IN (%1)").arg(QStringList(qsizetype(ids.size()), QStringLiteral("?")).join(QLatin1Char(','))),
                              values);
        while (q.next()) addOn[q.value(0).toInt()] = q.value(1).toBool();
    }

    std::vector<QVariantMap> rows;
    // The course carried from line to line. Example: a main dish of kitchen group 2 sets it to 2,
    // an add-on after it is stored with 2 whatever its own group says, and the next ordinary
    // product of group 3 sets it to 3. An add-on at the head of the hand-over has no line before
    // it and gets 0.
    int course = 0;
    for (const OrderLineInput& l : h.lines) {
        QVariantMap row = lineRow(*t, h.waiterNo, result.stamp);
        const auto a = addOn.find(l.ProductsNo);
        if (a == addOn.end() || !a->second) course = l.KitchenGroup;
        row.insert(QStringLiteral("ProductsNo"), l.ProductsNo);
        row.insert(QStringLiteral("ProductName"), l.ProductName.left(48));
        row.insert(QStringLiteral("Dish"), l.Dish);
        row.insert(QStringLiteral("KitchenGroup"), course);
        row.insert(QStringLiteral("Amount"), l.Amount);
        row.insert(QStringLiteral("PType"), 0);
        const Money total = RoundToCents(l.PriceInclVAT);
        // A take-away table's own rate replaces the product's, and the amount excluding VAT that
        // came with the line is dropped, because it was worked out at the other rate. Example:
        // 10.90 at 21 % came with 9.01 excl; at a table rate of 9 % it becomes 10.00 and 0.90.
        // What the customer pays stays 10.90.
        const double vat = t->takeAway ? t->takeAwayVat : l.VATproc;
        setAmounts(row, total, l.Price.isZero() ? unitOf(total, l.Amount) : RoundToCents(l.Price), vat,
                   t->takeAway ? std::nullopt : l.PriceExclVAT);
        result.total += total;
        rows.push_back(std::move(row));
    }
    for (const QVariant& id : insertRows(data, kLines, rows)) result.lineIds.push_back(id.toInt());

    QVariantMap change;
    // A table can have lines and yet no open bill: AddPaidRoundLines puts members' paid rounds on
    // it without touching OpenedAmount. The first owed lines then open the bill just as on an
    // empty table. The assignment replaces the whole map, so it has to come before the inserts
    // below.
    if (!hadLines || !t->openedAmount) change = openingOf(*t, h.clientNo, result.stamp);
    // Comes after openingOf so that the caller's wish wins, also on a guest table, whose client
    // openingOf would have left alone.
    if (h.takeClient) change.insert(QStringLiteral("CliNum"), h.clientNo);
    // A bill printed earlier does not show the new lines, so the printed mark is taken back.
    change.insert(QStringLiteral("Ticket"), false);
    change.insert(QStringLiteral("OpenedAmount"), 0);
    updateRows(data, kTables, change, QStringLiteral("ID = ?"), {h.tableId});
    syncOpenedAmount(data, h.tableId);
    tx.commit();
    // Sent after the commit, so that a listener that reads again at once finds the new lines.
    notifyTables(data);
    return result;
}

// ---- single lines -------------------------------------------------------------------------

int AddTableLine(TData& data, int tableId, const NewTableLine& line) {
    // Unlike a hand-over this applies no waiter lock, keeps the VAT rate the caller gives even on
    // a take-away table, and leaves the table's start and client as they are. A caller that wants
    // those rules has to see to them.
    Transaction tx(data.database());
    const std::optional<RestaurantTable> t = lockTable(data, tableId);
    if (!t) throw DbError(QStringLiteral("restaurant table %1 no longer exists").arg(tableId));
    const QDateTime stamp = line.stamp.isValid() ? line.stamp : QDateTime::currentDateTime();
    QVariantMap row = lineRow(*t, line.waiterId, stamp);
    row.insert(QStringLiteral("ProductsNo"), line.productsNo);
    row.insert(QStringLiteral("ProductName"), line.productName.left(48));
    row.insert(QStringLiteral("Dish"), line.dish);
    row.insert(QStringLiteral("KitchenGroup"), line.kitchenGroup);
    row.insert(QStringLiteral("Amount"), line.amount);
    row.insert(QStringLiteral("PType"), line.pType);
    row.insert(QStringLiteral("ClientID"), line.clientId);
    const Money total = RoundToCents(line.priceInclVat);
    // A unit price of zero counts as not given and is worked back from the total; the total itself
    // is never changed to fit the unit price.
    setAmounts(row, total, line.price.isZero() ? unitOf(total, line.amount) : RoundToCents(line.price), line.vatPercent, line.priceExclVat);
    const int id = insertRow(data, kLines, row).toInt();
    // The 0 opens the bill before it is summed. A line with a clientId is no part of the owed sum,
    // so on a table without other lines syncOpenedAmount finds nothing to add and would keep a
    // NULL bill NULL; after this update it leaves 0.00.
    updateRows(data, kTables, {{QStringLiteral("Ticket"), false}, {QStringLiteral("OpenedAmount"), 0}}, QStringLiteral("ID = ?"), {tableId});
    syncOpenedAmount(data, tableId);
    tx.commit();
    notifyTables(data);
    return id;
}

// Writes the log entry and removes the line in one transaction, so that the log and the bill tell
// the same story. Returns false, with nothing logged, when the line is already gone.
bool DeleteTableLine(TData& data, int lineId, const QString& waiterName) {
    Transaction tx(data.database());
    const std::optional<LockedLine> locked = lockLineAndTable(data, lineId);
    if (!locked) return false;
    const std::optional<RestaurantTable> t = locked->table;
    const TableLine& l = locked->line;
    const QDateTime now = QDateTime::currentDateTime();
    // The log keeps whole units, so 1.5 is written as 2, while Price is the full line total
    // including VAT. Moment records whether the bill had already been printed when the line was
    // taken off.
    insertRow(data, kDelProd,
              {{QStringLiteral("POS"), t ? t->pos : l.pos}, {QStringLiteral("Table"), l.tableNo}, {QStringLiteral("WaiterID"), l.waiterId},
               {QStringLiteral("WaiterName"), waiterName.left(32)}, {QStringLiteral("DDate"), now.date()}, {QStringLiteral("DTime"), now.time()},
               {QStringLiteral("ProductName"), l.productName.left(48)}, {QStringLiteral("Amount"), int(std::lround(l.amount))},
               {QStringLiteral("Price"), l.priceInclVat.toVariant()}, {QStringLiteral("Moment"), t ? t->ticket : false}});
    // With the table locked the line should still be where it was read. Any other count throws
    // before the commit, so the log entry just written is not kept without its deletion.
    if (deleteRows(data, kLines, QStringLiteral("ID = ? AND TableNo = ?"), {lineId, l.tableNo}) != 1)
        throw DbError(QStringLiteral("table line %1 left its locked table").arg(lineId));
    if (t) {
        syncOpenedAmount(data, t->id);
        // Only a guest table disappears with its last line here. A fixed table keeps its start and
        // client, and its bill stays open at 0.00.
        if (t->guest) freeWhenEmpty(data, *t);
    }
    tx.commit();
    notifyTables(data);
    return true;
}

// Takes the lines off the table for a payment. The table's lock makes two desks paying the same
// lines go one after the other: the second finds the rows deleted and gets a smaller count. The
// claim is committed whatever was found, so the caller has to compare `claimed` with the number of
// lines it asked for, and `total` with the amount it is charging. Lines on another table are not
// touched, even if their IDs are in the list.
ClaimedTableLines ClaimTableLinesForPayment(TData& data, int tableId, const std::vector<int>& lineIds) {
    ClaimedTableLines out;
    Transaction tx(data.database());
    const std::optional<RestaurantTable> t = lockTable(data, tableId);
    if (!t || lineIds.empty()) {
        tx.commit();
        return out;
    }
    const QString list = data.dialect().numberList();
    const QVariant value = Dialect::numberListValue(lineIds);
    // Summed before the delete, as the amounts are gone with the rows. No lines give a NULL sum
    // and a total of zero.
    out.total = RoundToCents(Money::fromVariant(scalar(
        data.database(), QStringLiteral("SELECT SUM(PriceInclVAT) FROM TableList WHERE TableNo = ? AND ID IN (SELECT n FROM %1 x)").arg(list),
        {tableId, value})));
    out.claimed = deleteRows(data, kLines, QStringLiteral("TableNo = ? AND ID IN (SELECT n FROM %1 x)").arg(list), {tableId, value});
    syncOpenedAmount(data, tableId);
    out.tableFreed = freeWhenEmpty(data, *t);
    tx.commit();
    notifyTables(data);
    return out;
}

// Takes a paid quantity off a line and leaves the rest owed. Example: 3 units for 10.00, 1 paid:
// the paid part is 3.33, and the line stays with 2 units at 6.67. The rest is found by
// subtraction, so both parts add up to the old total. The table is not freed here, even if this
// was its last line.
bool ReduceTableLineQuantity(TData& data, int lineId, double paidQty) {
    Transaction tx(data.database());
    const std::optional<LockedLine> locked = lockLineAndTable(data, lineId);
    if (!locked) return false;
    const std::optional<RestaurantTable> t = locked->table;
    const TableLine& l = locked->line;
    // The small tolerance lets a quantity that was itself computed as a double match the stored
    // one; paying more than is on the line is refused.
    if (paidQty <= 0 || l.amount + 1e-9 < paidQty) return false;
    const double rest = l.amount - paidQty;
    // Less than a hundredth of a unit is a leftover of the arithmetic and not something to pay, so
    // the line goes as a whole.
    if (rest < 0.01) {
        deleteRows(data, kLines, QStringLiteral("ID = ?"), {lineId});
    } else {
        // The paid part is what the payment took of the line; the rest keeps what is left of it.
        const Money paid = RoundToCents(l.priceInclVat.times(paidQty / l.amount));
        const InclVatSplit left = SplitInclVatLike(l.priceInclVat - paid, {l.priceExclVat, l.vat, l.priceInclVat});
        // The old quantity in the condition makes the update hit only a line that still has the
        // amount the split was computed from; otherwise nothing is committed.
        const int n = updateRows(data, kLines,
                                 {{QStringLiteral("Amount"), rest}, {QStringLiteral("PriceInclVAT"), left.incl.toVariant()},
                                  {QStringLiteral("PriceExclVAT"), left.excl.toVariant()}, {QStringLiteral("VAT"), left.vat.toVariant()}},
                                 QStringLiteral("ID = ? AND Amount = ?"), {lineId, l.amount});
        if (n != 1) return false;
    }
    syncOpenedAmount(data, t->id);
    tx.commit();
    notifyTables(data);
    return true;
}

// Returns false when there is nothing to move: the line is gone, already on the target, or the
// target does not exist. lockLineAndTable cannot be used here, since it locks the line's table
// first, and a move has to lock the lower ID first whichever table that is.
bool MoveTableLine(TData& data, int lineId, int targetTableId) {
    Transaction tx(data.database());
    int source = 0;
    std::optional<RestaurantTable> src, dst;
    for (int attempt = 0;; ++attempt) {
        const QVariant tableNo = scalar(data.database(), QStringLiteral("SELECT TableNo FROM TableList WHERE ID = ?"), {lineId});
        if (!tableNo.isValid() || tableNo.isNull()) return false;
        source = tableNo.toInt();
        if (source == targetTableId) return false;
        // Both tables locked in the order of their IDs, so that two moves between them cannot
        // wait for each other.
        LockTry lockTry(data);
        const std::optional<RestaurantTable> a = lockTable(data, std::min(source, targetTableId));
        const std::optional<RestaurantTable> b = lockTable(data, std::max(source, targetTableId));
        // Puts the two locks back into their roles: moving from table 9 to 4 locks 4 first, so `a`
        // is the target and `b` the source.
        src = source < targetTableId ? a : b;
        dst = source < targetTableId ? b : a;
        if (!dst) return false;
        // Another desk may have moved the line before the locks were had: follow it.
        if (scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM TableList WHERE ID = ? AND TableNo = ?"), {lineId, source}).toInt() == 1) {
            lockTry.keep();
            break;
        }
        lockTry.giveBack();
        if (attempt == 7) throw DbError(QStringLiteral("table line %1 keeps moving between tables").arg(lineId));
    }
    // Must be read before the line arrives, or the target would never look empty and its start
    // would not be set.
    const bool targetHadLines = tableHasLines(data, targetTableId);
    // Pos goes along with TableNo, as the target may belong to another point of sale.
    const int n = updateRows(data, kLines, {{QStringLiteral("TableNo"), targetTableId}, {QStringLiteral("Pos"), dst->pos}},
                             QStringLiteral("ID = ? AND TableNo = ?"), {lineId, source});
    if (n != 1) return false;
    // The line's amount goes with it; a table whose bill it opens starts now.
    QVariantMap change{{QStringLiteral("OpenedAmount"), 0}};
    // A target with a running clock keeps the start its time is charged from. The client is not
    // carried over: one line does not say whose bill it is.
    if (!targetHadLines && !dst->clockRunning) {
        const QDateTime now = QDateTime::currentDateTime();
        change.insert(QStringLiteral("Startdate"), now.date());
        change.insert(QStringLiteral("StartTime"), now.time());
    }
    updateRows(data, kTables, change, QStringLiteral("ID = ?"), {targetTableId});
    syncOpenedAmount(data, targetTableId);
    // A line whose old table row no longer exists can still be moved to a real one; there is then
    // no source bill to correct.
    if (src) {
        syncOpenedAmount(data, source);
        freeWhenEmpty(data, *src);
    }
    tx.commit();
    notifyTables(data);
    return true;
}

// Moves a complete bill onto a table without lines. The result is a message number: 0 both when
// the bill moved and when there was nothing to move (same table, a table gone, no lines on the
// source). Members' seats in TableClients are not carried over; MergeTableInto does that and also
// accepts a target with lines.
int MoveWholeTable(TData& data, int sourceTableId, int targetTableId) {
    if (sourceTableId == targetTableId) return 0;
    Transaction tx(data.database());
    const std::optional<RestaurantTable> a = lockTable(data, std::min(sourceTableId, targetTableId));
    const std::optional<RestaurantTable> b = lockTable(data, std::max(sourceTableId, targetTableId));
    const std::optional<RestaurantTable>& src = sourceTableId < targetTableId ? a : b;
    const std::optional<RestaurantTable>& dst = sourceTableId < targetTableId ? b : a;
    if (!src || !dst) return 0;
    if (tableHasLines(data, targetTableId)) return kMsgMoveOntoTableWithLines;
    if (!tableHasLines(data, sourceTableId)) return 0;
    // Takes the members' paid rounds along with the owed lines, as the condition looks at the
    // table alone.
    updateRows(data, kLines, {{QStringLiteral("TableNo"), targetTableId}, {QStringLiteral("Pos"), dst->pos}},
               QStringLiteral("TableNo = ?"), {sourceTableId});
    // The bill keeps its identity: its start, client and printed mark go with it, and an unset
    // start is written as NULL. OpenedAmount begins at 0 so that a bill made up of paid rounds
    // alone is open at 0.00 on the target.
    updateRows(data, kTables,
               {{QStringLiteral("Startdate"), src->startDate.isValid() ? QVariant(src->startDate) : QVariant()},
                {QStringLiteral("StartTime"), src->startTime.isValid() ? QVariant(src->startTime) : QVariant()},
                {QStringLiteral("CliNum"), src->cliNum}, {QStringLiteral("Ticket"), src->ticket},
                {QStringLiteral("OpenedAmount"), 0}},
               QStringLiteral("ID = ?"), {targetTableId});
    syncOpenedAmount(data, targetTableId);
    // Deletes a guest source and empties a fixed one; a fixed source whose clock runs stays as it
    // is, still to be charged.
    freeWhenEmpty(data, *src);
    tx.commit();
    notifyTables(data);
    return 0;
}

int CompressTableLines(TData& data, int tableId) {
    Transaction tx(data.database());
    if (!lockTable(data, tableId)) return 0;
    const std::vector<TableLine> lines = ReadTableLines(data, tableId);
    struct Sum {
        // An index into `lines`, not a line ID; `merged` below holds the IDs of the rows to
        // delete.
        size_t first = 0;
        double amount = 0;
        Money excl, vat, incl;
        std::vector<int> merged;
    };
    std::vector<Sum> sums;
    std::map<std::tuple<int, int, int64_t, int, int, bool, bool>, size_t> at;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TableLine& l = lines[i];
        // A member's paid round stays apart from what is still owed, and from another member's;
        // a line still to print stays apart from a printed one, or its ticket would be lost (or
        // sent twice).
        const auto key = std::make_tuple(l.pos, l.productsNo, l.price.raw(), l.pType, l.clientId, l.printed, l.printed1);
        const auto it = at.find(key);
        if (it == at.end()) {
            at[key] = sums.size();
            sums.push_back({i, l.amount, l.priceExclVat, l.vat, l.priceInclVat, {}});
            continue;
        }
        Sum& s = sums[it->second];
        s.amount += l.amount;
        s.excl += l.priceExclVat;
        s.vat += l.vat;
        s.incl += l.priceInclVat;
        s.merged.push_back(l.id);
    }
    int removed = 0;
    for (const Sum& s : sums) {
        if (s.merged.empty()) continue;
        // The stored amounts are added up and not computed again from the unit price, so lines
        // whose totals were rounded or discounted keep their sum.
        updateRows(data, kLines,
                   {{QStringLiteral("Amount"), s.amount}, {QStringLiteral("PriceExclVAT"), RoundToCents(s.excl).toVariant()},
                    {QStringLiteral("VAT"), RoundToCents(s.vat).toVariant()}, {QStringLiteral("PriceInclVAT"), RoundToCents(s.incl).toVariant()}},
                   QStringLiteral("ID = ?"), {lines[s.first].id});
        removed += deleteRows(data, kLines, QStringLiteral("ID IN (SELECT n FROM %1 x)").arg(data.dialect().numberList()),
                              {Dialect::numberListValue(s.merged)});
    }
    if (removed > 0) syncOpenedAmount(data, tableId);
    tx.commit();
    if (removed > 0) notifyTables(data);
    return removed;
}

namespace {

// Sets or clears the kitchen ticket's (`Printed`) or the table-order ticket's (`Printed1`) mark.
void setPrintMark(TData& data, const std::vector<int>& lineIds, bool kitchenTicket, bool printed) {
    // The table is not locked for a print mark, since no amount and no table assignment changes.
    if (lineIds.empty()) return;
    Transaction tx(data.database());
    updateRows(data, kLines, {{kitchenTicket ? QStringLiteral("Printed") : QStringLiteral("Printed1"), printed}},
               QStringLiteral("ID IN (SELECT n FROM %1 x)").arg(data.dialect().numberList()), {Dialect::numberListValue(lineIds)});
    tx.commit();
    data.notifyChanged(kLines);
}

}  // namespace

// Sets the mark whatever it was before and does not tell who set it first. Where two desks could
// print the same lines, ClaimTableLinesToPrint decides between them.
void MarkTableLinesPrinted(TData& data, const std::vector<int>& lineIds, bool kitchenTicket) {
    setPrintMark(data, lineIds, kitchenTicket, true);
}

// The mark lasts until new lines reach the bill, and the deletion log copies it into Moment.
void MarkTableBillPrinted(TData& data, int tableId) {
    Transaction tx(data.database());
    updateRows(data, kTables, {{QStringLiteral("Ticket"), true}}, QStringLiteral("ID = ?"), {tableId});
    tx.commit();
    data.notifyChanged(kTables);
}

// ---- the table row ------------------------------------------------------------------------

void SetTableClient(TData& data, int tableId, int clientNo) {
    Transaction tx(data.database());
    // Waits for a hand-over or a move in progress on this table, which may write the client as
    // well; the later one then stands.
    if (!lockTable(data, tableId)) return;
    updateRows(data, kTables, {{QStringLiteral("CliNum"), clientNo}}, QStringLiteral("ID = ?"), {tableId});
    tx.commit();
    data.notifyChanged(kTables);
}

// Writes `at` as the table's start both when the clock is started and when it is stopped. The time
// played has to be worked out from the old start before the stop overwrites it.
void SetTableClock(TData& data, int tableId, bool running, const QDateTime& at) {
    Transaction tx(data.database());
    if (!lockTable(data, tableId)) return;
    updateRows(data, kTables, {{QStringLiteral("MEMBER"), running}, {QStringLiteral("Startdate"), at.date()}, {QStringLiteral("StartTime"), at.time()}},
               QStringLiteral("ID = ?"), {tableId});
    tx.commit();
    data.notifyChanged(kTables);
}

// Ends a bill. An empty table is cleared, or deleted if it is a guest table; a table that still
// has lines starts a new bill with them.
void FreeTable(TData& data, int tableId) {
    Transaction tx(data.database());
    const std::optional<RestaurantTable> t = lockTable(data, tableId);
    if (!t) return;
    // freeWhenEmpty also declines a fixed table whose clock runs. Such a table comes through here
    // too: the clock is stopped, and without lines the bill ends at 0.00 instead of NULL.
    if (!freeWhenEmpty(data, *t)) {
        // Lines left (a part paid): the bill starts afresh but still carries them.
        updateRows(data, kTables,
                   {{QStringLiteral("Startdate"), QVariant()}, {QStringLiteral("StartTime"), QVariant()},
                    {QStringLiteral("CliNum"), QVariant()}, {QStringLiteral("MEMBER"), false}, {QStringLiteral("OpenedAmount"), 0}},
                   QStringLiteral("ID = ?"), {tableId});
        syncOpenedAmount(data, tableId);
    }
    tx.commit();
    notifyTables(data);
}

// The Guest flag makes the row temporary: freeWhenEmpty deletes it with its last line. No start or
// amount is written, so the table has no open bill until its first lines come.
int CreateGuestTable(TData& data, const NewGuestTable& g) {
    Transaction tx(data.database());
    const int id = insertRow(data, kTables,
                             {{QStringLiteral("LockFirst"), false}, {QStringLiteral("TakeAway"), false}, {QStringLiteral("Guest"), true},
                              {QStringLiteral("POS"), g.pos}, {QStringLiteral("Floor"), g.floor}, {QStringLiteral("Name"), g.name.left(40)},
                              {QStringLiteral("CliNum"), g.cliNum}, {QStringLiteral("MEMBERNO"), g.memberNo}, {QStringLiteral("MEMBER"), false}})
                       .toInt();
    tx.commit();
    data.notifyChanged(kTables);
    return id;
}

void AddTableClient(TData& data, int tableId, int clientId) {
    Transaction tx(data.database());
    insertRow(data, kClients, {{QStringLiteral("TableNo"), tableId}, {QStringLiteral("ClientID"), clientId}});
    tx.commit();
    data.notifyChanged(kClients);
}

void RemoveTableClients(TData& data, int tableId) {
    Transaction tx(data.database());
    deleteRows(data, kClients, QStringLiteral("TableNo = ?"), {tableId});
    tx.commit();
    data.notifyChanged(kClients);
}

// ---- the deleted-line log ----------------------------------------------------------------

std::vector<DeletedTableLine> ReadDeletedTableLines(const TData& data, const QDate& day, int waiterNo) {
    std::vector<DeletedTableLine> out;
    QString where = QStringLiteral("DDate = ?");
    QVariantList params{day};
    // A waiter number of 0 or less reads the log of the whole day.
    if (waiterNo > 0) {
        where += QStringLiteral(" AND WaiterID = ?");
        params << waiterNo;
    }
    // The log stores the table's ID, while staff know a table by its number, so the numbers are
    // fetched once for the day. A table deleted since, as guest tables are, has no entry, and its
    // log lines show number 0.
    std::map<int, int> numbers;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT t.ID, t.Number FROM tables t WHERE t.ID IN (SELECT d.\"table\" FROM DelProd d WHERE d.DDate = ?)"), {day});
    while (q.next()) numbers[q.value(0).toInt()] = q.value(1).toInt();
    for (const QVariantMap& r : selectRows(data, kDelProd, where, params, QStringLiteral("DTime DESC, ID DESC"))) {
        DeletedTableLine d;
        d.id = valueOf(r, QStringLiteral("ID")).toInt();
        d.pos = valueOf(r, QStringLiteral("POS")).toInt();
        d.table = valueOf(r, QStringLiteral("Table")).toInt();
        const auto it = numbers.find(d.table);
        d.tableNumber = it == numbers.end() ? 0 : it->second;
        d.waiterId = valueOf(r, QStringLiteral("WaiterID")).toInt();
        d.waiterName = valueOf(r, QStringLiteral("WaiterName")).toString();
        d.date = valueOf(r, QStringLiteral("DDate")).toDate();
        d.time = valueOf(r, QStringLiteral("DTime")).toTime();
        d.productName = valueOf(r, QStringLiteral("ProductName")).toString();
        d.amount = valueOf(r, QStringLiteral("Amount")).toInt();
        d.price = Money::fromVariant(valueOf(r, QStringLiteral("Price")));
        d.moment = valueOf(r, QStringLiteral("Moment")).toBool();
        out.push_back(d);
    }
    return out;
}

// ---- the tables of a point of sale, as the list of tables edits them ---------------------------

TableSettings SettingsOf(const RestaurantTable& t) {
    // Filled by position: the order here has to follow the order of the fields in TableSettings.
    return {t.id, t.pos, t.name, t.number, t.lockFirst, t.takeAway, t.takeAwayVat, t.floor, t.minuteProduct, t.lighting};
}

// Updates a table with an ID and creates one without. A result of 0 with a message means the name
// is blank; 0 without a message means the table was deleted meanwhile. The bill, start, client and
// clock are not among the values written, so the settings of a table in use can be edited without
// disturbing its bill.
int SaveTableSettings(TData& data, const TableSettings& t, int* message) {
    if (message) *message = 0;
    if (t.name.trimmed().isEmpty()) {
        if (message) *message = kMsgTableNeedsName;
        return 0;
    }
    Transaction tx(data.database());
    // No floor, minute product or relay is stored as NULL and not as 0; tableOf reads the NULL
    // back as 0, so the settings come round unchanged.
    const QVariantMap values{{QStringLiteral("POS"), t.pos},
                             {QStringLiteral("Name"), t.name.left(40)},
                             {QStringLiteral("Number"), t.number},
                             {QStringLiteral("LockFirst"), t.lockFirst},
                             {QStringLiteral("TakeAway"), t.takeAway},
                             {QStringLiteral("TakeAwayVAT"), t.takeAwayVat},
                             {QStringLiteral("Floor"), t.floor > 0 ? QVariant(t.floor) : QVariant()},
                             {QStringLiteral("MinuteProduct"), t.minuteProduct > 0 ? QVariant(t.minuteProduct) : QVariant()},
                             {QStringLiteral("Lighting"), t.lighting > 0 ? QVariant(t.lighting) : QVariant()}};
    int id = t.id;
    if (id > 0) {
        if (!lockTable(data, id)) return 0;
        updateRows(data, kTables, values, QStringLiteral("ID = ?"), {id});
    } else {
        // Guest and clock flags are set at creation alone; an update leaves them alone, so saving
        // cannot turn a guest table into a fixed one or stop a clock.
        QVariantMap row = values;
        row.insert(QStringLiteral("Guest"), false);
        row.insert(QStringLiteral("MEMBER"), false);
        id = insertRow(data, kTables, row).toInt();
    }
    // The table's shapes on the floor plans follow it to its floor.
    MoveTableShapesToFloor(data, id, t.floor);
    tx.commit();
    data.notifyChanged(kTables);
    return id;
}

void SetTablesFloor(TData& data, const std::vector<int>& tableIds, int floorId) {
    if (tableIds.empty()) return;
    // One statement however many tables the plan binds.
    execSql(data.database(), QStringLiteral("UPDATE tables SET Floor = ? WHERE ID IN ") + data.dialect().numberList(),
            {floorId, Dialect::numberListValue(tableIds)});
    data.notifyChanged(kTables);
}

// Returns 0 when the table is deleted or was already gone, otherwise the message to show. The
// lines are checked with the table locked: a desk adding a line needs the same lock, so none can
// slip in between the check and the delete.
int DeleteTable(TData& data, int tableId) {
    Transaction tx(data.database());
    if (!lockTable(data, tableId)) return 0;
    // Deleting a table with lines would leave its open bill without a table.
    if (tableHasLines(data, tableId)) return kMsgTableHasOpenLines;
    deleteRows(data, kClients, QStringLiteral("TableNo = ?"), {tableId});
    deleteRows(data, kTables, QStringLiteral("ID = ?"), {tableId});
    tx.commit();
    data.notifyChanged(kTables);
    return 0;
}

namespace {
// Runs a query whose first two columns are the ID and the text to show.
std::vector<TableChoice> choices(const TData& data, const QString& sql, const QVariantList& params) {
    std::vector<TableChoice> out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}
}  // namespace

// A point of sale of 0 or less lists the floors of all of them.
std::vector<TableChoice> ReadFloorChoices(const TData& data, int pos) {
    if (pos <= 0) return choices(data, QStringLiteral("SELECT ID, Name FROM Floors ORDER BY Name, ID"), {});
    return choices(data, QStringLiteral("SELECT ID, Name FROM Floors WHERE Pos = ? ORDER BY Name, ID"), {pos});
}

std::vector<TableChoice> ReadMinuteProductChoices(const TData& data) {
    // Products where Deleted was never filled in (NULL) count as not deleted.
    return choices(data, QStringLiteral("SELECT ID, Name FROM Products WHERE MinutePrice = ? AND (Deleted IS NULL OR Deleted = ?) ORDER BY Name, ID"),
                   {true, false});
}

std::vector<TableChoice> ReadLightRelayChoices(const TData& data) {
    std::vector<TableChoice> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, address, Name FROM TCPIPRelay ORDER BY ID"));
    while (q.next()) out.push_back({q.value(0).toInt(), (q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString()).trimmed()});
    return out;
}

}  // namespace vd

// --- member tables and member guest tables ---------------------------------------------------

namespace vd {

namespace {

// Logs each line in DelProd and deletes it; the lines are those `where` selects (with `params`).
// The table is locked first, as every change of its lines, so that a desk adding to it or paying
// it meanwhile waits and the open bill stays the sum of what is left.
int deleteLinesLogged(TData& data, int tableId, const QString& where, const QVariantList& params, const QString& waiterName) {
    // Runs in the caller's transaction and returns the number of lines removed. `where` becomes
    // part of the SQL text, so it has to be fixed text with the values in `params`. The table's
    // bill is summed again here, but freeing the table is left to the caller.
    const QSqlDatabase db = data.database();
    const std::optional<RestaurantTable> t = lockTable(data, tableId);
    // Lines whose table row is gone are still logged and removed, with an empty point of sale and
    // no printed mark.
    const QVariant pos = t ? QVariant(t->pos) : QVariant();
    const bool moment = t && t->ticket;
    struct Line {
        int id = 0;
        // Kept as raw values so that a NULL in the line reaches the log as NULL and does not turn
        // into 0 or an empty text.
        QVariant waiter, name, amount, price;
    };
    std::vector<Line> lines;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, WaiterID, ProductName, Amount, PriceInclVAT FROM TableList WHERE ") + where +
                                  QStringLiteral(" ORDER BY ID"),
                          params);
    while (q.next()) lines.push_back({q.value(0).toInt(), q.value(1), q.value(2), q.value(3), q.value(4)});
    const QDateTime now = QDateTime::currentDateTime();
    int removed = 0;
    for (const Line& l : lines) {
        // Deleted first and logged after, so that a row that has gone in the meantime gets no log
        // entry and is not counted.
        if (execSql(db, QStringLiteral("DELETE FROM TableList WHERE ID = ?"), {l.id}).numRowsAffected() == 0) continue;
        insertRow(data, QStringLiteral("DelProd"),
                  {{QStringLiteral("POS"), pos}, {QStringLiteral("Table"), tableId}, {QStringLiteral("WaiterID"), l.waiter},
                   {QStringLiteral("WaiterName"), waiterName.left(32)}, {QStringLiteral("DDate"), now.date()},
                   {QStringLiteral("DTime"), now.time()}, {QStringLiteral("ProductName"), l.name},
                   {QStringLiteral("Amount"), qRound(l.amount.toDouble())}, {QStringLiteral("Price"), l.price},
                   {QStringLiteral("Moment"), moment}});
        ++removed;
    }
    if (removed > 0) {
        if (t) syncOpenedAmount(data, tableId);
        notifyTables(data);
        data.notifyChanged(QStringLiteral("DelProd"));
    }
    return removed;
}

}  // namespace

// Takes the same lock as the changes above for a caller with steps of its own to protect. It needs
// the caller's open transaction and lasts until that ends; false means there is no such table.
bool LockTableRow(TData& data, int tableId) { return lockTable(data, tableId).has_value(); }

// The waiter rule of MoveSaleLinesToTable as a separate question: 0 lets the waiter add, otherwise
// the message is returned. A table without lines belongs to nobody yet, so anybody may start it.
// The lock taken here keeps the answer true until the caller's transaction ends, so the lines
// should be added in that same transaction.
int CheckTableWaiterLock(TData& data, int tableId, int waiterNo, int waiterLevel) {
    const std::optional<RestaurantTable> table = lockTable(data, tableId);
    if (!table || !table->lockFirst || waiterLevel >= 3) return 0;
    QSqlQuery q = execSql(data.database(), data.dialect().limit(QStringLiteral("SELECT WaiterID FROM TableList WHERE TableNo = ? ORDER BY ID"), 1),
                          {tableId});
    if (!q.next()) return 0;
    return q.value(0).toInt() != waiterNo ? kMsgTableOtherWaiter : 0;
}

// Puts a round already paid by a member on the table. The lines carry his ClientID, which is why
// syncOpenedAmount leaves them out, and OpenedAmount is not touched here: a table with 10.00 owed
// still owes 10.00 after a paid round of 4.00.
std::vector<int> AddPaidRoundLines(TData& data, int tableId, int clientId, int clientNo, int waiterNo,
                                   const std::vector<OrderLineInput>& lines) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const std::optional<QVariantMap> table = lockStoredRow(data, QStringLiteral("tables"), QStringLiteral("ID = ?"), {tableId});
    if (!table) throw DbError(QStringLiteral("restaurant table %1 is gone").arg(tableId));
    // Read before the inserts, since the lines added below would themselves count.
    const bool firstOfMember =
        scalar(db, QStringLiteral("SELECT COUNT(*) FROM TableList WHERE TableNo = ? AND ClientID = ?"), {tableId, clientId}).toInt() == 0;
    const QVariant pos = valueOf(*table, QStringLiteral("POS"));
    const QDateTime stamp = QDateTime::currentDateTime();
    std::vector<int> ids;
    for (const OrderLineInput& l : lines) {
        const Money incl = RoundToCents(l.PriceInclVAT);
        const InclVatSplit split = SplitInclVat(incl, l.VATproc);
        // An amount excluding VAT that came with the line wins over the computed split; VAT is
        // stored as incl minus excl, so the three columns add up either way.
        const Money excl = l.PriceExclVAT ? RoundToCents(*l.PriceExclVAT) : split.excl;
        const QVariant id = insertRow(
            data, QStringLiteral("TableList"),
            {{QStringLiteral("Pos"), pos}, {QStringLiteral("TableNo"), tableId}, {QStringLiteral("ProductsNo"), l.ProductsNo},
             {QStringLiteral("ProductName"), l.ProductName.left(48)}, {QStringLiteral("Amount"), l.Amount},
             {QStringLiteral("PriceExclVAT"), excl.toVariant()}, {QStringLiteral("VATproc"), l.VATproc},
             {QStringLiteral("VAT"), (incl - excl).toVariant()}, {QStringLiteral("PriceInclVAT"), incl.toVariant()},
             {QStringLiteral("Price"), l.Price.toVariant()}, {QStringLiteral("WaiterID"), waiterNo}, {QStringLiteral("Printed"), false},
             {QStringLiteral("Dish"), l.Dish}, {QStringLiteral("Printed1"), false}, {QStringLiteral("KitchenGroup"), l.KitchenGroup},
             {QStringLiteral("PType"), 0}, {QStringLiteral("Stamp"), stamp}, {QStringLiteral("ClientID"), clientId}});
        ids.push_back(id.toInt());
    }
    if (firstOfMember) {
        QVariantMap set{{QStringLiteral("Ticket"), false}};
        // As in openingOf, the start of a running clock is not overwritten.
        if (!valueOf(*table, QStringLiteral("MEMBER")).toBool()) {
            set.insert(QStringLiteral("Startdate"), stamp.date());
            set.insert(QStringLiteral("StartTime"), stamp.time());
        }
        // A guest table keeps the client it was created for; a fixed table takes the member of
        // this round.
        if (!valueOf(*table, QStringLiteral("Guest")).toBool()) set.insert(QStringLiteral("CliNum"), clientNo);
        updateRows(data, QStringLiteral("tables"), set, QStringLiteral("ID = ?"), {tableId});
        data.notifyChanged(QStringLiteral("tables"));
    }
    tx.commit();
    if (!ids.empty()) data.notifyChanged(QStringLiteral("TableList"));
    return ids;
}

int DeleteClientTableLines(TData& data, int tableId, int clientId, const QString& waiterName) {
    // 0 marks lines that belong to no member, so without this check a call for "no client" could
    // delete what the table still owes.
    if (clientId <= 0) return 0;
    Transaction tx(data.database());
    const int removed = deleteLinesLogged(data, tableId, QStringLiteral("TableNo = ? AND ClientID = ?"), {tableId, clientId}, waiterName);
    tx.commit();
    return removed;
}

void RemoveTableClient(TData& data, int tableId, int clientId) {
    if (execSql(data.database(), QStringLiteral("DELETE FROM TableClients WHERE TableNo = ? AND ClientID = ?"), {tableId, clientId})
            .numRowsAffected() > 0)
        data.notifyChanged(QStringLiteral("TableClients"));
}

// Takes every line off, paid rounds included, and logs each of them. The table row stays even for
// a guest table, and its client is kept; freeWhenEmpty is not used here.
int EmptyTableLogged(TData& data, int tableId, const QString& waiterName) {
    Transaction tx(data.database());
    // deleteLinesLogged locks the row again. That is the same transaction, so it does not wait for
    // itself; this read is needed for the state of the clock.
    const std::optional<RestaurantTable> t = lockTable(data, tableId);
    const int removed = deleteLinesLogged(data, tableId, QStringLiteral("TableNo = ?"), {tableId}, waiterName);
    // A running clock keeps its start and the bill stays open: the time played is still to be
    // charged when the clock is stopped.
    if (!t || !t->clockRunning)
        updateRows(data, QStringLiteral("tables"),
                   {{QStringLiteral("OpenedAmount"), QVariant(QMetaType(QMetaType::Double))},
                    {QStringLiteral("Startdate"), QVariant(QMetaType(QMetaType::QDate))},
                    {QStringLiteral("StartTime"), QVariant(QMetaType(QMetaType::QTime))}},
                   QStringLiteral("ID = ?"), {tableId});
    tx.commit();
    data.notifyChanged(QStringLiteral("tables"));
    return removed;
}

// Builds on CreateGuestTable, whose own Transaction runs inside this one. Startdate is set right
// away and does not wait for the first line, and the column LIGHT takes the sales day.
int CreateMemberGuestTable(TData& data, const NewGuestTable& table, const QDate& startDate, int salesDay) {
    Transaction tx(data.database());
    const int id = CreateGuestTable(data, table);
    updateRows(data, QStringLiteral("tables"), {{QStringLiteral("Startdate"), startDate}, {QStringLiteral("LIGHT"), salesDay}},
               QStringLiteral("ID = ?"), {id});
    tx.commit();
    data.notifyChanged(QStringLiteral("tables"));
    return id;
}

// --- the print marks of the kitchen and table-order tickets ----------------------------------

std::vector<int> ClaimTableLinesToPrint(TData& data, const std::vector<int>& lineIds, bool kitchenTicket) {
    std::vector<int> won;
    if (lineIds.empty()) return won;
    const QString mark = kitchenTicket ? QStringLiteral("Printed") : QStringLiteral("Printed1");
    // A mark that was never filled in (NULL) counts as not printed.
    const QString unset = QStringLiteral("ID = ? AND (%1 IS NULL OR %1 = ?)").arg(mark);
    Transaction tx(data.database());
    for (const int id : lineIds)
        if (updateRows(data, kLines, {{mark, true}}, unset, {id, false}) == 1) won.push_back(id);
    tx.commit();
    if (!won.empty()) data.notifyChanged(kLines);
    return won;
}

// Clears the marks without checking who set them, so it should be given the lines its caller won,
// or another desk's printed lines would come up for printing again.
void ReleaseTableLinesToPrint(TData& data, const std::vector<int>& lineIds, bool kitchenTicket) {
    setPrintMark(data, lineIds, kitchenTicket, false);
}

// Prices a line anew from quantity and unit price: 1.5 units at 1.25 make 1.875, stored as 1.88. A
// quantity of 0 leaves the line on the table at 0.00 and does not delete it.
bool SetTableLineAmount(TData& data, int lineId, double quantity, Money unitPrice) {
    Transaction tx(data.database());
    const std::optional<LockedLine> locked = lockLineAndTable(data, lineId);
    if (!locked) return false;
    QVariantMap row{{QStringLiteral("Amount"), quantity}};
    // VAT is split again at the line's own stored rate. The old amount excluding VAT is not passed
    // on, since it belongs to the old total.
    setAmounts(row, RoundToCents(unitPrice.times(quantity)), RoundToCents(unitPrice), locked->line.vatPercent, std::nullopt);
    updateRows(data, kLines, row, QStringLiteral("ID = ?"), {lineId});
    syncOpenedAmount(data, locked->table.id);
    tx.commit();
    notifyTables(data);
    return true;
}

}  // namespace vd

// --- a member moved to another table, and two tables merged (the handhelds' moves) -----------

namespace vd {

namespace {

struct LockedPair {
    // Named by the caller's roles, whatever order the locks were taken in. Either may be empty
    // when its table no longer exists.
    std::optional<RestaurantTable> from, to;
};
// Both tables locked in the order of their IDs, so that two moves between them cannot wait for
// each other.
LockedPair lockBoth(TData& data, int fromTableId, int toTableId) {
    // The two IDs must differ, which the callers check first. From 9 to 4, `a` is table 4 and `b`
    // is table 9, and the result turns them round to from = 9, to = 4.
    const std::optional<RestaurantTable> a = lockTable(data, std::min(fromTableId, toTableId));
    const std::optional<RestaurantTable> b = lockTable(data, std::max(fromTableId, toTableId));
    return fromTableId < toTableId ? LockedPair{a, b} : LockedPair{b, a};
}

// Members may sit at a table that has no lines; MoveClientToTable asks this before it frees the
// table they are at.
bool tableHasSeats(TData& data, int tableId) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM TableClients WHERE TableNo = ?"), {tableId}).toInt() > 0;
}

// The target's bill after lines came onto it: open (at least 0.00) and the sum of its unpaid lines.
void openWithMovedLines(TData& data, const RestaurantTable& to, bool targetHadLines, QVariantMap change) {
    change.insert(QStringLiteral("OpenedAmount"), 0);
    // A start supplied by the caller wins, even an empty one, because the test is whether the key
    // is there. Otherwise an empty target without a running clock starts now.
    if (!targetHadLines && !to.clockRunning && !change.contains(QStringLiteral("Startdate"))) {
        const QDateTime now = QDateTime::currentDateTime();
        change.insert(QStringLiteral("Startdate"), now.date());
        change.insert(QStringLiteral("StartTime"), now.time());
    }
    updateRows(data, kTables, change, QStringLiteral("ID = ?"), {to.id});
    syncOpenedAmount(data, to.id);
}

}  // namespace

// Moves a member's seat and the lines carrying his ClientID; what the table owes in common stays
// behind. Returns the number of lines moved, so 0 can also mean that just the seat changed.
int MoveClientToTable(TData& data, int fromTableId, int toTableId, int clientId) {
    if (fromTableId == toTableId) return 0;
    Transaction tx(data.database());
    const LockedPair t = lockBoth(data, fromTableId, toTableId);
    if (!t.to) return 0;
    const bool targetHadLines = tableHasLines(data, toTableId);
    const bool seatedThere =
        scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM TableClients WHERE TableNo = ? AND ClientID = ?"), {toTableId, clientId})
            .toInt() > 0;
    // If he already has a seat at the target, the old one is deleted and not moved, or he would be
    // seated there twice. `seats` counts the rows changed either way.
    const int seats = seatedThere ? deleteRows(data, kClients, QStringLiteral("TableNo = ? AND ClientID = ?"), {fromTableId, clientId})
                                  : updateRows(data, kClients, {{QStringLiteral("TableNo"), toTableId}},
                                               QStringLiteral("TableNo = ? AND ClientID = ?"), {fromTableId, clientId});
    const int moved = updateRows(data, kLines, {{QStringLiteral("TableNo"), toTableId}, {QStringLiteral("Pos"), t.to->pos}},
                                 QStringLiteral("TableNo = ? AND ClientID = ?"), {fromTableId, clientId});
    if (moved > 0) openWithMovedLines(data, *t.to, targetHadLines, {});
    // A member who had neither seat nor lines at the source changes nothing there. Otherwise its
    // bill is summed again, and the table is freed only when nobody else sits at it and no lines
    // are left.
    if (t.from && moved + seats > 0) {
        syncOpenedAmount(data, fromTableId);
        if (!tableHasSeats(data, fromTableId)) freeWhenEmpty(data, *t.from);
    }
    tx.commit();
    if (moved > 0) notifyTables(data);
    if (seats > 0) data.notifyChanged(kClients);
    return moved;
}

// Brings seats and lines of one table onto another, which may already have a bill of its own.
// Returns the number of lines moved; the seats move even when that is 0.
int MergeTableInto(TData& data, int fromTableId, int toTableId) {
    if (fromTableId == toTableId) return 0;
    Transaction tx(data.database());
    const LockedPair t = lockBoth(data, fromTableId, toTableId);
    if (!t.to) return 0;
    const bool targetHadLines = tableHasLines(data, toTableId);
    // Members seated at both tables lose their source seat first, so that the update below cannot
    // seat them twice. With 5 and 8 at the source and 8 at the target, 8 is removed here and 5
    // moves over.
    execSql(data.database(),
            QStringLiteral("DELETE FROM TableClients WHERE TableNo = ? AND ClientID IN (SELECT ClientID FROM TableClients WHERE TableNo = ?)"),
            {fromTableId, toTableId});
    updateRows(data, kClients, {{QStringLiteral("TableNo"), toTableId}}, QStringLiteral("TableNo = ?"), {fromTableId});
    const int moved = updateRows(data, kLines, {{QStringLiteral("TableNo"), toTableId}, {QStringLiteral("Pos"), t.to->pos}},
                                 QStringLiteral("TableNo = ?"), {fromTableId});
    if (moved > 0) {
        // A target with lines keeps its start and client, and its printed bill is out of date now.
        // A target without lines takes over the source's bill as it was, its start, client and
        // printed mark included.
        QVariantMap change{{QStringLiteral("Ticket"), false}};
        if (!targetHadLines && t.from)
            change = {{QStringLiteral("Startdate"), t.from->startDate.isValid() ? QVariant(t.from->startDate) : QVariant()},
                      {QStringLiteral("StartTime"), t.from->startTime.isValid() ? QVariant(t.from->startTime) : QVariant()},
                      {QStringLiteral("CliNum"), t.from->cliNum},
                      {QStringLiteral("Ticket"), t.from->ticket}};
        openWithMovedLines(data, *t.to, targetHadLines, change);
    }
    if (t.from) {
        syncOpenedAmount(data, fromTableId);
        // The seats have been moved or deleted by now, so unlike in MoveClientToTable the lines
        // alone decide whether the source is freed.
        freeWhenEmpty(data, *t.from);
    }
    tx.commit();
    notifyTables(data);
    data.notifyChanged(kClients);
    return moved;
}

}  // namespace vd

// --- table lines paid as an order's lines
namespace vd {

// Copies a table line into the form the payment books as an order line. The stored amounts are
// taken over and not computed again, and lineId leads back to the row in TableList.
ParkedLine ParkedLineOf(const TableLine& t) {
    ParkedLine l;
    l.lineId = t.id;
    // Every line without a catalogue product comes out as -1, whether it was stored with 0 or a
    // negative number.
    l.ProductsNo = t.productsNo > 0 ? t.productsNo : -1;
    l.ProductName = t.productName;
    l.Amount = t.amount;
    l.PriceExclVAT = t.priceExclVat;
    l.VAT = t.vat;
    l.PriceInclVAT = t.priceInclVat;
    l.Price = t.price;
    l.VATproc = t.vatPercent;
    l.Dish = t.dish;
    l.KitchenGroup = t.kitchenGroup;
    l.PType = t.pType;
    return l;
}

}  // namespace vd

// --- units struck off a line (a waiter's correction, logged like a deleted line)
namespace vd {

// Logs some units of a line as deleted and takes them off. Example: 1 of 3 units for 10.00 is
// logged at 3.33, and the line stays with 2 units at 6.67. Striking the full quantity removes the
// line but does not free the table.
bool StrikeTableLineUnits(TData& data, int lineId, int units, const QString& waiterName) {
    if (units <= 0) return false;
    Transaction tx(data.database());
    const std::optional<LockedLine> locked = lockLineAndTable(data, lineId);
    if (!locked) return false;
    const RestaurantTable& t = locked->table;
    const TableLine& l = locked->line;
    if (l.amount + 1e-9 < units) return false;
    const QDateTime now = QDateTime::currentDateTime();
    // Logged before the reduction, because the price of the struck units is a share of the amounts
    // as they were. ReduceTableLineQuantity rounds that share in the same way, so log and
    // remaining line add up to the old total.
    insertRow(data, kDelProd,
              {{QStringLiteral("POS"), t.pos}, {QStringLiteral("Table"), l.tableNo}, {QStringLiteral("WaiterID"), l.waiterId},
               {QStringLiteral("WaiterName"), waiterName.left(32)}, {QStringLiteral("DDate"), now.date()}, {QStringLiteral("DTime"), now.time()},
               {QStringLiteral("ProductName"), l.productName.left(48)}, {QStringLiteral("Amount"), units},
               {QStringLiteral("Price"), RoundToCents(l.priceInclVat.times(units / l.amount)).toVariant()},
               {QStringLiteral("Moment"), t.ticket}});
    // Locks and reads the line again inside this transaction. If it refuses, the return skips the
    // commit, so no log entry is kept for units that stayed on the bill.
    if (!ReduceTableLineQuantity(data, lineId, units)) return false;
    tx.commit();
    data.notifyChanged(kDelProd);
    return true;
}

}  // namespace vd
