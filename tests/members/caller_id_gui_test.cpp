// The caller window on a simulated line: a call lists the members and day visitors the phone
// book knows under the caller's number, with the first one's photo and inscriptions, and is
// noted as missed until answered; missed calls are looked up again and deleted. In the program
// the main window's activation makes the window once, and the caller is handed to the booking
// dialog that is open, else to the Clients page.
#include "app/desk_program.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "members/ui/caller_id_form.h"
#include "platform/phone_calls.h"
#include "reservations/ui/booking_dialog.h"
#include "reservations/ui/multi_slot_dialog.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

class CallerIdWindow : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ASSERT_TRUE(photos_.isValid());
        data_->PhotosDir = photos_.path() + "/";
        for (const auto& [number, name] : {std::pair{10, "Ann"}, {11, "Bob"}})
            insertRow(*data_, "Members", {{"Number", number}, {"Name", name}, {"Lastname", "Peeters"}});
        visitor_ = insertRow(*data_, "DayVisitors", {{"Name", "Vera"}, {"LastName", "Visser"}, {"PhoneShort", "0470112233"}}).toInt();
        for (const auto& [client, phone, member] : {std::tuple{10, "32091234567", true}, {11, "32091234567", true},
                                                    {visitor_, "0470112233", false}})
            execSql(d(), "INSERT INTO Phones (ClientID, Phone, IsMember) VALUES (?, ?, ?)", {client, phone, member});
        const int type = insertRow(*data_, "InscrTypes", {{"Name", "Gold"}}).toInt();
        insertRow(*data_, "Inscriptions", {{"ClientID", 11}, {"SubscrID", type}, {"StartDate", QDate(2026, 6, 1)},
                                           {"EndDate", QDate(2027, 5, 31)}, {"VisitsDone", 4}, {"Status", 1}});
        photo(10, Qt::red, "JPG");
        photo(11, Qt::blue, "BMP");
    }
    void photo(int number, Qt::GlobalColor colour, const char* format) {
        QImage image(40, 50, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(data_->PhotosDir + QString::number(number) + (QByteArray(format) == "JPG" ? ".jpg" : ".bmp"), format));
    }
    // The colour in the middle of the photo shown; invalid when none is.
    static QColor shownPhoto(const TfrmcallerID& w) {
        if (w.fcImPhoto->isHidden()) return {};
        const QImage image = w.fcImPhoto->pixmap().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    static bool reddish(const QColor& c) { return c.isValid() && c.red() > 200 && c.blue() < 60; }
    static bool bluish(const QColor& c) { return c.isValid() && c.blue() > 200 && c.red() < 60; }
    static QStringList column(const QTableWidget* g, int col) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << (g->item(r, col) ? g->item(r, col)->text() : QString());
        return out;
    }
    QTemporaryDir photos_;
    int visitor_ = 0;
};

}  // namespace

TEST_F(CallerIdWindow, ACallListsItsMembersAndIsMissedUntilAnswered) {
    SimulatedPhoneCalls line;
    auto* w = new TfrmcallerID(*data_, &line, {}, {});
    std::unique_ptr<TfrmcallerID> owned(w);
    w->show();
    EXPECT_TRUE(line.running());
    EXPECT_EQ(TfrmcallerID::instance(), w);
    EXPECT_TRUE(w->lbLine->isHidden());

    // A withheld number: nothing listed, nothing noted.
    line.ring("092001122", "");
    EXPECT_EQ(w->dbgCallers->rowCount(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MissedCalls").toInt(), 0);

    line.ring("092001122", "+32 (0)9.123.45.67");
    EXPECT_EQ(w->lbPhoneFrom->text(), "+32 (0)9.123.45.67");
    EXPECT_EQ(column(w->dbgCallers, 0), (QStringList{"Ann  Peeters", "Bob  Peeters"}));
    EXPECT_EQ(column(w->dbgCallers, 1), (QStringList{GetCaption(1408), GetCaption(1408)}));
    EXPECT_EQ(column(w->DBGridMissed, 1), QStringList{"+32 (0)9.123.45.67"});
    EXPECT_EQ(scalar(d(), "SELECT Phone FROM MissedCalls").toString(), "+32 (0)9.123.45.67");
    // The first member is shown at once: his photo (a JPEG), no inscriptions.
    EXPECT_TRUE(reddish(shownPhoto(*w)));
    EXPECT_TRUE(w->DBGridAbo->isVisible());
    EXPECT_EQ(w->DBGridAbo->rowCount(), 0);
    // Moving to the second shows his bitmap and his inscription.
    w->dbgCallers->setCurrentCell(1, 0);
    EXPECT_TRUE(bluish(shownPhoto(*w)));
    ASSERT_EQ(w->DBGridAbo->rowCount(), 1);
    EXPECT_EQ(w->DBGridAbo->item(0, 0)->text(), "Gold");
    EXPECT_EQ(w->DBGridAbo->item(0, 2)->text(), "31.05.2027");
    EXPECT_EQ(w->DBGridAbo->item(0, 4)->text(), "4");

    line.answer();
    EXPECT_EQ(w->DBGridMissed->rowCount(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MissedCalls").toInt(), 0);

    // The day visitor's call: he is listed, nobody's photo or inscriptions stay on screen; the
    // call is not answered and stays.
    line.ring("092001122", "0470 11 22 33");
    EXPECT_EQ(column(w->dbgCallers, 0), QStringList{"Vera Visser"});
    EXPECT_EQ(column(w->dbgCallers, 1), QStringList{GetCaption(443)});
    EXPECT_FALSE(shownPhoto(*w).isValid());
    EXPECT_TRUE(w->DBGridAbo->isHidden());
    // An unknown number lists nobody and is still noted.
    line.ring("092001122", "012 34 56");
    EXPECT_EQ(w->dbgCallers->rowCount(), 0);
    EXPECT_EQ(column(w->DBGridMissed, 1), (QStringList{"0470 11 22 33", "012 34 56"}));
    // Answering the last call takes only its own row away.
    line.answer();
    EXPECT_EQ(column(w->DBGridMissed, 1), QStringList{"0470 11 22 33"});
    // A withheld call answered takes nobody's row.
    line.ring("092001122", "012 34 56");
    line.ring("092001122", "");
    line.answer();
    EXPECT_EQ(column(w->DBGridMissed, 1), (QStringList{"0470 11 22 33", "012 34 56"}));
}

TEST_F(CallerIdWindow, EachAnswerTakesItsOwnCallsRowAndWithheldNumbersAreNotNoted) {
    SimulatedPhoneCalls line;
    std::unique_ptr<TfrmcallerID> w(new TfrmcallerID(*data_, &line, {}, {}));
    w->show();
    line.ring("1", "0470 11 22 33", "A");
    line.ring("1", "012 34 56", "B");
    EXPECT_GT(w->missedCallId("A"), 0);
    // A is answered while B still rings: A's row goes, B's stays, and B answered later goes too.
    line.answer("A");
    EXPECT_EQ(column(w->DBGridMissed, 1), QStringList{"012 34 56"});
    EXPECT_EQ(w->missedCallId("A"), 0);
    line.answer("A");
    EXPECT_EQ(column(w->DBGridMissed, 1), QStringList{"012 34 56"});
    line.answer("B");
    EXPECT_EQ(w->DBGridMissed->rowCount(), 0);

    // A number withheld, whatever the PBX writes in its stead: nothing looked up, nothing noted.
    line.ring("1", "0470112233", "C");
    ASSERT_EQ(column(w->dbgCallers, 0), QStringList{"Vera Visser"});
    for (const char* withheld : {"", "  ", "anonymous", "Restricted", "<unknown>", "+ -"}) {
        SCOPED_TRACE(withheld);
        line.ring("1", withheld);
        EXPECT_EQ(column(w->DBGridMissed, 1), QStringList{"0470112233"});
        EXPECT_EQ(w->lbPhoneFrom->text(), "0470112233");
        EXPECT_EQ(column(w->dbgCallers, 0), QStringList{"Vera Visser"});
    }
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MissedCalls").toInt(), 1);

    // What the line sends is shown as it is, never as markup.
    line.ring("1", "<img src=x>0470");
    EXPECT_EQ(w->lbPhoneFrom->text(), "<img src=x>0470");
    EXPECT_EQ(w->lbPhoneFrom->textFormat(), Qt::PlainText);
    EXPECT_EQ(w->lbLine->textFormat(), Qt::PlainText);
}

TEST_F(CallerIdWindow, ACallersFirstPersonIsReadOnce) {
    execSql(d(), "INSERT INTO Phones (ClientID, Phone, IsMember) VALUES (?, ?, ?)", {11, "0499", true});
    int statusTexts = 0;
    CallerIdHooks hooks;
    hooks.inscriptionStatusText = [&](int) {
        ++statusTexts;
        return QString("st");
    };
    SimulatedPhoneCalls line;
    std::unique_ptr<TfrmcallerID> w(new TfrmcallerID(*data_, &line, hooks, {}));
    w->show();
    line.ring("1", "0499");
    ASSERT_EQ(column(w->dbgCallers, 0), QStringList{"Bob  Peeters"});
    ASSERT_EQ(w->DBGridAbo->rowCount(), 1);
    EXPECT_EQ(statusTexts, 1);
    EXPECT_TRUE(bluish(shownPhoto(*w)));
    // Nor twice when the desk had moved down the last caller's list.
    line.ring("1", "32091234567");
    w->dbgCallers->setCurrentCell(1, 0);
    statusTexts = 0;
    line.ring("1", "0499");
    EXPECT_EQ(statusTexts, 1);
    EXPECT_EQ(w->dbgCallers->currentRow(), 0);
}

TEST_F(CallerIdWindow, MissedCallsAreLookedUpAgainAndDeleted) {
    std::vector<MessageBoxPlan> boxes;
    int answer = mrNo;
    recordBoxes(boxes, [&](const MessageBoxPlan&) { return answer; });
    SimulatedPhoneCalls line;
    std::unique_ptr<TfrmcallerID> w(new TfrmcallerID(*data_, &line, {}, {}));
    w->show();
    line.ring("1", "0470/11.22.33");
    line.ring("1", "+32 9 123 45 67");
    line.ring("1", "0800");
    ASSERT_EQ(w->DBGridMissed->rowCount(), 3);

    // A double click on the first missed call, and Enter on a typed number, look up again.
    w->DBGridMissed->setCurrentCell(0, 0);
    emit w->DBGridMissed->cellDoubleClicked(0, 0);
    EXPECT_EQ(w->nePhone->text(), "0470/11.22.33");
    EXPECT_EQ(column(w->dbgCallers, 0), QStringList{"Vera Visser"});
    w->nePhone->setText("32 09 123 45 67");
    QTest::keyClick(w->nePhone, Qt::Key_Return);
    EXPECT_EQ(column(w->dbgCallers, 0), (QStringList{"Ann  Peeters", "Bob  Peeters"}));

    w->DBGridMissed->setCurrentCell(1, 0);
    w->btDelCall->click();
    EXPECT_EQ(column(w->DBGridMissed, 1), (QStringList{"0470/11.22.33", "0800"}));

    // Delete all asks first: No keeps them, Yes empties the list.
    w->btDelAll->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].number, 287);
    EXPECT_TRUE(boxes[0].defaultNo);
    EXPECT_EQ(w->DBGridMissed->rowCount(), 2);
    answer = mrYes;
    w->btDelAll->click();
    EXPECT_EQ(w->DBGridMissed->rowCount(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MissedCalls").toInt(), 0);
    EXPECT_FALSE(w->btDelAll->isEnabled());
    EXPECT_TRUE(w->DBGridMissed->isEnabled());
    w.reset();
    EXPECT_FALSE(line.running());  // the window stopped its line
    EXPECT_EQ(TfrmcallerID::instance(), nullptr);
}

TEST_F(CallerIdWindow, TheMainWindowMakesOneWindowAndTheCallerGoesToTheDialogOrTheClientsPage) {
    // The program reads the workstation's settings as it starts.
    TfrmMain& main = startProgram().mainWindow();
    ws().UseCallerID = true;
    main.show();
    main.activateWindow();
    // The offscreen platform makes every window it shows the active one, the caller window too.
    (void)QTest::qWaitForWindowActive(&main, 1000);
    TfrmcallerID* w = TfrmcallerID::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isMinimized());
    // No line set up: the window says what to set up.
    EXPECT_TRUE(w->lbLine->isVisibleTo(w));
    EXPECT_EQ(w->lbLine->text(), GetMessageText(7320));
    main.FormActivate();
    EXPECT_EQ(TfrmcallerID::instance(), w);

    // No booking dialog open: the member on the Clients page.
    w->nePhone->setText("32091234567");
    w->btGo->click();
    w->dbgCallers->setCurrentCell(1, 0);
    // The program names the inscription's status.
    ASSERT_EQ(w->DBGridAbo->rowCount(), 1);
    EXPECT_EQ(w->DBGridAbo->item(0, 5)->text(), GetCaption(197));
    w->showNormal();
    w->bbSelect->click();
    EXPECT_EQ(main.memberContext()->current(), 11);
    EXPECT_EQ(main.activePage(), int(pgClients));
    EXPECT_TRUE(w->isMinimized());

    // The planner's booking dialog open: a day visitor becomes the one it holds.
    const QSqlDatabase db = d();
    execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, Tanning) VALUES (1, 'Rooms', '01:00:00', ?, ?, ?, ?, ?)",
            {true, false, false, false, false});
    execSql(db, "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, StartTime, EndTime, minutes, Active, Visible, IsActivity, ResComplete, OrderNo, "
                "PriceInclVat, PriceInclVatNM) VALUES (5, 1, 'Studio', 6, '00:00:00', '23:00:00', 0, ?, ?, ?, ?, 1, 9, 15)",
            {true, true, false, false});
    execSql(db, "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, IBlocked, CBlocked) "
                "VALUES (5, ?, '22:00:00', '23:00:00', 6, 0, 0, 0, ?, ?)",
                {QDate::currentDate(), false, false});
    main.runCommand("atbReserv");
    TfrmResCell* dialog = openPlannerSlot("Studio", "22:00");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    w->nePhone->setText("0470112233");
    w->btGo->click();
    w->bbMinimize->click();
    EXPECT_EQ(dialog->heldDayVisitor().number, visitor_);
    EXPECT_EQ(dialog->heldDayVisitor().name, "Visser Vera");
    EXPECT_EQ(dialog->heldDayVisitor().phone, "0470112233");
    // A member handed to the dialog becomes the main window's member, whose name it shows.
    w->nePhone->setText("32091234567");
    w->btGo->click();
    w->bbSelect->click();
    EXPECT_EQ(main.memberContext()->current(), 10);
    auto* edName = dialog->findChild<QLineEdit*>("edName");
    ASSERT_NE(edName, nullptr);
    EXPECT_TRUE(edName->text().contains("Ann")) << edName->text().toStdString();

    // With the multi-slot dialog open as well, only the one-slot dialog takes the caller; once
    // it is closed the multi-slot dialog does.
    TfrmMulticell multi(*data_, 5, QDate::currentDate(), "Studio", QDate::currentDate().toString("dd.MM.yyyy"), {"22:00"});
    multi.show();
    dialog->holdDayVisitor({});
    w->nePhone->setText("0470112233");
    w->btGo->click();
    w->bbSelect->click();
    EXPECT_EQ(dialog->heldDayVisitor().number, visitor_);
    EXPECT_EQ(multi.heldDayVisitor().number, 0);
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([] { return TfrmResCell::instance() == nullptr || !TfrmResCell::instance()->isVisible(); }, 2000));
    w->bbSelect->click();
    EXPECT_EQ(multi.heldDayVisitor().number, visitor_);
    EXPECT_EQ(multi.heldDayVisitor().phone, "0470112233");
}

TEST_F(CallerIdWindow, ARefusedLogInStaysShownUntilTheSettingsChange) {
    // The PBX answers the challenge, checks the key against the secret "right", and after a
    // refusal closes the line, as it does.
    QTcpServer pbx;
    ASSERT_TRUE(pbx.listen(QHostAddress::LocalHost));
    QByteArray sent;
    int connections = 0;
    QTcpSocket* peer = nullptr;
    QObject::connect(&pbx, &QTcpServer::newConnection, [&] {
        peer = pbx.nextPendingConnection();
        ++connections;
        sent.clear();
        QTcpSocket* p = peer;
        QObject::connect(p, &QTcpSocket::readyRead, [&sent, p] {
            sent += p->readAll();
            for (;;) {
                const qsizetype end = sent.indexOf("\r\n\r\n");
                if (end < 0) return;
                const QByteArray message = sent.left(end);
                sent = sent.mid(end + 4);
                QByteArray id;
                for (const QByteArray& l : message.split('\n'))
                    if (l.startsWith("ActionID: ")) id = l.mid(10).trimmed();
                if (message.contains("Action: Challenge")) {
                    p->write("Response: Success\r\nActionID: " + id + "\r\nChallenge: 12345\r\n\r\n");
                } else if (message.contains("Action: Login")) {
                    EXPECT_FALSE(message.contains("wrong"));
                    EXPECT_FALSE(message.contains("right"));
                    const QByteArray key = QCryptographicHash::hash("12345right", QCryptographicHash::Md5).toHex();
                    if (message.contains("\r\nKey: " + key + "\r\n")) {
                        p->write("Response: Success\r\nActionID: " + id + "\r\nMessage: Authentication accepted\r\n\r\n");
                    } else {
                        p->write("Response: Error\r\nActionID: " + id + "\r\nMessage: Authentication failed\r\n\r\n");
                        p->disconnectFromHost();
                        return;
                    }
                }
            }
        });
    });
    TfrmMain& main = startProgram().mainWindow();
    ws().UseCallerID = true;
    ws().CallerPbxHost = "127.0.0.1";
    ws().CallerPbxPort = pbx.serverPort();
    ws().CallerPbxUser = "desk";
    ws().CallerPbxSecret = "wrong";
    main.show();
    main.activateWindow();
    (void)QTest::qWaitForWindowActive(&main, 1000);
    TfrmcallerID* w = TfrmcallerID::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->lbLine->text(), GetMessageText(7320));  // a line is set up
    const QString refused = GetMessageText(7321).arg("desk");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lbLine->text() == refused; }, 5000)) << w->lbLine->text().toStdString();
    // The closed line after the refusal neither covers it nor brings another try.
    QTest::qWait(300);
    EXPECT_EQ(w->lbLine->text(), refused);
    EXPECT_TRUE(w->lbLine->isVisibleTo(w));
    EXPECT_EQ(connections, 1);
    // The same settings again try nothing.
    main.FormActivate();
    QTest::qWait(100);
    EXPECT_EQ(connections, 1);

    // The secret mended, and the desk's number set: the line logs in, and only calls to that
    // number come to the window.
    ws().CallerPbxSecret = "right";
    ws().CallerPbxExtensions = "201";
    main.FormActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lbLine->isHidden(); }, 5000)) << w->lbLine->text().toStdString();
    EXPECT_EQ(connections, 2);
    peer->write("Event: Newchannel\r\nChannel: SIP/t-1\r\nCallerIDNum: 0470112233\r\nExten: 305\r\nUniqueid: 1\r\n\r\n"
                "Event: Newchannel\r\nChannel: SIP/t-2\r\nCallerIDNum: 012 34 56\r\nExten: 201\r\nUniqueid: 2\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->DBGridMissed->rowCount() > 0; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(column(w->DBGridMissed, 1), QStringList{"012 34 56"});
}
