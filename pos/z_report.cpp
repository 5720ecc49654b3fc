/*
 * Prints the takings of a sales period as ticket layouts, from the rows that the X and Z data
 * builders fill. SumXZByMethod first reduces the rows to one total per point of sale, user and
 * payment method; the ticket and the page report then walk those sorted totals, so each group is a
 * consecutive run closed by a brutto and a netto line. BuildZTickets drives a whole Z: it fetches
 * the rows once, reads club and session in one statement, and hands the same rows to every ticket
 * part. Nothing is kept between calls.
 */
#include "pos/z_report.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "pos/points_of_sale.h"
#include "pos/ticket_builders.h"

#include <QLocale>
#include <QMap>
#include <algorithm>
#include <map>
#include <tuple>

namespace vd {

// With `pos` 0 or less every point of sale enters, otherwise the rows of that one. For example,
// two rows of point of sale 1, user 7, method 1 with incl 10.00 and 2.50 become one total of
// 12.50. No rows give an empty vector.
std::vector<XZMethodTotal> SumXZByMethod(const XZData& data, int pos) {
    // Summed by numbers, then ordered by name: a user's name is the same on each of its rows.
    using Key = std::tuple<int, int, int>;  // point of sale, user, method
    // Holds positions in `out`, not pointers: push_back may move the totals to new memory, but a
    // position stays valid.
    std::map<Key, std::size_t> index;
    std::vector<XZMethodTotal> out;
    for (const XZRow& r : data.rows) {
        if (pos > 0 && r.pos != pos) continue;
        // On a new key the value stored is the position the total is about to take, so the
        // push_back below must follow before another key is tried.
        auto [it, added] = index.try_emplace(Key{r.pos, r.userId, r.payMethod}, out.size());
        if (added) {
            XZMethodTotal t;
            t.pos = r.pos;
            t.userId = r.userId;
            t.username = r.username;
            t.payMethod = r.payMethod;
            t.pmName = r.pmName;
            // A row without a debit flag (unknown payment method) becomes 0: its amount counts in
            // brutto but not in netto.
            t.debit = r.debit.value_or(0);
            out.push_back(std::move(t));
        }
        XZMethodTotal& t = out[it->second];
        t.excl += r.excl;
        t.vat += r.vat;
        t.incl += r.incl;
    }
    // The report functions depend on this order, as they detect a new group by a change of point
    // of sale or user. The user id follows the name so that two users with the same name don't
    // interleave. Point of sale, user and method are unique per total, so no two elements tie and
    // an unstable sort is enough.
    std::sort(out.begin(), out.end(), [](const XZMethodTotal& a, const XZMethodTotal& b) {
        return std::tie(a.pos, a.username, a.userId, a.payMethod) < std::tie(b.pos, b.username, b.userId, b.payMethod);
    });
    return out;
}

namespace {

// The session's DateIn, TimeIn, DateOut and TimeOut from the columns of `q` from `first` on.
void readSession(const QSqlQuery& q, int first, ZReportSession& s) {
    // Relies on the SELECT listing the four columns in exactly this order; the callers start at
    // column 0 and column 8.
    s.dateIn = q.value(first).toDate();
    s.timeIn = q.value(first + 1).toTime();
    s.dateOut = q.value(first + 2).toDate();
    s.timeOut = q.value(first + 3).toTime();
}

}  // namespace

// If the sales day has no cashreg row, the result carries just the day number, and its dates and
// times print as empty text.
ZReportSession ReadZReportSession(const TData& data, int salesDay) {
    ZReportSession s;
    s.salesDay = salesDay;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT DateIn, TimeIn, DateOut, TimeOut FROM cashreg WHERE SalesDay = ?"),
                          {salesDay});
    if (q.next()) readSession(q, 0, s);
    return s;
}

namespace {

// The mask "0.00": two decimals with a point, whatever the workstation's separator.
QString mask00(Money m) { return QString::number(RoundToCents(m).toDouble(), 'f', 2); }
// An invalid date, such as the close of a session without one, gives empty text. The format
// follows the application's default locale, unlike the amounts.
QString shortDate(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }
QString shortTime(const QTime& t) { return t.isValid() ? QLocale().toString(t, QLocale::ShortFormat) : QString(); }

// Fields stay empty when their row is missing, and the title then prints them as blank lines.
struct Club {
    QString name, addressLine, phone, vatNo;
    QString posName;  // the point of sale reported; empty for every one or one not found
};

// The club's registration, the name of the point of sale and the session of `salesDay` (0:
// none), in one statement (any of them may be missing).
Club readClub(const TData& data, int pos, ZReportSession* session = nullptr, int salesDay = 0) {
    Club c;
    // The one-row subselect `x` with LEFT JOINs yields a row even if registration, point of sale
    // and session are all missing, so one absent part doesn't hide the others. A null registration
    // parameter falls back to the lowest ID. The three values bind in the order of the question
    // marks.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT r.Name, r.Address, r.ZipCode, r.City, r.Phone, r.CompanyVatNo, r.ID, p.Name, "
                                         "s.DateIn, s.TimeIn, s.DateOut, s.TimeOut FROM (SELECT 1 AS one) x "
                                         "LEFT JOIN Registration r ON r.ID = COALESCE(?, (SELECT MIN(ID) FROM Registration)) LEFT JOIN PointsOfSales p ON p.Pos = ? "
                                         "LEFT JOIN cashreg s ON s.SalesDay = ?"),
                          {data.registrationRowIdParam(), pos, salesDay});
    if (session) session->salesDay = salesDay;
    if (q.next()) {
        // r.ID is null exactly when no registration matched. Without this test the address line
        // would become bare " , " separators.
        if (!q.value(6).isNull()) {
            c.name = q.value(0).toString();
            c.addressLine = q.value(1).toString() + QStringLiteral(" , ") + q.value(2).toString() + QStringLiteral(" , ") + q.value(3).toString();
            c.phone = q.value(4).toString();
            c.vatNo = q.value(5).toString();
        }
        if (pos > 0) c.posName = q.value(7).toString();
        if (session) readSession(q, 8, *session);
    }
    return c;
}

// "No <sales day> <date> <time>": a Z made now prints the time of printing; a reprint the
// session's opening time and its close.
QString sessionLine(const ZReportArgs& a) {
    // A reprint of day 12 reads "No 12 <date> <opening time>-<closing date> <closing time>"; a
    // fresh Z ends after the first date with `now`, or with the clock if `now` is not valid.
    QString line = QStringLiteral("No ") + QString::number(a.session.salesDay) + QLatin1Char(' ') + shortDate(a.salesDate) + QLatin1Char(' ');
    if (a.reprint)
        return line + shortTime(a.session.timeIn) + QLatin1Char('-') + shortDate(a.session.dateOut) + QLatin1Char(' ') +
               shortTime(a.session.timeOut);
    return line + shortTime(a.now.isValid() ? a.now : QTime::currentTime());
}

// Adds the same seven lines whatever is empty, so the title keeps its height; "tel. " prints even
// without a number.
void titleLines(TicketBand& b, const QString& title, const QString& session, const QString& pos, const Club& club) {
    b.lines.push_back(textLine(title, TicketAlign::Left, true));
    b.lines.push_back(textLine(session));
    b.lines.push_back(textLine(pos));
    b.lines.push_back(textLine(club.name, TicketAlign::Left, true));
    b.lines.push_back(textLine(club.addressLine));
    b.lines.push_back(textLine(QStringLiteral("tel. ") + club.phone));
    b.lines.push_back(textLine(club.vatNo));
}

// The rows one group of the reports sums: all (brutto) and the debit ones (netto).
struct Sums {
    // With 100.00 in a method of debit flag 1 and 20.00 in one of flag 0, incl is 120.00 (brutto)
    // and debitIncl 100.00 (netto).
    Money excl, vat, incl, debitExcl, debitVat, debitIncl;
    void add(const XZMethodTotal& t) {
        excl += t.excl;
        vat += t.vat;
        incl += t.incl;
        if (t.debit == 1) {
            debitExcl += t.excl;
            debitVat += t.vat;
            debitIncl += t.incl;
        }
    }
};

TicketLayout newTicket() { return NewTicketLayout(); }

}  // namespace

namespace {

TicketLayout zTicketPerPos(const Club& club, const XZData& rows, const ZReportArgs& args) {
    std::vector<XZMethodTotal> totals = SumXZByMethod(rows, args.pos);
    TicketLayout t = newTicket();
    // Without takings the layout goes back with no title, so that BuildZTickets can leave the
    // ticket out.
    if (totals.empty()) return t;
    // The ticket groups per user only: a user of several points of sale (the ticket of every
    // point of sale) keeps one group.
    std::stable_sort(totals.begin(), totals.end(), [](const XZMethodTotal& a, const XZMethodTotal& b) {
        // The stable sort keeps the earlier order by point of sale and method inside a user.
        // Totals are regrouped but not merged: a user with cash at two points of sale gets two
        // cash lines.
        return std::tie(a.username, a.userId) < std::tie(b.username, b.userId);
    });

    TicketBand title{QStringLiteral("title"), {}};
    titleLines(title, args.title, sessionLine(args), club.posName, club);
    title.lines.push_back(cellsLine({{GetCaption(kCapZOpened), 2}, {shortDate(args.session.dateIn) + QLatin1Char(' ') + shortTime(args.session.timeIn), 3}}));
    title.lines.push_back(cellsLine({{GetCaption(kCapZClosed), 2}, {shortDate(args.session.dateOut) + QLatin1Char(' ') + shortTime(args.session.timeOut), 3}}));
    t.bands.push_back(std::move(title));
    t.bands.push_back({QStringLiteral("columnHeader"), {cellsLine({{QString(), 3}, {GetCaption(kCapZInclVat), 2, TicketAlign::Right}}, true)}});

    // A group per user.
    for (std::size_t i = 0; i < totals.size();) {
        const int user = totals[i].userId;
        const QString name = totals[i].username;
        TicketBand group{QStringLiteral("user"), {}};
        group.lines.push_back(textLine(name, TicketAlign::Left, true));
        Sums sums;
        // Advances the outer loop's index, which has no step of its own. The first total matches
        // by definition, so each round consumes at least one and the loop ends.
        for (; i < totals.size() && totals[i].userId == user && totals[i].username == name; ++i) {
            group.lines.push_back(cellsLine({{totals[i].pmName, 3}, {mask00(totals[i].incl), 2, TicketAlign::Right}}));
            sums.add(totals[i]);
        }
        group.lines.push_back(ruleLine());
        group.lines.push_back(textLine(name));
        group.lines.push_back(cellsLine({{QStringLiteral("brutto"), 3}, {mask00(sums.incl), 2, TicketAlign::Right}}, true));
        group.lines.push_back(cellsLine({{QStringLiteral("netto"), 3}, {mask00(sums.debitIncl), 2, TicketAlign::Right}}, true));
        group.lines.push_back(TicketLine{});
        t.bands.push_back(std::move(group));
    }
    return t;
}

}  // namespace

// `args.session` must be filled beforehand, for example by ReadZReportSession: the club is read
// here without the session, yet the title prints the opening and closing times.
TicketLayout BuildZTicketPerPos(const TData& data, const XZData& rows, const ZReportArgs& args) {
    return zTicketPerPos(readClub(data, args.pos), rows, args);
}

// Unlike the Z ticket, this A4 page keeps its title and column header when there are no totals.
TicketLayout BuildXStatePerPosReport(const TData& data, const XZData& rows, const ZReportArgs& args) {
    TicketLayout t;
    t.pageWidthMm = 210.0;
    t.pageHeightMm = 297.0;
    t.marginLeftMm = 15.0;
    t.marginRightMm = 15.0;
    t.marginTopMm = 15.0;
    t.marginBottomMm = 15.0;
    const Club club = readClub(data, args.pos);

    TicketBand title{QStringLiteral("title"), {}};
    titleLines(title, args.reprint ? QStringLiteral("Z-State") : QStringLiteral("X-State"),
               args.reprint ? sessionLine(args) : shortDate(args.salesDate), club.posName, club);
    title.lines.push_back(TicketLine{});
    t.bands.push_back(std::move(title));
    t.bands.push_back({QStringLiteral("columnHeader"),
                       {cellsLine({{QString(), 4},
                                   {GetCaption(kCapZExclVat), 2, TicketAlign::Right},
                                   {GetCaption(kCapZVat), 2, TicketAlign::Right},
                                   {GetCaption(kCapZInclVat), 2, TicketAlign::Right}},
                                  true),
                        ruleLine()}});

    // Amounts are rounded here, at printing, while the sums add the unrounded values. If two lines
    // hold 1.004 each, they print 1.00 and 1.00 but their brutto prints 2.01.
    auto amounts = [](const QString& label, Money excl, Money vat, Money incl, bool bold) {
        return cellsLine({{label, 4},
                          {mask00(excl), 2, TicketAlign::Right},
                          {mask00(vat), 2, TicketAlign::Right},
                          {mask00(incl), 2, TicketAlign::Right}},
                         bold);
    };
    auto footer = [&amounts](TicketBand& b, const QString& name, const Sums& s) {
        b.lines.push_back(textLine(name, TicketAlign::Left, true));
        b.lines.push_back(amounts(QStringLiteral("brutto"), s.excl, s.vat, s.incl, true));
        b.lines.push_back(amounts(QStringLiteral("netto"), s.debitExcl, s.debitVat, s.debitIncl, true));
    };

    QMap<int, QString> posNames;
    // A point of sale that is not in this list prints with an empty name; its amounts are still
    // reported.
    for (const PointOfSale& p : ReadPointsOfSale(data)) posNames.insert(p.Pos, p.Name);
    const std::vector<XZMethodTotal> totals = SumXZByMethod(rows, args.pos);
    for (std::size_t i = 0; i < totals.size();) {
        const int pos = totals[i].pos;
        const QString posText = posNames.value(pos);
        TicketBand posBand{QStringLiteral("pos"), {textLine(posText, TicketAlign::Left, true)}};
        Sums posSums;
        // Needs no second sort: SumXZByMethod already orders by point of sale, then user. The
        // innermost loop moves `i` for all three loops, and feeds each total to both sums, so the
        // point of sale's footer equals the sum of its users' footers.
        while (i < totals.size() && totals[i].pos == pos) {
            const int user = totals[i].userId;
            const QString name = totals[i].username;
            posBand.lines.push_back(textLine(name, TicketAlign::Left, true));
            Sums userSums;
            for (; i < totals.size() && totals[i].pos == pos && totals[i].userId == user && totals[i].username == name; ++i) {
                posBand.lines.push_back(amounts(totals[i].pmName, totals[i].excl, totals[i].vat, totals[i].incl, false));
                userSums.add(totals[i]);
                posSums.add(totals[i]);
            }
            posBand.lines.push_back(ruleLine());
            footer(posBand, name, userSums);
            posBand.lines.push_back(TicketLine{});
        }
        posBand.lines.push_back(ruleLine(true));
        footer(posBand, posText, posSums);
        posBand.lines.push_back(TicketLine{});
        t.bands.push_back(std::move(posBand));
    }
    return t;
}

// Returns the tickets in printing order, possibly none. A part that is not set is skipped.
std::vector<TicketLayout> BuildZTickets(const TData& data, const ZTicketRequest& z, const ZTicketParts& parts, bool prodTypeInState,
                                        const QTime& now) {
    // The rows of the sales days after the previous Z up to the session just closed: of the
    // point of sale only, since every ticket of its Z is of it; the per-user ticket is of the
    // user's takings at every point of sale.
    const XZSalesDays days = XZSalesDays::period(z.period.afterSalesDay, z.period.upToSalesDay);
    const XZData rows = BuildZReportData(data, days, z.perUser ? 0 : z.pos);
    ZReportArgs args;
    args.days = days;
    args.salesDate = z.salesDate;
    args.pos = z.pos;
    // The ticket's title and the session in one read.
    const Club club = readClub(data, z.pos, &args.session, z.salesDay);
    args.now = now;
    std::vector<TicketLayout> tickets;
    auto add = [&tickets](TicketLayout t) {
        if (!t.isEmpty()) tickets.push_back(std::move(t));
    };
    if (z.perUser) {
        if (parts.perUser) {
            ZReportArgs user = args;
            // Matches the rows fetched for every point of sale. They are not filtered by user
            // here: the part receives everyone's rows and has to select by `user.user`.
            user.pos = 0;
            user.user = z.userNumber;
            add(parts.perUser(rows, user));
        }
        return tickets;
    }
    // Uses the club read above instead of BuildZTicketPerPos, which would query it again.
    add(zTicketPerPos(club, rows, args));
    ZReportArgs others = args;
    others.title = QStringLiteral("X-State");
    if (parts.paymentMethods) add(parts.paymentMethods(rows, others));
    if (prodTypeInState && parts.productTypes) add(parts.productTypes(rows, others));
    if (parts.takeAway) add(parts.takeAway(rows, others));
    return tickets;
}

// The first ticket supplies page size and margins; those of the others are dropped. Three tickets
// give their bands in order with two "cut" bands between them, and an empty list gives a default
// layout.
TicketLayout JoinTickets(const std::vector<TicketLayout>& tickets) {
    if (tickets.empty()) return {};
    TicketLayout all = tickets.front();
    for (std::size_t i = 1; i < tickets.size(); ++i) {
        all.bands.push_back({QStringLiteral("cut"), {TicketLine{}, ruleLine(), TicketLine{}}});
        all.bands.insert(all.bands.end(), tickets[i].bands.begin(), tickets[i].bands.end());
    }
    return all;
}

}  // namespace vd
