#pragma once
// The booking path of the reservation kiosk without its windows: what the menu's book, second
// player and now buttons set in the session and which screen they open, the calendar's day
// buttons, the day a member picks, the activity groups offered to him and the group he picks.
// The forms (reservations/ui/kiosk_calendar_form.h) only show what these give and call them on
// a click. "Today" and "now" are always passed in.
#include "core/base/money.h"
#include "reservations/kiosk_session.h"

#include <QDate>
#include <QDateTime>
#include <QLoggingCategory>
#include <QString>
#include <functional>
#include <vector>

namespace vd {

class TData;

Q_DECLARE_LOGGING_CATEGORY(lcKioskMenu)

// ---- the menu ---------------------------------------------------------------------------

// The most days ahead the kiosk offers, whatever the member's inscriptions allow; the calendar
// itself shows at most kKioskCalendarMaxDays of them counted from its first day.
constexpr int kKioskMaxBookingDays = 32;
constexpr int kKioskCalendarMaxDays = 31;

// Days the member may book ahead: his own number, the workstation's MaxResDays when he has none
// (below 1), at most kKioskMaxBookingDays; never below 1.
int KioskBookingDays(int clientMaxDays, int maxResDays);

// What a menu button opens next.
struct KioskMenuStep {
    enum class Screen { Calendar, ActivityChoice };
    Screen screen = Screen::Calendar;
    // The calendar's arguments (Screen::Calendar).
    QDate lastDay;
    QDate markedDay;
    bool fromTomorrow = false;
    // The activity choice's date (Screen::ActivityChoice) and whether it is shown: with a common
    // list of all groups the choice goes on to that list without showing its buttons.
    QDate choiceDate;
    bool showChoice = true;
};

// Book: no mode, step 0, the calendar up to today + D - 1 with the chosen day marked, today offered.
KioskMenuStep BookButtonState(KioskSession& s, const QDate& today, int maxResDays);
// Second player: join mode, today, step at least 1, the activity choice for today.
KioskMenuStep JoinButtonState(KioskSession& s, const QDate& today);
// Now: now mode, today, step at least 1, the activity choice for today, shown only without
// either common-list setting.
KioskMenuStep NowButtonState(KioskSession& s, const QDate& today, bool commonListOnClies, bool comListNotNowCliRes);

// ---- the calendar -----------------------------------------------------------------------

// Five weeks of seven buttons; a range that starts late in the week and runs a whole month
// needs a sixth week.
constexpr int kKioskCalendarWeekButtons = 35;
constexpr int kKioskCalendarMaxButtons = 42;

struct KioskDayButton {
    enum class Kind { Hidden, Day, Holiday };
    Kind kind = Kind::Hidden;
    QDate date;              // the day behind the button (invalid when hidden)
    bool nextMonth = false;  // a day after the month of the first day (drawn in the header colour)
    bool pressable() const { return kind == Kind::Day; }
};

enum class KioskDayFrame { White, Blue, Red };

struct KioskCalendarModel {
    QDate startDay;   // today, or tomorrow
    QDate lastDay;    // the last day offered (cut to 31 days from startDay)
    int firstIndex = 1;  // button of startDay, 1-based: its ISO weekday
    QDate markedDay;     // the framed day; invalid when it lies outside the offered days
    // buttons[i] is button i + 1; 35 of them, or 42 when the range needs a sixth week.
    std::vector<KioskDayButton> buttons;
    bool showSecondMonth = false;  // lastDay lies in another month than startDay

    int buttonCount() const { return int(buttons.size()); }
    // The 1-based button of a day, 0 when the day is not offered.
    int indexOf(const QDate& day) const;
    // The frame of a button: the start day blue, the marked (or clicked) day red, else white.
    KioskDayFrame frameOf(int index, const QDate& clicked = QDate()) const;
};

// The calendar from today (or tomorrow) to lastDay. `isHoliday` says whether a day is in the
// holidays table; an empty function: no holidays.
KioskCalendarModel BuildKioskCalendar(const QDate& today, const QDate& lastDay, const QDate& markedDay,
                                      bool fromTomorrow, const std::function<bool(const QDate&)>& isHoliday = {});
// The same, the holidays read from the club's table.
KioskCalendarModel LoadKioskCalendar(const TData& data, const QDate& today, const QDate& lastDay,
                                     const QDate& markedDay, bool fromTomorrow);

// Captions in a member's language (-1 the workstation's).
QString KioskMonthCaption(const QDate& day, int language);  // "March  2027"
QString KioskWeekdayCaption(int isoWeekday, int language);  // 1 .. 7
constexpr int kCaptionFirstWeekday = 248;  // 248 .. 254
constexpr int kCaptionFirstMonth = 706;    // 706 .. 717
constexpr int kCaptionHoliday = 1236;
constexpr int kMsgDayInStopPeriod = 243;

// What a click on a day does.
struct KioskDayOutcome {
    bool refused = false;  // the day lies in a stop period: message 243, nothing changed
    QString message;       // the refusal's text in the member's language, the date filled in
    bool openChoice = false;
    bool showChoice = true;  // false: the choice opens the common list without being shown
};
// Picks the day: refused in a stop period of the member; else ChosenDate, step at least 1 and,
// with TodayNow, NowMode := the day is today.
KioskDayOutcome KioskDayChosen(const TData& data, KioskSession& s, const QDate& day, const QDate& today,
                               bool todayNow, bool comListNotNowCliRes);
// The calendar's ">>" goes back to the activity choice once the member has been there.
inline bool KioskCalendarNextEnabled(const KioskSession& s) { return s.KioskStep > kKioskStepCalendar; }

// ---- the activity choice ----------------------------------------------------------------

constexpr int kKioskChoicePageButtons = 48;  // 6 rows of 8

// A booking group as the choice reads it.
struct KioskGroupRow {
    int id = 0;
    QString name;
    bool visible = false;
    bool client = false;
    bool now = false;
    bool tanning = false;
    Money price;
};
// Every booking group, in name order.
std::vector<KioskGroupRow> ReadKioskGroups(const TData& data);

struct KioskChoiceButton {
    int groupId = 0;
    QString caption;  // the name, with "\r\n(N)" for the minute-card count
    bool tanning = false;
};

struct KioskChoiceModel {
    QDate choiceDate;
    std::vector<KioskChoiceButton> buttons;  // every offered group, in name order
    QString chosenCaption;                   // lbCliActiv: the caption of the session's ChosenGroup

    // The groups are shown kKioskChoicePageButtons at a time; never one dropped.
    int pageCount() const;
    int pageOf(int groupId) const;  // 0 when not offered
};

// The minute-card count under a group's name: with the setting on and a price above 10, how
// many bookings of that price the credit (at least 0) pays for; empty otherwise.
QString KioskMinuteCardCount(bool showMinCardFromStat, const Money& price, const Money& credit);

// The groups offered: Visible and Client ones; Now ones only in NowMode; sun-bed ones only when
// `hasTanningMinutes` (the member has minutes on one of its benches) says so.
KioskChoiceModel BuildKioskChoice(const std::vector<KioskGroupRow>& groups, const KioskSession& s, const QDate& date,
                                  bool showMinCardFromStat, const std::function<bool(int groupId)>& hasTanningMinutes);
// The same on the club's groups and the member's benches.
KioskChoiceModel LoadKioskChoice(const TData& data, const KioskSession& s, const QDate& date, bool showMinCardFromStat);

// What a click on a group opens.
struct KioskGroupOutcome {
    enum class Screen { DayGrid, Tanning };
    Screen screen = Screen::DayGrid;
    bool tanning = false;  // the day grid opened for a sun-bed group
};
// Picks the group: ChosenGroup, step at least 2, the VIP and Student flags of his entitlement
// on the group that day; the tanning screen for a sun-bed group in NowMode, else the day grid.
KioskGroupOutcome KioskGroupChosen(const TData& data, KioskSession& s, const KioskChoiceButton& button,
                                   const QDateTime& now);

}  // namespace vd
