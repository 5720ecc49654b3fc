#include "billing/dues_overview.h"

#include <QCollator>
#include <algorithm>

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/client_numbers.h"
#include "members/member_fields.h"
#include "reservations/booking_cancel.h"

#include <algorithm>

namespace vd {

namespace {

Money moneyAt(const QSqlQuery& q, int i) { return Money::fromVariant(q.value(i)); }

// The client of a row by its number `column`: a member by number outside the company range, a
// company by its number inside it. Adds the joins and the five columns clientOf reads.
QString clientColumns() { return QStringLiteral("m.Number, m.Lastname, m.Name, m.IDMethod, c.Company"); }
QString clientJoins(const QString& column) {
    return QStringLiteral("LEFT JOIN Members m ON m.Number = %1 AND (%1 < ? OR %1 > ?) "
                          "LEFT JOIN Companies c ON c.Number = %1 - ? AND %1 >= ? AND %1 <= ? ")
        .arg(column);
}
QVariantList clientParams() {
    return {kCompanyClientBase, kCompanyClientLast, kCompanyClientBase, kCompanyClientBase, kCompanyClientLast};
}
constexpr int kClientColumnCount = 5;

// The row's client from the five client columns starting at `c`; a number that is neither a
// member nor a company leaves name and identification number empty.
void clientOf(const QSqlQuery& q, int c, DuesRow& row) {
    if (IsCompanyClient(row.clientId)) {
        row.cliName = q.value(c + 4).toString();
        return;
    }
    if (q.value(c).isNull()) return;
    row.cliName = MemberLNameNameField(q.value(c + 1).toString(), q.value(c + 2).toString());
    if (!q.value(c + 3).isNull()) row.idMethod = q.value(c + 3).toInt();
}

// Writes the rows into the scratch table. The texts of the marks are read before any source is:
// a text read from the club database while a source's results are still read would take the
// connection from under them on PostgreSQL.
class DuesWriter {
public:
    explicit DuesWriter(const QSqlDatabase& scratch)
        : bank_(GetCaption(kDuesBankCaption)), cash_(GetCaption(kDuesCashCaption)), insert_(scratch, QStringLiteral("INSERT INTO DUES (ClientID, IDmethod, CliName, OrderNo, ProdName, ProdType, Amount, "
                                          "AmountPaid, \"date\", PM, PaymentMethod) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) {}
    void add(const DuesRow& r) {
        insert_.exec({r.clientId, r.idMethod ? QVariant(*r.idMethod) : QVariant(QMetaType(QMetaType::Int)), r.cliName, r.orderNo,
                      r.prodName, r.prodType, r.amount.toVariant(), r.amountPaid.toVariant(),
                      r.date.isValid() ? QVariant(r.date.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime)), r.pm,
                      r.paymentMethod});
        ++count_;
    }
    int count() const { return count_; }
    void markPaidBy(DuesRow& row, int pm) const {
        row.pm = pm;
        row.paymentMethod = pm == 1 ? bank_ : cash_;
    }

private:
    QString bank_, cash_;
    PreparedStatement insert_;
    int count_ = 0;
};

// Instalments due after the from-date through the until-date. One moved to a booked payment
// counts what that booking has paid, and not at all once the booking is closed; an instalment
// paid in full and never moved is done. An inscription paid in cash (its payment choice 2 or 3)
// is marked PM 0.
void AddDuesMonthlyPayments(const TData& data, const QDate& from, const QDate& until, DuesWriter& out) {
    const QString sql = QStringLiteral(
        "SELECT p.Type, p.ClientID, p.ActDate, p.OrderNoSubscrID, p.AmountInclVAT, p.AmountPaid, p.Name, "
        "b.ID, b.AmountPaid, i.PaymentPeriods, %1 "
        "FROM MonthlyPayments p "
        "LEFT JOIN BookedPayments b ON b.ID = p.BPID AND p.BPID > 0 "
        "LEFT JOIN Inscriptions i ON i.ID = p.OrderNoSubscrID AND p.Type IN (?, ?) "
        "%2"
        "WHERE p.AmountInclVAT > 0 AND p.ActDate > ? AND p.ActDate <= ? AND p.Type <> ? "
        "AND (COALESCE(p.BPID, 0) <> 0 OR COALESCE(p.AmountPaid, 0) < p.AmountInclVAT) "
        "AND (b.ID IS NULL OR COALESCE(b.PaymentStatus, 0) <> ?) "
        "ORDER BY p.ID")
                              .arg(clientColumns(), clientJoins(QStringLiteral("p.ClientID")));
    QVariantList params{1, 4};
    params << clientParams() << from << until << ptMEMBERSHIP << psCLOSED;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        DuesRow r;
        r.prodType = q.value(0).toInt();
        r.clientId = q.value(1).toInt();
        r.date = q.value(2).toDate();
        r.orderNo = q.value(3).toInt();
        r.amount = moneyAt(q, 4);
        r.amountPaid = q.value(7).isNull() ? moneyAt(q, 5) : moneyAt(q, 8);
        r.prodName = q.value(6).toString();
        const int periods = q.value(9).isNull() ? -1 : q.value(9).toInt();
        out.markPaidBy(r, periods == 2 || periods == 3 ? 0 : 1);
        clientOf(q, 10, r);
        out.add(r);
    }
}

// Memberships whose payment starts in the period and that are not paid in full.
void AddDuesMemberships(const TData& data, const QDate& from, const QDate& until, DuesWriter& out) {
    const QString sql = QStringLiteral(
        "SELECT s.ID, s.ClientID, s.StartPayDate, s.AmountInclVat2, s.Amountpaid, t.Name, %1 "
        "FROM MemberShips s LEFT JOIN MShipsTypes t ON t.ID = s.MShipID "
        "%2"
        "WHERE s.StartPayDate >= ? AND s.StartPayDate <= ? AND COALESCE(s.Amountpaid, 0) < s.AmountInclVat2 "
        "AND s.AmountInclVat2 > 0 ORDER BY s.ID")
                              .arg(clientColumns(), clientJoins(QStringLiteral("s.ClientID")));
    QVariantList params = clientParams();
    params << from << until;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        DuesRow r;
        r.prodType = ptMEMBERSHIP;
        r.orderNo = q.value(0).toInt();
        r.clientId = q.value(1).toInt();
        r.date = q.value(2).toDate();
        r.amount = moneyAt(q, 3);
        r.amountPaid = moneyAt(q, 4);
        r.prodName = q.value(5).toString();
        out.markPaidBy(r, 1);
        clientOf(q, 6, r);
        out.add(r);
    }
}

// Open purchases put on the basket in the period.
void AddDuesBasketPayments(const TData& data, const QDate& from, const QDate& until, DuesWriter& out) {
    const QString sql = QStringLiteral(
        "SELECT b.PersNo, b.\"date\", b.SubsOrderNo, b.AmountInclVat, b.AmountPaid, b.Name, %1 "
        "FROM BookedPayments b "
        "%2"
        "WHERE b.\"date\" >= ? AND b.\"date\" <= ? AND b.PaymentStatus = ? AND b.PaymentMethod = ? ORDER BY b.ID")
                              .arg(clientColumns(), clientJoins(QStringLiteral("b.PersNo")));
    QVariantList params = clientParams();
    params << from << until << psOPENED << pmBASKET;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        DuesRow r;
        r.prodType = ptPRODUCT;
        r.clientId = q.value(0).toInt();
        r.date = q.value(1).toDate();
        r.orderNo = q.value(2).toInt();
        r.amount = moneyAt(q, 3);
        r.amountPaid = moneyAt(q, 4);
        r.prodName = q.value(5).toString();
        out.markPaidBy(r, 0);
        clientOf(q, 6, r);
        out.add(r);
    }
}

// Members' bookings in the period that are to be paid: reserved, came or replaced, or cancelled
// late with the fee still to pay; the price of each place, a line of no places counting one.
void AddDuesReservations(const TData& data, const QDate& from, const QDate& until, DuesWriter& out) {
    const QString sql = QStringLiteral(
        "SELECT d.ID, d.CliNum, d.resDate, d.Price, d.QtyBooked, r.Name, %1 "
        "FROM ReservDetails d LEFT JOIN Resourses r ON r.ID = d.ResID "
        "%2"
        "WHERE d.CliType = 0 AND d.resDate >= ? AND d.resDate <= ? AND d.Price > 0.01 "
        "AND (d.Status IN (?, ?, ?) OR (d.Status = ? AND d.TopayAfterCancel = ?)) ORDER BY d.ID")
                              .arg(clientColumns(), clientJoins(QStringLiteral("d.CliNum")));
    QVariantList params = clientParams();
    params << from << until << srRESERVED << srCAME << srREPLACED << srCANCELED << scTOPAY;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        DuesRow r;
        r.prodType = ptRESERVATION;
        r.orderNo = q.value(0).toInt();
        r.clientId = q.value(1).toInt();
        r.date = q.value(2).toDate();
        r.amount = RoundToCents(moneyAt(q, 3) * std::max<int64_t>(1, q.value(4).toLongLong()));
        r.prodName = q.value(5).toString();
        out.markPaidBy(r, 0);
        clientOf(q, 6, r);
        out.add(r);
    }
}

}  // namespace

int BuildDuesOverview(TData& data, const QDate& from, const QDate& until) {
    const QSqlDatabase scratch = data.scratch();
    Transaction tx(scratch);
    execSql(scratch, QStringLiteral("DELETE FROM DUES"));
    DuesWriter out(scratch);
    AddDuesMonthlyPayments(data, from, until, out);
    AddDuesMemberships(data, from, until, out);
    AddDuesBasketPayments(data, from, until, out);
    AddDuesReservations(data, from, until, out);
    tx.commit();
    return out.count();
}

std::vector<DuesRow> ReadDuesOverview(const TData& data, std::optional<int> pm) {
    QString sql = QStringLiteral("SELECT ID, ClientID, IDmethod, CliName, OrderNo, ProdName, ProdType, Amount, AmountPaid, \"date\", "
                                 "PM, PaymentMethod FROM DUES");
    QVariantList params;
    if (pm) {
        sql += QStringLiteral(" WHERE PM = ?");
        params << *pm;
    }
    sql += QStringLiteral(" ORDER BY ID");  // by name below, as people read names
    QSqlQuery q = execSql(data.scratch(), sql, params);
    std::vector<DuesRow> rows;
    while (q.next()) {
        DuesRow r;
        r.id = q.value(0).toInt();
        r.clientId = q.value(1).toInt();
        if (!q.value(2).isNull()) r.idMethod = q.value(2).toInt();
        r.cliName = q.value(3).toString();
        r.orderNo = q.value(4).toInt();
        r.prodName = q.value(5).toString();
        r.prodType = q.value(6).toInt();
        r.amount = moneyAt(q, 7);
        r.amountPaid = moneyAt(q, 8);
        r.date = q.value(9).toDateTime().date();
        r.pm = q.value(10).toInt();
        r.paymentMethod = q.value(11).toString();
        rows.push_back(std::move(r));
    }
    // By name as people read names ("de Vries" and "Özdemir" among the others), whatever the
    // database's own order of text; rows of one name stay in the order they were written.
    // (A workstation without a language of its own sorts as English does, not by code point.)
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(), [&](const DuesRow& a, const DuesRow& b) { return collator.compare(a.cliName, b.cliName) < 0; });
    return rows;
}

DuesTotals DuesOverviewTotals(const std::vector<DuesRow>& rows) {
    DuesTotals t;
    for (const DuesRow& r : rows) {
        t.amount += r.amount;
        t.amountPaid += r.amountPaid;
        t.amountDue += r.amountDue();
    }
    return t;
}

Sheet DuesOverviewSheet(const std::vector<DuesRow>& rows) {
    using K = SheetCellKind;
    Sheet s;
    s.name = GetCaption(1518);
    for (const auto& [caption, kind] : std::vector<std::pair<int, K>>{
             {83, K::Number}, {378, K::Text}, {143, K::Text}, {172, K::Date}, {144, K::Money}, {406, K::Money}, {44, K::Money}, {1032, K::Text}})
        s.columns.push_back({GetCaption(caption), kind});
    for (const DuesRow& r : rows)
        s.rows.push_back({r.idMethod ? QVariant(*r.idMethod) : QVariant(), r.cliName, r.prodName,
                          r.date.isValid() ? QVariant(r.date) : QVariant(), r.amount.toVariant(), r.amountPaid.toVariant(),
                          r.amountDue().toVariant(), r.paymentMethod});
    return s;
}

}  // namespace vd
