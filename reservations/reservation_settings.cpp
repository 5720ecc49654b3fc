/*
 * Carries the reservation settings between the edit window's data, the program-wide settings
 * object, the ini file and the database. One table of fields drives loading, checking and saving,
 * and each key is matched by name to a member of the settings object. An edit is loaded, then
 * checked, then saved, and the save turns away a check result that carries a message. The two
 * maintenance jobs at the end use none of this; they work on the database directly and share one
 * test of the user's access level.
 */
#include "reservations/reservation_settings.h"
#include "reservations/waiting_list.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/data_module.h"
#include "core/db/error_log.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "members/member_store.h"
#include "platform/secret_store.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"

#include <QSqlQuery>

namespace vd {

Q_LOGGING_CATEGORY(lcReservationSettings, "veldesk.reservations.settings")

namespace {

using G = ReservationSettingGroup;

// Only keys of section "Settings" are considered, so a key of the same name in another section is
// not picked up. The comparison is case-sensitive: "maxResDaysDesktop" and "MaxResDaysDesktop" are
// different keys.
const SettingKey* settingKey(const QString& name) {
    for (const SettingKey& k : workstationSettingKeys())
        if (qstrcmp(k.section, "Settings") == 0 && name == QLatin1String(k.key)) return &k;
    return nullptr;
}

// `member` is a variant of pointers to members, and get_if gives null unless it holds the int
// kind. An unknown key and a key of another type therefore both read as 0.
int intValue(const WorkstationSettings& s, const QString& name) {
    const SettingKey* k = settingKey(name);
    if (const auto* m = k ? std::get_if<int WorkstationSettings::*>(&k->member) : nullptr) return s.*(*m);
    return 0;
}

bool boolValue(const WorkstationSettings& s, const QString& name) {
    const SettingKey* k = settingKey(name);
    if (const auto* m = k ? std::get_if<bool WorkstationSettings::*>(&k->member) : nullptr) return s.*(*m);
    return false;
}

// Does nothing for an unknown key or a member that is not an int. The `flag` of a row in the field
// table must therefore agree with the type of its member, or the typed value would not reach the
// settings object.
void setInt(WorkstationSettings& s, const QString& name, int value) {
    const SettingKey* k = settingKey(name);
    if (const auto* m = k ? std::get_if<int WorkstationSettings::*>(&k->member) : nullptr) s.*(*m) = value;
}

void setBool(WorkstationSettings& s, const QString& name, bool value) {
    const SettingKey* k = settingKey(name);
    if (const auto* m = k ? std::get_if<bool WorkstationSettings::*>(&k->member) : nullptr) s.*(*m) = value;
}

// Blanks around the number are accepted, and so is a minus sign: " 12 " gives 12 and "-3" gives
// -3. Empty text, "1.5" and a number too large for an int give nullopt.
std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// These two spellings must match the keys in the field table exactly, because the maps of an edit
// are keyed by that text.
const QString kFreeAfter = QStringLiteral("FreebookingAfter");
const QString kFreeAfterAlways = QStringLiteral("FreebookingAfterAlways");

}  // namespace

// Built on the first call and kept for the life of the program, so callers may hold the reference.
const std::vector<ReservationSettingGroup>& reservationSettingGroups() {
    static const std::vector<G> groups{G::Limits, G::Inscriptions, G::Checkin, G::FreeBooking,
                                       G::Cancellation, G::Kiosk, G::Tickets, G::Planners};
    return groups;
}

// The caption follows from the position in the enum: Limits is 4000, Planners is 4007. Inserting
// or moving an enum value shifts the captions of the groups behind it.
int reservationSettingGroupCaption(ReservationSettingGroup group) { return 4000 + int(group); }

// The order of the rows decides which field is reported when several are wrong, as the check stops
// at the first. A fallback counts only for text that is not a number: "abc" in MaxOpenedReserv
// becomes 1, but a typed 0 stays 0. The same "abc" in MaxResDays, which has no fallback, stops the
// save. Flag rows leave the fallback unset.
const std::vector<ReservationSettingField>& reservationSettingFields() {
    static const std::vector<ReservationSettingField> fields{
        // Booking limits and horizon
        {"MaxResDays", G::Limits, false, std::nullopt, 737},
        {"maxResDaysDesktop", G::Limits, false, 0, 4100},
        {"MaxReservPerDay", G::Limits, false, 1, 4101},
        {"MaxOpenedReserv", G::Limits, false, 1, 4102},
        {"notShowInCliResWhenlating", G::Limits, false, 10, 4103},
        {"NowActHours", G::Limits, false, std::nullopt, 4104},
        {"NowBookHours", G::Limits, false, std::nullopt, 4105},
        {"UseCliResRules", G::Limits, true, std::nullopt, 4106},
        {"MoneyCliResRules", G::Limits, true, std::nullopt, 4107},
        {"CountOnlyInscrActivities", G::Limits, true, std::nullopt, 4108},
        // Inscriptions and prices
        {"OnlyActivitiesInscr", G::Inscriptions, true, std::nullopt, 4109},
        {"WarnNonInscrRes", G::Inscriptions, true, std::nullopt, 4110},
        {"BookMinCardWithoutInscr", G::Inscriptions, true, std::nullopt, 4111},
        {"UseNotMemberForReserved", G::Inscriptions, true, std::nullopt, 4112},
        {"RelinkRes", G::Inscriptions, true, std::nullopt, 4113},
        {"relinkOncheckin", G::Inscriptions, true, std::nullopt, 4114},
        {"StrongCheck", G::Inscriptions, true, std::nullopt, 4115},
        // Check-in, confirmation and dues
        {"ComeBefore", G::Checkin, false, 1, 4116},
        {"ComeAfter", G::Checkin, false, 1, 4117},
        {"ComeBeforeAuto", G::Checkin, false, 1, 4118},
        {"ConfirmResHours", G::Checkin, false, std::nullopt, 4119},
        {"ConfInfront", G::Checkin, false, std::nullopt, 4120},
        {"SubtractFromFitness", G::Checkin, false, 0, 4121},
        {"ConfirmResOnAutocheckin", G::Checkin, true, std::nullopt, 4122},
        {"ConfirmAllReserv", G::Checkin, true, std::nullopt, 4123},
        {"ConfirmOnCliRes", G::Checkin, true, std::nullopt, 4124},
        {"AdvDue", G::Checkin, true, std::nullopt, 4125},
        {"BlockOnReservIsDue", G::Checkin, true, std::nullopt, 4126},
        // Free booking
        {"FreeBookkeepBefore", G::FreeBooking, false, std::nullopt, 4127},
        {"FreeBookkeepAfter", G::FreeBooking, false, std::nullopt, 4128},
        {"MinBeforeEnd", G::FreeBooking, false, std::nullopt, 4129},
        {"FreeBookkeeping", G::FreeBooking, true, std::nullopt, 4130},
        {"FreebookingAfter", G::FreeBooking, true, std::nullopt, 4131},
        {"FreebookingAfterAlways", G::FreeBooking, true, std::nullopt, 4132},
        // Cancellation
        {"MustPayCancelingTooLate", G::Cancellation, true, std::nullopt, 4133},
        {"ResCancelVisit", G::Cancellation, true, std::nullopt, 4134},
        // Kiosk and client screens
        {"SBCliTimeout", G::Kiosk, false, std::nullopt, 4135},
        {"ShowNow", G::Kiosk, true, std::nullopt, 4136},
        {"TodayNow", G::Kiosk, true, std::nullopt, 4137},
        {"Show2player", G::Kiosk, true, std::nullopt, 4138},
        {"CommonListOnClies", G::Kiosk, true, std::nullopt, 4139},
        {"ComListNotNowCliRes", G::Kiosk, true, std::nullopt, 4140},
        {"ShowMinCardFromStat", G::Kiosk, true, std::nullopt, 4141},
        {"bShowInsOnCliRes", G::Kiosk, true, std::nullopt, 4142},
        {"NotShowVisitsAndStatus", G::Kiosk, true, std::nullopt, 4143},
        {"BlockNotvalidCli", G::Kiosk, true, std::nullopt, 4144},
        {"InternetResLogin", G::Kiosk, true, std::nullopt, 4145},
        {"LogoffAfterReserve", G::Kiosk, true, std::nullopt, 4146},
        {"CloseResNow", G::Kiosk, true, std::nullopt, 4147},
        {"CapacityVis", G::Kiosk, true, std::nullopt, 4148},
        {"BookedVis", G::Kiosk, true, std::nullopt, 4149},
        {"FreeVis", G::Kiosk, true, std::nullopt, 4150},
        {"TicketResStart", G::Kiosk, true, std::nullopt, 4151},
        {"SBNoCard", G::Kiosk, true, std::nullopt, 4152},
        // Tickets
        {"NumPrints", G::Tickets, false, 1, 558},
        {"PrintResTicket", G::Tickets, true, std::nullopt, 738},
        {"PrintDesktopres", G::Tickets, true, std::nullopt, 4153},
        {"TicketResAuto", G::Tickets, true, std::nullopt, 4154},
        {"ResTicketManual", G::Tickets, true, std::nullopt, 4155},
        {"PhotoOnResTicket", G::Tickets, true, std::nullopt, 1134},
        {"ShowDuesOnResTicket", G::Tickets, true, std::nullopt, 4156},
        // Planners, court grid and sessions
        {"ReservCheckoutInterval", G::Planners, false, std::nullopt, 733},
        {"MaxPrecisionCount", G::Planners, false, 4, 4157},
        {"ReservController", G::Planners, true, std::nullopt, 683},
        {"LightOn2d", G::Planners, true, std::nullopt, 4158},
        {"BlockJoins_g", G::Planners, true, std::nullopt, 4159},
        {"NamesInRaqetSports", G::Planners, true, std::nullopt, 4160},
        {"CourtsNamesInRaq", G::Planners, true, std::nullopt, 4161},
        {"UsersInResAgenda", G::Planners, true, std::nullopt, 4162},
        {"ReturnToToday", G::Planners, true, std::nullopt, 4163},
        {"ResnextWeek", G::Planners, true, std::nullopt, 4164},
        {"AutoCreateGuestsTables", G::Planners, true, std::nullopt, 4165},
    };
    return fields;
}

// The values come from the settings object in memory, not from a fresh read of the ini file; only
// the penalty product is read from the database.
ReservationSettingsEdit LoadReservationSettings(TData& data) {
    ReservationSettingsEdit edit;
    const WorkstationSettings& s = ws();
    for (const ReservationSettingField& f : reservationSettingFields()) {
        const QString key = QLatin1String(f.key);
        if (f.flag) {
            edit.flags.insert(key, boolValue(s, key));
        } else {
            // The empty text for maxResDaysDesktop survives a round trip: the field's fallback of
            // 0 turns it back into 0 when the edit is checked. A stored -5 is thus shown empty and
            // saved as 0.
            const int v = intValue(s, key);
            edit.numbers.insert(key, key == QLatin1String("maxResDaysDesktop") && v <= 0 ? QString() : QString::number(v));
        }
    }
    const PenaltySetting penalty = ReadPenaltySetting(data.database());
    edit.penaltyProductId = penalty.productId;
    // Without a product the count is left blank, whatever number is stored beside it.
    edit.penaltyCount = penalty.productId > 0 ? QString::number(penalty.count) : QString();
    return edit;
}

// Works on the edit alone and touches neither settings nor database. It returns at the first bad
// field with the maps only partly filled, so a caller must ask ok() before using them.
ReservationSettingsCheck CheckReservationSettings(const ReservationSettingsEdit& edit) {
    ReservationSettingsCheck out;
    for (const ReservationSettingField& f : reservationSettingFields()) {
        const QString key = QLatin1String(f.key);
        if (f.flag) {
            // A flag absent from the edit counts as false.
            out.flags.insert(key, edit.flags.value(key));
            continue;
        }
        // A number absent from the edit reads as empty text and is treated like one that was left
        // blank.
        std::optional<int> v = wholeNumber(edit.numbers.value(key));
        if (!v) v = f.fallback;
        // Reached with no value only when the text is not a number and the field has no fallback.
        if (!v) {
            out.message = kMsgSettingNotANumber;
            out.field = key;
            return out;
        }
        // Too large a value is lowered without a message: 45 is kept as 31. There is no lower
        // bound, so 0 and negative numbers pass unchanged.
        if (key == QLatin1String("MaxResDays") && *v > kMaxResDaysLimit) v = kMaxResDaysLimit;
        out.numbers.insert(key, *v);
    }
    // A negative product ID becomes 0, which means no product. The count is then not looked at, so
    // stray text in its box cannot stop the save.
    out.penaltyProductId = edit.penaltyProductId > 0 ? edit.penaltyProductId : 0;
    if (out.penaltyProductId > 0) {
        const QString typed = edit.penaltyCount.trimmed();
        // A blank count means 0 here, while text such as "abc" is refused.
        const std::optional<int> count = typed.isEmpty() ? std::optional<int>(0) : wholeNumber(typed);
        if (!count) {
            out.message = kMsgSettingNotANumber;
            // This name is not a row of the field table, so a caller that looks up the field's
            // caption there needs a case of its own for it.
            out.field = QStringLiteral("PenaltyCnt");
            return out;
        }
        out.penaltyCount = *count;
    }
    return out;
}

// Expects the new state of the box to be in `edit` already. Clearing a box changes nothing else,
// so both may be off, and any other key is ignored.
void TickFreeBookingAfter(ReservationSettingsEdit& edit, const QString& ticked) {
    if (!edit.flags.value(ticked)) return;
    if (ticked == kFreeAfter) edit.flags.insert(kFreeAfterAlways, false);
    else if (ticked == kFreeAfterAlways) edit.flags.insert(kFreeAfter, false);
}

// The result may also be the message of a failed check, passed on before anything is touched. The
// order of the steps matters: file, then settings in memory, then database, then the upload.
int SaveReservationSettings(TData& data, const ReservationSettingsCheck& checked, const ReservationSettingsHooks& hooks) {
    if (!checked.ok()) return checked.message;
    // The new values are put on a copy, so the running program keeps its old settings if the file
    // cannot be written.
    WorkstationSettings next = ws();
    for (auto it = checked.numbers.cbegin(); it != checked.numbers.cend(); ++it) setInt(next, it.key(), it.value());
    for (auto it = checked.flags.cbegin(); it != checked.flags.cend(); ++it) setBool(next, it.key(), it.value());

    // The file first and in one write: when it cannot be written, nothing has changed.
    IniFile ini = IniFile::load(iniFilePath());
    // Only the window's own keys are put on top of the file as just loaded.
    for (const ReservationSettingField& f : reservationSettingFields())
        next.writeSetting(ini, QLatin1String(f.key), SecretStore::installation());
    if (!ini.save(iniFilePath())) return kMsgSettingsFileNotWritten;
    // From here on the whole program sees the new values.
    ws() = next;

    const QSqlDatabase db = data.database();
    // The file and the settings in memory are outside this transaction and already hold the new
    // values when it begins.
    Transaction tx(db);
    StorePenaltySetting(db, checked.penaltyProductId, checked.penaltyCount);
    // The text comes from the same object that was just saved, so the row matches the file apart
    // from the secrets left out.
    StoreIniInSupportRow(data, ws().ComputerNumber, iniTextWithoutSecrets(ini.toText()));
    tx.commit();
    // The settings are saved: a registration that cannot be queued now is asked for again at the
    // next save or start, and the save is not reported as failed for it.
    try {
        // The hook is optional and runs after the commit, so a failure in it cannot undo the
        // stored rows.
        if (hooks.queueComputerUpload) hooks.queueComputerUpload();
    } catch (const std::exception& e) {
        logError(e, lcReservationSettings(), QStringLiteral("the workstation's support registration was not queued"));
    }
    return 0;
}

// Level 3 is the lowest that passes. Both jobs below ask this themselves and do not rely on the
// window to hold back the buttons.
bool MayRunReservationMaintenance(const TUser& user) { return user.AccessLevel > 2; }

// nullopt means the user was refused; a result with three zeros means the job ran and found
// nothing to delete.
std::optional<CorrectedBookings> CorrectBookingsOfMissingResources(TData& data, const TUser& user, const QDate& today) {
    if (!MayRunReservationMaintenance(user)) return std::nullopt;
    Transaction tx(data.database());
    CorrectedBookings out;
    out.timeSlots = DeleteSlotsOfMissingResources(data, today);
    out.bookingLines = DeleteBookingLinesOfMissingResources(data, today);
    // Comes after the slots are deleted, because it goes by slots that are missing. Run earlier,
    // it would pass over the waiting lines of the slots removed here.
    out.waitingLines = DeleteWaitingLinesOfMissingSlots(data);
    tx.commit();
    return out;
}

// Members are handled in order of number. The result of a cancelled run still lists the log-ins
// given before the stop, and the caller needs it because the passwords in the clear are handed out
// only there.
std::optional<AssignedLogins> AssignMissingOnlineLogins(TData& data, MemberStore& store, const TUser& user,
                                                        const std::function<bool(int done, int total)>& progress) {
    if (!MayRunReservationMaintenance(user)) return std::nullopt;
    std::vector<int> numbers;
    // An address counts when it contains an @, so NULL and empty ones are left out. One missing
    // part is enough, whether it is NULL or an empty string.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Number FROM Members WHERE EMail LIKE ? AND "
                                         "(UserName IS NULL OR UserName = '' OR Password IS NULL OR Password = '') "
                                         "ORDER BY Number"),
                          {QStringLiteral("%@%")});
    while (q.next()) numbers.push_back(q.value(0).toInt());
    // The numbers are collected and the query is closed before the first write, so no open read on
    // Members runs alongside the updates.
    q.finish();
    AssignedLogins out;
    const int total = int(numbers.size());
    for (int i = 0; i < total; ++i) {
        // With three members the calls are (0, 3), (1, 3) and (2, 3), each before its member is
        // written, and (3, 3) at the end. The answer to that last call is ignored, as nothing is
        // left to stop.
        if (progress && !progress(i, total)) {
            out.cancelled = true;
            return out;
        }
        const int number = numbers[size_t(i)];
        QString password;
        // A member for whom this gives false is neither counted nor listed.
        if (!store.completeOnlineLogin(number, &password)) continue;
        ++out.members;
        // Read back after the write, since the user name may have been given only a moment ago.
        // The trim below removes the stray blank when the first or last name is empty.
        QSqlQuery m = execSql(data.database(), QStringLiteral("SELECT UserName, Name, Lastname FROM Members WHERE Number = ?"), {number});
        if (m.next())
            out.drawn.push_back({number, (m.value(1).toString() + QLatin1Char(' ') + m.value(2).toString()).trimmed(), m.value(0).toString(),
                                 password});
    }
    if (progress) progress(total, total);
    return out;
}

}  // namespace vd
