// The main window's Export menu and the general settings' bulk export: the entries show by the
// links set, "-> FL" reads "-> LF" with the VIVO link, FL1 on the member shown writes his line
// (read back by Python's csv module) and tells it with caption 918; the bulk export lists the
// members chosen in the member search under its progress and tells the count once.
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "members/ui/member_page.h"
#include "members/ui/member_search_form.h"
#include "memberships/ui/mass_change_progress.h"
#include "settings/member_export_files.h"
#include "settings/ui/general_settings_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>

using namespace vd;
using namespace vd::test;

namespace {

class MemberExportsWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ASSERT_TRUE(out_.isValid());
        addAnnAndBo();
        recordBoxes(boxes_);
    }
    QString file(const char* name) const { return out_.path() + QLatin1Char('/') + QLatin1String(name); }
    std::optional<QJsonArray> readByCsv(const QString& path, const QString& delimiter) {
        const QString python = QStandardPaths::findExecutable("python3");
        if (python.isEmpty()) return std::nullopt;
        QProcess p;
        p.start(python, {"-c",
                         "import csv, json, sys\n"
                         "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                         "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))\n",
                         path, delimiter});
        p.waitForFinished(30000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }
    std::vector<MessageBoxPlan> boxes_;
    QTemporaryDir out_;
};

}  // namespace

TEST_F(MemberExportsWindowTest, FlOnTheMemberShownWritesHisLineAndTheMenuFollowsTheLinks) {
    TfrmMain& main = startMainWindow(10);
    EXPECT_FALSE(main.findChild<QMenu*>("mExport")->menuAction()->isVisible());  // no link set
    // The links set (as the Exports page saves them): the next activation follows them.
    ws().LinkToFL = true;
    ws().LinkToVIVO = true;
    ws().DirLinkFL = file("fitlinxx.txt");
    activate(main);
    main.ShowMember(10);
    EXPECT_TRUE(main.command("FL1")->isVisible());
    EXPECT_EQ(main.command("FL1")->text(), "-> LF");
    EXPECT_FALSE(main.command("PS1")->isVisible());  // no fitness-test database found at start
    EXPECT_FALSE(main.command("HS1")->isVisible());
    auto* menu = main.findChild<QMenu*>("mExport");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->menuAction()->isVisible());
    auto* mark = main.findChild<QLabel*>("lbFl");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisibleTo(&main));
    EXPECT_EQ(mark->text(), "LF");

    main.runCommand("FL1");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, GetCaption(kCaptionMemberExported));
    const auto rows = readByCsv(file("fitlinxx.txt"), ";");
    if (!rows) GTEST_SKIP() << "python3 missing";
    ASSERT_EQ(rows->size(), 2);  // the header and Bo
    const QJsonArray bo = (*rows)[1].toArray();
    EXPECT_EQ(bo.size(), 16);
    EXPECT_EQ(bo[1].toString(), "Berg");
    EXPECT_EQ(bo[2].toString(), "Bo");

    // Without a file name the entry does nothing at all.
    ws().DirLinkFL.clear();
    main.runCommand("FL1");
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(MemberExportsWindowTest, TheBulkExportWritesTheChosenMembersAndTellsOnce) {
    ws().DirLinkHS = file("hs.csv");
    TfrmGenSetNew form(*data_, GeneralSettingsPage::Exports);
    auto* button = form.findChild<QPushButton*>("btExport2");
    ASSERT_NE(button, nullptr);
    std::vector<int> steps;
    RunProgress::setStepObserver([&steps](QProgressDialog&, int done) { steps.push_back(done); });
    whenShown<TfrmSearch>([](TfrmSearch& s) { s.bbClose->click(); });
    button->click();
    RunProgress::setStepObserver({});
    EXPECT_EQ(steps.back(), 2);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, kMsgBulkExportDone);
    EXPECT_TRUE(boxes_[0].text.contains("2"));
    const auto rows = readByCsv(file("hs.csv"), ",");
    if (!rows) GTEST_SKIP() << "python3 missing";
    ASSERT_EQ(rows->size(), 3);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ((*rows)[i].toArray().size(), 19);
}
