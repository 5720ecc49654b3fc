#pragma once
// One-way password hashes: libsodium's crypto_pwhash_str (argon2id) of the upper-cased password
// text, so that a password matches without regard to case. Staff users and members keep their
// passwords this way; the upgrade of older member rows hashes theirs too.
#include <QString>

namespace vd {

QString hashPassword(const QString& password);
bool isPasswordHash(const QString& stored);
enum class PasswordMatch { None, Hash, Plain };
// Rows of older data hold the password in the clear: such a row matches when the texts are
// equal without regard to case. An empty stored password never matches.
PasswordMatch matchPassword(const QString& stored, const QString& typed);
// Tests only: the smallest hashing cost, so that a test can hash many passwords quickly.
void setFastPasswordHashing(bool fast);

}  // namespace vd
