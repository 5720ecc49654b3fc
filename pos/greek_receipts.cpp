/*
 * Turns one payment into a page of texts placed on the pre-printed form. The public builders read
 * their rows from the database and gather ready-formatted texts in a `Form`, which `newForm`
 * starts with the client and the clock. `layoutOf` then gives those texts their places, so
 * database access stays in the builders and their helpers, and geometry stays in `layoutOf` and
 * the `Place` constants. Nothing is written to the database, and no state is kept between calls.
 */
#include "pos/greek_receipts.h"

#include "core/base/money.h"
#include "core/base/person_names.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/vat_split.h"

#include <QLocale>
#include <cmath>
#include <map>

namespace vd {

namespace {

// Captions for the single item row of a card top-up, which has no product or type name to print.
constexpr int kCapMoneyCardLoaded = 1486;
constexpr int kCapMinutesCardLoaded = 1487;

// The form's fields: left, top, width and height in millimetres.
struct Place {
    double left, top, width, height;
};
constexpr Place kClientName{21.7, 31.8, 17.7, 4.2};
constexpr Place kClientAddress{21.7, 36.5, 15.3, 4.2};
constexpr Place kFixed1{21.7, 44.5, 16.9, 4.2};
constexpr Place kFixed2{21.7, 49.2, 16.9, 4.2};
constexpr Place kNumber{140.2, 43.9, 18.3, 4.2};
constexpr Place kDate{140.2, 48.7, 15.1, 4.2};
constexpr Place kTime{182.6, 48.7, 15.1, 4.2};
// The five item columns share one top and one height, so that row n of each column lies on the
// same line of the form. At 4.5 mm a row the height holds ten full rows (45.8 / 4.5 = 10.2).
constexpr double kItemsTop = 66.7, kItemsHeight = 45.8;
constexpr Place kDescriptions{39.7, kItemsTop, 75.4, kItemsHeight};
constexpr Place kQuantities{132.3, kItemsTop, 12.4, kItemsHeight};
constexpr Place kUnitPrices{145.0, kItemsTop, 19.8, kItemsHeight};
constexpr Place kAmounts{165.6, kItemsTop, 21.4, kItemsHeight};
constexpr Place kPercentages{187.9, kItemsTop, 11.4, kItemsHeight};
// The rates, their VAT and the three totals start at the same height; 11.4 mm holds two full rows
// of 4.5 mm.
constexpr double kSummaryTop = 116.4, kSummaryHeight = 11.4;
constexpr Place kRates{20.6, kSummaryTop, 11.9, kSummaryHeight};
constexpr Place kRateVat{56.6, kSummaryTop, 26.2, kSummaryHeight};
constexpr Place kTotalExcl{115.9, kSummaryTop, 25.7, kSummaryHeight};
constexpr Place kTotalVat{141.8, kSummaryTop, 19.3, kSummaryHeight};
constexpr Place kTotalIncl{161.9, kSummaryTop, 36.8, kSummaryHeight};

// One string in `lines` is one row of the field, so a single value is passed as a list of one.
TicketField field(const Place& p, QStringList lines, TicketAlign align = TicketAlign::Left) {
    TicketField f;
    f.leftMm = p.left;
    f.topMm = p.top;
    f.widthMm = p.width;
    f.heightMm = p.height;
    f.lines = std::move(lines);
    f.align = align;
    return f;
}

// Up to ten significant digits without trailing zeros: 24.0 gives "24" and 6.5 gives "6.5".
QString percentText(double p) { return QString::number(p, 'g', 10); }

// A quantity within 1e-9 of a whole number prints without decimals, so a rounding residue such as
// 3.0000000000000004 still gives "3"; anything else gets two decimals, 1.5 giving "1.50".
QString quantityText(double q) {
    if (std::fabs(q - std::round(q)) < 1e-9) return QString::number(qint64(std::llround(q)));
    return QString::number(q, 'f', 2);
}

// One row across the five item columns, already formatted. A column that does not apply holds an
// empty text.
struct Item {
    QString description, quantity, unitPrice, amount, percent;
};

// The values of one receipt before they get a place. `date` and `now` are separate because a
// product sale prints the order's date, while the time printed comes from `now`. What a builder
// leaves unset prints as blank.
struct Form {
    QString name, address, number;
    QDate date;
    QDateTime now;
    std::vector<Item> items;
    QString totalExcl, totalVat, totalIncl;
    std::vector<std::pair<QString, QString>> summary;  // rate, VAT
};

TicketLayout layoutOf(const Form& f) {
    TicketLayout t;
    t.pageWidthMm = kGreekFormWidthMm;
    t.pageHeightMm = kGreekFormHeightMm;
    t.marginLeftMm = t.marginRightMm = t.marginTopMm = t.marginBottomMm = 0.0;
    t.fontFamily = QStringLiteral("Arial");
    t.fontSize = 9;
    t.fieldLineMm = 4.5;  // the form's rows
    const TicketAlign R = TicketAlign::Right;
    t.fields.push_back(field(kClientName, {f.name}));
    t.fields.push_back(field(kClientAddress, {f.address}));
    t.fields.push_back(field(kFixed1, {QStringLiteral(".    ")}));
    t.fields.push_back(field(kFixed2, {QStringLiteral(".    ")}));
    t.fields.push_back(field(kNumber, {f.number}));
    // The date follows the default locale's short format, whereas the time below has a fixed
    // 24-hour pattern.
    t.fields.push_back(field(kDate, {QLocale().toString(f.date, QLocale::ShortFormat)}));
    t.fields.push_back(field(kTime, {f.now.time().toString(QStringLiteral("HH:mm"))}));
    // Each item adds exactly one string to each of the five lists, an empty one included. Skipping
    // an empty value would move the later rows of that column up beside the wrong item.
    QStringList d, q, u, a, p;
    for (const Item& i : f.items) {
        d << i.description;
        q << i.quantity;
        u << i.unitPrice;
        a << i.amount;
        p << i.percent;
    }
    t.fields.push_back(field(kDescriptions, d));
    t.fields.push_back(field(kQuantities, q, R));
    t.fields.push_back(field(kUnitPrices, u, R));
    t.fields.push_back(field(kAmounts, a, R));
    t.fields.push_back(field(kPercentages, p, R));
    // Rates and VAT amounts are paired by row in the same way; with no summary both fields get no
    // rows.
    QStringList rates, vats;
    for (const auto& [rate, vat] : f.summary) {
        rates << rate;
        vats << vat;
    }
    t.fields.push_back(field(kRates, rates, R));
    t.fields.push_back(field(kRateVat, vats, R));
    t.fields.push_back(field(kTotalExcl, {f.totalExcl}, R));
    t.fields.push_back(field(kTotalVat, {f.totalVat}, R));
    t.fields.push_back(field(kTotalIncl, {f.totalIncl}, R));
    return t;
}

// Sets the client, the time and a default date. A builder with a date of its own must replace it
// after this call.
Form newForm(const TData& data, const GreekReceiptContext& ctx) {
    Form f;
    // The clock is read once, so that date and time come from the same moment even around
    // midnight.
    f.now = ctx.now.isValid() ? ctx.now : QDateTime::currentDateTime();
    f.date = f.now.date();
    if (ctx.memberNo > 0) {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT Name, Interjection, Lastname, Address FROM Members WHERE Number = ?"),
                              {ctx.memberNo});
        // A member number without a row leaves name and address empty, as number 0 does.
        if (q.next()) {
            f.name = GetFullName(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
            f.address = q.value(3).toString();
        }
    }
    return f;
}

QString money(const QVariant& v) { return FormatMoney(Money::fromVariant(v)); }

// The booked payment's three totals.
bool bookedTotals(const TData& data, int bookedPaymentId, Form& f) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT AmountExclVat, AmountVAT, AmountInclVat FROM BookedPayments WHERE ID = ?"),
                          {bookedPaymentId});
    // Without the payment's row `f` is left untouched, its totals still empty texts.
    if (!q.next()) return false;
    f.totalExcl = money(q.value(0));
    f.totalVat = money(q.value(1));
    f.totalIncl = money(q.value(2));
    return true;
}

}  // namespace

TicketLayout BuildGreekProductReceipt(const TData& data, int orderNo, const GreekReceiptContext& ctx) {
    QSqlQuery order = execSql(data.database(),
                              QStringLiteral("SELECT SaleDate, AmountExclVAT, AmountVAT, AmountInclVAT FROM Orders WHERE OrderNo = ?"),
                              {orderNo});
    if (!order.next()) return {};
    Form f = newForm(data, ctx);
    f.number = QString::number(orderNo);
    // Replaces the day that `newForm` took from the clock.
    f.date = order.value(0).toDate();
    // The totals are those stored with the order, not a sum of the lines read below.
    f.totalExcl = money(order.value(1));
    f.totalVat = money(order.value(2));
    f.totalIncl = money(order.value(3));
    // The map adds up the VAT per percentage and keeps the rates ascending, which gives the
    // summary its order. Lines at 24, 13 and 24 percent with VAT 2.40, 1.30 and 4.80 become 13:
    // 1.30 and 24: 7.20.
    std::map<double, Money> vatByRate;
    QSqlQuery lines = execSql(data.database(),
                              QStringLiteral("SELECT ProductName, Amount, Price, PriceInclVAT, VATproc, VAT FROM OrdersList "
                                             "WHERE OrderNo = ? ORDER BY IDN"),
                              {orderNo});
    while (lines.next()) {
        const double rate = lines.value(4).toDouble();
        f.items.push_back({lines.value(0).toString(), quantityText(lines.value(1).toDouble()), money(lines.value(2)),
                           money(lines.value(3)), percentText(rate)});
        vatByRate[rate] += Money::fromVariant(lines.value(5));
    }
    for (const auto& [rate, vat] : vatByRate) f.summary.emplace_back(percentText(rate), FormatMoney(vat));
    return layoutOf(f);
}

TicketLayout BuildGreekReservationReceipt(const TData& data, int resId, const QString& amountText, int bookingLineId,
                                          const GreekReceiptContext& ctx) {
    QSqlQuery res = execSql(data.database(), QStringLiteral("SELECT Name, VatPercent FROM Resourses WHERE ID = ?"), {resId});
    if (!res.next()) return {};
    const double rate = res.value(1).toDouble();
    // The trimmed text is parsed for the VAT split and the totals; the item row prints
    // `amountText` as it was passed.
    const Money amount = Money::fromString(amountText.trimmed());
    const InclVatSplit split = SplitInclVat(amount, rate);
    Form f = newForm(data, ctx);
    f.number = QString::number(bookingLineId);
    // The quantity is always 1, so unit price and amount are the same text.
    f.items.push_back({res.value(0).toString(), QStringLiteral("1"), amountText, amountText, percentText(rate)});
    f.totalExcl = FormatMoney(split.excl);
    f.totalVat = FormatMoney(split.vat);
    f.totalIncl = FormatMoney(amount);
    f.summary.emplace_back(percentText(rate), FormatMoney(split.vat));
    return layoutOf(f);
}

TicketLayout BuildGreekInscriptionReceipt(const TData& data, bool membership, int inscriptionId, int membershipId,
                                          const QString& amountText, int bookedPaymentId, const GreekReceiptContext& ctx) {
    // Only the query for the chosen kind runs. Both select name and rate in the same order, so the
    // reading below serves either.
    QSqlQuery type = membership
                         ? execSql(data.database(),
                                   QStringLiteral("SELECT T.Name, T.VATPercent FROM MemberShips M JOIN MShipsTypes T ON T.ID = M.MShipID "
                                                  "WHERE M.ID = ?"),
                                   {membershipId})
                         : execSql(data.database(),
                                   QStringLiteral("SELECT T.Name, T.VATPercent FROM Inscriptions I JOIN InscrTypes T ON T.ID = I.SubscrID "
                                                  "WHERE I.ID = ?"),
                                   {inscriptionId});
    Form f = newForm(data, ctx);
    // A membership carries its own number, an inscription its own.
    f.number = QString::number(membership ? membershipId : inscriptionId);
    // These defaults stand when no type is found: the receipt is still built, with an empty
    // description and "0" as its percentage.
    QString typeName;
    double rate = 0;
    if (type.next()) {
        typeName = type.value(0).toString();
        rate = type.value(1).toDouble();
    }
    f.items.push_back({typeName, QStringLiteral("1"), amountText, amountText, percentText(rate)});
    // Must come before the summary row, which takes its VAT from the total filled here. The totals
    // come from the booked payment, not from `amountText`.
    bookedTotals(data, bookedPaymentId, f);
    f.summary.emplace_back(percentText(rate), f.totalVat);
    return layoutOf(f);
}

TicketLayout BuildGreekClubReceipt(const TData& data, const QString& loadedText, bool moneyCard, int bookedPaymentId,
                                   const GreekReceiptContext& ctx) {
    Form f = newForm(data, ctx);
    // The top-up carries the number of its booked payment.
    f.number = bookedPaymentId > 0 ? QString::number(bookedPaymentId) : QString();
    // Quantity and percentage do not apply to a top-up and stay empty.
    f.items.push_back({GetCaption(moneyCard ? kCapMoneyCardLoaded : kCapMinutesCardLoaded), QString(), loadedText, loadedText,
                       QString()});
    // The loaded text goes in unparsed as both totals; the VAT total and the summary are left
    // empty.
    f.totalExcl = loadedText;
    f.totalIncl = loadedText;
    return layoutOf(f);
}

}  // namespace vd
