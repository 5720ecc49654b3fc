// The federation exchange in the running program, offscreen: msKRB at the central station shows
// the wait window and starts the mail-scan tool beside the program; its WM_KRB_MAIL makes the
// program take in the club's set that came in, and the wait window goes.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "platform/secret_store.h"
#include "settings/federation_sets.h"
#include "settings/ui/federation_forms.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/wait_for.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

class FederationExchangeWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
    }
    // A club's data set, signed by the club's own key, as the scan tool files it.
    void clubSetArrives() {
        QTemporaryDir clubDir;
        SecretStore clubSecrets(clubDir.path() + "/secret.key");
        const FederationStationKey key = *LoadOrCreateStationKey(clubDir.path() + "/station.key", clubSecrets);
        FederationSetHead h;
        h.id = 4;
        h.stype = 1;
        h.nfiles = 1;
        h.clubId = 4711;
        h.subject = FederationSubject(1, 4711);
        h.upldate = QDate::currentDate();
        FederationSetData set;
        set.columns = QStringList{"ClubGroupNr", "Name", "Address", "City", "ZipCode", "CountryCode"};
        set.rows.push_back({4711, "Tennis Club", "Court 1", "Gent", "9000", 1});
        FederationSetFiles files;
        ASSERT_TRUE(WriteFederationSet(clubDir.path(), h, set, key, &files));
        ASSERT_TRUE(PublishFederationSet(files));
        const QString in = data_->AppDir + "VM0773/";
        QDir().mkpath(in);
        ASSERT_TRUE(QFile::copy(files.dataPath, in + "4.sqlite"));
        ASSERT_TRUE(QFile::copy(files.headPath, in + "4$.sqlite"));
    }
    std::vector<MessageBoxPlan> boxes_;
};

TEST_F(FederationExchangeWindowTest, TheMenuRunsTheExchangeAndTheScansReportBringsTheSetIn) {
    logIn(1, 7, true);
    TfrmMain& main = startMainWindow(0);
    // After the start, which reads the settings.
    ws().CentralLevel = true;
    ws().InternetCompKRB = true;
    clubSetArrives();
    main.commands().run(QStringLiteral("msKRB"));
    TfrmKRBWait* wait = main.findChild<TfrmKRBWait*>();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TfrmKRBWait*>(w)) wait = f;
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->objectName(), "frmKRBWait");
    EXPECT_EQ(wait->Label1->text(), "KRB");
    EXPECT_EQ(wait->Label2->text(), "Please wait...");
    EXPECT_EQ(wait->size(), QSize(324, 125));
    QPointer<TfrmKRBWait> gone(wait);
    EXPECT_TRUE(waitFor([&] { return scalar(d(), "SELECT COUNT(*) FROM Companies WHERE KRBNo = 4711").toInt() == 1 && !gone; }));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM KRBUploads WHERE SType = 3 AND Orig = 4").toInt(), 1);
    EXPECT_TRUE(QDir(data_->AppDir + "VM0773").entryList({"*.sqlite"}, QDir::Files).isEmpty());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(FederationExchangeWindowTest, WithoutTheExchangesWorkstationTheMenuSaysWhyAndDoesNothing) {
    logIn(1, 7, true);
    TfrmMain& main = startMainWindow(0);
    // After the start, which reads the settings.
    ws().CentralLevel = true;
    ws().InternetCompKRB = false;
    clubSetArrives();
    main.commands().run(QStringLiteral("msKRB"));
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TfrmKRBWait*>(w));
    QTest::qWait(300);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Companies").toInt(), 0);
    EXPECT_EQ(QDir(data_->AppDir + "VM0773").entryList({"*.sqlite"}, QDir::Files).size(), 2);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.back().number, 7220);
}

}  // namespace
