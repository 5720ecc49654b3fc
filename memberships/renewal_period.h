#pragma once
// The period of the inscription that renews an old one: its start and end, its warning date, the
// day its payments start, and for a type that bills the rest of the start month apart, the first
// day of the first full month and the amount of that partial month. It is worked out from the old
// inscription, its type, two settings and the options of the renewal run, and writes nothing: the
// renewal decides whether a new inscription is due and writes it.
#include "core/base/money.h"
#include "memberships/inscription_records.h"
#include "memberships/reductions.h"

#include <QDate>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vd {

class TData;
struct WorkstationSettings;

// The one conversion of a number of weeks into months wherever a rule needs months: whole
// months of 30 days, weeks x 7 div 30 (4 weeks give 0 months, 5 weeks 1, 52 weeks 12).
inline int WeeksToMonths(int weeks) { return weeks * 7 / 30; }

// The settings that shape a renewed period.
struct RenewalPeriodSettings {
    bool Plus1day = true;        // one period ends on the day the next begins
    bool UseFixedDays = false;   // the pay start moves onto the club's payment day
    static RenewalPeriodSettings fromSettings(const WorkstationSettings& settings);
};

// The options of the renewal run.
struct RenewalRunOptions {
    bool Manual = false;     // renewed by hand: the new period starts after the old one's bonus days, or today
    bool EndOldNow = false;  // the old inscription ends now: the new one starts yesterday
    QDate today = QDate::currentDate();
};

// What the period takes from other rules: the end moved on by the client's stop periods within the
// new period, a date moved onto the club's payment day, and the dates of a season type's season
// (type, reference date, next occurrence, year). An empty stop or payment-day rule leaves the date
// as it is; a season type needs the season rule.
struct RenewalPeriodRules {
    std::function<QDate(int clientId, const QDate& start, const QDate& end)> extendByStopPeriods;
    std::function<QDate(const QDate& date)> alignToPaymentDay;
    std::function<std::pair<QDate, QDate>(int typeId, const QDate& reference, bool nextOccurrence, int year)> seasonDates;
};

// The member of a member's inscription as the partial month's reduction needs him.
struct RenewalMember {
    int Status = 0;
    QDate BirthDate;
};

struct RenewalPeriod {
    QDate StartDate;
    QDate EndDate;
    std::optional<QDate> ExpirDate;      // none: the new inscription keeps no warning date
    QDate StartPayDate;
    std::optional<QDate> FirstFullMonth; // first day of the first full month (Restart1 types)
    Money FirstPeriodAmount;             // the partial first month; 0 when there is none
    Money MonthPrice;                    // price of one month the partial month is taken from
    double Reduction = 0;                // the age-band reduction that price is taken after

    // A season type's period: the season's dates, pay start and warning date. The other values
    // above (the first full month, its amount) hold for it as well.
    struct Season {
        QDate StartDate;
        QDate EndDate;
        QDate StartPayDate;
        std::optional<QDate> ExpirDate;
    };
    std::optional<Season> season;
};

// The reduction that the price of a renewed month is taken after: the age-band reduction of the
// type for the member's status on the day after the old end; 0 for a company's inscription (no
// member).
double RenewalReduction(const InscriptionRecord& old, const InscriptionTypeRecord& type,
                        const std::vector<StatusReductionRow>& statusRows, const std::optional<RenewalMember>& member);

// The new period of the renewal of `old`, of type `type`, with the reduction of RenewalReduction.
// Throws std::invalid_argument for a season type without a season rule.
RenewalPeriod NewRenewalPeriod(const InscriptionRecord& old, const InscriptionTypeRecord& type, double reduction,
                               const RenewalPeriodSettings& settings, const RenewalRunOptions& options,
                               const RenewalPeriodRules& rules = {});

// The same on the stored member (of a member's inscription) and the type's status rows.
RenewalPeriod NewRenewalPeriod(const TData& data, const InscriptionRecord& old, const InscriptionTypeRecord& type,
                               const RenewalPeriodSettings& settings, const RenewalRunOptions& options,
                               const RenewalPeriodRules& rules = {});

}  // namespace vd
