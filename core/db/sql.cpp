#include "core/db/sql.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>

#include <vector>

namespace vd {

QSqlQuery execSql(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        // Statements without values run directly: PostgreSQL cannot prepare DDL.
        if (!q.exec(sql)) throw DbError(q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']'));
        return q;
    }
    if (!q.prepare(sql)) throw DbError(q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']'));
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
    if (!q.exec()) throw DbError(q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']'));
    return q;
}

QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q = execSql(db, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

namespace {
struct TxState {
    int depth = 0;
    bool failed = false;
    std::vector<std::pair<QString, std::function<void()>>> afterCommit;  // by key, in order
};
QMutex g_txMutex;
QHash<QString, TxState> g_tx;  // by connection name; connections are per thread
}  // namespace

Transaction::Transaction(QSqlDatabase db) : db_(std::move(db)) {
    QMutexLocker lock(&g_txMutex);
    TxState& st = g_tx[db_.connectionName()];
    if (st.depth == 0) {
        if (!db_.transaction()) throw DbError(QStringLiteral("cannot start a transaction: ") + db_.lastError().text());
        st.failed = false;
        outer_ = true;
    }
    ++st.depth;
}

Transaction::~Transaction() {
    if (done_) return;
    QMutexLocker lock(&g_txMutex);
    TxState& st = g_tx[db_.connectionName()];
    --st.depth;
    if (outer_) { db_.rollback(); st = TxState(); }
    else st.failed = true;
}

void Transaction::commit() {
    QMutexLocker lock(&g_txMutex);
    TxState& st = g_tx[db_.connectionName()];
    done_ = true;
    --st.depth;
    if (!outer_) return;
    bool failed = st.failed;
    auto actions = std::move(st.afterCommit);
    st = TxState();
    if (failed) { db_.rollback(); throw DbError(QStringLiteral("a part of the change failed; nothing was saved")); }
    if (!db_.commit()) {
        QString err = db_.lastError().text();
        db_.rollback();
        throw DbError(QStringLiteral("the change could not be saved: ") + err);
    }
    // Outside the lock: an action may well start a transaction of its own.
    lock.unlock();
    for (auto& [key, action] : actions) action();
}

bool runAfterCommit(const QSqlDatabase& db, const QString& key, std::function<void()> action) {
    QMutexLocker lock(&g_txMutex);
    auto it = g_tx.find(db.connectionName());
    if (it == g_tx.end() || it->depth == 0) return false;
    for (const auto& waiting : it->afterCommit)
        if (waiting.first == key) return true;
    it->afterCommit.emplace_back(key, std::move(action));
    return true;
}

}  // namespace vd
