#pragma once
// Periodic copies of a new agenda item: the dates a repeat condition gives over a date range, and
// the writing of one row per date, all under one series number, in one transaction.
#include "agenda/agenda_items.h"

#include <QDate>
#include <QDateTime>
#include <vector>

namespace vd {

// The repeat conditions in the order the repeat dialog offers them (its captions 1798 to 1805).
enum class AgendaRepeat {
    EveryDay = 0,
    EvenDays = 1,   // days whose day of the month is even
    OddDays = 2,    // ... odd
    EveryWeek = 3,
    EvenWeeks = 4,  // weeks whose ISO week number is even
    OddWeeks = 5,   // ... odd
    EveryMonth = 6,
    EveryYear = 7,
};
constexpr int kAgendaRepeatCount = 8;
constexpr int kCapAgendaRepeatFirst = 1798;      // 1798 every day ... 1805 every year
constexpr int kCapAgendaExcludeWeekends = 1806;
constexpr int kCapAgendaRepeatDialog = 1789;

// The day conditions are the ones the exclude-weekends box applies to.
bool AgendaRepeatByDay(AgendaRepeat repeat);

struct AgendaRepeatChoice {
    AgendaRepeat repeat = AgendaRepeat::EveryDay;
    QDate from, until;
    bool excludeWeekends = false;  // day conditions only
};

// The occurrence dates, from the from date up to and including the until date: day conditions
// step one day (Saturdays and Sundays left out when asked), week conditions seven days, each
// date tested by its own ISO week number; month and year conditions take the from date plus k
// months (years), a day the month lacks becoming its last day, so that a series from the 31st
// keeps the 31st wherever the month has one. An until date before the from date gives none.
std::vector<QDate> AgendaRepeatDates(const AgendaRepeatChoice& choice);

struct AgendaSeries {
    AgendaLayer layer = AgendaLayer::Appointments;
    int user = 0;          // the owner
    AgendaItem item;       // start, end, colours, caption and text of every copy; its date is not used
    bool allowRes = false; // work hours: reservations may be booked in every block
    AgendaRepeatChoice choice;
    int groupId = 0;       // the series number; 0: made from the clock now
};

struct AgendaSeriesResult {
    AgendaSaveStatus status = AgendaSaveStatus::Saved;  // EndBeforeStart: nothing written
    int groupId = 0;
    std::vector<AgendaSaveResult> rows;  // one per date, in date order, each with its own key
    bool saved() const { return status == AgendaSaveStatus::Saved; }
};

// Writes one new row per occurrence through SaveNewAgendaItems, every row with its own key and the
// series number; task type, reminder and participants are not copied. All rows or none: one
// transaction, so that an error leaves no part of a series behind (DbError is thrown on).
AgendaSeriesResult WriteAgendaSeries(TData& data, const AgendaSeries& series,
                                     const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vd
