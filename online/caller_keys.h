#pragma once
// The keys of the callers that are not members: the club's own web pages (statistics, mailing,
// payments, the service id and the photos) and the federation. Each caller sends its key as
// "Authorization: Bearer <key>"; the workstation keeps only the key's hash, so the key is shown
// once when it is made and can never be read back from the settings.
#include <QString>

namespace vd::online {

// A new key: 32 random bytes as base64url without padding (43 characters).
QString NewCallerKey();
// The stored form of a key: its SHA-256 in lower-case hex (64 characters).
QString CallerKeyHash(const QString& key);
// Whether the key is the one of the stored hash, compared in constant time. An empty hash (no
// key made yet) matches nothing, nor does an empty key.
bool CallerKeyMatches(const QString& key, const QString& storedHash);

}  // namespace vd::online
