#pragma once
// The e-mail the sender hands to the mail server for one queue row: an RFC 5322 message with a
// MIME body (UTF-8 text, quoted-printable; an attachment base64). Texts that come from members or
// staff (names, subjects) never break out of their header: line breaks and other control
// characters are dropped, and anything but plain ASCII is written as RFC 2047 encoded words.
// CRLF line ends throughout; no line is longer than 78 characters.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vd {

// Whether an address may stand in an envelope and a header as it is: one "@" with text on both
// sides, a dot in the domain, and none of the characters that end or split an address there
// (control characters, blanks, "<>,;:\"()[]\\"), nor anything outside ASCII.
bool IsSendableMailAddress(const QString& address);

struct MailMessageParts {
    QString fromAddress;  // the club's return address
    QString fromName;     // may be empty
    QString toAddress;    // the one recipient
    QString toName;       // may be empty
    QString subject;
    QString body;         // plain text, any line ends
    QDateTime date;
    QString messageId;    // without the angle brackets
    // The attachment: none when `attachmentName` is empty. `attachmentData` is the file's bytes
    // (a merged RTF text already in its bytes); `attachmentType` its MIME type.
    QString attachmentName;
    QString attachmentType;
    QByteArray attachmentData;
};

struct BuiltMailMessage {
    QByteArray bytes;  // empty when refused
    QString problem;   // why it was refused
};

// The whole message; refused when either address is not sendable.
BuiltMailMessage BuildMailMessage(const MailMessageParts& parts);

// The Message-ID of a queue row, the same on every attempt for that row, so that a server or a
// reader can tell a resend: "mailqueue-<row>.<member>@<domain>", the domain taken from the
// return address (or `fallbackHost` when it has none), reduced to the characters a domain has.
QString MailQueueMessageId(int row, int member, const QString& returnAddress, const QString& fallbackHost);

// The attachment file of a row that is not merged: the name without the ";;" prefix that
// follow-up letters carry, as the mailing screen allows it in `folder` (MailAttachmentPath: a
// plain name of an allowed type, a file of the folder itself); empty otherwise.
QString QueuedAttachmentPath(const QString& folder, const QString& fname);
// The name the attachment goes under (the ";;" prefix dropped).
QString QueuedAttachmentName(const QString& fname);
// The MIME type given to an attachment by its extension (unknown: application/octet-stream).
QString MailAttachmentType(const QString& name);

// The pieces, open for the tests: an RFC 2047 header text (folded, CR/LF and control characters
// gone), and the quoted-printable form of a text in UTF-8.
QByteArray EncodeMailHeaderText(const QString& text, int firstLineUsed);
QByteArray EncodeQuotedPrintable(const QByteArray& utf8);

}  // namespace vd
