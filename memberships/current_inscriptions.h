#pragma once
// A member's current inscriptions as the member portal lists them: those not yet over (their end
// date plus bonus days not before today), with visits left, neither closed nor on hold. Those
// that start later are current too.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct CurrentInscription {
    int id = 0;
    QString typeName;                // the inscription type's Name
    QDate startDate;
    QDate endDate;
    std::optional<int> maxVisits;    // none: no limit
    std::optional<int> visitsDone;   // as stored
    // A visit-limited inscription: a limit other than 0.
    bool visitLimited() const { return maxVisits && *maxVisits != 0; }
};

// One statement, in the order of the inscriptions' keys. An empty BonusDays counts as 0, an
// empty VisitsDone as 0 and an empty MaxVisits as 3000 (no limit).
std::vector<CurrentInscription> ListCurrentInscriptions(const TData& data, int memberNumber, const QDate& today);

}  // namespace vd
