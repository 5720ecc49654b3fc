// The internet module in the desk program under the offscreen platform: switched on in the
// Internet settings it listens at once and answers over HTTP, the log window lists what it was
// asked with the password masked, and switched off it stops; an address it cannot take is
// reported once while the retries go on, and the login form's label says it is not connected.
#include "app/desk_program.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/login_form.h"
#include "core/ui/main_window.h"
#include "online/ui/internet_logs_form.h"
#include "settings/ui/general_settings_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/wait_for.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Listening on port 0 lets the system pick an unused loopback port. The probe closes when it goes
// out of scope, so the number is free again for the module to take. A failed listen gives 0, which
// SetUp turns into a failed test.
int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

// The outcome of one post(). A status of 0 means that no HTTP status came back; a refusal such as
// 401 is still an answer, so answered is true for it.
struct HttpAnswer {
    bool answered = false;
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Sends one JSON request and returns when it is finished or the wait is over. The Authorization
// header is left out when token is empty, which is how the tests ask without a key.
HttpAnswer post(int port, const QByteArray& body, const QByteArray& token = {}, const QString& path = QStringLiteral("/reserv")) {
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token);
    // The transfer timeout of 10 s lies below the 15 s of the wait, so a silent connection is
    // aborted by Qt and ends as a finished reply with an error before the wait gives up.
    request.setTransferTimeout(10000);
    QNetworkReply* reply = net.post(request, body);
    waitFor([reply] { return reply->isFinished(); }, 15000);
    HttpAnswer a;
    // A refused connection finishes too, so being finished is not enough: a valid status code
    // shows that an HTTP server really replied.
    a.answered = reply->isFinished() && reply->error() != QNetworkReply::ConnectionRefusedError &&
                 reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.body = reply->readAll();
    a.error = reply->error();
    // Status, body and error are copied out by now, and net, the reply's parent, is still alive.
    delete reply;
    return a;
}

// Emits the named timer's timeout at once, so a test need not wait for the interval. A name that
// is not found fails the test, but the assertion leaves just this function and the caller goes on.
void fire(QObject* owner, const char* timer) {
    auto* t = owner->findChild<QTimer*>(QLatin1String(timer));
    ASSERT_NE(t, nullptr) << timer;
    QMetaObject::invokeMethod(t, "timeout");
}

// Each test gets a port of its own in port_ and collects the numbers of the message boxes in
// boxes_, so a test can state exactly which boxes came up, or that none did.
class OnlineModuleTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // The recording begins before a test starts the program, because the test with the
        // occupied port expects a box from the start itself.
        recordBoxes(boxes_);
        port_ = freePort();
        ASSERT_GT(port_, 0);
    }
    // The Internet settings from the main window's menu entry: reservations on or off on the
    // test's port, saved.
    void saveInternetSettings(TfrmMain& main, bool on) {
        QAction* entry = main.command(QStringLiteral("Inetmod1"));
        ASSERT_NE(entry, nullptr);
        bool saved = false;
        // The handler is set up before the menu entry is triggered: the form has to be filled and
        // saved within trigger(), since saved is checked directly after it.
        whenShown<TfrmGenSetNew>([&](TfrmGenSetNew& form) {
            qobject_cast<QCheckBox*>(form.control(QStringLiteral("InternetReservations")))->setChecked(on);
            qobject_cast<QLineEdit*>(form.control(QStringLiteral("ListenIP")))->setText(QStringLiteral("127.0.0.1"));
            qobject_cast<QLineEdit*>(form.control(QStringLiteral("ListenPort")))->setText(QString::number(port_));
            form.bbSave->click();
            // Without this flag a form that never appeared would go unnoticed, and the test would
            // carry on with the old settings.
            saved = true;
        });
        entry->trigger();
        ASSERT_TRUE(saved);
    }
    // The module's labels sit on the login form, not on the main window. The result is null when
    // there is no label of that name.
    QLabel* label(const char* name) { return program_->login().findChild<QLabel*>(QLatin1String(name)); }

    std::vector<int> boxes_;
    int port_ = 0;
};

}  // namespace

TEST_F(OnlineModuleTest, SwitchedOnInTheSettingsItAnswersTheLogListsTheRequestMaskedAndSwitchedOffItStops) {
    TfrmMain& main = startMainWindow(0);
    // Off at start: nothing listens and the label stays hidden.
    EXPECT_FALSE(post(port_, R"({"method":"login"})").answered);
    // isVisibleTo() asks whether the label would show if the login form did, so the check holds
    // whether or not the form itself is on the screen.
    EXPECT_FALSE(label("lbInternet")->isVisibleTo(&program_->login()));

    saveInternetSettings(main, true);
    ASSERT_TRUE(ws().InternetReservations);
    const QString place = QStringLiteral("127.0.0.1:%1").arg(port_);
    EXPECT_EQ(label("lbInternet")->text(), QStringLiteral("Internet module on. ") + place);
    EXPECT_TRUE(label("lbInternet")->isVisibleTo(&program_->login()));
    // There is no member called nobody, so this log-in fails. The failure is told in the body,
    // error 1 with an empty client_id, while the HTTP status stays 200 and the id 7 comes back.
    const HttpAnswer login = post(port_, R"({"method":"login","username":"nobody","password":"secret","id":"7"})");
    ASSERT_TRUE(login.answered);
    EXPECT_EQ(login.status, 200);
    EXPECT_EQ(login.body, R"({"result" :{"json_code" :"0","client_id" :""},"error" : "1","id" : "7"})");
    // The per-minute figure counts it.
    fire(&main, "Timer1Min");
    // The count is 1 and not 2: the request made while the module was off never reached it.
    EXPECT_EQ(label("lbRec")->text(), "R=1");

    // The log window from the Internet page lists it, its password masked (the row is written
    // behind the answer).
    ASSERT_TRUE(waitFor([&] { return scalar(d(), "SELECT COUNT(*) FROM InternetLog").toInt() > 0; }));
    QStringList methods, requests;
    // The two handlers are nested in the order in which the windows open. The inner one must be in
    // place before btLogs is clicked, and the log window is closed before the settings form under
    // it.
    whenShown<TfrmGenSetNew>([&](TfrmGenSetNew& form) {
        whenShown<TfrmInternetLogs>([&](TfrmInternetLogs& logs) {
            // Column 2 of the grid holds the method and column 3 the request text.
            for (int r = 0; r < logs.DBGridLog->rowCount(); ++r) {
                methods << logs.DBGridLog->item(r, 2)->text();
                requests << logs.DBGridLog->item(r, 3)->text();
            }
            logs.bbClose->click();
        });
        form.btLogs->click();
        form.bbClose->click();
    });
    main.command(QStringLiteral("Inetmod1"))->trigger();
    // Comparing the whole list also proves that nothing else was logged, such as the request
    // refused before the module was on.
    ASSERT_EQ(methods, QStringList{"login"});
    EXPECT_TRUE(requests.at(0).contains("******"));
    EXPECT_FALSE(requests.at(0).contains("secret"));

    // Switched off: it stops listening and its label goes.
    saveInternetSettings(main, false);
    EXPECT_FALSE(post(port_, R"({"method":"login"})").answered);
    EXPECT_FALSE(label("lbInternet")->isVisibleTo(&program_->login()));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(OnlineModuleTest, ANewKeyOfTheClubsPagesOpensThemOnceSaved) {
    TfrmMain& main = startMainWindow(0);
    saveInternetSettings(main, true);
    const QByteArray ask = R"({"method":"get_pvl_id","id":"9"})";
    EXPECT_EQ(post(port_, ask, {}, "/SERVICE").status, 401) << "no key made yet";

    QString key;
    whenShown<TfrmGenSetNew>([&](TfrmGenSetNew& form) {
        // The click on btStatKey opens a modal dialog and does not return until it is closed. The
        // zero timer is queued before the click, so it runs inside the dialog's own event loop,
        // reads the key and accepts.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Without a dialog the key stays empty, and the check of its length below fails the
            // test.
            if (!dialog) return;
            key = dialog->findChild<QLineEdit*>(QStringLiteral("edKey"))->text();
            dialog->accept();
        });
        form.btStatKey->click();
        // The new key counts from the moment the settings are saved, so the form is saved and not
        // just closed.
        form.bbSave->click();
    });
    main.command(QStringLiteral("Inetmod1"))->trigger();
    ASSERT_EQ(key.size(), 43);
    const HttpAnswer served = post(port_, ask, key.toLatin1(), "/SERVICE");
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, R"({"result" :{"json_code" :"20","pvl_id":"1000"},"error" : "0","id" : "9"})");
    // Making a key does not open the path to callers who send none.
    EXPECT_EQ(post(port_, ask, {}, "/SERVICE").status, 401);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(OnlineModuleTest, AnAddressInUseIsReportedOnceWhileTheRetriesGoOnAndTheFreedPortIsTaken) {
    // The port is occupied before the program starts, so the module's very first attempt to listen
    // fails.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, quint16(port_)));
    // The program reads its settings from the workstation's file as it starts.
    IniFile ini;
    ini.setValue(QStringLiteral("Settings"), QStringLiteral("InternetReservations"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("Settings"), QStringLiteral("ListenIP"), QStringLiteral("127.0.0.1"));
    ini.setValue(QStringLiteral("Settings"), QStringLiteral("ListenPort"), QString::number(port_));
    ASSERT_TRUE(ini.save(iniFilePath()));
    TfrmMain& main = startProgram().mainWindow();
    const QString place = QStringLiteral("Internet module on. 127.0.0.1:%1").arg(port_);
    EXPECT_EQ(boxes_, std::vector<int>{6240});
    EXPECT_EQ(label("lbInternet")->text(), place + QStringLiteral(" not connected"));
    // The retries, reporting or silent, show no second box while the port stays taken.
    for (int i = 0; i < 3; ++i) {
        // Three rounds of both timers give six ticks on the occupied port, and the list of boxes
        // must still hold its single entry.
        fire(&main, "Timer1");
        fire(&main, "TimerRecon");
    }
    EXPECT_EQ(boxes_, std::vector<int>{6240});
    EXPECT_EQ(label("lbInternet")->text(), place + QStringLiteral(" not connected"));

    squatter.close();
    // One tick after the port is freed is enough: the module listens, and the label loses its "not
    // connected".
    fire(&main, "TimerRecon");
    EXPECT_EQ(label("lbInternet")->text(), place);
    // The log-in itself fails for this user; what counts is that an answer came from the port.
    EXPECT_TRUE(post(port_, R"({"method":"login","username":"nobody","password":"x","id":"1"})").answered);
    EXPECT_EQ(boxes_, std::vector<int>{6240});
}

// A member books from the portal while the desk runs: the planner shows his line in the slot.
// It needs the portal's booking methods and the members' password hashes; without them (a
// branch of the program that does not have them yet) there is nothing to book through.
#if __has_include("online/booking_methods.h") && __has_include("platform/password_hash.h")
#include "platform/password_hash.h"
#include "reservations/ui/planner_window.h"

#include <QJsonDocument>
#include <QJsonObject>

TEST_F(OnlineModuleTest, AMembersBookingOverHttpShowsInThePlanner) {
    // Switched on before the member's password is hashed and switched off again at the end, so
    // that later tests hash in the usual way.
    setFastPasswordHashing(true);
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, ClubID, Amount, Minutes, UserName, Password, Status) "
                 "VALUES (21, 'Di', 'Eck', 0, 0, 0, 0, 0, 'jan', ?, 1)",
            {hashPassword(QStringLiteral("secret"))});
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Tanning, UseWithIns) "
                 "VALUES (1, 'Tennis', '01:00:00', ?, ?, ?, ?, ?)",
            {true, false, false, false, false});
    // Court 1 has ID 6, which the booking names as its activity_id, and is open from 08:00 to
    // 22:00, so 18:00 falls within its hours.
    execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, "
                 "ResComplete, ClubcardRes, ChildCare, PriceInclVat, OrderNo) "
                 "VALUES (6, 1, 'Court 1', 4, '08:00:00', '22:00:00', 0, ?, ?, ?, ?, ?, ?, 0, 1)",
            {true, true, false, false, false, false});
    IniFile ini;  // a free booking without an inscription
    ini.setValue(QStringLiteral("Settings"), QStringLiteral("BookMinCardWithoutInscr"), QStringLiteral("1"));
    ASSERT_TRUE(ini.save(iniFilePath()));
    TfrmMain& main = startMainWindow(0);
    ASSERT_TRUE(ws().BookMinCardWithoutInscr);
    saveInternetSettings(main, true);

    // The stored hash is of "secret" and the request sends "SECRET": the log-in must succeed
    // although the case differs.
    const HttpAnswer login = post(port_, R"({"method":"login","username":"jan","password":"SECRET","id":"7"})");
    ASSERT_EQ(login.status, 200) << login.body.constData();
    const QJsonObject result = QJsonDocument::fromJson(login.body).object().value("result").toObject();
    ASSERT_EQ(result.value("client_id").toString(), "21") << login.body.constData();
    const QByteArray token = result.value("token").toString().toLatin1();
    // Tomorrow is used because 18:00 today may already be past when the test runs.
    const QDate day = QDate::currentDate().addDays(1);
    const QByteArray booking = QStringLiteral(R"({"method":"req_reservation","client_id":"21","date_time":"%1 18:00:00",)"
                                              R"("activity_id":"6","count":"1","id":"9"})")
                                   .arg(day.toString(Qt::ISODate))
                                   .toUtf8();
    const HttpAnswer booked = post(port_, booking, token);
    EXPECT_EQ(booked.body, R"({"result" :{"json_code" :"4"},"error" : "0","id" : "9"})");

    main.runCommand("atbReserv");
    TfrmReserv* planner = TfrmReserv::instance();
    ASSERT_NE(planner, nullptr);
    planner->setShownDate(day);
    auto* asg = planner->findChild<QTableWidget*>("asg");
    ASSERT_NE(asg, nullptr);
    // Row 0 of the grid holds the times and column 0 the names, so the slot is where the "18:00"
    // column meets the "Court 1" row. Both stay -1 when no cell fits, which the assertion after
    // the loop catches.
    int row = -1, col = -1;
    for (int r = 0; r < asg->rowCount(); ++r)
        for (int c = 1; c < asg->columnCount(); ++c)
            if (asg->item(0, c) && asg->item(0, c)->text() == "18:00" && asg->item(r, 0) && asg->item(r, 0)->text().startsWith("Court 1"))
                row = r, col = c;
    ASSERT_GE(row, 0);
    // The planner shows the last name first: Name 'Di' and Lastname 'Eck' become "Eck Di".
    EXPECT_EQ(planner->showNames(row, col), QStringList{"Eck Di"});
    setFastPasswordHashing(false);
}
#else
// The same test name is kept in this branch, so the run reports the test as skipped and does not
// silently lose it.
TEST_F(OnlineModuleTest, AMembersBookingOverHttpShowsInThePlanner) {
    GTEST_SKIP() << "the portal's booking methods (online/booking_methods.h) are not part of this build yet";
}
#endif
