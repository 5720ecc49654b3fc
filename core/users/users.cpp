#include "core/users/users.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "platform/chip_card.h"
#include "platform/secret_store.h"

#include <QDateTime>
#include <QSqlQuery>
#include <algorithm>
#include <limits>

namespace vd {

namespace {
const char* kUserColumns =
    "Number, UserName, Name, Password, AccessLevel, ManageItem, ManageItem1, Coach, MultBooking, Color, "
    "Department, ClubTS, Email, MinutesStep, Columns, AstartTime, AEndTime, AgendaAccess, Support, "
    "PasswordSupport, LeftAlign, code";

UserRecord fromQuery(const QSqlQuery& q) {
    UserRecord u;
    u.Number = q.value(0).toInt();
    u.UserName = q.value(1).toString();
    u.Name = q.value(2).toString();
    u.Password = q.value(3).toString();
    u.AccessLevel = q.value(4).toInt();
    u.ManageItem = q.value(5).toString();
    u.ManageItem1 = q.value(6).toString();
    u.Coach = q.value(7).toBool();
    u.MultBooking = q.value(8).toBool();
    u.Color = q.value(9).toInt();
    u.Department = q.value(10).toInt();
    u.ClubTS = q.value(11).toInt();
    u.Email = q.value(12).toString();
    u.MinutesStep = q.value(13).toInt();
    u.Columns = q.value(14).toInt();
    u.AstartTime = q.value(15).toTime();
    u.AEndTime = q.value(16).toTime();
    u.AgendaAccess = q.value(17).toInt();
    u.Support = q.value(18).toInt();
    u.PasswordSupport = SecretStore::installation().unprotectOrPlain(q.value(19).toString());
    u.LeftAlign = q.value(20).toInt();
    u.code = q.value(21).toString();
    return u;
}

QVariant timeOrNull(const QTime& t) { return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QTime)); }
}  // namespace


QByteArray staffCardBytes(quint16 userNumber) {
    QByteArray b(kStaffCardLength, '\0');
    b[0] = 8;
    b[1] = 5;
    b[2] = 2;
    b[3] = 4;
    b[4] = char(userNumber & 0xFF);
    b[5] = char(userNumber >> 8);
    return b;
}

std::optional<quint16> staffCardUserNumber(const QByteArray& bytes) {
    if (bytes.size() < kStaffCardLength) return std::nullopt;
    if (bytes[0] != 8 || bytes[1] != 5 || bytes[2] != 2 || bytes[3] != 4) return std::nullopt;
    return quint16(quint8(bytes[4]) + 256 * quint8(bytes[5]));
}

std::optional<UserRecord> findUserByNumber(TData& data, int number) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT %1 FROM Users WHERE Number = ?").arg(QLatin1String(kUserColumns)),
                          {number});
    if (!q.next()) return std::nullopt;
    return fromQuery(q);
}

std::optional<UserRecord> findUserByCode(TData& data, const QString& code) {
    if (code.isEmpty()) return std::nullopt;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM Users WHERE code = ? ORDER BY Number").arg(QLatin1String(kUserColumns)), {code});
    if (!q.next()) return std::nullopt;
    return fromQuery(q);
}

std::vector<UserRecord> listUsers(TData& data, int scope, int department) {
    std::vector<UserRecord> out;
    QString sql = QStringLiteral("SELECT %1 FROM Users").arg(QLatin1String(kUserColumns));
    QVariantList params;
    if (scope == 1) {
        sql += QStringLiteral(" WHERE Department = ?");
        params << department;
    }
    sql += QStringLiteral(" ORDER BY Name, Number");
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) out.push_back(fromQuery(q));
    return out;
}

namespace {
std::vector<NamedChoice> choices(TData& data, const QString& sql) {
    std::vector<NamedChoice> out;
    QSqlQuery q = execSql(data.database(), sql);
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}
}  // namespace

std::vector<NamedChoice> departmentChoices(TData& data) {
    return choices(data, QStringLiteral("SELECT ID, Name FROM Departments ORDER BY Name"));
}

std::vector<NamedChoice> activityGroupChoices(TData& data) {
    return choices(data, QStringLiteral("SELECT ID, Name FROM BookGroupNames WHERE AgendaMode = true "
                                        "AND ResActGroups = true ORDER BY Name"));
}

QList<int> userActivityGroups(TData& data, int number) {
    QList<int> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT BookID FROM UserActivities WHERE UserID = ? ORDER BY BookID"), {number});
    while (q.next()) out << q.value(0).toInt();
    return out;
}

UserRecord newUserRecord(TData& data) {
    UserRecord u;
    u.Number = data.GetNextTableNumber(QStringLiteral("Users"));
    u.Coach = false;
    u.MultBooking = false;
    u.ClubTS = data.registrationRowId();
    return u;
}

namespace {
bool emailFitsSupport(const QString& email) {
    return email.size() >= 6 && email.contains(QLatin1Char('@')) && email.contains(QLatin1Char('.'));
}
}  // namespace

UserSaveResult saveUser(TData& data, const TUser& actor, const UserEdit& edit, int computerNumber, int supportMarker,
                        SecretStore& secrets) {
    UserSaveResult result;
    const UserRecord& in = edit.row;
    QSqlDatabase db = data.database();

    if (in.UserName.trimmed().isEmpty()) {
        result.message = 4;
        result.focus = UserField::UserName;
        return result;
    }
    std::optional<UserRecord> stored = edit.isNew ? std::nullopt : findUserByNumber(data, in.Number);
    const bool editingExisting = stored.has_value();
    QString password = editingExisting ? stored->Password : QString();
    if (edit.passwordEdit.trimmed().isEmpty()) {
        if (password.isEmpty()) {
            result.message = 5;
            result.focus = UserField::Password;
            return result;
        }
    } else {
        password = hashPassword(edit.passwordEdit);
    }
    if (!MayManageLevel(actor, in.AccessLevel) || (editingExisting && !MayManageLevel(actor, stored->AccessLevel))) {
        result.message = 6;
        result.focus = UserField::AccessLevel;
        return result;
    }
    const bool newSupport = in.Support > 0 && !edit.supportCheckedAtOpen;
    if (newSupport) {
        if (!emailFitsSupport(in.Email)) {
            result.message = 367;
            result.focus = UserField::Email;
            return result;
        }
        if (in.PasswordSupport.trimmed().size() < 5) {
            result.message = 368;
            result.focus = UserField::SupportPassword;
            return result;
        }
        const int others = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Users WHERE Support > 0 AND Number <> ?"),
                                  {in.Number}).toInt();
        if (others >= 3) {
            result.message = 369;
            result.focus = UserField::Support;
            return result;
        }
    }

    // Nobody hands out, or takes away, a right he does not hold himself.
    const QString rightsBefore = editingExisting ? effectiveRights(stored->ManageItem) : NoRightsString();
    const QString manageBefore =
        editingExisting ? effectiveManagementRights(stored->ManageItem1, stored->AccessLevel) : NoRightsString();
    const QString rights = limitGrantedRights(actor, rightsBefore, in.ManageItem);
    const QString manage = limitGrantedManagementRights(actor, manageBefore, in.ManageItem1);
    int leftAlign = editingExisting ? stored->LeftAlign : in.LeftAlign;
    if (edit.masterMode && edit.serviceUserBox) leftAlign = supportMarker;
    const QString supportPassword = in.PasswordSupport.isEmpty() ? QString() : secrets.protect(in.PasswordSupport);

    Transaction tx(db);
    int number = in.Number;
    // The number chosen when the row was made may have been taken since by another desk: the
    // insert claims a free one, first of all.
    if (!editingExisting) number = insertRowWithFreeNumber(data, tbl::Users::TABLE, tbl::Users::Number, number);
    execSql(db, QStringLiteral(
                    "UPDATE Users SET UserName = ?, Name = ?, Password = ?, AccessLevel = ?, ManageItem = ?, ManageItem1 = ?, "
                    "Coach = ?, MultBooking = ?, Color = ?, Department = ?, ClubTS = ?, Email = ?, MinutesStep = ?, "
                    "Columns = ?, AstartTime = ?, AEndTime = ?, AgendaAccess = ?, Support = ?, PasswordSupport = ?, "
                    "LeftAlign = ?, code = ? WHERE Number = ?"),
            {in.UserName.trimmed(), in.Name, password, in.AccessLevel, rights, manage, in.Coach, in.MultBooking, in.Color,
             in.Department, in.ClubTS, in.Email, in.MinutesStep, in.Columns, timeOrNull(in.AstartTime),
             timeOrNull(in.AEndTime), in.AgendaAccess, in.Support > 0 ? 1 : 0, supportPassword, leftAlign, in.code, number});
    if (newSupport) {
        QueueUploadTasks(data, {102}, number, computerNumber);
        result.uploadQueued = true;
    }
    if (edit.activitiesChanged) {
        execSql(db, QStringLiteral("DELETE FROM UserActivities WHERE UserID = ?"), {number});
        for (int group : edit.activityGroups)
            execSql(db, QStringLiteral("INSERT INTO UserActivities (UserID, BookID) VALUES (?, ?)"), {number, group});
    }
    tx.commit();
    data.notifyChanged(QStringLiteral("Users"));
    result.number = number;
    return result;
}

void QueueUploadTasks(TData& data, const QList<int>& commands, int id, int computerNumber) {
    if (commands.isEmpty()) return;
    QSqlDatabase db = data.database();
    Transaction tx(db);
    const QDateTime now = QDateTime::currentDateTime();
    for (int command : commands)
        execSql(db, QStringLiteral("INSERT INTO uploadtasks (command, ID, RequestedAt, RequestPC) VALUES (?, ?, ?, ?)"),
                {command, id, now, computerNumber});
    data.notifyChanged(QStringLiteral("uploadtasks"));
    tx.commit();
}

bool QueueComputerUpload(TData& data, int computerNumber, bool force) {
    QSqlDatabase db = data.database();
    // Whether a task is due: read once without a transaction, which is all a page change costs
    // when none is, and again under this workstation's row lock before the task is added.
    auto due = [&](bool lock) {
        bool numbered = false;
        const qlonglong supNo = scalar(db, QStringLiteral("SELECT SupNo FROM Registration WHERE ID = ?"), {data.registrationRowId()})
                                    .toString()
                                    .trimmed()
                                    .toLongLong(&numbered);
        if (!numbered || supNo == 0) return false;
        QSqlQuery row = execSql(db, QStringLiteral("SELECT IDCentral FROM SuppComp WHERE IdVelm = ?") +
                                        (lock ? data.dialect().lockRows() : QString()),
                                {computerNumber});
        if (!row.next()) return false;
        if (!force && !row.value(0).toString().trimmed().isEmpty()) return false;
        return !scalar(db, QStringLiteral("SELECT 1 FROM uploadtasks WHERE command = 103 AND ID = ?"), {computerNumber}).isValid();
    };
    if (!due(false)) return false;
    Transaction tx(db);
    if (!due(true)) return false;
    execSql(db, QStringLiteral("INSERT INTO uploadtasks (command, ID, RequestedAt, RequestPC) VALUES (?, ?, ?, ?)"),
            {103, computerNumber, QDateTime::currentDateTime(), computerNumber});
    data.notifyChanged(QStringLiteral("uploadtasks"));
    tx.commit();
    return true;
}

bool QueueComputerUpload(TData& data, bool force) { return QueueComputerUpload(data, ws().ComputerNumber, force); }

std::vector<UploadTask> ReadUploadQueue(TData& data) {
    std::vector<UploadTask> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT QueueNo, command, ID, RequestedAt, Tries, NextTry, ClaimedBy, "
                                                          "ClaimedAt FROM uploadtasks ORDER BY QueueNo"));
    while (q.next()) {
        UploadTask t;
        t.queueNo = q.value(0).toInt();
        t.command = q.value(1).toInt();
        t.id = q.value(2).toInt();
        t.requestedAt = q.value(3).toDateTime();
        t.tries = q.value(4).toInt();
        t.nextTry = q.value(5).toDateTime();
        t.claimedBy = q.value(6).toString();
        t.claimedAt = q.value(7).toDateTime();
        out.push_back(t);
    }
    return out;
}

bool ClaimUploadTask(TData& data, int queueNo, const QString& agent, int staleClaimSeconds) {
    // Every moment of the claim is the database's: two agents on workstations whose clocks or
    // time zones differ still agree on whether a claim is stale and a task is due.
    const Dialect& sql = data.dialect();
    const QString clock = sql.clockTimestamp();
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE uploadtasks SET ClaimedBy = ?, ClaimedAt = %1 WHERE QueueNo = ? "
                                         "AND (ClaimedBy IS NULL OR ClaimedBy = '' OR ClaimedAt IS NULL OR ClaimedAt < %2) "
                                         "AND (NextTry IS NULL OR NextTry <= %1)")
                              .arg(clock, sql.addMilliseconds(clock, -1000 * staleClaimSeconds)),
                          {agent, queueNo})
                      .numRowsAffected();
    return n == 1;
}

bool FinishUploadTask(TData& data, int queueNo, const QString& agent) {
    const int n = execSql(data.database(), QStringLiteral("DELETE FROM uploadtasks WHERE QueueNo = ? AND ClaimedBy = ?"),
                          {queueNo, agent})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("uploadtasks"));
    return n > 0;
}

int UploadRetryMinutes(int failedPosts) {
    if (failedPosts <= 1) return 1;
    if (failedPosts >= 7) return 60;
    return std::min(60, 1 << (failedPosts - 1));
}

bool PostponeUploadTask(TData& data, int queueNo, const QString& agent) {
    QSqlDatabase db = data.database();
    Transaction tx(db);
    const QVariant tries = scalar(db, QStringLiteral("SELECT Tries FROM uploadtasks WHERE QueueNo = ? AND ClaimedBy = ?") +
                                          data.dialect().lockRows(),
                                  {queueNo, agent});
    if (!tries.isValid()) {
        tx.commit();  // nothing changed
        return false;
    }
    const int failed = tries.toInt() + 1;
    const Dialect& sql = data.dialect();
    execSql(db,
            QStringLiteral("UPDATE uploadtasks SET Tries = ?, NextTry = %1, ClaimedBy = NULL, ClaimedAt = NULL "
                           "WHERE QueueNo = ? AND ClaimedBy = ?")
                .arg(sql.addMilliseconds(sql.clockTimestamp(), 60 * 1000 * UploadRetryMinutes(failed))),
            {failed, queueNo, agent});
    tx.commit();
    return true;
}

bool ReleaseUploadTask(TData& data, int queueNo, const QString& agent) {
    return execSql(data.database(),
                   QStringLiteral("UPDATE uploadtasks SET ClaimedBy = NULL, ClaimedAt = NULL WHERE QueueNo = ? AND ClaimedBy = ?"),
                   {queueNo, agent})
               .numRowsAffected() > 0;
}

void ClearUserSupportFlag(TData& data, int userNumber) {
    execSql(data.database(), QStringLiteral("UPDATE Users SET Support = 0 WHERE Number = ?"), {userNumber});
    data.notifyChanged(QStringLiteral("Users"));
}

int deleteUser(TData& data, const TUser& actor, int number) {
    std::optional<UserRecord> u = findUserByNumber(data, number);
    if (!u) return 0;
    if (!MayManageLevel(actor, u->AccessLevel)) return 3;
    QSqlDatabase db = data.database();
    Transaction tx(db);
    // A later user may get the same number again: he must not inherit these rows.
    execSql(db, QStringLiteral("DELETE FROM UserActivities WHERE UserID = ?"), {number});
    execSql(db, QStringLiteral("DELETE FROM Users WHERE Number = ?"), {number});
    tx.commit();
    data.notifyChanged(QStringLiteral("Users"));
    return 0;
}

int writeStaffCard(const TUser& actor, const UserRecord& user, ChipCardReader* reader) {
    if (!MayManageLevel(actor, user.AccessLevel)) return 47;
    if (!reader) return 0;
    const bool ok = reader->write(kStaffCardOffset, staffCardBytes(quint16(user.Number)));
    if (reader->isPcsc()) reader->shutdown();
    return ok ? 0 : 502;
}

void upgradeStoredPassword(TData& data, int number, const QString& typedPassword) {
    execSql(data.database(), QStringLiteral("UPDATE Users SET Password = ? WHERE Number = ?"),
            {hashPassword(typedPassword), number});
}

std::optional<UserRecord> checkUserPassword(TData& data, int number, const QString& typedPassword) {
    std::optional<UserRecord> row = findUserByNumber(data, number);
    if (!row) return std::nullopt;
    const PasswordMatch m = matchPassword(row->Password, typedPassword);
    if (m == PasswordMatch::None) return std::nullopt;
    if (m == PasswordMatch::Plain) {  // an older row: from now on it holds the hash
        upgradeStoredPassword(data, number, typedPassword);
        row = findUserByNumber(data, number);
    }
    return row;
}

std::optional<UserRecord> findUserByLogin(TData& data, const QString& userName, const QString& typedPassword) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Number, UserName, Password FROM Users ORDER BY Number"));
    while (q.next()) {
        if (q.value(1).toString().compare(userName, Qt::CaseInsensitive) != 0) continue;
        if (matchPassword(q.value(2).toString(), typedPassword) == PasswordMatch::None) continue;
        return checkUserPassword(data, q.value(0).toInt(), typedPassword);
    }
    return std::nullopt;
}

bool codeIsUserNumber(const UserRecord& user, const QString& code) {
    bool ok = false;
    const qint64 n = code.trimmed().toLongLong(&ok);
    return ok && n == user.Number;
}

void claimPersonCode(TData& data, const QString& code) { claimInTransaction(data, QStringLiteral("personcode:%1").arg(code)); }

UserCodeLink linkUserCode(TData& data, int number, const QString& code, bool ownCodeLinked) {
    if (code.isEmpty()) return UserCodeLink::InUse;
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    claimPersonCode(data, code);
    QSqlQuery holders = execSql(db, QStringLiteral("SELECT Number FROM Users WHERE code = ?"), {code});
    while (holders.next())
        if (!(ownCodeLinked && holders.value(0).toInt() == number)) return UserCodeLink::InUse;
    // A member's card code is read as a number and looked up as its decimal text (the cash
    // register asks the users first): only that text can name a member too.
    bool numeric = false;
    const qint64 asNumber = code.toLongLong(&numeric);
    if (numeric && asNumber >= 1 && asNumber <= std::numeric_limits<qint32>::max() && QString::number(asNumber) == code &&
        execSql(db, QStringLiteral("SELECT Number FROM Members WHERE FSNo = ? OR Par2 = ?"), {asNumber, asNumber}).next())
        return UserCodeLink::InUse;
    if (execSql(db, QStringLiteral("UPDATE Users SET code = ? WHERE Number = ?"), {code, number}).numRowsAffected() == 0)
        return UserCodeLink::NoUser;
    tx.commit();
    data.notifyChanged(QStringLiteral("Users"));
    return UserCodeLink::Linked;
}

void clearUserCode(TData& data, int number) {
    execSql(data.database(), QStringLiteral("UPDATE Users SET code = ? WHERE Number = ?"), {QString(), number});
    data.notifyChanged(QStringLiteral("Users"));
}

QString ResetRightsString(int accessLevel) {
    QString s = AllRightsString();
    if (accessLevel != 1 && accessLevel != 2) return s;
    for (int position : {15, 27, 28, 33, 35, 36}) s[position - 1] = QLatin1Char('0');
    if (accessLevel == 1) s[18 - 1] = QLatin1Char('0');
    return s;
}

int ResetRightsStrings(TData& data) {
    QSqlDatabase db = data.database();
    const int n = execSql(db,
                          QStringLiteral("UPDATE Users SET ManageItem = CASE WHEN AccessLevel = 1 THEN ? "
                                         "WHEN AccessLevel = 2 THEN ? ELSE ? END"),
                          {ResetRightsString(1), ResetRightsString(2), ResetRightsString(3)})
                      .numRowsAffected();
    data.notifyChanged(QStringLiteral("Users"));
    const int number = CurrentUser().Number;
    if (number > 0) {
        const QVariant stored = scalar(db, QStringLiteral("SELECT ManageItem FROM Users WHERE Number = ?"), {number});
        // Only what was committed: a reset that rolls back leaves the user as he logged in.
        if (stored.isValid()) {
            const QString rights = stored.toString().left(kRightsLength);
            runAfterCommit(db, QStringLiteral("ResetRightsStrings"), [number, rights] {
                if (CurrentUser().Number == number) CurrentUser().ManageItem = rights;
            });
        }
    }
    return n;
}

}  // namespace vd
