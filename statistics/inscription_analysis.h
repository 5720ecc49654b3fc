#pragma once
// The inscription analysis of one calendar month: per inscription type what ran at the month's
// end, started, renewed, stopped and ended in it, and the visits made on it, from a fixed set of
// grouped reads whatever the number of types or members, the rows worked out in memory; and the
// members behind one of those figures, for a type, an analysis group or all types.
#include <QDate>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/base/spreadsheet.h"

namespace vd {

class TData;

constexpr int kCaptionAnalysisGrandTotal = 6677;  // the label of the sums of all rows

// The columns of the analysis grid, in their order (their index is the column's number).
enum InscriptionAnalysisColumn {
    iaName = 0,
    iaTotal = 1,
    iaNew = 2,
    iaRenewed = 3,
    iaRestarted = 4,
    iaStops = 5,
    iaExisting = 6,
    iaInvalid = 7,
    iaInvNew = 8,
    iaNewInvOther = 9,
    iaGroupID = 10,
    iaGroup = 11,
    iaTotalVisits = 12,
    iaVisPerMonth = 13,
    iaMale = 14,
    iaFemale = 15,
    iaColumnCount = 16
};

// The grid's caption of each column (0 where it has none).
int InscriptionAnalysisCaption(int column);
// Whether the column's figure is summed per group and overall.
bool InscriptionAnalysisSummed(int column);
// Whether the members behind the column's figure can be listed: 1 to 5, 8, 9, 12, 14, 15.
bool InscriptionAnalysisHasMemberList(int column);

// One inscription type's row. An empty figure is shown blank and counts as 0 in a sum.
struct InscriptionAnalysisRow {
    int ID = 0;
    QString Name;
    int GroupID = 0;  // an empty group number is 0
    QString group;    // the analysis group's name
    std::optional<int> Total, Total1, New, Restarted, Renewed, Stops, Existing, Invalid, NewInvOther, InvNew;
    std::optional<int> totalvisits, Vispermonth, Female, male;

    // The figure of a grid column (empty for the text columns).
    std::optional<int> figure(int column) const;
};

// What the grouped reads give per inscription type ID.
struct InscriptionAnalysisCounts {
    std::map<int, int> total, newFirst, restarted, renewed, stops, used, newInvOther, finished, visits, femaleVisits,
        monthVisits;
};

// The row of one type from the counts (pure).
InscriptionAnalysisRow InscriptionAnalysisRowOf(int typeId, const QString& name, int groupId, const QString& groupName,
                                                const InscriptionAnalysisCounts& counts);

// The counts of the month. `progress` is told the share done (0..100) after each read and may
// answer false to stop: the counts then are empty and `cancelled` set.
InscriptionAnalysisCounts CountInscriptionAnalysis(TData& data, int year, int month, const QDate& today,
                                                   const std::function<bool(int percent)>& progress = {},
                                                   bool* cancelled = nullptr);

// The rows of the month: every inscription type, by group number and name.
std::vector<InscriptionAnalysisRow> ComputeInscriptionAnalysis(TData& data, int year, int month, const QDate& today,
                                                               const std::function<bool(int percent)>& progress = {},
                                                               bool* cancelled = nullptr);

// The rows as the grid groups them: one group per group number (so that a line's sums and the
// members listed for it cover the same types, even where two numbers show the same name, as two
// deleted groups do), ordered by name, then number; the rows of a group in their order.
struct InscriptionAnalysisGroup {
    int groupId = 0;
    QString name;
    std::vector<size_t> rows;  // indexes into the rows
};
std::vector<InscriptionAnalysisGroup> GroupInscriptionAnalysis(const std::vector<InscriptionAnalysisRow>& rows);
// The sum of a column over the rows (an empty figure adds 0).
qint64 SumInscriptionAnalysis(const std::vector<InscriptionAnalysisRow>& rows, const std::vector<size_t>& which, int column);
// The grid's shown columns, in their order (GroupID and group are not shown: the rows are grouped by the latter).
const std::vector<int>& InscriptionAnalysisShownColumns();
// The whole grid as a sheet: the group's name, then the shown columns under their captions, one
// line per type, each group closed by a line of its sums and the sheet by the sums of all.
// The groups and their rows are written in the order given (the grid's, as sorted by a header);
// without one, in GroupInscriptionAnalysis's order.
Sheet InscriptionAnalysisSheet(const std::vector<InscriptionAnalysisRow>& rows, const QString& name);
Sheet InscriptionAnalysisSheet(const std::vector<InscriptionAnalysisRow>& rows, const std::vector<InscriptionAnalysisGroup>& order,
                               const QString& name);

// Which types a member list takes: the row's type, the types of the row's group, or all.
struct InscriptionAnalysisScope {
    enum Kind { Type, Group, All };
    Kind kind = All;
    int id = 0;  // the type's ID or the group's number
    static InscriptionAnalysisScope type(int typeId) { return {Type, typeId}; }
    static InscriptionAnalysisScope groupOf(int groupId) { return {Group, groupId}; }
    static InscriptionAnalysisScope all() { return {All, 0}; }
};

// The members (numbers, ascending, each once) behind the figure of `column` for the month and
// scope, with the same conditions as the figure's count; one statement. Empty for a column
// without a member list.
std::vector<int> InscriptionAnalysisMembers(TData& data, int year, int month, int column, const InscriptionAnalysisScope& scope,
                                            const QDate& today);

}  // namespace vd
