/*
 * Masks secret values in request and reply texts and stores one database row per request, either
 * at once or through a background thread. With the writer, add() queues a row and run() takes the
 * whole queue as a batch for LogRequests, which calls LogRequest for each row, where the masking
 * happens. One mutex guards the queue, the counters and the flags, and it is released during
 * database work. Once stop() has set its flag, add() writes on the caller's own thread. The
 * remaining functions purge old rows and read them back.
 */
#include "online/internet_log.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "online/json_protocol.h"
#include "online/online_log.h"


namespace vd::online {

namespace {


// The place after the string that opens at `from` (a double quote); escapes are skipped.
qsizetype endOfString(const QString& text, qsizetype from) {
    // Starts past the opening quote, which would otherwise count as the closing one. An unclosed
    // string, or a backslash as the last character, gives the size of the text.
    qsizetype i = from + 1;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('\\')) i += 2;
        else if (text[i] == QLatin1Char('"')) return i + 1;
        else ++i;
    }
    return text.size();
}

// The place after the object or list that opens at `from`; strings inside are skipped.
qsizetype endOfContainer(const QString& text, qsizetype from) {
    // Braces and brackets share one count, without a check that the kinds match: {"a":[1]} runs
    // through depths 1, 2, 1, 0. A container that never closes takes the rest of the text.
    int depth = 0;
    qsizetype i = from;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            i = endOfString(text, i);
            continue;
        }
        if (c == QLatin1Char('{') || c == QLatin1Char('[')) ++depth;
        else if ((c == QLatin1Char('}') || c == QLatin1Char(']')) && --depth == 0) return i + 1;
        ++i;
    }
    return text.size();
}

qsizetype skipBlanks(const QString& text, qsizetype i) {
    while (i < text.size() && text[i].isSpace()) ++i;
    return i;
}

}  // namespace

// Works on the raw text instead of parsing it, so a text that is cut off or not JSON still goes
// through. {"token" : 12, "id":"7"} becomes {"token" : "******", "id":"7"}.
QString MaskSecrets(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('"')) {
            out += text[i++];
            continue;
        }
        const qsizetype afterKey = endOfString(text, i);
        const QStringView key = QStringView(text).mid(i, afterKey - i);
        out += key;
        qsizetype k = skipBlanks(text, afterKey);
        // A string without a colon after it is a value, not a key. Copying resumes directly after
        // the string, so the blanks looked past here are still copied.
        if (k >= text.size() || text[k] != QLatin1Char(':') || !IsSecretKey(key)) {
            i = afterKey;
            continue;
        }
        const qsizetype v = skipBlanks(text, k + 1);
        out += QStringView(text).mid(afterKey, v - afterKey);
        qsizetype end = v;
        if (v < text.size() && text[v] == QLatin1Char('"')) {
            end = endOfString(text, v);
        } else if (v < text.size() && (text[v] == QLatin1Char('{') || text[v] == QLatin1Char('['))) {
            end = endOfContainer(text, v);
        } else {
            // A bare number, true, false or null runs to the next comma or closing bracket; blanks
            // before that go with it.
            while (end < text.size() && text[end] != QLatin1Char(',') && text[end] != QLatin1Char('}') &&
                   text[end] != QLatin1Char(']'))
                ++end;
        }
        out += QLatin1String("\"******\"");
        i = end;
    }
    return out;
}

void LogRequest(const TData& data, const QDateTime& when, const QString& path, const QString& method,
                const QString& request, const QString& response) {
    // A text that was masked before comes through MaskSecrets unchanged, so the request may arrive
    // in either form.
    execSql(data.database(),
            QStringLiteral("INSERT INTO InternetLog (Date, Path, method, request, response) VALUES (?, ?, ?, ?, ?)"),
            {when, path.left(24), method.left(30), MaskSecrets(request), MaskSecrets(response)});
}

void LogRequests(const TData& data, const std::vector<InternetLogRow>& rows) {
    if (rows.empty()) return;
    // If a row throws, commit() is not reached and the exception goes to the caller; run() relies
    // on this to retry the rows singly.
    Transaction tx(data.database());
    for (const InternetLogRow& r : rows) LogRequest(data, r.date, r.path, r.method, r.request, r.response);
    tx.commit();
}

// The thread member is declared last, so the mutex, queue and flags exist before run() touches
// them. The data module is held by reference and must outlive the writer.
InternetLogWriter::InternetLogWriter(const TData& data) : data_(data), thread_([this] { run(); }) {}

InternetLogWriter::~InternetLogWriter() { stop(); }

void InternetLogWriter::add(InternetLogRow row) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            rows_.push_back(std::move(row));
            ++added_;
            wake_.notify_one();
            return;
        }
    }
    // Reached with the lock released. The row is not counted in added_, and a database error goes
    // to the caller.
    LogRequests(data_, {row});
}

void InternetLogWriter::flush() {
    std::unique_lock lock(mutex_);
    // The target is fixed at entry, so rows added by other threads during the wait do not prolong
    // it.
    const quint64 target = added_;
    written_.wait(lock, [&] { return done_ >= target || ended_; });
}

void InternetLogWriter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // run() leaves its loop only with an empty queue, so the join also waits for the rows still
    // queued. A later call finds nothing to join and returns.
    if (thread_.joinable()) thread_.join();
}

void InternetLogWriter::run() {
    bool usedDatabase = false;
    for (;;) {
        std::vector<InternetLogRow> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !rows_.empty(); });
            // Being awake with an empty queue means that stopping was asked for.
            if (rows_.empty()) break;
            // The rows are moved out under the lock and written after it is released, so add()
            // does not wait for the database.
            batch.assign(std::make_move_iterator(rows_.begin()), std::make_move_iterator(rows_.end()));
            rows_.clear();
        }
        usedDatabase = true;
        try {
            LogRequests(data_, batch);
        } catch (const std::exception&) {
            // One row that cannot be written does not take the others with it.
            for (const InternetLogRow& r : batch) {
                try {
                    LogRequest(data_, r.date, r.path, r.method, r.request, r.response);
                } catch (const std::exception& e) {
                    qCWarning(lcOnline).noquote() << "a request of" << r.method << "cannot be logged:" << e.what();
                }
            }
        }
        {
            std::lock_guard lock(mutex_);
            // Rows that failed count as done too; otherwise flush() would wait for them until the
            // thread ends.
            done_ += batch.size();
        }
        written_.notify_all();
    }
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    written_.notify_all();
    // The writer's connection ends with it.
    if (usedDatabase) data_.releaseThreadConnection();
}

int PurgeInternetLog(const TData& data, const QDate& today) {
    // For 31 March 2024 the cutoff is 29 February 2024 at 00:00; a row dated exactly then stays.
    const QDateTime cutoff(today.addMonths(-1), QTime(0, 0));
    return execSql(data.database(), QStringLiteral("DELETE FROM InternetLog WHERE Date < ?"), {cutoff})
        .numRowsAffected();
}

QStringList InternetLogMethods(const TData& data) {
    QStringList out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT DISTINCT method FROM InternetLog WHERE method IS NOT NULL ORDER BY method"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

std::vector<InternetLogRow> ReadInternetLog(const TData& data, const QString& method) {
    std::vector<InternetLogRow> out;
    const QString columns = QStringLiteral("SELECT ID, Date, Path, method, request, response FROM InternetLog ");
    // An empty method means no filter, so rows with a NULL method, which InternetLogMethods leaves
    // out, are read as well.
    QSqlQuery q = method.isEmpty()
                      ? execSql(data.database(), columns + QStringLiteral("ORDER BY method, ID"))
                      : execSql(data.database(), columns + QStringLiteral("WHERE method = ? ORDER BY ID"), {method});
    while (q.next()) {
        // The values fill the row by position, so the column list above must keep the order of the
        // struct's fields.
        out.push_back({q.value(0).toInt(), q.value(1).toDateTime(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString(), q.value(5).toString()});
    }
    return out;
}

}  // namespace vd::online
