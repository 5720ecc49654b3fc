/*
 * Computes what the agenda planner shows, from its arguments, the captions and the locale, without
 * reading the database. MakeAgendaView turns a mode and a date into a date range, day columns and
 * a title; AgendaPlannerItems then places rows in those columns through columnOf, which drops any
 * row dated outside them. AgendaTimeScaleOf derives the slots of a day from the same minutes step
 * that sizes the work-hour blocks, so both must be given the same step to agree.
 */
#include "agenda/agenda_view.h"

#include "core/base/date_routines.h"
#include "core/texts/captions.h"
#include "core/users/users.h"

#include <QLocale>
#include <array>

namespace vd {

namespace {

// a / b rounded to the nearest whole number, a tie to the even one (b above 0). Whole numbers
// throughout, so that 10 minutes of a 20-minute slot is exactly half a slot.
int64_t roundHalfEven(int64_t a, int64_t b) {
    // Division truncates toward zero, so a negative `a` leaves a negative remainder. The step
    // below moves to the floor: -7 / 2 gives -3 rest -1, corrected to -4 rest 1.
    int64_t q = a / b, r = a % b;
    if (r < 0) {
        --q;
        r += b;
    }
    // On a tie only an odd quotient moves up: 1 / 2 stays 0, 3 / 2 becomes 2. The test is != 0
    // because an odd negative q gives -1 for q % 2.
    if (2 * r > b || (2 * r == b && (q % 2) != 0)) ++q;
    return q;
}

QString shortDate(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

}  // namespace

int AgendaDisplayUnit(int minutesStep) {
    // Each unit divides 60 evenly, which AgendaTimeScaleOf needs for a whole number of slots per
    // hour.
    static constexpr std::array<int, 5> kUnits{10, 15, 20, 30, 60};
    // The step is an index that wraps around the five units: 7 gives 20 minutes, -1 gives 60.
    // Adding 5 before the second % keeps a negative step from indexing outside the array.
    return kUnits[size_t(((minutesStep % 5) + 5) % 5)];
}

int AgendaSlotOfTime(const QTime& time, int slotsPerHour, int nullHour) {
    // Without a valid time the slot is the full hour `nullHour`.
    if (!time.isValid()) return nullHour * slotsPerHour;
    // Rounds to the nearest slot, not down, and ignores seconds. At 3 slots an hour 09:10 is half
    // a slot and stays at 27, 09:30 is one and a half and goes to 29, and 09:55 reaches 30, the
    // first slot of the next hour.
    return time.hour() * slotsPerHour + int(roundHalfEven(int64_t(time.minute()) * slotsPerHour, 60));
}

// QTime wraps at midnight, so the slot just after the last one of the day comes out as 00:00.
QTime AgendaTimeScale::slotStart(int slot) const { return QTime(0, 0).addSecs(slot * unitMinutes * 60); }

AgendaTimeScale AgendaTimeScaleOf(int minutesStep, const QTime& aStartTime, const QTime& aEndTime) {
    AgendaTimeScale s;
    s.unitMinutes = AgendaDisplayUnit(minutesStep);
    s.slotsPerHour = 60 / s.unitMinutes;
    s.firstSlot = AgendaSlotOfTime(aStartTime, s.slotsPerHour, kAgendaDefaultStartHour);
    // The end time is exclusive, hence the - 1: with 20-minute slots, 08:00 to 18:00 gives slots
    // 24 to 53, the last one starting at 17:40.
    s.lastSlot = AgendaSlotOfTime(aEndTime, s.slotsPerHour, kAgendaDefaultEndHour) - 1;
    return s;
}

AgendaTimeScale AgendaTimeScaleOf(const UserRecord& user) {
    return AgendaTimeScaleOf(user.MinutesStep, user.AstartTime, user.AEndTime);
}

std::optional<int> AgendaView::columnOf(const QDate& date) const {
    if (columns.empty() || !date.isValid()) return std::nullopt;
    const qint64 d = start.daysTo(date);
    // The distance in days serves as the column index, which holds only while the columns are
    // consecutive days beginning at `start`.
    if (d < 0 || d >= qint64(columns.size())) return std::nullopt;
    return int(d);
}

AgendaView MakeAgendaView(AgendaViewMode mode, const QDate& date, const QString& userName, bool workHoursMode, const QDate& today) {
    AgendaView v;
    v.mode = mode;
    const QString name = QLatin1Char(' ') + userName;
    switch (mode) {
    case AgendaViewMode::Day: {
        v.start = v.last = v.tasksLast = date;
        v.sideBarMarksOccupied = true;
        // The weekday captions must be numbered consecutively in the order of WeekdayIndex.
        v.columns.push_back({date, GetCaption(kCapFirstWeekday + WeekdayIndex(date)), QString(),
                             date == today ? kAgendaToday : kAgendaOtherDay});
        v.title = name + QLatin1Char(' ') + shortDate(date);
        break;
    }
    case AgendaViewMode::FiveDays:
    case AgendaViewMode::SevenDays: {
        const int n = mode == AgendaViewMode::FiveDays ? 5 : 7;
        v.start = StartOfWeek(date);
        // Five days from the start of the week, whatever day `date` is. The task range set next
        // does not shrink with n, so it also covers days that have no column here.
        v.last = v.start.addDays(n - 1);
        v.tasksLast = v.start.addDays(7);  // the week and the first day of the next
        for (int i = 0; i < n; ++i) {
            const QDate d = v.start.addDays(i);
            v.columns.push_back({d, GetCaption(kCapFirstWeekdayWeek + i), shortDate(d), d == today ? kAgendaToday : kAgendaOtherDay});
        }
        // The week number is taken from `date` itself, not from the first day shown.
        v.title = name + QString(13, QLatin1Char(' ')) + GetCaption(kCapWeek) + QStringLiteral(": ") + QString::number(date.weekNumber());
        break;
    }
    // No columns are filled, so columnOf finds no place for any date in this mode.
    case AgendaViewMode::Month:
        v.start = v.last = v.tasksLast = date;
        v.title = name;
        break;
    }
    if (workHoursMode) v.title += QStringLiteral(" - ") + GetCaption(kCapWorkHours);
    return v;
}

// Month moves by a week as well. Five days also steps by 7, so that each move lands in the
// neighbouring week.
int AgendaNavigationStep(AgendaViewMode mode) { return mode == AgendaViewMode::Day ? 1 : 7; }
QDate AgendaPreviousDate(AgendaViewMode mode, const QDate& shown) { return shown.addDays(-AgendaNavigationStep(mode)); }
QDate AgendaNextDate(AgendaViewMode mode, const QDate& shown) { return shown.addDays(AgendaNavigationStep(mode)); }

int AgendaUserListScope(const UserRecord& loggedIn) { return loggedIn.AgendaAccess == 1 ? 1 : 2; }

namespace {

// Copies what own and other owners' rows have in common; the image, the locks and the popup are
// left to the caller.
PlannerItem itemOf(const AgendaItemRow& r, int position, PlannerItemSource source) {
    PlannerItem it;
    it.source = source;
    it.rowId = r.ID;
    it.position = position;
    it.start = r.StartTime;
    it.end = r.EndTime;
    it.captionType = PlannerCaption::Time;
    it.captionText = r.CaptionText;
    it.color = it.gradientTo = r.Color;
    it.fontColor = r.FontColor;
    it.captionFontColor = r.CaptionFontColor;
    it.trackColor = r.TrackColor;
    it.key = QString::number(r.DBkey);
    it.body = r.Description;
    return it;
}

// What the agenda user cannot change on the planner: another owner's item or a coached slot.
void makeForeign(PlannerItem& it) {
    it.readOnly = it.fixedSize = it.fixedTime = it.fixedPosition = true;
    it.popup = PlannerPopup::ItemDelete;
}

}  // namespace

// Items come out in a fixed order: own items, work-hour blocks, other owners' items, coached
// slots.
std::vector<PlannerItem> AgendaPlannerItems(const AgendaView& view, const AgendaViewRows& rows, int minutesStep, bool workHoursMode,
                                            bool agendaUserIsCoach) {
    std::vector<PlannerItem> out;
    if (view.mode == AgendaViewMode::Month) return out;
    for (const AgendaItemRow& r : rows.own) {
        const std::optional<int> pos = view.columnOf(r.Date);
        if (!pos) continue;
        PlannerItem it = itemOf(r, *pos, PlannerItemSource::Own);
        if (!workHoursMode && r.hasParticipants) it.image = kImageParticipants;
        if (workHoursMode && r.AllowRes) it.image = kImageReservations;
        out.push_back(std::move(it));
    }
    // In work-hours mode the own items are the whole result, even when `rows` holds more.
    if (workHoursMode) return out;

    const int unitSeconds = AgendaDisplayUnit(minutesStep) * 60;
    for (const AgendaItemRow& r : rows.workHours) {
        const std::optional<int> pos = view.columnOf(r.Date);
        if (!pos || !r.StartTime.isValid() || !r.EndTime.isValid()) continue;
        // The span is cut into whole blocks, ties going to the even count: with 60-minute units
        // 09:00 to 10:30 gives two blocks, ending at 11:00, while 09:00 to 09:30 gives none. An
        // end before the start gives no blocks either.
        const int64_t count = roundHalfEven(r.StartTime.secsTo(r.EndTime), unitSeconds);
        const int startSeconds = r.StartTime.msecsSinceStartOfDay() / 1000;
        for (int64_t k = 0; k < count; ++k) {
            // Blocks count from the row's own start and are not aligned to the slots: 09:10 with
            // 30-minute units continues at 09:40.
            const int64_t from = startSeconds + k * unitSeconds;
            if (from + unitSeconds > 24 * 3600) break;  // a block would run past midnight
            PlannerItem b;
            b.source = PlannerItemSource::WorkHourBlock;
            b.rowId = r.ID;
            b.position = *pos;
            b.start = QTime(0, 0).addSecs(int(from));
            // QTime has no 24:00 and would wrap to 00:00, putting the end before the start, so a
            // block reaching midnight ends at the last millisecond of the day.
            b.end = from + unitSeconds == 24 * 3600 ? QTime(23, 59, 59, 999) : QTime(0, 0).addSecs(int(from + unitSeconds));
            b.captionType = PlannerCaption::None;
            b.color = b.gradientTo = kWorkHourBlockColor;
            b.fixedPosition = b.fixedSize = b.background = b.readOnly = true;
            b.textCentered = b.clearBrush = true;
            b.popup = PlannerPopup::None;
            out.push_back(std::move(b));
        }
    }
    for (const AgendaItemRow& r : rows.others) {
        const std::optional<int> pos = view.columnOf(r.Date);
        if (!pos) continue;
        PlannerItem it = itemOf(r, *pos, PlannerItemSource::OtherOwner);
        // Replaces the caption set by itemOf, adding the owner's name to tell whose item it is.
        it.captionText = r.CaptionText + QLatin1Char(' ') + r.ownerName;
        it.participationId = r.participationId;
        makeForeign(it);
        it.image = kImageStaffElsewhere;
        out.push_back(std::move(it));
    }
    if (!agendaUserIsCoach) return out;
    for (const CoachedSlotRow& r : rows.coached) {
        const std::optional<int> pos = view.columnOf(r.Date);
        if (!pos) continue;
        PlannerItem it;
        it.source = PlannerItemSource::CoachedSlot;
        it.rowId = r.ID;
        it.position = *pos;
        it.start = r.StartTime;
        it.end = r.EndTime;
        // Shows the resource's name as caption, where the items built by itemOf use the time type.
        it.captionType = PlannerCaption::Text;
        it.captionText = r.resourceName;
        it.color = it.gradientTo = r.Color;
        it.fontColor = r.FontColor;
        it.captionFontColor = r.CaptionFontColor;
        it.trackColor = r.TrackColor;
        it.key = r.DBkey;
        it.body = r.Description;
        makeForeign(it);
        it.image = kImageReservations;
        out.push_back(std::move(it));
    }
    return out;
}

}  // namespace vd
