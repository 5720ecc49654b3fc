#pragma once
// What the agenda page shows of one staff user's agenda, worked out from plain values so that
// the page, the Departments page and the tests decide alike: the time scale of the user's
// planner, the columns and title of a day, five-day or seven-day view, the navigation between
// dates, and the planner items made from the rows of a view (agenda_view_reads.h reads them).
//
// Colours are Windows colour values (0x00BBGGRR, core/frame/windows_colors.h turns them into
// colours); times are times of day.
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

struct UserRecord;

// --- Time scale -----------------------------------------------------------------------------

constexpr int kAgendaDefaultStartHour = 8;  // a user without AstartTime starts at 08:00
constexpr int kAgendaDefaultEndHour = 18;   // ... and without AEndTime ends at 18:00

// The slot length of a user's planner: MinutesStep 0 to 4 gives 10, 15, 20, 30 or 60 minutes
// (any other value counts modulo 5).
int AgendaDisplayUnit(int minutesStep);

// The slot a time of day falls in: whole hours × slots per hour, plus the part of the hour in
// slots rounded to the nearest slot, a tie to the even one; seconds are ignored. A null time is
// `nullHour`:00.
int AgendaSlotOfTime(const QTime& time, int slotsPerHour, int nullHour);

struct AgendaTimeScale {
    int unitMinutes = 15;
    int slotsPerHour = 4;
    int firstSlot = 32;  // the slot of the first hour shown
    int lastSlot = 71;   // the last slot shown (the slot of the end time less one)
    // The time of day at which a slot begins.
    QTime slotStart(int slot) const;
};
AgendaTimeScale AgendaTimeScaleOf(int minutesStep, const QTime& aStartTime, const QTime& aEndTime);
AgendaTimeScale AgendaTimeScaleOf(const UserRecord& user);

// --- Views and navigation -------------------------------------------------------------------

enum class AgendaViewMode { Day = 0, FiveDays = 1, SevenDays = 2, Month = 3 };

constexpr int kAgendaToday = 0xE0FEBC;     // background of today's column
constexpr int kAgendaOtherDay = 0xFFFFFF;  // ... and of every other day
constexpr int kCapFirstWeekday = 248;      // 248 first day of the ISO week ... 254 Sunday (day view)
constexpr int kCapFirstWeekdayWeek = 957;  // 957 ... 963, the headers of the week views
constexpr int kCapWeek = 1652;             // "week"
constexpr int kCapWorkHours = 1938;        // appended to the title in work-hours mode

struct AgendaColumn {
    QDate date;
    QString header;       // the weekday over the column
    QString groupHeader;  // week views: the date over the weekday; empty in the day view
    int activeColor = kAgendaOtherDay;
};

struct AgendaView {
    AgendaViewMode mode = AgendaViewMode::Day;
    QDate start;                        // the first column's date
    QDate last;                         // the last column's date (the start in the day view)
    QDate tasksLast;                    // last date of the generated tasks and follow-ups shown
    std::vector<AgendaColumn> columns;  // none in the month view
    bool sideBarMarksOccupied = false;  // the day view's side bar marks occupied slots
    QString title;
    int days() const { return int(columns.size()); }
    // The column of a row's date (the whole days from the start); nothing outside the view.
    std::optional<int> columnOf(const QDate& date) const;
};

// The view of `date` in `mode` for the agenda user `userName`. The day view is the date itself;
// the five- and seven-day views start on the first day of the date's ISO week (a Sunday's
// five-day view starts six days earlier); `today` paints its column. In work-hours mode the
// title ends with " - " and caption 1938.
AgendaView MakeAgendaView(AgendaViewMode mode, const QDate& date, const QString& userName, bool workHoursMode, const QDate& today);

// Previous and next: a day in the day view, seven days in every other view.
int AgendaNavigationStep(AgendaViewMode mode);
QDate AgendaPreviousDate(AgendaViewMode mode, const QDate& shown);
QDate AgendaNextDate(AgendaViewMode mode, const QDate& shown);

// Whom the logged-in user may choose as agenda user: AgendaAccess 1 offers the staff of his own
// department (scope 1 of the staff list), any other value all staff (scope 2).
int AgendaUserListScope(const UserRecord& loggedIn);

// --- Rows of a view and the planner items made of them ----------------------------------------

// One row of Agenda or AgendaWorkHours (the same layout; AllowRes only in work hours).
struct AgendaItemRow {
    int ID = 0;
    int UserID = 0;
    QDate Date;
    QTime StartTime;
    QTime EndTime;
    QString CaptionText;
    QString Description;
    int Color = 0;
    int FontColor = 0;
    int CaptionFontColor = 0;
    int TrackColor = 0;
    int DBkey = 0;
    int GroupID = 0;
    int TaskType = 0;
    bool AllowRes = false;         // AgendaWorkHours.bAllowRes
    bool hasParticipants = false;  // AgendaParticipants rows point to it
    QString ownerName;             // items of other owners: the owner's Name
    int participationId = 0;       // ... and AgendaParticipants.ID of the user's staff participation
};

// One slot of the agenda-mode reservation planner that the agenda user coaches.
struct CoachedSlotRow {
    int ID = 0;
    int ResID = 0;
    QDate Date;
    QTime StartTime;
    QTime EndTime;
    int Color = 0;
    int FontColor = 0;
    int CaptionFontColor = 0;
    int TrackColor = 0;
    QString DBkey;
    QString Description;
    QString resourceName;  // Resourses.Name of ResID
};

// What a view shows, read for its dates: the agenda table's own rows (Agenda, or AgendaWorkHours
// in work-hours mode), and in appointments mode the work hours, the items of other owners in
// which the user takes part as staff and, for a coach, his coached slots.
struct AgendaViewRows {
    std::vector<AgendaItemRow> own;
    std::vector<AgendaItemRow> workHours;
    std::vector<AgendaItemRow> others;
    std::vector<CoachedSlotRow> coached;
};

enum class PlannerCaption { None, Text, Time };
enum class PlannerPopup { None, ItemColor, ItemDelete };  // PopupItemColor, popupItemDelete
enum class PlannerItemSource { Own, WorkHourBlock, OtherOwner, CoachedSlot };

// Item images.
constexpr int kImageNone = -1;
constexpr int kImageParticipants = 1;  // an item with participants
constexpr int kImageReservations = 2;  // a coached slot; in work-hours mode a block open to reservations
constexpr int kImageStaffElsewhere = 5;  // another owner's item the user takes part in as staff

constexpr int kWorkHourBlockColor = 0x97FFFF;

struct PlannerItem {
    PlannerItemSource source = PlannerItemSource::Own;
    int rowId = 0;  // ID of the row in its table (Agenda, AgendaWorkHours or ResAgenda)
    int participationId = 0;  // another owner's item: the agenda user's staff participation in it
    int position = 0;
    QTime start;
    QTime end;
    PlannerCaption captionType = PlannerCaption::Time;
    QString captionText;
    int color = 0;
    int gradientTo = 0;
    int fontColor = 0;
    int captionFontColor = 0;
    int trackColor = 0;
    QString body;
    QString key;
    int image = kImageNone;
    bool readOnly = false;
    bool fixedPosition = false;
    bool fixedSize = false;
    bool fixedTime = false;
    bool background = false;
    bool textCentered = false;
    bool clearBrush = false;
    PlannerPopup popup = PlannerPopup::ItemColor;
};

// The planner items of a view, in the order the planner takes them: own items, then in
// appointments mode the work-hour blocks (one read-only background item per slot length, the
// count of (end − start) / slot length rounded to the nearest whole, a tie to the even one),
// the items of other owners and the coached slots. Rows whose date lies outside the view's
// columns are left out; the month view has no items.
std::vector<PlannerItem> AgendaPlannerItems(const AgendaView& view, const AgendaViewRows& rows, int minutesStep,
                                            bool workHoursMode, bool agendaUserIsCoach);

}  // namespace vd
