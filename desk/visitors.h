#pragma once
// The Visitors page's data: today's visitors of the last hours, the visit statistics (by age
// zone, by hour of entry, or the day visitors' bookings by starting hour) with their printed
// form, and the visit details of a period. Everything reads the Visits table; the day-visitor
// statistics keep their hours in this workstation's rows of `dvisits`.
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

class QImage;
class QPagedPaintDevice;

namespace vd {

class TData;

// The hours typed in the "last hours" box; 0 when the text is not a whole number.
int lastHoursFrom(const QString& text);
// The earliest check-in of today's list: `hours` before `now`, but never before the start of the
// day, so that shortly after midnight the list shows the night's visits instead of nothing.
QTime visitorsListStart(const QTime& now, int hours);

// The label of an age zone (agezone 0..9: "0..9" ... "90..99"; 10: "?"; others empty) and of an
// hour of the day (0: "0:00-01:00" ... 23: "23:00-24:00"; others empty).
QString ageZoneLabel(int agezone);
QString hourLabel(int hour);

// One row of today's list.
struct TodayVisitor {
    int ID = 0;
    int ClientID = 0;
    QString Name;       // the member's full name, or the row's CliName without a member
    QString genderstr;  // caption 10 or 11
    std::optional<int> IDmethod;
    std::optional<int> Age;
    QString Inscription;
    QString ActName;  // the resource of the visit
    std::optional<int> VisitsDone;
    std::optional<int> MaxVisits;
    QTime Checkin;
    QTime CheckOut;
    // Filled only with the follow-up columns (setting ShowTasksOnVisits).
    QString TasksStr;
    QString ComStr;
    QString StopPer;
};

struct TodayVisitorsOptions {
    int lastHours = 2;
    bool eachClientOnce = false;  // a client once, on his first visit since the start
    bool withTasks = false;       // the member's comment, open follow-up and coming stop period
};

// Today's visits since `visitorsListStart` in the order of their check-in. The list takes the
// same few statements however many rows it holds.
std::vector<TodayVisitor> TodayVisitors(const TData& data, const TodayVisitorsOptions& options,
                                        const QDateTime& now = QDateTime::currentDateTime());

enum class StatisticsView { AgeZone, Hour, DayVisitors };

// The choices of the statistics tab. A key of -1 (a cleared list) or 0 chooses nothing.
struct StatisticsFilter {
    StatisticsView view = StatisticsView::AgeZone;
    bool today = true;
    QDate from;
    QDate until;
    int acquirer = 0;
    int inscriptionType = -1;
    int bookGroup = -1;
    std::optional<int> province;
    std::optional<int> club;
};

struct StatisticsRow {
    int agezone = 0;  // the age zone, the hour of entry, or the starting hour of a day visitor
    int Vis = 0;
    int fem = 0;
    int male = 0;
    std::optional<int> avAge;
    QString Ages;
    QString hours;
};

// Runs the statistics; `compNo` is the workstation whose `dvisits` rows a day-visitor run
// replaces (in one transaction) and reads.
std::vector<StatisticsRow> VisitStatistics(TData& data, const StatisticsFilter& filter, int compNo,
                                           const QDate& today = QDate::currentDate());

// The chart of the statistics: one bar a band for each of three series on the band number
// (`agezone`), labelled from `Ages` or, by hour, from `hours`. The bands run from the first to
// the last without a gap, so that a band nobody visited keeps its place at 0.
struct StatisticsChartSeries {
    QString title;
    QColor color;
    std::vector<int> values;  // one a band
};
struct StatisticsChart {
    std::vector<int> agezones;
    QStringList labels;                         // one a band
    std::vector<StatisticsChartSeries> series;  // visits (caption 433, red), men (431, green), women (432, blue)
};
StatisticsChart statisticsChart(const std::vector<StatisticsRow>& rows, bool byHour);

// The printed statistics (the report TQRVisitstat): the title, the filter lines, the date line,
// the chart, a line a band and the totals. `byHour` names the hour column and adds the average
// age; by age band that column stays blank.
struct StatisticsReportTexts {
    QString inscriptionType;  // the text of the inscription-type box
    QString acquirer;         // the text of the acquired-by box
    QString chartImage;       // the document resource of the chart's picture; empty: none
    int chartWidth = 0;       // the width the picture prints at, in the document's pixels; 0: its own
};
QString statisticsReportHtml(const std::vector<StatisticsRow>& rows, bool byHour, const StatisticsFilter& filter,
                             const StatisticsReportTexts& texts, const QDate& today = QDate::currentDate());
// The report's page: Letter portrait with 10 mm margins.
void setStatisticsReportPage(QPagedPaintDevice& device);
// Prints the report on the device's page (set by setStatisticsReportPage, or as a print dialog
// changed it), the chart's picture across the page's width; a null picture prints no chart.
// An empty result prints the title, the headers and sums of 0.
void printStatisticsReport(QPagedPaintDevice& device, const std::vector<StatisticsRow>& rows, bool byHour,
                           const StatisticsFilter& filter, const StatisticsReportTexts& texts, const QImage& chart,
                           const QDate& today = QDate::currentDate());

struct DetailFilter {
    QDate from;
    QDate until;
    int acquirer = 0;
    int inscriptionType = -1;  // leaves out the visits made for a reservation
    int bookGroup = -1;
    bool fitnessOnly = false;  // visits without a resource
    bool eachClientOnce = false;
};

struct VisitDetailRow {
    int ID = 0;
    int ClientID = 0;
    QString name;
    std::optional<int> IDmethod;
    QDate VisitDate;
    QTime Checkin;
    QTime CheckOut;
    QString Inscription;
    QString Activity;
    std::optional<int> Points;
    int VisitType = 0;
};

// The members' visits of the period (visits without a member are left out), by name.
std::vector<VisitDetailRow> VisitDetails(const TData& data, const DetailFilter& filter);

// One refused entry of the self check-in screen, with the member's name and identification
// method when its ClientID is a member (else both stay empty).
struct DeniedEntry {
    int ID = 0;
    int ClientID = 0;
    QDate VisitDate;
    QTime VisitTime;
    QString Reason;
    QString CliName;
    std::optional<int> IDmethod;
};

// The refused entries from `from` to `until`, both days whole, in the order they happened; one
// joined statement, however many rows.
std::vector<DeniedEntry> DeniedEntries(const TData& data, const QDate& from, const QDate& until);

// The choices of the page's lookup lists, each as key and name in the order shown.
struct LookupItem {
    int key = 0;
    QString name;
};
struct VisitorsLookups {
    std::vector<LookupItem> inscriptionTypes;
    std::vector<LookupItem> bookGroups;
    std::vector<LookupItem> provinces;
    std::vector<LookupItem> clubs;
};
VisitorsLookups visitorsLookups(const TData& data);
// The full name of member `number`, as the acquirer boxes show it; empty when there is none.
QString visitorsMemberName(const TData& data, int number);


}  // namespace vd
