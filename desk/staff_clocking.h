#pragma once
// Staff clocking (table StaffClocking): the one write path of a clocking in and out, and the
// terminal's rules without its window. A user has at most one open row (no check-out yet),
// always his newest; clocking in while it is open, or out without it, changes nothing.
#include "core/users/users.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class ChipCardReader;
class TData;

// What a clocking in stores of its day: the ISO week and the weekday (0 for the week's first day
// up to 6 for Sunday), with the calendar month and year of the day itself, so 31 December 2024
// is week 1 of the year 2024.
struct ClockingDay {
    int weekNo = 0, weekday = 0, month = 0, year = 0;
};
ClockingDay clockingDayOf(const QDate& day);

// Worked hours between the two moments with one decimal (whole days included: 22:00 to 07:30
// the next morning is 9.5).
double ClockedHours(const QDateTime& in, const QDateTime& out);
// The stored WHours: the worked time as a time of day when it is under 24 hours; a longer stay
// has none (hours are always taken from the two moments).
QTime ClockedTimeOfDay(const QDateTime& in, const QDateTime& out);

constexpr int kMsgAlreadyClockedIn = 311;
constexpr int kMsgNotClockedIn = 312;

// Clocking in: a new open row for the user, in one transaction in which the user's clocking is
// claimed first, so that two terminals clocking one user in at once leave one open row and the
// second gets 311. 0 when written.
int ClockInStaff(TData& data, int userId, bool overtime, int department, const QDateTime& now);
// Clocking out: closes the user's newest row when it is open (a claim of that open row: of two
// terminals at once only one closes it, the other gets 312). 0 when written.
int ClockOutStaff(TData& data, int userId, const QDateTime& now);
// Whether the user's newest row is open.
bool HasOpenClocking(TData& data, int userId);

// The office's corrections (the clocking overview).
// A row as the editor saves it: id 0 adds a row for `userId`.
struct ClockingEdit {
    int id = 0;
    int userId = 0;
    QDate inDate, outDate;
    QTime inTime, outTime;
    int department = 0;         // 0: none
    bool overtime = false;
};
// Saves the row with its week, weekday, month and year from the check-in day, as the terminal
// stores them. A check-out before the check-in is refused (7293), a row deleted meanwhile too
// (7296); nothing is written then. 0 when saved; `newId` gets a new row's ID.
int SaveClockingRow(TData& data, const ClockingEdit& edit, int* newId = nullptr);
void DeleteClockingRow(TData& data, int id);
// Deletes the rows in one transaction.
void DeleteClockingRows(TData& data, const std::vector<int>& ids);

// Moves the rows out: their full StaffClocking rows into a new SQLite file at `path` (mode 0600,
// written under a temporary name and renamed when complete), then deleted from the table in one
// transaction. A copy that fails deletes nothing and leaves no file (7294); a delete that fails
// after the copy keeps the file and the rows (7295). 0 when moved.
int MoveOutClockingRows(TData& data, const std::vector<int>& ids, const QString& path);

// A scanned text as the terminal looks it up: without Use2BarCode a leading "$" goes; a
// staffbarcodePrefix it begins with goes.
QString StaffScannedCode(const QString& text, bool use2BarCode, const QString& prefix);

// The first twelve departments, for the choice at a clocking in.
struct DepartmentChoice {
    int id = 0;
    QString name;
};
std::vector<DepartmentChoice> ClockingDepartmentChoices(TData& data);

// The terminal's states and actions. The window shows `hello()` and the fields `state()` asks
// for; the questions and messages go through the functions the window gives.
class ClockingTerminal {
public:
    enum class State { Idle, Identified };
    struct Screens {
        std::function<void(int message)> message;         // a message with an OK button
        std::function<int()> chooseDepartment;             // the department choice; 0 none
        std::function<QDateTime()> now;                    // the clock (tests set it)
    };
    ClockingTerminal(TData& data, Screens screens);

    State state() const { return state_; }
    int identifiedUser() const { return user_ ? user_->Number : 0; }
    const std::optional<UserRecord>& user() const { return user_; }
    // Caption numbers and text of the greeting line.
    QString hello() const { return hello_; }

    void resetToIdle();
    // A card reader's tick: a card that stays is handled once; taking it away goes to idle.
    void cardTick(ChipCardReader* reader);
    void identifyByCode(const QString& code);
    // The scanner's text on Enter (settings from ws()).
    void scannedText(const QString& text);
    // User name and password, checked by the login's password check (never compared in the clear).
    void loginByName(const QString& userName, const QString& password);

    // The actions; true when a row was written (the window then minimises).
    bool clockIn();
    bool clockInOvertime();
    bool clockOut();

private:
    void showIdentified(const UserRecord& u);
    void showNotIdentified();
    bool doClockIn(bool overtime);

    TData& data_;
    Screens screens_;
    State state_ = State::Idle;
    std::optional<UserRecord> user_;
    QString hello_;
    bool cardSeen_ = false;
    bool cardBusy_ = false;
};

}  // namespace vd
