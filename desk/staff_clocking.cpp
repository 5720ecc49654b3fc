/*
 * Records when staff come and go as rows of StaffClocking, and drives the terminal on which they
 * identify themselves and clock in or out. A row without a CheckoutDate is an open clocking;
 * clocking in adds one and clocking out closes it, while office corrections write finished rows.
 * These three writers claim the user inside their transaction before they look at or change his
 * rows, and announce the table change after the commit. Moving rows out copies them to an SQLite
 * file first and deletes them afterwards. The terminal keeps one identified user, and a clocking
 * that succeeds sends it back to idle.
 */
#include "desk/staff_clocking.h"

#include "core/base/date_routines.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "platform/chip_card.h"

#include "core/db/schema.h"
#include "desk/desk_log.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>
#include <cstdio>
#include <unistd.h>

namespace vd {

// The week is the ISO week while month and year are those of the calendar, so around New Year they
// can belong to different years: 30 December 2024 gives week 1, month 12, year 2024.
ClockingDay clockingDayOf(const QDate& day) {
    ClockingDay d;
    d.weekNo = day.weekNumber();
    d.weekday = WeekdayIndex(day);
    d.month = day.month();
    d.year = day.year();
    return d;
}

double ClockedHours(const QDateTime& in, const QDateTime& out) { return HoursBetween(out, in); }

// The worked time as a time of day, the form WHours is stored in: 08:15 to 16:45 is 510 minutes
// and gives 08:30. A time of day can't hold 24 hours or more, so 1440 minutes and up, or a
// negative span, give an invalid time.
QTime ClockedTimeOfDay(const QDateTime& in, const QDateTime& out) {
    const qint64 minutes = MinutesBetween(out, in);
    if (minutes < 0 || minutes >= 24 * 60) return {};
    return QTime(0, 0).addSecs(int(minutes) * 60);
}

namespace {
// Turns an invalid time into a NULL that still carries the time type, so the column is bound as a
// time either way.
QVariant timeOrNull(const QTime& t) { return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QTime)); }

// One terminal at a time works on a user's clocking.
void claimUserClocking(TData& data, int userId) {
    // The key holds the user's number, so a claim concerns one user only. Callers open their
    // transaction first and read his rows after the claim.
    claimInTransaction(data, QStringLiteral("StaffClocking:") + QString::number(userId));
}

// The user's open row: his latest without a check-out. A row the office adds afterwards is
// always closed and may be newer, so the open one is never taken to be the newest.
struct OpenRow {
    int id = 0;
    QDate checkinDate;
    QTime checkinTime;
};
std::optional<OpenRow> openRow(TData& data, int userId) {
    QSqlQuery q = execSql(data.database(),
                          data.dialect().limit(QStringLiteral("SELECT ID, CheckinDate, CheckinTime FROM StaffClocking "
                                                              "WHERE UserID = ? AND CheckoutDate IS NULL ORDER BY ID DESC"),
                                               1),
                          {userId});
    if (!q.next()) return std::nullopt;
    OpenRow r;
    r.id = q.value(0).toInt();
    r.checkinDate = q.value(1).toDate();
    r.checkinTime = q.value(2).toTime();
    // Some drivers hand the time over as text that doesn't convert by itself. The first eight
    // characters drop any fraction: "08:15:30.000" is read as 08:15:30.
    if (!r.checkinTime.isValid()) r.checkinTime = QTime::fromString(q.value(2).toString().left(8), QStringLiteral("HH:mm:ss"));
    return r;
}
}  // namespace

// Takes no claim, so the answer may be outdated by the time a caller acts on it; ClockInStaff asks
// again under its claim.
bool HasOpenClocking(TData& data, int userId) {
    return openRow(data, userId).has_value();
}

// Returns 0, or the message number to show when the user already has an open row. In that case
// nothing is written.
int ClockInStaff(TData& data, int userId, bool overtime, int department, const QDateTime& now) {
    QSqlDatabase db = data.database();
    Transaction tx(db);
    claimUserClocking(data, userId);
    if (HasOpenClocking(data, userId)) return kMsgAlreadyClockedIn;
    const ClockingDay day = clockingDayOf(now.date());
    // The check-out columns are left out, which is what makes the new row the open one for
    // openRow. The time is cut to whole seconds.
    execSql(db,
            QStringLiteral("INSERT INTO StaffClocking (UserID, WeekNo, Weekday, %1, %2, CheckinDate, CheckinTime, OvertIme, "
                           "Department) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(data.dialect().ident(QStringLiteral("Month")), data.dialect().ident(QStringLiteral("Year"))),
            {userId, day.weekNo, day.weekday, day.month, day.year, now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()),
             overtime, department});
    tx.commit();
    data.notifyChanged(QStringLiteral("StaffClocking"));
    return 0;
}

int ClockOutStaff(TData& data, int userId, const QDateTime& now) {
    QSqlDatabase db = data.database();
    Transaction tx(db);
    claimUserClocking(data, userId);
    const std::optional<OpenRow> r = openRow(data, userId);
    if (!r) return kMsgNotClockedIn;
    // Cut to whole seconds like the stored check-in, so the two compare on the same scale.
    const QTime at(now.time().hour(), now.time().minute(), now.time().second());
    const QDateTime in(r->checkinDate, r->checkinTime);
    const QDateTime out(now.date(), at);
    // The condition on CheckoutDate is repeated so that a row closed or deleted since it was read
    // isn't overwritten; the count is then 0 and the caller gets the same message as for a user
    // with no open row. WHours becomes NULL for a clocking of a day or longer.
    const int n = execSql(db,
                          QStringLiteral("UPDATE StaffClocking SET CheckoutDate = ?, CheckoutTime = ?, WHours = ? "
                                         "WHERE ID = ? AND CheckoutDate IS NULL"),
                          {now.date(), at, timeOrNull(ClockedTimeOfDay(in, out)), r->id})
                      .numRowsAffected();
    if (n != 1) return kMsgNotClockedIn;
    tx.commit();
    data.notifyChanged(QStringLiteral("StaffClocking"));
    return 0;
}

// Writes a complete row, a new one when `edit.id` is 0. Returns 0 on success, 7293 for a missing
// date or an end before the start, and 7296 when the row to change is gone.
int SaveClockingRow(TData& data, const ClockingEdit& edit, int* newId) {
    // A missing time counts as midnight. With a check-in at 08:00 and no check-out time on the
    // same day, the end is 00:00, before the start, and the edit is refused. Equal times pass.
    const QDateTime in(edit.inDate, edit.inTime.isValid() ? edit.inTime : QTime(0, 0));
    const QDateTime out(edit.outDate, edit.outTime.isValid() ? edit.outTime : QTime(0, 0));
    if (!edit.inDate.isValid() || !edit.outDate.isValid() || out < in) return 7293;
    // Week, weekday, month and year follow the check-in date, so a shift over midnight counts for
    // the day it began.
    const ClockingDay day = clockingDayOf(edit.inDate);
    QSqlDatabase db = data.database();
    const Dialect& d = data.dialect();
    Transaction tx(db);
    // A correction waits for a terminal clocking the same user out, and the other way round, so
    // the two never interleave on one row.
    claimUserClocking(data, edit.userId);
    // The order must match the placeholders in `sets` below, as the values are bound by position;
    // the row's ID is appended last for the WHERE. A negative department is stored as 0.
    const QVariantList values{edit.inDate, in.time(), edit.outDate, out.time(), timeOrNull(ClockedTimeOfDay(in, out)),
                              qMax(edit.department, 0),
                              edit.overtime, day.weekNo, day.weekday, day.month, day.year};
    const QString sets = QStringLiteral("CheckinDate = ?, CheckinTime = ?, CheckoutDate = ?, CheckoutTime = ?, WHours = ?, "
                                        "Department = ?, OvertIme = ?, WeekNo = ?, Weekday = ?, %1 = ?, %2 = ?")
                             .arg(d.ident(QStringLiteral("Month")), d.ident(QStringLiteral("Year")));
    int id = edit.id;
    if (id == 0) {
        // A new row starts with its user alone and is filled by the same UPDATE as an existing
        // one, within one transaction. For an existing row `edit.userId` serves only for the
        // claim; the row's own UserID isn't changed.
        id = insertRow(data, QStringLiteral("StaffClocking"), {{QStringLiteral("UserID"), edit.userId}}).toInt();
    }
    QVariantList all = values;
    all << id;
    if (execSql(db, QStringLiteral("UPDATE StaffClocking SET %1 WHERE ID = ?").arg(sets), all).numRowsAffected() != 1) return 7296;
    tx.commit();
    data.notifyChanged(QStringLiteral("StaffClocking"));
    // Set only after the commit, so a refused edit leaves the caller's variable alone.
    if (newId) *newId = id;
    return 0;
}

void DeleteClockingRow(TData& data, int id) { DeleteClockingRows(data, {id}); }

void DeleteClockingRows(TData& data, const std::vector<int>& ids) {
    // With nothing to delete, no transaction is opened and no change is announced.
    if (ids.empty()) return;
    QSqlDatabase db = data.database();
    Transaction tx(db);
    execSql(db, QStringLiteral("DELETE FROM StaffClocking WHERE ID IN %1").arg(data.dialect().numberList()),
            {Dialect::numberListValue(ids)});
    tx.commit();
    data.notifyChanged(QStringLiteral("StaffClocking"));
}

namespace {
// The rows into a new SQLite file at `temp`; false with the reason in `error`.
bool copyRowsToFile(TData& data, const std::vector<int>& ids, const QString& temp, QString* error) {
    const TableDef& table = declaredTable(data, QStringLiteral("StaffClocking"));
    const std::vector<QVariantMap> rows =
        selectRows(data, QStringLiteral("StaffClocking"), QStringLiteral("ID IN %1").arg(data.dialect().numberList()),
                   {Dialect::numberListValue(ids)}, QStringLiteral("ID"));
    // Qt keeps connections in a global list by name, so each copy needs a name of its own to leave
    // other connections untouched.
    const QString name = QStringLiteral("clocking-move-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The connection and its queries live in this inner block because they must be destroyed
        // before removeDatabase is called on the name.
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        file.setDatabaseName(temp);
        ok = file.open();
        if (!ok) *error = file.lastError().text();
        // The file gets SQLite's syntax whatever engine `data` runs on, while its columns come
        // from the declared table.
        const Dialect sqlite(Engine::SQLite);
        if (ok) {
            QSqlQuery q(file);
            ok = q.exec(sqlite.createTable(table));
            if (!ok) *error = q.lastError().text();
        }
        if (ok) ok = file.transaction();
        if (ok) {
            QStringList names, marks;
            // Names, marks and the later bindValue calls all walk `table.columns` in the same
            // order, which keeps each value with its column.
            for (const ColumnDef& c : table.columns) {
                names << sqlite.ident(c.name);
                marks << QStringLiteral("?");
            }
            QSqlQuery insert(file);
            ok = insert.prepare(QStringLiteral("INSERT INTO StaffClocking (%1) VALUES (%2)")
                                    .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            // Stops at the first row that fails; the rollback below then drops the rows inserted
            // before it.
            for (size_t i = 0; ok && i < rows.size(); ++i) {
                for (int k = 0; k < int(table.columns.size()); ++k) insert.bindValue(k, valueOf(rows[i], table.columns[size_t(k)].name));
                ok = insert.exec();
            }
            if (!ok) *error = insert.lastError().text();
            if (ok) ok = file.commit();
            if (!ok) file.rollback();
        }
        file.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
}  // namespace

// Returns 0 when the rows are moved, 7294 when the copy failed and the database is unchanged, and
// 7295 when the file is in place but the rows are still in the database too.
int MoveOutClockingRows(TData& data, const std::vector<int>& ids, const QString& path) {
    if (ids.empty()) return 0;
    const QFileInfo target(path);
    QString temp;
    {
        // The temporary file lies in the target's own directory because a rename replaces a file
        // in one step only within one file system. Auto-removal is off, since the file must
        // outlive this object; SQLite accepts the empty file as a new database.
        QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        reserve.setAutoRemove(false);
        if (!reserve.open()) {
            qCWarning(lcDesk) << "clocking move-out: no file in" << target.absolutePath() << reserve.errorString();
            return 7294;
        }
        temp = reserve.fileName();
    }
    QString error;
    bool copied = false;
    try {
        copied = copyRowsToFile(data, ids, temp, &error);
    } catch (const DbError& e) {
        error = QString::fromUtf8(e.what());
    }
    if (copied) copied = QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
    if (copied) {
        if (FILE* f = std::fopen(QFile::encodeName(temp).constData(), "rb+")) {
            // Flushes the copy to disk before it takes the final name and the originals are
            // deleted. A failure here counts as a failed copy.
            copied = ::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
            std::fclose(f);
        }
    }
    // Replaces a file already at `path`. Until this moment that file is untouched, and a
    // half-written copy never appears under its name.
    if (copied) copied = std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) == 0;
    if (!copied) {
        qCWarning(lcDesk) << "clocking move-out: the copy failed:" << error;
        QFile::remove(temp);
        return 7294;
    }
    // Runs only once the copy has its final name, so a failure leaves the rows in both places
    // rather than in neither.
    try {
        DeleteClockingRows(data, ids);
    } catch (const DbError& e) {
        qCWarning(lcDesk) << "clocking move-out: the rows were copied but not deleted:" << e.what();
        return 7295;
    }
    return 0;
}

// The order matters: the "$" goes first so that the prefix behind it can match. With prefix "S",
// "$S123" becomes "123"; with `use2BarCode` set the "$" stays, the prefix no longer matches and
// "$S123" is returned whole.
QString StaffScannedCode(const QString& text, bool use2BarCode, const QString& prefix) {
    QString code = text.trimmed();
    if (!use2BarCode && code.startsWith(QLatin1Char('$'))) code.remove(0, 1);
    if (!prefix.isEmpty() && code.startsWith(prefix)) code.remove(0, prefix.size());
    return code;
}

// At most twelve departments are offered, those with the lowest IDs.
std::vector<DepartmentChoice> ClockingDepartmentChoices(TData& data) {
    std::vector<DepartmentChoice> out;
    QSqlQuery q = execSql(data.database(), data.dialect().limit(QStringLiteral("SELECT ID, Name FROM Departments ORDER BY ID"), 12));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// ------------------------------------------------------------------------------------------
// The terminal

ClockingTerminal::ClockingTerminal(TData& data, Screens screens) : data_(data), screens_(std::move(screens)) {
    // The clock is filled in here because clocking calls it without a check; the other screens may
    // stay empty and are tested before use.
    if (!screens_.now) screens_.now = [] { return QDateTime::currentDateTime(); };
    resetToIdle();
}

void ClockingTerminal::resetToIdle() {
    // Forgetting the card means that one still on the reader after a clocking is read again at the
    // next tick and identifies its user anew.
    cardSeen_ = false;
    state_ = State::Idle;
    user_.reset();
    hello_ = GetCaption(1709);
}

void ClockingTerminal::showIdentified(const UserRecord& u) {
    user_ = u;
    state_ = State::Identified;
    hello_ = GetCaption(288) + QLatin1Char(' ') + u.Name;
}

// A failed identification changes only the text; a user identified before stays.
void ClockingTerminal::showNotIdentified() { hello_ = GetCaption(1708); }

void ClockingTerminal::cardTick(ChipCardReader* reader) {
    // While a question is open the card stays unread: a card taken away or another one shown
    // then is seen at the first tick after it.
    if (!reader || cardBusy_ || asking_) return;
    // Keeps a tick that arrives during a slow read from starting a second one. The guard below
    // clears the flag on every way out, exceptions included.
    cardBusy_ = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{cardBusy_};
    if (!reader->cardPresent()) {
        // Only the removal of a card seen before resets the terminal, so an empty reader doesn't
        // throw out a user identified by code or login.
        if (cardSeen_) resetToIdle();
        return;
    }
    if (cardSeen_) return;
    // Set before the read, so a card that can't be read or names nobody is tried once and not at
    // each tick; it has to be taken away first.
    cardSeen_ = true;
    std::optional<UserRecord> u;
    // A failed read, bytes without a user number and the number 0 all leave `u` empty and end as
    // not identified.
    if (const std::optional<QByteArray> bytes = reader->read(kStaffCardOffset, kStaffCardLength))
        if (const std::optional<quint16> number = staffCardUserNumber(*bytes); number && *number > 0)
            u = findUserByNumber(data_, *number);
    if (u)
        showIdentified(*u);
    else
        showNotIdentified();
}

void ClockingTerminal::identifyByCode(const QString& code) {
    if (asking_) return;
    const std::optional<UserRecord> u = findUserByCode(data_, code);
    if (u)
        showIdentified(*u);
    else
        showNotIdentified();
}

void ClockingTerminal::scannedText(const QString& text) {
    if (text.trimmed().isEmpty() || asking_) return;
    const QString code = StaffScannedCode(text, ws().Use2BarCode, ws().staffbarcodePrefix);
    // A code typed into the field that is only the user's number (a staff key puts his number
    // into his code) names nobody: anybody could type it. A reader's code is taken as it is.
    const std::optional<UserRecord> u = findUserByCode(data_, code);
    if (u && !codeIsUserNumber(*u, code))
        showIdentified(*u);
    else
        showNotIdentified();
}

// Spaces around the name are dropped, but the password is passed on exactly as typed.
void ClockingTerminal::loginByName(const QString& userName, const QString& password) {
    if (asking_) return;
    const std::optional<UserRecord> u = findUserByLogin(data_, userName.trimmed(), password);
    if (u)
        showIdentified(*u);
    else
        showNotIdentified();
}

void ClockingTerminal::showMessage(int message) {
    if (!screens_.message) return;
    // Marks the terminal as asking while the message is open, so that ticks, scans and buttons
    // arriving meanwhile can't change the user.
    const AskingGuard guard(asking_);
    screens_.message(message);
}

int ClockingTerminal::askDepartment() {
    // Without a choice screen the answer is 0, and doClockIn records the clocking under department
    // 0.
    if (!screens_.chooseDepartment) return 0;
    const AskingGuard guard(asking_);
    return screens_.chooseDepartment();
}

// False means nothing was recorded and the user stays identified; success returns the terminal to
// idle.
bool ClockingTerminal::doClockIn(bool overtime) {
    if (!user_ || asking_) return false;
    // The user who pressed the button: the choice below may outlast his card on the reader.
    const int number = user_->Number;
    const int known = user_->Department;
    // Spares the user the department question when he is already clocked in. ClockInStaff checks
    // again under its claim, because another terminal may clock him in while the question is open.
    if (HasOpenClocking(data_, number)) {
        showMessage(kMsgAlreadyClockedIn);
        return false;
    }
    // The user's department as stored now (another desk may have changed it).
    const std::optional<UserRecord> stored = findUserByNumber(data_, number);
    int department = stored ? stored->Department : known;
    // Overtime asks for the department each time; a normal clocking asks only when the user has
    // none.
    if (overtime || department == 0) department = askDepartment();
    // The clock is read after the choice, so the recorded time is when the department was settled,
    // not when the button was pressed.
    if (const int m = ClockInStaff(data_, number, overtime, department, screens_.now())) {
        showMessage(m);
        return false;
    }
    resetToIdle();
    return true;
}

bool ClockingTerminal::clockIn() { return doClockIn(false); }
bool ClockingTerminal::clockInOvertime() { return doClockIn(true); }

bool ClockingTerminal::clockOut() {
    if (!user_ || asking_) return false;
    // Needs no check beforehand: ClockOutStaff finds the open row under its claim and returns the
    // message number when there is none.
    if (const int m = ClockOutStaff(data_, user_->Number, screens_.now())) {
        showMessage(m);
        return false;
    }
    resetToIdle();
    return true;
}

}  // namespace vd
