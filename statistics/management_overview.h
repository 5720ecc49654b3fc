#pragma once
// The management overview: one chosen month against the same month a year earlier and the
// month before, over seven themes. Each theme is built into a table of labelled rows with one
// figure (and one side figure) per compared month, already formatted as the report prints it.
//
// A build reads the club database on a connection of its own (it runs off the window's
// thread) and keeps its tables in memory; only when every theme asked for is built are they
// stored in the scratch database, each replacing its theme's table whole, in one transaction.
// So a cancel or an error leaves every stored table as it was.
#include "core/base/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// One calendar week of a month: the days of it that lie in the month.
struct OverviewWeek {
    bool used = false;
    int days = 0;    // 1 to 7
    int weekNo = 0;  // ISO 8601 week number
    QDate firstDay, lastDay;
};

struct OverviewMonth {
    bool used = false;
    QDate startDate, endDate;  // first and last day
    std::array<OverviewWeek, 6> weeks{};  // slot w - 1 is week w of the month
};

// The month split into its calendar weeks (a month touches at most six).
void SplitMonthIntoWeeks(OverviewMonth& month);
QDate FirstOfMonth(int year, int month);
QDate LastOfMonth(int year, int month);

// The six month records: 1 the chosen month, 2 the same month a year earlier, 3 the month
// before; 4 to 6 the month after 1 to 3 (always used). Column k (1 to 3) belongs to record k;
// a statistic about the month after column k's month uses record k + 3 and writes column k.
struct OverviewMonths {
    int year = 0, month = 0;  // the chosen month
    std::array<OverviewMonth, 6> records{};
    const OverviewMonth& record(int index) const { return records[size_t(index - 1)]; }
    bool anyColumn() const { return records[0].used || records[1].used || records[2].used; }
};
OverviewMonths MakeOverviewMonths(int year, int month, bool chosen, bool previousYear, bool previousMonth);

// (now - base) / base in percent with one decimal and "%" ("-25.0%"); empty when base is 0.
QString PercentChange(double base, double now);
// part / total in percent, the same way; empty when total is 0.
QString PercentOf(double total, double part);
// An amount shared out over `n` (an average, a share per client or per visit) as the report
// shows it: divided, then rounded once by FormatMoney; "0.00" for n = 0.
QString FormatMoneyPer(Money amount, qint64 n);
// A week's count, with " (" days caption-102 ")" when fewer than 7 of its days lie in the month.
QString WeekCell(qint64 count, const OverviewWeek& week);

enum class OverviewTheme { Members, Visits, Turnover, ClubInfo, InsInfo, ResInfo, ActAverages };
inline constexpr std::array<OverviewTheme, 7> kOverviewThemes{OverviewTheme::Members,  OverviewTheme::Visits,  OverviewTheme::Turnover,
                                                              OverviewTheme::ClubInfo, OverviewTheme::InsInfo, OverviewTheme::ResInfo,
                                                              OverviewTheme::ActAverages};
struct OverviewThemeInfo {
    int listCaption;     // the window's list of themes
    const char* table;   // its scratch table
    int statusCaption;   // the status bar while it is built
    int chapterCaption;  // the report's chapter
};
const OverviewThemeInfo& ThemeInfo(OverviewTheme theme);

// A row of a theme's table. A row whose cells are all empty is a blank separator line.
struct OverviewRow {
    std::optional<int> keyID;   // merge key of rows from grouped queries
    QString name;
    std::array<QString, 3> m;     // the figure of columns 1..3
    std::array<QString, 3> madd;  // the side figure of columns 1..3
    QString strkey;               // text merge key (a city), "." in heading rows
    bool operator==(const OverviewRow&) const = default;
};

struct OverviewTable {
    std::vector<OverviewRow> rows;

    OverviewRow& append(const QString& name = QString());
    void addEmptyLine() { rows.emplace_back(); }
    // The row of `key` at or after row `from` (rows of one list only), appended with `name`
    // when there is none yet.
    OverviewRow& byKey(int key, const QString& name, size_t from = 0);
    // The row whose strkey is `key` at or after row `from`, appended (name and strkey `key`).
    OverviewRow& byStrKey(const QString& key, size_t from = 0);
};

struct OverviewCancelled {};

// What a theme's build reads and tells.
struct OverviewBuild {
    QSqlDatabase db;  // the club database, on this thread's own connection
    OverviewMonths months;
    QDate today;
    // The theme (panel 1) and the statistic (panel 2) being computed; false: the user cancelled.
    std::function<bool(const QString& theme, const QString& step)> progress;

    // Column k (1 to 3) is the chosen month and that month is today's.
    bool isCurrentChosenMonth(int k) const;
    // Tells the progress; throws OverviewCancelled when the user cancelled.
    void setStatusTable(const QString& text);
    void setStatusStep(const QString& text);
    // "((a.StartDate <= ? AND a.EndDate >= ?) OR (a.Restart = ? AND a.EndDate >= ? AND
    // a.EndDate <= ?))" for an inscription or membership valid at column k's month end, its
    // values appended to `params`; the renewal part only where isCurrentChosenMonth(k).
    // `alias` may be empty.
    QString validAtMonthEnd(int k, const QString& alias, QVariantList& params) const;

private:
    QString theme_;
};

// The used columns (1..3), in order.
std::vector<int> UsedOverviewColumns(const OverviewBuild& build);
// For a date column `date` and the months of `columns`: "CASE WHEN date >= ? AND date <= ?
// THEN k ... END", the column whose month holds the date, and the OR of the months' ranges,
// each searchable on an index of the date; with the values of each.
struct OverviewMonthRanges {
    QString columnOf;
    QVariantList columnParams;
    QString where;
    QVariantList whereParams;
};
OverviewMonthRanges MonthRangesOf(const OverviewBuild& build, const std::vector<int>& columns, const QString& date);

// The themes' builders (one per theme, each in its own file).
OverviewTable BuildOverMembers(OverviewBuild& build);
OverviewTable BuildOverVisits(OverviewBuild& build);
OverviewTable BuildOverTurnover(OverviewBuild& build);
OverviewTable BuildOverClubInfo(OverviewBuild& build);
OverviewTable BuildOverInsInfo(OverviewBuild& build);
OverviewTable BuildOverResInfo(OverviewBuild& build);
OverviewTable BuildActAverages(OverviewBuild& build);
OverviewTable BuildOverviewTheme(OverviewTheme theme, OverviewBuild& build);

using OverviewResults = std::vector<std::pair<OverviewTheme, OverviewTable>>;
// Builds the themes in the order given (the window's list order). Throws OverviewCancelled
// or DbError; nothing is stored.
OverviewResults BuildOverview(OverviewBuild& build, const std::vector<OverviewTheme>& themes);
// Stores the tables built, each replacing its theme's scratch table whole, in one transaction.
void StoreOverviewTables(TData& data, const OverviewResults& results);
// A theme's stored table, in row order.
OverviewTable ReadOverviewTable(const TData& data, OverviewTheme theme);

}  // namespace vd
