#include "pos/guest_tables.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/db/error_log.h"
#include "core/db/number_series.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/table_orders.h"
#include "pos/pos_log.h"
#include "pos/restaurant_tables.h"
#include "resources/slot_routines.h"

#include <QDateTime>
#include <QLocale>
#include <map>

namespace vd {

bool AddReservationToGuestTable(TData& data, int bookingLineId) {
    const WorkstationSettings& s = ws();
    if (!s.AutoCreateGuestsTables) return false;
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    QSqlQuery line = execSql(db, QStringLiteral("SELECT DayVisNo, Cliname, ResID, resDate, StartTime, QtyBooked, Price FROM ReservDetails WHERE ID = ?"),
                             {bookingLineId});
    if (!line.next()) return false;
    const int visitor = line.value(0).toInt();
    const QString clientName = line.value(1).toString();
    if (visitor <= 0) return false;
    // The visitor held until the commit: a second desk adding his other booking finds the table
    // this one makes.
    const std::optional<QVariantMap> v = lockStoredRow(data, QStringLiteral("DayVisitors"), QStringLiteral("ID = ?"), {visitor});
    if (!v) return false;
    const QString lastName = valueOf(*v, QStringLiteral("LastName")).toString();
    if (lastName.isEmpty() || !clientName.startsWith(lastName)) return false;

    const QDate date = line.value(3).toDate();
    const QTime start = line.value(4).toTime();
    const int places = line.value(5).toInt();
    const Money price = Money::fromVariant(line.value(6));
    QVariant table = scalar(db, QStringLiteral("SELECT MIN(ID) FROM tables WHERE CliNum = ? AND Guest = ?"), {visitor, true});
    if (table.isNull()) {
        NewGuestTable guest;
        guest.pos = s.Pos;
        guest.floor = s.CRLocation;
        guest.cliNum = visitor;
        guest.name = clientName.left(40);
        table = CreateGuestTable(data, guest);
    }
    const QLocale locale;
    const QString text = (GetResourceName(data, line.value(2).toInt()) + QLatin1Char(' ') + locale.toString(date, QLocale::ShortFormat) +
                          QLatin1Char(' ') + locale.toString(start, QLocale::ShortFormat))
                             .left(48);
    // The booking line itself is the key of its copy on the table: a text of resource, date and
    // start would also match the visitor's second line on the same slot, or, cut to the column,
    // two starts of one day.
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM TableList WHERE TableNo = ? AND PType = ? AND ProductsNo = ?"),
               {table, ptRESERVATION, bookingLineId})
            .toInt() > 0)
        return false;
    // The line's unit is the booking's price per person, so that one place fewer is one price less;
    // the table's bill carries the sum of its lines.
    NewTableLine l;
    l.productsNo = bookingLineId;
    l.productName = text;
    l.amount = places;
    l.priceInclVat = price * places;
    l.price = price;
    l.pType = ptRESERVATION;
    AddTableLine(data, table.toInt(), l);
    tx.commit();
    return true;
}

int SetReservationGuestTableAmount(TData& data, int bookingLineId, Money unitPrice, int places) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // The line keeps the booking's price per person as its unit and its places as its quantity;
    // the write path locks its table and keeps the table's bill the sum of its lines.
    std::vector<int> lines;
    // A line left behind by a table that no longer exists is on no bill: it is left alone.
    QSqlQuery q = execSql(db,
                          QStringLiteral("SELECT L.ID FROM TableList L JOIN tables T ON T.ID = L.TableNo "
                                         "WHERE L.ProductsNo = ? AND L.PType = ? ORDER BY L.ID"),
                          {bookingLineId, ptRESERVATION});
    while (q.next()) lines.push_back(q.value(0).toInt());
    int changed = 0;
    for (const int id : lines)
        if (SetTableLineAmount(data, id, places, unitPrice)) ++changed;
    tx.commit();
    return changed;
}

int RemoveReservationGuestTableLines(TData& data, int bookingLineId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    struct Line {
        int id = 0, table = 0;
        Money total;
    };
    std::vector<Line> lines;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, TableNo, PriceInclVAT FROM TableList WHERE ProductsNo = ? AND PType = ?"),
                          {bookingLineId, ptRESERVATION});
    while (q.next()) lines.push_back({q.value(0).toInt(), q.value(1).toInt(), Money::fromVariant(q.value(2))});
    // The booking was paid or cancelled: its lines leave their tables as paid ones do (not as a
    // waiter's deletion), the open bill the sum of what is left, a guest table going with its
    // last line.
    std::map<int, std::vector<int>> byTable;
    for (const Line& l : lines) byTable[l.table].push_back(l.id);
    int removed = 0;
    for (const auto& [table, ids] : byTable) removed += ClaimTableLinesForPayment(data, table, ids).claimed;
    tx.commit();
    return removed;
}

}  // namespace vd

// --- lowering a booking's places, member guest tables and the day's run ----------------------

namespace vd {

namespace {
constexpr int kCaptionProducts = 177;  // the name of a basket's product sale
constexpr int kFirstRunHour = 5;       // the timer leaves the night's hours alone
}  // namespace

bool LowerReservationGuestTableLine(TData& data, int bookingLineId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    QSqlQuery q = execSql(db,
                          QStringLiteral("SELECT L.ID, L.TableNo FROM TableList L, tables T, ReservDetails R "
                                         "WHERE R.ID = ? AND T.CliNum = R.DayVisNo AND T.Guest = ? AND L.TableNo = T.ID "
                                         "AND L.PType = ? AND L.ProductsNo = R.ID ORDER BY L.ID"),
                          {bookingLineId, true, ptRESERVATION});
    if (!q.next()) return false;
    const int lineId = q.value(0).toInt();
    const int tableId = q.value(1).toInt();
    // The line keeps its unit, the booking's price per person: one person less is one price less.
    if (!ReduceTableLineQuantity(data, lineId, 1)) return false;
    // A guest table lives as long as it has lines.
    if (ReadTableLines(data, tableId).empty()) FreeTable(data, tableId);
    tx.commit();
    return true;
}

int OpenMemberGuestTable(TData& data, int memberNumber, const QDate& today) {
    const WorkstationSettings& s = ws();
    if (!s.CreateGuestTableONCRSearch || memberNumber <= 0) return 0;
    Transaction tx(data.database());
    // The member held until the commit: a second desk choosing him finds the table made here.
    const std::optional<QVariantMap> member = lockStoredRow(data, QStringLiteral("Members"), QStringLiteral("Number = ?"), {memberNumber});
    if (!member) return 0;
    const QVariant found = scalar(data.database(), QStringLiteral("SELECT MIN(ID) FROM tables WHERE MEMBERNO = ? AND Guest = ?"),
                                  {memberNumber, true});
    if (!found.isNull()) return found.toInt();
    NewGuestTable table;
    table.pos = s.Pos;
    table.floor = s.CRLocation;
    table.memberNo = memberNumber;
    table.name = (valueOf(*member, QStringLiteral("LastName")).toString() + QLatin1Char(' ') +
                  valueOf(*member, QStringLiteral("Name")).toString())
                     .left(40);
    const int id = CreateMemberGuestTable(data, table, today, OpenSalesDay(data, CashSessionScope::ofWorkstation()));
    tx.commit();
    return id;
}

int MoveTableToBasket(TData& data, int tableId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const std::optional<RestaurantTable> table = ReadTable(data, tableId);
    if (!table) return 0;
    const std::vector<TableLine> lines = ReadTableLines(data, tableId);
    if (lines.empty()) {
        FreeTable(data, tableId);  // a guest table without lines goes
        tx.commit();
        return 0;
    }
    // The sales day the table was opened in; one opened without a session goes in today's.
    int salesDay = scalar(db, QStringLiteral("SELECT LIGHT FROM tables WHERE ID = ?"), {tableId}).toInt();
    if (salesDay <= 0) salesDay = OpenSalesDay(data, CashSessionScope::ofWorkstation());
    const QDate saleDate = table->startDate.isValid() ? table->startDate : QDate::currentDate();
    ParkedOrder order;
    order.client = table->memberNo;
    // The member is the client of the order whatever the table was named.
    order.payerName = QString::number(table->memberNo);
    order.paymentMethod = pmBASKET;
    order.salesDay = salesDay;
    order.pos = ws().Pos;
    order.userId = lines.front().waiterId;
    order.saleDate = saleDate;
    // Booked as every order a sale writes: the open basket payment below is what is still owed.
    order.booked = true;
    std::vector<int> ids;
    for (const TableLine& l : lines) {
        ParkedLine p;
        p.lineId = l.id;
        p.ProductsNo = l.productsNo;
        p.ProductName = l.productName;
        p.Amount = l.amount;
        p.PriceExclVAT = l.priceExclVat;
        p.VAT = l.vat;
        p.PriceInclVAT = l.priceInclVat;
        p.Price = l.price;
        p.VATproc = l.vatPercent;
        p.Dish = l.dish;
        p.KitchenGroup = l.kitchenGroup;
        p.PType = l.pType;
        order.lines.push_back(p);
        ids.push_back(l.id);
    }
    // The lines read are the lines booked: a line another desk took meanwhile refuses the move.
    order.claimLines = [tableId, ids](TData& d) { return ClaimTableLinesForPayment(d, tableId, ids).claimed == int(ids.size()); };
    WrittenOrder written;
    try {
        written = WriteTableOrder(data, order);
    } catch (const ParkedLinesTaken&) {
        return 0;  // the guard rolls back whatever was begun
    }
    AppendOrderBasketPayment(data, table->memberNo, saleDate, written.OrderNo, written.totals.excl, written.totals.vat, written.totals.incl,
                             salesDay, kCaptionProducts);
    // The table went with its last line (a guest table is deleted once it has none).
    FreeTable(data, tableId);
    tx.commit();
    return written.OrderNo;
}

bool GuestTablesRunDue(bool atStart, const QTime& now) { return atStart || now.hour() >= kFirstRunHour; }

GuestTablesRun CreateGuestTablesOfDay(TData& data, const QDate& today) {
    GuestTablesRun run;
    const QSqlDatabase db = data.database();
    if (!ClaimGuestTablesDay(db, today)) return run;
    run.ran = true;
    const WorkstationSettings& s = ws();
    if (s.CreateGuestTableONCRSearch) {
        std::vector<int> tables;
        QSqlQuery q = execSql(db, QStringLiteral("SELECT ID FROM tables WHERE Guest = ? AND MEMBERNO > 0 AND (Startdate IS NULL OR Startdate < ?) ORDER BY ID"),
                              {true, today});
        while (q.next()) tables.push_back(q.value(0).toInt());
        // A table that fails is left as it was (its own transaction rolled back) and the others
        // still go: the day is claimed, so no other workstation runs it again today.
        for (const int id : tables) {
            try {
                if (MoveTableToBasket(data, id) > 0) ++run.ordersMade;
                else if (!ReadTable(data, id)) ++run.tablesRemoved;
            } catch (const DbError& e) {
                ++run.tablesFailed;
                logError(e, lcPos(), QStringLiteral("member guest table %1 was not moved to the basket").arg(id));
            }
        }
    }
    if (s.AutoCreateGuestsTables) {
        std::vector<int> bookings;
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT D.ID FROM ReservDetails D, Resourses R WHERE D.ResID = R.ID AND D.resDate = ? AND D.Price > 0 "
                                             "AND D.CliType = ? AND COALESCE(D.Status, 0) NOT IN (?, ?, ?) AND R.RacketGroup > 0 ORDER BY D.ID"),
                              {today, rtDAYVISITOR, srBOOKED, srCANCELED, srREPLACED});
        while (q.next()) bookings.push_back(q.value(0).toInt());
        for (const int id : bookings)
            if (AddReservationToGuestTable(data, id)) ++run.bookingsAdded;
    }
    return run;
}

}  // namespace vd
