/*
 * Works off the waiting mail queue in chunks, using two transactions per chunk. The first claims
 * the rows. Then each message is built and sent with no transaction of this function open, and its
 * outcome is only kept in memory. The second transaction writes all the outcomes to the queue and,
 * for a sent document mail, may mark the document too. Rows another sender claimed first are
 * passed over, and a server that cannot be reached ends the run after the current chunk is marked.
 */
#include "agenda/mail_sender.h"

#include "agenda/agenda_log.h"
#include "agenda/mail_message.h"
#include "agenda/mail_queue.h"
#include "agenda/mail_runs.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "platform/smtp_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <map>

namespace vd {

namespace {

// Rows claimed, and then marked, in one commit each: a commit waits for the disk, a message on a
// reused connection takes less. A sender that ends mid-chunk leaves at most this many uncertain.
constexpr int kClaimChunk = 10;

// Empty when the number is not positive or no such member exists. The outer trim removes the
// joining space when one of the two names is empty, so "Anna" without a last name stays "Anna".
QString memberName(const QSqlDatabase& db, int member) {
    if (member <= 0) return {};
    QSqlQuery q = execSql(db, QStringLiteral("SELECT Name, LastName FROM Members WHERE Number = ?"), {member});
    if (!q.next()) return {};
    return (q.value(0).toString().trimmed() + u' ' + q.value(1).toString().trimmed()).trimmed();
}

// RTF is 8-bit text: kept in single bytes when it fits them, else in UTF-8.
QByteArray rtfBytes(const QString& text) {
    // One character above U+00FF switches the whole text: "é" alone is one byte, but next to a "€"
    // it becomes two, because the text is never mixed.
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
    // The host name is kept whole here; only the claimer text below shortens it, to 40 characters.
    out.host = QSysInfo::machineHostName();
    // Unique for the program on this machine and its run, so that a claim names one sender.
    out.claimer = QStringLiteral("%1 pid %2 run %3").arg(out.host.left(40)).arg(QCoreApplication::applicationPid()).arg(run);
    // Twice mailper, but never under half an hour: 10 gives 30 minutes, 20 gives 40. Too low a
    // value would declare a sender that is still working ended.
    out.abandonedAfterMinutes = std::max(30, 2 * s.mailper);
    // The club's name shows as the sender's; without it the address alone.
    try {
        out.fromName = scalar(data.database(), QStringLiteral("SELECT Name FROM Registration WHERE ID = ?"), {data.registrationRowId()})
                           .toString()
                           .trimmed();
    } catch (const DbError& e) {
        // A failed lookup is only logged: fromName stays empty and the mail can still go out.
        qCWarning(lcAgenda) << "club name for the mail sender:" << e.logText();
    }
    return out;
}

MailSenderReport RunMailSender(TData& data, SmtpClient& client, const MailSenderSettings& s, const QSqlDatabase& db) {
    MailSenderReport report;
    const QDateTime now = s.now.isValid() ? s.now : QDateTime::currentDateTime();
    // Done before the address check, so a run that cannot send anything still settles and counts
    // old claims. With a limit of 30 minutes, a run at 12:00 takes 11:30 as the cut-off.
    report.uncertain += MarkAbandonedMailClaims(data, now.addSecs(-60LL * s.abandonedAfterMinutes), db);
    if (!IsSendableMailAddress(s.returnAddress)) {
        report.problem = QStringLiteral("the return address setting is not a usable address");
        return report;
    }
    std::map<QString, QByteArray> files;  // attachments read this run, by name
    struct Outcome {
        int id = 0;
        QueuedMail mail;
        MailSendState state = MailSendState::Waiting;
        QString answer;
    };
    // Counts rows claimed, not rows listed, so rows lost to another sender do not use up the
    // batch. A batch of 25 asks for 10, 10 and then 5 when every claim succeeds.
    int taken = 0;
    int after = 0;
    while (taken < s.batch && !report.serverUnavailable) {
        const std::vector<int> ids = WaitingMailRows(data, after, std::min(kClaimChunk, s.batch - taken), db);
        if (ids.empty()) break;
        // Moves past every listed row, claimed or not. A row put back to waiting by this run is
        // therefore not tried again until the next one.
        after = ids.back();
        // A chunk of rows claimed in one commit: what another sender took meanwhile is skipped.
        const QDateTime at = s.now.isValid() ? s.now : QDateTime::currentDateTime();
        std::vector<int> claimed;
        {
            // Must be committed before the first send: only then do other workstations see the
            // claims, and no transaction stays open while the mail server answers.
            Transaction tx(db);
            for (const int id : ids)
                if (ClaimQueuedMail(data, id, s.claimer, at, db)) claimed.push_back(id);
            tx.commit();
        }
        taken += int(claimed.size());

        std::vector<Outcome> outcomes;
        for (const int id : claimed) {
            const std::optional<QueueRow> row = ReadQueueRow(data, id, db);
            if (!row) continue;
            Outcome o{id, row->mail, MailSendState::Waiting, {}};
            const QueuedMail& m = o.mail;
            // Records the row's outcome for the marking step below. It stores a copy, because m
            // still refers to the mail inside o.
            const auto decide = [&](MailSendState state, const QString& answer) {
                o.state = state;
                o.answer = answer;
                outcomes.push_back(o);
            };
            // The rest of the chunk is already claimed and has to be released. If the third of ten
            // rows finds the server gone, that row and the seven after it all go back to waiting
            // with the same answer.
            if (report.serverUnavailable) {
                decide(MailSendState::Waiting, report.problem);
                continue;
            }
            MailMessageParts parts;
            parts.fromAddress = s.returnAddress;
            parts.fromName = s.fromName;
            parts.toAddress = m.email.trimmed();
            parts.toName = memberName(db, m.member);
            parts.subject = m.subject;
            parts.body = m.body;
            parts.date = at;
            // None of these values holds a time or run number, so a retry of the row with
            // unchanged settings on the same machine passes the same ones.
            parts.messageId = MailQueueMessageId(id, m.member, s.returnAddress, s.host);
            const QString name = QueuedAttachmentName(m.fname);
            // A parsed row carries its attachment text itself; otherwise the name refers to a file
            // in the attachment folder. Without a usable name the message goes out with no
            // attachment.
            if (m.parsed && !name.isEmpty()) {
                parts.attachmentName = name;
                parts.attachmentType = QStringLiteral("application/rtf");
                parts.attachmentData = rtfBytes(m.attachment);
            } else if (!name.isEmpty()) {
                const QString path = QueuedAttachmentPath(s.attachmentFolder, m.fname);
                // The row fails instead of being sent without its attachment, and the server is
                // not contacted for it.
                if (path.isEmpty()) {
                    decide(MailSendState::Failed, QStringLiteral("attachment not found or not allowed: ") + name);
                    continue;
                }
                // A mailing with one attachment for many members reads the file once. Only files
                // that opened are kept, so a failed open is tried again for the next row.
                auto known = files.find(name);
                if (known == files.end()) {
                    QFile f(path);
                    if (!f.open(QIODevice::ReadOnly)) {
                        decide(MailSendState::Failed, QStringLiteral("attachment not found: ") + name);
                        continue;
                    }
                    known = files.emplace(name, f.readAll()).first;
                }
                parts.attachmentName = name;
                parts.attachmentData = known->second;
            }
            const BuiltMailMessage built = BuildMailMessage(parts);
            if (built.bytes.isEmpty()) {
                decide(MailSendState::Failed, built.problem);
                continue;
            }
            const SmtpResult r = client.send(s.returnAddress, parts.toAddress, built.bytes);
            // Puts the reply code in front unless the text already starts with it: 550 with "No
            // such user" becomes "550 No such user". A code of 0 leaves the text as it is.
            const QString answer =
                r.code > 0 && !r.text.startsWith(QString::number(r.code)) ? QString::number(r.code) + u' ' + r.text : r.text;
            switch (r.outcome) {
            case SmtpOutcome::Sent: decide(MailSendState::Sent, answer); break;
            case SmtpOutcome::Transient:
                decide(MailSendState::Waiting, answer);
                // A temporary refusal of one message lets the run go on; only an unavailable
                // server stops further sends.
                if (r.serverUnavailable) {
                    report.serverUnavailable = true;
                    report.problem = answer;
                }
                break;
            case SmtpOutcome::Permanent: decide(MailSendState::Failed, answer); break;
            case SmtpOutcome::Uncertain: decide(MailSendState::Uncertain, answer); break;
            }
        }

        // The chunk's marks in one commit. Until then its rows stay claimed: a sender that ends
        // before this leaves them for the abandoned-claim rule (uncertain, never resent).
        Transaction tx(db);
        for (const Outcome& o : outcomes) {
            // Asked on the same connection inside the transaction, so marks made earlier in this
            // loop count: of two mails of one document sent in a chunk, only the first marks the
            // document.
            const bool first = o.state == MailSendState::Sent && o.mail.document > 0 &&
                               !OtherMailOfDocumentSent(data, o.mail.document, o.id, db);
            // The claimer is passed along so that only this sender's own claim is finished. When
            // the claim is gone, the row is neither counted nor its document marked.
            if (!FinishQueuedMail(data, o.id, s.claimer, o.state, o.answer, at, db)) {
                qCWarning(lcAgenda) << "mail queue row" << o.id << "was no longer claimed by this sender";
                continue;
            }
            if (first) MarkMailDocument(data, o.mail.document, kMailDocEmailed, db);
            switch (o.state) {
            case MailSendState::Sent: ++report.sent; break;
            case MailSendState::Waiting: ++report.retried; break;
            case MailSendState::Failed: ++report.failed; break;
            case MailSendState::Uncertain: ++report.uncertain; break;
            case MailSendState::Claimed: break;
            }
            // Rows going back to waiting are only counted. Abandoned claims found at the start are
            // in the uncertain count but have no entry here.
            if (o.state == MailSendState::Failed || o.state == MailSendState::Uncertain) {
                report.problems.push_back({o.id, o.mail.email, o.answer, o.state == MailSendState::Uncertain});
                qCWarning(lcAgenda) << "mail queue row" << o.id << (o.state == MailSendState::Failed ? "failed:" : "uncertain:")
                                    << o.answer;
            }
        }
        tx.commit();
    }
    return report;
}

}  // namespace vd
