// The scale window under the offscreen platform, on a scale simulated on a pseudo-terminal: the
// scale button's call shows the window and sends the member's commands, the scale's answer fills
// the memo unchanged, Send clears it and sends again, the page hears that the commands went out
// and that the scale answered; Escape closes the window and its port, and what the scale sends
// then reaches no window. A port that is not set or cannot be opened gives its box, naming the
// port, and no window.
#include "agenda/body_scale.h"
#include "agenda/ui/tanita_scale_window.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/device_simulators.h"
#include "tests/support/wait_for.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

class TanitaScaleWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TanitaScaleWindow*>(w)) delete w;
        DeskWindowTest::TearDown();
    }
    static int openWindows() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<TanitaScaleWindow*>(w) != nullptr;
        return n;
    }
    std::vector<MessageBoxPlan> boxes_;
};

TEST_F(TanitaScaleWindowTest, ShowsTheScalesAnswerAndSendsAgainOnSend) {
    BodyScaleSimulator sim;
    ASSERT_TRUE(sim.ok());
    const QByteArray reply = "W  72.4\r\nF  18.2\r\n";
    sim.setReply(reply);
    ws().TanitaPort = 3;
    ws().COM3 = sim.device();

    const QDate birth = QDate::currentDate().addYears(-35);
    QPointer<TanitaScaleWindow> w = ShowTanitaScale(nullptr, 1, birth, 172);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Body-composition scale");
    QSignalSpy sent(w.data(), &TanitaScaleWindow::commandsSent);
    QSignalSpy answered(w.data(), &TanitaScaleWindow::replyArrived);

    ASSERT_TRUE(waitFor([&] { return w->receivedText() == QString::fromLatin1(reply) && sent.count() == 1; }, 5000))
        << w->receivedText().toStdString();
    EXPECT_GE(answered.count(), 1);
    EXPECT_EQ(w->Memo1->toPlainText().remove('\r').remove('\n'), "W  72.4F  18.2");
    EXPECT_TRUE(boxes_.empty());
    const auto frames = sim.frames();
    ASSERT_EQ(frames.size(), 8u);
    EXPECT_EQ(frames[1].bytes, "D12\r\n");
    EXPECT_EQ(frames[4].bytes, "D435\r\n");
    EXPECT_EQ(frames[5].bytes, "D300172\r\n");

    // Send: the memo starts empty, the commands go out once more, the answer comes again.
    sim.setReply("W  72.6\r\n");
    w->btSend->click();
    EXPECT_TRUE(w->Memo1->toPlainText().isEmpty());
    ASSERT_TRUE(waitFor([&] { return w->receivedText() == "W  72.6\r\n"; }, 5000));
    EXPECT_EQ(sim.frames().size(), 16u);
    ASSERT_TRUE(waitFor([&] { return sent.count() == 2; }, 2000));

    // The button again: the open window is reused.
    EXPECT_EQ(ShowTanitaScale(nullptr, 0, birth, 150), w.data());
    EXPECT_EQ(openWindows(), 1);
    ASSERT_TRUE(waitFor([&] { return sim.frames().size() == 24u; }, 5000));
    EXPECT_EQ(sim.frames()[17].bytes, "D11\r\n");
}

TEST_F(TanitaScaleWindowTest, TabsThroughMemoSendCloseAndEscapeClosesThePort) {
    BodyScaleSimulator sim;
    ASSERT_TRUE(sim.ok());
    ws().TanitaPort = 2;
    ws().COM2 = sim.device();
    QPointer<TanitaScaleWindow> w = ShowTanitaScale(nullptr, 0, QDate(2000, 5, 1), 180);
    ASSERT_TRUE(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
    EXPECT_EQ(QApplication::focusWidget(), w->Memo1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->btSend);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->btClose);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->Memo1);

    QTest::keyClick(w->Memo1, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return w.isNull(); }, 2000));
    EXPECT_EQ(openWindows(), 0);
    // The scale goes on talking; nobody listens, and a new window starts empty.
    sim.send("W  80.0\r\n");
    QTest::qWait(100);
    sim.setReply({});
    QPointer<TanitaScaleWindow> again = ShowTanitaScale(nullptr, 0, QDate(2000, 5, 1), 180);
    ASSERT_TRUE(again);
    QTest::qWait(200);
    EXPECT_TRUE(again->receivedText().isEmpty()) << again->receivedText().toStdString();

    // Close: the port is closed and the window goes.
    again->btClose->click();
    ASSERT_TRUE(waitFor([&] { return again.isNull(); }, 2000));
}

TEST_F(TanitaScaleWindowTest, APortNotSetOrNotOpenedGivesItsBoxAndNoWindow) {
    ws().TanitaPort = 0;
    EXPECT_EQ(ShowTanitaScale(nullptr, 0, QDate(2000, 5, 1), 180), nullptr);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, kMsgScalePortNotSet);

    ws().TanitaPort = 4;
    ws().COM4 = QStringLiteral("/nonexistent/ttyVD4");
    EXPECT_EQ(ShowTanitaScale(nullptr, 0, QDate(2000, 5, 1), 180), nullptr);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].number, kMsgScalePortNotOpened);
    EXPECT_TRUE(boxes_[1].text.contains("COM4")) << boxes_[1].text.toStdString();
    EXPECT_TRUE(boxes_[1].text.contains("/nonexistent/ttyVD4")) << boxes_[1].text.toStdString();
    QApplication::processEvents();
    EXPECT_EQ(openWindows(), 0);
}

}  // namespace
