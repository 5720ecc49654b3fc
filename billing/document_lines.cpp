#include "billing/document_lines.h"

#include "ledger/sales_documents.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/membership_store.h"
#include "ledger/monthly_payments.h"
#include "ledger/orders.h"
#include "ledger/vat_split.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace vd {

namespace {

namespace line = tbl::InvoiceList;

QString eq(const TData& data, const ColumnName& column) { return data.dialect().ident(column) + QStringLiteral(" = ?"); }

std::optional<QVariantMap> rowById(const TData& data, const TableName& table, const ColumnName& key, const QVariant& id) {
    auto rows = selectRows(data, table, eq(data, key), {id});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// What a source line is for: the name of its type and the VAT rates its amounts may have been
// made at (the inscription's or membership's own rates first, then its type's).
struct SourceInfo {
    QString name;
    std::vector<double> rates;
};

void addRate(SourceInfo& out, const QVariant& rate) {
    if (!rate.isNull()) out.rates.push_back(rate.toDouble());
}

// The source of an inscription as read.
SourceInfo inscriptionSourceOf(const TData& data, const QVariantMap& i) {
    namespace ins = tbl::Inscriptions;
    namespace it = tbl::InscrTypes;
    SourceInfo out;
    addRate(out, valueOf(i, ins::VATPercent));
    addRate(out, valueOf(i, ins::VAT1));
    const auto t = rowById(data, it::TABLE, it::ID, valueOf(i, ins::SubscrID));
    if (!t) return out;
    out.name = valueOf(*t, it::Name).toString();
    addRate(out, valueOf(*t, it::VATPercent));
    addRate(out, valueOf(*t, it::VAT2));
    return out;
}

SourceInfo inscriptionSource(const TData& data, int inscriptionId) {
    namespace ins = tbl::Inscriptions;
    const auto i = rowById(data, ins::TABLE, ins::ID, inscriptionId);
    return i ? inscriptionSourceOf(data, *i) : SourceInfo{};
}

SourceInfo membershipSource(const TData& data, int membershipId) {
    namespace ms = tbl::MemberShips;
    namespace mt = tbl::MShipsTypes;
    SourceInfo out;
    const auto m = rowById(data, ms::TABLE, ms::ID, membershipId);
    if (!m) return out;
    addRate(out, valueOf(*m, ms::VATPercent));
    addRate(out, valueOf(*m, ms::VAT1));
    const auto t = rowById(data, mt::TABLE, mt::ID, valueOf(*m, ms::MShipID));
    if (!t) return out;
    out.name = valueOf(*t, mt::Name).toString();
    addRate(out, valueOf(*t, mt::VATPercent));
    return out;
}

// The source behind a payment of kind `type` (1 inscription, 3 membership).
SourceInfo sourceOf(const TData& data, int type, int subscriptionId) {
    if (type == 3) return membershipSource(data, subscriptionId);
    if (type == 1) return inscriptionSource(data, subscriptionId);
    return {};
}

// The VAT percentage of a line with the source's amounts: the first of the source's rates that
// gives its VAT (within the rounding of an amount split into its parts), so 3.47 on 16.53 at a
// type of 21 % is 21, not the 20.99 the amounts alone give. Only a source none of whose rates
// fits (a price made of two rates, a source without a type) takes the percentage its amounts
// give; without an amount to give one, it stays empty.
std::optional<double> lineVatPercent(Money excl, Money vat, const std::vector<double>& rates) {
    excl = RoundToCents(excl);
    vat = RoundToCents(vat);
    constexpr int64_t kTolerance = 2 * 100;  // two cents
    for (const double rate : rates)
        if (std::llabs((RoundToCents(excl.times(rate / 100.0)) - vat).raw()) <= kTolerance) return rate;
    if (excl > Money()) return RoundToCents(vat.toDouble() / excl.toDouble() * 100.0).toDouble();
    return std::nullopt;
}

// A source's amounts as its line takes them. A source that stored only what it costs in all (no
// amount without VAT, or none beside a gross that is not nothing) has its net part worked out
// from the gross at the source's rate, so that the line, and the document that adds its lines
// up, asks the VAT the gross holds; without a rate anywhere, the net is the gross less the VAT
// stored.
struct SourceAmounts {
    Money excl, vat, incl;
};
SourceAmounts sourceAmounts(const QVariant& exclValue, const QVariant& vatValue, const QVariant& inclValue,
                            const std::vector<double>& rates) {
    SourceAmounts a{Money::fromVariant(exclValue), Money::fromVariant(vatValue), Money::fromVariant(inclValue)};
    const bool netMissing = exclValue.isNull() || (a.excl.isZero() && a.vat.isZero() && !RoundToCents(a.incl).isZero());
    if (!netMissing) return a;
    if (!rates.empty()) {
        const InclVatSplit split = SplitInclVat(a.incl, rates.front());
        a.excl = split.excl;
        a.vat = split.vat;
    } else {
        a.excl = RoundToCents(a.incl) - RoundToCents(a.vat);
    }
    return a;
}

// A line of one unit at the source's own amounts.
QVariantMap sourceLine(int documentId, int prodType, int prodNo, const QString& name, Money excl, Money vat, Money incl,
                       std::optional<double> vatPercent, const QVariant& bkNr) {
    excl = RoundToCents(excl);
    vat = RoundToCents(vat);
    incl = RoundToCents(incl);
    const int64_t vatUnits = divRoundHalfEven(vat.raw(), Money::kScale);
    if (vatUnits < -32768 || vatUnits > 32767)
        throw DbError(QStringLiteral("the VAT of a document line (%1) is out of range").arg(vat.toString()));
    QVariantMap values{
        {line::InvoiceNo, documentId},
        {line::ProdType, prodType},
        {line::ProdNo, prodNo},
        {line::ProdName, name.left(64)},
        {line::PricePerUnitExcl, excl.toVariant()},
        {line::PricePerUnitIncl, incl.toVariant()},
        {line::Qty, 1},
        {line::Vat, qlonglong(vatUnits)},
        {line::PriceExclVat, excl.toVariant()},
        {line::PriceInclVat, incl.toVariant()},
        {line::PriceExclvatTot, excl.toVariant()},
        {line::PriceInclVatTot, incl.toVariant()},
        {line::VatTot, vat.toVariant()},
    };
    if (vatPercent) values.insert(line::VatPercent, *vatPercent);
    if (!bkNr.isNull() && bkNr.toInt() != 0) values.insert(line::BkNr, bkNr.toInt());
    return values;
}

// The payment rows as read (each row's ID with it, or nothing when it is gone) onto the document:
// each row still on no document is claimed for it, then its line written. The source of the
// rows' inscription or membership is read once for all of them (`known`: one read already).
int addInstalmentRows(TData& data, int documentId, const std::vector<std::pair<int, std::optional<QVariantMap>>>& rows,
                      std::map<std::pair<int, int>, SourceInfo> known = {}) {
    namespace mp = tbl::MonthlyPayments;
    Transaction tx(data.database());
    int added = 0;
    for (const auto& [rowId, row] : rows) {
        if (!row || valueOf(*row, mp::Invoice).toInt() != 0) continue;
        if (!PutPaymentRowOnDocument(data, rowId, documentId)) continue;  // another desk took it
        const int subscription = valueOf(*row, mp::OrderNoSubscrID).toInt();
        const int type = valueOf(*row, mp::Type).toInt();
        const std::pair<int, int> source{type == 0 ? 1 : type, subscription};
        auto found = known.find(source);
        if (found == known.end()) found = known.emplace(source, sourceOf(data, source.first, source.second)).first;
        const SourceInfo& t = found->second;
        const SourceAmounts a = sourceAmounts(valueOf(*row, mp::AmountExclvat), valueOf(*row, mp::AmountVAT),
                                              valueOf(*row, mp::AmountInclVAT), t.rates);
        InsertDocumentLine(data, sourceLine(documentId, kLineInscription, subscription, t.name, a.excl, a.vat, a.incl,
                                            lineVatPercent(a.excl, a.vat, t.rates), valueOf(*row, mp::BkNr)));
        ++added;
    }
    if (added > 0) RecalcDocumentTotals(data, documentId);
    tx.commit();
    return added;
}

int addInstalments(TData& data, int documentId, const QList<int>& rowIds) {
    namespace mp = tbl::MonthlyPayments;
    std::vector<std::pair<int, std::optional<QVariantMap>>> rows;
    for (const int rowId : rowIds) rows.emplace_back(rowId, rowById(data, mp::TABLE, mp::ID, rowId));
    return addInstalmentRows(data, documentId, rows);
}

}  // namespace

int AddBookedPaymentLine(TData& data, int documentId, int bookedPaymentId) {
    namespace bp = tbl::BookedPayments;
    const auto b = rowById(data, bp::TABLE, bp::ID, bookedPaymentId);
    if (!b) throw DbError(QStringLiteral("no booked payment %1 to put on a document").arg(bookedPaymentId));
    const SourceInfo t = sourceOf(data, valueOf(*b, bp::Type).toInt(), valueOf(*b, bp::SubsOrderNo).toInt());
    const SourceAmounts a =
        sourceAmounts(valueOf(*b, bp::AmountExclVat), valueOf(*b, bp::AmountVAT), valueOf(*b, bp::AmountInclVat), t.rates);
    Transaction tx(data.database());
    InsertDocumentLine(data, sourceLine(documentId, kLineInscription, valueOf(*b, bp::SubsOrderNo).toInt(),
                                        valueOf(*b, bp::Name).toString(), a.excl, a.vat, a.incl,
                                        lineVatPercent(a.excl, a.vat, t.rates), valueOf(*b, bp::BkNr)));
    RecalcDocumentTotals(data, documentId);
    tx.commit();
    return documentId;
}

int AddSelectedMonthlyPayments(TData& data, const DocumentSession& session, const QList<int>& rowIds) {
    if (rowIds.isEmpty() || session.sourceKind != kSourceInscriptionPayments) return 0;
    return addInstalments(data, session.documentId, rowIds);
}

int AddSelectedCompanyMonthlyPayments(TData& data, int documentId, const QList<int>& rowIds) {
    if (rowIds.isEmpty()) return 0;
    return addInstalments(data, documentId, rowIds);
}

int AddMonthlyPaymentLines(TData& data, const DocumentSession& session, int inscriptionId) {
    namespace mp = tbl::MonthlyPayments;
    namespace ins = tbl::Inscriptions;
    if (session.sourceKind != kSourceInscriptionPayments) return 0;
    const auto i = rowById(data, ins::TABLE, ins::ID, inscriptionId);
    if (!i) return 0;
    const Dialect& d = data.dialect();
    const int type = valueOf(*i, ins::TypeDef).toInt() == 0 ? 1 : valueOf(*i, ins::TypeDef).toInt();
    // The rows as this read finds them, each claimed for the document before its line is written.
    std::vector<std::pair<int, std::optional<QVariantMap>>> rows;
    for (QVariantMap& r : selectRows(data, mp::TABLE, eq(data, mp::Type) + QStringLiteral(" AND ") + eq(data, mp::OrderNoSubscrID),
                                     {type, inscriptionId}, d.ident(mp::PeriodVisit) + QStringLiteral(", ") + d.ident(mp::ID))) {
        const int id = valueOf(r, mp::ID).toInt();
        rows.emplace_back(id, std::move(r));
    }
    // The inscription read here is the source of its rows.
    std::map<std::pair<int, int>, SourceInfo> known;
    if (type == 1) known.emplace(std::make_pair(1, inscriptionId), inscriptionSourceOf(data, *i));
    return addInstalmentRows(data, session.documentId, rows, std::move(known));
}

int AddMembershipLines(TData& data, const DocumentSession& session, int membershipId) {
    namespace ms = tbl::MemberShips;
    namespace mt = tbl::MShipsTypes;
    const auto m = rowById(data, ms::TABLE, ms::ID, membershipId);
    if (!m) throw DbError(QStringLiteral("no membership %1 to put on a document").arg(membershipId));
    Transaction tx(data.database());
    int added = 0;
    if (session.sourceKind == kSourceMembership) {
        const auto type = rowById(data, mt::TABLE, mt::ID, valueOf(*m, ms::MShipID));
        const QVariant vatValue = valueOf(*m, ms::VATPercent);
        const double vat = vatValue.toDouble();
        const Money incl = RoundToCents(Money::fromVariant(valueOf(*m, ms::AmountInclVat2)));
        const Money excl = SplitInclVat(incl, vat).excl;
        InsertDocumentLine(data, sourceLine(session.documentId, kLineMembership, membershipId,
                                            type ? valueOf(*type, mt::Name).toString() : QString(), excl, incl - excl, incl,
                                            vatValue.isNull() ? std::nullopt : std::optional<double>(vat),
                                            type ? valueOf(*type, mt::BkNr) : QVariant()));
        RecalcDocumentTotals(data, session.documentId);
        added = 1;
    }
    PutMembershipOnDocument(data, membershipId, session.documentId);
    tx.commit();
    return added;
}

}  // namespace vd
