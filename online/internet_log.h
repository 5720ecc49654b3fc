#pragma once
// The request log of the HTTP server (table InternetLog): one row per request that names a
// method, with the request and reply texts stripped of secrets, kept for one month.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vd {
class TData;
}

namespace vd::online {

struct InternetLogRow {
    int id = 0;
    QDateTime date;
    QString path;
    QString method;
    QString request;
    QString response;
};

// The text with the value of every key whose name holds "password" or "token" (without regard
// to case) replaced by six asterisks: a string value, or a whole object or list.
QString MaskSecrets(const QString& text);

// Appends one row: Date = when, the path and method as received (cut to their columns), the
// request as JsonRequest::loggedText() gives it, the reply masked by MaskSecrets.
void LogRequest(const TData& data, const QDateTime& when, const QString& path, const QString& method,
                const QString& request, const QString& response);

// Appends the rows in one transaction, as LogRequest does each.
void LogRequests(const TData& data, const std::vector<InternetLogRow>& rows);

// The rows of the server's requests, written behind the requests: a worker hands its row over
// and answers at once, and one writer thread appends the rows gathered meanwhile in one
// transaction. Requests never wait on each other's log writes (SQLite lets one connection write
// at a time), and a burst of requests costs one commit. A batch that cannot be written is
// logged as a warning and dropped.
class InternetLogWriter {
public:
    explicit InternetLogWriter(const TData& data);
    ~InternetLogWriter();
    InternetLogWriter(const InternetLogWriter&) = delete;
    InternetLogWriter& operator=(const InternetLogWriter&) = delete;

    void add(InternetLogRow row);
    // Returns once every row handed over before the call is written (or dropped).
    void flush();
    // Writes what is left and ends the writer thread; add() after it writes at once.
    void stop();

private:
    void run();

    const TData& data_;
    std::mutex mutex_;
    std::condition_variable wake_, written_;
    std::deque<InternetLogRow> rows_;
    quint64 added_ = 0, done_ = 0;
    bool stopping_ = false;
    bool ended_ = false;
    std::thread thread_;
};

// Deletes the rows dated before midnight of today moved back one month (the day of the month
// kept, clamped to the length of the shorter month). Answers how many went.
int PurgeInternetLog(const TData& data, const QDate& today);

// For the log viewer: the methods that have rows, distinct and in order, and the rows of one
// method (every method when empty), by method and then ID.
QStringList InternetLogMethods(const TData& data);
std::vector<InternetLogRow> ReadInternetLog(const TData& data, const QString& method = QString());

}  // namespace vd::online
