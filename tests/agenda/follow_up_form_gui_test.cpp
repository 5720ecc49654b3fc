// The follow-up editor: a new company follow-up opened through the Companies page's hook and
// saved with its expiry moved to its start, the member page's hook on the member's follow-ups
// only, a view that cannot be changed, and the documents sheet of a stored follow-up (linked by a
// copy, opened through the recording opener).
#include "agenda/follow_ups.h"
#include "agenda/ui/follow_up_form.h"
#include "app/desk_program.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "members/ui/company_page.h"
#include "platform/document_opener.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

TEST_F(DeskWindowTest, ANewCompanyFollowUpIsSavedWithItsExpiryNoEarlierThanItsStart) {
    startProgram();
    const auto& open = data_->hooks().get<CompanyWindowHooks>().openFollowUp;
    ASSERT_TRUE(open);
    whenShown<Tfrmfollowup>([](Tfrmfollowup& f) {
        EXPECT_FALSE(f.pcFollowup->isTabVisible(f.pcFollowup->indexOf(f.tsDocs)));
        EXPECT_TRUE(f.bbSave->isEnabled());
        f.cbType->setCurrentText("Call");
        f.sbPlus->click();
        f.cbType->setCurrentText("CALL");
        f.sbPlus->click();  // the same type in other letters is not added again
        EXPECT_EQ(f.cbType->count(), 1);
        QTest::keyClicks(f.dbeSubject, "Offer");
        f.dtpStart->setDate(QDate(2024, 3, 10));
        f.dtpExpiry->setDate(QDate(2024, 3, 1));
        f.bbSave->click();
    });
    open(nullptr, 17, 0, 0);
    QSqlQuery q = execSql(d(), "SELECT IDComp, CliType, Subject, PlanStDate, PlanExpDate, RelType FROM Relations");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 17);
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toString(), "Offer");
    EXPECT_EQ(q.value(4).toDate(), QDate(2024, 3, 10));
    EXPECT_EQ(q.value(5).toString(), "CALL");
    EXPECT_FALSE(q.next());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM RelType").toInt(), 1);

    // Closed without saving: nothing more.
    whenShown<Tfrmfollowup>([](Tfrmfollowup& f) {
        QTest::keyClicks(f.dbeSubject, "dropped");
        f.bbClose->click();
    });
    open(nullptr, 17, 0, 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Relations").toInt(), 1);
}

// The member page's hook keys a new follow-up to the member and opens only the member's own: a
// company's follow-up under the same number is not shown.
TEST_F(DeskWindowTest, TheMemberPagesHookOpensTheEditorOnTheMembersFollowUps) {
    startProgram();
    const auto& open = data_->hooks().get<CompanyWindowHooks>().openMemberFollowUp;
    ASSERT_TRUE(open);
    whenShown<Tfrmfollowup>([](Tfrmfollowup& f) {
        QTest::keyClicks(f.dbeSubject, "Visit");
        f.bbSave->click();
    });
    open(nullptr, 17, 0, 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Relations WHERE IDComp = 17 AND CliType = 1 AND Subject = 'Visit'").toInt(), 1);

    const int company = insertRow(*data_, "Relations", {{"IDComp", 17}, {"CliType", 0}, {"Subject", "Offer"}}).toInt();
    bool shown = false;
    QObject guard;  // the check goes with the test when no editor runs it
    QTimer::singleShot(0, &guard, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<Tfrmfollowup*>(w); f && f->isVisible()) {
                shown = true;
                f->bbClose->click();
            }
    });
    open(nullptr, 17, company, 2);
    EXPECT_FALSE(shown);
}

TEST_F(DeskWindowTest, AViewedFollowUpCannotBeChangedAndItsDocumentsOpenThroughTheOpener) {
    const int id = insertRow(*data_, "Relations", {{"IDComp", 17}, {"CliType", 1}, {"Subject", "Visit"}}).toInt();
    RecordingDocumentOpener opener;
    {
        Tfrmfollowup view(*data_, FollowUpMode::View, kFollowUpMember, 17, id, opener);
        ASSERT_TRUE(view.found());
        EXPECT_EQ(view.dbeSubject->text(), "Visit");
        EXPECT_FALSE(view.bbSave->isEnabled());
        EXPECT_FALSE(view.dbeSubject->isEnabled());
        EXPECT_FALSE(view.sbNewDocs->isEnabled());
        view.bbSaveClick();
        EXPECT_EQ(view.savedId(), 0);
    }
    // Another member's follow-up is not opened.
    EXPECT_FALSE(Tfrmfollowup(*data_, FollowUpMode::Edit, kFollowUpMember, 18, id, opener).found());

    QTemporaryDir outside;
    const QString chosen = outside.filePath("offer.pdf");
    {
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 offer");
    }
    Tfrmfollowup edit(*data_, FollowUpMode::Edit, kFollowUpMember, 17, id, opener);
    edit.chooseFile = [&](QWidget*) { return chosen; };
    ASSERT_TRUE(edit.pcFollowup->isTabVisible(edit.pcFollowup->indexOf(edit.tsDocs)));
    edit.sbNewDocs->click();
    ASSERT_EQ(edit.dbgDocs->rowCount(), 1);
    const QString stored = edit.dbgDocs->item(0, 1)->text();
    EXPECT_TRUE(stored.startsWith(QString::number(id) + "_") && stored.endsWith("_offer.pdf")) << stored.toStdString();
    edit.sbEditDocs->click();
    EXPECT_EQ(opener.opened, QStringList({FollowUpDocumentPath(*data_, stored)}));
}
