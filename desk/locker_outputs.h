#pragma once
// Opening a locker (OpenLockerOutput): a locker on a network relay gets one pulse of
// LockersPulseWidth_g; a locker on the alarm system gets its output (ALARMOUTPUT.Source) set to
// ODBCON and, with ODBCPulseDuration above 0, switched back to ODBCOFF that many seconds later.
// The switch-offs waiting are stored (table LockerAlarmOff), so that a program that ends meanwhile
// does them at its next start; any workstation with the alarm link does the ones that are due,
// each claimed by deleting its row, so that one switch-off is done by one workstation once.
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vd {

class NetworkRelay;
class TData;
struct LockerRow;

// The link to the locker alarm system (DatabaseLockers): its ALARMOUTPUT table through the ODBC
// data source ODBCName with ODBCUser and ODBCPassword. The password is never logged.
class LockerAlarmLink {
public:
    LockerAlarmLink();
    ~LockerAlarmLink();
    LockerAlarmLink(const LockerAlarmLink&) = delete;
    LockerAlarmLink& operator=(const LockerAlarmLink&) = delete;

    // Opens the link from the settings; false (logged) when no source is set or it cannot open.
    bool open(const QString& dataSource, const QString& user, const QString& password);
    bool isOpen() const;
    // Writes Source of one output; false when the output does not exist or the write failed.
    bool setSource(int outputId, int value);
    // The outputs by ID with their NAME, for the locker's pick list.
    std::vector<std::pair<int, QString>> outputs();

private:
    QString connection_;
};

class LockerOpener : public QObject {
public:
    // `alarm` may be null or closed: alarm-system lockers then stay shut.
    LockerOpener(TData& data, NetworkRelay& relay, LockerAlarmLink* alarm, QObject* parent = nullptr);

    // Opens the locker; true when the pulse was sent or the output switched on. The switch-off
    // is due ODBCPulseDuration seconds from `now`, by default from the database server's clock
    // (in UTC), so that every workstation agrees when it is due.
    bool OpenLockerOutput(const LockerRow& locker, const std::optional<QDateTime>& now = std::nullopt);
    // Switches off the alarm outputs whose time has come (by `now`, by default the database
    // server's clock); one that the alarm system does not know (yet) is tried again at the next
    // tick. Nothing while ODBCPulseDuration is 0. The number switched off.
    int TimerLockersTimer(const std::optional<QDateTime>& now = std::nullopt);
    // The one-second timer of the switch-offs; the first tick, at once, finishes those left over
    // from the last run.
    void start();

private:
    TData& data_;
    NetworkRelay& relay_;
    LockerAlarmLink* alarm_;
    QTimer timer_;
    bool busy_ = false;
};

// The program's opener and alarm link, set while the main window lives; null without.
LockerOpener* programLockerOpener();
LockerAlarmLink* programLockerAlarm();
void setProgramLockers(LockerOpener* opener, LockerAlarmLink* alarm);

}  // namespace vd
