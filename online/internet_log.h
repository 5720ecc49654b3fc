#pragma once
// The request log of the HTTP server (table InternetLog): one row per request that names a
// method, with the request and reply texts stripped of secrets, kept for one month.
#include <QDateTime>
#include <QString>
#include <QStringList>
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

// Deletes the rows dated before midnight of today moved back one month (the day of the month
// kept, clamped to the length of the shorter month). Answers how many went.
int PurgeInternetLog(const TData& data, const QDate& today);

// For the log viewer: the methods that have rows, distinct and in order, and the rows of one
// method (every method when empty), by method and then ID.
QStringList InternetLogMethods(const TData& data);
std::vector<InternetLogRow> ReadInternetLog(const TData& data, const QString& method = QString());

}  // namespace vd::online
