#pragma once
// Protection of secrets kept in files (ini passwords, the support password): libsodium's
// secretbox with a key of this installation, kept in a file that only its owner may read.
// A protected value is the text "enc1:" followed by base64 of nonce and ciphertext.
#include <QString>
#include <optional>

namespace vd {

class SecretStore {
public:
    // The key file is created on first use (mode 0600).
    explicit SecretStore(QString keyFile);
    // The key of this installation: $VELDESK_KEY_FILE, else ".veldesk.key" in the program folder.
    static SecretStore& installation();
    static QString defaultKeyFile();

    QString protect(const QString& plain);
    // Nothing when the value is protected but cannot be opened with this key.
    std::optional<QString> unprotect(const QString& stored);
    // Values of older files were kept in the clear: they are returned as they are.
    QString unprotectOrPlain(const QString& stored);
    static bool isProtected(const QString& stored);

private:
    bool loadKey();
    QString keyFile_;
    QByteArray key_;
};

}  // namespace vd
