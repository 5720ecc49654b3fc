#include "ledger/dues.h"

#include "core/db/data_module.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/reservation_dues.h"
#include "ledger/client_numbers.h"

namespace vd {

namespace {

Money sumOf(const TData& data, const QString& sql, const QVariantList& params) {
    return Money::fromVariant(scalar(data.database(), sql, params));
}

// Open instalments: not booked, due date reached, not deferred. Not rounded.
Money openInstalments(const TData& data, int clientNumber, const QDate& today) {
    return sumOf(data,
                 QStringLiteral("SELECT SUM(AmountInclVAT - COALESCE(AmountPaid, 0)) FROM MonthlyPayments "
                                "WHERE ClientID = ? AND Booked = false AND ActDate <= ? AND DateAfter = false"),
                 {clientNumber, today});
}

Money memberBalance(const TData& data, int memberNumber, const char* column) {
    return Money::fromVariant(scalar(data.database(),
                                     QStringLiteral("SELECT %1 FROM Members WHERE Number = ?").arg(QLatin1String(column)),
                                     {memberNumber}));
}
}  // namespace

namespace {
Money openBookedPayments(const TData& data, int clientNumber) {
    QString sql = QStringLiteral(
        "SELECT SUM(AmountInclVat - COALESCE(AmountPaid, 0)) FROM BookedPayments "
        "WHERE PersNo = ? AND PaymentStatus = ? AND Type <> ?");
    if (IsCompanyClient(clientNumber)) sql += QStringLiteral(" AND COALESCE(Invoice, 0) = 0");
    return RoundToCents(sumOf(data, sql, {clientNumber, psOPENED, ptMEMBERSHIP}));
}
}  // namespace

Money GetOpenBookedPayments(const TData& data, int clientNumber) {
    if (!ws().ShowDues) return Money();
    return openBookedPayments(data, clientNumber);
}

Money GetMembershipsAmountDue(const TData& data, int clientNumber, const QDate& today) {
    // Each membership's debt counts once. One paid through its payment row (an instalment of
    // Type 3) counts through that row: while it is open among the open instalments, once it was
    // booked (a direct debit) through the open booked payment it moved to. Any other counts with
    // its price less what is paid on it, also when nothing is paid yet.
    Money due = sumOf(data,
                      QStringLiteral("SELECT SUM(AmountInclVat2 - COALESCE(Amountpaid, 0)) FROM MemberShips "
                                     "WHERE ClientID = ? AND StartPayDate <= ? AND NOT EXISTS (SELECT 1 FROM MonthlyPayments "
                                     "WHERE MonthlyPayments.Type = ? AND MonthlyPayments.OrderNoSubscrID = MemberShips.ID)"),
                      {clientNumber, today, ptMEMBERSHIP});
    QString booked = QStringLiteral(
        "SELECT SUM(AmountInclVat - COALESCE(AmountPaid, 0)) FROM BookedPayments "
        "WHERE PersNo = ? AND Type = ? AND PaymentStatus = ? AND EXISTS (SELECT 1 FROM MonthlyPayments "
        "WHERE MonthlyPayments.Type = ? AND MonthlyPayments.OrderNoSubscrID = BookedPayments.SubsOrderNo)");
    if (IsCompanyClient(clientNumber)) booked += QStringLiteral(" AND COALESCE(Invoice, 0) = 0");
    due += sumOf(data, booked, {clientNumber, ptMEMBERSHIP, psOPENED, ptMEMBERSHIP});
    return due < Money() ? Money() : due;
}

Money GetClubCardAmountDue(const TData& data, int memberNumber, bool excludeToday, const QDate& today) {
    Money debt = -memberBalance(data, memberNumber, "Amount");
    if (debt <= Money()) return Money();
    if (excludeToday && ws().ExcludeTodayCCFromCheckinDues) {
        QString sql = QStringLiteral(
            "SELECT SUM(AmountPaid) FROM BookedPayments WHERE PersNo = ? AND PaymentMethod = ? AND \"date\" = ?");
        if (IsCompanyClient(memberNumber)) sql += QStringLiteral(" AND COALESCE(Invoice, 0) = 0");
        const Money paidToday = RoundToCents(sumOf(data, sql, {memberNumber, pmCLUBCARD, today}));
        if (paidToday > Money()) debt -= paidToday;
        if (debt < Money()) debt = Money();
    }
    return debt;
}

Money GetClubCardCreditDebt(const TData& data, int memberNumber, const QDate& today) {
    Money debt = -memberBalance(data, memberNumber, "Minutes");
    if (debt <= Money()) return Money();
    const Money future = sumOf(data, QStringLiteral("SELECT SUM(BorrMoney) FROM ReservDetails WHERE CliNum = ? AND ResDate > ?"),
                               {memberNumber, today});
    debt = RoundToCents(debt - future);
    return debt <= Money() ? Money() : debt;
}

Money GetClientAmountDue(const TData& data, int clientNumber, const QDateTime& now) {
    if (!ws().ShowDues) return Money();
    return ClientAmountDueNow(data, clientNumber, now);
}

Money ClientAmountDueNow(const TData& data, int clientNumber, const QDateTime& now) {
    const QDate today = now.date();
    Money total = openBookedPayments(data, clientNumber);
    total += openInstalments(data, clientNumber, today);
    total += GetClubCardAmountDue(data, clientNumber, false, today);
    total += GetMembershipsAmountDue(data, clientNumber, today);
    total += GetClubCardCreditDebt(data, clientNumber, today);
    total += GetReservationsDue(data, clientNumber, now, ws().ConfirmResHours);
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
    return RoundToCents(sumOf(data,
                              QStringLiteral("SELECT SUM(Amount - COALESCE(AmountPaid, 0)) FROM Invoices "
                                             "WHERE ClientID = ? AND CliType = ? AND Status = ? AND InvType IN (2, 3)"),
                              {companyNumber, ctCOMPANY, psOPENED}));
}

Money GetCompanyAmountDue(const TData& data, int companyNumber, const QDate& today) {
    if (!ws().ShowDues) return Money();
    const int client = CompanyClientNumber(companyNumber);
    Money total = openInstalments(data, client, today);
    total += GetOpenBookedPayments(data, client);
    total += GetMembershipsAmountDue(data, client, today);
    total += GetCompanyOpenInvoices(data, companyNumber);
    return RoundToCents(total);
}

Money GetCompanyPaidAmount(const TData& data, int companyNumber) {
    return RoundToCents(sumOf(data, QStringLiteral("SELECT SUM(AmountPaid) FROM BookedPayments WHERE PersNo = ? AND PaymentStatus <> ?"),
                              {CompanyClientNumber(companyNumber), psOPENED}));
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
