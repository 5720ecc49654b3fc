#include "ledger/dues.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/reservation_dues.h"
#include "ledger/client_numbers.h"

#include <QSqlQuery>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vd {

namespace {

using Sub = DueSubSelect;

// The codes below are the program's own constants, written into the SQL text so that a plan
// made once for every client still uses them; only the client and the dates are bound.

Money sumOf(const TData& data, const Sub& s) { return Money::fromVariant(scalar(data.database(), s.sql, s.params)); }

// Open booked payments, memberships excluded; a company's rows on an invoice left out.
DueSum openBookedPaymentsSum() {
    return {QStringLiteral("BookedPayments"), QStringLiteral("PersNo"), QStringLiteral("AmountInclVat - COALESCE(AmountPaid, 0)"),
            QStringLiteral("PaymentStatus = %1 AND Type <> %2").arg(psOPENED).arg(ptMEMBERSHIP), {},
            QStringLiteral("COALESCE(Invoice, 0) = 0")};
}

// Open instalments: not booked, due date reached, not deferred. Not rounded.
DueSum openInstalmentsSum(const QDate& today) {
    return {QStringLiteral("MonthlyPayments"), QStringLiteral("ClientID"), QStringLiteral("AmountInclVAT - COALESCE(AmountPaid, 0)"),
            QStringLiteral("Booked = false AND ActDate <= ? AND DateAfter = false"), {today}, {}};
}

// Each membership's debt counts once. One paid through its payment row (an instalment of Type 3)
// counts through that row: while it is open among the open instalments, once it was booked (a
// direct debit) through the open booked payment it moved to. Any other counts with its price
// less what is paid on it, also when nothing is paid yet.
DueSum membershipsWithoutRowSum(const QDate& today) {
    return {QStringLiteral("MemberShips"), QStringLiteral("ClientID"), QStringLiteral("AmountInclVat2 - COALESCE(Amountpaid, 0)"),
            QStringLiteral("StartPayDate <= ? AND NOT EXISTS (SELECT 1 FROM MonthlyPayments "
                           "WHERE MonthlyPayments.Type = %1 AND MonthlyPayments.OrderNoSubscrID = MemberShips.ID)")
                .arg(ptMEMBERSHIP),
            {today}, {}};
}
DueSum membershipsBookedSum() {
    return {QStringLiteral("BookedPayments"), QStringLiteral("PersNo"), QStringLiteral("AmountInclVat - COALESCE(AmountPaid, 0)"),
            QStringLiteral("Type = %1 AND PaymentStatus = %2 AND EXISTS (SELECT 1 FROM MonthlyPayments "
                           "WHERE MonthlyPayments.Type = %1 AND MonthlyPayments.OrderNoSubscrID = BookedPayments.SubsOrderNo)")
                .arg(ptMEMBERSHIP)
                .arg(psOPENED),
            {}, QStringLiteral("COALESCE(Invoice, 0) = 0")};
}
Money membershipsDue(Money withoutRow, Money booked) {
    const Money due = withoutRow + booked;
    return due < Money() ? Money() : due;
}

// The money borrowed from the member's credit for bookings after today.
DueSum borrowedForComingBookingsSum(const QDate& today) {
    return {QStringLiteral("ReservDetails"), QStringLiteral("CliNum"), QStringLiteral("BorrMoney"), QStringLiteral("ResDate > ?"), {today}, {}};
}

// A negative balance is a debt.
Money debtOf(Money balance) { return -balance > Money() ? -balance : Money(); }
Money creditDebt(Money minutes, Money borrowedForComing) {
    const Money debt = debtOf(minutes);
    if (debt <= Money()) return Money();
    const Money rest = RoundToCents(debt - borrowedForComing);
    return rest <= Money() ? Money() : rest;
}

// The sums that make up a client's amount due, in this order; the one and the many clients read
// the same list.
std::vector<DueSum> amountDueSums(const QDateTime& now) {
    const QDate today = now.date();
    return {openBookedPaymentsSum(), openInstalmentsSum(today), membershipsWithoutRowSum(today), membershipsBookedSum(),
            ReservationsDueSum(now, ws().ConfirmResHours)};
}

// What a client owes from his balances and his sums (amountDueSums' order), with the money his
// coming bookings borrowed, which is read only while he has a credit debt: the one rule that
// both the one-client and the many-client reads apply.
struct DueParts {
    Money amount, minutes;  // the member's balances (0 without a member row)
    Money sums[5];
};
Money amountDueOf(const DueParts& p, const std::function<Money()>& borrowedForComing) {
    Money total = RoundToCents(p.sums[0]);  // open booked payments
    total += p.sums[1];                     // open instalments
    total += debtOf(p.amount);              // club-card money
    total += membershipsDue(p.sums[2], p.sums[3]);
    total += p.sums[4];                     // bookings due
    if (debtOf(p.minutes) > Money()) total += creditDebt(p.minutes, borrowedForComing());
    return RoundToCents(total);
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
    return creditDebt(minutes, sumOf(data, DueSumOf(borrowedForComingBookingsSum(today), memberNumber)));
}

Money openBookedPayments(const TData& data, int clientNumber) {
    return RoundToCents(sumOf(data, DueSumOf(openBookedPaymentsSum(), clientNumber)));
}

}  // namespace

Money GetOpenBookedPayments(const TData& data, int clientNumber) {
    if (!ws().ShowDues) return Money();
    return openBookedPayments(data, clientNumber);
}

Money GetMembershipsAmountDue(const TData& data, int clientNumber, const QDate& today) {
    return membershipsDue(sumOf(data, DueSumOf(membershipsWithoutRowSum(today), clientNumber)),
                          sumOf(data, DueSumOf(membershipsBookedSum(), clientNumber)));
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
    // One round trip: the member row once, every sum beside it (a second one for a credit debt).
    std::vector<Sub> subs;
    for (const DueSum& sum : amountDueSums(now)) subs.push_back(DueSumOf(sum, clientNumber));
    QSqlQuery q = readMemberWithSums(data, clientNumber, subs);
    DueParts parts;
    parts.amount = Money::fromVariant(q.value(0));
    parts.minutes = Money::fromVariant(q.value(1));
    for (int i = 0; i < 5; ++i) parts.sums[i] = Money::fromVariant(q.value(2 + i));
    q.finish();
    return amountDueOf(parts, [&] { return sumOf(data, DueSumOf(borrowedForComingBookingsSum(now.date()), clientNumber)); });
}

std::vector<ClientAmountDue> GetClientAmountsDue(const TData& data, const std::vector<int>& clientNumbers, const QDateTime& now) {
    std::vector<ClientAmountDue> out;
    out.reserve(clientNumbers.size());
    std::unordered_set<int> seen;
    std::vector<int> clients;
    for (const int c : clientNumbers)
        if (seen.insert(c).second) clients.push_back(c);
    if (!ws().ShowDues || clients.empty()) {
        for (const int c : clients) out.push_back({c, Money()});
        return out;
    }
    // One statement: the clients once, their member rows, and each sum grouped by client over
    // the listed clients only. What coming bookings borrowed is read for the members with a
    // credit debt alone, as the one-client read does.
    const Dialect& dialect = data.dialect();
    QString sql = QStringLiteral("WITH listed AS (SELECT n FROM %1 x) SELECT l.n, m.Amount, m.Minutes").arg(dialect.numberList());
    QString joins;
    QVariantList params{Dialect::numberListValue(clients)};
    const std::vector<DueSum> sums = amountDueSums(now);
    for (size_t i = 0; i < sums.size(); ++i) {
        sql += QStringLiteral(", s%1.s").arg(i);
        joins += QStringLiteral(" LEFT JOIN (%1) s%2 ON s%2.c = l.n").arg(GroupedDueSumSql(sums[i], QStringLiteral("SELECT n FROM listed")), QString::number(i));
        params += sums[i].params;
    }
    const DueSum borrowed = borrowedForComingBookingsSum(now.date());
    sql += QStringLiteral(", b.s");
    joins += QStringLiteral(" LEFT JOIN (%1) b ON b.c = l.n")
                 .arg(GroupedDueSumSql(borrowed, QStringLiteral("SELECT d.Number FROM Members d JOIN listed dl ON dl.n = d.Number WHERE d.Minutes < 0")));
    params += borrowed.params;
    sql += QStringLiteral(" FROM listed l LEFT JOIN Members m ON m.Number = l.n") + joins;

    std::unordered_map<int, Money> due;
    due.reserve(clients.size());
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        DueParts parts;
        parts.amount = Money::fromVariant(q.value(1));
        parts.minutes = Money::fromVariant(q.value(2));
        for (int i = 0; i < 5; ++i) parts.sums[i] = Money::fromVariant(q.value(3 + i));
        const Money borrowedForComing = Money::fromVariant(q.value(8));
        due[q.value(0).toInt()] = amountDueOf(parts, [borrowedForComing] { return borrowedForComing; });
    }
    for (const int c : clients) out.push_back({c, due.count(c) ? due[c] : Money()});
    return out;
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
    Money total = sumOf(data, DueSumOf(openInstalmentsSum(today), client));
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
