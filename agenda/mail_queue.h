#pragma once
// The e-mail queue (table mailqueue): the rows the e-mail run writes, one per member and message,
// and what the sender records on them as it works them off.
#include <QString>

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
