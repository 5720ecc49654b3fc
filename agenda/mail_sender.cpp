#include "agenda/mail_sender.h"

#include "agenda/agenda_log.h"
#include "agenda/mail_message.h"
#include "agenda/mail_queue.h"
#include "agenda/mail_runs.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "platform/smtp_client.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <map>

namespace vd {

namespace {

QString memberName(const QSqlDatabase& db, int member) {
    if (member <= 0) return {};
    QSqlQuery q = execSql(db, QStringLiteral("SELECT Name, LastName FROM Members WHERE Number = ?"), {member});
    if (!q.next()) return {};
    return (q.value(0).toString().trimmed() + u' ' + q.value(1).toString().trimmed()).trimmed();
}

// RTF is 8-bit text: kept in single bytes when it fits them, else in UTF-8.
QByteArray rtfBytes(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0xff) return text.toUtf8();
    return text.toLatin1();
}

}  // namespace

MailSenderSettings WorkstationMailSenderSettings(const TData& data, int run) {
    const WorkstationSettings& s = ws();
    MailSenderSettings out;
    out.returnAddress = s.retPath.trimmed();
    out.batch = s.mailnums;
    out.attachmentFolder = QDir(data.AppDir).filePath(QStringLiteral("MailDocs"));
    out.host = QSysInfo::machineHostName();
    out.claimer = QStringLiteral("%1 run %2").arg(out.host.left(60)).arg(run);
    out.abandonedAfterMinutes = std::max(30, 2 * s.mailper);
    return out;
}

MailSenderReport RunMailSender(TData& data, SmtpClient& client, const MailSenderSettings& s, const QSqlDatabase& db) {
    MailSenderReport report;
    const QDateTime now = s.now.isValid() ? s.now : QDateTime::currentDateTime();
    report.uncertain += MarkAbandonedMailClaims(data, now.addSecs(-60LL * s.abandonedAfterMinutes), db);
    if (!IsSendableMailAddress(s.returnAddress)) {
        report.problem = QStringLiteral("the return address setting is not a usable address");
        return report;
    }
    std::map<QString, QByteArray> files;  // attachments read this run, by name
    int taken = 0;
    int after = 0;
    while (taken < s.batch && !report.serverUnavailable) {
        const std::vector<int> ids = WaitingMailRows(data, after, s.batch - taken, db);
        if (ids.empty()) break;
        for (const int id : ids) {
            after = id;
            if (taken >= s.batch || report.serverUnavailable) break;
            const QDateTime at = s.now.isValid() ? s.now : QDateTime::currentDateTime();
            if (!ClaimQueuedMail(data, id, s.claimer, at, db)) continue;  // another sender's now
            ++taken;
            const std::optional<QueueRow> row = ReadQueueRow(data, id, db);
            if (!row) continue;
            const QueuedMail& m = row->mail;
            const auto finish = [&](MailSendState state, const QString& answer) {
                const bool marked = FinishQueuedMail(data, id, s.claimer, state, answer, at, db);
                if (!marked) qCWarning(lcAgenda) << "mail queue row" << id << "was no longer claimed by this sender";
                if (state == MailSendState::Failed || state == MailSendState::Uncertain) {
                    report.problems.push_back({id, m.email, answer, state == MailSendState::Uncertain});
                    qCWarning(lcAgenda) << "mail queue row" << id << (state == MailSendState::Failed ? "failed:" : "uncertain:") << answer;
                }
                return marked;
            };

            MailMessageParts parts;
            parts.fromAddress = s.returnAddress;
            parts.fromName = s.fromName;
            parts.toAddress = m.email.trimmed();
            parts.toName = memberName(db, m.member);
            parts.subject = m.subject;
            parts.body = m.body;
            parts.date = at;
            parts.messageId = MailQueueMessageId(id, m.member, s.returnAddress, s.host);
            const QString name = MailAttachmentName(m.fname);
            if (m.parsed && !name.isEmpty()) {
                parts.attachmentName = name;
                parts.attachmentType = QStringLiteral("application/rtf");
                parts.attachmentData = rtfBytes(m.attachment);
            } else if (!name.isEmpty()) {
                const QString path = MailAttachmentPath(s.attachmentFolder, m.fname);
                if (path.isEmpty()) {
                    ++report.failed;
                    finish(MailSendState::Failed, QStringLiteral("attachment name not allowed: ") + name);
                    continue;
                }
                auto known = files.find(name);
                if (known == files.end()) {
                    QFile f(path);
                    if (!f.open(QIODevice::ReadOnly)) {
                        ++report.failed;
                        finish(MailSendState::Failed, QStringLiteral("attachment not found: ") + name);
                        continue;
                    }
                    known = files.emplace(name, f.readAll()).first;
                }
                parts.attachmentName = name;
                parts.attachmentData = known->second;
            }
            const BuiltMailMessage built = BuildMailMessage(parts);
            if (built.bytes.isEmpty()) {
                ++report.failed;
                finish(MailSendState::Failed, built.problem);
                continue;
            }

            const SmtpResult r = client.send(s.returnAddress, parts.toAddress, built.bytes);
            const QString answer = r.code > 0 && !r.text.startsWith(QString::number(r.code)) ? QString::number(r.code) + u' ' + r.text : r.text;
            switch (r.outcome) {
            case SmtpOutcome::Sent: {
                Transaction tx(db);
                const bool first = m.document > 0 && !OtherMailOfDocumentSent(data, m.document, id, db);
                if (finish(MailSendState::Sent, answer) && first) MarkMailDocument(data, m.document, kMailDocEmailed, db);
                tx.commit();
                ++report.sent;
                break;
            }
            case SmtpOutcome::Transient:
                finish(MailSendState::Waiting, answer);
                ++report.retried;
                if (r.serverUnavailable) {
                    report.serverUnavailable = true;
                    report.problem = answer;
                }
                break;
            case SmtpOutcome::Permanent:
                finish(MailSendState::Failed, answer);
                ++report.failed;
                break;
            case SmtpOutcome::Uncertain:
                finish(MailSendState::Uncertain, answer);
                ++report.uncertain;
                break;
            }
        }
    }
    return report;
}

}  // namespace vd
