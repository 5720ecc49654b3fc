/*
 * Gathers what a member or day visitor still owes into a scratch table, books the lines marked as
 * taken and builds the receipt from what was booked. CollectOpenItemsIntoBasket fills the table,
 * TakeAllBasketLines marks lines, ReadBasketLines returns them, and BookBasketItems spends the
 * received money on them in order. As another desk may settle an item in the meantime, booking
 * reads the stored rows again before it writes. BookBasketItems opens no transaction itself, so
 * the caller needs one around it to undo earlier lines when a later one is refused. The
 * transaction number ties the booked rows to BasketReceiptLines.
 */
#include "pos/basket.h"

#include "ledger/invoice_payments.h"
#include "core/base/date_routines.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "members/member_store.h"
#include "memberships/membership_lookups.h"
#include "memberships/membership_store.h"
#include "ledger/monthly_payments.h"
#include "ledger/booked_payments.h"
#include "ledger/orders.h"
#include "ledger/table_orders.h"
#include "pos/table_payment.h"
#include "reservations/reservation_payment.h"
#include "ledger/vat_split.h"
#include "resources/booking_lines.h"

#include <QAtomicInt>
#include <QSqlQuery>
#include <algorithm>

namespace vd {

namespace {

// Money counts in ten-thousandths, so raw 10 is 0.001. It is the tolerance when amounts are
// compared and the least amount treated as owed.
constexpr Money kTenthCent = Money::fromRaw(10);  // 0.001
constexpr Money kCent = Money::fromRaw(100);
constexpr int kCaptionClubCard = 129;
constexpr int kCaptionTable = 1138;
// Values of the Type column in booked payments. BasketReceiptLines selects by these numbers, so a
// new type needs a place there too.
constexpr int kBookedClubCard = 2;
constexpr int kBookedReservation = 5;

// The number last drawn by this process. It is atomic, so it can be read from any thread.
QAtomicInt g_transactionNo;

Money moneyAt(const QSqlQuery& q, int i) { return Money::fromVariant(q.value(i)); }

// The line's VAT split of what is left of a source whose split is stored (an instalment's
// parts, a sale on the basket paid in part).
void splitLike(BasketLine& line, Money sourceIncl, Money sourceExcl, Money sourceVat) {
    // The stored parts go in as excl, VAT, incl, which is not the order of this function's own
    // parameters.
    const InclVatSplit split = SplitInclVatLike(line.amountInclVat, {sourceExcl, sourceVat, sourceIncl});
    line.amountExclVat = split.excl;
    line.amountVat = split.vat;
}

// The line's VAT split of its amount at a VAT percentage.
void splitAt(BasketLine& line, double vatPercent) {
    const InclVatSplit split = SplitInclVat(line.amountInclVat, vatPercent);
    line.amountExclVat = split.excl;
    line.amountVat = split.vat;
}

class Collector {
public:
    // One run of filling the basket: each kind of open item has its method, and they share one
    // prepared insert on the scratch database. The request is kept by reference, so it has to
    // outlive the collector.
    Collector(TData& data, const BasketRequest& r)
        : data_(data), d_(data.dialect()), r_(r),
          insert_(data.scratch(), QStringLiteral("INSERT INTO basket (PersNo, Origin, Type, MonthlyID, SubsOrderNo, periodVisit, Name, "
                                                 "Date, Invoice, BkNr, AmountInclVAT, AmountExclVAT, AmountVAT, Taken) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) {
        // Fixed once, so that the due dates of one run are compared with the same day even across
        // midnight.
        today_ = r.today.isValid() ? r.today : QDate::currentDate();
    }

    void instalments() {
        namespace mp = tbl::MonthlyPayments;
        // Rows not yet booked whose date has come, without type 3. COALESCE makes a row with an
        // empty Booked field count as not booked.
        QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12 FROM %13 WHERE %14 = ? "
                                     "AND COALESCE(%15, ?) = ? AND %16 <= ? AND %17 <> 3")
                          .arg(id(mp::ID), id(mp::Invoice), id(mp::Type), id(mp::BkNr), id(mp::ActDate), id(mp::OrderNoSubscrID),
                               id(mp::AmountInclVAT), id(mp::AmountPaid), id(mp::AmountExclvat), id(mp::AmountVAT), id(mp::Name),
                               id(mp::ClientID), d_.ident(mp::TABLE), id(mp::ClientID), id(mp::Booked), id(mp::ActDate), id(mp::Type));
        QVariantList params{r_.memberNo, false, false, today_};
        // Appends its condition and its parameter at the end; the parameters are positional, so
        // both have to come after the four above.
        excludeTrans(sql, params, mp::Trans);
        QSqlQuery q = execSql(data_.database(), sql, params);
        while (q.next()) {
            BasketLine l;
            l.origin = boInstalment;
            l.monthlyId = q.value(0).toInt();
            l.invoice = q.value(1).toInt();
            l.type = q.value(2).toInt();
            l.bkNr = q.value(3).toInt();
            l.date = q.value(4).toDate();
            l.subsOrderNo = q.value(5).toInt();
            const Money incl = moneyAt(q, 6);
            // The line asks for the rest: an instalment of 50.00 with 20.00 paid gives 30.00. The
            // VAT parts are then derived from the stored split for that rest.
            l.amountInclVat = RoundToCents(incl - moneyAt(q, 7));
            splitLike(l, incl, moneyAt(q, 8), moneyAt(q, 9));
            l.name = q.value(10).toString();
            l.persNo = q.value(11).toInt();
            add(l);
        }
    }

    // The amount due of a membership is its total less what its closed, uncredited booked
    // payments paid (nothing once it is marked paid). A membership on the direct debit (payment
    // choice 0) is collected by the bank from its payment row: it is not due at the desk.
    void memberships() {
        namespace ms = tbl::MemberShips;
        namespace mt = tbl::MShipsTypes;
        // Filled by position in push_back below, so the order of the members matters: the payment
        // status is the sixth column of the query but the third member here.
        struct Row {
            int id = 0, trans = 0, status = 0;
            QDate startPay;
            double vat = 0;
            Money total;
            QString name;
        };
        // Read in full first, so that the query is finished before bookedPaymentsOf asks the
        // database again for a row.
        std::vector<Row> rows;
        {
            // The left join keeps a membership whose type no longer exists; its line then has an
            // empty name.
            QSqlQuery q = execSql(data_.database(),
                                  QStringLiteral("SELECT m.%1, m.%2, m.%3, m.%4, m.%5, m.%6, t.%7 FROM %8 m LEFT JOIN %9 t ON t.%10 = m.%11 "
                                                 "WHERE m.%12 = ? AND COALESCE(m.%13, 0) <> 0 ORDER BY m.%1")
                                      .arg(id(ms::ID), id(ms::Trans), id(ms::StartPayDate), id(ms::VATPercent), id(ms::AmountInclVat2),
                                           id(ms::PaymentStatus), id(mt::Name), d_.ident(ms::TABLE), d_.ident(mt::TABLE))
                                      .arg(id(mt::ID), id(ms::MShipID), id(ms::ClientID), id(ms::PaymentPeriods)),
                                  {r_.memberNo});
            while (q.next())
                rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(5).toInt(), q.value(2).toDate(), q.value(3).toDouble(),
                                moneyAt(q, 4), q.value(6).toString()});
        }
        for (const Row& row : rows) {
            if (r_.transactionNo != 0 && row.trans == r_.transactionNo) continue;
            // Due from the start date on, that day included; a membership without a valid date is
            // due at once.
            if (row.startPay.isValid() && today_ < row.startPay) continue;
            if (row.status == 1) continue;
            // A total of 120.00 with 45.00 paid leaves 75.00 due, and the VAT is split from the
            // 75.00. Paid in full, or overpaid, the result falls below the limit and gives no
            // line.
            const Money due = RoundToCents(row.total - bookedPaymentsOf(data_, ptMEMBERSHIP, row.id).paidClosed);
            if (due < kTenthCent) continue;
            BasketLine l;
            l.origin = boMembership;
            l.persNo = r_.memberNo;
            l.type = ptMEMBERSHIP;
            l.subsOrderNo = row.id;
            l.amountInclVat = due;
            splitAt(l, row.vat);
            l.name = row.name;
            add(l);
        }
    }

    void restaurantTable() {
        namespace t = tbl::tables;
        // Takes one table, the one with the lowest ID among the member's tables that have an open
        // amount.
        QSqlQuery q = execSql(data_.database(),
                              QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %3 = ? AND %2 > ? ORDER BY %1")
                                  .arg(id(t::ID), id(t::OpenedAmount), id(t::CliNum), d_.ident(t::TABLE)),
                              {r_.memberNo, kTenthCent.toVariant()});
        if (!q.next()) return;
        BasketLine l;
        l.origin = boTable;
        l.type = 0;
        // For this origin monthlyId carries the table's ID, which LineBooker::table uses to fetch
        // the bill. The VAT parts stay unset, because the booking takes them from the written
        // order.
        l.monthlyId = q.value(0).toInt();
        l.amountInclVat = moneyAt(q, 1);
        l.persNo = q.value(2).toInt();
        l.name = GetCaption(kCaptionTable);
        add(l);
    }

    void basketSales() {
        namespace bp = tbl::BookedPayments;
        QSqlQuery q = execSql(data_.database(),
                              QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12 FROM %13 WHERE %4 = ? AND %14 = ? "
                                             "AND %15 = ? ORDER BY %1")
                                  .arg(id(bp::ID), id(bp::Invoice), id(bp::Type), id(bp::PersNo), id(bp::Date), id(bp::SubsOrderNo),
                                       id(bp::BkNr), id(bp::AmountExclVat), id(bp::AmountInclVat), id(bp::AmountVAT), id(bp::Name),
                                       id(bp::AmountPaid), d_.ident(bp::TABLE), id(bp::PaymentStatus), id(bp::PaymentMethod)),
                              {r_.memberNo, psOPENED, pmBASKET});
        while (q.next()) {
            BasketLine l;
            l.origin = boBasketSale;
            // Here monthlyId is the ID of the booked payment itself, the row that
            // LineBooker::basketSale claims and pays.
            l.monthlyId = q.value(0).toInt();
            l.invoice = q.value(1).toInt();
            l.type = q.value(2).toInt();
            l.persNo = q.value(3).toInt();
            l.date = q.value(4).toDate();
            l.subsOrderNo = q.value(5).toInt();
            l.bkNr = q.value(6).toInt();
            const Money incl = moneyAt(q, 8);
            // What is left of it: a sale on the basket may have been paid in part.
            l.amountInclVat = RoundToCents(incl - moneyAt(q, 11));
            splitLike(l, incl, moneyAt(q, 7), moneyAt(q, 9));
            l.name = q.value(10).toString();
            // A sale whose rest has shrunk to nothing is still marked open in the table, so it is
            // dropped here.
            if (l.amountInclVat >= kTenthCent) add(l);
        }
    }

    // The member's booking lines (or, with `dayVisitor`, the day visitor's) still to be paid.
    void reservations(bool dayVisitor) {
        namespace rd = tbl::ReservDetails;
        namespace rs = tbl::Resourses;
        QString sql = QStringLiteral("SELECT r.%1, r.%2, r.%3, r.%4, r.%5, s.%6, s.%7 FROM %8 r LEFT JOIN %9 s ON s.%10 = r.%2 "
                                     "WHERE r.%3 > ? AND r.%1 <> ? ")
                          .arg(id(rd::ID), id(rd::ResID), id(rd::Price), id(rd::QtyBooked), id(rd::resDate), id(rs::Name),
                               id(rs::VatPercent), d_.ident(rd::TABLE), d_.ident(rs::TABLE), id(rs::ID));
        QVariantList params{kCent.toVariant(), r_.excludedReservationId};
        // The two branches differ in how a cancelled booking counts: for a day visitor the status
        // suffices, for a member TopayAfterCancel has to be 1 as well. The texts are numbered anew
        // from %1, since each piece is filled in before it is appended.
        if (dayVisitor) {
            sql += QStringLiteral("AND r.%1 = ? AND r.%2 IN (?, ?, ?, ?)").arg(id(rd::DayVisNo), id(rd::Status));
            params << r_.dayVisitorNo << srRESERVED << srCAME << srCANCELED << srREPLACED;
        } else {
            sql += QStringLiteral("AND r.%1 = 0 AND r.%2 = ? AND (r.%3 IN (?, ?, ?) OR (r.%3 = ? AND r.%4 = 1))")
                       .arg(id(rd::CliType), id(rd::CliNum), id(rd::Status), id(rd::TopayAfterCancel));
            params << r_.memberNo << srRESERVED << srCAME << srREPLACED << srCANCELED;
            if (r_.transactionNo != 0) {
                sql += QStringLiteral(" AND COALESCE(r.%1, 0) <> ?").arg(id(rd::Trans));
                params << r_.transactionNo;
            }
        }
        sql += QStringLiteral(" ORDER BY r.%1").arg(id(rd::ID));
        QSqlQuery q = execSql(data_.database(), sql, params);
        while (q.next()) {
            BasketLine l;
            l.origin = boReservation;
            l.persNo = dayVisitor ? r_.dayVisitorNo : r_.memberNo;
            // Both fields hold the booking line's ID, while periodVisit holds the resource's.
            // LineBooker::reservation claims the line by subsOrderNo and stores periodVisit as the
            // SubsOrderNo of the payment, so the two must not be swapped.
            l.monthlyId = l.subsOrderNo = q.value(0).toInt();
            l.periodVisit = q.value(1).toInt();
            // Price times quantity, rounded before the VAT is split: 12.50 for 1.5 units gives
            // 18.75.
            l.amountInclVat = RoundToCents(moneyAt(q, 2).times(q.value(3).toDouble()));
            splitAt(l, q.value(6).toDouble());
            l.name = q.value(5).toString();
            l.date = q.value(4).toDate();
            l.type = kBookedReservation;
            add(l);
        }
    }

    void clubCardDebt() {
        namespace mb = tbl::Members;
        const Money balance = Money::fromVariant(scalar(data_.database(),
                                                        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                            .arg(id(mb::Amount), d_.ident(mb::TABLE), id(mb::Number)),
                                                        {r_.memberNo}));
        // A debt is a negative balance. At -25.00 the line asks for 25.00; at zero or above, or
        // within a tenth of a cent below zero, there is nothing to ask.
        if (balance > -kTenthCent) return;
        BasketLine l;
        l.origin = boClubCardDebt;
        l.persNo = r_.memberNo;
        l.type = kBookedClubCard;
        // A debt on the card carries no VAT, so both amounts are equal and the VAT stays at its
        // default.
        l.amountInclVat = l.amountExclVat = -balance;
        l.name = GetCaption(kCaptionClubCard);
        add(l);
    }

    int count() const { return count_; }

private:
    QString id(const ColumnName& c) const { return d_.ident(c); }
    void excludeTrans(QString& sql, QVariantList& params, const ColumnName& trans) const {
        // Number 0 means that there is no transaction to leave out. Otherwise COALESCE is needed,
        // because in SQL a comparison with NULL is not true and rows without a transaction would
        // vanish from the basket.
        if (r_.transactionNo == 0) return;
        sql += QStringLiteral(" AND COALESCE(%1, 0) <> ?").arg(id(trans));
        params << r_.transactionNo;
    }
    void add(const BasketLine& l) {
        // The values follow the column list prepared in the constructor. The name is cut to 32
        // characters, an invalid date is stored as a typed NULL, and the line starts as not taken.
        insert_.exec({l.persNo, l.origin, l.type, l.monthlyId, l.subsOrderNo, l.periodVisit, l.name.left(32),
                      l.date.isValid() ? QVariant(l.date) : QVariant(QMetaType(QMetaType::QDate)), l.invoice, l.bkNr,
                      l.amountInclVat.toVariant(), l.amountExclVat.toVariant(), l.amountVat.toVariant(), false});
        ++count_;
    }

    TData& data_;
    const Dialect& d_;
    const BasketRequest& r_;
    PreparedStatement insert_;
    QDate today_;
    int count_ = 0;
};

// One taken line booked; the amount it took.
class LineBooker {
public:
    // Books taken lines one at a time and gathers the outcome in `out`. Its line methods first
    // claim the stored row or the table's bill, compare it with the line, and write only then. `p`
    // is kept by reference and has to outlive the booker.
    LineBooker(TData& data, const BasketPaying& p) : data_(data), d_(data.dialect()), p_(p) {}

    // The fields that the new payment rows have in common. A missing date becomes today.
    NewBookedPayment base(int persNo) const {
        NewBookedPayment r;
        r.PersNo = persNo;
        r.Date = p_.date.isValid() ? p_.date : QDate::currentDate();
        r.PaymentStatus = 1;
        r.PaymentMethod = p_.paymentMethod;
        r.Salesday = p_.salesDay;
        r.UserID = p_.userId;
        r.Pos = p_.pos;
        return r;
    }
    int write(const NewBookedPayment& row, QVariantMap more = {}) {
        // The number goes on every row written here, since BasketReceiptLines finds the rows of a
        // payment by it.
        more.insert(tbl::BookedPayments::Trans, p_.transactionNo);
        const int id = AppendBookedPaymentWith(data_, row, more);
        out.bookedPaymentIds.push_back(id);
        return id;
    }
    // Locks the row and returns its present values, so that the check and the writes that follow
    // rest on the same state. Empty when the row no longer exists.
    std::optional<QVariantMap> claim(const TableName& table, const ColumnName& key, int id) const {
        return lockStoredRow(data_, table, d_.ident(key) + QStringLiteral(" = ?"), {id});
    }

    // False: the item was settled at another desk since it was collected.
    bool basketSale(const BasketLine& l, Money pay) {
        namespace bp = tbl::BookedPayments;
        const auto row = claim(bp::TABLE, bp::ID, l.monthlyId);
        if (!row) return true;
        // The rest is worked out from the stored row, not from the line. Collected at 30.00 and
        // since paid down by 10.00 elsewhere, 20.00 is open, less than 29.999, and the line is
        // refused.
        const Money open = RoundToCents(Money::fromVariant(valueOf(*row, bp::AmountInclVat)) - Money::fromVariant(valueOf(*row, bp::AmountPaid)));
        if (valueOf(*row, bp::PaymentStatus).toInt() != psOPENED || open < l.amountInclVat - kTenthCent) return false;
        // base(0) serves just to settle the date, so the stamp and the new rows share one rule for
        // a missing date.
        BasketPaymentStamp stamp{base(0).Date, p_.paymentMethod, p_.salesDay, p_.userId, p_.pos, p_.transactionNo};
        out.bookedPaymentIds.push_back(PayOpenBookedPayment(data_, l.monthlyId, pay, stamp));
        AddInvoicePayment(data_, valueOf(*row, bp::Invoice).toInt(), pay);
        // A row of type 0 has a product order behind it, found by SubsOrderNo; the order has to
        // follow the sale from the basket to the real payment method.
        if (valueOf(*row, bp::Type).toInt() == 0)
            MoveOrderToPayment(data_, valueOf(*row, bp::SubsOrderNo).toInt(), p_.paymentMethod, stamp.date, p_.salesDay, p_.pos, p_.userId);
        return true;
    }

    bool instalment(const BasketLine& l, Money pay) {
        namespace mp = tbl::MonthlyPayments;
        namespace bp = tbl::BookedPayments;
        const auto row = claim(mp::TABLE, mp::ID, l.monthlyId);
        if (!row) return true;
        const Money incl = Money::fromVariant(valueOf(*row, mp::AmountInclVAT));
        const Money open = RoundToCents(incl - Money::fromVariant(valueOf(*row, mp::AmountPaid)));
        // Refused when it was booked meanwhile or when less is open than the line asks; more being
        // open is accepted.
        if (valueOf(*row, mp::Booked).toBool() || open < l.amountInclVat - kTenthCent) return false;
        // The payment goes to the client in the stored row, not to the person on the line.
        const int client = valueOf(*row, mp::ClientID).toInt();
        NewBookedPayment r = base(client);
        r.Type = valueOf(*row, mp::Type).toInt();
        r.SubsOrderNo = valueOf(*row, mp::OrderNoSubscrID).toInt();
        r.AmountExclVat = Money::fromVariant(valueOf(*row, mp::AmountExclvat));
        // The row records the instalment in full and the payment apart from it: 20.00 paid on
        // 50.00 gives AmountInclVat 50.00 and AmountPaid 20.00. BasketReceiptLines relies on this
        // to scale the price without VAT.
        r.AmountInclVat = incl;
        r.AmountVAT = Money::fromVariant(valueOf(*row, mp::AmountVAT));
        r.Name = valueOf(*row, mp::Name).toString();
        r.AmountPaid = pay;
        const int clubTs = valueOf(*row, mp::ClubTS).toInt();
        const int province = valueOf(*row, mp::Province).toInt();
        r.ClubTS = clubTs;
        r.Province = province;
        const int invoice = valueOf(*row, mp::Invoice).toInt();
        write(r, {{bp::BkNr, valueOf(*row, mp::BkNr).toInt()}, {bp::Invoice, invoice}, {bp::MonthlyID, l.monthlyId}});
        // The instalment and its invoice advance by the same amount as the new payment row;
        // changing one of the three alone would make them disagree.
        PayInstalmentFromBasket(data_, l.monthlyId, pay, clubTs, province, r.Date);
        AddInvoicePayment(data_, invoice, pay);
        return true;
    }

    bool reservation(const BasketLine& l) {
        namespace rd = tbl::ReservDetails;
        const auto row = claim(rd::TABLE, rd::ID, l.subsOrderNo);
        // Paid at another desk meanwhile, or cancelled there (without a fee to pay): not paid here.
        if (row && !BookingLineStillToPay(*row)) return false;
        // From the overview the payment is booked under person 0, and the line's person is kept
        // through the Position column. BasketReceiptLines drops its person filter in that case.
        NewBookedPayment r = base(p_.fromOverview ? 0 : l.persNo);
        r.Name = l.name;
        r.Type = l.type;
        r.AmountInclVat = l.amountInclVat;
        r.AmountExclVat = l.amountExclVat;
        r.AmountVAT = l.amountVat;
        r.AmountPaid = l.amountInclVat;
        r.SubsOrderNo = l.periodVisit;
        write(r, {{tbl::BookedPayments::Position, BookedPosition(l.persNo)}});
        // A booking line that has been deleted is still booked from the basket's values; there is
        // just no row left to mark as paid.
        if (row) {
            MarkBookingLinePaid(data_, l.subsOrderNo);
            // Paid, the reservation no longer waits on its day visitor's guest table (with
            // AutoCreateGuestsTables on): its line leaves that table in the payment's transaction.
            LeaveGuestTableOfPaidLine(data_, l.subsOrderNo);
        }
        return true;
    }

    bool membership(const BasketLine& l, Money pay) {
        namespace ms = tbl::MemberShips;
        const auto row = claim(ms::TABLE, ms::ID, l.subsOrderNo);
        if (!row) return true;
        const int client = valueOf(*row, ms::ClientID).toInt();
        // The amount due is not read from the claimed row but worked out afresh by the membership
        // grid. A membership missing from the grid leaves it at zero, so a line that asks for
        // money is refused.
        Money due;
        for (const MembershipGridRow& g : readMembershipGrid(data_, client))
            if (g.m.ID == l.subsOrderNo) due = g.AmountDue;
        if (RoundToCents(due) < l.amountInclVat - kTenthCent) return false;
        const InclVatSplit split = SplitInclVat(l.amountInclVat, valueOf(*row, ms::VATPercent).toDouble());
        NewBookedPayment r = base(l.persNo);
        r.Type = l.type;
        r.SubsOrderNo = l.subsOrderNo;
        // The whole due amount of the line is recorded, with its VAT at the stored percentage;
        // what was handed over is in AmountPaid and may be less.
        r.AmountInclVat = l.amountInclVat;
        r.AmountExclVat = split.excl;
        r.AmountVAT = split.vat;
        r.Name = l.name;
        r.AmountPaid = pay;
        write(r);
        MoveMembershipPaidOfBooking(data_, l.subsOrderNo, pay);
        return true;
    }

    bool clubCardDebt(const BasketLine& l, Money pay) {
        namespace mb = tbl::Members;
        // The member named in the payment takes precedence over the person on the line, for the
        // check, the balance and the new row alike.
        const int member = p_.memberNo > 0 ? p_.memberNo : l.persNo;
        const auto row = claim(mb::TABLE, mb::Number, member);
        if (!row) return true;
        // The sign is turned to compare debts: a balance of -10.00 is a debt of 10.00, too little
        // for a line of 25.00, so the line is refused.
        if (-Money::fromVariant(valueOf(*row, mb::Amount)) < l.amountInclVat - kTenthCent) return false;
        // The debt goes down by what was paid: the balance is raised by it.
        MemberStore(data_).chargeClubCard(member, -pay);
        NewBookedPayment r = base(member);
        r.Type = l.type;
        r.SubsOrderNo = 1;
        r.AmountVAT = Money();
        r.AmountInclVat = r.AmountExclVat = l.amountInclVat;
        r.Name = GetCaption(kCaptionClubCard);
        r.AmountPaid = pay;
        write(r);
        return true;
    }

    // The open restaurant table of the line: its product lines become an order paid now, claimed
    // inside the payment's transaction (a line another desk paid or moved meanwhile refuses the
    // whole payment), and the table is freed once no line is left. What was booked (0 when the
    // table is gone, empty or paid short: it stays open); empty when another desk took a line.
    std::optional<Money> table(const BasketLine& l, Money pay) {
        // A reservation's line of the table is paid as the reservation: the bill is its product lines.
        const std::optional<TableBill> bill = TableBillOf(data_, l.monthlyId, nullptr);
        // Compared with the bill as it stands now, not with the line's amount: products added
        // since the collection can make the payment short. Zero differs from empty here, as it
        // lets the payment go on with the next line.
        if (!bill || bill->lines.empty() || pay < bill->amount - kTenthCent) return Money();
        ParkedOrder order = TableOrderOf(*bill, l.persNo > 0 ? l.name : QString());
        order.client = l.persNo;
        order.paymentMethod = p_.paymentMethod;
        order.salesDay = p_.salesDay;
        order.pos = p_.pos;
        order.userId = p_.userId;
        order.saleDate = base(0).Date;
        WrittenOrder written;
        try {
            written = WriteTableOrder(data_, order);
        } catch (const ParkedLinesTaken&) {
            return std::nullopt;
        }
        NewBookedPayment r = base(l.persNo);
        r.Type = 0;
        r.SubsOrderNo = written.OrderNo;
        // The totals come from the order just written, so that the payment matches its product
        // lines even when the bill has changed since the basket was filled.
        r.AmountExclVat = written.totals.excl;
        r.AmountInclVat = written.totals.incl;
        r.AmountVAT = written.totals.vat;
        r.AmountPaid = written.totals.incl;
        r.Name = l.name;
        write(r, {{tbl::BookedPayments::Position, BookedPosition(l.persNo)}});
        return written.totals.incl;
    }

    // Read directly by BookBasketItems, which adds the sum paid and the refusal; the methods above
    // add the row IDs.
    BasketBooking out;

private:
    TData& data_;
    const Dialect& d_;
    const BasketPaying& p_;
};

}  // namespace

int NewTransactionNumber(TData& data) {
    const int number = GetNextTransactionNumber(data.database());
    // Relaxed order is enough, because the number stands alone and announces no other data to the
    // reading thread.
    g_transactionNo.storeRelaxed(number);
    return number;
}

// 0 until this process has drawn its first number.
int CurrentTransactionNo() { return g_transactionNo.loadRelaxed(); }

// The kinds of items come from the workstation's settings; the remaining fields keep their
// defaults, and a caller may still change them.
BasketRequest StandardBasketRequest(int memberNo, int transactionNo) {
    BasketRequest r;
    r.memberNo = memberNo;
    r.transactionNo = transactionNo;
    r.instalmentsAndMemberships = ws().BaskInscr;
    r.sales = ws().BaskProd;
    r.reservations = ws().BaskRes;
    r.clubCard = ws().BaskClubCard;
    return r;
}

int CollectOpenItemsIntoBasket(TData& data, const BasketRequest& r) {
    // The scratch lines are written in one go; the reads of the club tables see one moment.
    Transaction tx(data.scratch());
    // The basket is replaced, not extended, so marks set on earlier lines are lost. Clearing and
    // refilling share one transaction, so no half-filled basket is committed.
    deleteRows(data, tbl::scratch::basket::TABLE, QString(), {});
    Collector c(data, r);
    // A request for a day visitor skips the member's sources altogether, whatever the other
    // switches say.
    const bool member = !r.dayVisitorOnly;
    if (member && r.instalmentsAndMemberships) {
        c.instalments();
        c.memberships();
    }
    // The calls decide the order in which the lines are inserted. ReadBasketLines sorts by ID, and
    // BookBasketItems spends the money in the order it is given, so moving a call can change what
    // a partial payment settles.
    if (member && !r.skipRestaurantTables && r.sales) c.restaurantTable();
    if (member && r.sales) c.basketSales();
    if (member && r.reservations) c.reservations(false);
    if (r.dayVisitorOnly) c.reservations(true);
    if (member && r.clubCard) c.clubCardDebt();
    tx.commit();
    return c.count();
}

std::vector<BasketLine> ReadBasketLines(const TData& data, bool takenOnly) {
    namespace b = tbl::scratch::basket;
    // The basket lies in the scratch database, which is SQLite whatever the club's database is, so
    // names are quoted for SQLite and not with data.dialect().
    const QString where = takenOnly ? Dialect(Engine::SQLite).ident(b::Taken) + QStringLiteral(" = ?") : QString();
    const QVariantList params = takenOnly ? QVariantList{true} : QVariantList{};
    std::vector<BasketLine> out;
    for (const QVariantMap& row : selectRows(data, b::TABLE, where, params, Dialect(Engine::SQLite).ident(b::ID))) {
        BasketLine l;
        l.id = valueOf(row, b::ID).toInt();
        l.persNo = valueOf(row, b::PersNo).toInt();
        l.origin = valueOf(row, b::Origin).toInt();
        l.type = valueOf(row, b::Type).toInt();
        l.monthlyId = valueOf(row, b::MonthlyID).toInt();
        l.subsOrderNo = valueOf(row, b::SubsOrderNo).toInt();
        l.periodVisit = valueOf(row, b::periodVisit).toInt();
        l.name = valueOf(row, b::Name).toString();
        l.date = valueOf(row, b::Date).toDate();
        l.invoice = valueOf(row, b::Invoice).toInt();
        l.bkNr = valueOf(row, b::BkNr).toInt();
        l.amountInclVat = Money::fromVariant(valueOf(row, b::AmountInclVAT));
        l.amountExclVat = Money::fromVariant(valueOf(row, b::AmountExclVAT));
        l.amountVat = Money::fromVariant(valueOf(row, b::AmountVAT));
        l.taken = valueOf(row, b::Taken).toBool();
        out.push_back(l);
    }
    return out;
}

std::vector<Money> TakeAllBasketLines(TData& data) {
    namespace b = tbl::scratch::basket;
    // Restaurant tables are left as they are: one that was already marked stays marked, and its
    // amount is in the result too.
    updateRows(data, b::TABLE, {{b::Taken, true}}, Dialect(Engine::SQLite).ident(b::Origin) + QStringLiteral(" <> ?"), {int(boTable)});
    std::vector<Money> amounts;
    for (const BasketLine& l : ReadBasketLines(data, true)) amounts.push_back(l.amountInclVat);
    return amounts;
}

BasketBooking BookBasketItems(TData& data, const std::vector<BasketLine>& lines, const BasketPaying& paying) {
    LineBooker booker(data, paying);
    // The received money is spent from the first taken line on. With 50.00 for two instalments of
    // 30.00 and 25.00 and a reservation of 10.00, the first is paid in full, the second gets
    // 20.00, and the reservation stays open.
    Money left = RoundToCents(paying.received);
    for (const BasketLine& l : lines) {
        if (!l.taken) continue;
        // No line gets more than it asks, and the inner max keeps a negative rest from becoming a
        // negative payment.
        const Money pay = std::min(l.amountInclVat, std::max(left, Money()));
        // A reservation passes even without money, so that one with a nil amount is still booked
        // and marked as paid. One that does cost something is held back in its own case below.
        if (pay < kTenthCent && l.origin != boReservation) continue;
        bool ok = true;
        Money took = pay;
        switch (l.origin) {
        case boBasketSale: ok = booker.basketSale(l, pay); break;
        case boInstalment: ok = booker.instalment(l, pay); break;
        case boReservation:
            // A reservation is paid in full or stays open.
            if (pay < l.amountInclVat - kTenthCent) {
                took = Money();
                break;
            }
            ok = booker.reservation(l);
            break;
        case boMembership: ok = booker.membership(l, pay); break;
        case boClubCardDebt: ok = booker.clubCardDebt(l, pay); break;
        case boTable: {
            // A table is paid in full or stays open; what it books is its product lines' sum.
            const std::optional<Money> booked = booker.table(l, pay);
            ok = booked.has_value();
            took = booked.value_or(Money());
            break;
        }
        // An origin not handled above books nothing and uses up no money.
        default: took = Money(); break;
        }
        if (!ok) {
            // Stops at the first refusal. The result still lists the rows written for earlier
            // lines, and the lines after this one have not been looked at.
            booker.out.paidAtAnotherDesk = true;
            return booker.out;
        }
        // Subtracts what the line took, not what was offered. With 20.00 left, a reservation of
        // 25.00 stays open and takes nothing, so a following line of 15.00 can still be paid.
        left = RoundToCents(left - took);
        booker.out.paid = RoundToCents(booker.out.paid + took);
    }
    return booker.out;
}

std::vector<BasketTicketLine> BasketReceiptLines(const TData& data, int transactionNo, int memberNo, bool fromOverview) {
    namespace bp = tbl::BookedPayments;
    namespace ol = tbl::OrdersList;
    const Dialect& d = data.dialect();
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8 = ?")
                      .arg(d.ident(bp::Type), d.ident(bp::SubsOrderNo), d.ident(bp::Name), d.ident(bp::AmountPaid),
                           d.ident(bp::AmountExclVat), d.ident(bp::AmountInclVat), d.ident(bp::TABLE), d.ident(bp::Trans));
    QVariantList params{transactionNo};
    // From the overview the reservations were booked under person 0, and a filter on the member
    // would lose them; the transaction number alone selects the rows then.
    if (!fromOverview) {
        sql += QStringLiteral(" AND %1 = ?").arg(d.ident(bp::PersNo));
        params << memberNo;
    }
    sql += QStringLiteral(" ORDER BY %1").arg(d.ident(bp::ID));
    struct Booked {
        int type = 0;
        int subsOrderNo = 0;
        BasketTicketLine line;
    };
    // Collected before the receipt is built, so that this query is finished when the order lines
    // are queried row by row.
    std::vector<Booked> booked;
    {
        QSqlQuery q = execSql(data.database(), sql, params);
        while (q.next()) {
            Booked b;
            b.type = q.value(0).toInt();
            b.subsOrderNo = q.value(1).toInt();
            b.line.productName = q.value(2).toString();
            // The receipt shows what was paid, not the full amount of the item.
            b.line.priceInclVat = moneyAt(q, 3);
            const Money incl = moneyAt(q, 5);
            // The price without VAT is scaled by the paid share: 60.50 paid on 121.00 incl. and
            // 100.00 excl. gives 50.00. A zero total would divide by zero, so the price then stays
            // at its default.
            if (!incl.isZero()) b.line.priceExclVat = RoundToCents(moneyAt(q, 4).times(b.line.priceInclVat.toDouble() / incl.toDouble()));
            booked.push_back(b);
        }
    }
    std::vector<BasketTicketLine> out;
    for (const Booked& b : booked) {
        const int type = b.type;
        // A product sale is spread out into the lines of its order, with their own quantities and
        // prices. Types 1, 2, 3 and 5 give one line each, and a row of any other type does not
        // appear on the receipt.
        if (type == 0) {
            QSqlQuery lines = execSql(data.database(),
                                      QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? ORDER BY %7")
                                          .arg(d.ident(ol::Amount), d.ident(ol::ProductName), d.ident(ol::PriceExclVAT),
                                               d.ident(ol::PriceInclVAT), d.ident(ol::TABLE), d.ident(ol::OrderNo), d.ident(ol::IDN)),
                                      {b.subsOrderNo});
            while (lines.next())
                out.push_back({lines.value(0).toDouble(), lines.value(1).toString(), moneyAt(lines, 2), moneyAt(lines, 3)});
        } else if (type == 1 || type == 2 || type == 3 || type == 5) {
            out.push_back(b.line);
        }
    }
    return out;
}

}  // namespace vd
