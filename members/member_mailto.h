#pragma once
// The mail link of a member's e-mail address, handed to the desktop's mail program.
#include <QString>
#include <QUrl>
#include <optional>

namespace vd {

// "mailto:" and the address with every character that would end or change the link (?, #, &,
// %, blanks, ...) percent-encoded, so the address reaches the mail program as stored and adds no
// subject, body or other recipient.
QUrl MemberMailtoUrl(const QString& address);

// The mail link of a company's or contact's stored address: only an address with an "@" gives
// one, encoded as above.
std::optional<QUrl> CompanyMailtoUrl(const QString& address);
// The web link of a stored web address: only http and https (a bare host name is taken as
// http), with a host; any other scheme (file, javascript, a program's own) gives none.
std::optional<QUrl> CompanyWebUrl(const QString& address);

}  // namespace vd
