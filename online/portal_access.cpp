#include "online/portal_access.h"

#include "online/caller_keys.h"

#include <sodium.h>

#include <algorithm>

namespace vd::online {

namespace {

QByteArray tokenHash(const QString& token) {
    const QByteArray bytes = token.toUtf8();
    QByteArray hash(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), size_t(hash.size()),
                       reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()), nullptr, 0);
    return hash;
}

}  // namespace

PortalTokens::PortalTokens(qint64 idleMs) : idleMs_(idleMs) {
    if (sodium_init() < 0) qFatal("libsodium cannot start");
}

QString PortalTokens::issue(int member, qint64 nowMs) {
    // A token is made as a caller's key is: 32 random bytes as 43 characters.
    const QString token = NewCallerKey();
    std::lock_guard lock(mutex_);
    dropExpired(nowMs);
    entries_.insert(tokenHash(token), Entry{member, nowMs});
    return token;
}

std::optional<int> PortalTokens::use(const QString& token, qint64 nowMs) {
    if (token.isEmpty()) return std::nullopt;
    const QByteArray key = tokenHash(token);
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    if (nowMs - it->lastUse > idleMs_) {
        entries_.erase(it);
        return std::nullopt;
    }
    it->lastUse = nowMs;
    return it->member;
}

int PortalTokens::size() const {
    std::lock_guard lock(mutex_);
    return int(entries_.size());
}

void PortalTokens::dropExpired(qint64 nowMs) {
    if (nowMs - lastSweep_ < 60 * 1000) return;
    lastSweep_ = nowMs;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (nowMs - it->lastUse > idleMs_) it = entries_.erase(it);
        else ++it;
    }
}

LoginThrottle::LoginThrottle(int limit, qint64 windowMs) : limit_(limit), windowMs_(windowMs) {}

void LoginThrottle::trim(std::deque<qint64>& times, qint64 nowMs) const {
    while (!times.empty() && nowMs - times.front() >= windowMs_) times.pop_front();
}

bool LoginThrottle::refused(const QString& key, qint64 nowMs) {
    std::lock_guard lock(mutex_);
    auto it = failures_.find(key);
    if (it == failures_.end()) return false;
    trim(*it, nowMs);
    if (it->empty()) {
        failures_.erase(it);
        return false;
    }
    return int(it->size()) >= limit_;
}

void LoginThrottle::failed(const QString& key, qint64 nowMs) {
    std::lock_guard lock(mutex_);
    std::deque<qint64>& times = failures_[key];
    trim(times, nowMs);
    times.push_back(nowMs);
    // Only the last `limit` failures matter.
    while (int(times.size()) > limit_) times.pop_front();
    if (failures_.size() > 100000) {
        for (auto it = failures_.begin(); it != failures_.end();) {
            trim(*it, nowMs);
            if (it->empty()) it = failures_.erase(it);
            else ++it;
        }
    }
}

void LoginThrottle::succeeded(const QString& key) {
    std::lock_guard lock(mutex_);
    failures_.remove(key);
}

RequestRateLimiter::RequestRateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

bool RequestRateLimiter::admit(const QString& key, qint64 nowMs) {
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() > 100000) {
            // Callers quiet long enough to have a full bucket again need no entry.
            const qint64 fullAfterMs = qint64(burst_ / perSecond_ * 1000) + 1;
            for (auto b = buckets_.begin(); b != buckets_.end();) {
                if (nowMs - b->at >= fullAfterMs) b = buckets_.erase(b);
                else ++b;
            }
        }
        it = buckets_.insert(key, Bucket{burst_, nowMs});
    }
    Bucket& b = *it;
    b.tokens = std::min(burst_, b.tokens + double(nowMs - b.at) * perSecond_ / 1000.0);
    b.at = nowMs;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

}  // namespace vd::online
