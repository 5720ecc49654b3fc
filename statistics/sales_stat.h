#pragma once
// The sales statistics: what was sold and paid in a date or a period, read from the booked
// payments and what they paid for. Everything here reads; the screen computes one page at a
// time off its own thread, on a connection of that thread.
//
// Every page's query carries the same selection conditions, built from the filter panel by one
// pure function (SalesConditions), so that the pages, the VAT breakdown and the allocation
// always agree on which payments a choice selects. Every value is bound; a province or a club
// is a value like any other.
#include "core/base/money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace vd {

class TData;

constexpr int kNothingChosen = -1;  // a lookup box of the filter panel with nothing chosen
constexpr int kPaymentMethodMonthly = 3;
constexpr int kPaymentMethodBasket = 777;

// The filter panel as the compute reads it.
struct SalesStatFilter {
    bool singleDate = true;  // rgWhen: item 0 one date (dtpDate), item 1 a period (dtpFrom..dtpTo)
    QDate date, from, to;
    // The sales-day condition: opened from the cash count, or the opening-day option found a
    // session (salesDay -1 when it found none: no payment matches).
    bool cashDayOnly = false;
    int salesDay = 0;
    bool leaveOutMonthly = false;  // cbMonthly: payment method 3 left out
    int user = kNothingChosen;     // dbcbuser
    int pos = kNothingChosen;      // dbCBPOS
    bool excludePos = false;       // cbExcl: every point of sale but the chosen one
    bool openingDay = false;       // cbOpening
    std::optional<int> province;   // DBLCBProv1 (no choice: empty)
    std::optional<int> club;       // DBLCBClub1
    int location = kNothingChosen;       // DBLCBLoc
    int paymentMethod = kNothingChosen;  // DBCBpaymethod
    int inscriptionType = kNothingChosen;  // DBCBInsTypes (inscriptions page, allocation)
    int membershipType = kNothingChosen;   // DBCBMSTypes (memberships page)
    int productType = kNothingChosen;      // dblcProdType (products page)
    QString vatText;                       // nevat (products page); blanks: no condition
    bool showAlloc = false;                // cbShowAlloc
};

// The standard selection conditions, each a bit.
enum SalesCondition : unsigned {
    kCondSalesDay = 1u << 0,
    kCondDate = 1u << 1,  // the one date or the period
    kCondMonthly = 1u << 2,
    kCondUser = 1u << 3,
    kCondPos = 1u << 4,
    kCondProvince = 1u << 5,
    kCondClub = 1u << 6,
    kCondLocation = 1u << 7,
    kCondPaymentMethod = 1u << 8,
    kAllSalesConditions = (1u << 9) - 1,
};

// The columns the conditions test; ofAlias("b") names those of booked payment b. A page whose
// user or point of sale sits on another table (the sale, its lines) replaces that column.
struct SalesColumns {
    QString salesDay, date, paymentMethod, user, pos, province, club, location;
    static SalesColumns ofAlias(const QString& alias);
};

// A piece of SQL (each part " AND ...") with the values of its '?' in order.
struct SalesSql {
    QString text;
    QVariantList params;
};

// The conditions of `which` that the filter asks for, in their fixed order: sales day, date or
// period, monthly payments, user, point of sale, province, club, location, payment method.
// `dayState` (the detailed state of one day): the one date whatever rgWhen says, and no user,
// point of sale, location or payment method; the sales day, monthly, province and club still
// apply. Both bounds of a period are included as they stand (a start after the end: no rows).
SalesSql SalesConditions(const SalesStatFilter& filter, bool dayState, const SalesColumns& columns,
                         unsigned which = kAllSalesConditions);

// The months of the chosen period, both ends' months counted (15 January - 10 March: 3; a start
// after the end: 1; one date: 1), at most `typeMonths` when that is given and smaller.
int PeriodMonthCount(const SalesStatFilter& filter, std::optional<int> typeMonths);

// The filter of a compute: opened for a cash day, the sales day of that session; otherwise, with
// the opening-day option, a point of sale chosen and not excluded, the sales day of that point
// of sale's first session opened on `date` (-1 when none was). Otherwise the filter as it is,
// without the sales-day condition.
SalesStatFilter ResolveSalesDay(const QSqlDatabase& db, SalesStatFilter filter, bool openedForCashDay, int cashDaySalesDay);

// The part of an inscription payment that falls into the chosen period: the payment spread
// evenly over its type's months, times the months of the period (PeriodMonthCount, at most the
// type's). Nothing for a type without months.
std::optional<Money> AllocatedInPeriod(Money paid, std::optional<int> typeMonths, const SalesStatFilter& filter);

// A compute the user cancelled: thrown between rows when `cancelled` says so.
struct SalesStatCancelled {};
using SalesCancelCheck = std::function<bool()>;  // true once the user pressed Cancel
void ThrowIfCancelled(const SalesCancelCheck& cancelled);

// One compute's reads: every statement of a page sees the same moment of the club (a payment
// booked at a desk meanwhile counts on all of them or on none). On PostgreSQL the server does
// not compile the statements first, which costs more than they run, and plans each for its own
// values (never one generic plan of a kept statement). Read only; rolled back when it ends.
class SalesStatRead {
public:
    explicit SalesStatRead(const QSqlDatabase& db);
    ~SalesStatRead();
    SalesStatRead(const SalesStatRead&) = delete;
    SalesStatRead& operator=(const SalesStatRead&) = delete;

private:
    QSqlDatabase db_;
    bool own_ = false;
};

// ---- The pages' rows ----

// One cell of a page: nothing, a whole number, a decimal number, money, text, a date, a moment.
using StatValue = std::variant<std::monostate, qint64, double, Money, QString, QDate, QDateTime>;

struct StatColumn {
    QString field;     // the field's name ("AmountPaid")
    int caption = 0;   // the column header's caption number
    bool sum = false;  // a footer total
    bool visible = true;
};

// The rows of one page in the order the page shows them.
struct StatPage {
    std::vector<StatColumn> columns;
    std::vector<std::vector<StatValue>> rows;

    int column(const QString& field) const;  // -1 when the page has no such field
    const StatValue& value(size_t row, const QString& field) const;
    Money money(size_t row, const QString& field) const;  // money or a number as money; else 0
    // The footer total of a column: the sum of its money or numbers.
    Money total(const QString& field) const;
    double numberTotal(const QString& field) const;
};

// A cell as the grid shows it: money with two decimals, numbers as they are, dates short.
QString StatDisplayText(const StatValue& value);

// The page as lines for its printed report: line 0 the visible columns' headers, then one line
// per row, the visible columns' texts joined by a tab.
QStringList StatPageLines(const StatPage& page);

}  // namespace vd
