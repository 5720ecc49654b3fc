#include "core/db/sql.h"
#include "core/db/transaction_serial.h"
#include "core/db/sql_detail.h"
#include "core/db/savepoint.h"

#include "core/db/db_log.h"
#include "core/db/error_log.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace vd {

namespace {
struct TxState {
    int depth = 0;
    bool failed = false;
    // Statements run inside the transaction that may have changed something (every statement
    // but a plain read, and every statement that failed): an inner guard that leaves without
    // commit() knows from it whether it did anything.
    quint64 changes = 0;
    std::vector<std::pair<QString, std::function<void()>>> afterCommit;  // by key, in order
    int savepoints = 0;  // savepoints open, the innermost's number
    quint64 serial = 0;  // the transaction's own number (transactionSerial)
};
QMutex g_txMutex;
quint64 g_txSerial = 0;  // the last transaction's number, under g_txMutex
QHash<QString, TxState> g_tx;  // by connection name; connections are per thread

// Whether a statement only reads: SELECT (with FOR UPDATE too: a lock changes nothing), VALUES,
// EXPLAIN, SHOW, and a WITH that ends in a read. Everything else counts as a change.
bool onlyReads(const QString& sql) {
    int i = 0;
    while (i < sql.size() && (sql.at(i).isSpace() || sql.at(i) == QLatin1Char('('))) ++i;
    int j = i;
    while (j < sql.size() && sql.at(j).isLetter()) ++j;
    const QStringView word = QStringView(sql).mid(i, j - i);
    auto is = [&](const char* w) { return word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
    if (is("SELECT") || is("VALUES") || is("EXPLAIN") || is("SHOW")) return true;
    if (!is("WITH")) return false;
    static const QRegularExpression writes(QStringLiteral(R"(\b(insert|update|delete|merge)\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return !writes.match(sql).hasMatch();
}

// Counts a change on a connection inside its transaction; nothing outside one.
void noteChange(const QSqlDatabase& db) {
    QMutexLocker lock(&g_txMutex);
    auto it = g_tx.find(db.connectionName());
    if (it != g_tx.end() && it->depth > 0) ++it->changes;
}
}  // namespace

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

// ---- Prepared statements kept per connection ----

constexpr int kKeptPerConnection = 250;

// A statement prepared on one connection and kept for the next run of the same text. It is lent
// while a caller holds the results of a run.
struct KeptStatement {
    explicit KeptStatement(const QSqlDatabase& db) : query(db) {}
    QSqlQuery query;
    bool lent = false;
    quint64 lastUse = 0;
};
using KeptPtr = std::shared_ptr<KeptStatement>;

struct ConnectionStatements {
    const QSqlDriver* driver = nullptr;  // the driver they were prepared on (identity only)
    const void* session = nullptr;       // its native connection (sqlite3*, PGconn*) at that time
    QHash<QString, KeptPtr> bySql;
    // Statements of a session that ended: kept until the driver goes, because giving one up on a
    // closed connection would still try to reach the server.
    std::vector<KeptPtr> retired;
    quint64 clock = 0;
    StatementCounts counts;
};

struct StatementCache {
    QMutex mutex;
    QHash<QString, ConnectionStatements> connections;  // by connection name
    std::atomic<bool> enabled{true};
};

// Never destroyed: what is kept at the end of the program goes with the process, not after the
// drivers have been unloaded.
StatementCache& cache() {
    static StatementCache* c = new StatementCache;
    return *c;
}

// The pointer a driver or a result wraps in its handle(), or nullptr.
const void* handlePointer(const QVariant& handle) {
    if (!handle.isValid() || handle.isNull() || !handle.constData()) return nullptr;
    return *static_cast<const void* const*>(handle.constData());
}

bool isSqlite(const QSqlDatabase& db) { return db.driverName() == QLatin1String("QSQLITE"); }

// A statement whose result columns come from "*" changes them when another workstation adds a
// column to the table, and PostgreSQL then refuses the kept plan, inside a transaction for good.
// Such a statement is prepared each time.
bool columnsFromStar(const QString& sql) {
    static const QRegularExpression star(QStringLiteral(R"(\bselect\s+(?:distinct\s+|all\s+)?(?:\w+\.)?\*|,\s*(?:\w+\.)?\*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return star.match(sql).hasMatch();
}

// A query without values that a job runs again and again (the names of the users, the catalogue
// read once per report) is kept like one with values, instead of being parsed anew each time.
bool keptWithoutValues(const QString& sql) {
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace()) ++i;
    return QStringView(sql).mid(i, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 && onlyReads(sql);
}

// Moves the kept statements of a connection aside (the caller holds the lock).
void retireAll(ConnectionStatements& c) {
    for (auto it = c.bySql.begin(); it != c.bySql.end(); ++it) c.retired.push_back(it.value());
    c.bySql.clear();
}

// The driver of a connection is going: everything kept for it goes too. Statements lent at this
// moment go when their callers let them go.
void dropConnection(const QString& name, const void* driver) {
    ConnectionStatements gone;
    {
        QMutexLocker lock(&cache().mutex);
        auto it = cache().connections.find(name);
        if (it == cache().connections.end() || it->driver != driver) return;
        gone = std::move(*it);
        cache().connections.erase(it);
    }
    // Destroyed here, outside the lock: the driver is gone, so nothing reaches the server.
}

// The bookkeeping of a connection for its current session; a new driver or a new session of the
// same driver retires what was kept before. The caller holds the lock.
ConnectionStatements& sessionOf(const QSqlDatabase& db) {
    const QString name = db.connectionName();
    ConnectionStatements& c = cache().connections[name];
    const QSqlDriver* driver = db.driver();
    if (c.driver != driver) {
        retireAll(c);
        c.retired.clear();  // of a driver that is gone
        c.counts = StatementCounts();
        c.driver = driver;
        if (driver)
            QObject::connect(driver, &QObject::destroyed, [name, driver] { dropConnection(name, driver); });
    }
    const void* session = db.isOpen() && driver ? handlePointer(driver->handle()) : nullptr;
    if (c.session != session) {
        retireAll(c);
        c.session = session;
    }
    return c;
}

void countOn(const QSqlDatabase& db, qint64 StatementCounts::*field, qint64 n = 1) {
    QMutexLocker lock(&cache().mutex);
    sessionOf(db).counts.*field += n;
}

// A kept statement to run `sql` on, lent to the caller and counted as run: the one kept, or a
// new one not yet prepared (fresh = true, counted as prepared), or nullptr when the statement is
// lent already, its columns come from "*", the cache is off or the connection is closed: then the
// caller prepares a statement of its own.
KeptPtr borrow(const QSqlDatabase& db, const QString& sql, bool& fresh) {
    fresh = false;
    if (!cache().enabled.load(std::memory_order_relaxed)) return nullptr;
    QMutexLocker lock(&cache().mutex);
    ConnectionStatements& c = sessionOf(db);
    if (!db.isOpen()) {
        retireAll(c);
        return nullptr;
    }
    auto it = c.bySql.find(sql);
    if (it != c.bySql.end()) {
        KeptPtr kept = it.value();
        if (kept->lent) return nullptr;
        // SQLite finalizes every statement of a connection it closes; one found so is of an
        // ended session.
        if (isSqlite(db) && !handlePointer(kept->query.result()->handle())) {
            retireAll(c);
        } else {
            kept->lent = true;
            kept->lastUse = ++c.clock;
            ++c.counts.executed;
            return kept;
        }
    }
    if (columnsFromStar(sql)) return nullptr;
    ++c.counts.prepared;
    ++c.counts.executed;
    // A query is made outside the lock: making one may read Qt's list of connections, which a
    // connection being removed on another thread holds while its driver goes, and the driver's
    // going takes this lock (dropConnection).
    lock.unlock();
    auto kept = std::make_shared<KeptStatement>(db);
    kept->query.setForwardOnly(true);
    kept->lent = true;
    fresh = true;
    return kept;
}

// A new statement prepared without fault joins the connection's statements; when they are many,
// the one used longest ago goes (returned, to be given up outside the lock).
KeptPtr keep(const QSqlDatabase& db, const QString& sql, const KeptPtr& kept) {
    QMutexLocker lock(&cache().mutex);
    ConnectionStatements& c = sessionOf(db);
    KeptPtr evicted;
    if (c.bySql.size() >= kKeptPerConnection) {
        auto oldest = c.bySql.end();
        for (auto it = c.bySql.begin(); it != c.bySql.end(); ++it)
            if (!it.value()->lent && (oldest == c.bySql.end() || it.value()->lastUse < oldest.value()->lastUse)) oldest = it;
        if (oldest != c.bySql.end()) {
            evicted = oldest.value();
            c.bySql.erase(oldest);
            ++c.counts.released;
        }
    }
    kept->lastUse = ++c.clock;
    c.bySql.insert(sql, kept);
    return evicted;
}

// One kept statement the server refused goes aside with the statements of ended sessions.
void retireStatement(const QSqlDatabase& db, const QString& sql) {
    QMutexLocker lock(&cache().mutex);
    ConnectionStatements& c = sessionOf(db);
    auto it = c.bySql.find(sql);
    if (it == c.bySql.end()) return;
    c.retired.push_back(it.value());
    c.bySql.erase(it);
}

// The caller let go of the results: they are finished (on SQLite that ends the read), and the
// statement is free for the next run.
void giveBack(const KeptPtr& kept) {
    if (kept->query.isActive()) kept->query.finish();
    QMutexLocker lock(&cache().mutex);
    kept->lent = false;
}

// The results of a run of a kept statement, as the caller's QSqlQuery reads them. It forwards
// every read to the kept statement and gives it back when the last copy of the caller's query
// goes.
class LentResult final : public QSqlResult {
public:
    LentResult(KeptPtr kept, const QString& sql) : QSqlResult(kept->query.driver()), kept_(std::move(kept)) {
        const QSqlQuery& q = kept_->query;
        QSqlResult::setQuery(sql);
        QSqlResult::setForwardOnly(true);
        QSqlResult::setSelect(q.isSelect());
        QSqlResult::setActive(q.isActive());
        QSqlResult::setAt(QSql::BeforeFirstRow);
    }
    ~LentResult() override { giveBack(kept_); }

    QVariant handle() const override { return kept_->query.result() ? kept_->query.result()->handle() : QVariant(); }

protected:
    QVariant data(int i) override { return kept_->query.value(i); }
    bool isNull(int i) override { return kept_->query.isNull(i); }
    bool fetch(int i) override { return follow(kept_->query.seek(i)); }
    bool fetchNext() override { return follow(kept_->query.next()); }
    bool fetchPrevious() override { return follow(kept_->query.previous()); }
    bool fetchFirst() override {
        QSqlQuery& q = kept_->query;
        return follow(q.at() == QSql::BeforeFirstRow ? q.next() : q.first());
    }
    bool fetchLast() override { return follow(kept_->query.last()); }
    int size() override { return kept_->query.size(); }
    int numRowsAffected() override { return kept_->query.numRowsAffected(); }
    QSqlRecord record() const override { return kept_->query.record(); }
    QVariant lastInsertId() const override { return kept_->query.lastInsertId(); }
    bool nextResult() override { return follow(kept_->query.nextResult()); }
    void detachFromResultSet() override { kept_->query.finish(); }
    // Running another statement on these results would run it on the kept statement.
    bool reset(const QString&) override { return refuse(); }
    bool prepare(const QString&) override { return refuse(); }
    bool savePrepare(const QString&) override { return refuse(); }
    bool exec() override { return refuse(); }
    bool execBatch(bool) override { return refuse(); }

private:
    bool follow(bool ok) {
        QSqlResult::setAt(ok ? kept_->query.at() : QSql::AfterLastRow);
        if (!ok && kept_->query.lastError().isValid()) QSqlResult::setLastError(kept_->query.lastError());
        return ok;
    }
    bool refuse() {
        QSqlResult::setLastError(QSqlError(QString(), QStringLiteral("the results of execSql run no other statement; call execSql"),
                                           QSqlError::StatementError));
        return false;
    }
    KeptPtr kept_;
};

// The failure of a statement as a DbError. A connection that is gone while the driver still
// holds it open is closed here, so that the data module connects again on its next use; what
// was prepared on it belongs to the session that ended.
[[noreturn]] void throwError(const QSqlError& driverError, const QSqlDatabase& db, const QString& sql) {
    noteChange(db);  // PostgreSQL has given the whole transaction up
    const DbError error = DbError::fromDriver(driverError, db, sql);
    if (error.connectionLost()) {
        forgetStatements(db.connectionName());
        if (db.isOpen()) QSqlDatabase(db).close();
    }
    throw error;
}

[[noreturn]] void throwFailure(QSqlQuery& q, const QSqlDatabase& db, const QString& sql) {
    const QSqlError error = q.lastError();
    q.clear();
    throwError(error, db, sql);
}

QMutex g_observerMutex;
StatementObserver g_observer;
std::atomic<bool> g_observed{false};

void observe(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    if (!g_observed.load(std::memory_order_relaxed)) return;
    StatementObserver observer;
    {
        QMutexLocker lock(&g_observerMutex);
        observer = g_observer;
    }
    if (observer) observer(db, sql, params);
}

void bindAll(QSqlQuery& q, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
}
}  // namespace

void forgetStatements(const QString& connectionName) {
    QMutexLocker lock(&cache().mutex);
    auto it = cache().connections.find(connectionName);
    if (it != cache().connections.end()) retireAll(*it);
}

int keptStatementCount(const QString& connectionName) {
    QMutexLocker lock(&cache().mutex);
    auto it = cache().connections.constFind(connectionName);
    return it == cache().connections.constEnd() ? 0 : int(it->bySql.size());
}

void setStatementObserver(StatementObserver observer) {
    QMutexLocker lock(&g_observerMutex);
    g_observed.store(bool(observer));
    g_observer = std::move(observer);
}

void setStatementCacheEnabled(bool enabled) { cache().enabled.store(enabled); }
bool statementCacheEnabled() { return cache().enabled.load(); }

StatementCounts statementCounts(const QString& connectionName) {
    QMutexLocker lock(&cache().mutex);
    auto it = cache().connections.constFind(connectionName);
    return it == cache().connections.constEnd() ? StatementCounts() : it->counts;
}

QSqlQuery execSql(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    observe(db, sql, params);
    if (!onlyReads(sql)) noteChange(db);
    if (params.isEmpty() && !keptWithoutValues(sql)) {
        // Other statements without values run directly: PostgreSQL cannot prepare DDL.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        countOn(db, &StatementCounts::executed);
        if (!q.exec(sql)) throwFailure(q, db, sql);
        return q;
    }
    bool fresh = false;
    KeptPtr kept = borrow(db, sql, fresh);
    if (!kept) {
        // A statement of its own: prepared, run, and given up with the query.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        {
            QMutexLocker lock(&cache().mutex);
            StatementCounts& n = sessionOf(db).counts;
            ++n.prepared;
            ++n.executed;
            ++n.released;
        }
        if (!q.prepare(sql)) throwFailure(q, db, sql);
        bindAll(q, params);
        if (!q.exec()) throwFailure(q, db, sql);
        return q;
    }
    QSqlQuery& q = kept->query;
    if (fresh) {
        if (!q.prepare(sql)) throwFailure(q, db, sql);  // kept nowhere yet: it goes with `kept`
        keep(db, sql, kept);  // a statement pushed out is given up here, outside the lock
    }
    bindAll(q, params);
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        giveBack(kept);
        kept.reset();
        // PostgreSQL refuses a kept statement the session no longer fits: one it does not know
        // (prepared in an earlier session of this connection, opened again where nobody told
        // this layer), or one whose result columns changed (another workstation upgraded the
        // table). Outside a transaction nothing was done, so it is prepared anew; inside one the
        // transaction has failed already, and the next run prepares anew.
        const QString state = error.nativeErrorCode();
        if (!fresh && state == QLatin1String("26000")) forgetStatements(db.connectionName());
        else if (!fresh && state == QLatin1String("0A000")) retireStatement(db, sql);
        else throwError(error, db, sql);
        if (transactionOpen(db.connectionName())) throwError(error, db, sql);
        return execSql(db, sql, params);
    }
    return QSqlQuery(new LentResult(std::move(kept), sql));
}

QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q = execSql(db, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

PreparedStatement::PreparedStatement(const QSqlDatabase& db, const QString& sql)
    : db_(db), sql_(sql), query_(db), reads_(onlyReads(sql)) {
    query_.setForwardOnly(true);
    countOn(db_, &StatementCounts::prepared);
    if (!query_.prepare(sql_)) throwFailure(query_, db_, sql_);
}

PreparedStatement::~PreparedStatement() {
    if (db_.isOpen()) countOn(db_, &StatementCounts::released);
}

QSqlQuery& PreparedStatement::exec(const QVariantList& params) {
    if (query_.isActive()) query_.finish();
    countOn(db_, &StatementCounts::executed);
    if (!reads_) noteChange(db_);
    bindAll(query_, params);
    if (!query_.exec()) throwFailure(query_, db_, sql_);
    return query_;
}

BulkInsert::BulkInsert(const QSqlDatabase& db, const QString& sql) : db_(db), sql_(sql) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (db.driverName() == QLatin1String("QSQLITE") && handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        sqlite3* engine = *static_cast<sqlite3* const*>(handle.constData());
        if (engine) {
            engine_ = engine;
            countOn(db_, &StatementCounts::prepared);
            const QByteArray text = sql.toUtf8();
            sqlite3_stmt* statement = nullptr;
            const int rc = sqlite3_prepare_v3(engine, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
            if (rc != SQLITE_OK) fail(rc);
            statement_ = statement;
            count_ = sqlite3_bind_parameter_count(statement);
            return;
        }
    }
    other_ = std::make_unique<PreparedStatement>(db, sql);
    count_ = int(sql.count(QLatin1Char('?')));
    values_.resize(count_);
}

BulkInsert::~BulkInsert() {
    if (statement_) {
        sqlite3_finalize(static_cast<sqlite3_stmt*>(statement_));
        countOn(db_, &StatementCounts::released);
    }
}

void BulkInsert::fail(int code) const {
    const QString text = engine_ ? QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3*>(engine_))) : QString();
    throw DbError(text.isEmpty() ? QStringLiteral("the database refused the statement") : text, sql_, false, QString::number(code));
}

void BulkInsert::setNull(int place) {
    if (!statement_) {
        values_[place] = QVariant();
    } else if (const int rc = sqlite3_bind_null(static_cast<sqlite3_stmt*>(statement_), place + 1); rc != SQLITE_OK) {
        fail(rc);
    }
}

void BulkInsert::set(int place, qint64 value) {
    if (!statement_) {
        values_[place] = value;
    } else if (const int rc = sqlite3_bind_int64(static_cast<sqlite3_stmt*>(statement_), place + 1, value); rc != SQLITE_OK) {
        fail(rc);
    }
}

void BulkInsert::set(int place, double value) {
    if (!statement_) {
        values_[place] = value;
    } else if (const int rc = sqlite3_bind_double(static_cast<sqlite3_stmt*>(statement_), place + 1, value); rc != SQLITE_OK) {
        fail(rc);
    }
}

void BulkInsert::set(int place, const QString& value) {
    if (!statement_) {
        values_[place] = value;
        return;
    }
    // As Qt's driver binds a text: a null QString is NULL, any other its UTF-16, copied by the
    // engine.
    if (value.isNull()) return setNull(place);
    const int rc = sqlite3_bind_text16(static_cast<sqlite3_stmt*>(statement_), place + 1, value.utf16(), int(value.size() * sizeof(char16_t)),
                                       SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(rc);
}

void BulkInsert::setUtf8(int place, const QByteArray& value) {
    if (!statement_) {
        values_[place] = value.isNull() ? QVariant() : QVariant(QString::fromUtf8(value));
        return;
    }
    if (value.isNull()) return setNull(place);
    const int rc = sqlite3_bind_text(static_cast<sqlite3_stmt*>(statement_), place + 1, value.constData(), int(value.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK) fail(rc);
}

void BulkInsert::insertRow() {
    if (!statement_) {
        other_->exec(values_);
        for (QVariant& v : values_) v = QVariant();
        return;
    }
    auto* statement = static_cast<sqlite3_stmt*>(statement_);
    countOn(db_, &StatementCounts::executed);
    noteChange(db_);
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(rc);
}

namespace sql_detail {

void noteStatement(const QSqlDatabase& db, const QString& sql, const QVariantList& params, bool prepared) {
    observe(db, sql, params);
    if (!onlyReads(sql)) noteChange(db);
    QMutexLocker lock(&cache().mutex);
    StatementCounts& n = sessionOf(db).counts;
    ++n.executed;
    if (prepared) {
        ++n.prepared;
        ++n.released;
    }
}

void noteFailure(const QSqlDatabase& db) { noteChange(db); }

void throwStatementError(const QSqlError& driverError, const QSqlDatabase& db, const QString& sql) { throwError(driverError, db, sql); }

}  // namespace sql_detail

bool transactionOpen(const QString& connectionName) {
    QMutexLocker lock(&g_txMutex);
    auto it = g_tx.constFind(connectionName);
    return it != g_tx.constEnd() && it->depth > 0;
}

std::optional<quint64> transactionSerial(const QString& connectionName) {
    QMutexLocker lock(&g_txMutex);
    auto it = g_tx.constFind(connectionName);
    if (it == g_tx.constEnd() || it->depth == 0) return std::nullopt;
    return it->serial;
}

std::optional<TransactionProgress> transactionProgress(const QString& connectionName) {
    QMutexLocker lock(&g_txMutex);
    auto it = g_tx.constFind(connectionName);
    if (it == g_tx.constEnd() || it->depth == 0) return std::nullopt;
    return TransactionProgress{it->changes, it->failed};
}

Transaction::Transaction(QSqlDatabase db) : db_(std::move(db)) {
    const QString name = db_.connectionName();
    {
        QMutexLocker lock(&g_txMutex);
        TxState& st = g_tx[name];
        if (st.depth > 0) {
            ++st.depth;
            changesAtStart_ = st.changes;
            exceptionsAtStart_ = std::uncaught_exceptions();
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
    st.serial = ++g_txSerial;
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
            // An inner unit of work that had nothing to do and left normally leaves the caller's
            // transaction as it was; one that changed something, or left by an exception, did
            // not finish, and nothing of the whole transaction may be kept.
            if (st.changes != changesAtStart_ || std::uncaught_exceptions() > exceptionsAtStart_) st.failed = true;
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

namespace {
// A savepoint command: run as the transaction commands are, not counted as a change.
void savepointCommand(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) throw DbError::fromDriver(q.lastError(), db, sql);
}
}  // namespace

Savepoint::Savepoint(QSqlDatabase db) : db_(std::move(db)) {
    const QString connection = db_.connectionName();
    if (!transactionOpen(connection)) {
        own_ = std::make_unique<Transaction>(db_);
        return;
    }
    int number = 0;
    {
        QMutexLocker lock(&g_txMutex);
        number = ++g_tx[connection].savepoints;
    }
    name_ = QStringLiteral("vd_part_%1").arg(number);
    try {
        savepointCommand(db_, QStringLiteral("SAVEPOINT ") + name_);
    } catch (...) {
        QMutexLocker lock(&g_txMutex);
        --g_tx[connection].savepoints;
        throw;
    }
    QMutexLocker lock(&g_txMutex);
    TxState& st = g_tx[connection];
    ++st.depth;
    failedAtStart_ = st.failed;
    changesAtStart_ = st.changes;
    actionsAtStart_ = st.afterCommit.size();
}

Savepoint::~Savepoint() {
    if (own_ || done_) return;  // a part of its own rolls back with its Transaction
    try {
        rollBack();
    } catch (const std::exception& e) {
        logError(e, lcDb(), QStringLiteral("rolling back to a savepoint failed"));
    }
}

void Savepoint::rollBack() {
    done_ = true;
    bool sound = true;
    std::optional<DbError> error;
    try {
        savepointCommand(db_, QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
        savepointCommand(db_, QStringLiteral("RELEASE SAVEPOINT ") + name_);
    } catch (const DbError& e) {
        sound = false;
        error = e;
    }
    {
        QMutexLocker lock(&g_txMutex);
        TxState& st = g_tx[db_.connectionName()];
        --st.depth;
        --st.savepoints;
        if (sound) {
            // Everything since the savepoint is undone: the transaction is as it was then.
            st.failed = failedAtStart_;
            st.changes = changesAtStart_;
            if (st.afterCommit.size() > actionsAtStart_)
                st.afterCommit.erase(st.afterCommit.begin() + qsizetype(actionsAtStart_), st.afterCommit.end());
        } else {
            // The part could not be taken back: nothing of the transaction may be kept.
            st.failed = true;
        }
    }
    if (error) throw *error;
}

void Savepoint::commit() {
    if (own_) {
        done_ = true;
        own_->commit();
        return;
    }
    bool failed = false;
    {
        QMutexLocker lock(&g_txMutex);
        failed = g_tx[db_.connectionName()].failed && !failedAtStart_;
    }
    if (failed) {
        rollBack();
        throw DbError(QStringLiteral("a part of the change failed; it was taken back"));
    }
    done_ = true;
    std::optional<DbError> error;
    try {
        savepointCommand(db_, QStringLiteral("RELEASE SAVEPOINT ") + name_);
    } catch (const DbError& e) {
        error = e;
    }
    QMutexLocker lock(&g_txMutex);
    TxState& st = g_tx[db_.connectionName()];
    --st.depth;
    --st.savepoints;
    if (error) {
        st.failed = true;
        lock.unlock();
        throw *error;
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
