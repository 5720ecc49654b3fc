#pragma once
// What the member search hands out of its result: the spreadsheet of the grid's visible columns,
// the same after marking the listed members' federation cards, the same after storing every
// listed member's open amount, and the printed list with a title.
//
// Each of them needs right 5. A spreadsheet goes into the export folder only (the name the user
// chose, its folder left aside), mode 0600, written under a temporary name and renamed into
// place. The marks and the amounts are written by one statement each, in one transaction that
// is committed before the file is written: a failure before the commit leaves no row changed
// and no file.
#include "core/base/spreadsheet.h"
#include "members/member_search.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace vd {

class TData;

constexpr int kRightMemberListOutput = 5;
constexpr int kMsgMemberListNoRight = 5410;        // not allowed to export or print the member list
constexpr int kMsgMemberListExportFailed = 5411;   // %1: why the file could not be written

// Whether the logged-in user may export and print the member list.
bool MayOutputMemberList();

// A column of the grid as it is handed out: the result column and its title.
struct MemberListColumn {
    int column = 0;
    QString title;
};

// How a result column is stored in the sheet, and the value a cell takes: the coded columns as
// the grid shows them (sex, yes and no), dates as dates, amounts as money, the rest as text.
SheetCellKind memberListCellKind(int column);
QVariant memberListCellValue(int column, const QVariant& stored);

// The sheet of the listed members: the columns in the order given, one row per result row.
Sheet MemberListSheet(const MemberSearchResult& result, const std::vector<MemberListColumn>& columns);

// Where a spreadsheet is written: the chosen file's name, with ".xlsx" added when it has another
// ending, in `exportFolder`. Empty when the name is empty.
QString MemberListExportPath(const QString& exportFolder, const QString& chosenName);

enum class MemberListExportKind {
    Spreadsheet,      // bbExport
    FederationCards,  // bbKRBExp: the listed members' federation cards marked first
    OpenAmounts,      // bbExpOp: every listed member's open amount stored first
};

struct MemberListExportResult {
    bool written = false;
    int message = 0;     // the refusal or failure to show (kMsgMemberListNoRight, kMsgMemberListExportFailed)
    QString reason;      // the %1 of kMsgMemberListExportFailed
    QString path;        // the file written
    int rowsChanged = 0; // federation rows marked, open amounts stored
};

// Runs an export of the listed members to `chosenName` in `exportFolder` (made 0700 when
// missing). An empty result does nothing. With OpenAmounts each member's Opened becomes what
// GetClientAmountDue gives him at `now` (0 for a member who owes nothing), and the result's
// Opened column shows the stored amounts, as does the file. A database error throws (DbError),
// with nothing written.
MemberListExportResult ExportMemberList(TData& data, MemberSearchResult& result, const std::vector<MemberListColumn>& columns,
                                        MemberListExportKind kind, const QString& exportFolder, const QString& chosenName,
                                        const QDateTime& now = QDateTime::currentDateTime());

// The export's writes, each in one transaction that it commits (inside the caller's, when one is
// open): every listed member's Opened set to what GetClientAmountDue gives him at `now`, shown in
// the result's Opened column after the commit; the federation cards of the listed members
// marked. The rows written.
int StoreListedOpenAmounts(TData& data, MemberSearchResult& result, const QDateTime& now);
int MarkListedFederationCards(TData& data, const MemberSearchResult& result);

// The printed list: the title typed, the print date and time, the headers (captions 334, 1, 335,
// 3, 48, 49, 50, 51) and a line per result row with the member's identification number, names,
// address, post code, city and phone.
struct MemberListReport {
    QString title;
    QString printedAt;
    QStringList headers;
    std::vector<QStringList> rows;
};
MemberListReport MemberListPrint(const MemberSearchResult& result, const QString& title, const QDateTime& printedAt);

}  // namespace vd
