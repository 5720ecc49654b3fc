/*
 * Keeps one CoinReader row per point of sale, holding a piece counter for each known coin or note
 * and a money total. One list of values and column names drives the lookup, the insert and the
 * read, which keeps them in step. Counting tries an update first, makes the row only when none was
 * hit, and announces the change after its commit. A reset deletes the row instead of setting it to
 * zero.
 */
#include "desk/coin_counts.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <array>
#include <map>
#include <utility>

namespace vd {

namespace {
// Values are in cents, so 200 belongs to e2 and 20 to c20. The names go straight into the SQL, so
// each entry needs a column of that name in CoinReader.
constexpr std::array<std::pair<int, const char*>, 15> kCounters{{{1, "c1"},      {2, "c2"},      {5, "c5"},     {10, "c10"},
                                                                 {20, "c20"},    {50, "c50"},    {100, "e1"},   {200, "e2"},
                                                                 {500, "e5"},    {1000, "e10"},  {2000, "e20"}, {5000, "e50"},
                                                                 {10000, "e100"}, {20000, "e200"}, {50000, "e500"}}};
}  // namespace

QString CoinCounterColumn(int cents) {
    for (const auto& [value, column] : kCounters)
        if (value == cents) return QString::fromLatin1(column);
    return {};
}

void CountCoinsTaken(TData& data, int pos, const std::vector<int>& cents) {
    if (cents.empty()) return;
    // Pieces of one value are gathered first, so each column appears once in the update. The cents
    // 200, 200, 50 and 3 give e2 = 2, c50 = 1 and a total of 4.53; the 3 counts only in the total.
    std::map<QString, int> pieces;  // counter -> pieces
    Money total;
    for (const int c : cents) {
        total += Money::fromCents(c);
        const QString column = CoinCounterColumn(c);
        if (!column.isEmpty()) ++pieces[column];
    }
    const Dialect& d = data.dialect();
    QSqlDatabase db = data.database();
    Transaction tx(db);
    // The counters grow in one statement against the stored row, so two takings never overwrite
    // each other; the row is made (all counters 0) the first time the point of sale takes money.
    QString sets = d.ident(QStringLiteral("Total")) + QStringLiteral(" = COALESCE(") + d.ident(QStringLiteral("Total")) +
                   QStringLiteral(", 0) + ?");
    // The values must follow the order of the question marks: the total, then the counters in map
    // order, then the point of sale for the WHERE.
    QVariantList params{total.toVariant()};
    for (const auto& [column, n] : pieces) {
        sets += QStringLiteral(", ") + d.ident(column) + QStringLiteral(" = COALESCE(") + d.ident(column) + QStringLiteral(", 0) + ?");
        params << n;
    }
    params << pos;
    const QString update = QStringLiteral("UPDATE CoinReader SET ") + sets + QStringLiteral(" WHERE ") + d.ident(QStringLiteral("Pos")) +
                           QStringLiteral(" = ?");
    // No row affected means the point of sale has no row yet.
    bool counted = execSql(db, update, params).numRowsAffected() > 0;
    if (!counted) {
        // Two kiosks of one point of sale taking their first coins at once make one row: the
        // second waits for the first's row and counts on it.
        claimInTransaction(data, QStringLiteral("CoinReader:%1").arg(pos));
        counted = execSql(db, update, params).numRowsAffected() > 0;
    }
    if (!counted) {
        QString columns = d.ident(QStringLiteral("Pos"));
        QString marks = QStringLiteral("?");
        QVariantList values{pos};
        for (const auto& [value, column] : kCounters) {
            columns += QStringLiteral(", ") + d.ident(QString::fromLatin1(column));
            marks += QStringLiteral(", 0");
            Q_UNUSED(value);
        }
        columns += QStringLiteral(", ") + d.ident(QStringLiteral("Total"));
        marks += QStringLiteral(", 0");
        // The new row holds zeros only; the same update then adds the amounts, so a first taking
        // is counted like any later one.
        execSql(db, QStringLiteral("INSERT INTO CoinReader (") + columns + QStringLiteral(") VALUES (") + marks + QStringLiteral(")"), values);
        execSql(db, update, params);
    }
    tx.commit();
    data.notifyChanged(QStringLiteral("CoinReader"));
}

// An unknown value gives 0, the same as a known coin that was never taken.
int CoinCounts::pieces(int cents) const {
    for (const auto& [value, n] : counts)
        if (value == cents) return n;
    return 0;
}

CoinCounts ReadCoinCounts(const TData& data, int pos) {
    CoinCounts out;
    const Dialect& d = data.dialect();
    QString columns = d.ident(QStringLiteral("Total"));
    for (const auto& [value, column] : kCounters) columns += QStringLiteral(", ") + d.ident(QString::fromLatin1(column));
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM CoinReader WHERE ") +
                                               d.ident(QStringLiteral("Pos")) + QStringLiteral(" = ?"),
                          {pos});
    const bool found = q.next();
    out.stored = found;
    if (found) out.total = Money::fromVariant(q.value(0));
    // Column 0 is Total, so the counters start at 1 and follow the order of kCounters used to
    // build the SELECT. Without a row the list is still complete, with zeros.
    int i = 1;
    for (const auto& [value, column] : kCounters) {
        out.counts.emplace_back(value, found ? q.value(i).toInt() : 0);
        ++i;
        Q_UNUSED(column);
    }
    return out;
}

bool ResetCoinCounts(TData& data, int pos) {
    // A change is announced only when a row was really deleted.
    const int n = deleteRows(data, QStringLiteral("CoinReader"), data.dialect().ident(QStringLiteral("Pos")) + QStringLiteral(" = ?"), {pos});
    if (n > 0) data.notifyChanged(QStringLiteral("CoinReader"));
    return n > 0;
}

}  // namespace vd
