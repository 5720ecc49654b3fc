#include "platform/secret_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <sodium.h>

namespace vd {

namespace {
const QString kPrefix = QStringLiteral("enc1:");
QString programFolderForKey() {
    QString home = qEnvironmentVariable("VELDESK_HOME");
    if (home.isEmpty()) home = QDir::homePath() + QStringLiteral("/.local/share/veldesk");
    return QDir::cleanPath(home) + QLatin1Char('/');
}
}  // namespace

SecretStore::SecretStore(QString keyFile) : keyFile_(std::move(keyFile)) {
    if (sodium_init() < 0) qFatal("libsodium could not be initialised");
}

QString SecretStore::defaultKeyFile() {
    QString env = qEnvironmentVariable("VELDESK_KEY_FILE");
    return env.isEmpty() ? programFolderForKey() + QStringLiteral(".veldesk.key") : env;
}

SecretStore& SecretStore::installation() {
    static SecretStore store(defaultKeyFile());
    return store;
}

bool SecretStore::isProtected(const QString& stored) { return stored.startsWith(kPrefix); }

bool SecretStore::loadKey() {
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (key_.size() == crypto_secretbox_KEYBYTES) return true;
    QFile f(keyFile_);
    if (f.open(QIODevice::ReadOnly)) {
        QByteArray k = f.readAll();
        if (k.size() == crypto_secretbox_KEYBYTES) { key_ = k; return true; }
        return false;  // a damaged key file is never overwritten: its secrets would be lost
    }
    QDir().mkpath(QFileInfo(keyFile_).absolutePath());
    QByteArray k(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(k.data()));
    QFile out(keyFile_);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(k) != k.size()) return false;
    out.close();
    key_ = k;
    return true;
}

QString SecretStore::protect(const QString& plain) {
    if (!loadKey()) qFatal("the key file %s cannot be read or created", qPrintable(keyFile_));
    QByteArray msg = plain.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(msg.constData()),
                          msg.size(), nonce, reinterpret_cast<const unsigned char*>(key_.constData()));
    return kPrefix + QString::fromLatin1(box.toBase64());
}

std::optional<QString> SecretStore::unprotect(const QString& stored) {
    if (!isProtected(stored)) return std::nullopt;
    if (!loadKey()) return std::nullopt;
    QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key_.constData())) != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

QString SecretStore::unprotectOrPlain(const QString& stored) {
    if (!isProtected(stored)) return stored;
    return unprotect(stored).value_or(QString());
}

}  // namespace vd
