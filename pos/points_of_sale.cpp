/*
 * Keeps the points of sale and turns their past cash sessions into lists, sheets and reprints.
 * Rows are read into plain structs, and a successful save or delete ends by telling the data
 * module which tables changed. For a reprint, a session from ReadPosCashSessions goes through
 * ReprintOf, and the resulting SessionReprint feeds either the Z tickets or the A4 report. Both of
 * those branch on cashOpening, which decides between a report per point of sale and one per user.
 */
#include "pos/points_of_sale.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "ledger/cash_sessions.h"
#include "pos/cash_layout.h"
#include "pos/payment_methods.h"
#include "pos/x_report.h"
#include "pos/xz_data.h"
#include "pos/z_report.h"

#include <QLocale>
#include <QSqlQuery>

namespace vd {

namespace ps = tbl::PointsOfSales;

namespace {

// Both readers build their result here. A new column has to be added here and to the values in
// SavePointOfSale, or it is lost on one of the two ways.
PointOfSale fromRow(const QVariantMap& row) {
    PointOfSale p;
    p.Pos = valueOf(row, ps::Pos).toInt();
    p.Name = valueOf(row, ps::Name).toString();
    p.Comments = valueOf(row, ps::Comments).toString();
    p.Maingate = valueOf(row, ps::Maingate).toBool();
    p.MemberIDForPDA = valueOf(row, ps::MemberIDForPDA).toBool();
    return p;
}

}  // namespace

std::vector<PointOfSale> ReadPointsOfSale(const TData& data) {
    std::vector<PointOfSale> out;
    for (const QVariantMap& row : selectRows(data, ps::TABLE, QString(), {}, data.dialect().ident(ps::Pos)))
        out.push_back(fromRow(row));
    return out;
}

std::optional<PointOfSale> ReadPointOfSale(const TData& data, int pos) {
    const auto rows = selectRows(data, ps::TABLE, data.dialect().ident(ps::Pos) + QStringLiteral(" = ?"), {pos});
    if (rows.empty()) return std::nullopt;
    return fromRow(rows.front());
}

// The struct is updated in place: after an insert pos.Pos holds the new number, so saving the same
// object again updates that row. The name is cut to 32 characters in the stored values, while
// pos.Name keeps its full length.
bool SavePointOfSale(TData& data, PointOfSale& pos) {
    const QVariantMap values{{QString(ps::Name), pos.Name.left(32)},
                             {QString(ps::Comments), pos.Comments},
                             {QString(ps::Maingate), pos.Maingate},
                             {QString(ps::MemberIDForPDA), pos.MemberIDForPDA}};
    // Pos is not among the values, so the insert leaves the numbering to the database. An update
    // that matches no row returns false before the change notice is sent.
    if (pos.Pos == 0) {
        pos.Pos = insertRow(data, ps::TABLE, values).toInt();
    } else if (updateRows(data, ps::TABLE, values, data.dialect().ident(ps::Pos) + QStringLiteral(" = ?"), {pos.Pos}) == 0) {
        return false;
    }
    data.notifyChanged(QString(ps::TABLE));
    return true;
}

namespace {

// The rule of the delete key, read inside the delete's transaction too.
PosDelete deleteRule(const TData& data, int pos) {
    const Dialect& d = data.dialect();
    // The order of the checks decides the answer. With points 1 and 4 stored, 1 gives IsFirst, 9
    // gives NotFound and 4 may go; if 4 is the sole row left, it gives IsLast.
    if (pos == 1) return PosDelete::IsFirst;
    if (!scalar(data.database(), QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(d.ident(ps::TABLE), d.ident(ps::Pos)), {pos}).isValid())
        return PosDelete::NotFound;
    if (scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(d.ident(ps::TABLE))).toInt() <= 1) return PosDelete::IsLast;
    // Here Deleted means that the delete is allowed; nothing has been removed yet.
    return PosDelete::Deleted;
}

// Keeps a database NULL apart from an amount of zero, so that a value that was not filled in can
// stay blank in the list instead of showing as 0.
std::optional<Money> optionalMoney(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return Money::fromVariant(v);
}

}  // namespace

// The answer holds for the moment of the call. DeletePointOfSale applies the same rule again, so
// its result is the one to act on.
PosDelete CanDeletePointOfSale(const TData& data, int pos) { return deleteRule(data, pos); }

PosDelete DeletePointOfSale(TData& data, int pos) {
    Transaction tx(data.database());
    // Two desks deleting the last two points of sale at once: the second sees the first's delete.
    claimInTransaction(data, QStringLiteral("PointsOfSales"));
    const PosDelete rule = deleteRule(data, pos);
    // A refusal leaves before any of the three deletes and sends no change notice.
    if (rule != PosDelete::Deleted) return rule;
    deleteRows(data, ps::TABLE, data.dialect().ident(ps::Pos) + QStringLiteral(" = ?"), {pos});
    DeleteCashLayoutOfPos(data, pos);
    DeletePmPosOfPos(data, pos);
    tx.commit();
    // The notices follow the commit, so whoever rereads the tables on a notice finds the rows
    // gone.
    data.notifyChanged(QString(ps::TABLE));
    for (const char* table : {"cashlay", "PmPos"}) data.notifyChanged(QString::fromLatin1(table));
    return PosDelete::Deleted;
}

bool SetWorkstationPointOfSale(int pos) {
    // The setting is written from the program-wide value; a file that could not be written
    // leaves the workstation on the point of sale it had.
    const int before = ws().Pos;
    ws().Pos = pos;
    bool stored = false;
    try {
        stored = storeSetting(QStringLiteral("Pos"));
    } catch (...) {
        // The old number is put back before the exception travels on, so the running program and
        // the settings file do not disagree.
        ws().Pos = before;
        throw;
    }
    if (!stored) ws().Pos = before;
    return stored;
}

std::vector<PosCashSession> ReadPosCashSessions(const TData& data, int pos) {
    std::vector<PosCashSession> out;
    // The left joins keep a session whose opener or closer has no Users row, for example one that
    // is still open; the name is then empty. The values below are read by position, so a column
    // added in the middle of the SELECT shifts the indexes after it.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT c.SalesDay, c.Pos, c.DateIn, c.TimeIn, c.DateOut, c.TimeOut, c.UserIDOpen, uo.Name, uc.Name, "
                                         "c.CashIn, c.CashOut, c.Accumulated, c.Registered, c.Moved FROM cashreg c "
                                         "LEFT JOIN Users uo ON uo.Number = c.UserIDOpen LEFT JOIN Users uc ON uc.Number = c.UserIDClose "
                                         "WHERE c.Pos = ? ORDER BY c.SalesDay"),
                          {pos});
    while (q.next()) {
        PosCashSession s;
        s.salesDay = q.value(0).toInt();
        s.pos = q.value(1).toInt();
        s.dateIn = q.value(2).toDate();
        s.timeIn = q.value(3).toTime();
        s.dateOut = q.value(4).toDate();
        s.timeOut = q.value(5).toTime();
        s.userIdOpen = q.value(6).toInt();
        s.openPerson = q.value(7).toString();
        s.closePerson = q.value(8).toString();
        s.cashIn = optionalMoney(q.value(9));
        s.cashOut = optionalMoney(q.value(10));
        s.accumulated = optionalMoney(q.value(11));
        s.registered = optionalMoney(q.value(12));
        // A cash-in of 100.00 and a registered amount of 250.50 give 350.50. A missing cash-in
        // counts as zero, but a missing registered amount leaves amountCR unset.
        if (s.registered) s.amountCR = RoundToCents(s.cashIn.value_or(Money()) + *s.registered);
        s.moved = q.value(13).toInt();
        out.push_back(std::move(s));
    }
    // The caption may be read from the database: not while this result is still being walked.
    for (PosCashSession& s : out) s.movedStr = CashSessionMovedText(s.moved);
    return out;
}

// Columns and row cells are built separately and must stay in the same order: nine fixed ones, the
// two for registered amounts when asked for, then the moved text. That makes 10 or 12 cells, and a
// column added to one side needs its cell on the other.
Sheet PosCashSessionsSheet(const std::vector<PosCashSession>& sessions, bool showRegistered) {
    using K = SheetCellKind;
    Sheet sheet;
    sheet.name = GetCaption(344);
    sheet.columns = {{GetCaption(359), K::Date}, {GetCaption(360), K::Text}, {GetCaption(361), K::Text}, {GetCaption(362), K::Money},
                     {GetCaption(363), K::Date}, {GetCaption(364), K::Text}, {GetCaption(365), K::Text}, {GetCaption(366), K::Money},
                     {GetCaption(367), K::Money}};
    if (showRegistered) {
        sheet.columns.push_back({GetCaption(1201), K::Money});
        sheet.columns.push_back({GetCaption(1202), K::Money});
    }
    sheet.columns.push_back({GetCaption(86), K::Text});
    // These three helpers turn a missing amount, time or date into an empty QVariant, which leaves
    // the cell without a value.
    auto money = [](const std::optional<Money>& m) { return m ? m->toVariant() : QVariant(); };
    auto time = [](const QTime& t) { return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm"))) : QVariant(); };
    auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    for (const PosCashSession& s : sessions) {
        std::vector<QVariant> row{date(s.dateIn),        time(s.timeIn), s.openPerson,   money(s.cashIn),     date(s.dateOut),
                                  time(s.timeOut),       s.closePerson,  money(s.cashOut), money(s.accumulated)};
        if (showRegistered) {
            row.push_back(money(s.registered));
            row.push_back(money(s.amountCR));
        }
        row.push_back(s.movedStr);
        sheet.rows.push_back(std::move(row));
    }
    return sheet;
}

// The fields are filled by position, so this list must follow the order of SessionReprint. Several
// are int, and two of them swapped would still compile.
SessionReprint ReprintOf(const PosCashSession& session, int cashOpening, bool prodTypeInState) {
    return {session.pos, session.salesDay, session.dateIn, session.userIdOpen, cashOpening, prodTypeInState, session.moved};
}

// BuildSessionZTickets uses this same test to choose between the single sales day and the Z
// period.
bool ZReprintRefused(const SessionReprint& r) { return r.moved == kCashSessionMadeByMove; }

std::vector<TicketLayout> BuildSessionZTickets(const TData& data, const SessionReprint& r) {
    ZReportArgs args;
    args.reprint = true;
    args.salesDate = r.dateIn;
    args.session = ReadZReportSession(data, r.salesDay);
    // A day made by a move is numbered after the target's sessions of its time (its open one
    // too): a Z period up to it would take them all.
    args.days = ZReprintRefused(r) ? XZSalesDays::salesDay(r.salesDay) : XZSalesDays::zPeriod(data, r.pos, r.salesDay);
    const ZTicketParts parts = StandardZTicketParts(data);
    std::vector<TicketLayout> tickets;
    // Empty tickets are dropped here, so the returned list can be shorter than the parts asked
    // for, or empty.
    auto add = [&tickets](TicketLayout t) {
        if (!t.isEmpty()) tickets.push_back(std::move(t));
    };
    if (r.cashOpening != 0) {
        // A session kept per user: its opener's takings at every point of sale.
        const XZData rows = BuildZReportData(data, args.days, 0);
        // The rows are not narrowed to the opener when they are read; the user travels in args,
        // and the per-user ticket makes the selection from it.
        args.user = r.userIdOpen;
        add(parts.perUser(rows, args));
        return tickets;
    }
    // The point of sale goes both into args and into the data call below, so the tickets and their
    // rows speak of the same one.
    args.pos = r.pos;
    const XZData rows = BuildZReportData(data, args.days, r.pos);
    add(BuildZTicketPerPos(data, rows, args));
    add(parts.paymentMethods(rows, args));
    if (r.prodTypeInState) add(parts.productTypes(rows, args));
    // A copy, so that the other title stays with the take-away ticket while session, days and
    // point of sale remain the same.
    ZReportArgs takeAway = args;
    takeAway.title = QStringLiteral("X-State");
    add(parts.takeAway(rows, takeAway));
    return tickets;
}

TicketLayout BuildSessionA4Report(const TData& data, const SessionReprint& r) {
    // The rows are read by sales day and date, without a point of sale, and serve both branches
    // below, as does the dish count.
    const XZData rows = BuildXReportDataByDay(data, r.salesDay, r.dateIn);
    const int dishes = ReadXDishCount(data, XZSalesDays::salesDay(r.salesDay));
    if (r.cashOpening != 0) {
        XReportTitle title;
        title.title = QStringLiteral("Z-State");
        // The session is read again for its times, because SessionReprint carries just the opening
        // date.
        const ZReportSession s = ReadZReportSession(data, r.salesDay);
        title.dateLine = ZStateDateLine(s.salesDay, r.dateIn, s.timeIn, s.dateOut, s.timeOut);
        title.club = ReadXReportClub(data);
        return ComposeXReports({BuildXStateUserReport(rows, 0, title), BuildXTotalReport(rows, dishes)});
    }
    ZReportArgs args;
    args.reprint = true;
    args.salesDate = r.dateIn;
    args.session = ReadZReportSession(data, r.salesDay);
    // The paper report covers this one sales day, whereas the Z tickets normally cover the whole Z
    // period up to it.
    args.days = XZSalesDays::salesDay(r.salesDay);
    return ComposeXReports({BuildXStatePerPosReport(data, rows, args), BuildXTotalReport(rows, dishes)});
}

}  // namespace vd
