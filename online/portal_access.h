#pragma once
// Who may ask the portal's server what, and how often: the log-in tokens of members, the
// count of failed log-ins, and the request rate per caller. Each is safe to use from every
// worker thread at once. Times are milliseconds of a steady clock, passed in by the caller.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <deque>
#include <mutex>
#include <optional>

namespace vd::online {

// The tokens handed out at log-in. Only a hash of each token is kept; a token unused for the
// idle time is gone.
class PortalTokens {
public:
    explicit PortalTokens(qint64 idleMs = 30LL * 60 * 1000);
    // A new token for the member: 32 random bytes as base64url without padding (43 characters).
    QString issue(int member, qint64 nowMs);
    // The member of a live token (its idle time starts again), or nobody.
    std::optional<int> use(const QString& token, qint64 nowMs);
    int size() const;

private:
    struct Entry {
        int member = 0;
        qint64 lastUse = 0;
    };
    void dropExpired(qint64 nowMs);
    mutable std::mutex mutex_;
    QHash<QByteArray, Entry> entries_;
    qint64 idleMs_;
    qint64 lastSweep_ = 0;
};

// Failed log-ins per key (a user name, a peer address): a key with `limit` failures within the
// window is refused until the oldest of them leaves the window.
class LoginThrottle {
public:
    LoginThrottle(int limit = 5, qint64 windowMs = 15LL * 60 * 1000);
    bool refused(const QString& key, qint64 nowMs);
    void failed(const QString& key, qint64 nowMs);
    void succeeded(const QString& key);

private:
    void trim(std::deque<qint64>& times, qint64 nowMs) const;
    std::mutex mutex_;
    QHash<QString, std::deque<qint64>> failures_;
    int limit_;
    qint64 windowMs_;
};

// A token bucket per key (a peer address, a log-in token): `burst` requests at once, refilled
// at `perSecond`.
class RequestRateLimiter {
public:
    RequestRateLimiter(double perSecond = 20, double burst = 40);
    // Takes one request from the key's bucket; false when it is empty.
    bool admit(const QString& key, qint64 nowMs);

private:
    struct Bucket {
        double tokens = 0;
        qint64 at = 0;
    };
    std::mutex mutex_;
    QHash<QString, Bucket> buckets_;
    double perSecond_;
    double burst_;
};

}  // namespace vd::online
