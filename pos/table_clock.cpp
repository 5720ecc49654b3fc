/*
 * Turns a table clock's run into a price and counts the units a split payment takes. For a charge,
 * the payer picks the set of price columns, the elapsed time becomes whole minutes, and the hour
 * prices are scaled by them. The selection is separate and keeps its counts in memory only.
 */
#include "pos/table_clock.h"

#include "core/db/columns.h"
#include "core/db/table_rows.h"

#include <cmath>

namespace vd {

namespace {
// Milliseconds from `start` to `now` in real time; a start later than now is a day earlier.
qint64 elapsedMs(const QDateTime& start, const QDateTime& now) {
    QDateTime from = start;
    // Start 23:50 and now 00:10 on the same date: one day back gives 20 minutes.
    if (now < from) from = from.addDays(-1);
    return from.msecsTo(now);
}
}  // namespace

ClockPrices ClockPricesOf(const QVariantMap& product, ClockPayer payer) {
    namespace p = tbl::Products;
    const bool member = payer == ClockPayer::Member;
    ClockPrices c;
    c.inclPerHour = Money::fromVariant(valueOf(product, member ? p::PriceInclVAT : p::PriceInclVatPur));
    c.exclPerHour = Money::fromVariant(valueOf(product, member ? p::Price : p::PricePur));
    c.vatPercent = valueOf(product, member ? p::Vat : p::VatPur).toDouble();
    return c;
}

int TableClockMinutes(const QDateTime& start, const QDateTime& now) {
    if (!start.isValid() || !now.isValid()) return 0;
    const qint64 ms = elapsedMs(start, now);
    // 61000 ms gives 1 + 1 = 2 minutes, exactly 60000 ms gives 1, and 0 ms gives 0.
    return int(ms / 60000 + (ms % 60000 > 0 ? 1 : 0));
}

QString TableClockText(const QDateTime& start, const QDateTime& now) {
    if (!start.isValid() || !now.isValid()) return QString();
    const qint64 s = elapsedMs(start, now) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

ClockCharge TableClockCharge(const ClockPrices& prices, int minutes) {
    ClockCharge c;
    c.minutes = minutes;
    c.incl = RoundToCents(prices.inclPerHour.times(minutes / 60.0));
    c.excl = RoundToCents(prices.exclPerHour.times(minutes / 60.0));
    // Taken from the two rounded amounts, so net plus VAT matches the charged price to the cent.
    c.vat = RoundToCents(c.incl - c.excl);
    c.vatPercent = prices.vatPercent;
    return c;
}

void TableSelection::plus(int lineId, double lineAmount) {
    const auto it = units_.find(lineId);
    if (it == units_.end()) {
        units_[lineId] = 1;
        return;
    }
    // The quantity is truncated, so a line of 2.5 stops at 2; the first unit skips this check,
    // which lets a line of 0.5 be selected.
    if (it->second < int(lineAmount)) ++it->second;
}

void TableSelection::minus(int lineId) {
    const auto it = units_.find(lineId);
    if (it == units_.end()) return;
    if (it->second <= 1)
        units_.erase(it);
    else
        --it->second;
}

int TableSelection::selected(int lineId) const {
    const auto it = units_.find(lineId);
    return it == units_.end() ? 0 : it->second;
}

Money TableSelection::priceSelected(int lineId, Money unitPrice) const {
    const int n = selected(lineId);
    return n == 0 ? Money() : RoundToCents(unitPrice * n);
}

}  // namespace vd
