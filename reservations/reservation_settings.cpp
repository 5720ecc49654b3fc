#include "reservations/reservation_settings.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "members/member_store.h"
#include "platform/secret_store.h"
#include "reservations/booking_lines.h"
#include "reservations/inscription_bookings.h"
#include "resources/slot_places.h"

#include <QSqlQuery>

namespace vd {

Q_LOGGING_CATEGORY(lcReservationSettings, "veldesk.reservations.settings")

namespace {

using G = ReservationSettingGroup;

const SettingKey* settingKey(const QString& name) {
    for (const SettingKey& k : workstationSettingKeys())
        if (qstrcmp(k.section, "Settings") == 0 && name == QLatin1String(k.key)) return &k;
    return nullptr;
}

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

void setInt(WorkstationSettings& s, const QString& name, int value) {
    const SettingKey* k = settingKey(name);
    if (const auto* m = k ? std::get_if<int WorkstationSettings::*>(&k->member) : nullptr) s.*(*m) = value;
}

void setBool(WorkstationSettings& s, const QString& name, bool value) {
    const SettingKey* k = settingKey(name);
    if (const auto* m = k ? std::get_if<bool WorkstationSettings::*>(&k->member) : nullptr) s.*(*m) = value;
}

std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

const QString kFreeAfter = QStringLiteral("FreebookingAfter");
const QString kFreeAfterAlways = QStringLiteral("FreebookingAfterAlways");

}  // namespace

const std::vector<ReservationSettingGroup>& reservationSettingGroups() {
    static const std::vector<G> groups{G::Limits, G::Inscriptions, G::Checkin, G::FreeBooking,
                                       G::Cancellation, G::Kiosk, G::Tickets, G::Planners};
    return groups;
}

int reservationSettingGroupCaption(ReservationSettingGroup group) { return 4000 + int(group); }

const std::vector<ReservationSettingField>& reservationSettingFields() {
    static const std::vector<ReservationSettingField> fields{
        // Booking limits and horizon
        {"MaxResDays", G::Limits, false, std::nullopt},
        {"maxResDaysDesktop", G::Limits, false, 0},
        {"MaxReservPerDay", G::Limits, false, 1},
        {"MaxOpenedReserv", G::Limits, false, 1},
        {"notShowInCliResWhenlating", G::Limits, false, 10},
        {"NowActHours", G::Limits, false, std::nullopt},
        {"NowBookHours", G::Limits, false, std::nullopt},
        {"UseCliResRules", G::Limits, true, std::nullopt},
        {"MoneyCliResRules", G::Limits, true, std::nullopt},
        {"CountOnlyInscrActivities", G::Limits, true, std::nullopt},
        // Inscriptions and prices
        {"OnlyActivitiesInscr", G::Inscriptions, true, std::nullopt},
        {"WarnNonInscrRes", G::Inscriptions, true, std::nullopt},
        {"BookMinCardWithoutInscr", G::Inscriptions, true, std::nullopt},
        {"UseNotMemberForReserved", G::Inscriptions, true, std::nullopt},
        {"RelinkRes", G::Inscriptions, true, std::nullopt},
        {"relinkOncheckin", G::Inscriptions, true, std::nullopt},
        {"StrongCheck", G::Inscriptions, true, std::nullopt},
        // Check-in, confirmation and dues
        {"ComeBefore", G::Checkin, false, 1},
        {"ComeAfter", G::Checkin, false, 1},
        {"ComeBeforeAuto", G::Checkin, false, 1},
        {"ConfirmResHours", G::Checkin, false, std::nullopt},
        {"ConfInfront", G::Checkin, false, std::nullopt},
        {"SubtractFromFitness", G::Checkin, false, 0},
        {"ConfirmResOnAutocheckin", G::Checkin, true, std::nullopt},
        {"ConfirmAllReserv", G::Checkin, true, std::nullopt},
        {"ConfirmOnCliRes", G::Checkin, true, std::nullopt},
        {"AdvDue", G::Checkin, true, std::nullopt},
        {"BlockOnReservIsDue", G::Checkin, true, std::nullopt},
        // Free booking
        {"FreeBookkeepBefore", G::FreeBooking, false, std::nullopt},
        {"FreeBookkeepAfter", G::FreeBooking, false, std::nullopt},
        {"MinBeforeEnd", G::FreeBooking, false, std::nullopt},
        {"FreeBookkeeping", G::FreeBooking, true, std::nullopt},
        {"FreebookingAfter", G::FreeBooking, true, std::nullopt},
        {"FreebookingAfterAlways", G::FreeBooking, true, std::nullopt},
        // Cancellation
        {"MustPayCancelingTooLate", G::Cancellation, true, std::nullopt},
        {"ResCancelVisit", G::Cancellation, true, std::nullopt},
        // Kiosk and client screens
        {"SBCliTimeout", G::Kiosk, false, std::nullopt},
        {"ShowNow", G::Kiosk, true, std::nullopt},
        {"TodayNow", G::Kiosk, true, std::nullopt},
        {"Show2player", G::Kiosk, true, std::nullopt},
        {"CommonListOnClies", G::Kiosk, true, std::nullopt},
        {"ComListNotNowCliRes", G::Kiosk, true, std::nullopt},
        {"ShowMinCardFromStat", G::Kiosk, true, std::nullopt},
        {"bShowInsOnCliRes", G::Kiosk, true, std::nullopt},
        {"NotShowVisitsAndStatus", G::Kiosk, true, std::nullopt},
        {"BlockNotvalidCli", G::Kiosk, true, std::nullopt},
        {"InternetResLogin", G::Kiosk, true, std::nullopt},
        {"LogoffAfterReserve", G::Kiosk, true, std::nullopt},
        {"CloseResNow", G::Kiosk, true, std::nullopt},
        {"CapacityVis", G::Kiosk, true, std::nullopt},
        {"BookedVis", G::Kiosk, true, std::nullopt},
        {"FreeVis", G::Kiosk, true, std::nullopt},
        {"TicketResStart", G::Kiosk, true, std::nullopt},
        {"SBNoCard", G::Kiosk, true, std::nullopt},
        // Tickets
        {"NumPrints", G::Tickets, false, 1},
        {"PrintResTicket", G::Tickets, true, std::nullopt},
        {"PrintDesktopres", G::Tickets, true, std::nullopt},
        {"TicketResAuto", G::Tickets, true, std::nullopt},
        {"ResTicketManual", G::Tickets, true, std::nullopt},
        {"PhotoOnResTicket", G::Tickets, true, std::nullopt},
        {"ShowDuesOnResTicket", G::Tickets, true, std::nullopt},
        // Planners, court grid and sessions
        {"ReservCheckoutInterval", G::Planners, false, std::nullopt},
        {"MaxPrecisionCount", G::Planners, false, 4},
        {"ReservController", G::Planners, true, std::nullopt},
        {"LightOn2d", G::Planners, true, std::nullopt},
        {"BlockJoins_g", G::Planners, true, std::nullopt},
        {"NamesInRaqetSports", G::Planners, true, std::nullopt},
        {"CourtsNamesInRaq", G::Planners, true, std::nullopt},
        {"UsersInResAgenda", G::Planners, true, std::nullopt},
        {"ReturnToToday", G::Planners, true, std::nullopt},
        {"ResnextWeek", G::Planners, true, std::nullopt},
        {"AutoCreateGuestsTables", G::Planners, true, std::nullopt},
    };
    return fields;
}

ReservationSettingsEdit LoadReservationSettings(TData& data) {
    ReservationSettingsEdit edit;
    const WorkstationSettings& s = ws();
    for (const ReservationSettingField& f : reservationSettingFields()) {
        const QString key = QLatin1String(f.key);
        if (f.flag) {
            edit.flags.insert(key, boolValue(s, key));
        } else {
            const int v = intValue(s, key);
            edit.numbers.insert(key, key == QLatin1String("maxResDaysDesktop") && v <= 0 ? QString() : QString::number(v));
        }
    }
    const PenaltySetting penalty = ReadPenaltySetting(data.database());
    edit.penaltyProductId = penalty.productId;
    edit.penaltyCount = penalty.productId > 0 ? QString::number(penalty.count) : QString();
    return edit;
}

ReservationSettingsCheck CheckReservationSettings(const ReservationSettingsEdit& edit) {
    ReservationSettingsCheck out;
    for (const ReservationSettingField& f : reservationSettingFields()) {
        const QString key = QLatin1String(f.key);
        if (f.flag) {
            out.flags.insert(key, edit.flags.value(key));
            continue;
        }
        std::optional<int> v = wholeNumber(edit.numbers.value(key));
        if (!v) v = f.fallback;
        if (!v) {
            out.message = kMsgSettingNotANumber;
            out.field = key;
            return out;
        }
        if (key == QLatin1String("MaxResDays") && *v > kMaxResDaysLimit) v = kMaxResDaysLimit;
        out.numbers.insert(key, *v);
    }
    out.penaltyProductId = edit.penaltyProductId > 0 ? edit.penaltyProductId : 0;
    if (out.penaltyProductId > 0) {
        const QString typed = edit.penaltyCount.trimmed();
        const std::optional<int> count = typed.isEmpty() ? std::optional<int>(0) : wholeNumber(typed);
        if (!count) {
            out.message = kMsgSettingNotANumber;
            out.field = QStringLiteral("PenaltyCnt");
            return out;
        }
        out.penaltyCount = *count;
    }
    return out;
}

void TickFreeBookingAfter(ReservationSettingsEdit& edit, const QString& ticked) {
    if (!edit.flags.value(ticked)) return;
    if (ticked == kFreeAfter) edit.flags.insert(kFreeAfterAlways, false);
    else if (ticked == kFreeAfterAlways) edit.flags.insert(kFreeAfter, false);
}

QString iniTextWithoutSecrets(const QString& iniText) {
    IniFile copy = IniFile::fromText(iniText);
    for (const SettingKey& k : workstationSettingKeys())
        if (k.kind == SettingKind::Secret) copy.removeKey(QString::fromUtf8(k.section), QString::fromUtf8(k.key));
    copy.removeKey(QStringLiteral("Database"), QStringLiteral("Password"));
    return copy.toText();
}

int SaveReservationSettings(TData& data, const ReservationSettingsCheck& checked, const ReservationSettingsHooks& hooks) {
    if (!checked.ok()) return checked.message;
    WorkstationSettings next = ws();
    for (auto it = checked.numbers.cbegin(); it != checked.numbers.cend(); ++it) setInt(next, it.key(), it.value());
    for (auto it = checked.flags.cbegin(); it != checked.flags.cend(); ++it) setBool(next, it.key(), it.value());

    // The file first and in one write: when it cannot be written, nothing has changed.
    IniFile ini = IniFile::load(iniFilePath());
    for (const ReservationSettingField& f : reservationSettingFields())
        next.writeSetting(ini, QLatin1String(f.key), SecretStore::installation());
    if (!ini.save(iniFilePath())) return kMsgSettingsFileNotWritten;
    ws() = next;

    const QSqlDatabase db = data.database();
    Transaction tx(db);
    StorePenaltySetting(db, checked.penaltyProductId, checked.penaltyCount);
    StoreIniInSupportRow(data, ws().ComputerNumber, iniTextWithoutSecrets(ini.toText()));
    tx.commit();
    if (hooks.queueComputerUpload) hooks.queueComputerUpload();
    return 0;
}

bool MayRunReservationMaintenance(const TUser& user) { return user.AccessLevel > 2; }

std::optional<CorrectedBookings> CorrectBookingsOfMissingResources(TData& data, const TUser& user, const QDate& today) {
    if (!MayRunReservationMaintenance(user)) return std::nullopt;
    Transaction tx(data.database());
    CorrectedBookings out;
    out.timeSlots = DeleteSlotsOfMissingResources(data, today);
    out.bookingLines = DeleteBookingLinesOfMissingResources(data, today);
    tx.commit();
    return out;
}

std::optional<AssignedLogins> AssignMissingOnlineLogins(TData& data, MemberStore& store, const TUser& user,
                                                        const std::function<bool(int done, int total)>& progress) {
    if (!MayRunReservationMaintenance(user)) return std::nullopt;
    std::vector<int> numbers;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Number FROM Members WHERE EMail LIKE ? AND "
                                         "(UserName IS NULL OR UserName = '' OR Password IS NULL OR Password = '') "
                                         "ORDER BY Number"),
                          {QStringLiteral("%@%")});
    while (q.next()) numbers.push_back(q.value(0).toInt());
    q.finish();
    AssignedLogins out;
    const int total = int(numbers.size());
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i, total)) {
            out.cancelled = true;
            return out;
        }
        if (store.completeOnlineLogin(numbers[size_t(i)])) ++out.members;
    }
    if (progress) progress(total, total);
    return out;
}

}  // namespace vd
