/*
 * Answers the keep-alive, login, status and logout requests and counts failed logins per remote
 * address. A login asks the guard first, then the database, and tells the guard how it went.
 * Success is kept as user name and number in the connection's client entry, which logout empties
 * again. The guard's records live in memory behind one mutex, and callers pass the time in, so a
 * login is checked and counted at the same moment.
 */
#include "online/handheld_session.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/users/users.h"

#include <QMutexLocker>

namespace vd::online {

HandheldLoginGuard::HandheldLoginGuard(int failures, qint64 windowSeconds, qint64 lockSeconds)
    : failures_(failures), window_(windowSeconds), lock_(lockSeconds) {}

// The lock's end is exclusive: with 900 seconds from 12:00:00, 12:14:59 is still locked and
// 12:15:00 is not. An unknown address gets no record by being asked about.
bool HandheldLoginGuard::locked(const QString& address, const QDateTime& now) const {
    QMutexLocker lock(&mutex_);
    const auto it = records_.constFind(address);
    return it != records_.cend() && it->lockedUntil.isValid() && now < it->lockedUntil;
}

// The window slides: with 5 failures in 900 seconds, failures at 0, 200, 400, 600 and 899 lock,
// but with the last at 900 the first has dropped out and four remain.
bool HandheldLoginGuard::failed(const QString& address, const QDateTime& now) {
    QMutexLocker lock(&mutex_);
    Record& r = records_[address];
    r.failures.push_back(now);
    while (!r.failures.empty() && r.failures.front().secsTo(now) >= window_) r.failures.pop_front();
    if (int(r.failures.size()) >= failures_) {
        r.lockedUntil = now.addSecs(lock_);
        // Counting starts from zero after the lock, even where the lock is shorter than the
        // window.
        r.failures.clear();
        return true;
    }
    return false;
}

void HandheldLoginGuard::succeeded(const QString& address) {
    QMutexLocker lock(&mutex_);
    records_.remove(address);
}

QString HandheldAlive(HandheldContext&, HandheldClient&, const QStringList&) { return QStringLiteral("YES"); }

QString HandheldLogin(HandheldContext& context, HandheldClient& client, const QStringList& fields) {
    const QString userName = fields.value(0);
    const QString password = fields.value(1);
    const QDateTime now = QDateTime::currentDateTime();
    if (userName.isEmpty()) {
        context.log(QStringLiteral(" login failed (no user name)"));
        return QStringLiteral("LOGINFAILED");
    }
    // Only the same user is turned away here, before the password or the guard matter; another
    // name goes on and, if accepted, replaces the current login.
    if (client.loggedIn() && client.UserName.compare(userName, Qt::CaseInsensitive) == 0) {
        context.log(userName + QStringLiteral(" login failed (already logged in)"));
        return QStringLiteral("ALREADYLOGGEDIN");
    }
    HandheldLoginGuard& guard = context.loginGuard();
    if (guard.locked(client.RemoteAddress, now)) {
        context.log(userName + QStringLiteral(" login failed (address locked after failed logins)"));
        return QStringLiteral("LOGINFAILED");
    }
    std::optional<UserRecord> user;
    {
        // An older clear-text password is replaced by its hash in the same go.
        Transaction tx(context.data().database());
        user = findUserByLogin(context.data(), userName, password);
        tx.commit();
    }
    if (!user) {
        const bool nowLocked = guard.failed(client.RemoteAddress, now);
        context.log(userName + QStringLiteral(" login failed (incorrect password)"));
        if (nowLocked) context.log(client.RemoteAddress + QStringLiteral(" locked for 15 minutes after failed logins"));
        return QStringLiteral("LOGINFAILED");
    }
    guard.succeeded(client.RemoteAddress);
    client.UserName = user->UserName;
    client.UserNumber = user->Number;
    context.log(userName + QStringLiteral(" logged in"));
    return QStringLiteral("LOGGEDIN");
}

// Both flags give "MO", neither an empty reply.
QString HandheldStatus(HandheldContext&, HandheldClient& client, const QStringList&) {
    QString reply;
    if (client.MFlag) reply += QLatin1Char('M');
    if (client.OFlag) reply += QLatin1Char('O');
    return reply;
}

QString HandheldLogout(HandheldContext& context, HandheldClient& client, const QStringList&) {
    context.log(client.UserName + QStringLiteral(" logged out"));
    client.UserName.clear();
    client.UserNumber = 0;
    // A table read before the logout can no longer be the basis of an update.
    client.lastReadTable = {};
    context.closeAfterReply();
    return QStringLiteral("LOGGEDOUT");
}

}  // namespace vd::online
