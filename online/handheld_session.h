#pragma once
// The commands of the handheld server's own: ALIVE, LOGIN, STATUS and LOGOUT, and the counter of
// failed logins that locks an address.
#include "online/handheld_protocol.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <deque>

namespace vd::online {

// Failed logins per remote address: `failures` failures within `window` lock the address for
// `lock`; while locked, a LOGIN is answered LOGINFAILED without looking at the password. A good
// login clears the address's count. Thread-safe.
class HandheldLoginGuard {
public:
    explicit HandheldLoginGuard(int failures = 5, qint64 windowSeconds = 15 * 60, qint64 lockSeconds = 15 * 60);
    bool locked(const QString& address, const QDateTime& now) const;
    // Counts a failure; true when the address is locked from now on.
    bool failed(const QString& address, const QDateTime& now);
    void succeeded(const QString& address);

private:
    struct Record {
        std::deque<QDateTime> failures;
        QDateTime lockedUntil;
    };
    mutable QMutex mutex_;
    QHash<QString, Record> records_;
    int failures_;
    qint64 window_;
    qint64 lock_;
};

QString HandheldAlive(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldLogin(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldStatus(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldLogout(HandheldContext& context, HandheldClient& client, const QStringList& fields);

}  // namespace vd::online
