#pragma once
// The program's own mail sender: a run works off up to a batch of waiting queue rows, oldest
// first, over one SMTP client. Each row is claimed before it is sent (so two workstations never
// send one row twice; claims and marks are committed for a few rows at a time) and marked after
// the server's answer: sent; refused for now (4xx, or the
// server out of reach) back to waiting for the next run; refused (5xx) failed with the answer.
// A row whose claim outlived its sender (the program ended between claim and mark) becomes
// uncertain and is never sent again by itself: the message may have reached the server.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace vd {

class SmtpClient;
class TData;

struct MailSenderSettings {
    QString returnAddress;  // envelope sender and From
    QString fromName;
    int batch = 20;          // rows per run
    QString attachmentFolder;  // MailDocs of the program folder
    QString claimer;         // this workstation and run, recorded on each claim
    QString host;            // for the Message-ID when the return address has no domain
    QDateTime now;           // the run's clock (empty: the current time)
    int abandonedAfterMinutes = 30;  // a claim older than this belongs to an ended sender
};

// The settings of this workstation (retPath, mailnums, mailper, the program folder) and the
// club's name (Registration) as the sender's name. On the data module's own thread.
MailSenderSettings WorkstationMailSenderSettings(const TData& data, int run);

struct MailSendProblem {
    int row = 0;
    QString email;
    QString answer;
    bool uncertain = false;
};

struct MailSenderReport {
    int sent = 0;
    int retried = 0;    // back to waiting
    int failed = 0;
    int uncertain = 0;  // this run's and the abandoned claims it found
    bool serverUnavailable = false;
    QString problem;    // why nothing could be sent (no return address, server out of reach)
    std::vector<MailSendProblem> problems;  // failed and uncertain rows, for staff
};

// One run on `connection` (the caller's thread's own).
MailSenderReport RunMailSender(TData& data, SmtpClient& client, const MailSenderSettings& settings,
                               const QSqlDatabase& connection);

}  // namespace vd
