#pragma once
// The e-mail queue (table mailqueue): the rows the e-mail run writes, one per member and message,
// and what the sender records on them as it works them off.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

// The sender's states of a queue row.
enum class MailSendState { Waiting = 0, Claimed = 1, Sent = 2, Failed = 3, Uncertain = 4 };

struct QueuedMail {
    QString email;       // the checked address
    QString subject;     // cut to the column's 128 characters
    QString body;        // merged
    QString fname;       // the attachment's name (user mode: ";;" + the letter's name); empty: none
    bool parsed = false; // the attachment is RTF text, merged into `attachment`
    QString attachment;
    int member = 0;
    int document = 0;    // the general-mode document; 0 in user mode
};

// Appends a waiting row; its ID. Inside the caller's transaction when there is one.
int EnqueueMail(TData& data, const QueuedMail& mail);

}  // namespace vd

// ---- The sender's side of the queue ----

namespace vd {

struct QueueRow {
    int id = 0;
    QueuedMail mail;
    MailSendState state = MailSendState::Waiting;
    int tries = 0;
    QString claimedBy;
    QString lastAnswer;
};

// Up to `limit` waiting rows after `afterId`, in queueing order (their keys).
std::vector<int> WaitingMailRows(const TData& data, int afterId, int limit, const QSqlDatabase& connection);
std::optional<QueueRow> ReadQueueRow(const TData& data, int id, const QSqlDatabase& connection);
// Takes a waiting row for one sender: true only for the sender whose update found it waiting.
bool ClaimQueuedMail(TData& data, int id, const QString& claimer, const QDateTime& at, const QSqlDatabase& connection);
// The end of a claimed row's attempt: Sent (with SentAt), Waiting again (claim cleared, for the
// next run), Failed or Uncertain, with the server's answer; Tries counts the attempt. False when
// the row is no longer this sender's claim. Inside the caller's transaction when there is one.
bool FinishQueuedMail(TData& data, int id, const QString& claimer, MailSendState state, const QString& answer,
                      const QDateTime& at, const QSqlDatabase& connection);
// Whether another row of the document was sent before this one.
bool OtherMailOfDocumentSent(const TData& data, int document, int id, const QSqlDatabase& connection);
// Claims older than `claimedBefore` belong to a sender that ended between claim and mark: they
// become Uncertain (the message may have gone out), and are never sent again by themselves.
int MarkAbandonedMailClaims(TData& data, const QDateTime& claimedBefore, const QSqlDatabase& connection);

}  // namespace vd
