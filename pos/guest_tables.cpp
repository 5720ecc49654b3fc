#include "pos/guest_tables.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "ledger/vat_split.h"
#include "resources/slot_routines.h"

#include <QDateTime>
#include <QLocale>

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
        table = insertRow(data, QStringLiteral("tables"),
                          {{QStringLiteral("LockFirst"), false}, {QStringLiteral("TakeAway"), false}, {QStringLiteral("Guest"), true},
                           {QStringLiteral("POS"), s.Pos}, {QStringLiteral("Floor"), s.CRLocation}, {QStringLiteral("CliNum"), visitor},
                           {QStringLiteral("Name"), clientName.left(40)}});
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
    const Money total = price * places;
    insertRow(data, QStringLiteral("TableList"),
              {{QStringLiteral("Pos"), s.Pos}, {QStringLiteral("TableNo"), table}, {QStringLiteral("PType"), ptRESERVATION},
               {QStringLiteral("ProductsNo"), bookingLineId}, {QStringLiteral("ProductName"), text}, {QStringLiteral("Amount"), places},
               {QStringLiteral("PriceInclVAT"), total.toVariant()}, {QStringLiteral("Dish"), false},
               {QStringLiteral("Printed"), false}, {QStringLiteral("Printed1"), false},
               {QStringLiteral("Stamp"), QDateTime::currentDateTime()}});
    // A table with an open bill carries the sum of its lines.
    execSql(db, QStringLiteral("UPDATE tables SET OpenedAmount = OpenedAmount + ? WHERE ID = ? AND OpenedAmount IS NOT NULL"),
            {total.toVariant(), table});
    tx.commit();
    data.notifyChanged(QStringLiteral("tables"));
    data.notifyChanged(QStringLiteral("TableList"));
    return true;
}

int SetReservationGuestTableAmount(TData& data, int bookingLineId, Money unitPrice, int places) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const Money amount = unitPrice * places;
    // A reservation's line carries only its total, as it was put on the table; one that carries a
    // VAT rate keeps its parts adding up. The table's running bill moves by what the line moved,
    // so the bill shown and paid later is the sum of its lines.
    struct Line {
        int id = 0, table = 0;
        QVariant vatPercent;
        Money before;
    };
    std::vector<Line> lines;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, TableNo, VATproc, PriceInclVAT FROM TableList WHERE ProductsNo = ? AND PType = ?"),
                          {bookingLineId, ptRESERVATION});
    while (q.next()) lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2), Money::fromVariant(q.value(3))});
    for (const Line& l : lines) {
        Money stored = amount;
        if (l.vatPercent.isNull()) {
            execSql(db, QStringLiteral("UPDATE TableList SET PriceInclVAT = ? WHERE ID = ?"), {amount.toVariant(), l.id});
        } else {
            const InclVatSplit split = SplitInclVat(amount, l.vatPercent.toDouble());
            stored = split.incl;
            execSql(db, QStringLiteral("UPDATE TableList SET PriceInclVAT = ?, PriceExclVAT = ?, VAT = ? WHERE ID = ?"),
                    {split.incl.toVariant(), split.excl.toVariant(), split.vat.toVariant(), l.id});
        }
        const Money change = stored - l.before;
        if (l.table > 0 && change != Money())
            execSql(db, QStringLiteral("UPDATE tables SET OpenedAmount = OpenedAmount + ? WHERE ID = ? AND OpenedAmount IS NOT NULL"),
                    {change.toVariant(), l.table});
    }
    tx.commit();
    if (!lines.empty()) {
        data.notifyChanged(QStringLiteral("TableList"));
        data.notifyChanged(QStringLiteral("tables"));
    }
    return int(lines.size());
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
    // The open bill is the sum of its lines: it loses what the removed line stood for.
    for (const Line& l : lines) {
        execSql(db, QStringLiteral("DELETE FROM TableList WHERE ID = ?"), {l.id});
        if (l.table > 0 && l.total != Money())
            execSql(db, QStringLiteral("UPDATE tables SET OpenedAmount = COALESCE(OpenedAmount, 0) - ? WHERE ID = ? AND OpenedAmount IS NOT NULL"),
                    {l.total.toVariant(), l.table});
    }
    // A guest table lives as long as it has lines.
    for (const Line& l : lines)
        execSql(db, QStringLiteral("DELETE FROM tables WHERE ID = ? AND Guest = ? AND NOT EXISTS (SELECT 1 FROM TableList WHERE TableNo = ?)"),
                {l.table, true, l.table});
    tx.commit();
    if (!lines.empty()) {
        data.notifyChanged(QStringLiteral("TableList"));
        data.notifyChanged(QStringLiteral("tables"));
    }
    return int(lines.size());
}

}  // namespace vd
