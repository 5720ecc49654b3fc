/*
 * Judges members against an activity's limits, appends device debug lines and decides who may
 * leave an unattended screen. Limits and member traits are first read into structs of optional
 * values, and the two refusal tests then work on those without the database. Debug lines pass a
 * setting check and a folder check before one shared routine writes them. A staff code is resolved
 * to a user, who then faces the same right test as a user already known.
 */
#include "desk/checkin_support.h"

#include "core/base/date_routines.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "core/users/users.h"
#include "desk/desk_log.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlRecord>

namespace vd {

namespace {

constexpr int kMsgRefusedByAge = 279;
constexpr int kMsgRefusedByGender = 353;

// A field the row lacks and a null field both give an empty value, so a query that leaves a limit
// out acts as if none were set.
std::optional<int> optionalInt(const QSqlRecord& r, const char* field) {
    const int i = r.indexOf(QLatin1String(field));
    if (i < 0 || r.isNull(i)) return std::nullopt;
    return r.value(i).toInt();
}

// Returns true even when nobody is told, so a refusal test can end with it; the notice is skipped
// when empty or while the check-in screen is open.
bool refuse(int message, const RefusalNotice& notice) {
    if (notice && !CheckinScreenOpen()) notice(message);
    return true;
}

// The program folder of the running data module; none before it exists.
QString programFolder() {
    const TData* data = TData::instance();
    return data ? data->AppDir : QString();
}

}  // namespace

ActivityLimits activityLimitsOf(const QSqlRecord& activity) {
    return {optionalInt(activity, "AgeMin"), optionalInt(activity, "AgeMax"), optionalInt(activity, "Gender")};
}

MemberTraits memberTraitsOf(const TData& data, int memberNumber) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT BirthDate, Sex FROM Members WHERE Number = ?"), {memberNumber});
    MemberTraits t;
    if (q.next()) {
        t.BirthDate = q.value(0).toDate();
        if (!q.value(1).isNull()) t.Sex = q.value(1).toInt();
    }
    return t;
}

std::map<int, MemberTraits> memberTraitsOf(const TData& data, const std::vector<int>& memberNumbers) {
    std::map<int, MemberTraits> out;
    // Each number gets its entry before the query, so a member without a row still has empty
    // traits; a number passed twice shares one entry.
    for (const int n : memberNumbers) out[n];
    if (memberNumbers.empty()) return out;
    QVariantList params;
    QStringList marks;
    for (const int n : memberNumbers) params << n, marks << QStringLiteral("?");
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Number, BirthDate, Sex FROM Members WHERE Number IN (%1)").arg(marks.join(QStringLiteral(", "))),
                          params);
    while (q.next()) {
        MemberTraits& t = out[q.value(0).toInt()];
        t.BirthDate = q.value(1).toDate();
        if (!q.value(2).isNull()) t.Sex = q.value(2).toInt();
    }
    return out;
}

bool IsRefusedByAge(const ActivityLimits& activity, const MemberTraits& member, const QDate& today,
                    const RefusalNotice& notice) {
    if (!member.BirthDate.isValid()) return false;
    const int age = GetAgeOn(member.BirthDate, today);
    // Both limits are inclusive: with AgeMin 16 and AgeMax 18, ages 16 and 18 are admitted, 15 and
    // 19 refused.
    const bool refused = activity.AgeMin && age < *activity.AgeMin ? true : activity.AgeMax && age > *activity.AgeMax;
    return refused && refuse(kMsgRefusedByAge, notice);
}

bool IsRefusedByGender(const ActivityLimits& activity, const MemberTraits& member, const RefusalNotice& notice) {
    if (!member.Sex || !activity.Gender) return false;
    // Gender counts one higher than Sex: Gender 2 with Sex 0 compares 2 to 1 and refuses. Gender 0
    // restricts nobody.
    const bool refused = *activity.Gender > 0 && *activity.Gender != *member.Sex + 1;
    return refused && refuse(kMsgRefusedByGender, notice);
}

bool appendDebugLine(const QString& folder, const QString& fileName, const QString& text) {
    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCWarning(lcDesk) << "debug log" << fileName << "cannot be opened:" << file.errorString();
        return false;
    }
    const QByteArray line = text.toLocal8Bit() + "\r\n";
    // The write may only fill the buffer, so the flush is needed to notice a full disk here.
    if (file.write(line) != line.size() || !file.flush()) {
        qCWarning(lcDesk) << "debug log" << fileName << "cannot be written:" << file.errorString();
        return false;
    }
    return true;
}

// An empty folder must stop here, since QDir takes an empty path as the current directory.
static bool writeDebug(bool on, const char* fileName, const QString& text) {
    if (!on) return false;
    const QString folder = programFolder();
    return !folder.isEmpty() && appendDebugLine(folder, QString::fromLatin1(fileName), text);
}

bool WriteDebugLight(const QString& text) { return writeDebug(ws().DebugLights, "debuglight.txt", text); }

bool WriteDebugKELVO(const QString& text) { return writeDebug((ws().DebugKELVO & 0xFF) != 0, "debugKELVO.txt", text); }

bool WriteDebugSwipe(const QString& text) { return writeDebug(ws().DebugSwipeCheckin, "debugsw.txt", text); }

QString RandomNumberText() {
    return QString::number(QRandomGenerator::global()->bounded(quint64(1000000001)));
}

namespace {
// The management right over the check-in screen (its settings menu): the right to leave it too.
constexpr int kRightCheckinScreen = 7;
}  // namespace

bool UserMayLeaveTerminal(const UserRecord& user) {
    TUser staff;
    staff.AccessLevel = quint8(user.AccessLevel);
    staff.ManageItem = user.ManageItem;
    staff.ManageItem1 = user.ManageItem1;
    return HasManagementRight(staff, kRightCheckinScreen);
}

bool StaffCodeMayLeaveTerminal(TData& data, const QString& code, CodeEntry entry) {
    const QString typed = code.trimmed();
    if (typed.isEmpty()) return false;
    QString found = typed;
    std::optional<UserRecord> user = findUserByCode(data, typed);
    const QString& prefix = ws().staffbarcodePrefix;
    // The whole code is tried first, so one that itself begins with the prefix still matches; only
    // then is the prefix cut off.
    if (!user && !prefix.isEmpty() && typed.startsWith(prefix)) {
        found = typed.mid(prefix.size());
        user = findUserByCode(data, found);
    }
    if (!user) return false;
    // Tests the form that matched: with prefix "S", a typed S12 found as 12 is compared as 12.
    if (entry == CodeEntry::Typed && codeIsUserNumber(*user, found)) return false;
    return UserMayLeaveTerminal(*user);
}

}  // namespace vd
