// The points of sale and their past cash sessions: the delete keeps point of sale 1 and the last
// one and removes a point of sale's buttons with it in one transaction; the session list's cash
// due; the move of a session's sales keeps every row where the till counted it and writes the
// target beside it, where the A4 report places it; the reprints; the export read back.
#include "core/base/shared_codes.h"
#include "core/base/spreadsheet.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "ledger/cash_sessions.h"
#include "ledger/sales_move.h"
#include "pos/points_of_sale.h"
#include "pos/xz_data.h"
#include "pos/z_report.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QDir>
#include <QTemporaryDir>
#include <map>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kBar = 1, kShop = 2, kGym = 3;
const QDate kDay(2026, 5, 4);

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

QString textOf(const TicketLayout& t) {
    QString out;
    for (const TicketBand& b : t.bands)
        for (const TicketLine& l : b.lines) out += l.text() + QLatin1Char('\n');
    return out;
}

class PointsOfSaleTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Bar'), (2, 'Shop'), (3, 'Gym')");
        execSql(d(), "INSERT INTO Users (Number, Name) VALUES (7, 'Anna'), (8, 'Bob')");
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // A closed session of point of sale `pos` on kDay; its sales day.
    int closedSession(int pos, const char* cashIn, const char* registered, int moved = 0) {
        execSql(d(), "INSERT INTO cashreg (Pos, DateIn, TimeIn, DateOut, TimeOut, CashIn, CashOut, Registered, UserIDOpen, UserIDClose, "
                     "Status, Moved) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 7, 8, 0, ?)",
                {pos, kDay, QTime(8, 0), kDay, QTime(18, 0), m(cashIn).toVariant(), m(cashIn).toVariant(),
                 registered ? m(registered).toVariant() : QVariant(), moved});
        const int day = count("SELECT MAX(SalesDay) FROM cashreg");
        execSql(d(), "UPDATE cashreg SET ZDay = SalesDay WHERE SalesDay = ?", {day});
        return day;
    }
};

TEST_P(PointsOfSaleTest, DeleteKeepsTheFirstAndTheLastAndRemovesButtonsInOneTransaction) {
    execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (2, 5, 1, 1), (3, 5, 1, 1)");
    execSql(d(), "INSERT INTO PmPos (POS, PM, State) VALUES (2, 1, 0), (3, 1, 0)");
    const int session = closedSession(kShop, "10.00", "5.00");

    EXPECT_EQ(DeletePointOfSale(*data_, kBar), PosDelete::IsFirst);
    EXPECT_EQ(DeletePointOfSale(*data_, 9), PosDelete::NotFound);
    EXPECT_EQ(DeletePointOfSale(*data_, kShop), PosDelete::Deleted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PointsOfSales WHERE Pos = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashlay WHERE Pos = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PmPos WHERE POS = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashreg WHERE SalesDay = ?", {session}), 1);  // its sessions stay
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashlay WHERE Pos = 3"), 1);

    // A failure in the middle (the payment-method rows cannot be removed) deletes nothing.
    execSql(d(), "DROP TABLE PmPos");
    EXPECT_THROW(DeletePointOfSale(*data_, kGym), std::exception);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PointsOfSales WHERE Pos = 3"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashlay WHERE Pos = 3"), 1);

    // The last one left stays, whatever its number.
    execSql(d(), "DELETE FROM PointsOfSales WHERE Pos = 1");
    EXPECT_EQ(CanDeletePointOfSale(*data_, kGym), PosDelete::IsLast);
    EXPECT_EQ(DeletePointOfSale(*data_, kGym), PosDelete::IsLast);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PointsOfSales"), 1);
}

TEST_P(PointsOfSaleTest, SessionListShowsTheCashDueAndTheMovedMarkAndExportsThem) {
    closedSession(kBar, "50.00", "12.345");
    closedSession(kBar, "20.00", nullptr, 1);
    const std::vector<PosCashSession> list = ReadPosCashSessions(*data_, kBar);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].openPerson, QStringLiteral("Anna"));
    EXPECT_EQ(list[0].closePerson, QStringLiteral("Bob"));
    ASSERT_TRUE(list[0].amountCR.has_value());
    EXPECT_EQ(*list[0].amountCR, m("62.34"));  // rounded to the even cent
    EXPECT_TRUE(list[0].movedStr.isEmpty());
    EXPECT_FALSE(list[1].amountCR.has_value());  // nothing registered: no cash due shown
    EXPECT_EQ(list[1].movedStr, GetCaption(1192));
    EXPECT_TRUE(ReadPosCashSessions(*data_, kShop).empty());

    QTemporaryDir dir;
    const QString path = dir.filePath("sessions.xlsx");
    ASSERT_TRUE(WriteXlsx(path, {PosCashSessionsSheet(list, true)}));
    const std::vector<XlsxSheet> book = ReadXlsx(path);
    ASSERT_EQ(book.size(), 1u);
    ASSERT_EQ(book[0].rows.size(), 3u);
    ASSERT_EQ(book[0].rows[0].size(), 12u);
    EXPECT_EQ(book[0].rows[0][10].value, GetCaption(1202));
    EXPECT_EQ(book[0].rows[1][2].value, QStringLiteral("Anna"));
    EXPECT_DOUBLE_EQ(book[0].rows[1][10].value.toDouble(), 62.34);
    EXPECT_EQ(book[0].rows[1][10].format, QStringLiteral("0.00"));
    EXPECT_EQ(book[0].rows[2][11].value, GetCaption(1192));
    // Without the registered cash shown, neither column is written.
    EXPECT_EQ(PosCashSessionsSheet(list, false).columns.size(), 10u);
}

class SessionMoveTest : public PointsOfSaleTest {
protected:
    void SetUp() override {
        PointsOfSaleTest::SetUp();
        if (!data_) return;
        // 500 belongs to the shop, 501 to no point of sale, 502 to one that is gone.
        execSql(d(), "INSERT INTO BookedKeepNo (ID, Type, Pos) VALUES (500, 0, 2), (501, 0, 0), (502, 0, 9)");
        execSql(d(), "INSERT INTO Products (ID, Name, BkNr) VALUES (40, 'Racket', 500), (41, 'Cola', 501)");
        execSql(d(), "INSERT INTO Resourses (ID, Name, BookKeepNo) VALUES (60, 'Court', 500)");
        session_ = closedSession(kBar, "0", "0");
        execSql(d(), "INSERT INTO Orders (OrderNo, SaleDate, POS, SalesDay, PaymentMethod, AmountInclVAT) VALUES (90, ?, 1, ?, 1, ?)",
                {kDay, session_, m("30.00").toVariant()});
        for (const auto& [product, price] : {std::pair{40, "10.00"}, std::pair{40, "15.00"}, std::pair{41, "5.00"}})
            execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductsNo, ProductName, Amount, PriceExclVAT, VAT, PriceInclVAT, Pos, SalesDay) "
                         "VALUES (90, ?, 'p', 1, ?, 0, ?, 1, ?)",
                    {product, m(price).toVariant(), m(price).toVariant(), session_});
        pay(ptPRODUCT, 90, "30.00", 0);
        pay(ptRESERVATION, 60, "8.00", 0);
        pay(cCARD, 0, "20.00", 502);  // its own number names a point of sale that is gone
    }
    void pay(int type, int object, const char* amount, int bkNr) {
        execSql(d(), "INSERT INTO BookedPayments (\"type\", Name, SubsOrderNo, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, "
                     "PaymentMethod, Salesday, \"date\", Pos, UserID, BkNr, PaymentStatus) VALUES (?, 'x', ?, ?, 0, ?, ?, 1, ?, ?, 1, 7, ?, 1)",
                {type, object, m(amount).toVariant(), m(amount).toVariant(), m(amount).toVariant(), session_, kDay, bkNr});
    }
    int session_ = 0;
};

TEST_P(SessionMoveTest, RowsKeepTheirSessionAndGetTheTargetBesideThemMadeOnce) {
    const SessionMoveCounts moved = MoveCashSessionSales(d(), session_, false, 7);
    EXPECT_EQ(moved, (SessionMoveCounts{2, 1, 1}));
    const int target = count("SELECT SalesDay FROM cashreg WHERE Pos = 2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashreg WHERE Pos = 2 AND DateIn = ? AND DateOut = ? AND Status = 0 AND Moved = 2", {kDay, kDay}), 1);
    EXPECT_EQ(count("SELECT Moved FROM cashreg WHERE SalesDay = ?", {session_}), 1);
    // Every row stays where the till counted it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList WHERE Pos = 1 AND SalesDay = ?", {session_}), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Pos = 1 AND Salesday = ?", {session_}), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList WHERE ProductsNo = 40 AND MovedPos = 2 AND MovedSalesDay = ?", {target}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList WHERE ProductsNo = 41 AND MovedPos IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE \"type\" = ? AND MovedPos = 2 AND MovedSalesDay = ?", {ptRESERVATION, target}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE MovedPos IS NOT NULL"), 1);

    // Moving again moves what is still there: nothing; a row moved stays where it went, though
    // its number now names another point of sale.
    execSql(d(), "UPDATE BookedKeepNo SET Pos = 3 WHERE ID = 500");
    EXPECT_EQ(MoveCashSessionSales(d(), session_, false, 7), (SessionMoveCounts{0, 0, 0}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashreg WHERE Pos IN (2, 3)"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList WHERE MovedPos = 2"), 2);
    execSql(d(), "UPDATE BookedKeepNo SET Pos = 2 WHERE ID = 500");

    // The A4 report of the day places the moved rows at the shop; the Z of the bar keeps them.
    std::map<int, Money> byDay, inZ;
    for (const XZRow& r : BuildXReportDataByDay(*data_, session_, kDay).rows) byDay[r.pos] += r.incl;
    for (const XZRow& r : BuildZReportData(*data_, XZSalesDays::salesDay(session_), kBar).rows) inZ[r.pos] += r.incl;
    EXPECT_EQ(byDay[kBar], m("25.00"));  // the cola and the club-card top-up
    EXPECT_EQ(byDay[kShop], m("33.00"));  // both rackets and the court
    EXPECT_EQ(inZ[kBar], m("58.00"));
    EXPECT_EQ(inZ.count(kShop), 0u);
    const QString report = textOf(BuildSessionA4Report(*data_, ReprintOf(ReadPosCashSessions(*data_, kBar).front(), 0, false)));
    EXPECT_TRUE(report.contains(QStringLiteral("Shop"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("33.00"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Z-State")));
}

// The shop's day made by the move: not moved itself, never the shop's current session; its A4
// report holds the sales moved to it, its Z tickets nothing of the shop's other sessions.
TEST_P(SessionMoveTest, ADayMadeByAMoveIsNotMovedAndReportsWhatWasMovedToIt) {
    // The shop worked the day before (no Z yet) and is open now, with takings of its own.
    const int shopBefore = closedSession(kShop, "0", "0");
    execSql(d(), "UPDATE cashreg SET ZDay = NULL, DateIn = ?, DateOut = ? WHERE SalesDay = ?", {kDay.addDays(-1), kDay.addDays(-1), shopBefore});
    execSql(d(), "INSERT INTO cashreg (Pos, DateIn, TimeIn, CashIn, UserIDOpen, Status) VALUES (2, ?, ?, 0, 8, 1)", {kDay.addDays(1), QTime(8, 0)});
    const int shopOpen = count("SELECT MAX(SalesDay) FROM cashreg");
    const auto shopPays = [this](int salesDay, const char* amount, const QDate& day) {
        execSql(d(), "INSERT INTO BookedPayments (\"type\", Name, SubsOrderNo, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, "
                     "PaymentMethod, Salesday, \"date\", Pos, UserID, PaymentStatus) VALUES (?, 'x', 0, ?, 0, ?, ?, 1, ?, ?, 2, 8, 1)",
                {cCARD, m(amount).toVariant(), m(amount).toVariant(), m(amount).toVariant(), salesDay, day});
    };
    shopPays(shopBefore, "4.00", kDay.addDays(-1));
    shopPays(shopOpen, "6.00", kDay.addDays(1));

    ASSERT_EQ(MoveCashSessionSales(d(), session_, false, 7).cashDays, 1);
    const int target = count("SELECT SalesDay FROM cashreg WHERE Pos = 2 AND Moved = 2");
    ASSERT_GT(target, shopOpen);  // numbered after the shop's open session

    SessionMoveCounts refused;
    refused.outcome = SessionMoveOutcome::MadeByMove;
    EXPECT_EQ(MoveCashSessionSales(d(), target, false, 7), refused);
    EXPECT_EQ(count("SELECT Moved FROM cashreg WHERE SalesDay = ?", {target}), 2);
    EXPECT_FALSE(MarkCashSessionMoved(d(), target));
    EXPECT_EQ(count("SELECT Moved FROM cashreg WHERE SalesDay = ?", {target}), 2);
    const std::optional<CashSession> current = CurrentCashSession(*data_, CashSessionScope{kShop, 0, 0});
    ASSERT_TRUE(current);
    EXPECT_EQ(current->salesDay, shopOpen);
    EXPECT_TRUE(current->open);

    // On paper: the rackets and the court, at the shop; nothing of the bar's, nor of the shop's own days.
    std::map<int, Money> byPos;
    for (const XZRow& r : BuildXReportDataByDay(*data_, target, kDay).rows) byPos[r.pos] += r.incl;
    EXPECT_EQ(byPos, (std::map<int, Money>{{kShop, m("33.00")}}));
    PosCashSession day;
    for (const PosCashSession& s : ReadPosCashSessions(*data_, kShop))
        if (s.salesDay == target) day = s;
    const SessionReprint reprint = ReprintOf(day, 0, false);
    const QString report = textOf(BuildSessionA4Report(*data_, reprint));
    EXPECT_TRUE(report.contains(QStringLiteral("33.00"))) << report.toStdString();
    // The bar's own day still shows its moved rows at the shop and the rest at the bar.
    byPos.clear();
    for (const XZRow& r : BuildXReportDataByDay(*data_, session_, kDay).rows) byPos[r.pos] += r.incl;
    EXPECT_EQ(byPos, (std::map<int, Money>{{kBar, m("25.00")}, {kShop, m("33.00")}}));

    // On the ticket printer it is refused; the tickets of it alone hold none of the shop's takings.
    EXPECT_TRUE(ZReprintRefused(reprint));
    EXPECT_FALSE(ZReprintRefused(ReprintOf(ReadPosCashSessions(*data_, kBar).front(), 0, false)));
    for (const TicketLayout& t : BuildSessionZTickets(*data_, reprint)) {
        const QString text = textOf(t);
        EXPECT_FALSE(text.contains(QStringLiteral("4.00")) || text.contains(QStringLiteral("6.00")) || text.contains(QStringLiteral("10.00")))
            << text.toStdString();
    }
}

TEST_P(SessionMoveTest, AFailureInTheMiddleMovesNothing) {
    int asked = 0;
    EXPECT_THROW(MoveCashSessionSales(d(), session_, false, 7, [&asked] { return ++asked == 3; }), SalesMoveCancelled);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList WHERE MovedPos IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE MovedPos IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashreg WHERE Pos = 2"), 0);
    EXPECT_EQ(count("SELECT COALESCE(Moved, 0) FROM cashreg WHERE SalesDay = ?", {session_}), 0);
}

TEST_P(SessionMoveTest, ATargetWithASessionThatDayUsesIt) {
    const int shop = closedSession(kShop, "0", "0");
    EXPECT_EQ(MoveCashSessionSales(d(), session_, false, 7), (SessionMoveCounts{2, 1, 0}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList WHERE MovedSalesDay = ?", {shop}), 2);
}

TEST_P(SessionMoveTest, TheZReprintIsOfTheSessionAsCounted) {
    const SessionReprint r = ReprintOf(ReadPosCashSessions(*data_, kBar).front(), 0, true);
    MoveCashSessionSales(d(), session_, false, 7);
    const std::vector<TicketLayout> tickets = BuildSessionZTickets(*data_, r);
    ASSERT_GE(tickets.size(), 2u);
    const QString first = textOf(tickets.front());
    EXPECT_TRUE(first.contains(QStringLiteral("Z-State")));
    EXPECT_TRUE(first.contains(QStringLiteral("Bar")));
    EXPECT_TRUE(first.contains(QStringLiteral("58.00"))) << first.toStdString();
    // Sessions per user: the opener's ticket alone.
    const std::vector<TicketLayout> perUser = BuildSessionZTickets(*data_, ReprintOf(ReadPosCashSessions(*data_, kBar).front(), 1, false));
    ASSERT_EQ(perUser.size(), 1u);
    EXPECT_TRUE(textOf(perUser.front()).contains(QStringLiteral("Anna")));
}

TEST_P(PointsOfSaleTest, TwoDesksDeletingTheLastTwoLeaveOne) {
    execSql(d(), "DELETE FROM PointsOfSales WHERE Pos = 1");
    QString failures[2];
    PosDelete results[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { results[desk] = DeletePointOfSale(data, desk == 0 ? kShop : kGym); });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PointsOfSales"), 1);
    EXPECT_EQ(int(results[0] == PosDelete::Deleted) + int(results[1] == PosDelete::Deleted), 1);
}

TEST_P(SessionMoveTest, TwoDesksMovingOneSessionMakeOneTargetDay) {
    QString failures[2];
    SessionMoveCounts counts[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { counts[desk] = MoveCashSessionSales(data.database(), session_, false, 7); });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashreg WHERE Pos = 2"), 1);
    EXPECT_EQ(counts[0].cashDays + counts[1].cashDays, 1);
    EXPECT_EQ(counts[0].lines + counts[1].lines, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList WHERE MovedPos = 2"), 2);
}

TEST_P(PointsOfSaleTest, TheWorkstationsPointOfSaleGoesToItsSettingsFile) {
    ASSERT_TRUE(SetWorkstationPointOfSale(kGym));
    EXPECT_EQ(ws().Pos, kGym);
    const QString ini = [&] {
        QFile f(db().iniFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    EXPECT_TRUE(ini.contains(QRegularExpression(QStringLiteral("(?m)^Pos=3\\s*$")))) << ini.toStdString();

    // A settings file that cannot be written (a folder stands in its place): the workstation
    // stays on the point of sale it had.
    ASSERT_TRUE(QFile::remove(db().iniFile()));
    ASSERT_TRUE(QDir().mkdir(db().iniFile()));
    EXPECT_FALSE(SetWorkstationPointOfSale(kShop));
    EXPECT_EQ(ws().Pos, kGym);
    QDir().rmdir(db().iniFile());
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(PointsOfSaleTest);
VELDESK_INSTANTIATE_ENGINES(SessionMoveTest);
