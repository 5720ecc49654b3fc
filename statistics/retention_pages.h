#pragma once
// The pages of the retention window: which sub-page shows which result table in which columns,
// how it is grouped, which help text explains it, and what a refresh or a member list of it
// runs. The window, its printouts and its workbooks all read the pages from here.
#include "statistics/retention_common.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QSqlDatabase;

namespace vd {

class TData;
struct AbsencePeriods;

// The fifteen sub-pages, in the window's order (page by page, tab by tab).
enum class RetentionSubPage {
    Tot, InsMonth, MonthIns, ActMonthGroup, ActMonth, NCome, Periods,
    VTotal, VInsMonth, VMonthIns,
    AVGTotal, AVGInsMonth, AVGMonthIns,
    Retmemb, RetPerc,
};
const std::vector<RetentionSubPage>& RetentionSubPages();

struct RetentionColumn {
    QString field;
    int caption = 0;     // the caption's number; 0: `text` as it stands
    QString text;        // a caption that is no number ("< 1"), or added to the number's ("%")
    bool hidden = false;
    bool summed = false; // summed on the group lines of a grouped page
    bool figure = true;  // a number, right-aligned
};

struct RetentionPageInfo {
    RetentionSubPage page;
    const char* pageName;     // the page (tsFrequency, ...)
    int pageCaption;
    const char* subName;      // the sub-page (tsTot, ...)
    int subCaption;
    const char* subSuffix;    // added to the sub-page's caption ("%")
    int help;                 // the help text's number
    const char* grid;         // the grid's component name
    QString table;            // the result table; empty for the periods
    std::vector<RetentionColumn> columns;  // as the grid shows them, hidden ones included
    QString groupBy;          // the column a grouped page groups by; empty: a plain page

    bool grouped() const { return !groupBy.isEmpty(); }
    QStringList fields() const;  // every column's field, in the grid's order
    // The rows of the grid come from the averages of a stored span table, not the table itself.
    bool averaged() const { return page == RetentionSubPage::AVGInsMonth || page == RetentionSubPage::AVGMonthIns; }
};

const RetentionPageInfo& RetentionPageOf(RetentionSubPage page);
// A result table's stored columns after its `id`, in their order (the declared scratch table's).
QStringList RetentionStoredColumns(const QString& table);

// The page's caption and the sub-page's as shown.
QString RetentionPageCaption(const RetentionPageInfo& page);
QString RetentionSubPageCaption(const RetentionPageInfo& page);
// A column's caption; `Now` of the cohorts is the day the window was opened (short date).
QString RetentionColumnCaption(const RetentionColumn& column, const QDate& openedOn);
// The help window's title: the page's caption, a blank and the sub-page's; the absence page's
// caption alone.
QString RetentionHelpTitle(const RetentionPageInfo& page);
// The help text of a page: <program folder>/<interface language>/<number>.rtf.
QString RetentionHelpFile(const QString& programFolder, const QString& language, const RetentionPageInfo& page);
// The file's text; empty when it is missing or cannot be read.
QString ReadRetentionHelp(const QString& file);

// The kind of list a context-menu entry asks for: the members behind a class count, or of a
// cohort all, those who stopped or those who continue.
enum class RetentionListKind { Class, All, Stopped, Continuing };

// Which list entries a grid offers on its focused column; `column` empty: none.
bool RetentionListEnabled(RetentionSubPage page, RetentionListKind kind, const QString& column);

// What the window asks of a member list: the page, the focused row's month and column, the kind.
struct RetentionListAsk {
    RetentionSubPage page = RetentionSubPage::Tot;
    int year = 0, month = 0;
    QString column;
    RetentionListKind kind = RetentionListKind::Class;
};

// What a refresh and a member list run. The window takes them from here; tests give their own.
struct RetentionComputations {
    // The rows of the sub-page's result table for the period; nothing when `progress` answered
    // false. Runs on a worker thread (data.database() is that thread's own connection). Throws
    // DbError.
    std::function<std::optional<ScratchRows>(TData&, RetentionSubPage, const RetentionPeriod&, const QDate& today,
                                             const RetentionProgress&)>
        compute;
    // The averages per type and month of a stored span table (the two average pages).
    std::function<ScratchRows(const QSqlDatabase& scratch, const QString& table)> readAverages;
    // The members behind a count.
    std::function<std::vector<int>(TData&, const RetentionListAsk&, const QDate& today)> members;
    // The absence page: the count, and its members.
    std::function<int(TData&, const AbsencePeriods&, const QDate& today)> countAbsent;
    std::function<std::vector<int>(TData&, const AbsencePeriods&, const QDate& today)> absentMembers;
};

// The computations of the statistics themselves; a part not built is left empty.
RetentionComputations DefaultRetentionComputations();

}  // namespace vd
