#pragma once
// Follow-ups (table Relations) of a company (CliType 0) or a member (CliType 1): the lists the
// Companies and member pages show, the follow-up editor's rules and its one save, the documents
// linked to a follow-up (table DocsRel, files in the LinkedDocsRel folder) and the open tasks.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace vd {

class TData;
class DocumentOpener;

constexpr int kMsgDeleteFollowUp = 175;        // question before a follow-up is deleted
constexpr int kMsgDeleteFollowUpDocument = 156;  // question before a linked document is removed
constexpr int kMsgFollowUpConflict = 530;      // another desk changed a field this edit changed too
constexpr int kMsgFollowUpGone = 5386;         // another desk deleted the follow-up meanwhile
constexpr int kMsgFollowUpDocNotCopied = 3850; // the chosen file could not be copied
constexpr int kMsgFollowUpDocRefused = 6020;   // not a document type that is opened
constexpr int kMsgFollowUpDocMissing = 6021;   // the document's file is not in the folder

// Client kinds of a follow-up (Relations.CliType).
constexpr int kFollowUpCompany = 0;
constexpr int kFollowUpMember = 1;

// The company's follow-ups (CliType 0), newest planned first.
std::vector<QVariantMap> CompanyFollowUps(const TData& data, int companyNumber);
// The member's follow-ups (CliType 1), in the same order.
std::vector<QVariantMap> MemberFollowUps(const TData& data, int memberNumber);
// Deletes one follow-up; false when it is gone.
bool DeleteFollowUp(TData& data, int id);
// Takes the follow-ups linked to an agenda item off it (AgendaID 0), inside the caller's
// transaction: the item's delete. The number of follow-ups unlinked.
int UnlinkFollowUpsOfAgendaItem(TData& data, int agendaId);
// Marks the follow-up done or to do (the agenda item's list ticks it off); false when it is gone.
bool SetFollowUpDone(TData& data, int id, bool done);

// What linking a follow-up to an appointment changed: its client and the appointment it was
// linked to before (0: none).
struct LinkedFollowUp {
    int client = 0;   // IDComp
    int cliType = 0;  // kFollowUpCompany or kFollowUpMember
    int previousAgendaId = 0;
};
// Inside the caller's transaction: the follow-up with this ID that `user` is responsible for, held
// until the transaction ends, is linked to the appointment `agendaId`. Nothing when no such
// follow-up is stored.
std::optional<LinkedFollowUp> LinkFollowUpToAgenda(TData& data, int id, int user, int agendaId);

// --- the editor ----------------------------------------------------------------------------

// How the editor is opened: a new follow-up, an edit of a stored one, or a view that changes
// nothing.
enum class FollowUpMode { New = 0, Edit = 1, View = 2 };

// Whether the editor's fields and Save are open to the user.
bool FollowUpEditable(FollowUpMode mode);

// A new follow-up of the client: not urgent, not done, planned to start and expire and done
// today, created now. Nothing is stored until it is saved.
QVariantMap NewFollowUpRow(int clientKind, int clientNumber, const QDateTime& now);

// The follow-up with this ID among the client's follow-ups of that kind; nothing when it is not
// there (the editor is then not opened).
std::optional<QVariantMap> FindClientFollowUp(const TData& data, int id, int clientKind, int clientNumber);

struct FollowUpSave {
    bool saved = false;
    int id = 0;              // the follow-up's ID once saved
    int message = 0;         // why not: a view, a field another desk changed (530), gone (5386)
    QStringList conflicts;   // the columns another desk changed as well
};
// Saves the editor's row: an expiry before the start is moved to the start, and the row gets the
// editor's client kind. A new follow-up is inserted; an edit writes only the fields it changed,
// refused when another desk changed one of them meanwhile. A view saves nothing.
FollowUpSave SaveFollowUp(TData& data, FollowUpMode mode, int clientKind, const QVariantMap& loaded,
                          QVariantMap edited);

// --- linked documents ----------------------------------------------------------------------

struct FollowUpDocument {
    int ids = 0;
    QDate linkDate;
    QString fileName;  // inside the LinkedDocsRel folder
};
// The stored name of a document: the follow-up's ID, "_", the row's IDs, "_" and the chosen
// file's own name without its folder (follow-up 12, IDs 3, "offer.pdf": "12_3_offer.pdf").
QString FollowUpDocumentName(int followUpId, int ids, const QString& chosenFile);
// The follow-up's documents in the order they were linked.
std::vector<FollowUpDocument> FollowUpDocuments(const TData& data, int followUpId);

struct FollowUpDocumentAdded {
    int ids = 0;  // 0: nothing was linked (message 3850)
    QString fileName;
};
// Links a copy of `chosenFile` to a saved follow-up: the copy is made first (mode 0600, never over
// a file that is there), and the row is kept only when the copy is in place.
FollowUpDocumentAdded AddFollowUpDocument(TData& data, int followUpId, const QString& chosenFile,
                                          const QDate& today = QDate::currentDate());

// Whether a file of this name is a kind of document that is opened: texts and word-processor
// documents, spreadsheets, PDF and pictures, by the extension in any letter case. Programs,
// scripts, desktop entries and names without an extension are not.
bool IsOpenableFollowUpDocument(const QString& fileName);
// The path of a stored name inside the LinkedDocsRel folder, or empty when the name is not a
// plain file name there (a folder part, "..", a drive).
QString FollowUpDocumentPath(const TData& data, const QString& storedName);
// Opens a linked document through `opener`: only a plain name inside the folder, of a type that
// is opened, that is a regular file (not a link) whose contents are no program or script. 0 when
// it was handed on, else the message: 6020 refused, 6021 missing.
int OpenFollowUpDocument(const TData& data, const QString& storedName, DocumentOpener& opener);
// Removes the document's row and then its file; false when the row is gone.
bool DeleteFollowUpDocument(TData& data, int followUpId, int ids);

// --- open tasks ----------------------------------------------------------------------------

// Whether the open-tasks window offers every user's tasks (box 1631): access level 3 or more.
bool TasksAllUsersBoxShown(int accessLevel);

struct OpenTask {
    int id = 0;
    int clientNumber = 0;  // IDComp
    QString CliID;         // a company's number, a member's IDMethod
    QString CliName;
    QDate PlanStDate;
    QDate PlanExpDate;
    QString Username;      // the responsible user's login name
    QString RelType;
    QString Subject;
    int inOut = 0;
    QDateTime Created;
};
// The follow-ups of that client kind that are not done and expire today or earlier: the given
// user's own, or, when the all-users box is checked by a user who is offered it, everybody's.
std::vector<OpenTask> OpenTasks(const TData& data, int clientKind, const QDate& today, int userNumber, int accessLevel,
                                bool allUsers);

}  // namespace vd
