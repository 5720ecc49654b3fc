/*
 * Creates a company's document, puts inscription lines on it, keeps its totals and splits its
 * amount over bookkeeping numbers. The stored rows are the state the methods share: lines carry
 * their own rounded amounts, RecalcDocumentTotals sums them into the header and SaveDocument
 * groups them by bookkeeping number, so both have to run after the lines are written. The small
 * writers at the end record payment and booking on the header or a line, two of them as
 * conditional claims that report whether the row was still free. SaveDocument alone opens a
 * transaction here; the other methods work in the caller's, if there is one.
 */
#include "billing/sales_documents.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "pos/booked_payments.h"

#include <QLocale>
#include <map>

namespace vd {

namespace {

namespace inv = tbl::Invoices;
namespace line = tbl::InvoiceList;

Money rc(double value) { return RoundToCents(Money::fromDouble(value)); }

// The first row in `order` whose key has the value, or nothing; a caller that can do without the
// row tests the result instead of catching an error.
std::optional<QVariantMap> firstRow(const TData& data, const TableName& table, const ColumnName& key, int value,
                                    const ColumnName& order) {
    const Dialect& d = data.dialect();
    auto rows = selectRows(data, table, d.ident(key) + QStringLiteral(" = ?"), {value}, d.ident(order));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// The derived amounts of a line with no discount, as the editor's recalculation gives them.
QVariantMap lineAmounts(Money unitExcl, int qty, double vatPercent, bool inclFromExcl) {
    // The two ways to the price with VAT can differ by a cent. Ten units of 0.10 at 21 %: from the
    // line's 1.00 it is 1.21, but the unit price rounds from 0.121 to 0.12 and ten of those make
    // 1.20.
    const Money excl = RoundToCents(unitExcl * qty);
    const Money unitIncl = rc(unitExcl.toDouble() / 100.0 * (vatPercent + 100.0));
    const Money incl = inclFromExcl ? rc((vatPercent + 100.0) * excl.toDouble() / 100.0) : RoundToCents(unitIncl * qty);
    const Money vat = RoundToCents(incl - excl);
    // The stored format keeps a line's VAT before discount in whole units of 16 bits.
    const int64_t vatUnits = divRoundHalfEven(vat.raw(), Money::kScale);
    // Tested after rounding to whole units: a VAT of 32767.40 still fits, 32768.00 does not. The
    // exception comes before the line is inserted.
    if (vatUnits < -32768 || vatUnits > 32767)
        throw DbError(QStringLiteral("the VAT of a document line (%1) is out of range").arg(vat.toString()));
    // The total columns start from the price without VAT whichever way `incl` was reached, and
    // they keep the cents that the whole-unit Vat field drops. RecalcDocumentTotals adds up these
    // columns.
    const Money inclTot = rc((vatPercent + 100.0) * excl.toDouble() / 100.0);
    return {
        {line::PricePerUnitExcl, unitExcl.toVariant()},
        {line::PricePerUnitIncl, unitIncl.toVariant()},
        {line::Qty, qty},
        {line::VatPercent, vatPercent},
        {line::PriceExclVat, excl.toVariant()},
        {line::PriceInclVat, incl.toVariant()},
        // The field holds whole units only.
        {line::Vat, qlonglong(vatUnits)},
        {line::PriceExclvatTot, excl.toVariant()},
        {line::PriceInclVatTot, inclTot.toVariant()},
        {line::VatTot, RoundToCents(inclTot - excl).toVariant()},
    };
}

// Writes one line of quantity 1 and nothing else: notifying and recalculating the header are left
// to the caller, which does them once after its last line.
void appendLine(TData& data, int documentId, int prodNo, const QString& text, Money unitExcl, double vatPercent,
                int bkNr) {
    QVariantMap values = lineAmounts(unitExcl, 1, vatPercent, true);
    values.insert(line::InvoiceNo, documentId);
    // ProdType and ProdNo together are the key by which DeleteInscriptionInvoice finds the line
    // again.
    values.insert(line::ProdType, kLineInscription);
    values.insert(line::ProdNo, prodNo);
    values.insert(line::ProdName, text.left(64));
    // Number 0 leaves the column unset, and SaveDocument then keeps the line out of the split.
    if (bkNr != 0) values.insert(line::BkNr, bkNr);
    insertRow(data, line::TABLE, values);
}

}  // namespace

int CreateCompanyDocument(TData& data, int documentType, int companyNumber, const std::optional<QDate>& date,
                          const QDate& today) {
    namespace co = tbl::Companies;
    const QSqlDatabase db = data.database();
    const auto company = firstRow(data, co::TABLE, co::Number, companyNumber, co::Number);
    // Refused before a document number is asked for.
    if (!company) throw DbError(QStringLiteral("no company %1 to make a document for").arg(companyNumber));

    // Without a matching pay rule the term stays 0 days.
    int payDays = 0;
    if (const auto rule = firstRow(data, tbl::payRules::TABLE, tbl::payRules::ID, valueOf(*company, co::PayRule).toInt(),
                                   tbl::payRules::ID))
        payDays = valueOf(*rule, tbl::payRules::days).toInt();

    // The year in the document's number follows `today`, not `date`: number 57 in invoice year
    // 2024 reads as the prefix and then 57/2024.
    const int year = GetInvoiceYear(db, today);
    const int number = GetNextDocumentNumber(db, documentType, 0);
    QVariantMap values{
        {inv::Par1, 1},
        {inv::InvType, documentType},
        {inv::Year, year},
        {inv::InvNo, number},
        {inv::InvNoStr, GetDocumentPrefix(db, documentType) + QString::number(number) + QLatin1Char('/') +
                            QString::number(year)},
        {inv::CliType, kDocClientCompany},
        {inv::ClientID, companyNumber},
        {inv::Status, 0},
        {inv::RegDate, today},
        {inv::VatNo, valueOf(*company, co::FinVAT).toString().left(32)},
        {inv::Locked, false},
        {inv::Textual, false},
        {inv::SalesPerson, int(CurrentUser().Number)},
        {inv::InvCompany, valueOf(*company, co::Company).toString().left(32)},
    };
    // A valid date makes this a month's document. Its term runs from the first of the next month:
    // 17 March with 14 days gives 1 April plus 14, so 15 April. InvYear and InvMonth are set here
    // alone, and SaveDocument tells a collective document by them.
    if (date && date->isValid()) {
        const QDate firstOfNext = QDate(date->year(), date->month(), 1).addMonths(1);
        values.insert(inv::PayDate, firstOfNext.addDays(payDays));
        values.insert(inv::InvYear, date->year());
        values.insert(inv::InvMonth, date->month());
    } else {
        // An absent or invalid date gives an ordinary document: the term runs from today, and
        // InvYear and InvMonth stay unset.
        values.insert(inv::PayDate, today.addDays(payDays));
    }
    namespace ia = tbl::CompInvAddress;
    // The address is copied onto the document, so a later change at the company does not alter it.
    // A company without one leaves these columns unset; the country copied here is what
    // DocumentForOtherCountry compares with the club's.
    if (const auto a = firstRow(data, ia::TABLE, ia::IDComp, companyNumber, ia::ID)) {
        values.insert(inv::InvAddress1, valueOf(*a, ia::Addr1));
        values.insert(inv::InvAddress2, valueOf(*a, ia::Addr2));
        values.insert(inv::InvAddress3, valueOf(*a, ia::Addr3));
        values.insert(inv::InvZip, valueOf(*a, ia::Zip));
        values.insert(inv::InvCity, valueOf(*a, ia::City));
        values.insert(inv::InvCountryCode, valueOf(*a, ia::Country));
    }
    namespace da = tbl::CompDelivAddress;
    if (const auto a = firstRow(data, da::TABLE, da::IDComp, companyNumber, da::ID)) {
        values.insert(inv::DelCompany, valueOf(*a, da::CompName).toString().left(32));
        values.insert(inv::DelAddress1, valueOf(*a, da::Addr1));
        values.insert(inv::DelAddress2, valueOf(*a, da::Addr2));
        values.insert(inv::DelAddress3, valueOf(*a, da::Addr3));
        values.insert(inv::DelZip, valueOf(*a, da::Zip));
        values.insert(inv::DelCity, valueOf(*a, da::City));
        values.insert(inv::DelCountryCode, valueOf(*a, da::Country));
    }
    const int id = insertRow(data, inv::TABLE, values).toInt();
    data.notifyChanged(QString(inv::TABLE));
    return id;
}

int AddInscriptionLine(TData& data, int documentId, const InscriptionLineInput& in) {
    const QLocale locale;
    // appendLine keeps the first 64 characters of this text.
    const QString text = in.namePrefix + QLatin1Char(' ') + in.typeName + QLatin1Char(' ') +
                         locale.toString(in.startDate, QLocale::ShortFormat) + QLatin1Char('-') +
                         locale.toString(in.endDate, QLocale::ShortFormat);
    const Money zero;
    int added = 0;
    bool nonZero = false;
    // One line is enough when a single rate is involved. The parts are added unrounded and rounded
    // once: 12.10 and 24.20, both at 21 %, give 10 + 20 = 30.00 without VAT.
    if (in.amount2 == zero || in.vat1 == in.vat2 || in.amount1 == zero) {
        const Money excl = rc(in.amount1.toDouble() * 100.0 / (100.0 + in.vat1) +
                              in.amount2.toDouble() * 100.0 / (100.0 + in.vat2));
        appendLine(data, documentId, in.inscriptionId, text, excl, in.vat1, in.bkNr1);
        added = 1;
        // Amounts that cancel out, such as 10 and -10, add a line but do not count as a charge, so
        // the document's status is left alone.
        nonZero = !RoundToCents(in.amount1 + in.amount2).isZero();
    } else if (in.amount1 > zero && in.amount2 > zero) {
        // A line holds one VAT percentage and one bookkeeping number, so two rates need two lines,
        // numbered 1 and 2 in their text. 121 at 21 % and 109 at 9 % become two lines of 100.00
        // without VAT.
        const QString part = QLatin1Char(' ') + GetCaption(144);
        appendLine(data, documentId, in.inscriptionId, text + part + QLatin1Char('1'),
                   rc(in.amount1.toDouble() * 100.0 / (100.0 + in.vat1)), in.vat1, in.bkNr1);
        appendLine(data, documentId, in.inscriptionId, text + part + QLatin1Char('2'),
                   rc(in.amount2.toDouble() * 100.0 / (100.0 + in.vat2)), in.vat2, in.bkNr2);
        added = 2;
        nonZero = true;
    }
    if (added > 0) data.notifyChanged(QString(line::TABLE));
    // Has to come after the inserts, because the totals are read from the stored lines.
    RecalcDocumentTotals(data, documentId);
    // A line that charges something opens the document again, even one that was marked paid.
    if (nonZero) updateRows(data, inv::TABLE, {{inv::Status, 0}}, data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {documentId});
    return added;
}

// Works the header's totals out afresh from the stored lines, so calling it twice gives the same
// result. It reads the lines' total columns as they stand; whoever changes a line's price or
// quantity has to bring those up to date first.
void RecalcDocumentTotals(TData& data, int documentId) {
    const Dialect& d = data.dialect();
    const auto header = firstRow(data, inv::TABLE, inv::ID, documentId, inv::ID);
    if (!header) throw DbError(QStringLiteral("no document %1").arg(documentId));
    Money exclTotal;
    Money vatTotal;
    Money purchase;
    for (const QVariantMap& l : selectRows(data, line::TABLE, d.ident(line::InvoiceNo) + QStringLiteral(" = ?"), {documentId})) {
        exclTotal += Money::fromVariant(valueOf(l, line::PriceExclvatTot));
        vatTotal += Money::fromVariant(valueOf(l, line::VatTot));
        // The purchase price is per unit, hence the quantity; an empty one counts as 0.
        purchase += Money::fromVariant(valueOf(l, line::PurchasePrice)) * valueOf(l, line::Qty).toLongLong();
    }
    const Money shipIncl = Money::fromVariant(valueOf(*header, inv::ShipIncl));
    const double shipPercent = valueOf(*header, inv::Shipvatpercent).toDouble();
    // Shipping is stored with VAT and taken apart here: 12.10 at 21 % gives 10.00 and, by
    // subtraction, 2.10, so the two parts add up to the stored price to the cent.
    const Money shipExcl = rc(shipIncl.toDouble() / (shipPercent + 100.0) * 100.0);
    const Money shipVat = RoundToCents(shipIncl - shipExcl);
    const Money excl = RoundToCents(exclTotal);
    const Money vat = RoundToCents(vatTotal + shipVat);
    Money purchaseTotal = RoundToCents(purchase);
    // Purchase prices stay positive on a credit note, so the total takes the document's sign: with
    // -100 for the lines, a purchase sum of 60 is stored as -60.
    if (excl < Money()) purchaseTotal = -purchaseTotal;
    // Exclvat covers the lines alone, while vat includes the VAT on shipping. Lines of 100.00 with
    // 21.00 VAT and shipping of 12.10 at 21 % give Exclvat 100.00, vat 23.10 and Amount 100.00 +
    // 23.10 + 10.00 = 133.10.
    updateRows(data, inv::TABLE,
               {{inv::Exclvat, excl.toVariant()},
                {inv::ShipExcl, shipExcl.toVariant()},
                {inv::Shipvat, shipVat.toVariant()},
                {inv::vat, vat.toVariant()},
                {inv::Amount, (excl + vat + shipExcl).toVariant()},
                {inv::PurchasePrice, purchaseTotal.toVariant()}},
               d.ident(inv::ID) + QStringLiteral(" = ?"), {documentId});
    data.notifyChanged(QString(inv::TABLE));
}

void SaveDocument(TData& data, int documentId) {
    namespace split = tbl::InvBkNrSplit;
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    // A document booked as one payment (not a month's collective document) carries its payment
    // state to that booked payment.
    const auto header = firstRow(data, inv::TABLE, inv::ID, documentId, inv::ID);
    if (!header) throw DbError(QStringLiteral("no document %1").arg(documentId));
    const int bookId = valueOf(*header, inv::BookID).toInt();
    // An unset year or month reads as 0, so a document made without a date passes this test.
    if (bookId > 0 && valueOf(*header, inv::InvYear).toInt() == 0 && valueOf(*header, inv::InvMonth).toInt() == 0)
        SetBookedPaymentState(data, bookId, Money::fromVariant(valueOf(*header, inv::AmountPaid)),
                              valueOf(*header, inv::Status).toInt(), valueOf(*header, inv::PaymentMethod));
    // The split is built anew on each save, so a bookkeeping number that no line uses any more
    // does not linger.
    deleteRows(data, split::TABLE, d.ident(split::InvNo) + QStringLiteral(" = ?"), {documentId});
    std::map<int, Money> byLedger;
    for (const QVariantMap& l : selectRows(data, line::TABLE, d.ident(line::InvoiceNo) + QStringLiteral(" = ?"), {documentId},
                                           d.ident(line::ID))) {
        const QVariant bkNr = valueOf(l, line::BkNr);
        if (bkNr.isNull()) continue;
        // The first line of a number starts from a zero amount that the map creates.
        Money& amount = byLedger[bkNr.toInt()];
        amount = RoundToCents(amount + Money::fromVariant(valueOf(l, line::PriceExclvatTot)));
    }
    // One row per bookkeeping number, in ascending order. AmountIncl takes the sum of the lines'
    // amounts without VAT: lines of 30 and 20 on one number give a single row of 50.
    for (const auto& [bkNr, amount] : byLedger)
        insertRow(data, split::TABLE, {{split::InvNo, documentId}, {split::BkNr, bkNr}, {split::AmountIncl, amount.toVariant()}});
    data.notifyChanged(QString(split::TABLE));
    tx.commit();
}

int DeleteInscriptionInvoice(TData& data, int inscriptionId) {
    namespace il = tbl::InvoiceList;
    namespace inv = tbl::Invoices;
    namespace pq = tbl::printQueue;
    const QString where = QStringLiteral("ProdType = ? AND ProdNo = ?");
    const QVariantList params{kLineInscription, inscriptionId};
    // Read before anything is deleted, since the header and the print queue entry are found
    // through the document number the line carries. An inscription without a line returns 0 and
    // deletes nothing.
    const std::vector<QVariantMap> lines = selectRows(data, il::TABLE, where, params);
    if (lines.empty()) return 0;
    const int invoiceId = lines.front().value(il::InvoiceNo).toInt();
    deleteRows(data, il::TABLE, where, params);
    deleteRows(data, inv::TABLE, data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {invoiceId});
    deleteRows(data, pq::TABLE, QStringLiteral("InvNo = ?"), {invoiceId});
    data.notifyChanged(QString(inv::TABLE));
    data.notifyChanged(QString(il::TABLE));
    return invoiceId;
}

}  // namespace vd

// Paid amounts written by the payment booking.
namespace vd {

// Replaces the paid amount rather than adding to it. With markPaid false the status is left alone,
// so this does not reopen a paid document; SetDocumentPaidState can.
void SetDocumentAmountPaid(TData& data, int documentId, Money amountPaid, bool markPaid) {
    namespace inv = tbl::Invoices;
    QVariantMap values{{inv::AmountPaid, RoundToCents(amountPaid).toVariant()}};
    if (markPaid) values.insert(inv::Status, 1);
    if (updateRows(data, inv::TABLE, values, data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {documentId}) > 0)
        data.notifyChanged(QString(inv::TABLE));
}

// Touches the line only; the header's own AmountPaid is not derived from it here.
void SetDocumentLineAmountPaid(TData& data, int lineId, Money amountPaid) {
    namespace il = tbl::InvoiceList;
    if (updateRows(data, il::TABLE, {{il::AmountPaid, RoundToCents(amountPaid).toVariant()}},
                   data.dialect().ident(il::ID) + QStringLiteral(" = ?"), {lineId}) > 0)
        data.notifyChanged(QString(il::TABLE));
}

}  // namespace vd

// Booking state written when a document is booked.
namespace vd {

bool ClaimDocumentBooking(TData& data, int documentId, const QDate& printDate) {
    namespace inv = tbl::Invoices;
    const Dialect& d = data.dialect();
    // Test and write are one statement, so the answer cannot rest on an outdated read. An empty
    // BookID counts as not booked. The claim writes the print date, not BookID: SetDocumentBookID,
    // called afterwards, is what makes a later claim fail.
    const bool claimed = updateRows(data, inv::TABLE, {{inv::printdate, printDate}},
                                    QStringLiteral("%1 = ? AND COALESCE(%2, 0) = 0").arg(d.ident(inv::ID), d.ident(inv::BookID)),
                                    {documentId}) > 0;
    if (claimed) data.notifyChanged(QString(inv::TABLE));
    return claimed;
}

void SetDocumentBookID(TData& data, int documentId, int bookedPaymentId) {
    namespace inv = tbl::Invoices;
    if (updateRows(data, inv::TABLE, {{inv::BookID, bookedPaymentId}}, data.dialect().ident(inv::ID) + QStringLiteral(" = ?"),
                   {documentId}) > 0)
        data.notifyChanged(QString(inv::TABLE));
}

bool ClaimDocumentLineForOrder(TData& data, int lineId) {
    namespace il = tbl::InvoiceList;
    const Dialect& d = data.dialect();
    // Sets the very column it tests, so a second call for the same line changes no row and returns
    // false. An empty SentToOrder counts as not sent.
    const bool claimed = updateRows(data, il::TABLE, {{il::SentToOrder, true}},
                                    QStringLiteral("%1 = ? AND COALESCE(%2, %3) = %3")
                                        .arg(d.ident(il::ID), d.ident(il::SentToOrder), d.boolLiteral(false)),
                                    {lineId}) > 0;
    if (claimed) data.notifyChanged(QString(il::TABLE));
    return claimed;
}

// Amount and status change in one statement, and the status is written as given:
// AddCashRegisterLines passes 0 to set a document open while keeping the amount already paid.
void SetDocumentPaidState(TData& data, int documentId, Money amountPaid, int status) {
    namespace inv = tbl::Invoices;
    if (updateRows(data, inv::TABLE, {{inv::AmountPaid, RoundToCents(amountPaid).toVariant()}, {inv::Status, status}},
                   data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {documentId}) > 0)
        data.notifyChanged(QString(inv::TABLE));
}

Money AddDocumentAmountPaid(TData& data, int documentId, Money amount) {
    namespace inv = tbl::Invoices;
    const Dialect& d = data.dialect();
    // The database does the adding, so two desks paying at once do not overwrite each other.
    // COALESCE is needed because NULL plus a number is NULL: an empty amount plus 25 gives 25, and
    // 10 more gives 35.
    execSql(data.database(), QStringLiteral("UPDATE Invoices SET AmountPaid = COALESCE(AmountPaid, 0) + ? WHERE ID = ?"),
            {RoundToCents(amount).toVariant(), documentId});
    data.notifyChanged(QString(inv::TABLE));
    // Read back from the row, so the result includes what others had added before. The status is
    // not changed; the caller has the new total to decide by.
    return Money::fromVariant(scalar(data.database(),
                                     QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(d.ident(inv::AmountPaid), d.ident(inv::TABLE), d.ident(inv::ID)),
                                     {documentId}));
}

}  // namespace vd
