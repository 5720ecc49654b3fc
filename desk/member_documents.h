#pragma once
// Documents filed with a member: copies of letters and spreadsheets kept in the documents folder
// under the member's number and the row's key, listed newest first and opened with the program
// the system associates with them.
#include <QDate>
#include <QString>
#include <vector>

namespace vd {

class TData;

struct MemberDocument {
    int ids = 0;
    QDate linkDate;
    QString fileName;  // inside the documents folder
};

// The stored name of a document: member number, "_", the row's IDs, "_" and the chosen file's
// own name without its folder.
QString memberDocumentName(int memberNumber, int ids, const QString& chosenFile);

// The member's documents, newest first.
std::vector<MemberDocument> memberDocuments(const TData& data, int memberNumber);

// The chosen file could not be copied into the documents folder.
inline constexpr int kMsgDocumentNotCopied = 3850;

struct DocumentAdded {
    int ids = 0;          // 0: nothing was filed
    QString fileName;
    bool copyFailed = false;  // the file could not be copied (or the name was taken): no row either
};
// Files a copy of `chosenFile` with the member: the copy is made first, never over an existing
// file, and the row is kept only when the copy is in place.
DocumentAdded addMemberDocument(TData& data, int memberNumber, const QString& chosenFile,
                                const QDate& today = QDate::currentDate());

// The path of a stored name inside the documents folder, or empty when the name is not a plain
// file name (a folder part, "..", a drive): only the folder's own files are ever opened.
QString memberDocumentPath(const TData& data, const QString& storedName);

bool deleteMemberDocument(TData& data, int memberNumber, int ids);

// Whether a document is a letter that the letter button prints: its file name has the extension
// rtf, in any letter case ("Letter.RTF"). A name that only holds those letters elsewhere
// ("rtf_notes.doc", "letter.rtf.doc") is no letter.
bool IsLetterDocument(const QString& fileName);

}  // namespace vd
