#pragma once
// A restaurant table's clock and the split selection of its lines, as rules without a window:
// the clock charges the table's minute product (priced per hour) for the minutes it ran, at the
// member's or the day visitor's prices; the selection holds how many units of each line a split
// payment pays.
#include "core/base/money.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <map>
#include <vector>

namespace vd {

// Who is charged the table's time: the two keys of the member/day-visitor question.
enum class ClockPayer { Member = 1, DayVisitor = 2 };

// The per-hour prices of a minute product for the payer: a member pays PriceInclVAT, Price and Vat,
// a day visitor PriceInclVatPur, PricePur and VatPur.
struct ClockPrices {
    Money inclPerHour;
    Money exclPerHour;
    double vatPercent = 0;
};
ClockPrices ClockPricesOf(const QVariantMap& product, ClockPayer payer);

// The minutes a clock started at `start` ran until `now`, any part of a minute counting whole.
// Real time elapses: a night of a daylight-saving change counts the hour it really ran. A start
// after `now` (a time of day without its date past midnight) counts from the day before.
int TableClockMinutes(const QDateTime& start, const QDateTime& now);
// What the running clock shows: the time since `start` as "hh:mm:ss" (past midnight as above).
QString TableClockText(const QDateTime& start, const QDateTime& now);

// The time line of a stretch of `minutes`: each amount the minutes' share of the hour price,
// rounded to cents; VAT the difference.
struct ClockCharge {
    int minutes = 0;
    Money incl;
    Money excl;
    Money vat;
    double vatPercent = 0;
};
ClockCharge TableClockCharge(const ClockPrices& prices, int minutes);

// The selection of a split payment: units per line ID.
class TableSelection {
public:
    TableSelection() = default;
    explicit TableSelection(std::map<int, int> units) : units_(std::move(units)) {}
    // "+": a line not selected gets 1, else one more while below its quantity (as a whole number).
    void plus(int lineId, double lineAmount);
    // "-": one less; at 1 the line leaves the selection; a line not selected stays so.
    void minus(int lineId);
    void clear() { units_.clear(); }
    bool empty() const { return units_.empty(); }
    // The selected units of the line; 0 when it is not selected.
    int selected(int lineId) const;
    // What the selected units of a line come to at its unit price, to cents; 0 when not selected.
    Money priceSelected(int lineId, Money unitPrice) const;
    const std::map<int, int>& units() const { return units_; }

private:
    std::map<int, int> units_;
};

}  // namespace vd
