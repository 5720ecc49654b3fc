#include "platform/password_hash.h"

#include <QByteArray>
#include <atomic>
#include <sodium.h>
#include <stdexcept>

namespace vd {

namespace {
std::atomic<bool> g_fastHashing{false};
}  // namespace

void setFastPasswordHashing(bool fast) { g_fastHashing = fast; }

QString hashPassword(const QString& password) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    const QByteArray pw = password.toUpper().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const bool fast = g_fastHashing;
    const unsigned long long ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), ops, mem) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

PasswordMatch matchPassword(const QString& stored, const QString& typed) {
    if (stored.isEmpty() || typed.isEmpty()) return PasswordMatch::None;
    if (isPasswordHash(stored)) {
        if (sodium_init() < 0) return PasswordMatch::None;
        const QByteArray hash = stored.toLatin1();
        const QByteArray pw = typed.toUpper().toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), pw.constData(), pw.size()) == 0 ? PasswordMatch::Hash
                                                                                           : PasswordMatch::None;
    }
    return stored.compare(typed, Qt::CaseInsensitive) == 0 ? PasswordMatch::Plain : PasswordMatch::None;
}

}  // namespace vd
