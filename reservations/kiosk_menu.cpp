/*
 * Carries a member along the booking path by changing the shared KioskSession and returning small
 * structs that say what to open or draw. Book leads to the calendar, a picked day to the activity
 * choice and a picked group to the day grid or the tanning screen; the join and now buttons skip
 * the calendar and take today. KioskStep is reset by Book and otherwise only raised here, so going
 * back to an earlier screen does not lose progress. The Build functions work on values and
 * callbacks passed in, while their Load counterparts supply these from the database.
 */
#include "reservations/kiosk_menu.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "core/texts/messages.h"
#include "desk/booking_entitlement.h"
#include "memberships/entitlement.h"
#include "resources/sunbed_checks.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>

namespace vd {

Q_LOGGING_CATEGORY(lcKioskMenu, "veldesk.reservations.kiosk")

// ---- the menu ---------------------------------------------------------------------------

int KioskBookingDays(int clientMaxDays, int maxResDays) {
    const int days = clientMaxDays < 1 ? maxResDays : clientMaxDays;
    // The lower bound of 1 keeps the last day from falling before today. With no number of the
    // member's own and a workstation value of 60 the result is 32; with both at 0 it is 1.
    return std::clamp(days, 1, kKioskMaxBookingDays);
}

// Clears the modes and a pending move left by another path, but keeps ChosenDate and ChosenGroup.
// Step 0 also disables the calendar's ">>" until an activity has been picked again.
KioskMenuStep BookButtonState(KioskSession& s, const QDate& today, int maxResDays) {
    s.JoinMode = false;
    s.NowMode = false;
    s.ShiftMode = false;
    s.lineToMove = 0;
    s.KioskStep = kKioskStepNone;
    KioskMenuStep step;
    step.screen = KioskMenuStep::Screen::Calendar;
    // Today is the first of the days, hence the - 1: 7 days from the 1st end on the 7th.
    step.lastDay = today.addDays(KioskBookingDays(s.ClientMaxDays, maxResDays) - 1);
    step.markedDay = s.ChosenDate;
    step.fromTomorrow = false;
    return step;
}

namespace {
// Shared by the join and now buttons, which set JoinMode and NowMode themselves before calling it.
// Taking the larger step keeps a member who already reached the activity choice at step 2.
KioskMenuStep choiceForToday(KioskSession& s, const QDate& today) {
    s.ShiftMode = false;
    s.lineToMove = 0;
    s.ChosenDate = today;
    s.KioskStep = std::max(s.KioskStep, kKioskStepCalendar);
    KioskMenuStep step;
    step.screen = KioskMenuStep::Screen::ActivityChoice;
    step.choiceDate = today;
    return step;
}
}  // namespace

KioskMenuStep JoinButtonState(KioskSession& s, const QDate& today) {
    s.JoinMode = true;
    s.NowMode = false;
    return choiceForToday(s, today);
}

KioskMenuStep NowButtonState(KioskSession& s, const QDate& today, bool commonListOnClies, bool comListNotNowCliRes) {
    s.NowMode = true;
    s.JoinMode = false;
    KioskMenuStep step = choiceForToday(s, today);
    step.showChoice = !commonListOnClies && !comListNotNowCliRes;
    return step;
}

// ---- the calendar -----------------------------------------------------------------------

int KioskCalendarModel::indexOf(const QDate& day) const {
    // 0 is free to mean "not offered" because buttons count from 1. With a start on Wednesday
    // (firstIndex 3), Friday is button 5.
    if (!day.isValid() || day < startDay || day > lastDay) return 0;
    return firstIndex + int(startDay.daysTo(day));
}

KioskDayFrame KioskCalendarModel::frameOf(int index, const QDate& clicked) const {
    // The chosen day's red frame shows over today's blue one: a member who picked today sees it.
    const QDate red = clicked.isValid() ? clicked : markedDay;
    // Without index > 0, an index of 0 would match a red day that is not offered, for which
    // indexOf also gives 0.
    if (index > 0 && index == indexOf(red)) return KioskDayFrame::Red;
    if (index == firstIndex) return KioskDayFrame::Blue;
    return KioskDayFrame::White;
}

KioskCalendarModel BuildKioskCalendar(const QDate& today, const QDate& lastDay, const QDate& markedDay,
                                      bool fromTomorrow, const std::function<bool(const QDate&)>& isHoliday) {
    KioskCalendarModel m;
    m.startDay = fromTomorrow ? today.addDays(1) : today;
    m.lastDay = lastDay;
    // A missing or too early last day still leaves one day to offer, so the day count below is at
    // least 1.
    if (!m.lastDay.isValid() || m.lastDay < m.startDay) m.lastDay = m.startDay;
    if (m.startDay.daysTo(m.lastDay) + 1 > kKioskCalendarMaxDays) m.lastDay = m.startDay.addDays(kKioskCalendarMaxDays - 1);
    // ISO weekdays run from Monday 1 to Sunday 7, which puts the start day in its own weekday
    // column.
    m.firstIndex = m.startDay.dayOfWeek();
    const int days = int(m.startDay.daysTo(m.lastDay)) + 1;
    // A week more rather than a day dropped.
    const int needed = m.firstIndex + days - 1;
    // A 31-day range from a Sunday needs 7 + 31 - 1 = 37 buttons and so gets 42; 30 days from a
    // Saturday need exactly 35 and stay at five weeks.
    m.buttons.resize(needed > kKioskCalendarWeekButtons ? kKioskCalendarMaxButtons : kKioskCalendarWeekButtons);
    for (int k = 0; k < days; ++k) {
        const QDate d = m.startDay.addDays(k);
        // Buttons count from 1 and the vector from 0, hence the - 1. Buttons before the first day
        // and after the last are never written and stay Hidden.
        KioskDayButton& b = m.buttons[size_t(m.firstIndex - 1 + k)];
        b.date = d;
        // Today too: the club is closed on a holiday, whichever button it falls on.
        b.kind = isHoliday && isHoliday(d) ? KioskDayButton::Kind::Holiday : KioskDayButton::Kind::Day;
        b.nextMonth = d.month() != m.startDay.month() || d.year() != m.startDay.year();
    }
    m.showSecondMonth = m.lastDay.month() != m.startDay.month() || m.lastDay.year() != m.startDay.year();
    // Otherwise markedDay stays invalid and no button gets the red frame until a day is clicked.
    // This is the case for the idle session's ChosenDate, which is yesterday.
    if (markedDay.isValid() && markedDay >= m.startDay && markedDay <= m.lastDay) m.markedDay = markedDay;
    return m;
}

KioskCalendarModel LoadKioskCalendar(const TData& data, const QDate& today, const QDate& lastDay,
                                     const QDate& markedDay, bool fromTomorrow) {
    return BuildKioskCalendar(today, lastDay, markedDay, fromTomorrow,
                              [&data](const QDate& d) { return !IsNotHoliday(data, d); });
}

QString KioskMonthCaption(const QDate& day, int language) {
    // Relies on the twelve month captions having consecutive numbers: March is 706 + 3 - 1 = 708.
    return GetCaptionNative(kCaptionFirstMonth + day.month() - 1, language) + QStringLiteral("  ") +
           QString::number(day.year());
}

QString KioskWeekdayCaption(int isoWeekday, int language) {
    // Numbers outside 1 to 7 take the nearest weekday's caption, so 0 gives Monday's.
    return GetCaptionNative(kCaptionFirstWeekday + std::clamp(isoWeekday, 1, 7) - 1, language);
}

KioskDayOutcome KioskDayChosen(const TData& data, KioskSession& s, const QDate& day, const QDate& today,
                               bool todayNow, bool comListNotNowCliRes) {
    KioskDayOutcome out;
    // A refused day is not kept as the chosen one: ">>" would otherwise take it on to the
    // activity choice past this very check.
    if (IsInStopPeriod(data, s.memberNumber, day)) {
        out.refused = true;
        out.message = GetMessageTextNative(kMsgDayInStopPeriod, s.memberLanguage)
                          .arg(QLocale().toString(day, QLocale::ShortFormat));
        return out;
    }
    s.ChosenDate = day;
    s.KioskStep = std::max(s.KioskStep, kKioskStepCalendar);
    // Without todayNow the mode set by an earlier button stays; with it, picking another day also
    // switches now mode off.
    if (todayNow) s.NowMode = day == today;
    out.openChoice = true;
    out.showChoice = !comListNotNowCliRes;
    return out;
}

// ---- the activity choice ----------------------------------------------------------------

std::vector<KioskGroupRow> ReadKioskGroups(const TData& data) {
    std::vector<KioskGroupRow> out;
    // The ID breaks ties between equal names, so the buttons and their pages keep the same order
    // from one read to the next. The value indexes below follow the column order of this SELECT.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name, Visible, Client, Now, Tanning, Price "
                                                          "FROM BookGroupNames ORDER BY Name, ID"));
    while (q.next()) {
        KioskGroupRow r;
        r.id = q.value(0).toInt();
        r.name = q.value(1).toString();
        r.visible = q.value(2).toBool();
        r.client = q.value(3).toBool();
        r.now = q.value(4).toBool();
        r.tanning = q.value(5).toBool();
        r.price = Money::fromVariant(q.value(6));
        out.push_back(std::move(r));
    }
    return out;
}

int KioskChoiceModel::pageCount() const {
    // Rounds up: 48 buttons fill one page and 49 need two. An empty choice still counts as one
    // page.
    return std::max(1, int((buttons.size() + kKioskChoicePageButtons - 1) / kKioskChoicePageButtons));
}

int KioskChoiceModel::pageOf(int groupId) const {
    // Pages count from 1: the button at index 47 is on page 1, the one at index 48 on page 2.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].groupId == groupId) return int(i / kKioskChoicePageButtons) + 1;
    return 0;
}

QString KioskMinuteCardCount(bool showMinCardFromStat, const Money& price, const Money& credit) {
    // The price limit also rules out a division by zero or by a negative price below.
    if (!showMinCardFromStat || price <= Money::fromUnits(10)) return QString();
    // Both raw values have the same scale, so whole-number division gives the full bookings: a
    // credit of 45 at a price of 20 gives "(2)". A negative credit gives "(0)".
    const int64_t covered = std::max<int64_t>(credit.raw(), 0) / price.raw();
    return QStringLiteral("(%1)").arg(covered);
}

KioskChoiceModel BuildKioskChoice(const std::vector<KioskGroupRow>& groups, const KioskSession& s, const QDate& date,
                                  bool showMinCardFromStat, const std::function<bool(int groupId)>& hasTanningMinutes) {
    KioskChoiceModel m;
    m.choiceDate = date;
    for (const KioskGroupRow& g : groups) {
        if (!g.visible || !g.client) continue;
        if (g.now && !s.NowMode) continue;
        // Tested last, so the lookup behind the callback runs only for sun-bed groups that passed
        // the other filters. Without a callback these groups are left out.
        if (g.tanning && !(hasTanningMinutes && hasTanningMinutes(g.id))) continue;
        KioskChoiceButton b;
        b.groupId = g.id;
        b.tanning = g.tanning;
        b.caption = g.name;
        const QString count = KioskMinuteCardCount(showMinCardFromStat, g.price, s.minutesCredit);
        if (!count.isEmpty()) b.caption += QStringLiteral("\r\n") + count;
        // Must come before the move below, which gives the caption away. If the chosen group is
        // not offered, chosenCaption stays empty.
        if (g.id == s.ChosenGroup) m.chosenCaption = b.caption;
        m.buttons.push_back(std::move(b));
    }
    return m;
}

KioskChoiceModel LoadKioskChoice(const TData& data, const KioskSession& s, const QDate& date, bool showMinCardFromStat) {
    return BuildKioskChoice(ReadKioskGroups(data), s, date, showMinCardFromStat, [&](int groupId) {
        return HasSunbedWithTanningMinutes(data, s.memberNumber, groupId);
    });
}

KioskGroupOutcome KioskGroupChosen(const TData& data, KioskSession& s, const KioskChoiceButton& button,
                                   const QDateTime& now) {
    s.ChosenGroup = button.groupId;
    s.KioskStep = std::max(s.KioskStep, kKioskStepActivity);
    // The entitlement is looked up for ChosenDate, so the day has to be in the session before a
    // group is picked. Both flags are overwritten on each pick, so those of a previously picked
    // group do not linger.
    const BookingEntitlement e = FindEntitlementWithVIPStudent(data, s.memberNumber, button.groupId, s.ChosenDate, QTime(), now);
    s.ClientIsStudent = e.student;
    s.ClientIsVIP = e.vip;
    KioskGroupOutcome out;
    out.tanning = button.tanning;
    // Outside now mode a sun-bed group opens the day grid too; out.tanning tells that grid what
    // kind of group it shows.
    out.screen = button.tanning && s.NowMode ? KioskGroupOutcome::Screen::Tanning : KioskGroupOutcome::Screen::DayGrid;
    return out;
}

}  // namespace vd
