#pragma once
// The reservation settings: the workstation keys that steer how bookings are made, checked,
// confirmed, paid, cancelled and printed, the club's no-show penalty product, and two
// maintenance jobs of the settings window. The window collects what the user typed into a
// ReservationSettingsEdit; CheckReservationSettings turns every field into its value (or names
// the first field that is not a number) before anything is written, and
// SaveReservationSettings writes them all.
#include <QDate>
#include <QLoggingCategory>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

Q_DECLARE_LOGGING_CATEGORY(lcReservationSettings)

class MemberStore;
class TData;
struct TUser;

// The groups of the window, each a page with a caption of its own.
enum class ReservationSettingGroup { Limits, Inscriptions, Checkin, FreeBooking, Cancellation, Kiosk, Tickets, Planners };
int reservationSettingGroupCaption(ReservationSettingGroup group);
const std::vector<ReservationSettingGroup>& reservationSettingGroups();

// One key of section "Settings" that the window edits; the key is also the name of its member
// of ws() and the object name of its control.
struct ReservationSettingField {
    const char* key;
    ReservationSettingGroup group;
    bool flag;                    // a Boolean; else a whole number
    std::optional<int> fallback;  // a number field: the value of text that is not a number;
                                  // without one the field must hold a number
    int caption;                  // the label's caption number
};
const std::vector<ReservationSettingField>& reservationSettingFields();

// The largest number of days ahead the kiosk may book that is stored.
constexpr int kMaxResDaysLimit = 31;

// Messages of the window.
constexpr int kMsgSettingNotANumber = 4000;      // %1: the field
constexpr int kMsgConfirmCorrectBookings = 4001;
constexpr int kMsgConfirmAssignLogins = 4002;
constexpr int kMsgNoMaintenanceRight = 4003;
constexpr int kMsgBookingsCorrected = 4004;      // %1 slots, %2 booking lines
constexpr int kMsgLoginsAssigned = 4005;         // %1 members
constexpr int kMsgSettingsFileNotWritten = 4006;

// What the window shows and the user typed.
struct ReservationSettingsEdit {
    QMap<QString, bool> flags;       // by key
    QMap<QString, QString> numbers;  // by key, as typed
    int penaltyProductId = 0;        // 0: no product
    QString penaltyCount;            // as typed
};

// The window's fields from the program-wide values and the counter row; maxResDaysDesktop
// shows empty when it is 0 or less.
ReservationSettingsEdit LoadReservationSettings(TData& data);

// Every field turned into its value. `message` is not 0 when a field without a fallback (or the
// penalty count, when a product is chosen) holds no whole number: `field` names it and nothing
// is to be written.
struct ReservationSettingsCheck {
    int message = 0;
    QString field;
    QMap<QString, int> numbers;  // by key, MaxResDays at most kMaxResDaysLimit
    QMap<QString, bool> flags;
    int penaltyProductId = 0;
    int penaltyCount = 0;
    bool ok() const { return message == 0; }
};
ReservationSettingsCheck CheckReservationSettings(const ReservationSettingsEdit& edit);

// The window's one rule between boxes: the two free-booking-after boxes exclude each other.
// Ticking `ticked` clears the other one.
void TickFreeBookingAfter(ReservationSettingsEdit& edit, const QString& ticked);

struct ReservationSettingsHooks {
    // Queues the upload of this workstation's data for the support agent (forced).
    std::function<void()> queueComputerUpload;
};

// Writes a checked edit: every key into the ini file (one write of the file), then into the
// program-wide values, then, in one transaction, the penalty product and count (both cleared
// without a product) and the ini file's text, without its secrets, into this workstation's
// support row; then queues the upload. Returns 0, or kMsgSettingsFileNotWritten when the ini
// file could not be written (nothing is changed then).
int SaveReservationSettings(TData& data, const ReservationSettingsCheck& checked, const ReservationSettingsHooks& hooks = {});

// The maintenance buttons delete or rewrite many rows: only a user who reaches the settings
// menu (level above 2) runs them.
bool MayRunReservationMaintenance(const TUser& user);

// Deletes the slots and booking lines of `today` and later whose resource no longer exists,
// in one transaction; past ones stay. nullopt when the user may not run it.
struct CorrectedBookings {
    int timeSlots = 0;
    int bookingLines = 0;
    int waitingLines = 0;  // of the slots removed
};
std::optional<CorrectedBookings> CorrectBookingsOfMissingResources(TData& data, const TUser& user, const QDate& today);

// Gives every member with an e-mail address who lacks a portal user name or password the
// missing part (a user name no other member has), one member per transaction through the
// members' write path. `progress(done, total)` is asked before each member; false stops the
// walk. nullopt when the user may not run it.
// A log-in the run gave: the initial password in the clear, handed to the caller once to show or
// print for the members; it is stored only as its hash.
struct DrawnLogin {
    int number = 0;
    QString name;
    QString userName;
    QString password;  // empty: the member kept his password
};
struct AssignedLogins {
    int members = 0;   // members that got a user name or password
    bool cancelled = false;
    std::vector<DrawnLogin> drawn;
};
std::optional<AssignedLogins> AssignMissingOnlineLogins(TData& data, MemberStore& store, const TUser& user,
                                                        const std::function<bool(int done, int total)>& progress);

}  // namespace vd
