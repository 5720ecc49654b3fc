#pragma once
// The visits overview of one member (the main window's visits button): his visits over a period,
// of one inscription or all of them; for a month his reserved activities against the monthly
// allowances of the inscription's type; the passes of one visit.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kCapVisitOverview = 35;  // the window's and the printed list's title
inline constexpr int kCapVisitsWord = 433;
inline constexpr int kCapGeneralLine = 267;

// The period of the list: with all inscriptions 1 January of this year to today, else the
// current inscription's start to its end.
struct VisitPeriod {
    QDate from, until;
};
VisitPeriod VisitOverviewPeriod(bool allInscriptions, const QDate& inscriptionStart, const QDate& inscriptionEnd, const QDate& today);

struct VisitOverviewFilter {
    int memberNumber = 0;
    QDate from, until;                  // both days included
    std::optional<int> inscriptionId;   // only this inscription's visits; none: all
    // Multi-club operation: this club's number (setting ClubID) and the chosen club (-1 none).
    // Both above 0: only that club's visits, this club's own carrying 0.
    int ownClubId = 0;
    int clubKey = -1;
};

struct VisitOverviewRow {
    int id = 0;
    QDate visitDate;
    QTime checkin, checkout;
    int status = 0;
    int subscrId = 0;
    QString inscription;
    int resId = 0;
    QString activity;  // the resource's name
    int visitType = 0;
    int clubId = 0;
    // Filled only for a status of 0 to 3.
    QString statusStr, visitTypeStr, clubName;
};
// The visits, newest day first.
std::vector<VisitOverviewRow> ReadVisitOverview(const TData& data, const VisitOverviewFilter& filter, bool multiClub = false);
// "<n> 433", the count line.
QString VisitCountLine(size_t rows);

// A line of the monthly tab: the name, what the month allows, what was done and what is left.
struct MonthlyActivityLine {
    QString name, perMonth, done, left;
};
// The member's reserved activities of month `month` of `year` on the inscription (booking lines
// not cancelled, per booking group) against its type's allowances; a fitness inscription starts
// with the general line, whose count is his visits in the month on the inscription less the
// activities, at least 0.
std::vector<MonthlyActivityLine> ReadMonthlyActivities(const TData& data, int memberNumber, int inscriptionId, int year, int month);

// The passes of one visit: their time and the resource's name (caption 267 without one).
struct VisitPassRow {
    QTime time;
    QString name;
};
std::vector<VisitPassRow> ReadVisitPasses(const TData& data, int visitId);

}  // namespace vd
