#pragma once
// One document template printed for every member of a member-search result: the template merged
// with each member's data, printed as a letter, and kept as that member's file in the LinkedRTF
// folder, "<IDMethod>_<Number>_<template name>". The member's number is part of the name because
// two members may share an identification; a rerun writes each member's file anew.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vd {

class TData;
class DocumentOutput;

inline constexpr int kMsgPrintDocTemplateUnreadable = 6164;  // the template file cannot be read
inline constexpr int kMsgPrintDocNotSaved = 6165;            // a member's document cannot be written

struct PrintDocumentMember {
    int number = 0;
    QString idMethod;
};

// The member's file name: IDMethod, "_", Number, "_", the template's own name (folder parts
// dropped). Characters that cannot be in a plain file name become "_".
QString PrintedDocumentName(const QString& idMethod, int number, const QString& templateName);

struct PrintDocumentsRun {
    int printed = 0;    // members whose document was written and printed
    int message = 0;    // why the run ended early: kMsgPrintDocTemplateUnreadable, kMsgPrintDocNotSaved,
                        // the print's kMsgDocumentNotPrinted
    bool stopped = false;  // `progress` asked to stop
    QStringList files;     // the files written, in the order of the members
};

// Prints `templatePath` for `members` in their order. Nothing happens for an empty template path or
// no members. `progress`, when given, is told each finished member (done, of total) and ends the
// run when it answers false.
PrintDocumentsRun PrintDocumentForMembers(TData& data, DocumentOutput& out, const QString& templatePath,
                                          const std::vector<PrintDocumentMember>& members,
                                          const std::function<bool(int done, int total)>& progress = {});

}  // namespace vd
