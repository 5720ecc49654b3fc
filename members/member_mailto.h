#pragma once
// The mail link of a member's e-mail address, handed to the desktop's mail program.
#include <QString>
#include <QUrl>

namespace vd {

// "mailto:" and the address with every character that would end or change the link (?, #, &,
// %, blanks, ...) percent-encoded, so the address reaches the mail program as stored and adds no
// subject, body or other recipient.
QUrl MemberMailtoUrl(const QString& address);

}  // namespace vd
