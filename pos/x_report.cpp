/*
 * Turns booked sales into the layouts of the X and Z reports, from small tickets to A4 and Letter
 * pages. Most builders take rows already read as XZData, let grouped sum them per payment method
 * and other keys, sort the groups and write them out as bands; the detail report has its own
 * reader and works on order lines. BuildXStateTickets reads the rows once and joins several small
 * tickets into one layout with ComposeXReports. StandardZTicketParts offers the same small
 * builders as functions for the Z tickets. The loops that print one band per user, type or point
 * of sale rely on the sort just before them, or in the reader, to keep equal keys together.
 */
#include "pos/x_report.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "pos/points_of_sale.h"
#include "pos/restaurant_tickets.h"
#include "pos/ticket_builders.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace vd {

namespace {

constexpr int kCapVatPercent = 118;
constexpr int kCapClubCard = 129;
constexpr int kCapDirectDebit = 130;
constexpr int kCapQuantity = 139;
constexpr int kCapCash = 142;
constexpr int kCapProduct = 143;
constexpr int kCapIncl = 154;
constexpr int kCapExcl = 155;
constexpr int kCapTotal = 166;
constexpr int kCapVat = 173;
constexpr int kCapVatAmount = 415;
constexpr int kCapDishes = 631;
constexpr int kCapTakeAway = 1165;

// In the reports below brutto is the sum of all payment methods shown, netto the sum of those
// whose debit flag is 1.
const QString kBrutto = QStringLiteral("brutto");
const QString kNetto = QStringLiteral("netto");

// The mask "0.00": two decimals with a point, whatever the workstation's separator.
QString mask00(Money m) { return QString::number(RoundToCents(m).toDouble(), 'f', 2); }
QString shortDate(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }
QString shortTime(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); }
// Whole quantities print without decimals and others with two: 3.0 gives "3" and 2.5 gives "2.50".
// The tolerance lets a sum that misses a whole number by a tiny floating-point error still print
// as whole.
QString quantity(double q) {
    if (std::fabs(q - std::round(q)) < 1e-9) return QString::number(qint64(std::llround(q)));
    return QString::number(q, 'f', 2);
}

TicketLayout newTicket() { return NewTicketLayout(); }

TicketLayout newPage(double widthMm, double heightMm) { return PageLayout(widthMm, heightMm, 15.0, 10); }

// Three sums: including, excluding and VAT.
struct Sums {
    Money incl, excl, vat;
    void add(const XZRow& r) {
        incl += r.incl;
        excl += r.excl;
        vat += r.vat;
    }
    void add(const Sums& s) {
        incl += s.incl;
        excl += s.excl;
        vat += s.vat;
    }
};

// One grouped row of the X data: a payment method of a user at a point of sale (the keys a
// report does not group by stay 0).
struct Group {
    int payMethod = 0;
    QString pmName;
    int userId = 0;
    QString username;
    int pos = 0;
    int prodType = 0;
    // Tells rows without a product type from rows of a type numbered 0, since prodType is 0 for
    // both.
    bool hasProdType = false;
    QString pTypeName;
    bool debit = false;
    Sums all;
};

// Callers fill this by position, in the order user, point of sale, product type: {true, true,
// false} groups by user and point of sale. The payment method is always part of the key and has no
// switch.
struct GroupBy {
    bool user = false;
    bool pos = false;
    bool prodType = false;
};

// A row without the flag counts as not debit, so it enters brutto but not netto.
bool debitRow(const XZRow& r) { return r.debit.value_or(0) == 1; }

// Sums the rows that `keep` accepts into one Group per payment method and chosen key. With cash
// rows of 10 and 5 for user 1 and 20 for user 2, grouping by user gives 15 and 20, and without it
// a single 35. No accepted rows give an empty vector.
template <class Keep>
std::vector<Group> grouped(const XZData& data, GroupBy by, Keep keep) {
    using Key = std::tuple<int, int, int, int, bool>;
    std::map<Key, Group> groups;
    for (const XZRow& r : data.rows) {
        if (!keep(r)) continue;
        // A key that is not grouped by is set to 0 for each row, which makes the rows fall
        // together over it. The last member keeps a missing product type apart from type 0.
        const Key key{r.payMethod, by.user ? r.userId : 0, by.pos ? r.pos : 0, by.prodType ? r.prodType.value_or(0) : 0,
                      by.prodType && r.prodType.has_value()};
        // try_emplace adds an empty group just for a new key; the names are then filled from the
        // first row met, while the amounts of each row are added below.
        auto [it, fresh] = groups.try_emplace(key);
        Group& g = it->second;
        if (fresh) {
            g.payMethod = r.payMethod;
            g.pmName = r.pmName;
            g.userId = by.user ? r.userId : 0;
            g.username = by.user ? r.username : QString();
            g.pos = by.pos ? r.pos : 0;
            g.hasProdType = by.prodType && r.prodType.has_value();
            g.prodType = g.hasProdType ? *r.prodType : 0;
            g.pTypeName = g.hasProdType ? r.pTypeName : QString();
            // The flag is not part of the key, so the first row decides for the whole group. Netto
            // is right as long as the rows of one payment method agree on it.
            g.debit = debitRow(r);
        }
        g.all.add(r);
    }
    std::vector<Group> out;
    out.reserve(groups.size());
    // The map hands the groups out ordered by payment method, then user, point of sale and product
    // type. The stable sorts of the callers keep this order inside equal names, so the methods of
    // one user stay in number order.
    for (auto& [key, g] : groups) out.push_back(std::move(g));
    return out;
}

// The user number breaks ties between equal names: two users with the same name form two separate
// runs, which the reports that start a new band at each change of userId need.
void byUserName(std::vector<Group>& groups) {
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return std::tie(a.username, a.userId) < std::tie(b.username, b.userId);
    });
}

// A point of sale of 0 or below means no filter, and the rows of every point of sale pass.
auto ofPos(int pos) {
    return [pos](const XZRow& r) { return pos <= 0 || r.pos == pos; };
}

TicketCell left(const QString& text, int width = 3) { return {text, width, TicketAlign::Left}; }
TicketCell right(const QString& text, int width = 1) { return {text, width, TicketAlign::Right}; }

TicketBand band(const QString& name) {
    TicketBand b;
    b.name = name;
    return b;
}

// Adds nothing when the count is zero or negative, so a report without dishes has no such band at
// all.
void dishBand(TicketLayout& t, int dishes) {
    if (dishes <= 0) return;
    TicketBand b = band(QStringLiteral("dishes"));
    b.lines.push_back(textLine(GetCaption(kCapDishes) + QStringLiteral(": ") + QString::number(dishes)));
    t.bands.push_back(std::move(b));
}

// Seven lines are written whatever the fields hold; an empty user name, as when the report is for
// all users, leaves a blank line and the lines below keep their places.
void clubTitle(TicketBand& b, const XReportTitle& title, TicketAlign align) {
    b.lines.push_back(textLine(title.title, align, true));
    b.lines.push_back(textLine(title.dateLine, align));
    b.lines.push_back(textLine(title.userName, align));
    b.lines.push_back(textLine(title.club.name, align, true));
    b.lines.push_back(textLine(title.club.addressLine, align));
    b.lines.push_back(textLine(QStringLiteral("tel. ") + title.club.phone, align));
    b.lines.push_back(textLine(title.club.vatNo, align));
}

// A line of a page report: a name and the three amounts excluding, VAT and including.
TicketLine threeAmounts(const QString& name, const Sums& s, bool bold = false) {
    return cellsLine({left(name, 4), right(mask00(s.excl), 2), right(mask00(s.vat), 2), right(mask00(s.incl), 2)}, bold);
}

// The widths 4, 2, 2 and 2 must match those of threeAmounts, or the headings no longer stand over
// their amounts.
TicketLine threeHeaders(const QString& first = {}) {
    return cellsLine({left(first, 4), right(GetCaption(kCapExcl), 2), right(GetCaption(kCapVatAmount), 2),
                      right(GetCaption(kCapIncl), 2)},
                     true);
}

}  // namespace

// Reads the club's own row of Registration. When there is no such row the fields stay empty and
// the report is still built, with blank title lines.
XReportClub ReadXReportClub(const TData& data) {
    XReportClub c;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Name, Address, ZipCode, City, Phone, CompanyVatNo FROM Registration WHERE ID = ?"),
                          {data.registrationRowId()});
    if (q.next()) {
        c.name = q.value(0).toString();
        // Street, postcode and city are joined as "Street 1 , 1000 , Town"; the separators are
        // written also when one of the three is empty.
        c.addressLine = q.value(1).toString() + QStringLiteral(" , ") + q.value(2).toString() + QStringLiteral(" , ") +
                        q.value(3).toString();
        c.phone = q.value(4).toString();
        c.vatNo = q.value(5).toString();
    }
    return c;
}

// Sales day 412 at five past five in the afternoon gives "No 412", the date in the short form of
// the default locale, and "17:05". An invalid date or time leaves its place empty.
QString XStateDateLine(int salesDay, const QDate& salesDate, const QTime& now) {
    return QStringLiteral("No ") + QString::number(salesDay) + QLatin1Char(' ') + shortDate(salesDate) + QLatin1Char(' ') +
           shortTime(now);
}

// Opening and closing are joined by a hyphen without blanks: "No 412", the sales date and "09:00",
// then "-", the closing date and "17:05".
QString ZStateDateLine(int salesDay, const QDate& salesDate, const QTime& timeIn, const QDate& dateOut,
                       const QTime& timeOut) {
    return QStringLiteral("No ") + QString::number(salesDay) + QLatin1Char(' ') + shortDate(salesDate) + QLatin1Char(' ') +
           shortTime(timeIn) + QLatin1Char('-') + shortDate(dateOut) + QLatin1Char(' ') + shortTime(timeOut);
}

// Counts the dishes on paid order lines. For a single day the payment must carry that sales day;
// for a period the sales day of the order line must lie after afterSalesDay and, when upToSalesDay
// is above 0, not beyond it. EXISTS tests for a payment instead of joining it, so a line whose
// order was paid in two parts still counts once. A `pos` or `user` of 0 or below does not filter.
int ReadXDishCount(const TData& data, const XZSalesDays& days, int pos, int user) {
    QString paid = QStringLiteral("B.\"type\" = 0 AND B.SubsOrderNo = L.OrderNo AND B.AmountPaid <> 0");
    QVariantList params{true};
    QString lines;
    if (days.oneDay) {
        paid += QStringLiteral(" AND B.Salesday = ?");
    } else {
        lines = QStringLiteral(" AND L.SalesDay > ?");
        if (days.upToSalesDay > 0) lines += QStringLiteral(" AND L.SalesDay <= ?");
    }
    if (pos > 0) paid += QStringLiteral(" AND B.Pos = ?");
    if (user > 0) paid += QStringLiteral(" AND B.UserID = ?");
    // The values must follow the placeholders as they stand in the finished statement: the dish
    // flag, the conditions on the payment, then those on the line. For a period after day 10 up to
    // day 12 at point of sale 2 the list is true, 2, 10, 12. This is why the days of a period come
    // last while a single day comes before the point of sale.
    if (days.oneDay) params << days.upToSalesDay;
    if (pos > 0) params << pos;
    if (user > 0) params << user;
    if (!days.oneDay) {
        params << days.afterSalesDay;
        if (days.upToSalesDay > 0) params << days.upToSalesDay;
    }
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT L.Amount FROM OrdersList L JOIN Products P ON P.ID = L.ProductsNo "
                                         "WHERE P.Dish = ? AND EXISTS (SELECT 1 FROM BookedPayments B WHERE ") +
                              paid + QStringLiteral(")") + lines,
                          params);
    // Each line is rounded before it is added, so two lines of 1.4 count as 2 and not as 3.
    qint64 dishes = 0;
    while (q.next()) dishes += std::llround(q.value(0).toDouble());
    return int(dishes);
}

// Counts the dishes by the sale date of the order instead of by sales day. Unlike ReadXDishCount
// it also accepts a payment whose paid amount is 0. Here the date and the dish flag come before
// the payment conditions in the statement, so `params` starts with those two.
int ReadXDishCountOfDate(const TData& data, const QDate& saleDate, int pos, int user) {
    // The orders are reached by their date; the payment only has to exist.
    QString paid = QStringLiteral("B.\"type\" = 0 AND B.SubsOrderNo = O.OrderNo");
    QVariantList params{saleDate, true};
    if (pos > 0) {
        paid += QStringLiteral(" AND B.Pos = ?");
        params << pos;
    }
    if (user > 0) {
        paid += QStringLiteral(" AND B.UserID = ?");
        params << user;
    }
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT L.Amount FROM Orders O JOIN OrdersList L ON L.OrderNo = O.OrderNo "
                                         "JOIN Products P ON P.ID = L.ProductsNo "
                                         "WHERE O.SaleDate = ? AND P.Dish = ? AND EXISTS (SELECT 1 FROM BookedPayments B WHERE ") +
                              paid + QStringLiteral(")"),
                          params);
    qint64 dishes = 0;
    while (q.next()) dishes += std::llround(q.value(0).toDouble());
    return int(dishes);
}

// Writes one line per payment method, user and point of sale, but prints just the name of the
// method: cash taken by two users makes two cash lines, ordered by user name. The total adds the
// same groups, so it agrees with the lines above it.
TicketLayout BuildSmallTotPosTicket(const XZData& data, int pos, int dishes) {
    TicketLayout t = newTicket();
    std::vector<Group> rows = grouped(data, {true, true, false}, ofPos(pos));
    byUserName(rows);
    TicketBand header = band(QStringLiteral("columnHeader"));
    header.lines.push_back(cellsLine({left(QString()), right(GetCaption(kCapIncl), 2)}, true));
    t.bands.push_back(std::move(header));
    TicketBand detail = band(QStringLiteral("detail"));
    Money total;
    for (const Group& g : rows) {
        detail.lines.push_back(cellsLine({left(g.pmName), right(mask00(g.all.incl), 2)}));
        total += g.all.incl;
    }
    t.bands.push_back(std::move(detail));
    TicketBand summary = band(QStringLiteral("summary"));
    summary.lines.push_back(ruleLine());
    summary.lines.push_back(cellsLine({left(GetCaption(kCapTotal)), right(mask00(total), 2)}, true));
    t.bands.push_back(std::move(summary));
    dishBand(t, dishes);
    return t;
}

TicketLayout BuildSmallTotPosTakeAwayTicket(const XZData& data, int pos) {
    TicketLayout t = newTicket();
    // A row that does not say whether it is take-away counts as not take-away.
    const auto keep = [pos](const XZRow& r) { return r.takeAway.value_or(false) && (pos <= 0 || r.pos == pos); };
    std::vector<Group> rows = grouped(data, {true, true, false}, keep);
    byUserName(rows);
    TicketBand title = band(QStringLiteral("title"));
    title.lines.push_back(textLine(GetCaption(kCapTakeAway), TicketAlign::Center, true));
    t.bands.push_back(std::move(title));
    TicketBand header = band(QStringLiteral("columnHeader"));
    header.lines.push_back(cellsLine({left(QString()), right(GetCaption(kCapIncl), 2)}, true));
    t.bands.push_back(std::move(header));
    TicketBand detail = band(QStringLiteral("detail"));
    Sums total;
    for (const Group& g : rows) {
        detail.lines.push_back(cellsLine({left(g.pmName), right(mask00(g.all.incl), 2)}));
        total.add(g.all);
    }
    t.bands.push_back(std::move(detail));
    // The title and the sums are written also when no row was take-away; the ticket then shows
    // sums of 0.00 and no detail lines.
    TicketBand summary = band(QStringLiteral("summary"));
    summary.lines.push_back(ruleLine());
    summary.lines.push_back(cellsLine({left(GetCaption(kCapIncl)), right(mask00(total.incl), 2)}, true));
    summary.lines.push_back(cellsLine({left(GetCaption(kCapExcl)), right(mask00(total.excl), 2)}));
    summary.lines.push_back(cellsLine({left(GetCaption(kCapVat)), right(mask00(total.vat), 2)}));
    t.bands.push_back(std::move(summary));
    return t;
}

// Lists the payment methods under each product type with a total per type. Rows without a type
// form their own band, headed by an empty name.
TicketLayout BuildSmallProdTicket(const XZData& data, int pos) {
    TicketLayout t = newTicket();
    std::vector<Group> rows = grouped(data, {false, true, true}, ofPos(pos));
    // By the product type's name; one type's lines stay together, by payment method.
    std::stable_sort(rows.begin(), rows.end(), [](const Group& a, const Group& b) {
        return std::tie(a.pTypeName, a.hasProdType, a.prodType) < std::tie(b.pTypeName, b.hasProdType, b.prodType);
    });
    // `i` stands on the first row of a type and `end` runs to the first row of the next one. With
    // rows drinks/cash, drinks/card and food/cash the first pass takes rows 0 and 1 and sets i to
    // 2, and the second takes row 2 and ends the loop. The row at i always matches itself, so each
    // pass moves on.
    for (size_t i = 0; i < rows.size();) {
        size_t end = i;
        Money total;
        TicketBand group = band(QStringLiteral("productType"));
        group.lines.push_back(textLine(rows[i].pTypeName, TicketAlign::Left, true));
        while (end < rows.size() && rows[end].hasProdType == rows[i].hasProdType && rows[end].prodType == rows[i].prodType) {
            // Every point of sale of one type and method makes its own line, as the rows are grouped.
            group.lines.push_back(cellsLine({left(rows[end].pmName), right(mask00(rows[end].all.incl), 2)}));
            total += rows[end].all.incl;
            ++end;
        }
        group.lines.push_back(
            cellsLine({left(rows[i].pTypeName + QLatin1Char(' ') + GetCaption(kCapTotal)), right(mask00(total), 2)}, true));
        t.bands.push_back(std::move(group));
        i = end;
    }
    return t;
}

// Gives each user a band with his payment methods and his brutto and netto. A `user` of 0 or below
// takes all users; a user without rows gets no band, and the title still names him from `title`.
// The point of sale is not a key, so takings at several of them are added together.
TicketLayout BuildXSmallUserTicket(const XZData& data, int user, const XReportTitle& title, int dishes) {
    TicketLayout t = newTicket();
    TicketBand head = band(QStringLiteral("title"));
    clubTitle(head, title, TicketAlign::Center);
    t.bands.push_back(std::move(head));
    TicketBand columns = band(QStringLiteral("columnHeader"));
    columns.lines.push_back(cellsLine({left(QString()), right(GetCaption(kCapIncl), 2)}, true));
    t.bands.push_back(std::move(columns));
    std::vector<Group> rows =
        grouped(data, {true, false, false}, [user](const XZRow& r) { return user <= 0 || r.userId == user; });
    byUserName(rows);
    for (size_t i = 0; i < rows.size();) {
        TicketBand group = band(QStringLiteral("user"));
        group.lines.push_back(textLine(rows[i].username, TicketAlign::Left, true));
        Money brutto, netto;
        size_t end = i;
        for (; end < rows.size() && rows[end].userId == rows[i].userId; ++end) {
            group.lines.push_back(cellsLine({left(rows[end].pmName), right(mask00(rows[end].all.incl), 2)}));
            brutto += rows[end].all.incl;
            // With 50.00 on a debit method and 30.00 on another, brutto is 80.00 and netto 50.00.
            if (rows[end].debit) netto += rows[end].all.incl;
        }
        group.lines.push_back(ruleLine());
        group.lines.push_back(textLine(rows[i].username, TicketAlign::Left, true));
        group.lines.push_back(cellsLine({left(kBrutto), right(mask00(brutto), 2)}, true));
        group.lines.push_back(cellsLine({left(kNetto), right(mask00(netto), 2)}, true));
        t.bands.push_back(std::move(group));
        i = end;
    }
    dishBand(t, dishes);
    return t;
}

// Sums every row it is given over all users and points of sale, one line per payment method in
// number order. It filters nothing itself, so the period and the selection are those of the data
// passed in.
TicketLayout BuildXTotalReport(const XZData& data, int dishes) {
    TicketLayout t = newPage(kA4WidthMm, kA4HeightMm);
    TicketBand head = band(QStringLiteral("title"));
    head.lines.push_back(textLine(GetCaption(kCapTotal), TicketAlign::Center, true));
    head.lines.push_back(TicketLine{});
    head.lines.push_back(threeHeaders());
    t.bands.push_back(std::move(head));
    std::vector<Group> rows = grouped(data, {false, false, false}, [](const XZRow&) { return true; });
    TicketBand detail = band(QStringLiteral("detail"));
    Sums brutto, netto;
    for (const Group& g : rows) {
        detail.lines.push_back(threeAmounts(g.pmName, g.all));
        brutto.add(g.all);
        if (g.debit) netto.add(g.all);
    }
    t.bands.push_back(std::move(detail));
    TicketBand summary = band(QStringLiteral("summary"));
    summary.lines.push_back(ruleLine());
    summary.lines.push_back(threeAmounts(kBrutto, brutto, true));
    summary.lines.push_back(threeAmounts(kNetto, netto, true));
    t.bands.push_back(std::move(summary));
    dishBand(t, dishes);
    return t;
}

// The page form of BuildXSmallUserTicket: the same filter, order and runs per user, but with the
// amounts excluding VAT, the VAT and the amounts including it, and without the dish count.
TicketLayout BuildXStateUserReport(const XZData& data, int user, const XReportTitle& title) {
    TicketLayout t = newPage(kA4WidthMm, kA4HeightMm);
    TicketBand head = band(QStringLiteral("title"));
    clubTitle(head, title, TicketAlign::Left);
    head.lines.push_back(TicketLine{});
    head.lines.push_back(threeHeaders());
    t.bands.push_back(std::move(head));
    std::vector<Group> rows =
        grouped(data, {true, false, false}, [user](const XZRow& r) { return user <= 0 || r.userId == user; });
    byUserName(rows);
    for (size_t i = 0; i < rows.size();) {
        TicketBand group = band(QStringLiteral("user"));
        group.lines.push_back(textLine(rows[i].username, TicketAlign::Left, true));
        Sums brutto, netto;
        size_t end = i;
        for (; end < rows.size() && rows[end].userId == rows[i].userId; ++end) {
            group.lines.push_back(threeAmounts(rows[end].pmName, rows[end].all));
            brutto.add(rows[end].all);
            if (rows[end].debit) netto.add(rows[end].all);
        }
        group.lines.push_back(ruleLine());
        group.lines.push_back(textLine(rows[i].username, TicketAlign::Left, true));
        group.lines.push_back(threeAmounts(kBrutto, brutto, true));
        group.lines.push_back(threeAmounts(kNetto, netto, true));
        t.bands.push_back(std::move(group));
        i = end;
    }
    return t;
}

// Fills the data of the detail report in two reads over the same booked orders: the amounts per
// product, and the amounts per payment method. Both sum the prices of the order lines, which lets
// the footers stand beside the totals of the products. BuildXDetailReport needs the lines in the
// order sorted here.
XDetailData ReadXDetailData(const TData& data, const QDate& saleDate, int pos) {
    XDetailData d;
    d.saleDate = saleDate;
    d.pos = pos;
    if (pos > 0)
        if (std::optional<PointOfSale> p = ReadPointOfSale(data, pos)) d.posName = p->Name;
    // Every booked order of the date enters, whatever its client's Position; a line whose
    // product, user or point of sale is no longer found keeps its own name or an empty one.
    const QString posFilter = pos > 0 ? QStringLiteral(" AND O.POS = ?") : QString();
    QVariantList params{saleDate};
    if (pos > 0) params << pos;
    {
        // The rows are grouped by numbers, so the names have to be aggregates; MAX picks one name
        // per group. COALESCE takes the name stored on the order line when the product is gone.
        // The VAT rate is part of the grouping, so a product sold at two rates gives two lines.
        QSqlQuery q = execSql(
            data.database(),
            QStringLiteral("SELECT O.POS, MAX(S.Name), O.UserID, MAX(U.Name), L.ProductsNo, MAX(COALESCE(P.Name, L.ProductName)), "
                           "L.VATproc, SUM(L.Amount), SUM(L.PriceInclVAT), SUM(L.PriceExclVAT), SUM(L.VAT) "
                           "FROM Orders O JOIN OrdersList L ON L.OrderNo = O.OrderNo "
                           "LEFT JOIN Products P ON P.ID = L.ProductsNo "
                           "LEFT JOIN Users U ON U.Number = O.UserID "
                           "LEFT JOIN PointsOfSales S ON S.Pos = O.POS "
                           "WHERE O.Booked = ? AND O.SaleDate = ?") +
                posFilter + QStringLiteral(" GROUP BY O.POS, O.UserID, L.ProductsNo, L.VATproc"),
            QVariantList{true} + params);
        while (q.next()) {
            XDetailLine l;
            l.pos = q.value(0).toInt();
            l.posName = q.value(1).toString();
            l.userId = q.value(2).toInt();
            l.userName = q.value(3).toString();
            l.productNo = q.value(4).toInt();
            l.productName = q.value(5).toString();
            l.vatPercent = q.value(6).toDouble();
            l.qty = q.value(7).toDouble();
            l.incl = Money::fromVariant(q.value(8));
            l.excl = Money::fromVariant(q.value(9));
            l.vat = Money::fromVariant(q.value(10));
            d.lines.push_back(std::move(l));
        }
    }
    // Sorted by name for the reader, with the number after each name so that two points of sale or
    // two users of the same name do not mix. The report starts a new band when a number changes
    // and would repeat bands if equal numbers were scattered.
    std::stable_sort(d.lines.begin(), d.lines.end(), [](const XDetailLine& a, const XDetailLine& b) {
        return std::tie(a.posName, a.pos, a.userName, a.userId, a.productName, a.productNo, a.vatPercent) <
               std::tie(b.posName, b.pos, b.userName, b.userId, b.productName, b.productNo, b.vatPercent);
    });
    {
        // Payment methods above 3 are folded into 4, so orders with methods 5 and 7 come back as
        // one sum. The CASE is repeated in GROUP BY because the grouping has to be over the folded
        // value and not over the stored one.
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT O.POS, O.UserID, CASE WHEN O.PaymentMethod > 3 THEN 4 ELSE O.PaymentMethod END, "
                                             "SUM(L.PriceInclVAT), SUM(L.PriceExclVAT), SUM(L.VAT) "
                                             "FROM Orders O JOIN OrdersList L ON L.OrderNo = O.OrderNo "
                                             "WHERE O.Booked = ? AND O.SaleDate = ?") +
                                  posFilter +
                                  QStringLiteral(" GROUP BY O.POS, O.UserID, CASE WHEN O.PaymentMethod > 3 THEN 4 ELSE O.PaymentMethod END"),
                              QVariantList{true} + params);
        while (q.next()) {
            XDetailMethodSum s;
            s.pos = q.value(0).toInt();
            s.userId = q.value(1).toInt();
            s.method = q.value(2).toInt();
            s.incl = Money::fromVariant(q.value(3));
            s.excl = Money::fromVariant(q.value(4));
            s.vat = Money::fromVariant(q.value(5));
            d.methods.push_back(s);
        }
    }
    return d;
}

// Prints the product lines per point of sale and user, each user closed by his sums and each point
// of sale by a footer over its users. It expects data.lines in the order of ReadXDetailData and
// does not sort them itself; without lines just the title and the headings remain.
TicketLayout BuildXDetailReport(const XDetailData& data) {
    TicketLayout t = newPage(kLetterWidthMm, kLetterHeightMm);
    TicketBand head = band(QStringLiteral("title"));
    head.lines.push_back(textLine(QStringLiteral("X-State"), TicketAlign::Center, true));
    head.lines.push_back(textLine(shortDate(data.saleDate), TicketAlign::Center));
    if (data.pos > 0) head.lines.push_back(textLine(data.posName, TicketAlign::Center));
    head.lines.push_back(TicketLine{});
    head.lines.push_back(cellsLine({left(GetCaption(kCapProduct), 5), right(GetCaption(kCapQuantity), 2),
                                    right(GetCaption(kCapExcl), 2), right(GetCaption(kCapVatPercent), 2),
                                    right(GetCaption(kCapVatAmount), 2), right(GetCaption(kCapIncl), 2)},
                                   true));
    t.bands.push_back(std::move(head));

    // A sums line under the columns excluding, VAT and including.
    const auto sumsLine = [](const QString& name, const Sums& s, bool bold) {
        // The name takes width 7, the 5 of the product and the 2 of the quantity together, and the
        // empty cell stands under the VAT percentage. Both kinds of line thus add up to 15 and the
        // amounts stay in their columns.
        return cellsLine({left(name, 7), right(mask00(s.excl), 2), right(QString(), 2), right(mask00(s.vat), 2),
                          right(mask00(s.incl), 2)},
                         bold);
    };
    // The lines paid by cash, club card, direct debit and the other methods, then the total.
    const auto footer = [&data, &sumsLine](TicketBand& b, int pos, std::optional<int> user, const Sums& total) {
        // Indexed by the payment method itself, 1 to 4; slot 0 is not used.
        Sums per[5];
        for (const XDetailMethodSum& s : data.methods) {
            // An unset user adds up all users of the point of sale, as the footer of the point of
            // sale needs. The range test on the method also keeps the index inside `per`.
            if (s.pos != pos || (user && s.userId != *user) || s.method < 1 || s.method > 4) continue;
            per[s.method].incl += s.incl;
            per[s.method].excl += s.excl;
            per[s.method].vat += s.vat;
        }
        const QString names[5] = {QString(), GetCaption(kCapCash), GetCaption(kCapClubCard), GetCaption(kCapDirectDebit),
                                  QStringLiteral("PIN card")};
        // All four methods get a line, also those without takings, so each footer has the same
        // shape.
        for (int m = 1; m <= 4; ++m) b.lines.push_back(sumsLine(names[m], per[m], false));
        b.lines.push_back(sumsLine(GetCaption(kCapTotal), total, true));
    };

    const std::vector<XDetailLine>& lines = data.lines;
    // Three indexes walk the same lines: i stands at the start of a point of sale, p at the start
    // of a user in it, and u runs over that user's lines. When a run ends its end becomes the next
    // start, p = u and then i = p, so each line is printed once.
    for (size_t i = 0; i < lines.size();) {
        const int pos = lines[i].pos;
        TicketBand posBand = band(QStringLiteral("pos"));
        posBand.lines.push_back(textLine(lines[i].posName, TicketAlign::Left, true));
        t.bands.push_back(std::move(posBand));
        Sums posSums;
        size_t p = i;
        while (p < lines.size() && lines[p].pos == pos) {
            const int user = lines[p].userId;
            TicketBand userBand = band(QStringLiteral("user"));
            userBand.lines.push_back(textLine(lines[p].userName, TicketAlign::Left, true));
            Sums userSums;
            size_t u = p;
            // The point of sale is tested as well as the user, since the same user may come last
            // at one point of sale and first at the next.
            for (; u < lines.size() && lines[u].pos == pos && lines[u].userId == user; ++u) {
                const XDetailLine& l = lines[u];
                userBand.lines.push_back(cellsLine({left(l.productName, 5), right(quantity(l.qty), 2), right(mask00(l.excl), 2),
                                                    right(QString::number(l.vatPercent, 'f', 2), 2), right(mask00(l.vat), 2),
                                                    right(mask00(l.incl), 2)}));
                userSums.incl += l.incl;
                userSums.excl += l.excl;
                userSums.vat += l.vat;
            }
            userBand.lines.push_back(ruleLine());
            userBand.lines.push_back(textLine(lines[p].userName, TicketAlign::Left, true));
            footer(userBand, pos, user, userSums);
            t.bands.push_back(std::move(userBand));
            // The footer total of the point of sale is built from the users' sums, so it equals
            // the totals printed above it.
            posSums.add(userSums);
            p = u;
        }
        TicketBand posFooter = band(QStringLiteral("posFooter"));
        posFooter.lines.push_back(ruleLine(true));
        posFooter.lines.push_back(textLine(lines[i].posName, TicketAlign::Left, true));
        footer(posFooter, pos, std::nullopt, posSums);
        t.bands.push_back(std::move(posFooter));
        i = p;
    }
    return t;
}

// Joins the parts in the given order. The first part that is not empty is copied whole and so
// decides the page settings; of later parts just the bands are taken. Empty parts are skipped
// without leaving a gap, and if all are empty the result is a newly made layout.
TicketLayout ComposeXReports(const std::vector<TicketLayout>& parts) {
    TicketLayout all;
    bool first = true;
    for (const TicketLayout& part : parts) {
        if (part.isEmpty()) continue;
        if (first) {
            all = part;
            first = false;
            continue;
        }
        // The parts follow one another with an empty line between them.
        TicketBand gap;
        gap.name = QStringLiteral("gap");
        gap.lines.push_back(TicketLine{});
        all.bands.push_back(std::move(gap));
        all.bands.insert(all.bands.end(), part.bands.begin(), part.bands.end());
    }
    return all;
}

// With cashOpening set the result is the small ticket of the user alone, and perPosPart is not
// called. Otherwise it is the composite for the point of sale, in the order: part per point of
// sale, payment methods, product types if wanted, take-away, kitchen groups.
TicketLayout BuildXStateTickets(const TData& data, const XStateRequest& request, const XPerPosPart& perPosPart) {
    const XZSalesDays days = XZSalesDays::zPeriod(data, request.pos);
    // Read once and shared by all parts, so sales booked while the ticket is being built cannot
    // make the parts disagree on their amounts; the dish counts are read separately.
    const XZData x = BuildXReportDataByPos(data, days);
    if (request.cashOpening != 0) {
        XReportTitle title;
        title.title = QStringLiteral("X-State");
        title.dateLine = XStateDateLine(request.salesDay, request.salesDate, request.now);
        title.userName = request.userNumber > 0 ? request.userName : QString();
        title.club = ReadXReportClub(data);
        // The 0 leaves the point of sale open: the user's dishes count wherever he sold them. A
        // user number of 0 or below takes all users, and the title then names none.
        return BuildXSmallUserTicket(x, request.userNumber, title, ReadXDishCount(data, days, 0, request.userNumber));
    }
    std::vector<TicketLayout> parts;
    if (perPosPart) parts.push_back(perPosPart(x, request));
    parts.push_back(BuildSmallTotPosTicket(x, request.pos, ReadXDishCount(data, days, request.pos)));
    if (request.prodTypeInState) parts.push_back(BuildSmallProdTicket(x, request.pos));
    parts.push_back(BuildSmallTotPosTakeAwayTicket(x, request.pos));
    parts.push_back(BuildKitchenGroupsTicket(x, request.pos));
    return ComposeXReports(parts);
}

// Reuses the Z ticket per point of sale under the title X-State. The rows come from the caller,
// while the period is worked out again with the same zPeriod call as in BuildXStateTickets, so
// both must keep using the same point of sale.
TicketLayout XStatePerPosPart(const TData& data, const XZData& rows, const XStateRequest& request) {
    ZReportArgs args;
    args.salesDate = request.salesDate;
    args.pos = request.pos;
    args.title = QStringLiteral("X-State");
    args.session = ReadZReportSession(data, request.salesDay);
    args.now = request.now;
    args.days = XZSalesDays::zPeriod(data, request.pos);
    return BuildZTicketPerPos(data, rows, args);
}

// The functions that read from the database keep a pointer to `data`, so the returned parts must
// not be used after it is gone. The other two work on the rows they are given and hold nothing.
ZTicketParts StandardZTicketParts(const TData& data) {
    const TData* d = &data;
    ZTicketParts parts;
    parts.paymentMethods = [d](const XZData& rows, const ZReportArgs& args) {
        return BuildSmallTotPosTicket(rows, args.pos, ReadXDishCount(*d, args.days, args.pos));
    };
    parts.productTypes = [](const XZData& rows, const ZReportArgs& args) { return BuildSmallProdTicket(rows, args.pos); };
    parts.takeAway = [](const XZData& rows, const ZReportArgs& args) {
        return BuildSmallTotPosTakeAwayTicket(rows, args.pos);
    };
    // Makes the same ticket as the per-user branch of BuildXStateTickets, but takes the period and
    // the session from `args` and looks the user's name up by number.
    parts.perUser = [d](const XZData& rows, const ZReportArgs& args) {
        XReportTitle title;
        title.title = args.title;
        // A Z printed as its session closes shows the time of printing; a reprint of a stored
        // session shows its own opening and closing.
        title.dateLine = args.reprint ? ZStateDateLine(args.session.salesDay, args.salesDate, args.session.timeIn,
                                                       args.session.dateOut, args.session.timeOut)
                                      : XStateDateLine(args.session.salesDay, args.salesDate,
                                                       args.now.isValid() ? args.now : QTime::currentTime());
        // The user is named also when nothing was taken.
        title.userName = args.user > 0 ? GetUserNameByNumber(*d, args.user) : QString();
        title.club = ReadXReportClub(*d);
        // As in the X-state, the point of sale is 0 here, so the dishes are limited by user and
        // period alone.
        return BuildXSmallUserTicket(rows, args.user, title, ReadXDishCount(*d, args.days, 0, args.user));
    };
    return parts;
}

}  // namespace vd
