#pragma once
// The e-mail run of the mailing screen: one merged e-mail per member of the current mail group,
// written into the queue that the sender works off. Nothing is sent here, and the document's
// "e-mailed" bit is left to the sender, which sets it once a message has really gone out.
#include "agenda/mail_runs.h"

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace vd {

class TData;

// The longest address the queue's column holds: a longer one would be cut into another address.
inline constexpr int kMailQueueAddressLength = 128;

// Whether the run may queue a message to the address: it passes the e-mail syntax rules and
// fits the queue row whole.
bool IsQueueableEmailAddress(const QString& address);

// A run that failed part way: `queued` members were queued (and stay queued) before `cause`.
// The member whose step failed has neither his queue row nor his record.
class MailQueueRunFailed : public std::runtime_error {
public:
    MailQueueRunFailed(int queued, std::exception_ptr cause, const std::string& what);
    int queued = 0;
    std::exception_ptr cause;
};

// Queues the run's e-mails. General mode (run.user 0): the document run.document to every member
// with an address who has not had it; a stopped document answers 246 before anything is queued.
// User mode: each unhandled member row's follow-up definition (subject, body, attachment),
// the row then marked handled. A member whose address fails the check is given to `fixAddress`
// (the address dialog), which answers the corrected address, already saved on the member, or an
// empty text to skip him; an empty function skips him. Each member's queue row and his record
// (the document claim, or the handled mark) are written in one transaction: another desk that
// recorded him first leaves him out. Each attachment file is read once per run. The attachment
// must be a plain file name of the mail-documents folder; an RTF attachment that cannot be read
// throws before anything is queued. A failure after that throws MailQueueRunFailed.
// Returns 246, or 248 with the count of queued e-mails.
MailRunResult QueueMailRun(TData& data, const MailRun& run,
                           const std::function<QString(const MailRunMember&, const QString& address)>& fixAddress);

// The batch settings of the sender: e-mails per sender run and minutes between runs, both whole
// numbers of at least 1. Written to the workstation's ini in one write, then taken into the
// program-wide settings; 0, or the message that refused them (nothing written).
inline constexpr int kMsgMailBatchNotANumber = 6180;
inline constexpr int kMsgMailBatchNotWritten = 6181;
int SaveMailBatchSettings(const QString& mailnums, const QString& mailper);

}  // namespace vd
