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

using namespace vd;
using namespace vd::test;

namespace {

class LockerOutputsTest : public DataTest {
protected:
    // The alarm system's database: a SQLite file behind the SQLite3 ODBC driver.
    QString alarmSource() {
        const QString file = db().appDir() + "alarm.db";
        {
            QSqlDatabase a = QSqlDatabase::addDatabase("QSQLITE", "alarm-setup");
            a.setDatabaseName(file);
            EXPECT_TRUE(a.open());
            QSqlQuery q(a);
            EXPECT_TRUE(q.exec("CREATE TABLE ALARMOUTPUT (ALARMOUTPUTID INTEGER PRIMARY KEY, NAME TEXT, Source INTEGER)"));
            EXPECT_TRUE(q.exec("INSERT INTO ALARMOUTPUT VALUES (7, 'Locker 7', 0), (8, 'Locker 8', 0)"));
            a.close();
        }
        QSqlDatabase::removeDatabase("alarm-setup");
        return "DRIVER={SQLite3};Database=" + file;
    }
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
        EXPECT_FALSE(opener.OpenLockerOutput(unknown, t0));
        EXPECT_EQ(source(file, 7), 1);
        EXPECT_EQ(source(file, 8), 1);
        EXPECT_EQ(opener.TimerLockersTimer(t0.addSecs(9)), 0);
        EXPECT_EQ(source(file, 7), 1);
    }  // the program ends with both waiting
    LockerAlarmLink link;
    ASSERT_TRUE(link.open(dsn, "", ""));
    LockerOpener opener(*data_, relay, &link);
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
}

VELDESK_INSTANTIATE_ENGINES(LockerOutputsTest);
