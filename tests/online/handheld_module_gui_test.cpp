// The handheld order server in the desk program under the offscreen platform: with ModesVis12
// on it listens from the start on PDAPOrt and the login form says so; a port taken by another
// program is shown " not connected" and taken within a tick of the timer once it is free.
#include "app/desk_program.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/ui/login_form.h"
#include "core/ui/main_window.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/handheld_client.h"

#include <QLabel>
#include <QTcpServer>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

class HandheldModuleTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
        port_ = freePort();
        ASSERT_GT(port_, 0);
    }
    // The workstation's file as the program reads it at start.
    void writeSettings(bool on) {
        IniFile ini;
        ini.setValue(QStringLiteral("Settings"), QStringLiteral("ModesVis12"), on ? QStringLiteral("1") : QStringLiteral("0"));
        ini.setValue(QStringLiteral("Settings"), QStringLiteral("PDAPOrt"), QString::number(port_));
        ASSERT_TRUE(ini.save(iniFilePath()));
    }
    QLabel* lbpda() { return program_->login().findChild<QLabel*>(QStringLiteral("lbpda")); }

    std::vector<int> boxes_;
    int port_ = 0;
};

}  // namespace

TEST_F(HandheldModuleTest, SwitchedOnItListensFromTheStartAndTheLoginFormSaysSo) {
    writeSettings(true);
    startProgram().mainWindow();
    ASSERT_NE(lbpda(), nullptr);
    EXPECT_EQ(lbpda()->text(), QStringLiteral("PDA module on. Port =%1").arg(port_));
    EXPECT_TRUE(lbpda()->isVisibleTo(&program_->login()));
    HandheldTestClient handheld;
    ASSERT_TRUE(handheld.connectTo(quint16(port_)));
    EXPECT_EQ(handheld.request("ALIVE"), QByteArray("YES"));
    EXPECT_EQ(handheld.request("GETPOSLIST"), QByteArray("Please log in"));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(HandheldModuleTest, SwitchedOffThereIsNoServer) {
    writeSettings(false);
    startProgram().mainWindow();
    EXPECT_FALSE(lbpda()->isVisibleTo(&program_->login()));
    HandheldTestClient handheld;
    EXPECT_FALSE(handheld.connectTo(quint16(port_), 500));
}

TEST_F(HandheldModuleTest, APortInUseIsShownNotConnectedUntilItIsFree) {
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::Any, quint16(port_)));
    writeSettings(true);
    TfrmMain& main = startProgram().mainWindow();
    EXPECT_EQ(lbpda()->text(), QStringLiteral("PDA module on. Port =%1 not connected").arg(port_));
    EXPECT_TRUE(boxes_.empty());  // no box: the label and the log tell
    auto* timer = main.findChild<QTimer*>(QStringLiteral("TimerPda"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(lbpda()->text(), QStringLiteral("PDA module on. Port =%1 not connected").arg(port_));
    squatter.close();
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(lbpda()->text(), QStringLiteral("PDA module on. Port =%1").arg(port_));
    HandheldTestClient handheld;
    ASSERT_TRUE(handheld.connectTo(quint16(port_)));
    EXPECT_EQ(handheld.request("ALIVE"), QByteArray("YES"));
}
