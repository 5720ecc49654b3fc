/*
 * Finds the memberships whose renewal point has come and creates the next period for each as a
 * copied row with new dates. The ids are collected first; renewOne then handles them one by one,
 * checking the membership, claiming it, inserting the follow-up and adding a payment row where the
 * payment choice asks for it. Its outcome is counted in a summary, which the report turns into
 * text. Because each membership commits by itself, stopping the run leaves the earlier renewals in
 * place.
 */
#include "memberships/membership_renewal.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "memberships/membership_lookups.h"
#include "memberships/membership_payment.h"
#include "memberships/membership_store.h"
#include "ledger/client_numbers.h"

namespace vd {

namespace ms = tbl::MemberShips;

namespace {

std::vector<int> dueMemberships(const TData& data, const QDate& today) {
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 IS NOT NULL AND %5 <= ? ORDER BY %1")
                              .arg(d.ident(ms::ID), d.ident(ms::TABLE), d.ident(ms::Restart), d.ident(ms::Restarted),
                                   d.ident(ms::ExpirDate)),
                          {true, false, today});
    // The ids are gathered before the first renewal, so follow-ups inserted during the run are not
    // picked up by it. One that is already due itself waits for the next run.
    std::vector<int> ids;
    while (q.next()) ids.push_back(q.value(0).toInt());
    return ids;
}

// A follow-up of the same owner and type starting on the new start or up to three days later.
bool followUpExists(const TData& data, int clientId, int typeId, const QDate& start) {
    // For a new start on 10 May, a membership starting on 10, 11, 12 or 13 May counts; one
    // starting on 14 May does not.
    const Dialect& d = data.dialect();
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ? AND %4 >= ? AND %4 <= ?")
                      .arg(d.ident(ms::TABLE), d.ident(ms::ClientID), d.ident(ms::MShipID), d.ident(ms::StartDate)),
                  {clientId, typeId, start, start.addDays(3)})
               .toInt() > 0;
}

// Sets a column of a row read back, whatever spelling the engine gave its name.
void setColumn(QVariantMap& row, const ColumnName& column, const QVariant& value) {
    // Map keys are case-sensitive, so inserting without this removal could leave the same column
    // in the row twice under two spellings.
    for (auto it = row.begin(); it != row.end();) {
        if (it.key().compare(QString(column), Qt::CaseInsensitive) == 0) it = row.erase(it);
        else ++it;
    }
    row.insert(QString(column), value);
}

// Existed also covers a membership that is gone or no longer set to renew by the time its turn
// comes.
enum class Outcome { Renewed, Existed, Company, NoOwner, NoType };

Outcome renewOne(TData& data, int id, const MembershipRenewalOptions& options) {
    const auto stored = readMembershipRow(data, id);
    if (!stored) return Outcome::Existed;
    const MembershipRecord old = MembershipRecord::fromRow(*stored);
    // Checked again because the list was read once at the start, and the row may have changed
    // since.
    if (old.Restarted || !old.Restart) return Outcome::Existed;
    // The owner must be a member: a company's membership (its client number matches no member)
    // is not renewed, and the run says so.
    if (!memberExists(data, old.ClientID)) return IsCompanyClient(old.ClientID) ? Outcome::Company : Outcome::NoOwner;
    // The owner and the type are looked up before the claim, so a membership skipped for either
    // stays unclaimed and can come up again in a later run.
    const auto type = readMembershipType(data, old.MShipID);
    if (!type) return Outcome::NoType;

    Transaction tx(data.database());
    if (!claimMembershipRenewal(data, id)) return Outcome::Existed;  // another workstation did it
    // Left empty without fixed payment days; RenewalDates then keeps the old distance between
    // start and payment.
    std::function<QDate(const QDate&)> align;
    if (options.paymentDays.useFixedDays)
        align = [&options](const QDate& d) { return AlignToPaymentDay(d, options.paymentDays); };
    const MembershipRenewalDates dates = RenewalDates(old, *type, align);
    // If a follow-up is found this outcome stands, but the claim is still committed below.
    Outcome outcome = Outcome::Existed;
    // A follow-up that exists already keeps what it has: no second payment row for its period.
    if (!followUpExists(data, old.ClientID, old.MShipID, dates.StartDate)) {
        QVariantMap row;
        // Read again after the claim, so the copy has the values as they are now inside the
        // transaction. The dereference relies on the claim having just succeeded on this row.
        const QVariantMap fresh = *readMembershipRow(data, id);
        for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
            // Copying by column name also carries over columns that toRow leaves out, such as
            // VAT1. The listed ones belong to the old row or period; VisitsDone and PaymentStatus
            // are not set again below, so the insert gets no value for them.
            static const QStringList skipped{QStringLiteral("ID"),        QStringLiteral("StartDate"),
                                             QStringLiteral("EndDate"),   QStringLiteral("ExpirDate"),
                                             QStringLiteral("VisitsDone"), QStringLiteral("SellDate"),
                                             QStringLiteral("StartPayDate"), QStringLiteral("PaymentStatus")};
            if (skipped.contains(it.key(), Qt::CaseInsensitive)) continue;
            row.insert(it.key(), it.value());
        }
        setColumn(row, ms::StartDate, dates.StartDate);
        setColumn(row, ms::EndDate, dates.EndDate);
        setColumn(row, ms::ExpirDate, dates.ExpirDate.isValid() ? QVariant(dates.ExpirDate) : QVariant());
        setColumn(row, ms::StartPayDate, dates.StartPayDate);
        setColumn(row, ms::SellDate, options.today);
        // A follow-up carrying a true Restarted would never be selected by dueMemberships.
        setColumn(row, ms::Restarted, false);
        // The visit limit comes from the type as it is today, not from the old membership.
        setColumn(row, ms::MaxVisits, type->MaxVisits ? QVariant(*type->MaxVisits) : QVariant());
        // A membership sold at 80.00 with an OrigPrice of 100.00 renews at 100.00.
        if (old.OrigPrice) setColumn(row, ms::PriceInclVat, RoundToCents(*old.OrigPrice).toVariant());
        // The row must be inserted before the payment is created, because that call reads the
        // membership back by its new id.
        const int newId = insertMembershipRow(data, row);
        // The pay start is on the payment day already: its row is due on it, not moved again.
        if (old.PaymentPeriods == kMembershipPaymentRowChoice)
            CreateMshipsMonthlyPayment(data, newId, MembershipPaymentVariant::Renewal, options.today);
        outcome = Outcome::Renewed;
    }
    // Claim, follow-up and payment row become permanent together.
    tx.commit();
    return outcome;
}

}  // namespace

MembershipRenewalSummary RenewMemberships(TData& data, const MembershipRenewalOptions& options,
                                          const MembershipRenewalProgress& progress) {
    MembershipRenewalSummary s;
    const std::vector<int> ids = dueMemberships(data, options.today);
    s.total = int(ids.size());
    for (int id : ids) {
        switch (renewOne(data, id, options)) {
        case Outcome::Renewed: ++s.renewed; break;
        case Outcome::Existed: ++s.alreadyRenewed; break;
        case Outcome::Company: ++s.skippedCompanies; break;
        case Outcome::NoOwner:
            ++s.skippedNoOwner;
            s.noOwnerIds.push_back(id);
            break;
        case Outcome::NoType:
            ++s.skippedNoType;
            s.noTypeIds.push_back(id);
            break;
        }
        ++s.done;
        // A false after the last membership is not a cancel: with 5 in total, false at 3 stops the
        // run with two left, while false at 5 changes nothing.
        if (progress && !progress(s.done, s.total) && s.done < s.total) {
            s.cancelled = true;
            break;
        }
    }
    return s;
}

QString MembershipRenewalReport(const MembershipRenewalSummary& s) {
    // The alreadyRenewed count is not mentioned in the text.
    QString text = QString::number(s.renewed) + QLatin1Char(' ') + GetCaption(669);
    if (s.skippedCompanies > 0) text += QLatin1Char('\n') + GetMessageText(3451).arg(s.skippedCompanies);
    const auto numbers = [](const std::vector<int>& ids) {
        QStringList out;
        for (int id : ids) out << QString::number(id);
        return out.join(QStringLiteral(", "));
    };
    // The count fills the lowest-numbered placeholder of the message and the list of ids the next
    // one, so the order of the two calls matters.
    if (s.skippedNoOwner > 0) text += QLatin1Char('\n') + GetMessageText(3457).arg(s.skippedNoOwner).arg(numbers(s.noOwnerIds));
    if (s.skippedNoType > 0) text += QLatin1Char('\n') + GetMessageText(3458).arg(s.skippedNoType).arg(numbers(s.noTypeIds));
    if (s.cancelled) text += QLatin1Char('\n') + GetMessageText(3452).arg(s.done).arg(s.total);
    return text;
}

}  // namespace vd
