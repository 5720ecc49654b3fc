// The booked-payment pages of the sales statistics. Each page is one statement: the payments of
// one kind with the standard selection conditions, and the names its grid shows joined in, so a
// page costs the same however many rows it lists. The grid's order is applied here, on the
// names as they are shown, so that both engines list the rows alike.
#include "statistics/sales_pages.h"

#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/row_reader.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/client_numbers.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace vd {

namespace {

constexpr int kCaptionAveragePerClient = 1480;
constexpr int kDaySale = 4;  // a day sale priced by an inscription type

// How often a long read asks whether the user cancelled.
constexpr int kRowsBetweenCancelChecks = 256;

// ---- The client of a row: member or company, with the salesperson ----

// The joins that name the client whose number `client` holds. Both a member and a company are
// joined; which of them the number means is decided when the row is read (IsCompanyClient),
// so the range of company numbers is tested in one place only. One value: the company base.
QString clientJoins(const QString& client) {
    return QStringLiteral(" LEFT JOIN Members mem ON mem.Number = %1"
                          " LEFT JOIN Users msp ON msp.Number = mem.SalesPerson"
                          " LEFT JOIN Companies co ON co.Number = %1 - ?"
                          " LEFT JOIN Users csp ON csp.Number = co.SalesPers")
        .arg(client);
}
const QString kClientColumns = QStringLiteral("mem.Number, mem.LastName, mem.Name, mem.IDMethod, msp.Name, co.Number, co.Company, csp.Name");

struct ClientCells {
    StatValue name, salesPerson, number;  // MName, SalesPerson, Number (the member's IDMethod)
    bool company = false;
};

// The client's cells from the columns of kClientColumns starting at `at`, for the client number
// in column `client`. A company row gets its name and salesperson only; a number that finds
// nobody leaves the cells empty.
StatValue textOf(const RowReader& r, int c) { return r.isNull(c) ? StatValue() : StatValue(r.text(c)); }
StatValue wholeOf(const RowReader& r, int c) { return r.isNull(c) ? StatValue() : StatValue(r.int64(c)); }
StatValue dateOf(const RowReader& r, int c) {
    const QDate d = r.date(c);
    return d.isValid() ? StatValue(d) : StatValue();
}

ClientCells clientCells(const RowReader& r, int at, int client) {
    ClientCells c;
    if (r.isNull(client)) return c;
    c.company = IsCompanyClient(int(r.int64(client)));
    if (c.company) {
        if (r.isNull(at + 5)) return c;
        c.name = r.text(at + 6);
        c.salesPerson = textOf(r, at + 7);
        return c;
    }
    if (r.isNull(at)) return c;
    c.name = r.text(at + 1) + QLatin1Char(' ') + r.text(at + 2);
    c.salesPerson = textOf(r, at + 4);
    c.number = wholeOf(r, at + 3);
    return c;
}

// ---- Pages ----

StatColumn col(const char* field, int caption, bool sum = false, bool visible = true) {
    return {QString::fromLatin1(field), caption, sum, visible};
}

// Puts the rows in the order of their keys (rows of equal keys keep their order). The order is
// made here rather than by the statement, so that no engine reads a whole kind of payments
// along an index just to return them sorted.
template <typename Key>
void orderByKeys(StatPage& page, const std::vector<Key>& keys) {
    std::vector<size_t> order(page.rows.size());
    for (size_t r = 0; r < order.size(); ++r) order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<std::vector<StatValue>> rows;
    rows.reserve(order.size());
    for (const size_t r : order) rows.push_back(std::move(page.rows[r]));
    page.rows = std::move(rows);
}

// Orders the rows by the text of one column as the workstation's language sorts it, rows of the
// same text keeping their order. The distinct texts are few (users, names): they are ranked
// once and the rows sorted by rank.
void sortByText(StatPage& page, const QString& field, bool descending) {
    const int c = page.column(field);
    if (c < 0) return;
    const auto textAt = [c](const std::vector<StatValue>& row) {
        const auto* s = std::get_if<QString>(&row[size_t(c)]);
        return s ? *s : QString();
    };
    QStringList texts;
    QHash<QString, int> rank;
    for (const auto& row : page.rows) {
        const QString t = textAt(row);
        if (!rank.contains(t)) {
            rank.insert(t, 0);
            texts << t;
        }
    }
    std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        if (const int r = QString::localeAwareCompare(a, b); r != 0) return r < 0;
        return a < b;
    });
    for (int i = 0; i < texts.size(); ++i) rank[texts[i]] = descending ? -i : i;
    std::vector<int> keys;
    keys.reserve(page.rows.size());
    for (const auto& row : page.rows) keys.push_back(rank.value(textAt(row)));
    orderByKeys(page, keys);
}

// The card top-ups of one kind, one row per payment, by date: club cards and minutes cards.
StatPage cardPayments(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, int type, const SalesCancelCheck& cancelled) {
    const SalesSql cond = SalesConditions(filter, dayState, SalesColumns::ofAlias(QStringLiteral("b")));
    const QString sql = QStringLiteral("SELECT b.\"date\", bu.Name, b.PersNo, b.AmountPaid, ") + kClientColumns + QStringLiteral(", b.ID") +
                        QStringLiteral(" FROM BookedPayments b LEFT JOIN Users bu ON bu.Number = b.UserID") +
                        clientJoins(QStringLiteral("b.PersNo")) + QStringLiteral(" WHERE b.Type = ?") + cond.text;
    QVariantList params{kCompanyClientBase, type};
    params << cond.params;

    StatPage page;
    page.columns = {col("Date", 373), col("user", 372), col("MName", 378), col("AmountPaid", 406, true), col("SalesPerson", 506),
                    col("Number", 83)};
    std::vector<std::pair<qint64, qint64>> byDate;  // the date's day number and the payment
    RowReader q(db, sql, params);
    for (int n = 1; q.next(); ++n) {
        if (n % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        const ClientCells c = clientCells(q, 4, 2);
        const QDate date = q.date(0);
        byDate.push_back({date.isValid() ? date.toJulianDay() : 0, q.int64(12)});
        page.rows.push_back({date.isValid() ? StatValue(date) : StatValue(), q.text(1), c.name, q.money(3), c.salesPerson, c.number});
    }
    orderByKeys(page, byDate);
    return page;
}

// The distinct client numbers of a page's payments (a payment of no known client counts once,
// as one more distinct value).
struct DistinctClients {
    QSet<qint64> numbers;
    bool none = false;
    void add(const RowReader& r, int c) {
        if (r.isNull(c)) none = true;
        else numbers.insert(r.int64(c));
    }
    qint64 count() const { return qint64(numbers.size()) + (none ? 1 : 0); }
};

}  // namespace

StatPage OpenReturns(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled) {
    // The returns of the date or period whatever the cash day and the monthly option: a return
    // belongs to the day it was made on, not to a session.
    const SalesSql cond = SalesConditions(filter, dayState, SalesColumns::ofAlias(QStringLiteral("b")),
                                          kAllSalesConditions & ~kCondSalesDay & ~kCondMonthly);
    const QString sql = QStringLiteral("SELECT -SUM(b.AmountPaid), r.Reason, o.\"return\" FROM BookedPayments b "
                                       "JOIN Orders o ON o.OrderNo = b.SubsOrderNo JOIN \"returns\" r ON r.ID = o.\"return\" "
                                       "WHERE o.\"return\" > ? AND b.Type = ?") +
                        cond.text + QStringLiteral(" GROUP BY o.\"return\", r.Reason ORDER BY o.\"return\"");
    QVariantList params{0, ptPRODUCT};
    params << cond.params;

    StatPage page;
    page.columns = {col("paid", 171, true), col("Reason", 156)};
    QSqlQuery q = execSql(db, sql, params);
    for (int n = 1; q.next(); ++n) {
        if (n % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        page.rows.push_back({Money::fromVariant(q.value(0)), q.value(1).toString()});
    }
    sortByText(page, QStringLiteral("Reason"), true);
    return page;
}

StatPage OpenReservations(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled) {
    // Payments are counted, not bookings: two payments for one reserved thing count 2.
    const SalesSql cond = SalesConditions(filter, dayState, SalesColumns::ofAlias(QStringLiteral("b")));
    const QString sql = QStringLiteral("SELECT COUNT(b.ID), SUM(b.AmountPaid), b.SubsOrderNo, b.Name FROM BookedPayments b WHERE b.Type = ?") +
                        cond.text + QStringLiteral(" GROUP BY b.SubsOrderNo, b.Name ORDER BY b.SubsOrderNo");
    QVariantList params{ptRESERVATION};
    params << cond.params;

    StatPage page;
    page.columns = {col("Name", 566), col("qty", 139), col("Amount", 406, true)};
    QSqlQuery q = execSql(db, sql, params);
    for (int n = 1; q.next(); ++n) {
        if (n % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        page.rows.push_back({q.value(3).toString(), qint64(q.value(0).toLongLong()), Money::fromVariant(q.value(1))});
    }
    sortByText(page, QStringLiteral("Name"), false);
    return page;
}

StatPage OpenClubCards(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled) {
    StatPage page = cardPayments(db, filter, dayState, cCARD, cancelled);
    sortByText(page, QStringLiteral("user"), true);
    return page;
}

StatPage OpenMinutesCards(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled) {
    return cardPayments(db, filter, dayState, cMINCARD, cancelled);
}

StatPage OpenDaySales(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled) {
    // The number sold is the amount paid over the type's price; a type without a price sells no
    // number, and its payments stay out of the page altogether, its paid total as well. The
    // payments are reached by their date, not by the type ("+"): a type's number is also the
    // paid object of payments of every other kind and year.
    const SalesSql cond = SalesConditions(filter, dayState, SalesColumns::ofAlias(QStringLiteral("b")));
    const QString sql = QStringLiteral("SELECT SUM(b.AmountPaid * 1.0 / it.AmountInclVat2), b.Name, SUM(b.AmountPaid) "
                                       "FROM BookedPayments b JOIN InscrTypes it ON it.ID = +b.SubsOrderNo "
                                       "WHERE b.Type = ? AND it.AmountInclVat2 > ?") +
                        cond.text + QStringLiteral(" GROUP BY b.Name");
    QVariantList params{kDaySale, 0};
    params << cond.params;

    StatPage page;
    // The quantity's footer adds up the unrounded numbers sold; the grid shows each rounded.
    page.columns = {col("name", 41), col("qtyint", 139), col("paid", 406, true), col("qty", 139, true, false)};
    QSqlQuery q = execSql(db, sql, params);
    for (int n = 1; q.next(); ++n) {
        if (n % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        const double qty = q.value(0).toDouble();
        // Rounded to a whole number, a half to the even neighbour, on the four decimals the
        // quantity is worth (so that 2.5 stays a half whatever the division left behind).
        const qint64 whole = divRoundHalfEven(Money::fromDouble(qty).raw(), Money::kScale);
        page.rows.push_back({q.value(1).toString(), whole, Money::fromVariant(q.value(2)), qty});
    }
    sortByText(page, QStringLiteral("name"), false);
    return page;
}

PaymentsPage OpenMembershipSales(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled) {
    SalesSql cond = SalesConditions(filter, dayState, SalesColumns::ofAlias(QStringLiteral("b")));
    if (!dayState && filter.membershipType != kNothingChosen) {
        cond.text += QStringLiteral(" AND ms.MShipID = ?");
        cond.params << filter.membershipType;
    }
    // A membership payment of nothing is no sale.
    const QString sql = QStringLiteral("SELECT b.\"date\", bu.Name, ms.ClientID, mt.Name, b.AmountPaid, mt.BkNr, ") + kClientColumns +
                        QStringLiteral(", b.ID") +
                        QStringLiteral(" FROM BookedPayments b JOIN MemberShips ms ON ms.ID = b.SubsOrderNo "
                                       "JOIN MShipsTypes mt ON mt.ID = ms.MShipID LEFT JOIN Users bu ON bu.Number = b.UserID") +
                        clientJoins(QStringLiteral("ms.ClientID")) + QStringLiteral(" WHERE b.Type = ? AND b.AmountPaid <> ?") + cond.text;
    QVariantList params{kCompanyClientBase, ptMEMBERSHIP, 0};
    params << cond.params;

    PaymentsPage out;
    StatPage& page = out.page;
    page.columns = {col("Date", 373),          col("user", 372),          col("Mname", 3),           col("MSName", 397),
                    col("iprice", 144, false, false), col("Amountpaid", 406, true), col("AmountDue", 44, false, false),
                    col("SalesPerson", 506),   col("BkNr", 462),          col("Number", 83)};
    DistinctClients clients;
    std::vector<qint64> ids;  // the payments, in the order they were booked
    RowReader q(db, sql, params);
    for (int n = 1; q.next(); ++n) {
        if (n % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        clients.add(q, 2);
        const ClientCells c = clientCells(q, 6, 2);
        page.rows.push_back({dateOf(q, 0), q.text(1), c.name, q.text(3), StatValue(), q.money(4), StatValue(), c.salesPerson, wholeOf(q, 5),
                             c.number});
        ids.push_back(q.int64(14));
    }
    out.distinctClients = clients.count();
    orderByKeys(page, ids);
    sortByText(page, QStringLiteral("user"), true);
    return out;
}

PaymentsPage OpenInscriptionSales(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled) {
    SalesSql cond = SalesConditions(filter, dayState, SalesColumns::ofAlias(QStringLiteral("b")));
    if (!dayState && filter.inscriptionType != kNothingChosen) {
        cond.text += QStringLiteral(" AND i.SubscrID = ?");
        cond.params << filter.inscriptionType;
    }
    // Every inscription payment is listed, one of nothing as well.
    const QString sql = QStringLiteral("SELECT b.\"date\", bu.Name, i.ClientID, it.Name, b.AmountPaid, b.BkNr, it.ID, it.Months, it.Deleted, ") +
                        kClientColumns + QStringLiteral(", b.ID") +
                        QStringLiteral(" FROM BookedPayments b JOIN Inscriptions i ON i.ID = b.SubsOrderNo "
                                       "LEFT JOIN InscrTypes it ON it.ID = i.SubscrID LEFT JOIN Users bu ON bu.Number = b.UserID") +
                        clientJoins(QStringLiteral("i.ClientID")) + QStringLiteral(" WHERE b.Type = ?") + cond.text;
    QVariantList params{kCompanyClientBase, ptINSCRIPTION};
    params << cond.params;

    PaymentsPage out;
    StatPage& page = out.page;
    page.columns = {col("Date", 373),          col("user", 372),          col("MName", 3),           col("InsName", 41),
                    col("iprice", 144, false, false), col("Amountpaid", 406, true), col("AmountDue", 44, false, false),
                    col("SalesPerson", 506),   col("Number", 83),         col("BkNr", 462),          col("Alloc", 1625, true)};
    DistinctClients clients;
    std::vector<qint64> ids;  // the payments, in the order they were booked
    RowReader q(db, sql, params);
    for (int n = 1; q.next(); ++n) {
        if (n % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        clients.add(q, 2);
        const ClientCells c = clientCells(q, 9, 2);
        const Money paid = q.money(4);
        // The part of the payment that falls into the period, for a member's payment of a type
        // still kept (a deleted type, a type without months: nothing to spread).
        StatValue alloc;
        if (filter.showAlloc && !c.company && !q.isNull(6) && !q.boolean(8)) {
            const std::optional<qint64> months = q.optionalInt64(7);
            const std::optional<Money> part = AllocatedInPeriod(paid, months ? std::optional<int>(int(*months)) : std::nullopt, filter);
            if (part) alloc = *part;
        }
        page.rows.push_back({dateOf(q, 0), q.text(1), c.name, q.text(3), StatValue(), paid, StatValue(), c.salesPerson, c.number, wholeOf(q, 5),
                             alloc});
        ids.push_back(q.int64(17));
    }
    out.distinctClients = clients.count();
    orderByKeys(page, ids);
    sortByText(page, QStringLiteral("user"), false);
    return out;
}

QString AveragePerClientFooter(Money paidTotal, qint64 distinctClients) {
    // The exact quotient rounded once to the cent, a half to the even cent.
    const Money average = distinctClients > 0 ? Money::fromCents(divRoundHalfEven(paidTotal.raw(), distinctClients * (Money::kScale / 100)))
                                              : Money();
    return GetCaption(kCaptionAveragePerClient) + QLatin1Char(' ') + FormatMoney(average);
}

}  // namespace vd
