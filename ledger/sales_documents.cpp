#include "ledger/sales_documents.h"

#include "ledger/invoice_booking.h"

#include "core/base/date_routines.h"
#include "core/base/person_names.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "ledger/booked_payments.h"
#include "ledger/vat_split.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>
#include <map>

namespace vd {

namespace {

namespace inv = tbl::Invoices;
namespace line = tbl::InvoiceList;
namespace pq = tbl::printQueue;

Money rc(double value) { return RoundToCents(Money::fromDouble(value)); }

QString byId(const TData& data, const ColumnName& column) { return data.dialect().ident(column) + QStringLiteral(" = ?"); }

std::optional<QVariantMap> firstRow(const TData& data, const TableName& table, const ColumnName& key, const QVariant& value,
                                    const ColumnName& order) {
    auto rows = selectRows(data, table, byId(data, key), {value}, data.dialect().ident(order));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// The queue rows of a document (its ID, then kQueueDebitReminder as parameters): a direct
// debit's reminder holds a RecNo in InvNo, which may equal the document's ID.
QString documentQueueRows(const TData& data) {
    const Dialect& d = data.dialect();
    return QStringLiteral("%1 = ? AND COALESCE(%2, 0) <> ?").arg(d.ident(pq::InvNo), d.ident(pq::InvType));
}

QVariantMap header(const TData& data, int documentId) {
    const auto h = firstRow(data, inv::TABLE, inv::ID, documentId, inv::ID);
    if (!h) throw DbError(QStringLiteral("no document %1").arg(documentId));
    return *h;
}

// The stored format keeps a line's VAT before discount in whole units of 16 bits.
qlonglong vatUnits(Money vat) {
    const int64_t units = divRoundHalfEven(vat.raw(), Money::kScale);
    if (units < -32768 || units > 32767)
        throw DbError(QStringLiteral("the VAT of a document line (%1) is out of range").arg(vat.toString()));
    return units;
}

// The derived amounts of a line, as the editor's recalculation gives them.
QVariantMap lineAmounts(Money unitExcl, qlonglong qty, double vatPercent, std::optional<double> discountPercent,
                        int docType, bool inclFromExcl) {
    const Money excl = RoundToCents(unitExcl * qty);
    const Money unitIncl = rc(unitExcl.toDouble() / 100.0 * (vatPercent + 100.0));
    const Money incl = inclFromExcl ? rc((vatPercent + 100.0) * excl.toDouble() / 100.0) : RoundToCents(unitIncl * qty);
    const Money vat = RoundToCents(incl - excl);
    QVariantMap values{
        {line::PricePerUnitIncl, unitIncl.toVariant()},
        {line::PriceExclVat, excl.toVariant()},
        {line::PriceInclVat, incl.toVariant()},
        {line::Vat, vatUnits(vat)},
    };
    Money discount;
    if (discountPercent) {
        discount = rc(excl.toDouble() * *discountPercent / 100.0);
        if (docType == dtCreditNote) discount = -discount;
        values.insert(line::Discount, discount.toVariant());
    } else {
        values.insert(line::Discount, QVariant());
    }
    const Money exclTot = RoundToCents(excl - discount);
    const Money inclTot = rc((vatPercent + 100.0) * exclTot.toDouble() / 100.0);
    values.insert(line::PriceExclvatTot, exclTot.toVariant());
    values.insert(line::PriceInclVatTot, inclTot.toVariant());
    values.insert(line::VatTot, RoundToCents(inclTot - exclTot).toVariant());
    return values;
}

// A part of an inscription's price as a line. It keeps the part's own amount with VAT, so the
// document asks what the inscription costs (100.00 at 21 % is 82.64 without VAT, which would give
// 99.99 back).
void appendInscriptionPart(TData& data, int documentId, int prodNo, const QString& text, Money unitExcl,
                           double vatPercent, int bkNr, Money incl) {
    QVariantMap values = lineAmounts(unitExcl, 1, vatPercent, std::nullopt, 0, true);
    incl = RoundToCents(incl);
    const Money vat = RoundToCents(incl - unitExcl);
    values.insert(line::PriceInclVat, incl.toVariant());
    values.insert(line::PriceInclVatTot, incl.toVariant());
    values.insert(line::Vat, vatUnits(vat));
    values.insert(line::VatTot, vat.toVariant());
    values.insert(line::InvoiceNo, documentId);
    values.insert(line::ProdType, kLineInscription);
    values.insert(line::ProdNo, prodNo);
    values.insert(line::ProdName, text.left(64));
    values.insert(line::PricePerUnitExcl, unitExcl.toVariant());
    values.insert(line::Qty, 1);
    values.insert(line::VatPercent, vatPercent);
    if (bkNr != 0) values.insert(line::BkNr, bkNr);
    InsertDocumentLine(data, values);
}

int payDaysOfCompany(const TData& data, const QVariantMap& company) {
    namespace pr = tbl::payRules;
    const auto rule = firstRow(data, pr::TABLE, pr::ID, valueOf(company, tbl::Companies::PayRule).toInt(), pr::ID);
    return rule ? valueOf(*rule, pr::days).toInt() : 0;
}

void addressValues(const TData& data, QVariantMap& values, bool invoiceAddress, const QVariantMap& company,
                   const std::optional<QVariantMap>& row) {
    if (invoiceAddress) {
        namespace ia = tbl::CompInvAddress;
        values.insert(inv::InvCompany, valueOf(company, tbl::Companies::Company).toString().left(32));
        if (!row) return;
        values.insert(inv::InvAddress1, valueOf(*row, ia::Addr1));
        values.insert(inv::InvAddress2, valueOf(*row, ia::Addr2));
        values.insert(inv::InvAddress3, valueOf(*row, ia::Addr3));
        values.insert(inv::InvZip, valueOf(*row, ia::Zip));
        values.insert(inv::InvCity, valueOf(*row, ia::City));
        values.insert(inv::InvCountryCode, valueOf(*row, ia::Country));
    } else {
        namespace da = tbl::CompDelivAddress;
        if (!row) return;
        values.insert(inv::DelCompany, valueOf(*row, da::CompName).toString().left(32));
        values.insert(inv::DelAddress1, valueOf(*row, da::Addr1));
        values.insert(inv::DelAddress2, valueOf(*row, da::Addr2));
        values.insert(inv::DelAddress3, valueOf(*row, da::Addr3));
        values.insert(inv::DelZip, valueOf(*row, da::Zip));
        values.insert(inv::DelCity, valueOf(*row, da::City));
        values.insert(inv::DelCountryCode, valueOf(*row, da::Country));
    }
    (void)data;
}

QVariantMap companyRow(const TData& data, int companyNumber) {
    namespace co = tbl::Companies;
    const auto company = firstRow(data, co::TABLE, co::Number, companyNumber, co::Number);
    if (!company) throw DbError(QStringLiteral("no company %1 to make a document for").arg(companyNumber));
    return *company;
}

QVariantMap memberRow(const TData& data, int memberNumber) {
    namespace m = tbl::Members;
    const auto member = firstRow(data, m::TABLE, m::Number, memberNumber, m::Number);
    if (!member) throw DbError(QStringLiteral("no member %1 to make a document for").arg(memberNumber));
    return *member;
}

// The company's document of a month, lowest ID first.
int monthDocument(const TData& data, int docType, int companyNumber, const QDate& month, bool openOnly) {
    const Dialect& d = data.dialect();
    QString where = d.ident(inv::CliType) + QStringLiteral(" = ? AND ") + d.ident(inv::ClientID) +
                    QStringLiteral(" = ? AND ") + d.ident(inv::InvType) + QStringLiteral(" = ? AND ") +
                    d.ident(inv::InvYear) + QStringLiteral(" = ? AND ") + d.ident(inv::InvMonth) + QStringLiteral(" = ?");
    QVariantList params{kDocClientCompany, companyNumber, docType, month.year(), month.month()};
    if (openOnly) {
        where += QStringLiteral(" AND COALESCE(%1, 0) <> 1 AND COALESCE(%2, ?) = ?").arg(d.ident(inv::Status), d.ident(inv::Locked));
        params << false << false;
    }
    const auto rows = selectRows(data, inv::TABLE, where, params, d.ident(inv::ID));
    return rows.empty() ? 0 : valueOf(rows.front(), inv::ID).toInt();
}

QVariantMap memberHeader(const QVariantMap& member, int docType, int status, const QDate& today) {
    namespace m = tbl::Members;
    QVariantMap values{
        {inv::Par1, 1},
        {inv::InvType, docType},
        {inv::CliType, kDocClientMember},
        {inv::ClientID, valueOf(member, m::Number)},
        {inv::RegDate, today},
        {inv::PayDate, today},
        {inv::Locked, false},
        {inv::Status, status},
        {inv::Textual, false},
        {inv::SalesPerson, int(CurrentUser().Number)},
        {inv::InvAddress1, valueOf(member, m::Address)},
        {inv::InvZip, valueOf(member, m::ZipCode)},
        {inv::InvCompany, GetTitledName(valueOf(member, m::Name).toString(), valueOf(member, m::Interjection).toString(),
                                        valueOf(member, m::Lastname).toString(), valueOf(member, m::Sex),
                                        valueOf(member, m::BirthDate).toDate(), today)
                              .left(32)},
        {inv::InvCity, valueOf(member, m::City)},
        {inv::VatNo, valueOf(member, m::VATNO).toString().left(32)},
    };
    const QString account = valueOf(member, m::AccountNo).toString();
    const QString incasso = valueOf(member, m::IncassoNo).toString();
    if (!account.isEmpty()) values.insert(inv::BankAccount, account.left(32));
    else if (!incasso.isEmpty()) values.insert(inv::BankAccount, incasso.left(32));
    return values;
}

void requireDocument(const TData& data, int documentId) {
    // Only whether it is there: the key, not the whole header.
    const Dialect& d = data.dialect();
    if (!scalar(data.database(), d.limit(QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(d.ident(inv::TABLE)) + byId(data, inv::ID), 1),
                {documentId})
             .isValid())
        throw DbError(QStringLiteral("no document %1").arg(documentId));
}

// The lines of the source document as lines of the document (`sourceNumber`: its place among the
// sources, 1 for the first): from the second source on, a line of a product the document has
// already with the same discount, the same unit price (either sign) and the same VAT adds its
// quantity to that line; free-text lines are always new lines. On a credit note (`docType` 3) the
// copied prices are negated. Each line is recalculated; the totals are the caller's.
void MergeDocumentLines(TData& data, int documentId, int docType, int sourceDocumentId, int sourceNumber) {
    const QString byDoc = byId(data, line::InvoiceNo);
    const QString order = data.dialect().ident(line::ID);
    const int sign = docType == dtCreditNote ? -1 : 1;
    const auto negated = [&](const QVariant& v) -> QVariant {
        if (v.isNull() || sign == 1) return v;
        const int type = v.typeId();
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong)
            return -v.toLongLong();
        return -v.toDouble();
    };
    Transaction tx(data.database());
    for (const QVariantMap& l : selectRows(data, line::TABLE, byDoc, {sourceDocumentId}, order)) {
        const int prodNo = valueOf(l, line::ProdNo).toInt();
        if (sourceNumber > 1 && prodNo != -1) {
            const auto same = selectRows(data, line::TABLE, byDoc + QStringLiteral(" AND ") + byId(data, line::ProdNo),
                                         {documentId, prodNo}, order);
            if (!same.empty()) {
                const QVariantMap& t = same.front();
                const bool equal =
                    valueOf(t, line::DiscountProc).toDouble() == valueOf(l, line::DiscountProc).toDouble() &&
                    std::llabs(Money::fromVariant(valueOf(t, line::PricePerUnitExcl)).raw()) ==
                        std::llabs(Money::fromVariant(valueOf(l, line::PricePerUnitExcl)).raw()) &&
                    valueOf(t, line::VatPercent).toDouble() == valueOf(l, line::VatPercent).toDouble();
                if (equal) {
                    const int lineId = valueOf(t, line::ID).toInt();
                    UpdateDocumentLineQuantity(data, lineId, valueOf(t, line::Qty).toInt() + valueOf(l, line::Qty).toInt());
                    RecalcLineAndTotals(data, lineId, docType, true, false);
                    continue;
                }
            }
        }
        QVariantMap values{{line::InvoiceNo, documentId}};
        for (const ColumnName& c : {line::ProdNo, line::ProdType, line::ItemType, line::ProdName, line::Qty, line::VatPercent, line::BkNr, line::PurchasePrice})
            values.insert(QString(c), valueOf(l, c));
        for (const ColumnName& c : {line::PricePerUnitExcl, line::PricePerUnitIncl, line::DiscountProc, line::PriceExclVat,
                                    line::PriceInclVat, line::Vat})
            values.insert(QString(c), negated(valueOf(l, c)));
        const int lineId = InsertDocumentLine(data, values);
        RecalcLineAndTotals(data, lineId, docType, true, false);
    }
    tx.commit();
}

}  // namespace

DocumentSession StoredDocumentSession(const TData& data, int documentId, int docType) {
    DocumentSession s;
    s.documentId = documentId;
    s.docType = docType;
    s.memberDocument = scalar(data.database(), QStringLiteral("SELECT CliType FROM Invoices WHERE ID = ?"), {documentId}).toInt() == 0;
    return s;
}

int GetCompanyPayDays(const TData& data, int companyNumber) {
    namespace co = tbl::Companies;
    const auto company = firstRow(data, co::TABLE, co::Number, companyNumber, co::Number);
    return company ? payDaysOfCompany(data, *company) : 0;
}

DocumentSession CreateDocument(TData& data, const CompanyDocumentRequest& request, const QDate& today) {
    DocumentSession s;
    s.docType = request.docType;
    s.isNew = request.isNew;
    s.monthly = request.monthly;
    s.orderRef = request.monthly ? request.currentDocumentId : 0;
    const QVariantMap company = companyRow(data, request.companyNumber);
    Transaction tx(data.database());
    std::optional<QDate> month;
    if (request.monthly) month = today;
    if (request.date && request.date->isValid()) month = *request.date;
    if (month) {
        // One collective document per month: a desk looking for it waits while another makes it.
        claimInTransaction(data, QStringLiteral("Invoices:month:%1:%2:%3-%4")
                                     .arg(request.docType)
                                     .arg(request.companyNumber)
                                     .arg(month->year())
                                     .arg(month->month()));
        if (const int found = monthDocument(data, request.docType, request.companyNumber, *month, request.monthlyOpenForLines)) {
            s.isNew = false;
            s.documentId = found;
        } else {
            s.isNew = true;
        }
    }
    if (s.isNew) {
        const int payDays = payDaysOfCompany(data, company);
        QVariantMap values{
            {inv::Par1, 1},
            {inv::InvType, request.docType},
            {inv::CliType, kDocClientCompany},
            {inv::ClientID, request.companyNumber},
            {inv::Status, 0},
            {inv::RegDate, today},
            {inv::PayDate, today.addDays(payDays)},
            {inv::VatNo, valueOf(company, tbl::Companies::FinVAT).toString().left(32)},
            {inv::Locked, false},
            {inv::Textual, false},
            {inv::SalesPerson, int(CurrentUser().Number)},
        };
        if (month) {
            values.insert(inv::PayDate, QDate(month->year(), month->month(), 1).addMonths(1).addDays(payDays));
            values.insert(inv::InvYear, month->year());
            values.insert(inv::InvMonth, month->month());
        }
        namespace ia = tbl::CompInvAddress;
        namespace da = tbl::CompDelivAddress;
        addressValues(data, values, true, company, firstRow(data, ia::TABLE, ia::IDComp, request.companyNumber, ia::ID));
        addressValues(data, values, false, company, firstRow(data, da::TABLE, da::IDComp, request.companyNumber, da::ID));
        s.documentId = insertRow(data, inv::TABLE, values).toInt();
        data.notifyChanged(QString(inv::TABLE));
        if (!request.sourceDocumentIds.empty()) BuildFromSelectedDocuments(data, s, request.sourceDocumentIds);
    } else if (!month) {
        requireDocument(data, request.currentDocumentId);
        s.documentId = request.currentDocumentId;
    }
    tx.commit();
    return s;
}

DocumentSession CreateForClient(TData& data, const ClientDocumentRequest& request, const QDate& today) {
    DocumentSession s;
    s.docType = request.docType;
    s.isNew = request.isNew;
    s.memberDocument = true;
    s.startsPending = true;
    s.sourceKind = request.sourceKind;
    if (!request.isNew) {
        requireDocument(data, request.currentDocumentId);
        s.documentId = request.currentDocumentId;
        return s;
    }
    const QVariantMap values = memberHeader(memberRow(data, request.memberNumber), request.docType, request.status, today);
    s.documentId = insertRow(data, inv::TABLE, values).toInt();
    data.notifyChanged(QString(inv::TABLE));
    return s;
}

DocumentSession CreateAcceptGiro(TData& data, const AcceptGiroRequest& request, const QDate& today) {
    namespace m = tbl::Members;
    DocumentSession s;
    s.docType = dtAcceptgiro;
    s.isNew = true;
    s.memberDocument = true;
    s.startsPending = true;
    s.sourceKind = request.sourceKind;
    const QVariantMap member = memberRow(data, request.memberNumber);
    QVariantMap values = memberHeader(member, dtAcceptgiro, request.status, today);
    namespace bp = tbl::BookedPayments;
    if (const auto booking = firstRow(data, bp::TABLE, bp::ID, request.bookId, bp::ID))
        values.insert(inv::PayDate, valueOf(*booking, bp::Date));
    namespace reg = tbl::Registration;
    const auto club = firstRow(data, reg::TABLE, reg::ID, data.registrationRowId(), reg::ID);
    if (club && valueOf(*club, reg::CountryCode).toInt() == 13)
        values.insert(inv::InvCompany, GetFullName(valueOf(member, m::Name).toString(), valueOf(member, m::Interjection).toString(),
                                                   valueOf(member, m::Lastname).toString())
                                           .left(32));
    values.insert(inv::BookID, request.bookId);
    values.insert(inv::batchID, request.batchId);
    s.documentId = insertRow(data, inv::TABLE, values).toInt();
    data.notifyChanged(QString(inv::TABLE));
    return s;
}

int CreateCompanyDocument(TData& data, int documentType, int companyNumber, const std::optional<QDate>& date,
                          const QDate& today) {
    Transaction tx(data.database());
    CompanyDocumentRequest request;
    request.docType = documentType;
    request.companyNumber = companyNumber;
    // Always a document of its own: the month only sets its period and due date.
    DocumentSession s = CreateDocument(data, request, today);
    if (date && date->isValid()) {
        const QDate first(date->year(), date->month(), 1);
        updateRows(data, inv::TABLE,
                   {{inv::InvYear, date->year()},
                    {inv::InvMonth, date->month()},
                    {inv::PayDate, first.addMonths(1).addDays(payDaysOfCompany(data, companyRow(data, companyNumber)))}},
                   byId(data, inv::ID), {s.documentId});
    }
    NumberDocument(data, s.documentId);
    tx.commit();
    return s.documentId;
}

bool SetDocumentNumberText(TData& data, int documentId, const QString& text) {
    const int n = execSql(data.database(), QStringLiteral("UPDATE Invoices SET InvNoStr = ? WHERE ID = ?"), {text.left(24), documentId})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(inv::TABLE));
    return n > 0;
}

bool NumberDocument(TData& data, int documentId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // Locked until the commit: a second desk saving the same document (a month's collective
    // invoice is open at every till) waits here and then finds the number drawn.
    // The three columns the number is drawn from, the row held.
    const Dialect& d = data.dialect();
    QSqlQuery stored = execSql(db,
                               QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE ")
                                       .arg(d.ident(inv::InvNo), d.ident(inv::InvType), d.ident(inv::RegDate), d.ident(inv::TABLE)) +
                                   byId(data, inv::ID) + d.lockRows(),
                               {documentId});
    if (!stored.next()) throw DbError(QStringLiteral("no document %1").arg(documentId));
    const int storedNumber = stored.value(0).toInt();
    const int type = stored.value(1).toInt();
    const QDate regDate = stored.value(2).isNull() ? QDate() : stored.value(2).toDate();
    stored = QSqlQuery();
    if (storedNumber > 0) {
        tx.commit();
        return false;
    }
    const int year = GetInvoiceYear(db, regDate.isValid() ? regDate : QDate::currentDate());
    const int number = GetNextDocumentNumber(db, type, 0);
    updateRows(data, inv::TABLE,
               {{inv::Year, year},
                {inv::InvNo, number},
                {inv::InvNoStr, (GetDocumentPrefix(db, type) + QString::number(number) + QLatin1Char('/') + QString::number(year)).left(24)}},
               byId(data, inv::ID), {documentId});
    data.notifyChanged(QString(inv::TABLE));
    tx.commit();
    return true;
}

QVariantMap AddressFieldsFrom(const TData& data, int documentId, bool invoiceAddress, int addressRowId) {
    const QVariantMap h = header(data, documentId);
    std::optional<QVariantMap> row = invoiceAddress
                                         ? firstRow(data, tbl::CompInvAddress::TABLE, tbl::CompInvAddress::ID, addressRowId, tbl::CompInvAddress::ID)
                                         : firstRow(data, tbl::CompDelivAddress::TABLE, tbl::CompDelivAddress::ID, addressRowId, tbl::CompDelivAddress::ID);
    if (!row) return {};
    const QVariantMap company = companyRow(data, valueOf(h, inv::ClientID).toInt());
    QVariantMap values;
    addressValues(data, values, invoiceAddress, company, row);
    return values;
}

void FillAddressFrom(TData& data, int documentId, bool invoiceAddress, int addressRowId) {
    const QVariantMap values = AddressFieldsFrom(data, documentId, invoiceAddress, addressRowId);
    if (values.isEmpty()) return;
    if (updateRows(data, inv::TABLE, values, byId(data, inv::ID), {documentId}) > 0) data.notifyChanged(QString(inv::TABLE));
}

int InsertDocumentLine(TData& data, const QVariantMap& values) {
    const int id = insertRow(data, line::TABLE, values).toInt();
    data.notifyChanged(QString(line::TABLE));
    return id;
}

int InsertChargedDocumentLine(TData& data, const QVariantMap& values, int docType, Money total, double vatPercent) {
    const int lineId = InsertDocumentLine(data, values);
    RecalcLineAndTotals(data, lineId, docType, true, false);
    if (total != Money()) {
        const Money exclTot = SplitInclVat(total, vatPercent).excl;
        updateRows(data, line::TABLE,
                   {{line::PriceExclVat, exclTot.toVariant()},
                    {line::PriceInclVat, total.toVariant()},
                    {line::PriceExclvatTot, exclTot.toVariant()},
                    {line::PriceInclVatTot, total.toVariant()},
                    {line::VatTot, RoundToCents(total - exclTot).toVariant()}},
                   byId(data, line::ID), {lineId});
    }
    return lineId;
}

void UpdateDocumentLineQuantity(TData& data, int lineId, int qty) {
    if (updateRows(data, line::TABLE, {{line::Qty, qty}}, byId(data, line::ID), {lineId}) > 0)
        data.notifyChanged(QString(line::TABLE));
}

void BuildFromSelectedDocuments(TData& data, const DocumentSession& session, const std::vector<int>& sourceDocumentIds) {
    const bool credit = session.docType == dtCreditNote;
    const auto negated = [&](const QVariant& v) -> QVariant {
        if (v.isNull() || !credit) return v;
        const int type = v.typeId();
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong)
            return -v.toLongLong();
        return -v.toDouble();
    };
    Transaction tx(data.database());
    int n = 0;
    for (const int source : sourceDocumentIds) {
        ++n;
        const QVariantMap s = header(data, source);
        MergeDocumentLines(data, session.documentId, session.docType, source, n);
        if (n > 1) continue;
        QVariantMap values{{inv::Shipvatpercent, valueOf(s, inv::Shipvatpercent)},
                           {inv::Shipvat, negated(valueOf(s, inv::Shipvat))},
                           {inv::ShipExcl, negated(valueOf(s, inv::ShipExcl))},
                           {inv::ShipIncl, negated(valueOf(s, inv::ShipIncl))}};
        if (credit) {
            values.insert(inv::LinkedInvNo, source);
            values.insert(inv::LinkInvStr, valueOf(s, inv::InvNoStr).toString().left(20));
        }
        updateRows(data, inv::TABLE, values, byId(data, inv::ID), {session.documentId});
    }
    RecalcDocumentTotals(data, session.documentId);
    tx.commit();
}

int AddInscriptionLine(TData& data, int documentId, const InscriptionLineInput& in) {
    const QLocale locale;
    const QString text = in.namePrefix + QLatin1Char(' ') + in.typeName + QLatin1Char(' ') +
                         locale.toString(in.startDate, QLocale::ShortFormat) + QLatin1Char('-') +
                         locale.toString(in.endDate, QLocale::ShortFormat);
    const Money zero;
    Transaction tx(data.database());
    int added = 0;
    bool nonZero = false;
    if (in.amount2 == zero || in.vat1 == in.vat2 || in.amount1 == zero) {
        const Money excl = SplitInclVat(in.amount1, in.vat1).excl + SplitInclVat(in.amount2, in.vat2).excl;
        // A price that is all second part carries that part's rate and ledger number, so that
        // its VAT is the one its amount without VAT was worked out at.
        const bool secondOnly = in.amount1 == zero && in.amount2 != zero;
        const double vat = secondOnly ? in.vat2 : in.vat1;
        const int bkNr = secondOnly && in.bkNr2 != 0 ? in.bkNr2 : in.bkNr1;
        appendInscriptionPart(data, documentId, in.inscriptionId, text, excl, vat, bkNr, in.amount1 + in.amount2);
        added = 1;
        nonZero = !RoundToCents(in.amount1 + in.amount2).isZero();
    } else if (in.amount1 > zero && in.amount2 > zero) {
        const QString part = QLatin1Char(' ') + GetCaption(144);
        appendInscriptionPart(data, documentId, in.inscriptionId, text + part + QLatin1Char('1'),
                              SplitInclVat(in.amount1, in.vat1).excl, in.vat1, in.bkNr1, in.amount1);
        appendInscriptionPart(data, documentId, in.inscriptionId, text + part + QLatin1Char('2'),
                              SplitInclVat(in.amount2, in.vat2).excl, in.vat2, in.bkNr2, in.amount2);
        added = 2;
        nonZero = true;
    }
    RecalcDocumentTotals(data, documentId);
    if (nonZero) updateRows(data, inv::TABLE, {{inv::Status, 0}}, byId(data, inv::ID), {documentId});
    tx.commit();
    return added;
}

void RecalcLineAndTotals(TData& data, int lineId, int docType, bool skipHeader, bool inclFromExcl) {
    const auto l = firstRow(data, line::TABLE, line::ID, lineId, line::ID);
    if (!l) throw DbError(QStringLiteral("no document line %1").arg(lineId));
    const QVariant discount = valueOf(*l, line::DiscountProc);
    const QVariantMap values =
        lineAmounts(Money::fromVariant(valueOf(*l, line::PricePerUnitExcl)), valueOf(*l, line::Qty).toLongLong(),
                    valueOf(*l, line::VatPercent).toDouble(),
                    discount.isNull() ? std::nullopt : std::optional<double>(discount.toDouble()), docType, inclFromExcl);
    Transaction tx(data.database());
    updateRows(data, line::TABLE, values, byId(data, line::ID), {lineId});
    data.notifyChanged(QString(line::TABLE));
    if (!skipHeader) RecalcDocumentTotals(data, valueOf(*l, line::InvoiceNo).toInt());
    tx.commit();
}

DocumentLineTotals ComputeDocumentTotals(const std::vector<QVariantMap>& lines, Money shipIncl, double shipVatPercent) {
    DocumentLineTotals t;
    Money exclTotal;
    Money vatTotal;
    for (const QVariantMap& l : lines) {
        exclTotal += Money::fromVariant(valueOf(l, line::PriceExclvatTot));
        vatTotal += Money::fromVariant(valueOf(l, line::VatTot));
        t.purchase += Money::fromVariant(valueOf(l, line::PurchasePrice)) * valueOf(l, line::Qty).toLongLong();
    }
    t.shipExcl = SplitInclVat(shipIncl, shipVatPercent).excl;
    t.shipVat = RoundToCents(shipIncl - t.shipExcl);
    t.exclVat = RoundToCents(exclTotal);
    t.vat = RoundToCents(vatTotal + t.shipVat);
    t.amount = t.exclVat + t.vat + t.shipExcl;
    return t;
}

void RecalcDocumentTotals(TData& data, int documentId) {
    // The header's shipping, the two columns the totals take from it.
    const Dialect& d = data.dialect();
    QSqlQuery h = execSql(data.database(),
                          QStringLiteral("SELECT %1, %2 FROM %3 WHERE ").arg(d.ident(inv::ShipIncl), d.ident(inv::Shipvatpercent), d.ident(inv::TABLE)) +
                              byId(data, inv::ID),
                          {documentId});
    if (!h.next()) throw DbError(QStringLiteral("no document %1").arg(documentId));
    const Money shipIncl = Money::fromVariant(h.value(0));
    const double shipVatPercent = h.value(1).toDouble();
    h = QSqlQuery();
    const DocumentLineTotals t =
        ComputeDocumentTotals(selectRows(data, line::TABLE, byId(data, line::InvoiceNo), {documentId}), shipIncl, shipVatPercent);
    Money purchaseTotal = RoundToCents(t.purchase);
    if (t.exclVat < Money()) purchaseTotal = -purchaseTotal;
    updateRows(data, inv::TABLE,
               {{inv::Exclvat, t.exclVat.toVariant()},
                {inv::ShipExcl, t.shipExcl.toVariant()},
                {inv::Shipvat, t.shipVat.toVariant()},
                {inv::vat, t.vat.toVariant()},
                {inv::Amount, t.amount.toVariant()},
                {inv::PurchasePrice, purchaseTotal.toVariant()}},
               byId(data, inv::ID), {documentId});
    data.notifyChanged(QString(inv::TABLE));
}

void RebuildBookkeepingSplit(TData& data, int documentId) {
    namespace split = tbl::InvBkNrSplit;
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    deleteRows(data, split::TABLE, byId(data, split::InvNo), {documentId});
    std::map<int, Money> byLedger;
    for (const QVariantMap& l : selectRows(data, line::TABLE, byId(data, line::InvoiceNo), {documentId}, d.ident(line::ID))) {
        const QVariant bkNr = valueOf(l, line::BkNr);
        if (bkNr.isNull()) continue;
        Money& amount = byLedger[bkNr.toInt()];
        amount = RoundToCents(amount + Money::fromVariant(valueOf(l, line::PriceExclvatTot)));
    }
    for (const auto& [bkNr, amount] : byLedger)
        insertRow(data, split::TABLE, {{split::InvNo, documentId}, {split::BkNr, bkNr}, {split::AmountIncl, amount.toVariant()}});
    data.notifyChanged(QString(split::TABLE));
    tx.commit();
}

const std::vector<ColumnName>& DocumentEditableColumns() {
    static const std::vector<ColumnName> columns{
        inv::InvNoStr,    inv::RegDate,     inv::PayDate,        inv::InvCompany,   inv::InvAddress1,     inv::InvAddress2,
        inv::InvAddress3, inv::InvZip,      inv::InvCity,        inv::InvCountryCode, inv::DelCompany,    inv::DelAddress1,
        inv::DelAddress2, inv::DelAddress3, inv::DelZip,         inv::DelCity,      inv::DelCountryCode,  inv::VatNo,
        inv::Comments,    inv::Locked,      inv::Textual,        inv::ShipIncl,     inv::Shipvatpercent,  inv::PaymentMethod,
    };
    return columns;
}

void SyncDocumentBookedPayment(TData& data, const QVariantMap& h) { SyncInvoiceBooking(data, valueOf(h, inv::ID).toInt()); }

DocumentSaveResult SaveDocument(TData& data, DocumentSession& session, const DocumentHeaderEdit* edit,
                                const DocumentBookingSync& sync) {
    const std::vector<ColumnName>& editable = DocumentEditableColumns();
    DocumentSaveResult result;
    const int id = session.documentId;
    Transaction tx(data.database());
    if (edit) {
        QVariantMap loaded;
        QVariantMap edited;
        for (const ColumnName& c : editable) {
            const QString key = QString(c);
            for (auto it = edit->loaded.begin(); it != edit->loaded.end(); ++it)
                if (it.key().compare(key, Qt::CaseInsensitive) == 0) loaded.insert(key, it.value());
            for (auto it = edit->edited.begin(); it != edit->edited.end(); ++it)
                if (it.key().compare(key, Qt::CaseInsensitive) == 0) edited.insert(key, it.value());
        }
        const EditedRowWrite w = writeEditedRow(data, inv::TABLE, loaded, edited, byId(data, inv::ID), {id});
        result.found = w.found;
        result.conflicts = w.conflicts;
        if (!w.found || !w.conflicts.empty()) return result;
        if (!w.written.isEmpty()) data.notifyChanged(QString(inv::TABLE));
    } else {
        requireDocument(data, id);
    }
    if (scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?"), {id}).toInt() > 0)
        result.numbered = NumberDocument(data, id);
    RecalcDocumentTotals(data, id);
    if (sync) sync(data, header(data, id));
    RebuildBookkeepingSplit(data, id);
    if (!session.followedOrders.empty() && !LinkOrdersToInvoice(data, session.followedOrders, id)) {
        result.ordersInvoicedMeanwhile = true;
        return result;  // the guard rolls the whole save back
    }
    tx.commit();
    session.followedOrders.clear();
    result.saved = true;
    session.saved = true;
    return result;
}

void SaveDocument(TData& data, int documentId) {
    DocumentSession s;
    s.documentId = documentId;
    SaveDocument(data, s);
}

bool CloseDocument(TData& data, const DocumentSession& session) {
    if (!session.isNew || session.documentId <= 0) return false;
    Transaction tx(data.database());
    const int removed = deleteRows(data, inv::TABLE,
                                   byId(data, inv::ID) + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM InvoiceList WHERE InvoiceNo = ?)"),
                                   {session.documentId, session.documentId});
    if (removed > 0) {
        deleteRows(data, pq::TABLE, documentQueueRows(data), {session.documentId, kQueueDebitReminder});
        deleteRows(data, tbl::InvBkNrSplit::TABLE, byId(data, tbl::InvBkNrSplit::InvNo), {session.documentId});
        data.notifyChanged(QString(inv::TABLE));
    }
    tx.commit();
    return removed > 0;
}

bool IsMonthlyCollectiveDocument(const QVariantMap& h) { return valueOf(h, inv::InvYear).toInt() != 0; }

bool IsDocumentLocked(const QVariantMap& h) {
    return valueOf(h, inv::Locked).toBool() || !valueOf(h, inv::printdate).isNull() || valueOf(h, inv::Status).toInt() == 1;
}

bool MayChooseAddressOrDueDate(const QVariantMap& h) {
    return !valueOf(h, inv::Locked).toBool() && valueOf(h, inv::Status).toInt() != 1;
}

Money DocumentAmountDue(const QVariantMap& h) {
    if (valueOf(h, inv::Status).toInt() == 1) return Money();
    return RoundToCents(Money::fromVariant(valueOf(h, inv::Amount)) - Money::fromVariant(valueOf(h, inv::AmountPaid)));
}

int MessageBeforeClosing(bool changesPending) { return changesPending ? kMsgCloseWithChanges : 0; }
int MessageBeforeOutput(bool changesPending) { return changesPending ? kMsgSaveFirst : 0; }

DocumentPayCheck CheckDocumentPayable(const QVariantMap& h, int currentLineProdType, bool byButton) {
    if (currentLineProdType == kLineInscription && valueOf(h, inv::CliType).toInt() == kDocClientMember)
        return {false, kMsgInscriptionAtDesk};
    if (byButton && valueOf(h, inv::printdate).isNull()) return {false, kMsgPrintBeforePaying};
    const Money due = DocumentAmountDue(h);
    if (std::llabs(due.raw()) < 1 || valueOf(h, inv::Status).toInt() == 1) return {false, 0};
    return {true, 0};
}

int DocumentTitleCaption(int docType) {
    switch (docType) {
    case dtOffer: return 1028;
    case dtOrder: return 1029;
    case dtInvoice: return 877;
    case dtCreditNote: return 1030;
    case dtAcceptgiro: return 961;
    default: return 0;
    }
}

namespace {
// The line and its document, when the document is not locked. Inside the caller's transaction,
// which the document stays locked for: a desk printing or paying it meanwhile waits.
std::optional<QVariantMap> unlockedLine(const TData& data, int lineId) {
    const auto l = firstRow(data, line::TABLE, line::ID, lineId, line::ID);
    if (!l) return std::nullopt;
    if (!IsDocumentOpenForLines(data, valueOf(*l, line::InvoiceNo).toInt())) return std::nullopt;
    return l;
}
}  // namespace

bool IsDocumentOpenForLines(const TData& data, int documentId) {
    const auto h = lockStoredRow(data, inv::TABLE, byId(data, inv::ID), {documentId});
    return h && !IsDocumentLocked(*h);
}

bool EditDocumentLine(TData& data, int lineId, int docType, const QVariantMap& values) {
    static const ColumnName editable[] = {line::ProdName, line::Qty, line::PricePerUnitExcl, line::DiscountProc};
    QVariantMap written;
    for (const ColumnName& c : editable)
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(QString(c), Qt::CaseInsensitive) == 0) written.insert(QString(c), it.value());
    Transaction tx(data.database());
    if (!unlockedLine(data, lineId)) return false;
    if (written.contains(QString(line::ProdName))) written.insert(QString(line::ProdName), written.value(QString(line::ProdName)).toString().left(64));
    if (!written.isEmpty()) updateRows(data, line::TABLE, written, byId(data, line::ID), {lineId});
    RecalcLineAndTotals(data, lineId, docType, false, false);
    tx.commit();
    return true;
}

bool DeleteDocumentLine(TData& data, int lineId) {
    Transaction tx(data.database());
    const auto l = unlockedLine(data, lineId);
    if (!l) return false;
    deleteRows(data, line::TABLE, byId(data, line::ID), {lineId});
    data.notifyChanged(QString(line::TABLE));
    RecalcDocumentTotals(data, valueOf(*l, line::InvoiceNo).toInt());
    tx.commit();
    return true;
}

std::optional<Money> AmountOfferedForPayment(const TData& data, const QVariantMap& h, int orderNo, bool byButton) {
    if (byButton) return DocumentAmountDue(h);
    const auto order = firstRow(data, inv::TABLE, inv::ID, orderNo, inv::ID);
    if (!order) return std::nullopt;
    return RoundToCents(Money::fromVariant(valueOf(*order, inv::Amount)));
}

bool IsDocumentQueued(const TData& data, int documentId) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM printQueue WHERE ") + documentQueueRows(data),
                  {documentId, kQueueDebitReminder})
               .toInt() > 0;
}

namespace {
void queueRow(TData& data, const QVariantMap& h, QVariantMap values) {
    values.insert(pq::InvNo, valueOf(h, inv::ID));
    values.insert(pq::InvNoStr, valueOf(h, inv::InvNoStr).toString().left(20));
    values.insert(pq::InvType, valueOf(h, inv::InvType));
    values.insert(pq::ZIP, valueOf(h, inv::InvZip).toString().left(20));
    insertRow(data, pq::TABLE, values);
    data.notifyChanged(QString(pq::TABLE));
}
}  // namespace

void QueueDocument(TData& data, int documentId, int companyNumber) {
    queueRow(data, header(data, documentId), {{pq::CliType, kDocClientCompany}, {pq::CliNum, companyNumber}});
}

void QueueContract(TData& data, int documentId, int memberNumber, int inscriptionId) {
    queueRow(data, header(data, documentId),
             {{pq::CliType, kDocClientMember}, {pq::CliNum, memberNumber}, {pq::SubType, 6}, {pq::LinkedNr, inscriptionId}});
}

void QueueCurrentDocument(TData& data, int documentId, int linkedNr) {
    const QVariantMap h = header(data, documentId);
    queueRow(data, h,
             {{pq::CliType, kDocClientMember},
              {pq::CliNum, valueOf(h, inv::ClientID)},
              {pq::batchID, valueOf(h, inv::batchID)},
              {pq::LinkedNr, linkedNr}});
}

namespace {
PrintQueueEntry queueEntryOf(const QVariantMap& r) {
    PrintQueueEntry e;
    e.id = valueOf(r, pq::ID).toInt();
    e.invNo = valueOf(r, pq::InvNo).toInt();
    e.invNoStr = valueOf(r, pq::InvNoStr).toString();
    e.invType = valueOf(r, pq::InvType).toInt();
    e.zip = valueOf(r, pq::ZIP).toString();
    e.cliType = valueOf(r, pq::CliType).toInt();
    e.cliNum = valueOf(r, pq::CliNum).toInt();
    e.subType = valueOf(r, pq::SubType).toInt();
    e.linkedNr = valueOf(r, pq::LinkedNr).toInt();
    e.batchId = valueOf(r, pq::batchID).toInt();
    return e;
}
}  // namespace

std::vector<PrintQueueEntry> ReadPrintQueue(const TData& data, PrintQueueOrder order) {
    const Dialect& d = data.dialect();
    QString by;
    switch (order) {
    case PrintQueueOrder::InvNo: by = d.ident(pq::InvNo); break;
    case PrintQueueOrder::Zip: by = d.ident(pq::ZIP); break;
    case PrintQueueOrder::InvNoStr: by = d.ident(pq::InvNoStr); break;
    }
    std::vector<PrintQueueEntry> out;
    for (const QVariantMap& r : selectRows(data, pq::TABLE, QString(), {}, by + QStringLiteral(", ") + d.ident(pq::ID)))
        out.push_back(queueEntryOf(r));
    return out;
}

int AppendPrintQueueRow(TData& data, const PrintQueueEntry& row) {
    const QVariantMap values{
        {pq::InvNo, row.invNo},
        {pq::InvNoStr, row.invNoStr.left(20)},
        {pq::InvType, row.invType},
        {pq::ZIP, row.zip.left(20)},
        {pq::CliType, row.cliType},
        {pq::CliNum, row.cliNum},
        {pq::SubType, row.subType},
        {pq::LinkedNr, row.linkedNr},
        {pq::batchID, row.batchId > 0 ? QVariant(row.batchId) : QVariant(QMetaType(QMetaType::Int))},
    };
    const int id = insertRow(data, pq::TABLE, values).toInt();
    data.notifyChanged(QString(pq::TABLE));
    return id;
}

bool DeletePrintQueueRow(TData& data, int id) {
    const bool removed = deleteRows(data, pq::TABLE, byId(data, pq::ID), {id}) > 0;
    if (removed) data.notifyChanged(QString(pq::TABLE));
    return removed;
}

int EmptyPrintQueue(TData& data) {
    const int n = deleteRows(data, pq::TABLE, QString(), {});
    if (n > 0) data.notifyChanged(QString(pq::TABLE));
    return n;
}

bool ClaimDocumentReminderLevel(TData& data, int documentId, int level) {
    const Dialect& d = data.dialect();
    // Only while it is still open and owed: a document paid at another desk since it was found is
    // not reminded.
    const bool claimed =
        updateRows(data, inv::TABLE, {{inv::Reminders, level}},
                   QStringLiteral("%1 = ? AND COALESCE(%2, 0) = ? AND %3 = ? AND COALESCE(%4, 0) < %5 - 0.001")
                       .arg(d.ident(inv::ID), d.ident(inv::Reminders), d.ident(inv::Status), d.ident(inv::AmountPaid), d.ident(inv::Amount)),
                   {documentId, level - 1, 0}) > 0;
    if (claimed) data.notifyChanged(QString(inv::TABLE));
    return claimed;
}

int LowerDocumentReminderLevels(TData& data, int batchId, int level) {
    const Dialect& d = data.dialect();
    const int n = updateRows(data, inv::TABLE, {{inv::Reminders, level - 1}},
                             QStringLiteral("%1 = ? AND %2 = ?").arg(d.ident(inv::batchID), d.ident(inv::Reminders)), {batchId, level});
    if (n > 0) data.notifyChanged(QString(inv::TABLE));
    return n;
}

int DeleteInscriptionInvoice(TData& data, int inscriptionId) {
    const Dialect& d = data.dialect();
    // Only a line written for the inscription names it: a composite product's inscription type
    // keeps a type's ID in the same column, on a document that is none of the inscription's.
    const QString where = InscriptionLineCondition() + QStringLiteral(" AND ProdNo = ?");
    const std::vector<QVariantMap> lines = selectRows(data, line::TABLE, where, {inscriptionId}, d.ident(line::ID));
    if (lines.empty()) return 0;
    const int invoiceId = lines.front().value(line::InvoiceNo).toInt();
    // The inscription's lines on another document stay with that document, whose totals they
    // are part of.
    deleteRows(data, line::TABLE, where + QStringLiteral(" AND ") + d.ident(line::InvoiceNo) + QStringLiteral(" = ?"),
               {inscriptionId, invoiceId});
    deleteRows(data, inv::TABLE, byId(data, inv::ID), {invoiceId});
    deleteRows(data, pq::TABLE, documentQueueRows(data), {invoiceId, kQueueDebitReminder});
    // Its split by bookkeeping number is derived from it and goes with it.
    deleteRows(data, tbl::InvBkNrSplit::TABLE, byId(data, tbl::InvBkNrSplit::InvNo), {invoiceId});
    data.notifyChanged(QString(inv::TABLE));
    data.notifyChanged(QString(line::TABLE));
    return invoiceId;
}

bool DeleteSettledPaymentSlip(TData& data, int documentId) {
    constexpr int kPaymentSlip = 9;
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    const int n = deleteRows(data, inv::TABLE, QStringLiteral("%1 = ? AND %2 = ?").arg(d.ident(inv::ID), d.ident(inv::InvType)),
                             {documentId, kPaymentSlip});
    if (n > 0) {
        deleteRows(data, pq::TABLE, QStringLiteral("%1 = ? AND %2 = ?").arg(d.ident(pq::InvType), d.ident(pq::InvNo)),
                   {kPaymentSlip, documentId});
        deleteRows(data, line::TABLE, d.ident(line::InvoiceNo) + QStringLiteral(" = ?"), {documentId});
        deleteRows(data, tbl::InvBkNrSplit::TABLE, byId(data, tbl::InvBkNrSplit::InvNo), {documentId});
        data.notifyChanged(QString(inv::TABLE));
        data.notifyChanged(QString(line::TABLE));
    }
    tx.commit();
    return n > 0;
}

}  // namespace vd

// Paid amounts written by the payment booking.
namespace vd {

void SetDocumentAmountPaid(TData& data, int documentId, Money amountPaid, bool markPaid) {
    namespace inv = tbl::Invoices;
    QVariantMap values{{inv::AmountPaid, RoundToCents(amountPaid).toVariant()}};
    if (markPaid) values.insert(inv::Status, 1);
    if (updateRows(data, inv::TABLE, values, data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {documentId}) > 0)
        data.notifyChanged(QString(inv::TABLE));
}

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
    const bool claimed = updateRows(data, il::TABLE, {{il::SentToOrder, true}},
                                    QStringLiteral("%1 = ? AND COALESCE(%2, %3) = %3")
                                        .arg(d.ident(il::ID), d.ident(il::SentToOrder), d.boolLiteral(false)),
                                    {lineId}) > 0;
    if (claimed) data.notifyChanged(QString(il::TABLE));
    return claimed;
}

void SetDocumentPaidState(TData& data, int documentId, Money amountPaid, int status) {
    namespace inv = tbl::Invoices;
    if (updateRows(data, inv::TABLE, {{inv::AmountPaid, RoundToCents(amountPaid).toVariant()}, {inv::Status, status}},
                   data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {documentId}) > 0)
        data.notifyChanged(QString(inv::TABLE));
}

Money AddDocumentAmountPaid(TData& data, int documentId, Money amount) {
    namespace inv = tbl::Invoices;
    const Dialect& d = data.dialect();
    execSql(data.database(), QStringLiteral("UPDATE Invoices SET AmountPaid = COALESCE(AmountPaid, 0) + ? WHERE ID = ?"),
            {RoundToCents(amount).toVariant(), documentId});
    data.notifyChanged(QString(inv::TABLE));
    return Money::fromVariant(scalar(data.database(),
                                     QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(d.ident(inv::AmountPaid), d.ident(inv::TABLE), d.ident(inv::ID)),
                                     {documentId}));
}

}  // namespace vd

// Dates written when a document is printed.
namespace vd {

bool SetDocumentPrintDateWhenEmpty(TData& data, int documentId, const QDate& printDate) {
    namespace inv = tbl::Invoices;
    const Dialect& d = data.dialect();
    const bool set = updateRows(data, inv::TABLE, {{inv::printdate, printDate}},
                                QStringLiteral("%1 = ? AND %2 IS NULL").arg(d.ident(inv::ID), d.ident(inv::printdate)), {documentId}) > 0;
    if (set) data.notifyChanged(QString(inv::TABLE));
    return set;
}

void SetContractInvoiceDates(TData& data, int documentId, const QDate& date, const QDate& payDate) {
    namespace inv = tbl::Invoices;
    if (updateRows(data, inv::TABLE, {{inv::printdate, date}, {inv::RegDate, date}, {inv::PayDate, payDate}},
                   data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {documentId}) > 0)
        data.notifyChanged(QString(inv::TABLE));
}

QString MemberTitleField(int sex, const QDate& birthDate, const QDate& today) {
    const int juniors = ws().JuniorsAge;
    if (juniors > 0 && birthDate.isValid() && GetAgeOn(birthDate, today) <= juniors)
        return sex == 1 ? ws().GirlsTitle : ws().BoysTitle;
    return GetCaption(sex == 1 ? 1007 : 1006);
}

QString GetTitledName(const QString& name, const QString& interjection, const QString& lastName, const QVariant& sex,
                      const QDate& birthDate, const QDate& today) {
    const QString full = GetFullName(name, interjection, lastName);
    if (sex.isNull() || sex.toString().trimmed().isEmpty()) return full;
    return MemberTitleField(sex.toInt(), birthDate, today) + QLatin1Char(' ') + full;
}

}  // namespace vd

namespace vd {

std::vector<ProductSalesDocument> ReadProductSalesDocuments(const TData& data, int productId, int docType,
                                                            const QDate& from, const QDate& to) {
    // Read along the lines' product index: one product's lines, then their documents by key.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT I.ID, I.InvNoStr, I.InvCompany, I.RegDate, I.ClientID, I.PrintDate, "
                                         "SUM(L.PriceInclVatTot), SUM(L.Qty) FROM InvoiceList L JOIN Invoices I ON I.ID = L.InvoiceNo "
                                         "WHERE L.ProdNo = ? AND L.ProdType = ? AND I.InvType = ? AND I.RegDate >= ? AND I.RegDate <= ? "
                                         "GROUP BY I.ID, I.InvNoStr, I.InvCompany, I.RegDate, I.ClientID, I.PrintDate "
                                         "ORDER BY I.RegDate, I.ID"),
                          {productId, 0, docType, from, to});
    std::vector<ProductSalesDocument> out;
    while (q.next()) {
        ProductSalesDocument doc;
        doc.documentId = q.value(0).toInt();
        doc.number = q.value(1).toString();
        doc.company = q.value(2).toString();
        doc.date = storedDate(q.value(3));
        doc.clientId = q.value(4).toInt();
        doc.printDate = storedDate(q.value(5));
        doc.amount = Money::fromVariant(q.value(6));
        doc.quantity = q.value(7).toInt();
        out.push_back(doc);
    }
    return out;
}

int RenumberDocumentsBkNr(TData& data, int oldNo, int newNo) {
    int n = execSql(data.database(), QStringLiteral("UPDATE InvoiceList SET BkNr = ? WHERE BkNr = ?"), {newNo, oldNo}).numRowsAffected();
    n += execSql(data.database(), QStringLiteral("UPDATE OffersList SET BkNr = ? WHERE BkNr = ?"), {newNo, oldNo}).numRowsAffected();
    const int split =
        execSql(data.database(), QStringLiteral("UPDATE InvBkNrSplit SET BkNr = ? WHERE BkNr = ?"), {newNo, oldNo}).numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::InvoiceList::TABLE));
    if (split > 0) data.notifyChanged(QString(tbl::InvBkNrSplit::TABLE));
    return n + split;
}

}  // namespace vd

// --- Lines written for an inscription, told apart from a composite product's inscription type
namespace vd {

QString InscriptionLineCondition(const QString& qualifier) {
    const QString q = qualifier.isEmpty() ? QString() : qualifier + QLatin1Char('.');
    return QStringLiteral("%1ProdType = %2 AND COALESCE(%1ItemType, 0) <> %3")
        .arg(q, QString::number(kLineInscription), QString::number(kItemInscriptionType));
}

}  // namespace vd

// --- The company documents screen: orders linked to the invoice made of them, removing a document
namespace vd {

std::vector<FollowedOrder> ReadFollowedOrders(const TData& data, const std::vector<int>& orderIds) {
    namespace inv = tbl::Invoices;
    std::vector<FollowedOrder> out;
    for (const int order : orderIds) {
        const auto rows = selectRows(data, inv::TABLE, data.dialect().ident(inv::ID) + QStringLiteral(" = ?"), {order});
        if (rows.empty()) continue;
        out.push_back({order, valueOf(rows.front(), inv::FollowUp).toInt()});
    }
    return out;
}

std::optional<int> LinkOrdersToInvoice(TData& data, const std::vector<FollowedOrder>& orders, int invoiceId) {
    namespace inv = tbl::Invoices;
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    const auto invoice = selectRows(data, inv::TABLE, d.ident(inv::ID) + QStringLiteral(" = ?"), {invoiceId});
    if (invoice.empty()) throw DbError(QStringLiteral("no invoice %1").arg(invoiceId));
    const QString number = valueOf(invoice.front(), inv::InvNoStr).toString().left(24);
    const QString isOrder = d.ident(inv::ID) + QStringLiteral(" = ? AND ") + d.ident(inv::InvType) + QStringLiteral(" = ?");
    const QString followUp = QStringLiteral("COALESCE(") + d.ident(inv::FollowUp) + QStringLiteral(", 0)");
    int linked = 0;
    for (const FollowedOrder& order : orders) {
        const int n = updateRows(data, inv::TABLE, {{inv::FollowUp, invoiceId}, {inv::FollowUpStr, number}},
                                 isOrder + QStringLiteral(" AND (") + followUp + QStringLiteral(" = ? OR ") + followUp +
                                     QStringLiteral(" = ?)"),
                                 {order.orderId, dtOrder, order.seenFollowUp, invoiceId});
        if (n > 0) {
            linked += n;
            continue;
        }
        // Not claimed: gone (left out), or invoiced elsewhere since the user chose it.
        if (scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM Invoices WHERE ") + isOrder, {order.orderId, dtOrder}).toInt() > 0)
            return std::nullopt;
    }
    tx.commit();
    if (linked > 0) data.notifyChanged(QString(inv::TABLE));
    return linked;
}

namespace {

// What hangs on a document that keeps it: rows of other tables tied to it by its ID (each
// condition takes the document's ID as its one parameter).
const char* const kDocumentTies[] = {
    "EXISTS (SELECT 1 FROM BookedPayments WHERE Invoice = ?)",
    "EXISTS (SELECT 1 FROM Orders WHERE InvNo = ?)",
    "EXISTS (SELECT 1 FROM PayInvoicesOut WHERE InvNo = ?)",
    "EXISTS (SELECT 1 FROM MonthlyPayments WHERE Invoice = ?)",
    "EXISTS (SELECT 1 FROM MemberShips WHERE Invoice = ?)",
};
// A credit note made of the document names it.
const char* const kCreditNoteTie = "EXISTS (SELECT 1 FROM Invoices c WHERE c.LinkedInvNo = ?)";

}  // namespace

DocumentRemoval RemoveCompanyDocument(TData& data, int documentId) {
    namespace inv = tbl::Invoices;
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    const auto rows = selectRows(data, inv::TABLE, d.ident(inv::ID) + QStringLiteral(" = ?"), {documentId});
    if (rows.empty()) return DocumentRemoval::Gone;
    const QVariantMap& h = rows.front();
    const int type = valueOf(h, inv::InvType).toInt();
    const bool numbered = type == dtInvoice || type == dtCreditNote;
    if (valueOf(h, inv::Status).toInt() == 1 || std::fabs(valueOf(h, inv::AmountPaid).toDouble()) > 0.001) return DocumentRemoval::Paid;
    if (valueOf(h, inv::BookID).toInt() != 0) return DocumentRemoval::Booked;
    for (const char* tie : kDocumentTies)
        if (scalar(data.database(), QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(QLatin1String(tie)), {documentId}).toInt())
            return DocumentRemoval::Booked;
    if (numbered && !valueOf(h, inv::printdate).isNull()) return DocumentRemoval::Printed;
    const auto tied = [&](const char* tie) {
        return scalar(data.database(), QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(QLatin1String(tie)), {documentId}).toInt() != 0;
    };
    if (tied(kCreditNoteTie)) return DocumentRemoval::Credited;
    // The same conditions once more in the statement that removes it: what another desk wrote
    // since the read above keeps the document.
    QString where = d.ident(inv::ID) + QStringLiteral(" = ? AND COALESCE(") + d.ident(inv::Status) +
                    QStringLiteral(", 0) <> 1 AND ABS(COALESCE(") + d.ident(inv::AmountPaid) + QStringLiteral(", 0)) <= 0.001 AND COALESCE(") +
                    d.ident(inv::BookID) + QStringLiteral(", 0) = 0");
    QVariantList params{documentId};
    if (numbered) where += QStringLiteral(" AND ") + d.ident(inv::printdate) + QStringLiteral(" IS NULL");
    for (const char* tie : kDocumentTies) {
        where += QStringLiteral(" AND NOT ") + QLatin1String(tie);
        params << documentId;
    }
    where += QStringLiteral(" AND NOT ") + QLatin1String(kCreditNoteTie);
    params << documentId;
    if (deleteRows(data, inv::TABLE, where, params) == 0) return tied(kCreditNoteTie) ? DocumentRemoval::Credited : DocumentRemoval::Booked;
    // The orders it was made of may be invoiced again.
    updateRows(data, inv::TABLE, {{inv::FollowUp, 0}, {inv::FollowUpStr, QString()}}, d.ident(inv::FollowUp) + QStringLiteral(" = ?"),
               {documentId});
    deleteRows(data, tbl::InvoiceList::TABLE, d.ident(tbl::InvoiceList::InvoiceNo) + QStringLiteral(" = ?"), {documentId});
    deleteRows(data, tbl::InvBkNrSplit::TABLE, d.ident(tbl::InvBkNrSplit::InvNo) + QStringLiteral(" = ?"), {documentId});
    deleteRows(data, tbl::printQueue::TABLE, documentQueueRows(data), {documentId, kQueueDebitReminder});
    tx.commit();
    data.notifyChanged(QString(inv::TABLE));
    data.notifyChanged(QString(tbl::InvoiceList::TABLE));
    return DocumentRemoval::Removed;
}

}  // namespace vd
