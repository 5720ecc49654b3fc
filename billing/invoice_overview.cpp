/*
 * Selects sales documents by filter, derives the values shown for each, and turns the list or one
 * document's payments into a sheet. SelectInvoiceOverview reads everything in one statement, keeps
 * the raw facts beside each row and hands them to InvoiceShownFields, which works out the amount
 * due, the delay, the margin and the texts. The bookkeeping columns come from
 * InvoiceOverviewColumns; the same list has to go to the select and to InvoiceOverviewSheet, since
 * split amounts are matched to columns by position alone. The remaining functions find a row by
 * number and look up single documents and their payments.
 */
#include "billing/invoice_overview.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace vd {

namespace {

namespace inv = tbl::Invoices;

constexpr int kCaptionOpen = 168;
constexpr int kCaptionClosed = 198;
constexpr int kCaptionNoReminder = 730;
constexpr int kCaptionLawyer = 1051;

// For display only: the text follows the user's locale, and an invalid date gives an empty text.
// Sheet cells take the date itself through dateCell.
QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

// The country name column of the workstation's language, from the fixed list of the ten.
QString countryColumn() {
    // The order is that of the language index, which counts from 1: index 3 gives columns[2],
    // "Dutch". The name goes into the SQL as an identifier, which cannot be bound, so it must come
    // from this list.
    static const char* const columns[] = {"English", "German",  "Dutch",    "French",    "Spanish",
                                          "Italian", "Turkish", "Portugal", "Norwegian", "Greek"};
    const int index = GetLanguageIndex() - 1;
    // An index outside the list falls back to English.
    return QString::fromLatin1(index >= 0 && index < int(std::size(columns)) ? columns[index] : columns[0]);
}

}  // namespace

// Blank text is valid and leaves `year` empty, which SelectInvoiceOverview takes as no filter on
// the year. Text that is no whole number returns false, with `year` already reset, so no earlier
// value survives.
bool ParseInvoiceYear(const QString& text, std::optional<int>* year) {
    const QString t = text.trimmed();
    year->reset();
    if (t.isEmpty()) return true;
    bool ok = false;
    const int y = t.toInt(&ok);
    if (!ok) return false;
    *year = y;
    return true;
}

std::vector<InvoiceBookkeepingColumn> InvoiceOverviewColumns(const TData& data) {
    std::vector<InvoiceBookkeepingColumn> out;
    // A null Deleted counts as not deleted. The limit keeps the list within the number of split
    // slots a row has, and the order by ID decides which slot each bookkeeping number gets.
    QSqlQuery q = execSql(data.database(),
                          data.dialect().limit(QStringLiteral("SELECT ID, Description FROM BookedKeepNo "
                                                              "WHERE UseInDebt = ? AND (Deleted IS NULL OR Deleted = ?) "
                                                              "ORDER BY ID"),
                                               kInvoiceBookkeepingColumns),
                          {true, false});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// Derives the display values from facts already read. `today` is passed in, so the delay is
// counted from the same day the caller filters by.
InvoiceFields InvoiceShownFields(const InvoiceFieldFacts& f, const QDate& today) {
    InvoiceFields out;
    // What is due is the ledger's own rule for a document.
    const QVariantMap due{{QString(inv::Status), f.status},
                          {QString(inv::Amount), f.amount.toVariant()},
                          {QString(inv::AmountPaid), f.amountPaid.toVariant()}};
    out.amountDue = DocumentAmountDue(due);
    // Days past the due date: due on 10 March and today 13 March gives 3. On the due date itself,
    // without a valid due date or with status 1, the value stays empty rather than 0.
    if (f.status != 1 && f.payDate.isValid() && today > f.payDate) out.delayed = int(f.payDate.daysTo(today));
    out.statusStr = GetCaption(f.status == 0 ? kCaptionOpen : kCaptionClosed);
    // 1 to 3 show as the number itself and 4 as the lawyer caption; every other value, 0 included,
    // reads as no reminder.
    if (f.reminders >= 1 && f.reminders <= 3) out.remindersStr = QString::number(f.reminders);
    else out.remindersStr = GetCaption(f.reminders == 4 ? kCaptionLawyer : kCaptionNoReminder);
    out.ctyinv = f.countryName;
    // Both amounts are without rounding until here: 100.00 less a purchase price of 60.00 gives
    // 40.00. The margin is negative when the purchase price is the higher one.
    out.margin = RoundToCents(f.exclVat - f.purchasePrice);
    // Without a first payment method the name and both dates keep their defaults. The date is kept
    // twice: as text for display and as a date for the sheet's cell.
    if (f.firstMethod) {
        out.paymethod = f.firstMethodName;
        out.paidDate = dateText(f.firstDate);
        out.paidOn = f.firstDate;
    }
    out.b = f.split;
    return out;
}

// Builds the statement and its bound values side by side, reads all rows, then fills in the
// payment method names and the derived fields. The rows come newest first.
std::vector<InvoiceOverviewRow> SelectInvoiceOverview(const TData& data, const InvoiceOverviewFilter& filter,
                                                      const std::vector<InvoiceBookkeepingColumn>& columns) {
    const Dialect& dialect = data.dialect();
    // Further columns are ignored: each row has only this many split slots. InvoiceOverviewSheet
    // applies the same cap, so headings and amounts agree.
    const int splitCount = std::min(int(columns.size()), kInvoiceBookkeepingColumns);
    const QString country = dialect.ident(countryColumn());
    // The result is read by position below: the fixed columns take 0 to 22 and the split amounts
    // start at 23. A column added here shifts every later index in the reading loop.
    QString sql = QStringLiteral(
                      "SELECT i.ID, i.InvType, i.InvNoStr, i.RegDate, i.InvCompany, i.Amount, i.AmountPaid, i.PayDate, "
                      "i.printdate, i.Status, i.Reminders, i.\"year\", i.CliType, i.ClientID, i.InvAddress1, i.InvCity, "
                      "i.InvZip, i.Exclvat, i.PurchasePrice, co.%1, co.English, fb.PaymentMethod, fb.\"date\"")
                      .arg(country);
    for (int k = 0; k < splitCount; ++k) sql += QStringLiteral(", s%1.AmountIncl").arg(k);
    // The filter, for the documents listed and again for the documents whose first booking is
    // looked up: every value bound.
    const auto where = [&](const QString& a, QVariantList& params) {
        // The condition is written for the table alias `a`, and each call appends its own values
        // to `params` in the order of its question marks.
        QString w;
        switch (filter.kinds) {
        case InvoiceKindChoice::All:
            w = QStringLiteral(" WHERE %1.InvType IN (?, ?, ?)").arg(a);
            params << dtInvoice << dtCreditNote << dtAcceptgiro;
            break;
        case InvoiceKindChoice::InvoicesAndSlips:
            w = QStringLiteral(" WHERE %1.InvType IN (?, ?)").arg(a);
            params << dtInvoice << dtAcceptgiro;
            break;
        case InvoiceKindChoice::CreditNotes:
            w = QStringLiteral(" WHERE %1.InvType = ?").arg(a);
            params << dtCreditNote;
            break;
        }
        // Both ends of the period are included. The conditions from here on narrow the selection
        // further, one on top of the other.
        w += QStringLiteral(" AND %1.RegDate >= ? AND %1.RegDate <= ?").arg(a);
        params << filter.from << filter.until;
        if (filter.year) {
            w += QStringLiteral(" AND %1.\"year\" = ?").arg(a);
            params << *filter.year;
        }
        if (filter.expiredOnly) {
            // Expired means status 0 and a due date before today. A document due today is left
            // out, and so is one without a due date, since a comparison with null is never true.
            w += QStringLiteral(" AND %1.Status = ? AND %1.PayDate < ?").arg(a);
            params << 0 << filter.today;
        }
        if (filter.quarter >= 1 && filter.quarter <= 4) {
            const QString month = dialect.datePart(QStringLiteral("month"), a + QStringLiteral(".RegDate"));
            // Quarter 2 gives months 3 * 2 - 2 = 4 to 3 * 2 = 6. It applies within the period, so
            // a period over several years yields that quarter of each year. Any other quarter
            // value sets no condition.
            w += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(month);
            params << 3 * filter.quarter - 2 << 3 * filter.quarter;
        }
        return w;
    };
    // The first booked payment against each listed document, the one of the lowest key, found
    // from the listed documents' side: a lowest key looked up per document would walk the key's
    // index past the bookings of every other document wherever bookings of documents are few.
    QVariantList params;
    sql += QStringLiteral(
        " FROM Invoices i"
        " LEFT JOIN Countries co ON co.ID = i.InvCountryCode"
        " LEFT JOIN (SELECT b.Invoice AS doc, MIN(b.ID) AS first FROM BookedPayments b JOIN Invoices d ON d.ID = b.Invoice");
    // Values are bound by position, so they must be added in the order their question marks stand
    // in the text: this inner filter, then the bookkeeping numbers of the joins, then the outer
    // filter.
    sql += where(QStringLiteral("d"), params);
    sql += QStringLiteral(" GROUP BY b.Invoice) f ON f.doc = i.ID LEFT JOIN BookedPayments fb ON fb.ID = f.first");
    for (int k = 0; k < splitCount; ++k) {
        // The bookkeeping number is tested in the join and not in the WHERE, so a document without
        // an amount on that number stays in the list with a null. The join counts on at most one
        // split row per document and number; a second would list the document twice.
        sql += QStringLiteral(" LEFT JOIN InvBkNrSplit s%1 ON s%1.InvNo = i.ID AND s%1.BkNr = ?").arg(k);
        params << columns[size_t(k)].bkNr;
    }
    sql += where(QStringLiteral("i"), params);
    // The ID settles the order of documents with the same date, so the list comes out the same
    // each time.
    sql += QStringLiteral(" ORDER BY i.RegDate DESC, i.ID DESC");

    std::vector<InvoiceOverviewRow> rows;
    // Runs parallel to `rows`: facts[i] belongs to rows[i], so both must be appended together.
    std::vector<InvoiceFieldFacts> facts;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        InvoiceOverviewRow r;
        r.id = q.value(0).toInt();
        r.invType = q.value(1).toInt();
        r.invNoStr = q.value(2).toString();
        r.regDate = q.value(3).toDate();
        r.invCompany = q.value(4).toString();
        r.amount = Money::fromVariant(q.value(5));
        r.amountPaid = Money::fromVariant(q.value(6));
        r.payDate = q.value(7).toDate();
        r.printDate = q.value(8).toDate();
        r.status = q.value(9).toInt();
        r.year = q.value(11).toInt();
        r.cliType = q.value(12).toInt();
        r.clientId = q.value(13).toInt();
        r.invAddress1 = q.value(14).toString();
        r.invCity = q.value(15).toString();
        r.invZip = q.value(16).toString();
        r.purchasePrice = Money::fromVariant(q.value(18));
        InvoiceFieldFacts f;
        f.status = r.status;
        f.amount = r.amount;
        f.amountPaid = r.amountPaid;
        f.payDate = r.payDate;
        f.reminders = q.value(10).toInt();
        f.exclVat = Money::fromVariant(q.value(17));
        f.purchasePrice = r.purchasePrice;
        f.countryName = q.value(19).toString();
        // A country without a name in the user's language shows its English one.
        if (f.countryName.trimmed().isEmpty()) f.countryName = q.value(20).toString();
        // Null when the document has no booking, or when its first booking has no method; both
        // then show no first payment.
        if (!q.value(21).isNull()) {
            f.firstMethod = q.value(21).toInt();
            f.firstDate = q.value(22).toDate();
        }
        // A null leaves the slot empty, which the sheet shows as an empty cell, unlike an amount
        // of zero.
        for (int k = 0; k < splitCount; ++k)
            if (!q.value(23 + k).isNull()) f.split[size_t(k)] = Money::fromVariant(q.value(23 + k));
        rows.push_back(std::move(r));
        facts.push_back(std::move(f));
    }
    // The names of the methods are read once the rows are (a statement run while a result is
    // still being read would end that result on PostgreSQL), each method once.
    std::map<int, QString> methodNames;
    for (const InvoiceFieldFacts& f : facts)
        if (f.firstMethod && !methodNames.count(*f.firstMethod)) methodNames[*f.firstMethod] = GetPayMethodName(data, *f.firstMethod);
    for (size_t i = 0; i < rows.size(); ++i) {
        InvoiceFieldFacts& f = facts[i];
        if (f.firstMethod) f.firstMethodName = methodNames[*f.firstMethod];
        rows[i].shown = InvoiceShownFields(f, filter.today);
    }
    return rows;
}

// Gives the index of the row with the lowest number that is not below the text, or -1 for blank
// text or when every number is lower. For "2024-005" among "2024-010", "2024-003" and "2024-007"
// it is the third row, index 2. All rows are checked because the list is sorted by date, not by
// number.
int FindInvoiceByNumber(const std::vector<InvoiceOverviewRow>& rows, const QString& text) {
    const QString wanted = text.trimmed().toUpper();
    if (wanted.isEmpty()) return -1;
    int best = -1;
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString& number = rows[size_t(i)].invNoStr;
        // Numbers compare as text, not by value: "100" comes before "20".
        if (number.compare(wanted, Qt::CaseInsensitive) < 0) continue;
        // The strict comparison keeps the first row when several carry the same number.
        if (best < 0 || number.compare(rows[size_t(best)].invNoStr, Qt::CaseInsensitive) < 0) best = i;
    }
    return best;
}

QString InvoiceLineArticleNo(const TData& data, int prodType, int prodNo) {
    // The number is a key of Products for product lines only; for any other line type it would be
    // looked up in the wrong table.
    if (prodType != kLineProduct) return QString();
    return scalar(data.database(), QStringLiteral("SELECT Code FROM Products WHERE ID = ?"), {prodNo}).toString();
}

// Collects what is needed to decide whether and how a document can be paid; nullopt when there is
// no such document. The type of its first line goes into the check together with the document's
// header.
std::optional<OverviewPayment> CheckOverviewPayment(const TData& data, int documentId) {
    const std::vector<QVariantMap> found = selectRows(data, inv::TABLE, data.dialect().ident(inv::ID) + QStringLiteral(" = ?"),
                                                      {documentId});
    if (found.empty()) return std::nullopt;
    const QVariantMap& header = found.front();
    OverviewPayment out;
    // The line the document's lines stand on when it is opened: its first.
    // A composite product's inscription type is no inscription: not paid at the desk for that.
    QSqlQuery first = execSql(data.database(),
                              data.dialect().limit(QStringLiteral("SELECT ProdType, ItemType FROM InvoiceList WHERE InvoiceNo = ? ORDER BY ID"), 1),
                              {documentId});
    QVariant prodType;
    if (first.next())
        prodType = first.value(0).toInt() == kLineInscription && first.value(1).toInt() == kItemInscriptionType ? QVariant(kLineProduct)
                                                                                                               : first.value(0);
    // -1 stands for a document without lines: `prodType` is then never assigned and stays invalid.
    out.prodType = prodType.isValid() ? prodType.toInt() : -1;
    out.check = CheckDocumentPayable(header, out.prodType, true);
    out.clientNo = valueOf(header, inv::ClientID).toInt();
    out.company = valueOf(header, inv::CliType).toInt() == kDocClientCompany;
    out.amountDue = DocumentAmountDue(header);
    return out;
}

// Bookings with a null or zero amount are left out, and the rest come in the order of their keys.
// The names follow in a second loop, after the result has been read to its end, with one lookup
// per method.
std::vector<DocumentPaymentRow> ListDocumentPayments(const TData& data, int documentId) {
    std::vector<DocumentPaymentRow> rows;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, \"date\", AmountPaid, PaymentMethod FROM BookedPayments "
                                         "WHERE Invoice = ? AND COALESCE(AmountPaid, 0) <> 0 ORDER BY ID"),
                          {documentId});
    while (q.next()) {
        DocumentPaymentRow r;
        r.id = q.value(0).toInt();
        r.date = q.value(1).toDate();
        r.amountPaid = Money::fromVariant(q.value(2));
        r.paymentMethod = q.value(3).toInt();
        rows.push_back(r);
    }
    std::map<int, QString> names;
    for (DocumentPaymentRow& r : rows) {
        if (!names.count(r.paymentMethod)) names[r.paymentMethod] = GetPayMethodName(data, r.paymentMethod);
        r.paymethodStr = names[r.paymentMethod];
    }
    return rows;
}

// Rounds the sum once at the end and not each payment, so rounding differences do not add up.
Money DocumentPaymentsTotal(const std::vector<DocumentPaymentRow>& rows) {
    Money total;
    for (const DocumentPaymentRow& r : rows) total += r.amountPaid;
    return RoundToCents(total);
}

QString DocumentNumberText(const TData& data, int documentId) {
    return scalar(data.database(), QStringLiteral("SELECT InvNoStr FROM Invoices WHERE ID = ?"), {documentId}).toString();
}

namespace {
SheetColumn column(int caption, SheetCellKind kind = SheetCellKind::Text) { return {GetCaption(caption), kind}; }
// An invalid date becomes an empty cell.
QVariant dateCell(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
// Keeps a missing amount apart from zero: missing gives an empty cell, zero a cell with 0.
QVariant moneyCell(const std::optional<Money>& m) { return m ? m->toVariant() : QVariant(); }
}  // namespace

// Ten fixed columns, then one per bookkeeping number, then three more: with two bookkeeping
// numbers that makes 15. Cells are matched to headings by position, so a change to the columns
// needs the same change in the row loop.
Sheet InvoiceOverviewSheet(const std::vector<InvoiceOverviewRow>& rows, const std::vector<InvoiceBookkeepingColumn>& columns) {
    using K = SheetCellKind;
    Sheet s;
    s.name = GetCaption(1163);
    s.columns = {column(172, K::Date),  column(1122),         column(83),          column(171, K::Money), column(44, K::Money),
                 column(16, K::Date),   column(1048, K::Date), column(86),          column(170),           column(1047, K::Date)};
    const int splitCount = std::min(int(columns.size()), kInvoiceBookkeepingColumns);
    // These headings are the descriptions read from the database, not captions.
    for (int k = 0; k < splitCount; ++k) s.columns.push_back({columns[size_t(k)].description, K::Money});
    for (const SheetColumn& c : {column(1273, K::Number), column(1068, K::Money), column(1073, K::Money)}) s.columns.push_back(c);
    for (const InvoiceOverviewRow& r : rows) {
        std::vector<QVariant> cells{dateCell(r.regDate),          r.invCompany,
                                    r.invNoStr,                   r.amount.toVariant(),
                                    r.shown.amountDue.toVariant(), dateCell(r.payDate),
                                    dateCell(r.printDate),        r.shown.statusStr,
                                    r.shown.paymethod,            dateCell(r.shown.paidOn)};
        for (int k = 0; k < splitCount; ++k) cells.push_back(moneyCell(r.shown.b[size_t(k)]));
        // A document that is not late gets an empty cell, not 0.
        cells.push_back(r.shown.delayed ? QVariant(*r.shown.delayed) : QVariant());
        cells.push_back(r.purchasePrice.toVariant());
        cells.push_back(r.shown.margin.toVariant());
        s.rows.push_back(std::move(cells));
    }
    return s;
}

// The caller's title becomes the sheet's name. No total row is added; DocumentPaymentsTotal gives
// the sum separately.
Sheet DocumentPaymentsSheet(const std::vector<DocumentPaymentRow>& rows, const QString& title) {
    using K = SheetCellKind;
    Sheet s;
    s.name = title;
    s.columns = {column(172, K::Date), column(406, K::Money), column(212)};
    for (const DocumentPaymentRow& r : rows) s.rows.push_back({dateCell(r.date), r.amountPaid.toVariant(), r.paymethodStr});
    return s;
}

}  // namespace vd
