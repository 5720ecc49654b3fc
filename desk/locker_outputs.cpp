#include "desk/locker_outputs.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/desk_log.h"
#include "desk/lockers.h"
#include "platform/network_relay.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace vd {

namespace {

// The database server's time in UTC (no daylight-saving jumps), moved by secondsExpr seconds
// when given (an integer expression): the one clock all workstations share.
QString serverUtc(const Dialect& d, const QString& secondsExpr = QString()) {
    if (d.isPostgres()) {
        const QString now = QStringLiteral("CAST(CURRENT_TIMESTAMP AT TIME ZONE 'UTC' AS TIMESTAMP)");
        return secondsExpr.isEmpty() ? now : QStringLiteral("(%1 + (%2) * INTERVAL '1 second')").arg(now, secondsExpr);
    }
    if (secondsExpr.isEmpty()) return QStringLiteral("strftime('%Y-%m-%dT%H:%M:%f','now')");
    return QStringLiteral("strftime('%Y-%m-%dT%H:%M:%f','now',(%1) || ' seconds')").arg(secondsExpr);
}

}  // namespace

LockerAlarmLink::LockerAlarmLink()
    : connection_(QStringLiteral("lockers-alarm-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

LockerAlarmLink::~LockerAlarmLink() {
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

bool LockerAlarmLink::open(const QString& dataSource, const QString& user, const QString& password) {
    if (dataSource.trimmed().isEmpty()) return false;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
        qCWarning(lcDesk) << "locker alarm system: the ODBC driver of Qt is not installed";
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(connection_) ? QSqlDatabase::database(connection_, false)
                                                          : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connection_);
    db.setDatabaseName(dataSource);
    db.setUserName(user);
    db.setPassword(password);
    if (db.open()) return true;
    qCWarning(lcDesk) << "locker alarm system: cannot open the data source" << dataSource << "as" << user << ":"
                      << db.lastError().databaseText();
    return false;
}

bool LockerAlarmLink::isOpen() const {
    return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

bool LockerAlarmLink::setSource(int outputId, int value) {
    if (!isOpen()) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("UPDATE ALARMOUTPUT SET Source = ? WHERE ALARMOUTPUTID = ?"));
    q.addBindValue(value);
    q.addBindValue(outputId);
    if (!q.exec()) {
        qCWarning(lcDesk) << "locker alarm system: output" << outputId << "not written:" << q.lastError().databaseText();
        return false;
    }
    return q.numRowsAffected() > 0;
}

std::vector<std::pair<int, QString>> LockerAlarmLink::outputs() {
    std::vector<std::pair<int, QString>> out;
    if (!isOpen()) return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT ALARMOUTPUTID, NAME FROM ALARMOUTPUT ORDER BY NAME"))) return out;
    while (q.next()) out.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return out;
}

LockerOpener::LockerOpener(TData& data, NetworkRelay& relay, LockerAlarmLink* alarm, QObject* parent)
    : QObject(parent), data_(data), relay_(relay), alarm_(alarm) {
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { TimerLockersTimer(); });
}

bool LockerOpener::OpenLockerOutput(const LockerRow& locker, const std::optional<QDateTime>& now) {
    const WorkstationSettings& s = ws();
    if (locker.linkedId > 0) {
        if (!alarm_ || !alarm_->isOpen()) return false;
        // The switch-off is stored before the output goes on, so that no output stays on for good
        // when the program ends in between; it is taken back when the output is not switched on.
        QVariant pending;
        if (s.ODBCPulseDuration > 0) {
            const QString dueAt = now ? QStringLiteral("?") : serverUtc(data_.dialect(), QStringLiteral("CAST(? AS INTEGER)"));
            const QVariant value = now ? QVariant(now->addSecs(s.ODBCPulseDuration)) : QVariant(s.ODBCPulseDuration);
            QSqlQuery q = execSql(data_.database(),
                                  QStringLiteral("INSERT INTO LockerAlarmOff (AlarmOutputID, DueAt) VALUES (?, %1) RETURNING ID").arg(dueAt),
                                  {locker.linkedId, value});
            if (q.next()) pending = q.value(0);
        }
        if (!alarm_->setSource(locker.linkedId, s.ODBCON)) {
            if (pending.isValid()) execSql(data_.database(), QStringLiteral("DELETE FROM LockerAlarmOff WHERE ID = ?"), {pending});
            return false;
        }
        return true;
    }
    const QString address = locker.address.trimmed();
    if (address.isEmpty()) return false;
    relay_.send({{address, static_cast<quint16>(locker.port), relayCommand(locker.module, locker.line, s.LockersPulseWidth_g)}});
    return true;
}

int LockerOpener::TimerLockersTimer(const std::optional<QDateTime>& now) {
    if (busy_ || ws().ODBCPulseDuration == 0 || !alarm_ || !alarm_->isOpen()) return 0;
    busy_ = true;
    int done = 0;
    try {
        // Due by the database server's clock, the one the switch-off was stored by: the
        // workstations' own clocks may differ.
        const QString until = now ? QStringLiteral("?") : serverUtc(data_.dialect());
        const QVariantList untilValue = now ? QVariantList{*now} : QVariantList{};
        QSqlQuery due = execSql(data_.database(),
                                QStringLiteral("SELECT ID, AlarmOutputID FROM LockerAlarmOff WHERE DueAt <= %1 ORDER BY ID").arg(until),
                                untilValue);
        std::vector<std::pair<int, int>> rows;
        while (due.next()) rows.emplace_back(due.value(0).toInt(), due.value(1).toInt());
        due = QSqlQuery();
        for (const auto& [id, output] : rows) {
            // Each switch-off is claimed by deleting its row before the output is written: a row
            // another workstation switched off since the read is gone, and one it is switching
            // off now is waited for and then gone. An output that is not written keeps its row
            // (the delete rolls back) and is tried again at the next tick.
            Transaction tx(data_.database());
            QSqlQuery claim = execSql(data_.database(),
                                      QStringLiteral("DELETE FROM LockerAlarmOff WHERE ID = ? AND DueAt <= %1").arg(until),
                                      QVariantList{id} + untilValue);
            if (claim.numRowsAffected() != 1) continue;
            claim = QSqlQuery();
            if (!alarm_->setSource(output, ws().ODBCOFF)) continue;
            tx.commit();
            ++done;
        }
    } catch (const DbError& e) {
        qCWarning(lcDesk) << "locker alarm switch-off:" << e.logText();
    }
    busy_ = false;
    return done;
}

namespace {
LockerOpener* gOpener = nullptr;
LockerAlarmLink* gAlarm = nullptr;
}  // namespace

LockerOpener* programLockerOpener() { return gOpener; }
LockerAlarmLink* programLockerAlarm() { return gAlarm; }
void setProgramLockers(LockerOpener* opener, LockerAlarmLink* alarm) {
    gOpener = opener;
    gAlarm = alarm;
}

void LockerOpener::start() {
    TimerLockersTimer();
    timer_.start();
}

}  // namespace vd
