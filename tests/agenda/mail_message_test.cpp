// The message of a queue row: exact bytes for fixed rows (golden files), headers that outside
// text cannot break out of, addresses that cannot add a recipient, the attachment's file kept
// inside its folder, and the SMTP server setting turned into a URL and nothing else.
#include "agenda/mail_message.h"
#include "platform/smtp_client.h"
#include "tests/support/golden_files.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace vd;

namespace {

// Builds messages and SMTP URLs from fixed input and compares the results exactly. The message
// tests start from this one set of parts, change the fields they are about and pass them to
// BuildMailMessage, which answers with the bytes or with a problem. Date, UTC offset and message
// id are constants because the golden comparison is byte for byte; a clock value here would break
// it on the next run. The helpers below check line ends and cut out the headers, and the remaining
// tests call the address, attachment, id and URL functions directly.
MailMessageParts fixedParts() {
    MailMessageParts p;
    p.fromAddress = QStringLiteral("info@club.example");
    p.fromName = QStringLiteral("Sportclub");
    p.toAddress = QStringLiteral("anna@members.example");
    p.toName = QStringLiteral("Anna Peeters");
    p.subject = QStringLiteral("Your membership");
    p.body = QStringLiteral("Dear Anna,\n\nSee you at the club.\n.\n.a line that starts with a dot\nRegards");
    p.date = QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7), QTimeZone(3600));
    p.messageId = MailQueueMessageId(17, 1234, p.fromAddress, QStringLiteral("desk1"));
    return p;
}

// Splitting at LF leaves the CR on the end of each piece, and a message that ends in CRLF gives
// one empty piece at the end. Callers have to allow for both.
QList<QByteArray> lines(const QByteArray& message) { return message.split('\n'); }

// Every line ends in CRLF and none is longer than 78 characters.
void expectWellFormed(const QByteArray& m) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(m.endsWith("\r\n"));
    const QList<QByteArray> all = lines(m);
    // The last piece is the empty one after the final CRLF and has no CR, so the loop stops before
    // it.
    for (int i = 0; i + 1 < all.size(); ++i) {
        EXPECT_TRUE(all[i].endsWith('\r')) << "line " << i << " ends without CR";
        // The CR still belongs to the piece and is taken off before the length is compared.
        EXPECT_LE(all[i].size() - 1, 78) << all[i].toStdString();
    }
    // Each LF must be part of a CRLF pair, so the two counts differ as soon as one LF stands
    // alone.
    EXPECT_EQ(m.count('\n'), m.count("\r\n")) << "a bare LF";
}

// The first empty line ends the headers. The 2 added keeps the CRLF of the last header, so a
// search for a whole line with its CRLF also finds that one. Without an empty line indexOf gives
// -1 and only one byte is left, which makes such searches fail.
QByteArray headerBlock(const QByteArray& m) { return m.left(m.indexOf("\r\n\r\n") + 2); }

}  // namespace

TEST(MailMessage, PlainRowMatchesItsGoldenMessage) {
    const BuiltMailMessage built = BuildMailMessage(fixedParts());
    ASSERT_TRUE(built.problem.isEmpty()) << built.problem.toStdString();
    expectWellFormed(built.bytes);
    EXPECT_EQ(built.bytes, test::goldenFile(QStringLiteral("agenda/golden/mail_plain.eml"), built.bytes));
    // The leading dot stays single in the built bytes: doubling dots belongs to the SMTP transfer,
    // not to the message.
    EXPECT_TRUE(built.bytes.contains("\r\n.a line that starts with a dot\r\n"));
    // The id's domain comes from the sender's address; the desk name passed in fixedParts does not
    // show up.
    EXPECT_TRUE(built.bytes.contains("Message-ID: <mailqueue-17.1234@club.example>\r\n"));
}

// A merged RTF attachment, a subject and names outside ASCII, a subject longer than one line.
TEST(MailMessage, RowWithAttachmentAndAccentsMatchesItsGoldenMessage) {
    MailMessageParts p = fixedParts();
    p.toName = QStringLiteral("Zoë Müller-Lüdenscheidt");
    p.fromName = QStringLiteral("Club de l'Été");
    // Too long for one 78 character line and not ASCII, so the header has to be both encoded and
    // folded.
    p.subject = QStringLiteral("Uitnodiging: algemene vergadering van de vereniging op vrijdag 13 maart — café ‘De Kroon’ € 5");
    // This body already has CRLF line ends, where the one in fixedParts has bare LF; both must
    // come out as CRLF.
    p.body = QStringLiteral("Beste Zoë,\r\nEen regel die langer is dan zesenzeventig tekens, zodat quoted-printable hem moet afbreken: één, twee.\r\n");
    p.attachmentName = QStringLiteral("uitnodiging.rtf");
    p.attachmentType = QStringLiteral("application/rtf");
    p.attachmentData = QByteArrayLiteral("{\\rtf1\\ansi Beste Zo\\'eb,\\par Welkom.\\par}");
    const BuiltMailMessage built = BuildMailMessage(p);
    ASSERT_TRUE(built.problem.isEmpty());
    expectWellFormed(built.bytes);
    EXPECT_EQ(built.bytes, test::goldenFile(QStringLiteral("agenda/golden/mail_attachment.eml"), built.bytes));
    EXPECT_TRUE(headerBlock(built.bytes).contains("=?UTF-8?B?"));
}

// Names and subjects as typed: a line break never starts a header of its own, and the one
// recipient stays the one To line.
TEST(MailMessage, TextWithLineBreaksStaysInsideItsHeader) {
    MailMessageParts p = fixedParts();
    p.toName = QStringLiteral("Anna\r\nBcc: thief@evil.example");
    // Holds all three kinds of line break, CRLF, LF and CR. Each becomes one space, as the
    // expected Subject line below shows.
    p.subject = QStringLiteral("Hello\r\nBcc: thief@evil.example\nX-Other: 1\rEnd");
    p.fromName = QStringLiteral("Club\nCc: x@y.z");
    const BuiltMailMessage built = BuildMailMessage(p);
    ASSERT_TRUE(built.problem.isEmpty());
    expectWellFormed(built.bytes);
    const QByteArray headers = headerBlock(built.bytes);
    // Looks at the start of each physical line, because that is where a mail reader would see a
    // new header; the same words further along a line are only text.
    for (const QByteArray& line : lines(headers)) {
        EXPECT_FALSE(line.startsWith("Bcc:")) << line.toStdString();
        EXPECT_FALSE(line.startsWith("Cc:")) << line.toStdString();
        EXPECT_FALSE(line.startsWith("X-Other:")) << line.toStdString();
    }
    // The LF in the pattern ties the match to the start of a line, so a header whose name merely
    // ends in "To" is not counted.
    EXPECT_EQ(headers.count("\nTo: "), 1);
    // The name is put in quotes because it now holds a colon and an at sign; the real address
    // stays alone between the angle brackets.
    EXPECT_TRUE(headers.contains("To: \"Anna Bcc: thief@evil.example\" <anna@members.example>\r\n"));
    EXPECT_TRUE(headers.contains("Subject: Hello Bcc: thief@evil.example X-Other: 1 End\r\n"));
    EXPECT_EQ(built.bytes, test::goldenFile(QStringLiteral("agenda/golden/mail_line_breaks.eml"), built.bytes));
}

TEST(MailMessage, OnlyAPlainAddressGoesIntoTheEnvelope) {
    // A sendable address is plain ASCII with one at sign, something before it, and a domain with
    // at least one dot and no empty label: "a@bc" lacks the dot, "a@b..c" has an empty label.
    // Separators, quotes, blanks and display names are refused, and a trailing tab is not trimmed
    // away.
    struct Case {
        const char* address;
        bool sendable;
    } cases[] = {
        {"anna@members.example", true},
        {"a.b-c_d+e@sub.domain.be", true},
        {"a@b.c\r\nBcc: x@y.z", false},
        {"a@b.c\nRCPT TO:<x@y.z>", false},
        {"a@b.c,x@y.z", false},
        {"a@b.c;x@y.z", false},
        {"a@b.c x@y.z", false},
        {"Anna <a@b.c>", false},
        {"\"a\"@b.c", false},
        {"a@b@c.d", false},
        {"@b.c", false},
        {"a@", false},
        {"a@bc", false},
        {"a@.bc", false},
        {"a@b..c", false},
        {"zoë@b.c", false},
        {"a@b.c\t", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSendableMailAddress(QString::fromUtf8(c.address)), c.sendable) << c.address;
        MailMessageParts p = fixedParts();
        p.toAddress = QString::fromUtf8(c.address);
        const BuiltMailMessage built = BuildMailMessage(p);
        // The builder applies the same rule as the address check: it gives no bytes at all for a
        // recipient that cannot be sent to.
        EXPECT_EQ(built.bytes.isEmpty(), !c.sendable) << c.address;
        // The problem text stays free of LF even when the refused address contains one.
        if (!c.sendable) EXPECT_FALSE(built.problem.contains(u'\n')) << c.address;
    }
}

TEST(MailMessage, QuotedPrintableKeepsLinesShortAndBytesExact) {
    // Trailing blanks are encoded (a server may strip them), "=" always, long lines get soft breaks.
    EXPECT_EQ(EncodeQuotedPrintable("a = b \nc\t"), QByteArray("a =3D b=20\r\nc=09"));
    // An accented letter is two bytes in UTF-8, and each byte gets its own escape: C3 A9 becomes
    // =C3=A9, while the t between stays as it is.
    EXPECT_EQ(EncodeQuotedPrintable("\xc3\xa9t\xc3\xa9"), QByteArray("=C3=A9t=C3=A9"));
    const QByteArray longLine = EncodeQuotedPrintable(QByteArray(200, 'x'));
    // A quoted-printable line may have 76 characters including the "=" of a soft break; the CR
    // left by the split makes 77.
    for (const QByteArray& l : longLine.split('\n')) EXPECT_LE(l.size(), 77);
    QByteArray back = longLine;
    // An x needs no escape, so each "=" here is a soft break. Taking them out must give back the
    // 200 bytes, none lost or doubled.
    back.replace("=\r\n", "");
    EXPECT_EQ(back, QByteArray(200, 'x'));
}

TEST(MailMessage, AttachmentFilesStayInsideTheirFolder) {
    QTemporaryDir dir;
    // The temporary directory may be reached through a symbolic link. Resolving it first keeps the
    // expected paths equal to resolved ones.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    // The files stay empty: a path is given for a file that exists, whatever it contains.
    for (const char* name : {"12_price.pdf", "welcome.rtf"}) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(QueuedAttachmentPath(folder, QStringLiteral("12_price.pdf")), folder + QStringLiteral("/12_price.pdf"));
    // Leading ";;" is a mark in the stored name, not part of the file name, and is dropped from
    // both the path and the shown name.
    EXPECT_EQ(QueuedAttachmentPath(folder, QStringLiteral(";;welcome.rtf")), folder + QStringLiteral("/welcome.rtf"));
    EXPECT_EQ(QueuedAttachmentName(QStringLiteral(";;welcome.rtf")), QStringLiteral("welcome.rtf"));
    // An empty path is the refusal. The names are empty, only the mark, climb out with either kind
    // of slash, are absolute, name a subfolder or a drive, hold a line break, or have no file.
    for (const char* bad : {"", ";;", "..", ";;..", "../secret.txt", ";;../../etc/passwd", "/etc/passwd", "sub/x.pdf",
                            "..\\x.pdf", "C:x.pdf", "a\nb.pdf", "missing.pdf"})
        EXPECT_TRUE(QueuedAttachmentPath(folder, QString::fromUtf8(bad)).isEmpty()) << bad;
    // The extension is compared without regard to case; an unknown one falls back to the general
    // binary type.
    EXPECT_EQ(MailAttachmentType(QStringLiteral("x.PDF")), QStringLiteral("application/pdf"));
    EXPECT_EQ(MailAttachmentType(QStringLiteral("x.unknown")), QStringLiteral("application/octet-stream"));
}

TEST(MailMessage, MessageIdIsTheRowsOwnAndCarriesNoOutsideText) {
    EXPECT_EQ(MailQueueMessageId(5, 77, QStringLiteral("info@club.be"), QStringLiteral("desk")), QStringLiteral("mailqueue-5.77@club.be"));
    // Characters that do not belong in a domain are dropped, not replaced: "club.be>", CR, LF, "X:
    // y" shrinks to "club.beXy".
    EXPECT_EQ(MailQueueMessageId(5, 77, QStringLiteral("info@club.be>\r\nX: y"), QStringLiteral("desk")), QStringLiteral("mailqueue-5.77@club.beXy"));
    // Without a sender address the desk name serves as the domain and is filtered the same way,
    // losing its underscore.
    EXPECT_EQ(MailQueueMessageId(5, 77, QString(), QStringLiteral("desk_1.local")), QStringLiteral("mailqueue-5.77@desk1.local"));
}

TEST(SmtpUrl, ServerSettingBecomesAHostAndPortOnly) {
    // A bare host gets smtp and no port, port 465 switches to smtps, and a scheme is read in
    // either case. Outer blanks and a closing slash go. Another scheme, a path, a login or a line
    // break gives an empty URL instead of a repaired one.
    struct Case {
        const char* setting;
        const char* url;
    } cases[] = {
        {"mail.club.be", "smtp://mail.club.be"},
        {" mail.club.be:587 ", "smtp://mail.club.be:587"},
        {"mail.club.be:465", "smtps://mail.club.be:465"},
        {"smtps://mail.club.be", "smtps://mail.club.be"},
        {"SMTP://127.0.0.1:2525/", "smtp://127.0.0.1:2525"},
        {"http://mail.club.be", ""},
        {"mail.club.be/path", ""},
        {"user:pw@mail.club.be", ""},
        {"mail.club.be\r\nQUIT", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SmtpUrl(QString::fromUtf8(c.setting)), QString::fromUtf8(c.url)) << c.setting;
}

TEST(MailMessage, APasswordGoesOnlyOverAnEncryptedConnectionUnlessTheServerIsThisMachine) {
    // Encryption is demanded when an account is used and the host is not loopback, by number, by
    // name or in IPv6 form. Without an account nothing secret is sent, so the same remote server
    // on port 587 does not need it.
    struct Case {
        const char* url;
        bool account, tls;
    } const cases[] = {
        {"smtp://mail.club.example:587", true, true},  {"smtp://mail.club.example:587", false, false},
        {"smtp://127.0.0.1:2525", true, false},        {"smtp://localhost:25", true, false},
        {"smtp://[::1]:25", true, false},              {"smtps://mail.club.example:465", true, true},
    };
    for (const Case& c : cases) EXPECT_EQ(SmtpNeedsTls(QString::fromLatin1(c.url), c.account), c.tls) << c.url;
}
