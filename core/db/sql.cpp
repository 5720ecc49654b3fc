#include "core/db/sql.h"

#include "core/db/db_log.h"
#include "core/db/error_log.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlError>

#include <vector>

namespace vd {

DbError::DbError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

DbError::DbError(const QString& text, const QString& sql, bool connectionLost, const QString& nativeCode)
    : std::runtime_error(text.toStdString()), text_(text), sql_(sql), nativeCode_(nativeCode),
      connectionLost_(connectionLost) {}

namespace {
// PostgreSQL quotes the line of the statement where an error was found ("LINE 1: SELECT ...")
// with a caret below it; the statement is kept apart, so the quote goes.
QString withoutStatementQuote(const QString& text) {
    static const QRegularExpression quoteLine(QStringLiteral("^LINE \\d+: "));
    static const QRegularExpression caretLine(QStringLiteral("^\\s*\\^\\s*$"));
    QStringList kept;
    bool afterQuote = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (quoteLine.match(line).hasMatch()) {
            afterQuote = true;
            continue;
        }
        if (afterQuote && caretLine.match(line).hasMatch()) continue;
        afterQuote = false;
        kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}
}  // namespace

DbError DbError::fromDriver(const QSqlError& error, const QSqlDatabase& db, const QString& sql) {
    // The drivers close a connection whose server session ended; a statement on a closed
    // connection fails without any text of the driver.
    const bool open = db.isOpen();
    QString text = withoutStatementQuote(error.text()).trimmed();
    if (text.isEmpty())
        text = open ? QStringLiteral("the database refused the statement")
                    : QStringLiteral("the connection to the database is not open");
    return DbError(text, sql, !open || isConnectionLost(error, db.driverName()), error.nativeErrorCode());
}

QString DbError::logText() const {
    QString out = text_;
    if (!nativeCode_.isEmpty()) out += QStringLiteral(" (code ") + nativeCode_ + QLatin1Char(')');
    if (connectionLost_) out += QStringLiteral(" [connection lost]");
    if (!sql_.isEmpty()) out += QStringLiteral(" [SQL: ") + sql_ + QLatin1Char(']');
    return out;
}

bool isConnectionLost(const QSqlError& error, const QString& driverName) {
    // Qt's SQLite driver reports every failed step as a connection error; an embedded database
    // is lost only when its connection is closed.
    if (driverName == QLatin1String("QSQLITE")) return false;
    if (error.type() == QSqlError::ConnectionError) return true;
    if (driverName != QLatin1String("QPSQL")) return false;
    const QString state = error.nativeErrorCode();
    return state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P0"));
}

namespace {
// The failure of a statement as a DbError. A connection that is gone while the driver still
// holds it open is closed here, so that the data module connects again on its next use.
[[noreturn]] void throwFailure(QSqlQuery& q, const QSqlDatabase& db, const QString& sql) {
    const DbError error = DbError::fromDriver(q.lastError(), db, sql);
    if (error.connectionLost() && db.isOpen()) {
        q.clear();
        QSqlDatabase(db).close();
    }
    throw error;
}
}  // namespace

QSqlQuery execSql(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        // Statements without values run directly: PostgreSQL cannot prepare DDL.
        if (!q.exec(sql)) throwFailure(q, db, sql);
        return q;
    }
    if (!q.prepare(sql)) throwFailure(q, db, sql);
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
    if (!q.exec()) throwFailure(q, db, sql);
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

bool transactionOpen(const QString& connectionName) {
    QMutexLocker lock(&g_txMutex);
    auto it = g_tx.constFind(connectionName);
    return it != g_tx.constEnd() && it->depth > 0;
}

Transaction::Transaction(QSqlDatabase db) : db_(std::move(db)) {
    const QString name = db_.connectionName();
    {
        QMutexLocker lock(&g_txMutex);
        TxState& st = g_tx[name];
        if (st.depth > 0) {
            ++st.depth;
            return;
        }
    }
    // The outermost guard begins the transaction. A connection belongs to one thread, so nobody
    // else begins on it meanwhile; the lock is not held while BEGIN waits for another writer,
    // who needs it to commit.
    begin();
    QMutexLocker lock(&g_txMutex);
    TxState& st = g_tx[name];
    st = TxState();
    st.depth = 1;
    outer_ = true;
}

void Transaction::begin() {
    // SQLite: a guard is for a change, so it takes the write lock at once (IMMEDIATE) and waits
    // within the busy timeout while another connection writes. A deferred transaction that has
    // read would fail at its first write when another desk committed in between, without
    // waiting ("database is locked"). PostgreSQL waits on the rows it writes.
    if (db_.driverName() == QLatin1String("QSQLITE")) {
        const QString sql = QStringLiteral("BEGIN IMMEDIATE");
        QSqlQuery q(db_);
        if (!q.exec(sql)) throw DbError::fromDriver(q.lastError(), db_, sql);
        return;
    }
    if (!db_.transaction()) throw DbError::fromDriver(db_.lastError(), db_, QStringLiteral("BEGIN"));
}

Transaction::~Transaction() {
    if (done_) return;
    {
        QMutexLocker lock(&g_txMutex);
        TxState& st = g_tx[db_.connectionName()];
        --st.depth;
        if (!outer_) {
            st.failed = true;
            return;
        }
        st = TxState();
    }
    db_.rollback();
}

void Transaction::commit() {
    bool failed = false;
    std::vector<std::pair<QString, std::function<void()>>> actions;
    {
        QMutexLocker lock(&g_txMutex);
        TxState& st = g_tx[db_.connectionName()];
        done_ = true;
        --st.depth;
        if (!outer_) return;
        failed = st.failed;
        actions = std::move(st.afterCommit);
        st = TxState();
    }
    if (failed) { db_.rollback(); throw DbError(QStringLiteral("a part of the change failed; nothing was saved")); }
    if (!db_.commit()) {
        const QSqlError err = db_.lastError();
        db_.rollback();
        throw DbError::fromDriver(err, db_, QStringLiteral("COMMIT"));
    }
    // An action may well start a transaction of its own. The change is stored
    // now, so an action that fails is logged and the others still run; commit() does not report
    // a failure of what is saved.
    for (auto& [key, action] : actions) {
        try {
            action();
        } catch (const std::exception& e) {
            logError(e, lcDb(), QStringLiteral("after the commit, %1 failed").arg(key));
        }
    }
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
