#pragma once
// Mail groups (tables mailgroups and mailgrmembers) as the agenda makes them: the open e-mail
// tasks of the period the agenda page shows, gathered into a new group for the mailing screen.
// Below, the mailing screen's own: groups, their documents with the attachment files in MailDocs,
// and the member rows as the screens show them.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace vd {

class TData;

constexpr int kMsgNoMailTasks = 344;  // no open e-mail task in the period: the group stays empty

// The name of the period's group: its first and last date in the short date format, joined by
// " - ".
QString AgendaMailGroupName(const QDate& from, const QDate& to);

struct AgendaMailGroup {
    int groupId = 0;
    int members = 0;  // the tasks that went into it; 0: message 344
};
// One transaction: a new group of `user`, stamped `now` and named after the period, and one
// member row per task of `user` due from `from` to `to` (by date) that is not done, whose step of
// its inscription type's follow-up plan is an e-mail (task type 1) and that is in no mail group
// yet. The tasks stay open until the mailing run has handled their rows; the task rows are held
// while they are gathered, so that two desks at once put each task into one group only. A group
// without members stays.
AgendaMailGroup MailGroupFromAgendaTasks(TData& data, int user, const QDate& from, const QDate& to, const QDateTime& now);

}  // namespace vd

// ---------------------------------------------------------------------------------------------
// The mailing screen's groups, documents and member rows, and the attachment files of the
// documents in the MailDocs folder.

namespace vd {

class DocumentOpener;

constexpr int kMsgMailAttachmentNotCopied = 6100;  // the chosen file could not be copied: nothing saved
constexpr int kMsgMailAttachmentType = 6101;       // not a plain file name of an allowed type: nothing saved
constexpr int kMsgMailAttachmentNotOpened = 6102;  // no such document in the folder, or the desktop refused it

struct MailGroup {
    int id = 0;  // 0: not saved yet
    QString name;
    QDateTime date;
    QString comment;
    int userId = 0;  // 0: a general group
    bool showOnline = false;
};

// The groups of `user` (0: the general groups, whose UserID is empty or 0), by name.
std::vector<MailGroup> ReadMailGroups(const TData& data, int user);
std::optional<MailGroup> ReadMailGroup(const TData& data, int id);
// Inserts a new group (id 0) or writes the stored one; a group without a date gets `now`.
// Returns the group's ID (also set in `group`).
int SaveMailGroup(TData& data, MailGroup& group, const QDateTime& now);
// The group, its documents and its member rows in one transaction; then its documents'
// attachment files in `mailDocsFolder` go. Who received which document (mailmembdoc) stays.
void DeleteMailGroup(TData& data, int group, const QString& mailDocsFolder);
// The group goes only while it holds no member and no document (a group just made whose filling
// failed); one statement, so that a member or document put in meanwhile keeps it. Whether it went.
bool DeleteEmptyMailGroup(TData& data, int group);

struct MailDocument {
    int id = 0;  // 0: not saved yet
    int group = 0;
    QString subject, body;
    QString attachment;  // the stored file name in MailDocs: "<ID>_<file name>"; empty: none
    bool printBody = false, printAttachment = false, stopSending = false;
    int status = 0;  // kMailDocEmailed | kMailDocPrinted
    QDateTime date;
};

// The group's documents, oldest first.
std::vector<MailDocument> ReadMailDocuments(const TData& data, int group);
std::optional<MailDocument> ReadMailDocument(const TData& data, int id);
// The documents grid's status: "E-mailed", "Printed", both joined by "+", or empty.
QString MailDocumentStatusText(int status);

// The file types a document may carry as its attachment (lower case, without the dot).
const QStringList& MailAttachmentTypes();
// The attachment name a chosen file gets for the document: its ID, "_" and the file's own name
// without folder; empty when the name is no plain file name of an allowed type.
QString MailAttachmentName(int documentId, const QString& sourceFile);
// The attachment's file inside the folder; empty unless `attachment` is a plain name of an
// allowed type, of a file that is there and that does not lead out of the folder.
QString MailAttachmentPath(const QString& mailDocsFolder, const QString& attachment);

struct MailDocumentSave {
    int id = 0;       // the document's ID; 0 when nothing was saved
    int message = 0;  // why nothing was saved (kMsgMailAttachmentNotCopied, kMsgMailAttachmentType)
    bool saved() const { return message == 0 && id > 0; }
};
// Inserts (id 0) or writes the document; without a date it gets `now`. With `sourceFile` the
// document takes it as its attachment "<ID>_<file name>": the file is copied into the folder
// (an existing file of that name is kept, never overwritten) before the row is committed, and a
// copy that fails writes nothing. On success `document` holds the stored values.
MailDocumentSave SaveMailDocument(TData& data, MailDocument& document, const QString& sourceFile,
                                  const QString& mailDocsFolder, const QDateTime& now);
// The document row; after the commit its attachment file in the folder, when there is one.
void DeleteMailDocument(TData& data, int document, const QString& mailDocsFolder);
// Hands the document's attachment to the desktop, only a file of the folder; false (message
// kMsgMailAttachmentNotOpened for the caller) when there is none or the desktop refused it.
bool OpenMailAttachment(const QString& mailDocsFolder, const QString& attachment, DocumentOpener& opener);

// A member row of a group as the mailing screens show it. The member's columns stay empty when
// the member is gone; the task columns and the tick are there only for a staff user's groups
// (the mailing screen's user above 0) whose row has a task that is still stored.
struct MailMemberRow {
    int id = 0, group = 0, clientId = 0, taskId = 0, status = 0;
    QString cliName;  // interjection and last name, trimmed, a blank, first name
    QString address;  // Address, a blank, Address2
    QString zip, city;
    QVariant idMethod;  // null when the member is gone
    QString phone, phone1, email, name, lastName, interjection;
    QString insType, followup;  // the task's inscription type and its follow-up step
    QDate startDate;            // the start of the task's inscription
    QString statusStr;          // user mode: ticked when Status is 1, an empty box otherwise
};
// Puts each of `members` into the group once (one already in it, or named twice, goes in once),
// in one transaction that claims the group's member rows first, so that two desks adding at once
// never add a member twice. The number of rows added; 0 when the group is gone.
int AddMembersToMailGroup(TData& data, int group, const std::vector<int>& members);
// The group's member rows in member-number order; `user` is the mailing screen's.
std::vector<MailMemberRow> ReadMailMemberRows(const TData& data, int group, int user);
// The member row goes (the members list deletes without asking).
void DeleteMailMemberRow(TData& data, int rowId);

}  // namespace vd
