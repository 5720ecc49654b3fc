// The member search's exports of every member of the chain (50,000 at the default size), on a
// copy of the chain (CHAIN_DIR on SQLite, CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG names),
// each beside its bare statements, interleaved iteration by iteration:
//   - the open amounts stored (what the export with open amounts does before its file): every
//     listed member's amount due read by the amount-due owner in one grouped statement and stored
//     by one update, committed; beside the bare grouped sums of the same rows over every member,
//     added up, and the same bulk update, committed. The job's statements are counted: they must
//     be as many for every member of the chain as for one (the program stops otherwise).
//     Goal: within 2x;
//   - the spreadsheet of every member: the search of all members and the .xlsx of the grid's
//     columns; beside the bare SELECT of those columns and libxlsxwriter writing the same cells
//     by itself. Goal: within 2x.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "members/member_search.h"
#include "members/member_search_export.h"

#include <QDir>
#include <QSqlError>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    QDate today;
    MemberSearchResult all;
    std::vector<MemberListColumn> columns;
    QString folder;
    qint64 statementsForOne = -1;
};

MemberSearchEnvironment environment(const Club& c) { return {c.today, QTime(12, 0), 0}; }

void fill(Club& c) {
    c.today = QDate::currentDate();
    CurrentUser() = TUser();
    CurrentUser().AccessLevel = kFullAccessLevel;
    c.all = runMemberSearch(*c.data, MemberSearchCriteria::defaults(c.today), false, SearchBy::LastName, environment(c));
    // The grid's columns as it opens: all but the number, the open amount and the federation's.
    for (int column = 0; column < kMemberSearchColumnCount; ++column) {
        if (column == scNumber || column == scOpened || (column >= scFedNo && column <= scClubKRBID)) continue;
        c.columns.push_back({column, memberSearchField(column)});
    }
    c.folder = c.folder.isEmpty() ? c.data->AppDir + QStringLiteral("Export") : c.folder;
    QDir().mkpath(c.folder);

    // The job's statements for one member, to hold the full run's to.
    MemberSearchResult one(std::vector<MemberSearchResult::Row>{c.all.row(0)}, false, false);
    const QString connection = c.data->database().connectionName();
    (void)StoreListedOpenAmounts(*c.data, one, QDateTime(c.today, QTime(12, 0)));
    const qint64 before = statementCounts(connection).executed;
    (void)StoreListedOpenAmounts(*c.data, one, QDateTime(c.today, QTime(12, 0)));
    c.statementsForOne = statementCounts(connection).executed - before;
    c.size = QString::number(c.all.size());
}

Step openAmountsJob(Club& c) {
    return [&c](Iteration&) {
        const QString connection = c.data->database().connectionName();
        const qint64 before = statementCounts(connection).executed;
        MemberSearchResult result = c.all;
        benchmark::DoNotOptimize(StoreListedOpenAmounts(*c.data, result, QDateTime(c.today, QTime(12, 0))));
        const qint64 statements = statementCounts(connection).executed - before;
        if (statements != c.statementsForOne)
            throw std::runtime_error("the open amounts of every member took " + std::to_string(statements) + " statements, of one " +
                                     std::to_string(c.statementsForOne));
    };
}

// The same sums written out by hand over every member, each grouped by client, added up here, and
// the same one update.
Step openAmountsBare(Club& c) {
    const QDate today = c.today;
    const QString sql = QStringLiteral(
        "SELECT m.Number, m.Amount, m.Minutes, bp.s, mp.s, ms.s, mb.s, rd.s, br.s FROM Members m "
        "LEFT JOIN (SELECT PersNo AS c, SUM(AmountInclVat - COALESCE(AmountPaid, 0)) AS s FROM BookedPayments "
        "  WHERE PaymentStatus = 0 AND Type <> 3 GROUP BY PersNo) bp ON bp.c = m.Number "
        "LEFT JOIN (SELECT ClientID AS c, SUM(AmountInclVAT - COALESCE(AmountPaid, 0)) AS s FROM MonthlyPayments "
        "  WHERE Booked = false AND ActDate <= ? AND DateAfter = false GROUP BY ClientID) mp ON mp.c = m.Number "
        "LEFT JOIN (SELECT ClientID AS c, SUM(AmountInclVat2 - COALESCE(Amountpaid, 0)) AS s FROM MemberShips WHERE StartPayDate <= ? "
        "  AND NOT EXISTS (SELECT 1 FROM MonthlyPayments x WHERE x.Type = 3 AND x.OrderNoSubscrID = MemberShips.ID) GROUP BY ClientID) ms "
        "  ON ms.c = m.Number "
        "LEFT JOIN (SELECT PersNo AS c, SUM(AmountInclVat - COALESCE(AmountPaid, 0)) AS s FROM BookedPayments WHERE Type = 3 "
        "  AND PaymentStatus = 0 AND EXISTS (SELECT 1 FROM MonthlyPayments x WHERE x.Type = 3 AND x.OrderNoSubscrID = BookedPayments.SubsOrderNo) "
        "  GROUP BY PersNo) mb ON mb.c = m.Number "
        "LEFT JOIN (SELECT rd.CliNum AS c, SUM(rd.QtyBooked * rd.Price) AS s FROM ReservDetails rd WHERE rd.CliType = 0 "
        "  AND rd.Status IN (0, 2, 3, 6) AND rd.Price <> 0 AND EXISTS (SELECT 1 FROM Resourses r WHERE r.ID = rd.ResID) "
        "  AND ((rd.Status = 2 AND rd.TopayAfterCancel = 1) OR ((rd.Status IN (0, 3) OR (rd.Status = 6 AND rd.ResType = 0)) "
        "  AND (rd.ResDate < ? OR (rd.ResDate = ? AND rd.StartTime <= ?)))) GROUP BY rd.CliNum) rd ON rd.c = m.Number "
        "LEFT JOIN (SELECT CliNum AS c, SUM(BorrMoney) AS s FROM ReservDetails WHERE ResDate > ? "
        "  AND CliNum IN (SELECT Number FROM Members WHERE Minutes < 0) GROUP BY CliNum) br ON br.c = m.Number "
        "WHERE m.Number > 0");
    const QString update = QStringLiteral("UPDATE Members SET Opened = v.amount FROM %1 v WHERE Members.Number = v.n")
                               .arg(c.data->dialect().numberAmountList());
    return [&c, sql, update, today](Iteration&) {
        const QSqlDatabase db = c.data->database();
        Transaction tx(db);
        std::vector<std::pair<int, Money>> amounts;
        amounts.reserve(size_t(c.all.size()));
        {
            QSqlQuery q = execSql(db, sql, {today, today, today, today, QTime(12, 0), today});
            while (q.next()) {
                Money total;
                for (int i = 3; i <= 7; ++i) total += Money::fromVariant(q.value(i));
                const Money amount = Money::fromVariant(q.value(1)), minutes = Money::fromVariant(q.value(2));
                if (amount < Money()) total -= amount;
                if (minutes < Money()) total -= minutes + Money::fromVariant(q.value(8));
                amounts.emplace_back(q.value(0).toInt(), RoundToCents(total));
            }
        }
        execSql(db, update, {Dialect::numberAmountListValue(amounts)});
        tx.commit();
    };
}

Step spreadsheetJob(Club& c) {
    return [&c](Iteration&) {
        MemberSearchResult result =
            runMemberSearch(*c.data, MemberSearchCriteria::defaults(c.today), false, SearchBy::LastName, environment(c));
        const MemberListExportResult done =
            ExportMemberList(*c.data, result, c.columns, MemberListExportKind::Spreadsheet, c.folder, QStringLiteral("job"));
        if (!done.written) throw std::runtime_error(done.reason.toStdString());
    };
}

Step spreadsheetBare(Club& c) {
    QStringList fields;
    for (const MemberListColumn& col : c.columns) fields << QStringLiteral("m.") + memberSearchField(col.column);
    auto q = std::make_shared<QSqlQuery>(c.data->database());
    q->setForwardOnly(true);
    if (!q->prepare(QStringLiteral("SELECT %1 FROM Members m WHERE m.Number > ? ORDER BY m.Lastname, m.Number").arg(fields.join(", "))))
        throw std::runtime_error(q->lastError().text().toStdString());
    const QByteArray path = QFile::encodeName(QDir(c.folder).filePath(QStringLiteral("bare.xlsx")));
    return [&c, q, path](Iteration&) {
        q->bindValue(0, 0);
        if (!q->exec()) throw std::runtime_error(q->lastError().text().toStdString());
        lxw_workbook* book = workbook_new(path.constData());
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        lxw_format* money = workbook_add_format(book);
        format_set_num_format(money, "0.00");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Members");
        for (size_t i = 0; i < c.columns.size(); ++i)
            worksheet_write_string(sheet, 0, lxw_col_t(i), c.columns[i].title.toUtf8().constData(), bold);
        lxw_row_t row = 1;
        while (q->next()) {
            for (size_t i = 0; i < c.columns.size(); ++i) {
                const QVariant v = q->value(int(i));
                if (v.isNull()) continue;
                const lxw_col_t col = lxw_col_t(i);
                switch (c.columns[i].column) {
                case scCreationDate:
                case scBirthDate: {
                    const QDate d = v.toDate();
                    lxw_datetime t{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(sheet, row, col, &t, date);
                    break;
                }
                case scAmount:
                case scMinutes: worksheet_write_number(sheet, row, col, v.toDouble(), money); break;
                case scReduction:
                case scPoints: worksheet_write_number(sheet, row, col, v.toDouble(), nullptr); break;
                default: worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), nullptr); break;
                }
            }
            ++row;
        }
        if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("the bare workbook was not written");
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare amounts{"open amounts of every member stored"};
    amounts.goal = 2;
    amounts.unit = benchmark::kMillisecond;
    amounts.jobStep = stepAs<Club>(openAmountsJob);
    amounts.bareStep = stepAs<Club>(openAmountsBare);
    plan.runs.push_back(amounts);
    JobAgainstBare sheet{"every member as .xlsx"};
    sheet.goal = 2;
    sheet.unit = benchmark::kMillisecond;
    sheet.jobStep = stepAs<Club>(spreadsheetJob);
    sheet.bareStep = stepAs<Club>(spreadsheetBare);
    plan.runs.push_back(sheet);
    return runJobsAgainstBare(argc, argv, plan);
}
