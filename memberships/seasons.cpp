#include "memberships/seasons.h"

#include "core/base/date_routines.h"
#include "core/base/text_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

namespace sea = tbl::Seasons;

SeasonsById readSeasons(const TData& data) {
    SeasonsById out;
    for (const QVariantMap& row : selectRows(data, sea::TABLE, QString(), {})) {
        SeasonPeriod s;
        s.ID = valueOf(row, sea::ID).toInt();
        s.Description = valueOf(row, sea::Description).toString();
        s.StartMn = valueOf(row, sea::StartMn).toInt();
        s.EndMn = valueOf(row, sea::EndMn).toInt();
        s.StartDay = valueOf(row, sea::StartDay).toInt();
        s.EndDay = valueOf(row, sea::EndDay).toInt();
        out.emplace(s.ID, s);
    }
    return out;
}

std::vector<int> seasonIdsOf(const QString& seasonsList) {
    std::vector<int> out;
    const int groups = int(seasonsList.size() / 3);
    for (int k = 1; k <= groups; ++k) out.push_back(GetTripleFieldValue(k, seasonsList));
    return out;
}

QDate EncodeDateLeapSafe(int year, int month, int day) {
    if (month == 2 && (day == 28 || day == 29)) return QDate(year, 2, QDate::isLeapYear(year) ? 29 : 28);
    return ClampedDate(year, month, day);
}

std::optional<SeasonDates> GetSeasonDates(const QString& seasonsList, const SeasonsById& seasons, const QDate& date,
                                          bool nextOccurrence, int year, const QDate& today) {
    if (!date.isValid()) return std::nullopt;
    std::optional<SeasonDates> best;
    for (const int id : seasonIdsOf(seasonsList)) {
        const auto it = seasons.find(id);
        if (it == seasons.end()) continue;
        const SeasonPeriod& s = it->second;
        if (s.StartMn < 1 || s.StartMn > 12 || s.EndMn < 1 || s.EndMn > 12) continue;  // no month to place it in
        const int y = year > 0 ? year : date.year();
        const bool wraps = s.StartMn >= s.EndMn;
        QDate start;
        QDate end;
        if (wraps && year <= 0 && date == today) {
            start = EncodeDateLeapSafe(y - 1, s.StartMn, s.StartDay);
            end = EncodeDateLeapSafe(y, s.EndMn, s.EndDay);
        } else {
            start = EncodeDateLeapSafe(y, s.StartMn, s.StartDay);
            end = EncodeDateLeapSafe(wraps ? y + 1 : y, s.EndMn, s.EndDay);
        }
        if (date < start) {
            // a season still to come
        } else if (!nextOccurrence && date <= end) {
            // the season running at the date
        } else {
            start = AddYears(start, 1);
            end = AddYears(end, 1);
            if (date > end) {
                start = AddYears(start, 1);
                end = AddYears(end, 1);
            }
        }
        if (!best || start < best->SeasonStart) best = SeasonDates{start, end};
    }
    return best;
}

std::optional<SeasonDates> GetSeasonDates(const TData& data, int typeId, const QDate& date, bool nextOccurrence,
                                          int year, const QDate& today) {
    namespace typ = tbl::InscrTypes;
    const Dialect& d = data.dialect();
    const QVariant list = scalar(data.database(),
                                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                     .arg(d.ident(typ::SeasonsList), d.ident(typ::TABLE), d.ident(typ::ID)),
                                 {typeId});
    if (!list.isValid()) return std::nullopt;
    return GetSeasonDates(list.toString(), readSeasons(data), date, nextOccurrence, year, today);
}

}  // namespace vd
