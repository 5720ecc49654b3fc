// Opening a locker: a network relay locker gets its pulse as a datagram, an alarm-system locker
// its output switched on through ODBC and off again after ODBCPulseDuration seconds, also when the
// program ended meanwhile.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/locker_outputs.h"
#include "desk/lockers.h"
#include "platform/network_relay.h"
#include "tests/support/device_simulators.h"
#include "tests/support/test_db.h"

#include <QSqlError>
#include <QThread>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Opens lockers through LockerOpener and checks what reaches the other side: a datagram at a
// simulated relay, or a changed Source in the alarm system's table. The alarm system is a SQLite
// file that the link writes through ODBC and the tests read through Qt's own driver, so the check
// does not depend on the link. Pending switch-offs live in LockerAlarmOff in the program's
// database, where a later TimerLockersTimer, even of another opener, finds them. The alarm tests
// are skipped where Qt has no ODBC driver.
class LockerOutputsTest : public DataTest {
protected:
    // The alarm system's database: a SQLite file behind the SQLite3 ODBC driver.
    QString alarmSource() {
        const QString file = db().appDir() + "alarm.db";
        {
            // The inner block ends the life of the database handle and the query before
            // removeDatabase(), which Qt requires for a connection to be removed properly.
            QSqlDatabase a = QSqlDatabase::addDatabase("QSQLITE", "alarm-setup");
            a.setDatabaseName(file);
            EXPECT_TRUE(a.open());
            QSqlQuery q(a);
            EXPECT_TRUE(q.exec("CREATE TABLE ALARMOUTPUT (ALARMOUTPUTID INTEGER PRIMARY KEY, NAME TEXT, Source INTEGER)"));
            // Both outputs start at 0, which is neither the on value 1 nor the off value 2 used
            // below, so an untouched output can be told from a switched one.
            EXPECT_TRUE(q.exec("INSERT INTO ALARMOUTPUT VALUES (7, 'Locker 7', 0), (8, 'Locker 8', 0)"));
            a.close();
        }
        QSqlDatabase::removeDatabase("alarm-setup");
        return "DRIVER={SQLite3};Database=" + file;
    }
    // Gives -1 when the row is missing or the query fails, which cannot be mistaken for a real 0,
    // 1 or 2. A fresh connection is opened for each reading.
    int source(const QString& file, int id) {
        int out = -1;
        {
            QSqlDatabase a = QSqlDatabase::addDatabase("QSQLITE", "alarm-read");
            a.setDatabaseName(file);
            a.open();
            QSqlQuery q(a);
            q.exec(QString("SELECT Source FROM ALARMOUTPUT WHERE ALARMOUTPUTID = %1").arg(id));
            if (q.next()) out = q.value(0).toInt();
            a.close();
        }
        QSqlDatabase::removeDatabase("alarm-read");
        return out;
    }
};

}  // namespace

TEST_P(LockerOutputsTest, ANetworkLockerGetsOnePulseOfItsWidth) {
    UdpRelayPeer peer;
    NetworkRelay relay(500);
    LockerOpener opener(*data_, relay, nullptr);
    ws().LockersPulseWidth_g = 3;
    LockerRow l;
    l.address = "127.0.0.1";
    l.port = peer.port();
    l.module = "LK";
    l.line = 4;
    EXPECT_TRUE(opener.OpenLockerOutput(l));
    l.address.clear();
    EXPECT_FALSE(opener.OpenLockerOutput(l));  // no address: nothing sent
    l.linkedId = 7;
    EXPECT_FALSE(opener.OpenLockerOutput(l));  // an alarm locker without the alarm link stays shut
    // The datagrams are compared only after the relay has finished its work. Exactly one of them
    // also shows that the two refused calls sent nothing.
    relay.waitForIdle();
    EXPECT_EQ(peer.datagrams(), (std::vector<QByteArray>{relayCommand("LK", 4, 3)}));
}

TEST_P(LockerOutputsTest, AnAlarmOutputIsSwitchedOffOnTimeAlsoAfterARestart) {
    if (!QSqlDatabase::isDriverAvailable("QODBC")) GTEST_SKIP() << "no ODBC driver for Qt";
    const QString dsn = alarmSource();
    const QString file = db().appDir() + "alarm.db";
    ws().ODBCON = 1;
    ws().ODBCOFF = 2;
    ws().ODBCPulseDuration = 10;
    NetworkRelay relay(100);
    // A fixed time is handed to the opener and the timer, so the first half does not depend on a
    // clock: with 10 seconds the outputs are due at 10:00:10.
    const QDateTime t0(QDate(2026, 5, 4), QTime(10, 0));
    {
        LockerAlarmLink link;
        ASSERT_TRUE(link.open(dsn, "", "secret"));
        EXPECT_EQ(link.outputs().size(), 2u);
        LockerOpener opener(*data_, relay, &link);
        LockerRow a, b, unknown;
        a.linkedId = 7;
        b.linkedId = 8;
        unknown.linkedId = 99;
        EXPECT_TRUE(opener.OpenLockerOutput(a, t0));
        EXPECT_TRUE(opener.OpenLockerOutput(b, t0));
        // The alarm table has no output 99, so the opening fails and must not leave a switch-off
        // waiting either.
        EXPECT_FALSE(opener.OpenLockerOutput(unknown, t0));
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM LockerAlarmOff").toInt(), 2);  // none kept for the unknown one
        EXPECT_EQ(source(file, 7), 1);
        EXPECT_EQ(source(file, 8), 1);
        EXPECT_EQ(opener.TimerLockersTimer(t0.addSecs(9)), 0);
        EXPECT_EQ(source(file, 7), 1);
    }  // the program ends with both waiting
    LockerAlarmLink link;
    ASSERT_TRUE(link.open(dsn, "", ""));
    LockerOpener opener(*data_, relay, &link);
    // The new opener shares no pending state with the first one except the database. The limit is
    // inclusive: nothing happens after 9 seconds, both outputs go off after 10.
    EXPECT_EQ(opener.TimerLockersTimer(t0.addSecs(10)), 2);
    EXPECT_EQ(source(file, 7), 2);
    EXPECT_EQ(source(file, 8), 2);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM LockerAlarmOff").toInt(), 0);

    // A duration of 0 leaves the output on.
    ws().ODBCPulseDuration = 0;
    LockerRow a;
    a.linkedId = 7;
    EXPECT_TRUE(opener.OpenLockerOutput(a, t0));
    EXPECT_EQ(source(file, 7), 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM LockerAlarmOff").toInt(), 0);

    // By the database's clock: due a second later, whatever the workstation's clock says.
    ws().ODBCPulseDuration = 1;
    // No time is passed from here on, neither at the opening nor to the timer. The tick that
    // follows at once finds nothing due.
    EXPECT_TRUE(opener.OpenLockerOutput(a));
    EXPECT_EQ(opener.TimerLockersTimer(), 0);
    EXPECT_EQ(source(file, 7), 1);
    // Longer than the one second of the duration, with some margin.
    QThread::msleep(1300);
    EXPECT_EQ(opener.TimerLockersTimer(), 1);
    EXPECT_EQ(source(file, 7), 2);
}

// Two workstations with the alarm link tick at once over the same due switch-offs: each output
// is switched off by one of them, once.
TEST_P(LockerOutputsTest, TwoWorkstationsSwitchEachOutputOffOnce) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite serialises its writers";
    if (!QSqlDatabase::isDriverAvailable("QODBC")) GTEST_SKIP() << "no ODBC driver for Qt";
    const QString dsn = alarmSource();
    const QString file = db().appDir() + "alarm.db";
    constexpr int kOutputs = 30;
    {
        QSqlDatabase a = QSqlDatabase::addDatabase("QSQLITE", "alarm-more");
        a.setDatabaseName(file);
        ASSERT_TRUE(a.open());
        QSqlQuery q(a);
        EXPECT_TRUE(q.exec("CREATE TABLE Writes (OutputID INTEGER, Source INTEGER)"));
        // Logs every update, since Source alone would read 2 whether an output was switched off
        // once or twice.
        EXPECT_TRUE(q.exec("CREATE TRIGGER LogWrite AFTER UPDATE ON ALARMOUTPUT BEGIN "
                           "INSERT INTO Writes VALUES (NEW.ALARMOUTPUTID, NEW.Source); END"));
        for (int id = 100; id < 100 + kOutputs; ++id)
            EXPECT_TRUE(q.exec(QString("INSERT INTO ALARMOUTPUT VALUES (%1, 'Locker', 1)").arg(id)));
        a.close();
    }
    QSqlDatabase::removeDatabase("alarm-more");
    ws().ODBCON = 1;
    ws().ODBCOFF = 2;
    ws().ODBCPulseDuration = 10;
    const QDateTime t0(QDate(2026, 5, 4), QTime(10, 0));
    // The switch-offs are entered directly, without opening a locker, all due at t0. The tick one
    // second later finds all 30 due for both desks.
    for (int id = 100; id < 100 + kOutputs; ++id)
        execSql(d(), "INSERT INTO LockerAlarmOff (AlarmOutputID, DueAt) VALUES (?, ?)", {id, t0});
    // One slot for each desk, so the threads write their failures without a lock; the shared count
    // is atomic.
    QString failures[2];
    std::atomic<int> done{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // The link is opened inside the desk's own thread, because a Qt database connection may
        // only be used by the thread that created it.
        LockerAlarmLink link;
        // Both desks write to one SQLite file, so a desk has to wait for the other's lock and not
        // fail at once.
        if (!link.open(dsn + ";Timeout=10000", "", "")) {
            failures[desk] = "no alarm link";
            return;
        }
        NetworkRelay relay(100);
        LockerOpener opener(data, relay, &link);
        done += opener.TimerLockersTimer(t0.addSecs(1));
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(done.load(), kOutputs);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM LockerAlarmOff").toInt(), 0);
    {
        QSqlDatabase a = QSqlDatabase::addDatabase("QSQLITE", "alarm-log");
        a.setDatabaseName(file);
        ASSERT_TRUE(a.open());
        QSqlQuery q(a);
        ASSERT_TRUE(q.exec("SELECT COUNT(*), COUNT(DISTINCT OutputID) FROM Writes WHERE Source = 2"));
        ASSERT_TRUE(q.next());
        // Both counts must be 30: a second write to one output would make the first 31 and leave
        // the second at 30.
        EXPECT_EQ(q.value(0).toInt(), kOutputs);
        EXPECT_EQ(q.value(1).toInt(), kOutputs);
        // Lets go of the finished query before its connection is closed and removed.
        q = QSqlQuery();
        a.close();
    }
    QSqlDatabase::removeDatabase("alarm-log");
}

VELDESK_INSTANTIATE_ENGINES(LockerOutputsTest);
