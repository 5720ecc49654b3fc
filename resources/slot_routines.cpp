/*
 * Finds, and makes when missing, the slot that follows a given one on the same day or a week
 * later, and works out what a booking costs. Both slot searches read the resource's row first and
 * then branch: an activity takes its times from its weekly schedule, any other resource from the
 * tick length. A price starts from the resource's row or a matching time band, and the member's
 * status and age may then lower it. The price rows can be read once and passed in for many prices,
 * or read again on each call. No state is kept between calls.
 */
#include "resources/slot_routines.h"

#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/resource_schedule.h"

namespace vd {

namespace {

constexpr int kDaySeconds = 24 * 3600;

// A value that is not a date is read as text by its first ten characters, so "2024-05-01T10:00:00"
// gives 1 May 2024. Null or unreadable input gives an invalid date, which callers test with
// isValid().
QDate dateOf(const QVariant& v) {
    if (v.isNull()) return QDate();
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Text is cut to eight characters, so "09:30:00.000" reads as 09:30:00.
QTime timeOf(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

// An invalid time counts as 0, the same as midnight, so a missing tick shows up as a length of 0.
int secondsOf(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0; }

// A time of day `seconds` after midnight; the last second of the day for anything past it.
QTime timeAt(int seconds) { return QTime::fromMSecsSinceStartOfDay(std::min(seconds, kDaySeconds - 1) * 1000); }

std::optional<QVariantMap> resourceRow(const TData& data, int resId) {
    const auto rows = selectRows(data, tbl::Resourses::TABLE, QStringLiteral("ID = ?"), {resId});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Writes to the table when the key has no atom yet, so even looking for the next slot can create
// one. The capacity comes from the resource.
std::optional<AtomRow> atomOn(TData& data, const AtomKey& key, const QTime& end) {
    const int id = EnsureResourceAtom(data, key, end);
    return ReadAtom(data, id);
}

// The schedule row of the activity on the weekday that starts after (later) or at (!later) `start`.
std::optional<QVariantMap> scheduleRow(const TData& data, int resId, int weekday, const QTime& start, bool later) {
    // The rows come ordered by StartTime, so with `later` the first one is the nearest start after
    // `start`.
    const auto rows = selectRows(data, tbl::ResActShedule::TABLE,
                                 later ? QStringLiteral("resID = ? AND Weekday = ? AND StartTime > ?")
                                       : QStringLiteral("resID = ? AND Weekday = ? AND StartTime = ?"),
                                 {resId, weekday, slotTimeValue(start)}, QString(tbl::ResActShedule::StartTime));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

}  // namespace

// Accepts a time, the text of a time or a plain number of minutes: 00:30:00 gives 1800, and so
// does 30. Null, or text that is neither, gives 0.
int TickSecondsOf(const QVariant& tick) {
    if (tick.isNull()) return 0;
    const QTime t = tick.toTime();
    if (t.isValid()) return t.msecsSinceStartOfDay() / 1000;
    const QTime parsed = QTime::fromString(tick.toString(), QStringLiteral("HH:mm:ss"));
    if (parsed.isValid()) return parsed.msecsSinceStartOfDay() / 1000;
    return tick.toInt() * 60;
}

// The tick belongs to the booking group the resource points to through IDBook. A null result
// becomes an invalid time, which GetNextSlotAtom answers with no slot.
QTime SlotTickOf(const TData& data, int resId) {
    return timeOf(scalar(data.database(),
                         QStringLiteral("SELECT g.Tick FROM Resourses r JOIN BookGroupNames g ON g.ID = r.IDBook WHERE r.ID = ?"),
                         {resId}));
}

std::optional<AtomRow> GetNextSlotAtom(TData& data, int resId, const QDate& date, const QTime& start, const QTime& tick) {
    const auto res = resourceRow(data, resId);
    if (!res) return std::nullopt;
    if (valueOf(*res, QString(tbl::Resourses::IsActivity)).toBool()) {
        // An activity ignores `tick`: its next slot is the next start scheduled on that weekday,
        // however long the gap.
        const auto row = scheduleRow(data, resId, WeekdayIndex(date), start, true);
        if (!row) return std::nullopt;
        const QTime next = timeOf(valueOf(*row, QString(tbl::ResActShedule::StartTime)));
        return atomOn(data, {resId, date, next}, timeOf(valueOf(*row, QString(tbl::ResActShedule::EndTime))));
    }
    // Only the start is compared with the closing time: the last slot may end after it.
    const int next = secondsOf(start) + secondsOf(tick);
    const int closing = secondsOf(timeOf(valueOf(*res, QString(tbl::Resourses::EndTime))));
    // With a start of 21:00, a tick of one hour and closing at 22:30, the next start 22:00 passes
    // and its slot runs to 23:00; from 22:00 the next start 23:00 is refused. A tick of 0 must
    // stop here, or the slot would follow itself.
    if (secondsOf(tick) <= 0 || next >= closing || next >= kDaySeconds) return std::nullopt;
    // The slot ends on its own day: at midnight (00:00) at the latest.
    return atomOn(data, {resId, date, timeAt(next)}, SlotEndAfter(timeAt(next), secondsOf(tick)));
}

std::optional<AtomRow> GetNextWeekSlotAtom(TData& data, int resId, const QDate& date, const QTime& start, const QTime& tick) {
    const auto res = resourceRow(data, resId);
    if (!res) return std::nullopt;
    const QDate nextWeek = date.addDays(7);
    if (valueOf(*res, QString(tbl::Resourses::IsActivity)).toBool()) {
        const QDate periodEnd = dateOf(valueOf(*res, QString(tbl::Resourses::EndDate)));
        // The end date itself still counts: a period ending exactly on `nextWeek` gets its slot,
        // and one without an end date has no limit.
        if (periodEnd.isValid() && periodEnd < nextWeek) return std::nullopt;
        // Seven days later is the same weekday, so the schedule can be looked up with `date`. The
        // activity must still have a row at exactly this start.
        const auto row = scheduleRow(data, resId, WeekdayIndex(date), start, false);
        if (!row) return std::nullopt;
        return atomOn(data, {resId, nextWeek, start}, timeOf(valueOf(*row, QString(tbl::ResActShedule::EndTime))));
    }
    return atomOn(data, {resId, nextWeek, start}, SlotEndAfter(start, secondsOf(tick)));
}

ReservationPriceRows ReadReservationPriceRows(const TData& data, int resId) {
    ReservationPriceRows r;
    r.resId = resId;
    r.resource = resourceRow(data, resId);
    if (!r.resource) return r;
    // Same order as in GetReservationPrice, since listPrice takes the first band that matches; a
    // different order could give another price where bands overlap.
    r.bands = selectRows(data, tbl::ActTimePrices::TABLE, QStringLiteral("resID = ?"), {resId}, QStringLiteral("StartTime, ID"));
    // Rows of every status are read, so one set serves members of different statuses; reducedFor
    // picks the row that fits.
    r.reductions = selectRows(data, tbl::resStatRed::TABLE, QStringLiteral("ResID = ?"), {resId});
    return r;
}

namespace {

// The reduction of a member's row by the reduction rows of his status (the first one found).
Money reducedFor(Money price, const QVariantMap& member, const std::vector<QVariantMap>& reductions) {
    const QVariant status = valueOf(member, QString(tbl::Members::Status));
    if (status.isNull() || status.toString().isEmpty()) return price;
    const QVariantMap* found = nullptr;
    for (const QVariantMap& red : reductions)
        if (const QVariant st = valueOf(red, QString(tbl::resStatRed::Status)); !st.isNull() && st.toInt() == status.toInt()) {
            found = &red;
            break;
        }
    // Without a row for the status there is no age reduction either, because the age bands are
    // columns of that same row.
    if (!found) return price;
    const QVariantMap& red = *found;
    const double reduction = valueOf(red, QString(tbl::resStatRed::Reduction)).toDouble();
    double band = 0;
    const QDate birth = dateOf(valueOf(member, QString(tbl::Members::BirthDate)));
    if (birth.isValid()) {
        const int age = GetAge(birth);
        for (int b = 1; b <= 4; ++b) {
            const QVariant from = valueOf(red, QStringLiteral("From%1").arg(b));
            const QVariant to = valueOf(red, QStringLiteral("To%1").arg(b));
            // A band with an open end is skipped. Both limits are inclusive, and the first band
            // holding the age wins.
            if (from.isNull() || to.isNull()) continue;
            if (from.toInt() <= age && age <= to.toInt()) {
                band = valueOf(red, QStringLiteral("R%1").arg(b)).toDouble();
                break;
            }
        }
    }
    // One after the other, not added: 20 % and then 50 % of what is left.
    return RoundToCents(price.toDouble() * (100.0 - reduction) / 100.0 * (100.0 - band) / 100.0);
}

// The price of the category from the resource's row or the band the start falls in.
Money listPrice(const QVariantMap& resource, const std::vector<QVariantMap>& bands, int category, const QTime& start, const QDate& date,
                bool baseOnly) {
    // Indexed directly by category, so the order must follow the category constants, and callers
    // must check the range first.
    static const char* const kColumn[] = {"PriceInclVat", "PriceInclVatVIP", "PriceInclVatNM", "PriceInclVatStud"};
    const QVariantMap* source = &resource;
    if (!baseOnly) {
        const int wd = WeekdayIndex(date) + 1;
        for (const QVariantMap& band : bands) {
            const QTime from = timeOf(valueOf(band, QString(tbl::ActTimePrices::StartTime)));
            const QTime to = timeOf(valueOf(band, QString(tbl::ActTimePrices::EndTime)));
            const QString days = valueOf(band, QString(tbl::ActTimePrices::days)).toString();
            // Both ends are inclusive: with bands 09:00 to 12:00 and 12:00 to 15:00, a start at
            // 12:00 takes the earlier one.
            if (!from.isValid() || !to.isValid() || from > start || to < start) continue;
            // `days` holds one character per weekday, with "1" where the band applies; text of any
            // other length rules the band out.
            if (days.size() != 7 || days.at(wd - 1) != QLatin1Char('1')) continue;
            source = &band;
            break;
        }
    }
    // Once a band matches, its column is used even when empty; the resource's own price serves
    // only when no band matches.
    return Money::fromVariant(valueOf(*source, QString::fromLatin1(kColumn[category])));
}

}  // namespace

Money GetReservationPrice(const TData& data, int category, int resId, int clientNumber, const QTime& start,
                          const QDate& date, bool baseOnly) {
    if (category < kPriceMember || category > kPriceStudent) return Money();
    const auto res = resourceRow(data, resId);
    if (!res) return Money();
    std::vector<QVariantMap> bands;
    if (!baseOnly)
        bands = selectRows(data, tbl::ActTimePrices::TABLE, QStringLiteral("resID = ?"), {resId}, QStringLiteral("StartTime, ID"));
    Money price = listPrice(*res, bands, category, start, date, baseOnly);
    // `baseOnly` leaves out the reduction as well as the bands.
    if (category != kPriceNonMember && clientNumber > 0 && !baseOnly) price = ApplyStatusReduction(data, price, resId, clientNumber);
    return price;
}

// Gives the price from rows read beforehand. `memberRow` has three cases: a null pointer has the
// member looked up in the database, an empty row means no reduction, and a filled row needs no
// query at all.
Money GetReservationPrice(const TData& data, const ReservationPriceRows& rows, int category, int clientNumber, const QTime& start,
                          const QDate& date, bool baseOnly, const QVariantMap* memberRow) {
    if (category < kPriceMember || category > kPriceStudent) return Money();
    if (!rows.resource) return Money();
    Money price = listPrice(*rows.resource, rows.bands, category, start, date, baseOnly);
    if (category != kPriceNonMember && clientNumber > 0 && !baseOnly) {
        if (!memberRow) return ApplyStatusReduction(data, price, rows.resId, clientNumber);
        if (memberRow->isEmpty()) return price;  // no such member
        price = reducedFor(price, *memberRow, rows.reductions);
    }
    return price;
}

// An unknown member, or one without a status, keeps the price unchanged.
Money ApplyStatusReduction(const TData& data, Money price, int resId, int clientNumber) {
    const auto members = selectRows(data, tbl::Members::TABLE, QStringLiteral("Number = ?"), {clientNumber});
    if (members.empty()) return price;
    const QVariant status = valueOf(members.front(), QString(tbl::Members::Status));
    if (status.isNull() || status.toString().isEmpty()) return price;
    const auto reductions = selectRows(data, tbl::resStatRed::TABLE, QStringLiteral("ResID = ? AND Status = ?"),
                                       {resId, status.toInt()});
    return reducedFor(price, members.front(), reductions);
}

bool IsMultiClubClient(const TData& data, int memberNumber) {
    // Tested before the query, so ClubClient is read only where the club tables are present.
    if (!data.ClubsTablesPresent) return false;  // not a multi-club installation
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM ClubClient WHERE ID = ?"), {memberNumber}).toInt() > 0;
}

QString GetResourceName(const TData& data, int resId) {
    return scalar(data.database(), QStringLiteral("SELECT Name FROM Resourses WHERE ID = ?"), {resId}).toString();
}

}  // namespace vd
