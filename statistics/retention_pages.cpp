/*
 * Describes the window's sub-pages as data and ties each one to the statistics behind it. The
 * descriptions are built once, on first use, and page lookups are answered from that one list. A
 * refresh goes from a sub-page to the function that computes the rows of its result table; a
 * member list goes from page, month and column to the function that finds the members behind the
 * count. The list must stand in the order of the RetentionSubPage values, because a page is found
 * by its position.
 */
#include "statistics/retention_pages.h"

#include "core/base/cp1252.h"
#include "core/db/schema.h"
#include "core/texts/captions.h"
#include "statistics/retention_cohorts.h"
#include "statistics/retention_duration.h"
#include "statistics/retention_frequency.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace vd {

namespace {

using P = RetentionSubPage;

// Numbers handed to GetCaption. None of them may be 0, because a column with caption 0 shows its
// own text instead. One number can serve two places: 14 heads the Valid column and is also the
// page caption of tsValid.
constexpr int kCapYear = 575, kCapMonth = 199, kCapInscription = 41, kCapActivity = 721, kCapTotal = 166;
constexpr int kCapValid = 14, kCapNoVisits = 1368, kCapNew = 27, kCapNewInvalid = 1331;
constexpr int kCapNoVisBetween = 1168, kCapHadVisits = 1478, kCapCount = 413;

// A column is a figure unless the last argument says otherwise; that right-aligns it on a plain
// printed page and makes its workbook cell a number. The three flags are positional bools, so one
// put a place too early still compiles.
RetentionColumn col(const char* field, int caption, const char* text = "", bool hidden = false, bool summed = false,
                    bool figure = true) {
    return {QString::fromLatin1(field), caption, QString::fromUtf8(text), hidden, summed, figure};
}
RetentionColumn textCol(const char* field, int caption, bool hidden = false) {
    return col(field, caption, "", hidden, false, false);
}

// The field names are the keys by which cells are read from the result rows, and
// RetentionListEnabled compares against the same names, so a rename has to be made in both.
// `summed` is true for the grouped pages, whose group lines carry the sums, and false for the
// plain ones.
std::vector<RetentionColumn> frequencyClasses(bool summed) {
    return {col("w1", 0, "< 1", false, summed), col("w12", 0, "1..2", false, summed), col("w23", 0, "2..3", false, summed),
            col("w3", 0, "> 3", false, summed)};
}
// Here m24 is the open class above 24 months. cohortMonths uses m3 and m24 as well, but for single
// months of a cohort, so a field name has its meaning only together with its page.
std::vector<RetentionColumn> durationClasses(bool summed) {
    return {col("m3", 0, "< 3", false, summed),     col("m36", 0, "3-6", false, summed),     col("m69", 0, "6-9", false, summed),
            col("m912", 0, "9-12", false, summed),  col("m1218", 0, "12-18", false, summed), col("m1824", 0, "18-24", false, summed),
            col("m24", 0, "> 24", false, summed)};
}
std::vector<RetentionColumn> cohortMonths() {
    return {col("m3", 0, "3"), col("m6", 0, "6"), col("m9", 0, "9"), col("m12", 0, "12"),
            col("m18", 0, "18"), col("m24", 0, "24"), col("m36", 0, "36")};
}
// Appends the parts from left to right (the comma fold fixes that order), so the order of the
// arguments is the order of the grid's columns. The columns are copied, which lets makePages use
// one part for several pages.
template <typename... Parts>
std::vector<RetentionColumn> join(Parts&&... parts) {
    std::vector<RetentionColumn> out;
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return out;
}
std::vector<RetentionColumn> yearMonth() { return {col("Year", kCapYear), col("Month", kCapMonth)}; }

// The pages are pushed in the order of the enum, as RetentionPageOf needs: a page inserted or
// moved here alone would shift the ones after it to the wrong sub-page. A non-empty last argument
// names the column to group by and so makes the page a grouped one.
std::vector<RetentionPageInfo> makePages() {
    const std::vector<RetentionColumn> byMonthIns{textCol("Inscription", kCapInscription)};
    // Hidden columns stay in fields() but are left out of the printout. MonthStr has to be listed
    // although hidden: the workbook looks for the group column among the page's columns.
    const std::vector<RetentionColumn> hiddenIndexMonth{col("index", 0, "index", true), textCol("MonthStr", kCapMonth, true)};
    const std::vector<RetentionColumn> activityName{textCol("Inscription", kCapActivity)};
    std::vector<RetentionPageInfo> pages;
    pages.push_back({P::Tot, "tsFrequency", 1369, "tsTot", kCapTotal, "", 302, "dxDBGrid2", "FreQTot",
                     join(yearMonth(), frequencyClasses(false),
                          std::vector<RetentionColumn>{col("w1p", 0, "< 1(%)"), col("w12p", 0, "1..2(%)"),
                                                       col("w23p", 0, "2..3(%)"), col("w3p", 0, "> 3(%)")}),
                     {}});
    pages.push_back({P::InsMonth, "tsFrequency", 1369, "tsInsMonth", 1370, "", 303, "dxDBGrid3", "FreqInsMonth",
                     join(byMonthIns, frequencyClasses(true), hiddenIndexMonth), "MonthStr"});
    pages.push_back({P::MonthIns, "tsFrequency", 1369, "tsMonthIns", 1371, "", 304, "dxDBGrid4", "FreqMonthIns",
                     join(std::vector<RetentionColumn>{textCol("MonthStr", kCapMonth), textCol("Inscription", kCapInscription, true)},
                          frequencyClasses(true), std::vector<RetentionColumn>{col("index", 0, "index", true)}),
                     "Inscription"});
    pages.push_back({P::ActMonthGroup, "tsFrequency", 1369, "tsActMonthGroup", 1373, "", 305, "dxDBGrid13",
                     "FreqActMonthGroup", join(activityName, frequencyClasses(true), hiddenIndexMonth), "MonthStr"});
    pages.push_back({P::ActMonth, "tsFrequency", 1369, "tsActMonth", 1374, "", 316, "dxDBGrid14", "FreqActMonth",
                     join(activityName, frequencyClasses(true), hiddenIndexMonth), "MonthStr"});
    pages.push_back({P::NCome, "tsFrequency", 1369, "tsNCome", 1367, "", 301, "dxDBGrid1", "NotCome",
                     join(yearMonth(), std::vector<RetentionColumn>{col("Valid", kCapValid)}, frequencyClasses(false),
                          std::vector<RetentionColumn>{col("novisits", kCapNoVisits)}),
                     {}});
    // No result table: this page is a count for two periods, answered by countAbsent, so compute
    // has nothing to return for it.
    pages.push_back({P::Periods, "tsFrequency", 1369, "tsperiods", 1479, "", 317, "dxDBperiods", {},
                     {textCol("novis", kCapNoVisBetween), textCol("had", kCapHadVisits), col("cnt", kCapCount)}, {}});
    pages.push_back({P::VTotal, "tsValid", kCapValid, "tsVTotal", kCapTotal, "", 306, "dxDBGrid5", "ValidTotal",
                     join(yearMonth(), std::vector<RetentionColumn>{col("Valid", kCapValid, "", true)}, durationClasses(false)),
                     {}});
    pages.push_back({P::VInsMonth, "tsValid", kCapValid, "tsVInsMonth", 1370, "", 307, "dxDBGrid6", "ValidInsMonth",
                     join(byMonthIns, durationClasses(true), std::vector<RetentionColumn>{textCol("MonthStr", kCapMonth, true)}),
                     "MonthStr"});
    pages.push_back({P::VMonthIns, "tsValid", kCapValid, "tsVMonthIns", 1371, "", 308, "dxDBGrid7", "ValidMonthIns",
                     join(std::vector<RetentionColumn>{textCol("MonthStr", kCapMonth), textCol("Inscription", kCapInscription, true)},
                          durationClasses(true)),
                     "Inscription"});
    // The field name "Total" matters beyond the table: RetentionCellText gives that field two
    // decimals even for a whole value.
    pages.push_back({P::AVGTotal, "tsAvg", 1372, "tsAVGTotal", kCapTotal, "", 309, "dxDBGrid8", "AVGTotal",
                     join(yearMonth(), std::vector<RetentionColumn>{col("Total", kCapTotal)}), {}});
    pages.push_back({P::AVGInsMonth, "tsAvg", 1372, "tsAVGInsMonth", 1370, "", 310, "dxDBGrid9", "AVGInsMonth",
                     {textCol("Inscription", kCapInscription), textCol("MonthStr", kCapMonth, true), col("Tot", kCapTotal, "", false, true)},
                     "MonthStr"});
    // Tot is not summed here, unlike on AVGInsMonth, so the group line of an inscription type
    // leaves that place blank.
    pages.push_back({P::AVGMonthIns, "tsAvg", 1372, "tsAVGMonthIns", 1371, "", 311, "dxDBGrid10", "AVGMonthlns",
                     {textCol("Inscription", kCapInscription, true), textCol("MonthStr", kCapMonth), col("Tot", kCapTotal)},
                     "Inscription"});
    pages.push_back({P::Retmemb, "tsRetention", 1366, "tsRetmemb", 24, "%", 312, "dxDBGrid11", "RetMemb",
                     join(yearMonth(), std::vector<RetentionColumn>{col("New", kCapNew)}, cohortMonths(),
                          std::vector<RetentionColumn>{col("Now", 0), col("NewInvalid", kCapNewInvalid)}),
                     {}});
    pages.push_back({P::RetPerc, "tsRetention", 1366, "tsRetPerc", 1366, "%", 313, "dxDBGrid12", "Retention",
                     join(yearMonth(), cohortMonths()), {}});
    return pages;
}

// Built at the first call and never changed, so references and pointers into it hold until the
// program ends. The language runs this initialisation once even if a worker thread gets here
// first, as compute may.
const std::vector<RetentionPageInfo>& pages() {
    static const std::vector<RetentionPageInfo> all = makePages();
    return all;
}

// An exact, case-sensitive match. An empty column matches none of the names, so no list is offered
// for it.
bool among(const QString& column, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (column == QLatin1String(n)) return true;
    return false;
}

}  // namespace

const std::vector<RetentionSubPage>& RetentionSubPages() {
    static const std::vector<RetentionSubPage> all = [] {
        std::vector<RetentionSubPage> out;
        for (const RetentionPageInfo& p : pages()) out.push_back(p.page);
        return out;
    }();
    return all;
}

QStringList RetentionPageInfo::fields() const {
    QStringList out;
    for (const RetentionColumn& c : columns) out << c.field;
    return out;
}

// The enum's value is the index: Tot is 0, Periods 6, RetPerc 14. A value beyond the list makes
// at() throw std::out_of_range.
const RetentionPageInfo& RetentionPageOf(RetentionSubPage page) { return pages().at(size_t(page)); }

// Reads the declared table, not the page's columns, so the result can differ from fields(). A
// table the catalogue does not know gives an empty list.
QStringList RetentionStoredColumns(const QString& table) {
    QStringList out;
    const TableDef* def = Catalogue::standard().scratchTable(table);
    if (!def) return out;
    for (const ColumnDef& c : def->columns)
        if (c.name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) out << c.name;
    return out;
}

QString RetentionPageCaption(const RetentionPageInfo& page) { return GetCaption(page.pageCaption); }

QString RetentionSubPageCaption(const RetentionPageInfo& page) {
    return GetCaption(page.subCaption) + QString::fromLatin1(page.subSuffix);
}

QString RetentionColumnCaption(const RetentionColumn& column, const QDate& openedOn) {
    // Must come before the test for caption 0: the Now column has no text of its own, and that
    // test would return an empty heading.
    if (column.field == QLatin1String("Now") && column.caption == 0) return QLocale().toString(openedOn, QLocale::ShortFormat);
    if (column.caption == 0) return column.text;
    return GetCaption(column.caption) + column.text;
}

QString RetentionHelpTitle(const RetentionPageInfo& page) {
    if (page.page == RetentionSubPage::NCome) return RetentionSubPageCaption(page);
    return RetentionPageCaption(page) + QLatin1Char(' ') + RetentionSubPageCaption(page);
}

// Only puts the path together; whether the file exists shows when it is read. For Tot, whose help
// number is 302, it ends in "302.rtf" inside the language's folder.
QString RetentionHelpFile(const QString& programFolder, const QString& language, const RetentionPageInfo& page) {
    return QDir(QDir(programFolder).filePath(language)).filePath(QString::number(page.help) + QStringLiteral(".rtf"));
}

// A failed open is not reported. The empty text then makes RetentionReportOf leave out the
// introduction.
QString ReadRetentionHelp(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Written by the club's word processor in the system's code page, or as UTF-8.
    return decodeTextFile(f.readAll());
}

// Class entries belong to the counting pages, the other three kinds to the cohort pages. The
// grouped pages and AVGTotal fall to the default and offer none.
bool RetentionListEnabled(RetentionSubPage page, RetentionListKind kind, const QString& column) {
    const bool cls = kind == RetentionListKind::Class;
    switch (page) {
    // One count for the whole page, so the column is not looked at.
    case P::Periods: return cls;
    case P::Tot: return cls && among(column, {"w1", "w12", "w23", "w3"});
    case P::NCome: return cls && among(column, {"Valid", "w1", "w12", "w23", "w3", "novisits"});
    case P::VTotal: return cls && among(column, {"m3", "m36", "m69", "m912", "m1218", "m1824", "m24"});
    case P::Retmemb:
        // New is accepted for All only: it can list the whole cohort but is not split into stopped
        // and continuing. With New focused, All gives true and Stopped gives false.
        if (kind == RetentionListKind::All) return among(column, {"New", "m3", "m6", "m9", "m12", "m18", "m24", "m36", "Now", "NewInvalid"});
        return !cls && among(column, {"m3", "m6", "m9", "m12", "m18", "m24", "m36", "Now", "NewInvalid"});
    case P::RetPerc: return !cls && among(column, {"m3", "m6", "m9", "m12", "m18", "m24", "m36"});
    default: return false;
    }
}

}  // namespace vd

namespace vd {

// Fills every member of the struct with a thin forwarder, so a caller can replace one of them
// without touching the rest. A new sub-page needs its case in compute and, if it offers lists, in
// members as well.
RetentionComputations DefaultRetentionComputations() {
    using P = RetentionSubPage;
    RetentionComputations c;
    c.compute = [](TData& data, P page, const RetentionPeriod& period, const QDate& today,
                   const RetentionProgress& progress) -> std::optional<ScratchRows> {
        // Pages that show the same figures grouped the other way round share one function; the
        // table name tells it which of the two to fill.
        const QString table = RetentionPageOf(page).table;
        switch (page) {
        case P::Tot: return ComputeFreqTotal(data, period, progress);
        case P::InsMonth:
        case P::MonthIns: return ComputeFreqPerInscrType(data, period, table, progress);
        case P::ActMonthGroup: return ComputeFreqPerActivityGroup(data, period, today, progress);
        case P::ActMonth: return ComputeFreqPerActivity(data, period, today, progress);
        case P::NCome: return ComputeNotCome(data, period, progress);
        case P::VTotal: return ComputeValidTotal(data, period, progress);
        case P::VInsMonth:
        case P::VMonthIns: return ComputeValidPerInscrType(data, period, table, progress);
        case P::AVGTotal: return ComputeAvgTotal(data, period, progress);
        case P::AVGInsMonth:
        case P::AVGMonthIns: return ComputeAvgPerInscrType(data, period, table, today, progress);
        case P::Retmemb: return ComputeRetMemb(data, period, today, progress);
        case P::RetPerc: return ComputeRetention(data, period, progress);
        case P::Periods: break;  // counted by countAbsent
        }
        // The same answer as a cancelled run, so a caller cannot tell the two apart and should not
        // ask compute for Periods.
        return std::nullopt;
    };
    c.readAverages = [](const QSqlDatabase& scratch, const QString& table) { return ReadAvgPerInscrType(scratch, table); };
    c.members = [](TData& data, const RetentionListAsk& ask, const QDate& today) -> std::vector<int> {
        // NCome and VTotal take the month as its first day, the others as year and month. Without
        // a real month in the request this date is invalid.
        const QDate monthStart(ask.year, ask.month, 1);
        // Only the two cohort pages use this. Class, which they do not offer, would count as All.
        const auto cohort = [&ask] {
            switch (ask.kind) {
            case RetentionListKind::Stopped: return CohortList::Stopped;
            case RetentionListKind::Continuing: return CohortList::Continuing;
            default: return CohortList::All;
            }
        }();
        // The default covers pages without lists and also Periods, whose members come from
        // absentMembers because they depend on two periods and not on a month.
        switch (ask.page) {
        case P::Tot: return FreqTotalMembers(data, ask.year, ask.month, ask.column);
        case P::NCome: return NotComeMembers(data, monthStart, ask.column);
        case P::VTotal: return ValidTotalMembers(data, monthStart, ask.column);
        case P::Retmemb: return RetMembMembers(data, ask.year, ask.month, ask.column, cohort, today);
        case P::RetPerc: return RetentionMembers(data, ask.year, ask.month, ask.column, cohort);
        default: return {};
        }
    };
    c.countAbsent = [](TData& data, const AbsencePeriods& periods, const QDate& today) {
        return CountAbsentMembers(data, periods, today);
    };
    c.absentMembers = [](TData& data, const AbsencePeriods& periods, const QDate& today) {
        return AbsentMembers(data, periods, today);
    };
    return c;
}

}  // namespace vd
