/*
 * Makes random caller keys, turns them into the hash that is stored, and checks a presented key by
 * hashing it again and comparing the raw bytes. Each public function that needs libsodium starts
 * it first.
 */
#include "online/caller_keys.h"

#include <QByteArray>
#include <sodium.h>

namespace vd::online {

namespace {

void startSodium() {
    // sodium_init returns 1 when the library is already running, so calling this repeatedly does
    // no harm; only a negative result is a failure.
    if (sodium_init() < 0) qFatal("libsodium cannot start");
}

QByteArray rawHash(const QString& key) {
    const QByteArray bytes = key.toUtf8();
    QByteArray hash(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(hash.data()),
                       reinterpret_cast<const unsigned char*>(bytes.constData()), quint64(bytes.size()));
    return hash;
}

}  // namespace

QString NewCallerKey() {
    startSodium();
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    // The length includes the closing NUL (43 + 1), at which fromLatin1 stops.
    char text[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, raw, sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    sodium_memzero(raw, sizeof raw);
    const QString key = QString::fromLatin1(text);
    sodium_memzero(text, sizeof text);
    return key;
}

QString CallerKeyHash(const QString& key) {
    startSodium();
    return QString::fromLatin1(rawHash(key).toHex());
}

bool CallerKeyMatches(const QString& key, const QString& storedHash) {
    if (key.isEmpty()) return false;
    const QByteArray stored = QByteArray::fromHex(storedHash.trimmed().toLatin1());
    // The comparison below reads 32 bytes from both sides, so a stored value of another length
    // must be turned away first.
    if (stored.size() != int(crypto_hash_sha256_BYTES)) return false;
    startSodium();
    const QByteArray given = rawHash(key);
    return sodium_memcmp(given.constData(), stored.constData(), size_t(given.size())) == 0;
}

}  // namespace vd::online
