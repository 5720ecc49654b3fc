#pragma once
// Documents made from a document group's templates and linked to a member or a company. A group
// (DocGroups) keeps its template files in a folder of its own, "LinkedDocsGroups/<ID>/", listed
// in DocsList by their plain names. Linking copies a template into the member's (LinkedDocs) or
// the company's (LinkedDocsComp) folder as "<owner number>_<IDs>_<template name>", the IDs of the
// new document row; a member's template whose name holds "rtf" in any letter case is merged with
// his data on the way.
//
// Files come first: a template is kept only when it was copied into the group's folder, and a
// document row only when its file is in place; neither ever writes over a file that is there.
// Only plain names inside their folder, of a document, spreadsheet, PDF or picture type, are
// kept and opened.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace vd {

class TData;
class DocumentOpener;

inline constexpr int kMsgSaveOwnerFirst = 157;        // a new member or company has no documents before its save
inline constexpr int kMsgDeleteDocumentRow = 156;     // question before a document is deleted
inline constexpr int kMsgDeleteDocGroup = 224;        // question before a group is deleted with its templates
inline constexpr int kMsgDeleteGroupTemplate = 225;   // question before a template is deleted
inline constexpr int kMsgLinkedDocRefused = 6160;     // not a plain name of a document type in its folder
inline constexpr int kMsgLinkedDocMissing = 6161;     // the document's file is gone
inline constexpr int kMsgLinkedDocNotMade = 6162;     // the template could not be copied: no document row
inline constexpr int kMsgTemplateNotAdded = 6163;     // the chosen file was not added to the group

struct DocGroup {
    int id = 0;
    QString name;
};
// The document groups by name.
std::vector<DocGroup> DocGroups(const TData& data);
// The template names of a group, in alphabetical order.
QStringList GroupTemplates(const TData& data, int groupId);

// Whether a file of this name may be kept and opened as a document: texts and word-processor
// documents, spreadsheets, PDF and pictures, by the extension in any letter case. Programs,
// scripts, desktop entries and names without an extension are not.
bool IsLinkableDocumentType(const QString& fileName);
// Whether `name` is a plain file name (no folder part, "..", drive or control character).
bool IsPlainFileName(const QString& name);

// "LinkedDocsGroups/" in the program folder, and a group's own folder in it.
QString DocGroupsFolder(const TData& data);
QString DocGroupFolder(const TData& data, int groupId);

// Saves a group's name: a new group (id 0) gets the next free ID and its folder; a blank name is
// not saved. The group's ID, or 0 when nothing was saved. Two desks making a group at once take
// two IDs: the next ID is claimed in the writing transaction. `connection`: a worker thread's own.
int SaveDocGroup(TData& data, int id, const QString& name, const QSqlDatabase& connection = QSqlDatabase());
// Deletes a group: its template rows and its row in one transaction, then its folder with every
// file in it. The documents already linked to members and companies stay. False when it is gone.
bool DeleteDocGroup(TData& data, int groupId);

struct TemplateAdded {
    bool added = false;
    int message = 0;  // kMsgTemplateNotAdded
    QString name;
};
// Adds a copy of `chosenFile` to the group under its own name: the copy first (never over a file
// of that name), then the row. Only a linkable type with a plain name.
TemplateAdded AddGroupTemplate(TData& data, int groupId, const QString& chosenFile);
// Deletes a template's file from the group's folder and then its row; false when there is no row.
bool DeleteGroupTemplate(TData& data, int groupId, const QString& name);

// The stored name of a linked document (member 1234, IDs 57, "welcome.doc": "1234_57_welcome.doc").
QString LinkedDocumentName(int ownerNumber, int ids, const QString& templateName);
// Whether a member's document made from this template is merged with his data: the template's
// name holds "rtf" in any letter case.
bool MergesTemplate(const QString& templateName);

struct LinkedDocumentMade {
    int ids = 0;      // 0: nothing linked
    int message = 0;  // kMsgSaveOwnerFirst, kMsgLinkedDocNotMade
    QString fileName;
    bool merged = false;
};
// Links a document made from the group's template to a member (0 or below: a member not yet saved,
// message 157). A template whose name holds "rtf" is merged with the member's data when its
// contents are text; every other file is copied as it is.
LinkedDocumentMade LinkMemberGroupDocument(TData& data, int memberNumber, int groupId, const QString& templateName,
                                           const QDate& today = QDate::currentDate());
// The same for a company: always a plain copy.
LinkedDocumentMade LinkCompanyGroupDocument(TData& data, int companyNumber, int groupId, const QString& templateName,
                                            const QDate& today = QDate::currentDate());

struct CompanyDocument {
    int ids = 0;
    QDate linkDate;
    QString fileName;
    int groupId = 0;
};
std::vector<CompanyDocument> CompanyDocuments(const TData& data, int companyNumber);
// The path of a stored name in the company documents folder; empty when the name is not plain.
QString CompanyDocumentPath(const TData& data, const QString& storedName);
// Deletes the company's document row, then its file when it is there; false when the row is gone.
bool DeleteCompanyDocument(TData& data, int companyNumber, int ids);

// The documents of a member or a company, newest first, with their group's name.
enum class DocumentOwner { Member, Company };
struct LinkedDocumentRow {
    int ids = 0;
    QDate linkDate;
    QString groupName;
    QString fileName;
};
std::vector<LinkedDocumentRow> LinkedDocumentRows(const TData& data, DocumentOwner owner, int number);
// The owner's documents folder: LinkedDocs for members, LinkedDocsComp for companies.
QString LinkedDocumentsFolder(const TData& data, DocumentOwner owner);
// LinkMemberGroupDocument or LinkCompanyGroupDocument.
LinkedDocumentMade LinkGroupDocument(TData& data, DocumentOwner owner, int number, int groupId, const QString& templateName,
                                     const QDate& today = QDate::currentDate());
// Deletes the owner's document row, then its file when it is there; false when the row is gone.
bool DeleteLinkedDocument(TData& data, DocumentOwner owner, int number, int ids);

// Opens the stored document `storedName` of `folder` through `opener`: only a plain name of a
// linkable type, a regular file (no link) whose contents are no program or script. 0 when it was
// handed on, else kMsgLinkedDocRefused or kMsgLinkedDocMissing.
int OpenLinkedDocument(const QString& folder, const QString& storedName, DocumentOpener& opener);

}  // namespace vd
