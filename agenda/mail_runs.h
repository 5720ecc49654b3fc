#pragma once
// What the three mailing runs share (printed letters, queued e-mails, address labels): the
// members of a mail group a run reads, and the marks a run leaves on the rows it handled.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

namespace vd {

class TData;

enum class MailRunMode { Letters = 0, Email = 1, Labels = 2 };
// The sort choice of the mailing screen: by last name, or households together (zip code,
// address, oldest first), which the label run alone treats as one label per household.
enum class MailSort { LastName = 0, ZipCode = 1, Family = 2 };

struct MailRunMember {
    int number = 0;  // Members.Number
    QString name, lastName, interjection, sex, city, zipCode, address, address2, email;
    QDate birthDate;
    QString fullName;  // the shared full-name form
    int taskId = 0;    // the member row's generated task (user mode)
    int status = 0;    // the member row's Status (1: handled in user mode)
    int rowId = 0;     // mailgrmembers.ID
};

// The members of the group a run reads. E-mail: those with an address, in no order. Letters
// and labels: without `printAll` only those without an e-mail address and with a zip code,
// address and city; by last name, or for the two other sort choices by zip code, address and
// birth date.
std::vector<MailRunMember> ReadMailRunMembers(const TData& data, int group, MailRunMode mode, bool printAll, MailSort sort);

// A general-mode run's record that the member received the document: one mailmembdoc row,
// written only while there is none (the row is the claim: two desks never record one member
// twice). False when the member had it already. Inside the caller's transaction.
bool RecordMailDocumentSent(TData& data, int document, int member);
// Whether the member has the document already (the run's hint before the claim).
bool MailDocumentSent(const TData& data, int document, int member);
// Forgets that the members got the document (a letter run whose print job was refused): their
// mailmembdoc rows of the document go, in one transaction.
void ForgetMailDocumentSent(TData& data, int document, const std::vector<int>& members);
// Sets a bit of the document's Status (1 e-mailed, 2 printed), keeping the others.
constexpr int kMailDocEmailed = 1;
constexpr int kMailDocPrinted = 2;
void MarkMailDocument(TData& data, int document, int bit);
// The same on a connection of the caller's (the mail sender's thread), inside its transaction.
void MarkMailDocument(TData& data, int document, int bit, const QSqlDatabase& connection);
// A user-mode member row handled: Status 1, and its generated task done, in one transaction.
// False when the row is gone or was handled already (another desk's run).
bool MarkMailMemberHandled(TData& data, int rowId);
// A handled row given back (a letter run whose print job was refused): Status 0 again, and its
// task to do again when `reopenTask` (the run found it open). In one transaction.
void ReopenMailMemberRow(TData& data, int rowId, bool reopenTask);

// A run over the members of a group: general mode (user 0) sends `document`; user mode takes
// each row's task's follow-up definition. `progress` is told after each member (position, 1-based,
// and the row count) and ends the run when it returns false (the stop button).
struct MailRun {
    int user = 0;
    int group = 0;
    int document = 0;
    bool printAll = false;
    MailSort sort = MailSort::LastName;
    std::function<bool(int position, int count)> progress;
};
// A run's end: `message` 246 (document stopped) or 247 (nothing printable) before anything was
// done, else 248 with `count` the members handled.
struct MailRunResult {
    int message = 0;
    int count = 0;
    // Why a run ended before its last member: a message number (0: it did not), shown before 248.
    int failure = 0;
};
constexpr int kMsgMailGroupDelete = 244;
constexpr int kMsgMailDocDelete = 245;
constexpr int kMsgMailDocStopped = 246;
constexpr int kMsgMailNothingPrintable = 247;
constexpr int kMsgMailRunDone = 248;

}  // namespace vd
