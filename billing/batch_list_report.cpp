/*
 * Shapes pay control data into three forms: tab-separated grid text, printed reports and workbook
 * sheets. One ordered field list feeds both the text grid and the transactions sheet, so they show
 * the same columns in the same order. The printed batch list does not see the transactions
 * themselves; it cuts the grid lines apart again by position. Those lines must therefore have been
 * made for the same bank format as the one given to BatchListReport. Nothing is stored between
 * calls except the constant field list.
 */
#include "billing/batch_list_report.h"

#include "core/base/text_routines.h"
#include "core/texts/captions.h"

#include <QLocale>

namespace vd {

namespace {

// An invalid date prints as nothing; a valid one follows the short format of the default locale.
QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

// A null value leaves the cell empty, where an invalid QDate would still be passed on as a date.
QVariant dateCell(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

SheetColumn column(int caption, SheetCellKind kind = SheetCellKind::Text) { return {GetCaption(caption), kind}; }

}  // namespace

// BatchGridFields uses this to add the reference column and BatchListLineFields to skip it. Both
// must get the same answer, or the printed list reads the wrong columns.
bool BankFileHasIncasso(int bankFile) { return bankFile == 1 || bankFile == 3 || bankFile == 4; }

// The order is more than display: BatchListLineFields finds its values by place among the first
// nine fields, Name to IdMethod. Moving or inserting one there means changing its numbers too. The
// columns that depend on several clubs come later, so they never disturb those places.
const std::vector<BatchGridField>& AllBatchGridFields() {
    using F = BatchGridField;
    static const std::vector<BatchGridField> all = {F::Name,     F::Incasso,  F::Account, F::Amount,  F::Status,    F::CloseDate,
                                                    F::DueDate,  F::Payment,  F::IdMethod, F::Period, F::Address,
                                                    F::Zip,      F::City,     F::Phone,   F::Phone1,  F::EMail,     F::Year,
                                                    F::RecNo,    F::Club,     F::Province, F::RejectCnt, F::RejectReason};
    return all;
}

namespace {

// Filters without reordering. Of the 22 fields, 18 remain for a single club without a reference:
// Incasso, Year, Club and Province drop out.
std::vector<BatchGridField> shownGridFields(bool withIncasso, bool multiClub) {
    using F = BatchGridField;
    std::vector<BatchGridField> out;
    for (const F f : AllBatchGridFields()) {
        if (f == F::Incasso && !withIncasso) continue;
        if ((f == F::Year || f == F::Club || f == F::Province) && !multiClub) continue;
        out.push_back(f);
    }
    return out;
}

}  // namespace

std::vector<BatchGridField> BatchGridFields(int bankFile, bool multiClub) { return shownGridFields(BankFileHasIncasso(bankFile), multiClub); }

QString BatchGridTitle(BatchGridField field) {
    using F = BatchGridField;
    switch (field) {
    case F::Name: return GetCaption(3);
    case F::Incasso: return GetCaption(416);
    case F::Account: return GetCaption(191);
    case F::Amount: return GetCaption(171);
    case F::Status: return GetCaption(86);
    case F::CloseDate: return QStringLiteral("CloseDate");
    case F::DueDate: return GetCaption(172);
    case F::Payment: return GetCaption(170);
    case F::IdMethod: return QStringLiteral("IDmethod");
    case F::Period: return GetCaption(112);
    case F::Address: return GetCaption(48);
    case F::Zip: return GetCaption(49);
    case F::City: return GetCaption(50);
    case F::Phone:
    // Both phone columns carry the same title, so a title alone does not identify a column.
    case F::Phone1: return GetCaption(51);
    case F::EMail: return QStringLiteral("E-mail");
    case F::Year: return GetCaption(575);
    case F::RecNo: return GetCaption(1029);
    case F::Club: return GetCaption(1423);
    case F::Province: return GetCaption(886);
    case F::RejectCnt: return GetCaption(1836);
    case F::RejectReason: return GetCaption(1837);
    }
    // Reached only by a value outside the enum. With no default case, a compiler can warn when a
    // new field lacks a title.
    return {};
}

// Gives the text of one cell, for the grid lines and for the text cells of the transactions sheet.
QString BatchGridText(const BatchTransactionRow& t, BatchGridField field) {
    using F = BatchGridField;
    switch (field) {
    case F::Name: return t.name;
    case F::Incasso: return t.incasso;
    case F::Account: return t.cliAccount;
    case F::Amount: return FormatMoney(t.amount);
    case F::Status: return t.statusStr;
    case F::CloseDate: return dateText(t.closeDate);
    case F::DueDate: return dateText(t.actDate);
    case F::Payment: return t.pName;
    case F::IdMethod: return t.idMethod;
    case F::Period: return QString::number(t.pVis);
    case F::Address: return t.address;
    case F::Zip: return t.zip;
    case F::City: return t.city;
    case F::Phone: return t.phone;
    case F::Phone1: return t.phone1;
    case F::EMail: return t.email;
    // A year of 0 means none and stays blank, while the other counts print their 0.
    case F::Year: return t.year > 0 ? QString::number(t.year) : QString();
    case F::RecNo: return QString::number(t.recNo);
    case F::Club: return t.clubName;
    case F::Province: return t.provinceName;
    case F::RejectCnt: return QString::number(t.rejectCnt);
    case F::RejectReason: return t.rejectReason;
    }
    return {};
}

QStringList BatchGridLines(const std::vector<BatchTransactionRow>& transactions, int bankFile, bool multiClub) {
    const std::vector<BatchGridField> fields = BatchGridFields(bankFile, multiClub);
    // A tab or line break inside a value would shift the fields after it.
    const auto clean = [](QString text) { return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    QStringList lines;
    QStringList header;
    for (const BatchGridField f : fields) header << clean(BatchGridTitle(f));
    // The header is written even without transactions, so the result has at least one line.
    // BatchListReport relies on that when it skips the first.
    lines << header.join(QLatin1Char('\t'));
    for (const BatchTransactionRow& t : transactions) {
        QStringList line;
        for (const BatchGridField f : fields) line << clean(BatchGridText(t, f));
        lines << line.join(QLatin1Char('\t'));
    }
    return lines;
}

// Without a reference a line runs name, account, amount, status, close date, due date, payment, ID
// method, so the account is field 2 and the ID field 8. With one the reference takes place 2, and
// the account moves to 3 and the ID to 9. The name stays at 1 in both cases.
BatchListLine BatchListLineFields(const QString& line, int bankFile) {
    const int shift = BankFileHasIncasso(bankFile) ? 1 : 0;
    const QString tab(QLatin1Char('\t'));
    const auto field = [&](int n) { return GetDelimitedField(line, n, tab); };
    BatchListLine l;
    l.id = field(8 + shift);
    l.name = field(1);
    l.account = field(2 + shift);
    l.amount = field(3 + shift);
    l.status = field(4 + shift);
    // The due date; the close date one place before it is left out of the printed list.
    l.date = field(6 + shift);
    l.payment = field(7 + shift);
    return l;
}

// The figures above the table come from the batch record and the rows from the grid text, so
// neither is checked against the other here.
TableReport BatchListReport(const BatchListRow& batch, const QStringList& gridLines, int bankFile) {
    TableReport p;
    p.title = GetCaption(314);
    const auto line = [&p](int caption, const QString& value) { p.subtitle << GetCaption(caption) + QStringLiteral(": ") + value; };
    line(320, QString::number(batch.batchId));
    line(172, dateText(batch.batchDate));
    line(321, dateText(batch.dateUntil));
    line(138, FormatMoneyTotal(batch.totalAmount));
    line(322, QString::number(batch.transactions));
    line(323, QString::number(batch.transFailed));
    line(324, batch.batchName);
    line(339, FormatMoneyTotal(batch.amountGener));
    p.headers << QStringLiteral("ID") << GetCaption(1) << GetCaption(191) << GetCaption(171) << GetCaption(86) << GetCaption(172)
              << GetCaption(170);
    // The first line is the grid's header line, not printed.
    for (qsizetype i = 1; i < gridLines.size(); ++i) {
        const BatchListLine l = BatchListLineFields(gridLines[i], bankFile);
        // Must keep the order of the headers above, which differs from the grid's: the ID comes
        // first here.
        p.rows.push_back({l.id, l.name, l.account, l.amount, l.status, l.date, l.payment});
    }
    return p;
}

TableReport PayControlListReport(const PayControlReport& report) {
    TableReport p;
    p.title = GetCaption(228);
    p.subtitle << report.memberText << GetCaption(114) + QStringLiteral(": ") + report.fromText
               << GetCaption(115) + QStringLiteral(": ") + report.untilText << GetCaption(86) + QStringLiteral(": ") + report.statusText
               << GetCaption(231) + QStringLiteral(": ") + report.payedByText;
    if (!report.userText.isEmpty()) p.subtitle << GetCaption(506) + QStringLiteral(": ") + report.userText;
    // One caption per cell of the rows below, in the same order; a column added to one must be
    // added to the other.
    for (const int c : {1, 83, 172, 170, 171, 406, 86}) p.headers << GetCaption(c);
    for (const PayControlRow& r : report.rows)
        p.rows.push_back({r.cliName, r.idMethod, dateText(r.date), r.name, FormatMoney(r.amountInclVat), FormatMoney(r.amountPaid),
                          r.statusStr});
    // The total is taken from the report as given, not added up from the rows printed.
    p.summary << GetCaption(166) + QStringLiteral(" ") + FormatMoneyTotal(report.totalPaid);
    return p;
}

// Takes the reference flag directly instead of a bank format, but filters through the same
// function as the text grid.
Sheet BatchTransactionsSheet(const std::vector<BatchTransactionRow>& transactions, bool withIncasso, bool multiClub) {
    // The grid's own columns in its order, each cell of its kind (money, dates and counts as such).
    using K = SheetCellKind;
    using F = BatchGridField;
    const std::vector<F> fields = shownGridFields(withIncasso, multiClub);
    // Sets the kind of a whole column, so it must agree with valueOf below: a field given a
    // number, date or money kind here also needs its raw value there, or its cells would hold
    // formatted text.
    const auto kindOf = [](F f) {
        switch (f) {
        case F::Amount: return K::Money;
        case F::CloseDate:
        case F::DueDate: return K::Date;
        case F::Period:
        case F::Year:
        case F::RecNo:
        case F::RejectCnt: return K::Number;
        default: return K::Text;
        }
    };
    const auto valueOf = [](const BatchTransactionRow& t, F f) -> QVariant {
        switch (f) {
        case F::Amount: return t.amount.toVariant();
        case F::CloseDate: return dateCell(t.closeDate);
        case F::DueDate: return dateCell(t.actDate);
        case F::Period: return t.pVis;
        // A missing year leaves an empty cell rather than a 0 in the number column.
        case F::Year: return t.year > 0 ? QVariant(t.year) : QVariant();
        case F::RecNo: return t.recNo;
        case F::RejectCnt: return t.rejectCnt;
        // Text fields reuse the grid's own wording, so both views read alike.
        default: return BatchGridText(t, f);
        }
    };
    Sheet s;
    s.name = GetCaption(322);
    for (const F f : fields) s.columns.push_back(SheetColumn{BatchGridTitle(f), kindOf(f)});
    for (const BatchTransactionRow& t : transactions) {
        std::vector<QVariant> row;
        for (const F f : fields) row.push_back(valueOf(t, f));
        s.rows.push_back(std::move(row));
    }
    return s;
}

Sheet BankBatchesSheet(const std::vector<BatchListRow>& batches, bool multiClub) {
    using K = SheetCellKind;
    Sheet s;
    s.name = GetCaption(320);
    s.columns = {column(320, K::Number), column(172, K::Date), column(115, K::Date), column(138, K::Money), column(322, K::Number),
                 column(324), column(323, K::Number), column(1144, K::Money), column(1145)};
    // The club column is added under the same condition as the club cell in the loop; with only
    // one of them, rows and columns would no longer match in number.
    if (multiClub) s.columns.push_back(column(1834));
    for (const BatchListRow& b : batches) {
        // Nine values in the order of the nine columns above, which give the kinds of the cells.
        // Dates pass through dateCell, so a batch without an until date, such as one of corrected
        // instalments, gets an empty cell.
        std::vector<QVariant> row = {b.batchId, dateCell(b.batchDate), dateCell(b.dateUntil), b.totalAmount.toVariant(),
                                     b.transactions, b.batchName, b.transFailed, b.amountGener.toVariant(), b.typeStr};
        if (multiClub) row.push_back(b.clubName);
        s.rows.push_back(std::move(row));
    }
    return s;
}

Sheet PayControlSheet(const std::vector<PayControlRow>& rows) {
    using K = SheetCellKind;
    Sheet s;
    s.name = GetCaption(228);
    // The order differs from the printed payment control list: the amounts follow the name
    // directly. The last column holds the row's numeric `id`, where the printed list shows
    // `idMethod`.
    s.columns = {column(3), column(171, K::Money), column(406, K::Money), column(86), column(172, K::Date), column(170), column(83, K::Number)};
    for (const PayControlRow& r : rows)
        s.rows.push_back({r.cliName, r.amountInclVat.toVariant(), r.amountPaid.toVariant(), r.statusStr, dateCell(r.date),
                          r.name, r.id});
    return s;
}

}  // namespace vd
