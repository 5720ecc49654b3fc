/*
 * Turns a sales filter into SQL conditions with bound values, works out which months and sales day
 * it covers, and reads and presents the resulting pages. ResolveSalesDay has to run before
 * SalesConditions, since it sets the salesDay and cashDayOnly that the conditions test.
 * SalesStatRead holds a transaction open around a page's statements. A finished StatPage is looked
 * up by field name, and StatPageLines flattens it into the tab-separated lines that the printed
 * reports split again.
 */
#include "statistics/sales_stat.h"

#include "core/db/sql.h"
#include "core/texts/captions.h"

#include <QLocale>
#include <algorithm>

namespace vd {

// An alias "p" gives p.SalesDay and so on; an empty alias leaves the bare column names, for
// statements on a single table.
SalesColumns SalesColumns::ofAlias(const QString& alias) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    SalesColumns c;
    c.salesDay = a + QStringLiteral("SalesDay");
    c.date = a + QStringLiteral("\"date\"");
    c.paymentMethod = a + QStringLiteral("PaymentMethod");
    c.user = a + QStringLiteral("UserID");
    c.pos = a + QStringLiteral("Pos");
    c.province = a + QStringLiteral("Province");
    c.club = a + QStringLiteral("ClubTS");
    c.location = a + QStringLiteral("Location");
    return c;
}

// The text starts with " AND ", so the statement needs a condition before it; it is empty when
// nothing applies. The placeholders are positional: bind params in the order they were added,
// after those of earlier placeholders. With dayState the user, point of sale, location and payment
// method choices are ignored.
SalesSql SalesConditions(const SalesStatFilter& f, bool dayState, const SalesColumns& c, unsigned which) {
    SalesSql out;
    const auto add = [&out](const QString& text, std::initializer_list<QVariant> values) {
        out.text += QStringLiteral(" AND ") + text;
        for (const QVariant& v : values) out.params << v;
    };
    if ((which & kCondSalesDay) && f.cashDayOnly) add(c.salesDay + QStringLiteral(" = ?"), {f.salesDay});
    // dayState forces the single date even when the filter holds a period. A period includes both
    // its end days.
    if (which & kCondDate) {
        if (f.singleDate || dayState)
            add(c.date + QStringLiteral(" = ?"), {f.date});
        else
            add(c.date + QStringLiteral(" >= ? AND ") + c.date + QStringLiteral(" <= ?"), {f.from, f.to});
    }
    // In SQL a NULL payment method fails <> as well, so such rows drop out too.
    if ((which & kCondMonthly) && f.leaveOutMonthly) add(c.paymentMethod + QStringLiteral(" <> ?"), {kPaymentMethodMonthly});
    if (!dayState && (which & kCondUser) && f.user != kNothingChosen) add(c.user + QStringLiteral(" = ?"), {f.user});
    if (!dayState && (which & kCondPos) && f.pos != kNothingChosen)
        add(c.pos + (f.excludePos ? QStringLiteral(" <> ?") : QStringLiteral(" = ?")), {f.pos});
    // Province and club are optionals, not kNothingChosen values, and they also hold under
    // dayState.
    if ((which & kCondProvince) && f.province) add(c.province + QStringLiteral(" = ?"), {*f.province});
    if ((which & kCondClub) && f.club) add(c.club + QStringLiteral(" = ?"), {*f.club});
    if (!dayState && (which & kCondLocation) && f.location != kNothingChosen) add(c.location + QStringLiteral(" = ?"), {f.location});
    if (!dayState && (which & kCondPaymentMethod) && f.paymentMethod != kNothingChosen)
        add(c.paymentMethod + QStringLiteral(" = ?"), {f.paymentMethod});
    return out;
}

// Counts the calendar months touched, not full months: 15 November to 3 February gives 12 + (2 -
// 11) + 1 = 4. A single date, an invalid end or a reversed period counts as 1. The result is
// capped at typeMonths.
int PeriodMonthCount(const SalesStatFilter& f, std::optional<int> typeMonths) {
    int n = 1;
    if (!f.singleDate && f.from.isValid() && f.to.isValid()) {
        const int months = (f.to.year() - f.from.year()) * 12 + (f.to.month() - f.from.month()) + 1;
        n = std::max(1, months);
    }
    if (typeMonths && n > *typeMonths) n = *typeMonths;
    return n;
}

SalesStatFilter ResolveSalesDay(const QSqlDatabase& db, SalesStatFilter f, bool openedForCashDay, int cashDaySalesDay) {
    f.cashDayOnly = openedForCashDay;
    f.salesDay = openedForCashDay ? cashDaySalesDay : 0;
    if (!openedForCashDay && f.openingDay && f.pos > 0 && !f.excludePos) {
        // The first session of that point of sale opened on the day, in the order the sessions
        // are kept (point of sale, then sales day).
        const QVariant day = scalar(db, QStringLiteral("SELECT MIN(SalesDay) FROM cashreg WHERE Pos = ? AND DateIn = ?"), {f.pos, f.date});
        // MIN over no rows yields NULL, which becomes -1. With cashDayOnly set, the condition then
        // asks for sales day -1 instead of widening to all sessions.
        f.salesDay = day.isValid() && !day.isNull() ? day.toInt() : -1;
        f.cashDayOnly = true;
    }
    return f;
}

// Spreads a payment evenly over the months of its type: 120 paid for 12 months, with a period
// touching 3, gives 30. Empty when the type has no months, which also keeps the division from
// zero.
std::optional<Money> AllocatedInPeriod(Money paid, std::optional<int> typeMonths, const SalesStatFilter& f) {
    if (!typeMonths || *typeMonths <= 0) return std::nullopt;
    const int n = PeriodMonthCount(f, *typeMonths);
    // The whole payment once the period covers every month of the type.
    if (n >= *typeMonths) return RoundToCents(paid);
    // Rounded once, at the end. 100 over 3 months gives 33.33 for one month, so three single
    // months add up to 99.99, while a period covering all three returns the full 100 above.
    return RoundToCents(paid.toDouble() / double(*typeMonths) * double(n));
}

// An empty check never cancels.
void ThrowIfCancelled(const SalesCancelCheck& cancelled) {
    if (cancelled && cancelled()) throw SalesStatCancelled{};
}

SalesStatRead::SalesStatRead(const QSqlDatabase& db) : db_(db) {
    own_ = db_.transaction();
    if (own_ && db_.driverName() == QLatin1String("QPSQL")) {
        try {
            // Gives all statements one snapshot, so totals and rows agree while sales go on.
            // PostgreSQL accepts the isolation level only before the transaction's first query, so
            // this must stay first.
            execSql(db_, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
            // Without compiling (jit), and each statement planned for its own values: a page's
            // statements are kept prepared, and after a few runs PostgreSQL would run them by one
            // plan made for no values at all, which takes a period's date range for a handful of
            // payments (a nested loop of index probes over a year's payments, 2.4 times slower
            // than the hash join the values themselves get). Planning costs milliseconds.
            execSql(db_, QStringLiteral("SELECT set_config('jit', 'off', true), set_config('plan_cache_mode', 'force_custom_plan', true)"));
        } catch (...) {
            // A destructor does not run for a constructor that throws, so the transaction is ended
            // here.
            db_.rollback();
            throw;
        }
    }
}

// Only a transaction begun here is ended. Rolling back also drops the settings made local to it.
SalesStatRead::~SalesStatRead() {
    if (own_) db_.rollback();
}

// ---- Pages ----

int StatPage::column(const QString& field) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// An unknown field or a row shorter than the columns gives an empty value. Otherwise the reference
// points into the page and lasts only while its rows stay unchanged.
const StatValue& StatPage::value(size_t row, const QString& field) const {
    static const StatValue none;
    const int c = column(field);
    if (c < 0 || row >= rows.size() || size_t(c) >= rows[row].size()) return none;
    return rows[row][size_t(c)];
}

namespace {

// Texts, dates and empty values count as a default Money, so totalling such a column raises no
// error.
Money asMoney(const StatValue& v) {
    if (const auto* m = std::get_if<Money>(&v)) return *m;
    if (const auto* i = std::get_if<qint64>(&v)) return Money::fromUnits(*i);
    if (const auto* d = std::get_if<double>(&v)) return Money::fromDouble(*d);
    return Money();
}

}  // namespace

Money StatPage::money(size_t row, const QString& field) const { return asMoney(value(row, field)); }

Money StatPage::total(const QString& field) const {
    Money sum;
    for (size_t r = 0; r < rows.size(); ++r) sum += money(r, field);
    return sum;
}

double StatPage::numberTotal(const QString& field) const {
    double sum = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const StatValue& v = value(r, field);
        if (const auto* i = std::get_if<qint64>(&v)) sum += double(*i);
        else if (const auto* d = std::get_if<double>(&v)) sum += *d;
        else if (const auto* m = std::get_if<Money>(&v)) sum += m->toDouble();
    }
    return sum;
}

QString StatDisplayText(const StatValue& v) {
    struct Visitor {
        QString operator()(std::monostate) const { return QString(); }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(double d) const { return formatDecimalNumber(d); }
        QString operator()(const Money& m) const { return FormatMoney(m); }
        QString operator()(const QString& s) const { return s; }
        QString operator()(const QDate& d) const { return QLocale().toString(d, QLocale::ShortFormat); }
        QString operator()(const QDateTime& t) const { return QLocale().toString(t, QLocale::ShortFormat); }
    };
    return std::visit(Visitor{}, v);
}

QStringList StatPageLines(const StatPage& page) {
    QStringList out;
    QStringList header;
    for (const StatColumn& c : page.columns)
        if (c.visible) header << GetCaption(c.caption);
    out << header.join(QLatin1Char('\t'));
    for (const auto& row : page.rows) {
        QStringList cells;
        // A short row still gets an empty cell for each missing visible column, which keeps the
        // field positions equal on every line.
        for (size_t i = 0; i < page.columns.size(); ++i)
            if (page.columns[i].visible) {
                // A tab inside a text would shift every later field of the line.
                QString text = i < row.size() ? StatDisplayText(row[i]) : QString();
                cells << text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            }
        out << cells.join(QLatin1Char('\t'));
    }
    return out;
}

}  // namespace vd
