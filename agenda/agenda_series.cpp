/*
 * Expands a repeat condition into dates and writes one copy of an item per date. WriteAgendaSeries
 * checks the times, settles the series number and hands a cleaned template with the dates to
 * SaveNewAgendaItems.
 */
#include "agenda/agenda_series.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

bool AgendaRepeatByDay(AgendaRepeat repeat) {
    return repeat == AgendaRepeat::EveryDay || repeat == AgendaRepeat::EvenDays || repeat == AgendaRepeat::OddDays;
}

std::vector<QDate> AgendaRepeatDates(const AgendaRepeatChoice& c) {
    std::vector<QDate> out;
    if (!c.from.isValid() || !c.until.isValid()) return out;
    switch (c.repeat) {
    case AgendaRepeat::EveryDay:
    case AgendaRepeat::EvenDays:
    case AgendaRepeat::OddDays:
        for (QDate d = c.from; d <= c.until; d = d.addDays(1)) {
            // Parity restarts with the month: after the 31st comes the 1st, so odd days can give
            // two neighbouring dates.
            const bool even = d.day() % 2 == 0;
            if (c.repeat == AgendaRepeat::EvenDays && !even) continue;
            if (c.repeat == AgendaRepeat::OddDays && even) continue;
            // Saturday is 6 and Sunday 7 in Qt, so one comparison covers both.
            if (c.excludeWeekends && d.dayOfWeek() >= Qt::Saturday) continue;
            out.push_back(d);
        }
        break;
    case AgendaRepeat::EveryWeek:
    case AgendaRepeat::EvenWeeks:
    case AgendaRepeat::OddWeeks:
        for (QDate d = c.from; d <= c.until; d = d.addDays(7)) {
            // After ISO week 53 comes week 1, both odd: odd weeks then give dates 7 days apart,
            // and even weeks leave a gap of 21 days.
            const bool even = d.weekNumber() % 2 == 0;
            if (c.repeat == AgendaRepeat::EvenWeeks && !even) continue;
            if (c.repeat == AgendaRepeat::OddWeeks && even) continue;
            out.push_back(d);
        }
        break;
    case AgendaRepeat::EveryMonth:
    case AgendaRepeat::EveryYear:
        // Each occurrence counted from the from date, never from the one before: stepping on
        // from a date the month shortened would keep the shortened day for good.
        for (int k = 0;; ++k) {
            const QDate d = c.repeat == AgendaRepeat::EveryMonth ? c.from.addMonths(k) : c.from.addYears(k);
            if (!d.isValid() || d > c.until) break;
            out.push_back(d);
        }
        break;
    }
    return out;
}

AgendaSeriesResult WriteAgendaSeries(TData& data, const AgendaSeries& series, const QDateTime& now) {
    AgendaSeriesResult out;
    const AgendaItem& item = series.item;
    // Times are compared when both are set; an item lacking one passes.
    if (item.start.isValid() && item.end.isValid() && item.end < item.start) {
        out.status = AgendaSaveStatus::EndBeforeStart;
        return out;
    }
    out.groupId = series.groupId > 0 ? series.groupId : AgendaClockKey(now);
    // A clock-made number can be 0, which means no series.
    if (out.groupId == 0) out.groupId = 1;
    const std::vector<QDate> dates = AgendaRepeatDates(series.choice);
    AgendaSave s;
    s.layer = series.layer;
    s.user = series.user;
    s.change = AgendaChange::New;
    s.item = item;
    s.item.id = 0;
    s.item.key.clear();  // the first copy's key made from the clock, each next one after it
    // Left unset because these belong to the single item, not to its copies.
    s.item.taskType.reset();
    s.item.remind.reset();
    s.item.notModifyDuration.reset();
    s.groupId = out.groupId;
    // This switch exists for work-hours blocks alone, so appointments leave it untouched.
    if (series.layer == AgendaLayer::WorkHours) s.allowResChange = series.allowRes ? 1 : 2;
    out.rows = SaveNewAgendaItems(data, s, dates);
    return out;
}

}  // namespace vd
