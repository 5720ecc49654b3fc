#pragma once
// Protection of secrets kept in files (ini passwords, the support password): libsodium's
// secretbox with a key of this installation, kept in a file that only its owner may read.
// A protected value is the text "enc1:" followed by base64 of nonce and ciphertext.
//
// The key file is checked when the store is made: it must be a file of this user, readable
// by nobody else, holding exactly one key. A damaged one (empty, cut short, too long, a
// folder, another user's file, open to others) is reported there, so the program can say so
// at start, and it is never overwritten: the secrets protected with it would be lost. Nothing
// is protected with a key that is not safely in its file.
#include <QString>
#include <optional>
#include <stdexcept>

namespace vd {

// A secret that cannot be protected; the text says why, for the user.
class SecretStoreError : public std::runtime_error {
public:
    explicit SecretStoreError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

class SecretStore {
public:
    enum class KeyState {
        Missing,  // no key file yet: it is made by the first protect()
        Ready,    // the key file holds a key that is safely stored
        Damaged,  // the key file (or the encryption library) cannot be used: see keyProblem()
    };

    // Reads and checks the key file at once; it is never changed here.
    explicit SecretStore(QString keyFile);
    // The key of this installation: $VELDESK_KEY_FILE, else ".veldesk.key" in the program folder.
    static SecretStore& installation();
    static QString defaultKeyFile();

    KeyState keyState() const;
    // Why the key cannot be used, for the user; empty unless the state is Damaged.
    QString keyProblem() const;
    QString keyFile() const { return keyFile_; }

    // Makes the key file when there is none: written under a temporary name made 0600, synced,
    // then linked to its name, so that the name only ever shows a complete key. Throws
    // SecretStoreError when the key is damaged or cannot be stored; nothing is protected then.
    QString protect(const QString& plain);
    // Nothing when the value is protected but cannot be opened with this key.
    std::optional<QString> unprotect(const QString& stored);
    // Values of older files were kept in the clear: they are returned as they are.
    QString unprotectOrPlain(const QString& stored);
    static bool isProtected(const QString& stored);

private:
    void readKeyFile();   // sets state_, key_ and problem_ from the file
    void createKeyFile();  // throws SecretStoreError
    QString keyFile_;
    QByteArray key_;
    KeyState state_ = KeyState::Missing;
    QString problem_;
};

}  // namespace vd
