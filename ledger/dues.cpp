#include "ledger/dues.h"

#include "core/db/data_module.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/reservation_dues.h"
#include "ledger/client_numbers.h"

#include <QSqlQuery>
#include <vector>

namespace vd {

namespace {

using Sub = DueSubSelect;

// The codes below are the program's own constants, written into the SQL text so that a plan
// made once for every client still uses them; only the client and the dates are bound.

Money sumOf(const TData& data, const Sub& s) { return Money::fromVariant(scalar(data.database(), s.sql, s.params)); }

// Open booked payments, memberships excluded; a company's rows on an invoice left out.
Sub openBookedPaymentsSum(int clientNumber) {
    QString sql = QStringLiteral(
                      "SELECT SUM(AmountInclVat - COALESCE(AmountPaid, 0)) FROM BookedPayments "
                      "WHERE PersNo = ? AND PaymentStatus = %1 AND Type <> %2")
                      .arg(psOPENED)
                      .arg(ptMEMBERSHIP);
    if (IsCompanyClient(clientNumber)) sql += QStringLiteral(" AND COALESCE(Invoice, 0) = 0");
    return {sql, {clientNumber}};
}

// Open instalments: not booked, due date reached, not deferred. Not rounded.
Sub openInstalmentsSum(int clientNumber, const QDate& today) {
    return {QStringLiteral("SELECT SUM(AmountInclVAT - COALESCE(AmountPaid, 0)) FROM MonthlyPayments "
                           "WHERE ClientID = ? AND Booked = false AND ActDate <= ? AND DateAfter = false"),
            {clientNumber, today}};
}

// Each membership's debt counts once. One paid through its payment row (an instalment of Type 3)
// counts through that row: while it is open among the open instalments, once it was booked (a
// direct debit) through the open booked payment it moved to. Any other counts with its price
// less what is paid on it, also when nothing is paid yet.
Sub membershipsWithoutRowSum(int clientNumber, const QDate& today) {
    return {QStringLiteral("SELECT SUM(AmountInclVat2 - COALESCE(Amountpaid, 0)) FROM MemberShips "
                           "WHERE ClientID = ? AND StartPayDate <= ? AND NOT EXISTS (SELECT 1 FROM MonthlyPayments "
                           "WHERE MonthlyPayments.Type = %1 AND MonthlyPayments.OrderNoSubscrID = MemberShips.ID)")
                .arg(ptMEMBERSHIP),
            {clientNumber, today}};
}
Sub membershipsBookedSum(int clientNumber) {
    QString sql = QStringLiteral(
                      "SELECT SUM(AmountInclVat - COALESCE(AmountPaid, 0)) FROM BookedPayments "
                      "WHERE PersNo = ? AND Type = %1 AND PaymentStatus = %2 AND EXISTS (SELECT 1 FROM MonthlyPayments "
                      "WHERE MonthlyPayments.Type = %1 AND MonthlyPayments.OrderNoSubscrID = BookedPayments.SubsOrderNo)")
                      .arg(ptMEMBERSHIP)
                      .arg(psOPENED);
    if (IsCompanyClient(clientNumber)) sql += QStringLiteral(" AND COALESCE(Invoice, 0) = 0");
    return {sql, {clientNumber}};
}
Money membershipsDue(Money withoutRow, Money booked) {
    const Money due = withoutRow + booked;
    return due < Money() ? Money() : due;
}

// The money borrowed from the member's credit for bookings after today.
Sub borrowedForComingBookingsSum(int memberNumber, const QDate& today) {
    return {QStringLiteral("SELECT SUM(BorrMoney) FROM ReservDetails WHERE CliNum = ? AND ResDate > ?"), {memberNumber, today}};
}

// A negative balance is a debt.
Money debtOf(Money balance) { return -balance > Money() ? -balance : Money(); }
Money creditDebt(Money minutes, Money borrowedForComing) {
    const Money debt = debtOf(minutes);
    if (debt <= Money()) return Money();
    const Money rest = RoundToCents(debt - borrowedForComing);
    return rest <= Money() ? Money() : rest;
}

// The member's balances, each with the sub-selects given, in one statement that reads the member
// row once: its values are Amount, Minutes, then the sub-selects in order. No member row: empty
// balances.
QSqlQuery readMemberWithSums(const TData& data, int memberNumber, const std::vector<Sub>& sums) {
    QString sql = QStringLiteral("SELECT m.Amount, m.Minutes");
    QVariantList params;
    for (const Sub& s : sums) {
        sql += QStringLiteral(", (") + s.sql + QLatin1Char(')');
        params += s.params;
    }
    sql += QStringLiteral(" FROM (SELECT 1 AS one) client LEFT JOIN Members m ON m.Number = ?");
    params << memberNumber;
    QSqlQuery q = execSql(data.database(), sql, params);
    if (!q.next()) throw DbError(QStringLiteral("the balances of member %1 gave no row").arg(memberNumber));
    return q;
}

// The credit debt of a member whose minutes balance is `minutes`: what coming bookings borrowed
// is read only while there is a debt (a second round trip, for the few members in debt: as a
// sub-select beside the others, its date range alone would keep the server from planning the
// statement once for every member).
Money creditDebtOf(const TData& data, int memberNumber, Money minutes, const QDate& today) {
    if (debtOf(minutes) <= Money()) return Money();
    return creditDebt(minutes, sumOf(data, borrowedForComingBookingsSum(memberNumber, today)));
}

Money openBookedPayments(const TData& data, int clientNumber) {
    return RoundToCents(sumOf(data, openBookedPaymentsSum(clientNumber)));
}

}  // namespace

Money GetOpenBookedPayments(const TData& data, int clientNumber) {
    if (!ws().ShowDues) return Money();
    return openBookedPayments(data, clientNumber);
}

Money GetMembershipsAmountDue(const TData& data, int clientNumber, const QDate& today) {
    return membershipsDue(sumOf(data, membershipsWithoutRowSum(clientNumber, today)), sumOf(data, membershipsBookedSum(clientNumber)));
}

Money GetClubCardAmountDue(const TData& data, int memberNumber, bool excludeToday, const QDate& today) {
    Money debt = debtOf(Money::fromVariant(scalar(data.database(), QStringLiteral("SELECT Amount FROM Members WHERE Number = ?"), {memberNumber})));
    if (debt <= Money()) return Money();
    if (excludeToday && ws().ExcludeTodayCCFromCheckinDues) {
        QString sql = QStringLiteral("SELECT SUM(AmountPaid) FROM BookedPayments WHERE PersNo = ? AND PaymentMethod = %1 AND \"date\" = ?")
                          .arg(pmCLUBCARD);
        if (IsCompanyClient(memberNumber)) sql += QStringLiteral(" AND COALESCE(Invoice, 0) = 0");
        const Money paidToday = RoundToCents(sumOf(data, {sql, {memberNumber, today}}));
        if (paidToday > Money()) debt -= paidToday;
        if (debt < Money()) debt = Money();
    }
    return debt;
}

Money GetClubCardCreditDebt(const TData& data, int memberNumber, const QDate& today) {
    const Money minutes =
        Money::fromVariant(scalar(data.database(), QStringLiteral("SELECT Minutes FROM Members WHERE Number = ?"), {memberNumber}));
    return creditDebtOf(data, memberNumber, minutes, today);
}

Money GetClientAmountDue(const TData& data, int clientNumber, const QDateTime& now) {
    if (!ws().ShowDues) return Money();
    return ClientAmountDueNow(data, clientNumber, now);
}

Money ClientAmountDueNow(const TData& data, int clientNumber, const QDateTime& now) {
    const QDate today = now.date();
    // One round trip: the member row once, every sum beside it (a second one for a credit debt).
    QSqlQuery q = readMemberWithSums(data, clientNumber,
                                     {openBookedPaymentsSum(clientNumber), openInstalmentsSum(clientNumber, today),
                                      membershipsWithoutRowSum(clientNumber, today), membershipsBookedSum(clientNumber),
                                      ReservationsDueSubSelect(clientNumber, now, ws().ConfirmResHours)});
    auto money = [&q](int i) { return Money::fromVariant(q.value(i)); };
    Money total = RoundToCents(money(2));  // open booked payments
    total += money(3);                      // open instalments
    total += debtOf(money(0));              // club-card money
    total += membershipsDue(money(4), money(5));
    total += money(6);                      // bookings due
    const Money minutes = money(1);
    total += creditDebtOf(data, clientNumber, minutes, today);
    return RoundToCents(total);
}

MemberOpenItems OpenItemsOfMember(const TData& data, int memberNumber, const QDateTime& now) {
    const QSqlDatabase db = data.database();
    const QDate today = now.date();
    MemberOpenItems items;
    items.amountDue = ClientAmountDueNow(data, memberNumber, now);
    items.openInvoices = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Invoices WHERE ClientID = ? AND CliType = ? "
                                                   "AND Status = ? AND InvType IN (2, 3)"),
                                {memberNumber, 0, psOPENED})
                             .toInt();
    items.runningInscriptions = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = ? AND Status IN (1, ?) "
                                                          "AND (EndDate IS NULL OR EndDate >= ?)"),
                                       {memberNumber, isHold, today})
                                    .toInt();
    items.comingBookings = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE COALESCE(CliType, 0) = 0 AND CliNum = ? AND resDate >= ? "
                                                     "AND Status IN (?, ?, ?)"),
                                  {memberNumber, today, srRESERVED, srRESERVEDINSCR, srBOOKED})
                               .toInt();
    return items;
}

Money GetCompanyOpenInvoices(const TData& data, int companyNumber) {
    return RoundToCents(sumOf(data, {QStringLiteral("SELECT SUM(Amount - COALESCE(AmountPaid, 0)) FROM Invoices "
                                                    "WHERE ClientID = ? AND CliType = ? AND Status = ? AND InvType IN (2, 3)"),
                                     {companyNumber, ctCOMPANY, psOPENED}}));
}

Money GetCompanyAmountDue(const TData& data, int companyNumber, const QDate& today) {
    if (!ws().ShowDues) return Money();
    const int client = CompanyClientNumber(companyNumber);
    Money total = sumOf(data, openInstalmentsSum(client, today));
    total += GetOpenBookedPayments(data, client);
    total += GetMembershipsAmountDue(data, client, today);
    total += GetCompanyOpenInvoices(data, companyNumber);
    return RoundToCents(total);
}

Money GetCompanyPaidAmount(const TData& data, int companyNumber) {
    return RoundToCents(sumOf(data, {QStringLiteral("SELECT SUM(AmountPaid) FROM BookedPayments WHERE PersNo = ? AND PaymentStatus <> ?"),
                                     {CompanyClientNumber(companyNumber), psOPENED}}));
}

DueDisplay dueDisplayFor(Money amount, bool blinkDue) {
    DueDisplay d;
    d.due = amount > Money::fromRaw(10);  // above 0.001
    if (d.due) {
        d.blink = blinkDue;
        d.red = blinkDue ? 0 : 255;
        d.green = 0;
        d.blue = 0;
    }
    return d;
}

}  // namespace vd
