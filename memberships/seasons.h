#pragma once
// Seasons (table Seasons) as plain values and the season date rule: the dates of the season of
// an inscription type that runs at a date or, failing that, of the next one to begin.
#include <QDate>
#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vd {

class TData;

// One season: a span of the year from StartDay.StartMn to EndDay.EndMn, without a year. It wraps
// over the turn of the year when StartMn >= EndMn (the same month counts as wrapping).
struct SeasonPeriod {
    int ID = 0;
    QString Description;
    int StartMn = 0;
    int EndMn = 0;
    int StartDay = 0;
    int EndDay = 0;
};
using SeasonsById = std::unordered_map<int, SeasonPeriod>;

// Every stored season, by ID.
SeasonsById readSeasons(const TData& data);

// The season IDs a type's SeasonsList names, in list order: one per complete group of three
// characters, 0 for a group that is not a number.
std::vector<int> seasonIdsOf(const QString& seasonsList);

// The date of that day in February safe for leap years: the 28th becomes the 29th in a leap year
// and the 29th the 28th in other years. A day beyond the end of any month is its last day.
QDate EncodeDateLeapSafe(int year, int month, int day);

struct SeasonDates {
    QDate SeasonStart;
    QDate SeasonEnd;
    bool operator==(const SeasonDates&) const = default;
};

// The occurrence of the listed seasons that runs at `date` or begins next: among the listed
// seasons the one whose occurrence starts first wins (the first listed on a tie). With
// `nextOccurrence` a season running at `date` gives its next occurrence. `year` > 0 places the
// seasons in that year instead of the year of `date`. A wrapping season asked for `today` without
// a year is the one that began last year. Nothing when the list names no stored season.
std::optional<SeasonDates> GetSeasonDates(const QString& seasonsList, const SeasonsById& seasons, const QDate& date,
                                          bool nextOccurrence, int year, const QDate& today);
// The same for the type TypeID, read from the database.
std::optional<SeasonDates> GetSeasonDates(const TData& data, int typeId, const QDate& date, bool nextOccurrence,
                                          int year, const QDate& today = QDate::currentDate());

}  // namespace vd
