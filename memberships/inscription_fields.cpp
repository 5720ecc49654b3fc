/*
 * Computes the display values of inscriptions and memberships, and closes the payment of an
 * inscription once hardly anything is due on it. Plain rule functions take records, sums and
 * flags; the loaders query the database and workstation settings and pass the results to those
 * rules. For an inscription the view state first decides whether amounts are computed at all, then
 * the sums are read, then the fields derived. Closing on scroll runs the same calculation but
 * forces the dues on, so its decision does not depend on what the workstation displays.
 */
#include "memberships/inscription_fields.h"

#include "ledger/dues.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/return_reasons.h"
#include "members/member_fields.h"
#include "memberships/inscription_rules.h"
#include "memberships/inscription_validity.h"
#include "memberships/inscriptions.h"
#include "ledger/client_numbers.h"

#include <QLocale>
#include <algorithm>

namespace vd {

QString inscriptionStatusCaption(int status) {
    switch (status) {
    case kInscrActive: return GetCaption(197);
    case kInscrClosed: return GetCaption(198);
    case kInscrOnHold: return GetCaption(341);
    case kInscrStopped: return GetCaption(756);
    default: return QString();
    }
}

// Each later test overwrites the earlier result instead of combining with it. With a busy manual
// desk and an active caller identification, a row not valid today is first set to shown and then
// hidden.
bool inscriptionRowShown(const InscriptionViewState& v, bool validToday) {
    bool shown = true;
    if (v.manualDeskActive) shown = v.manualDeskBusy || validToday;
    if (v.callerIdActive) shown = validToday;
    if (v.clientInscriptionListOpen && v.showInsOnCliRes) shown = validToday;
    return shown;
}

std::vector<InscriptionRecord> shownInscriptions(const std::vector<InscriptionRecord>& rows, const InscriptionViewState& view,
                                                 const QDate& today) {
    std::vector<InscriptionRecord> out;
    for (const InscriptionRecord& r : rows)
        if (inscriptionRowShown(view, isInscriptionValidOn(r, today))) out.push_back(r);
    return out;
}

// The tests run in order and the first that applies decides. While dues are being summed the kiosk
// no longer blocks the amounts, but the manual desk's condition is still checked after it.
bool inscriptionAmountsShown(const InscriptionViewState& v, bool validToday) {
    if (v.messagesSuppressed || v.groupLinkingOpen || v.callerIdActive) return false;
    if (v.clientReservationKioskOpen && !v.summingDues) return false;
    if (v.manualDeskActive) return validToday || v.manualDeskBusy;
    return true;
}

// The sources are tried in rising priority, each replacing the name found before it, even with an
// empty one when its look-up finds nothing. The federation source has no check for an ID above 0,
// unlike the other two.
QString inscriptionClubName(const InscriptionRecord& r, const ClubNameSources& s) {
    QString name;
    if (s.clubsTablesPresent && r.ClubID > 0 && s.clubName) name = s.clubName(r.ClubID);
    if (s.tsMultiClub && r.ClubTS > 0 && s.registrationName) name = s.registrationName(r.ClubTS);
    if (s.federationCentral && s.companyName) name = s.companyName(r.ClubID);
    return name;
}

// Visits left are set before the early return, so they are present even where amounts are not
// computed; the other fields then stay empty. The amount due is always total minus paid, and is
// not taken from the booked amount.
InscriptionShownFields inscriptionShownFields(const InscriptionRecord& r, const InscriptionAmounts& a,
                                              const InscriptionFieldContext& c) {
    InscriptionShownFields f;
    f.Visitsleft = inscriptionVisitsLeft(r.MaxVisits, r.VisitsDone);
    if (!c.amountsShown) return f;

    const bool company = IsCompanyClient(r.ClientID);
    Money total;
    // A company's price is the sum of its three stored amounts, whether or not dues are shown. A
    // member's is 0 while dues are hidden; otherwise it comes from the inscription itself or from
    // its payment rows.
    if (company) total = RoundToCents(r.AmountInclVat2 + r.AdvancedPayment + r.AdvancedPayment1);
    else if (!c.showDues) total = Money();
    else total = RoundToCents(c.priceFromInscription ? r.AmountInclVat2 : a.rowsTotal);
    f.Totalprice = total;

    const bool closed = r.PaymentStatus == psCLOSED;
    Money booked;
    Money paid;
    if (c.inserting) {
        // A row being inserted has no booked payments yet, so its own price stands as booked and
        // paid stays 0.
        booked = r.PriceInclVat;
    } else {
        if (!closed && !c.tableEmpty && c.showDues) booked = RoundToCents(company ? a.companyInvoiced : a.openBooked);
        // An open company inscription has its paid part derived backwards: with a total of 121.00
        // and 100.00 still invoiced, 21.00 counts as paid and 100.00 as due. This needs `booked`
        // to be set first.
        if (closed || !company) paid = InscriptionPaidShown(closed, total, a.paidBooked);
        else paid = total - booked;
    }
    // Hidden dues make paid equal to the total, so the amount due becomes 0.00 whatever was really
    // paid.
    if (!c.showDues) paid = total;
    f.BookedButNotpaid = FormatMoney(booked);
    f.AmountPaid = FormatMoney(paid);
    f.AmountDue = FormatMoney(RoundToCents(total - paid));
    f.StatusStr = inscriptionStatusCaption(r.Status);
    // The client's part exists only where a company part is stored; an empty company part leaves
    // it unset, while a stored 0 gives the client the full price.
    if (r.PriceCompPart) f.PriceClientPart = r.PriceInclVat - *r.PriceCompPart;
    if (r.AdvCompPart) f.AdvClientPart = r.AdvancedPayment - *r.AdvCompPart;
    return f;
}

// Works on the formatted text, which is empty when the amounts were not computed; that and
// unreadable text close nothing. A due of 0.04 closes and 0.05 does not, and a negative due, from
// an overpayment, closes as well.
bool closesOnScroll(const InscriptionRecord& r, const QString& amountDue) {
    if (!r.ID || amountDue.trimmed().isEmpty()) return false;
    bool ok = false;
    const Money due = Money::fromString(amountDue.trimmed(), &ok);
    if (!ok) return false;
    return due < Money::fromCents(5) && r.PaymentStatus != psCLOSED && !IsCompanyClient(r.ClientID);
}

// The argument is the ID of the member's membership row, not of the type; the join leads from that
// row to its type's name.
QString GetMembershipTypeName(const TData& data, int membershipId) {
    namespace ms = tbl::MemberShips;
    namespace mt = tbl::MShipsTypes;
    const Dialect& d = data.dialect();
    return scalar(data.database(), QStringLiteral("SELECT t.%1 FROM %2 m JOIN %3 t ON t.%4 = m.%5 WHERE m.%6 = ?")
                                       .arg(d.ident(mt::Name), d.ident(ms::TABLE), d.ident(mt::TABLE), d.ident(mt::ID),
                                            d.ident(ms::MShipID), d.ident(ms::ID)),
                  {membershipId})
        .toString();
}

QString stopReasonText(const TData& data, int reasonId) { return commentText(data, reasonId); }

bool renewButtonVisible(bool hasRows, const InscriptionRecord& current) { return hasRows && !current.Restarted; }

InscriptionAmounts loadInscriptionAmounts(const TData& data, const InscriptionRecord& r) {
    InscriptionAmounts a;
    // A record not stored yet has no ID to search by, so all its sums stay 0.
    if (!r.ID) return a;
    const QSqlDatabase db = data.database();
    const Dialect& d = data.dialect();
    namespace mp = tbl::MonthlyPayments;
    namespace bp = tbl::BookedPayments;
    a.rowsTotal = Money::fromVariant(
        scalar(db, QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = ? AND %4 = ?")
                       .arg(d.ident(mp::AmountInclVAT), d.ident(mp::TABLE), d.ident(mp::Type), d.ident(mp::OrderNoSubscrID)),
               {ptINSCRIPTION, *r.ID}));
    // One grouped read gives both sums per payment status. An empty AmountPaid must count as 0, or
    // the difference would be null and SUM would leave that row out. An open payment of 50.00 with
    // 20.00 paid adds 30.00 to the open sum.
    QSqlQuery q = execSql(db,
                          QStringLiteral("SELECT %1, SUM(COALESCE(%2, 0) - COALESCE(%3, 0)), SUM(COALESCE(%3, 0)) FROM %4 "
                                         "WHERE %5 = ? AND %6 = ? GROUP BY %1")
                              .arg(d.ident(bp::PaymentStatus), d.ident(bp::AmountInclVat), d.ident(bp::AmountPaid),
                                   d.ident(bp::TABLE), d.ident(bp::Type), d.ident(bp::SubsOrderNo)),
                          {ptINSCRIPTION, *r.ID});
    while (q.next()) {
        // Only one sum is taken from each status: the rest from the open group, the paid amount
        // from the closed group. A part payment on a still open row therefore lowers openBooked
        // but does not appear in paidBooked.
        if (q.value(0).toInt() == psOPENED) a.openBooked = Money::fromVariant(q.value(1));
        else if (q.value(0).toInt() == psCLOSED) a.paidBooked = Money::fromVariant(q.value(2));
    }
    // The invoice query runs for company clients alone. It matches both the inscription's ID on
    // the invoice line and the company's number, derived from the client ID, on the invoice.
    if (IsCompanyClient(r.ClientID)) {
        namespace il = tbl::InvoiceList;
        namespace iv = tbl::Invoices;
        a.companyInvoiced = Money::fromVariant(scalar(
            db,
            QStringLiteral("SELECT SUM(l.%1) FROM %2 l JOIN %3 v ON v.%4 = l.%5 "
                           "WHERE l.%6 = 1 AND l.%7 = ? AND v.%8 = 0 AND v.%9 = 2 AND v.%10 = 2 AND v.%11 = ?")
                .arg(d.ident(il::PriceInclVatTot), d.ident(il::TABLE), d.ident(iv::TABLE), d.ident(iv::ID),
                     d.ident(il::InvoiceNo), d.ident(il::ProdType), d.ident(il::ProdNo), d.ident(iv::Status),
                     d.ident(iv::InvType), d.ident(iv::CliType), d.ident(iv::ClientID)),
            {*r.ID, CompanyOfClient(r.ClientID)}));
    }
    return a;
}

// Fills in just the two values that depend on the workstation and the club. The caller still has
// to set `inserting` and `amountsShown`, which otherwise keep their defaults.
InscriptionFieldContext currentFieldContext(const TData& data) {
    InscriptionFieldContext c;
    c.showDues = ws().ShowDues;
    c.priceFromInscription = ClubCountryCode(data) == 13;
    return c;
}

ClubNameSources clubNameSources(const TData& data) {
    ClubNameSources s;
    // Both the installation flag and the table's presence in the catalogue are required, so no
    // query is built on a missing Clubs table.
    s.clubsTablesPresent = data.ClubsTablesPresent && data.catalogue().table(QStringLiteral("Clubs"));
    s.tsMultiClub = data.TSMultiClub;
    s.federationCentral = data.FederationModule && ws().CentralLevel;
    auto nameBy = [&data](const QString& table, const QString& key) {
        // The returned function holds `data` by reference, so the TData must outlive the
        // ClubNameSources; table and key are copied. Each call runs its own query.
        return [&data, table, key](int id) {
            const Dialect& d = data.dialect();
            return scalar(data.database(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                               .arg(d.ident(QStringLiteral("Name")), d.ident(table), d.ident(key)),
                          {id})
                .toString();
        };
    };
    if (s.clubsTablesPresent) s.clubName = nameBy(QStringLiteral("Clubs"), QStringLiteral("ID"));
    s.registrationName = nameBy(tbl::Registration::TABLE, tbl::Registration::ID);
    s.companyName = nameBy(tbl::Companies::TABLE, tbl::Companies::Number);
    return s;
}

InscriptionShownFields loadInscriptionShownFields(const TData& data, const InscriptionRecord& r,
                                                  const InscriptionViewState& view, const QDate& today) {
    InscriptionFieldContext c = currentFieldContext(data);
    c.amountsShown = inscriptionAmountsShown(view, isInscriptionValidOn(r, today));
    c.inserting = !r.ID;
    // The sums are queried only when they will be shown, which spares the reads for rows whose
    // amounts are suppressed. The type name further down is loaded for every stored row
    // regardless.
    InscriptionShownFields f = inscriptionShownFields(r, c.amountsShown ? loadInscriptionAmounts(data, r) : InscriptionAmounts{}, c);
    if (c.amountsShown) f.ClubName = inscriptionClubName(r, clubNameSources(data));
    if (r.ID) f.InsType = GetSubscriptionTypeName(data, *r.ID);
    return f;
}

// The transaction is opened before the record is read, so reading, deciding and closing all happen
// within it. The commit is reached only after the close has been attempted; every earlier return
// leaves nothing written.
bool closeInscriptionOnScroll(TData& data, int inscriptionId, const InscriptionViewState& view, const QDate& today) {
    Transaction tx(data.database());
    const std::optional<InscriptionRecord> r = readInscriptionById(data, inscriptionId);
    if (!r) return false;
    // Decided on what is really due: a workstation that hides the dues shows 0.00 due for every
    // row, which must not mark unpaid inscriptions paid.
    InscriptionFieldContext c = currentFieldContext(data);
    c.showDues = true;
    c.amountsShown = inscriptionAmountsShown(view, isInscriptionValidOn(*r, today));
    if (!c.amountsShown) return false;
    const InscriptionShownFields f = inscriptionShownFields(*r, loadInscriptionAmounts(data, *r), c);
    if (!closesOnScroll(*r, f.AmountDue)) return false;
    const bool closed = closeInscriptionPayment(data, inscriptionId);
    tx.commit();
    return closed;
}

MembershipShownFields membershipShownFields(int paymentStatus, Money amountInclVat2, Money openAmount, Money paidAmount,
                                            bool inserting, int caution) {
    MembershipShownFields f;
    Money paid;
    if (inserting) {
        f.BookedButNotpaid = RoundToCents(amountInclVat2);
    } else if (paymentStatus != psCLOSED) {
        f.BookedButNotpaid = RoundToCents(openAmount);
        paid = RoundToCents(paidAmount);
    } else {
        paid = amountInclVat2;
    }
    f.AmountDue = RoundToCents(amountInclVat2 - paid);
    if (caution == 1) f.CautionStr = GetCaption(729);
    return f;
}

std::optional<MembershipShownFields> loadMembershipShownFields(const TData& data, int membershipId) {
    namespace ms = tbl::MemberShips;
    namespace bp = tbl::BookedPayments;
    const QSqlDatabase db = data.database();
    const Dialect& d = data.dialect();
    QSqlQuery m = execSql(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                                  .arg(d.ident(ms::PaymentStatus), d.ident(ms::AmountInclVat2), d.ident(ms::Caution),
                                       d.ident(ms::TABLE), d.ident(ms::ID)),
                          {membershipId});
    if (!m.next()) return std::nullopt;
    const int paymentStatus = m.value(0).toInt();
    const Money total = Money::fromVariant(m.value(1));
    const int caution = m.value(2).toInt();
    Money open;
    Money paid;
    // Same grouped read as for inscriptions, here with the membership payment type. Without booked
    // payments no row comes back and both sums stay 0.
    QSqlQuery q = execSql(db,
                          QStringLiteral("SELECT %1, SUM(COALESCE(%2, 0) - COALESCE(%3, 0)), SUM(COALESCE(%3, 0)) FROM %4 "
                                         "WHERE %5 = ? AND %6 = ? GROUP BY %1")
                              .arg(d.ident(bp::PaymentStatus), d.ident(bp::AmountInclVat), d.ident(bp::AmountPaid),
                                   d.ident(bp::TABLE), d.ident(bp::Type), d.ident(bp::SubsOrderNo)),
                          {ptMEMBERSHIP, membershipId});
    while (q.next()) {
        if (q.value(0).toInt() == psOPENED) open = Money::fromVariant(q.value(1));
        else if (q.value(0).toInt() == psCLOSED) paid = Money::fromVariant(q.value(2));
    }
    if (!ws().ShowDues) open = Money();  // the open amount is not told while the dues are hidden
    return membershipShownFields(paymentStatus, total, open, paid, false, caution);
}

QString productHandOutCaption(bool given) { return GetCaption(given ? 408 : 407); }

QString monthNameCaption(int month) { return month >= 1 && month <= 12 ? GetCaption(705 + month) : QString(); }

// A valid date wins even when the period is marked as waiting for the check-in. With neither a
// date nor the mark the text is empty.
QString stopPeriodUntilText(bool onCheckin, const QDate& dateUntil) {
    if (onCheckin && !dateUntil.isValid()) return GetCaption(763);
    return dateUntil.isValid() ? QLocale().toString(dateUntil, QLocale::ShortFormat) : QString();
}

// Both ends count, hence the added 1: 1 to 10 March gives 9 + 1 = 10 days, and a single day gives
// 1. A last day before the first is held at 0, while a missing date gives no value at all.
std::optional<int> stopPeriodDays(const QDate& dateFrom, const QDate& dateUntil) {
    if (!dateUntil.isValid() || !dateFrom.isValid()) return std::nullopt;
    return int(std::max<qint64>(0, dateFrom.daysTo(dateUntil) + 1));
}

// A month outside 1 to 12 gives an empty name, leaving the blanks and the day.
QString seasonDayText(int month, int day) { return monthNameCaption(month) + QStringLiteral("   ") + QString::number(day); }

// A closed inscription returns the total as passed in, without looking at the booked payments;
// rounding applies only to the open case.
Money InscriptionPaidShown(bool closed, Money total, Money paidBooked) { return closed ? total : RoundToCents(paidBooked); }

}  // namespace vd
