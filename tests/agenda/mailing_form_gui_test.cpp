// The mailing screen under the offscreen platform: opened from the main window's menu entry, a
// group made, a document with an attachment added (its stored name and file), the group deleted
// with its files; the staff user's mode; the run buttons handing the current choice to the runs'
// hooks, with the stop button; the members list with its selection hook, delete and .xlsx export.
#include "agenda/mail_groups.h"
#include "agenda/ui/mailing_form.h"

#include "app/desk_program.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "platform/document_opener.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/xlsx_reader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the mailing forms by clicking their own buttons and then checks the tables, the stored
// files, the recorded message boxes and the hooks. Every test starts with a logged-in user, staff
// user 7, two members and a small PDF outside the mail folder. Dialogs are modal, so the click
// that opens one does not return until it closes; the code that fills it in must be registered
// with whenShown before that click. Message boxes are recorded by number, which lets a test prove
// that a question was asked, or that none was.
class MailingFormTest : public DeskWindowTest {
protected:
    // The base class must set up first, because the login and the inserts below use its data
    // module.
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(1, 4, true);
        insertRow(*data_, "Users", {{"Number", 7}, {"UserName", "ann"}, {"Name", "Ann"}});
        const QString m = "INSERT INTO Members (Number, Name, Lastname, Address, ZipCode, City, IDMethod, EMail) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
        execSql(d(), m, {1, "Eva", "Berg", "Dorp 1", "9000", "Gent", 1001, "eva@example.org"});
        // This member has no e-mail address and a last name that sorts after Berg; the members
        // list test relies on that order.
        execSql(d(), m, {2, "Jan", "Claes", "Markt 2", "8000", "Brugge", 1002, ""});
        QFile f(src_.filePath("price.pdf"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 prices");
    }
    // User 0 makes a general group, any other number a group of that staff user. Returns the ID of
    // the saved group.
    int group(const QString& name, int user = 0) {
        MailGroup g;
        g.name = name;
        g.userId = user;
        return SaveMailGroup(*data_, g, QDateTime::currentDateTime());
    }
    // Writes the membership straight into the table, past the forms, so an open form shows it only
    // after reading again. Task 0 means no task is linked.
    int member(int group, int client, int task = 0, int status = 0) {
        return insertRow(*data_, "mailgrmembers", {{"Group", group}, {"ClientID", client}, {"TaskID", task}, {"Status", status}}).toInt();
    }
    // Call this before the click that opens the file dialog. The path is captured by value because
    // the handler runs after this function has returned, and accept is invoked by name because it
    // is protected in QFileDialog.
    static void choose(const QString& path) {
        whenShown<QFileDialog>([path](QFileDialog& dialog) {
            typeFileName(dialog, path);
            QMetaObject::invokeMethod(&dialog, "accept");
        });
    }
    QString folder() const { return MailDocsFolder(*data_); }

    QTemporaryDir src_;
};

TEST_F(MailingFormTest, FromTheMenuAGroupWithADocumentIsMadeAndDeletedWithItsFile) {
    std::vector<int> boxes;
    // Every question is answered with yes, so the deletions go through and only the recorded
    // numbers tell what was asked.
    recordBoxes(boxes, [](const MessageBoxPlan&) { return mrYes; });
    startProgram();
    TfrmMain* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<TfrmMain*>(w)) main = m;
    ASSERT_TRUE(main);

    // The checks sit in a handler that runs only if the form opens. Without this flag a menu
    // command that opened nothing would pass most of them unnoticed.
    bool worked = false;
    QString storedName;
    int groupId = 0;
    whenShown<TfrmMailing>([&](TfrmMailing& f) {
        worked = true;
        EXPECT_EQ(f.windowTitle(), GetCaption(826));
        EXPECT_TRUE(f.dbgDocs->isVisible());
        EXPECT_FALSE(f.dbgMembers->isVisible());
        EXPECT_EQ(f.dbgGroups->rowCount(), 0);
        // Without a group the group and document buttons do nothing.
        f.sbDelGroup->click();
        f.sbNewDoc->click();
        EXPECT_TRUE(boxes.empty());

        // Registered inside the outer handler, just before the click that opens this second dialog
        // on top of the first.
        whenShown<TfrmEdmailgroup>([](TfrmEdmailgroup& e) {
            e.dbeName->setText("Newsletter");
            e.cbShowOnline->setChecked(true);
            e.bbSave->click();
        });
        f.sbNewGroup->click();
        ASSERT_EQ(f.dbgGroups->rowCount(), 1);
        EXPECT_EQ(f.dbgGroups->item(0, 0)->text(), "Newsletter");
        groupId = f.currentGroup();
        ASSERT_GT(groupId, 0);

        whenShown<TfrmEdmailDoc>([this](TfrmEdmailDoc& e) {
            e.dbeSubject->setText("Our prices");
            choose(src_.filePath("price.pdf"));
            e.btAttachment->click();
            EXPECT_EQ(e.dbeAttachment->text(), "_price.pdf");  // the ID comes with the first save
            e.bbSave->click();
        });
        f.sbNewDoc->click();
        ASSERT_EQ(f.dbgDocs->rowCount(), 1);
        storedName = f.dbgDocs->item(0, 0)->text();
        // The document's ID goes in front of the file name, so document 12 stores 12_price.pdf.
        // Two documents can therefore hold files of the same name without overwriting each other.
        EXPECT_EQ(storedName, QString::number(f.currentDocument()) + "_price.pdf");
        EXPECT_TRUE(f.dbgDocs->item(0, 2)->text().isEmpty());  // neither e-mailed nor printed yet
        EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(storedName)));
        EXPECT_TRUE(ReadMailGroup(*data_, groupId)->showOnline);
        EXPECT_EQ(f.sbNewGroup->toolTip(), GetCaption(1291));

        // Deleting the group takes its documents and their files along after a single question,
        // which is why one box number is expected at the end.
        f.sbDelGroup->click();
        EXPECT_EQ(f.dbgGroups->rowCount(), 0);
        EXPECT_EQ(f.dbgDocs->rowCount(), 0);
        // The menu command returns only once this form is closed, so the checks after it depend on
        // this click.
        f.bbClose->click();
    });
    main->runCommand("msMailing");
    ASSERT_TRUE(worked);
    EXPECT_EQ(boxes, std::vector<int>{kMsgMailGroupDelete});
    // Takes everything after the first underscore: 12_price.pdf gives price.pdf. The name was
    // saved earlier because the grid is empty by now.
    EXPECT_EQ(storedName.section('_', 1), "price.pdf");
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(storedName)));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgroups").toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM maildocs").toInt(), 0);
}

TEST_F(MailingFormTest, TheDocumentIsStoredWithItsFileAndOpenedFromTheFolderOnly) {
    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan&) { return mrYes; });
    const int g = group("Prices");
    // Notes the path it is given instead of starting a program, so the test can compare it with
    // the stored file.
    RecordingDocumentOpener opener;
    TfrmMailing form(*data_, nullptr, 0, &opener);
    ASSERT_EQ(form.currentGroup(), g);
    whenShown<TfrmEdmailDoc>([this](TfrmEdmailDoc& e) {
        choose(src_.filePath("price.pdf"));
        e.btAttachment->click();
        e.bbSave->click();
    });
    form.sbNewDoc->click();
    ASSERT_EQ(form.dbgDocs->rowCount(), 1);
    const QString stored = QDir(folder()).filePath(form.dbgDocs->item(0, 0)->text());
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "%PDF-1.4 prices");
    file.close();
    form.sbOpenDoc->click();
    EXPECT_EQ(opener.opened, QStringList{stored});

    // The status column follows the document's bits.
    MarkMailDocument(*data_, form.currentDocument(), kMailDocPrinted | kMailDocEmailed);
    form.refreshDetail();
    EXPECT_EQ(form.dbgDocs->item(0, 2)->text(), GetCaption(1310) + "+" + GetCaption(1311));

    // A name that leads out of the folder is never opened.
    execSql(d(), "UPDATE maildocs SET attachment = '../../etc/passwd.txt'");
    form.refreshDetail();
    form.sbOpenDoc->click();
    // The one entry is the file opened earlier; the second click gave a message and nothing else.
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(boxes, std::vector<int>{kMsgMailAttachmentNotOpened});

    boxes.clear();
    form.sbDelDoc->click();
    EXPECT_EQ(boxes, std::vector<int>{kMsgMailDocDelete});
    EXPECT_EQ(form.dbgDocs->rowCount(), 0);
}

TEST_F(MailingFormTest, AStaffUsersGroupsShowTheirMembersAndTasks) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (5, 'Fitness')");
    execSql(d(), "INSERT INTO InsTypeFollowUps (IType, Nr, TaskType, Descr) VALUES (5, 2, 1, 'First month mail')");
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, StartDate) VALUES (70, 1, ?)", {QDate(2024, 4, 1)});
    // The task ties the rows above together: type 5 gives "Fitness", type 5 with follow-up 2 gives
    // "First month mail", and enrolment 70 holds the start date. The group member refers to this
    // task, and the form's columns are filled through it.
    const int task = insertRow(*data_, "GeneratedTasks", {{"UserID", 7}, {"ClientID", 1}, {"IType", 5}, {"FollowID", 2},
                                                          {"InscrID", 70}, {"Done", false}})
                         .toInt();
    const int g = group("Week 18", 7);
    member(g, 1, task, 1);
    // With one general and one staff group present, a row count of 1 in both forms shows that
    // neither lists the other's group.
    group("General");

    TfrmMailing general(*data_, nullptr, 0);
    general.show();
    EXPECT_EQ(general.dbgGroups->rowCount(), 1);
    EXPECT_TRUE(general.dbgMembers->isHidden());
    EXPECT_TRUE(general.dbgMembers->isColumnHidden(TfrmMailing::mcInsType));
    EXPECT_EQ(general.lbDocs->text(), GetCaption(831));

    std::unique_ptr<TfrmMailing> form(TfrmMailing::CreateForUser(*data_, nullptr, 7));
    // A widget counts as visible only when its window is shown, so without this call the checks
    // for hidden parts would pass for the wrong reason.
    form->show();
    EXPECT_EQ(form->windowTitle(), GetCaption(826) + ": Ann");
    EXPECT_EQ(form->lbDocs->text(), GetCaption(24));
    EXPECT_FALSE(form->dbgDocs->isVisible());
    EXPECT_FALSE(form->pnDocTools->isVisible());
    EXPECT_FALSE(form->sbNewGroup->isVisible());
    EXPECT_FALSE(form->sbMembers->isVisible());
    ASSERT_TRUE(form->dbgMembers->isVisible());
    ASSERT_EQ(form->dbgGroups->rowCount(), 1);
    ASSERT_EQ(form->dbgMembers->rowCount(), 1);
    for (int c : {int(TfrmMailing::mcInsType), int(TfrmMailing::mcStartdate), int(TfrmMailing::mcfollowup)})
        EXPECT_FALSE(form->dbgMembers->isColumnHidden(c));
    EXPECT_EQ(form->dbgMembers->item(0, TfrmMailing::mcLastName)->text(), "Berg");
    EXPECT_EQ(form->dbgMembers->item(0, TfrmMailing::mcInsType)->text(), "Fitness");
    EXPECT_EQ(form->dbgMembers->item(0, TfrmMailing::mcfollowup)->text(), "First month mail");
    EXPECT_EQ(form->dbgMembers->item(0, TfrmMailing::mcStatus)->text(), QStringLiteral("\u2611"));
    // A staff user's form has no document list, so the run carries document 0 together with the
    // user and the group.
    const MailRun run = form->currentRun();
    EXPECT_EQ(run.user, 7);
    EXPECT_EQ(run.group, g);
    EXPECT_EQ(run.document, 0);
}

TEST_F(MailingFormTest, TheRunButtonsHandTheChoiceToTheRunsAndStopEndsOne) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    const int g = group("Prices");
    MailDocument doc;
    doc.group = g;
    ASSERT_TRUE(SaveMailDocument(*data_, doc, {}, folder(), QDateTime::currentDateTime()).saved());
    TfrmMailing form(*data_, nullptr, 0);
    form.show();
    EXPECT_EQ(form.cbSortBy->count(), 3);
    EXPECT_EQ(form.cbSortBy->currentIndex(), 0);

    // Nothing installed: every run answers 501.
    for (QPushButton* b : {form.bbPrint, form.bbEmail, form.bbLabels, form.bbMailSet}) b->click();
    EXPECT_EQ(boxes, (std::vector<int>{501, 501, 501, 501}));
    boxes.clear();

    // The hooks are filled in after the form was built, so the form has to look them up at the
    // click and not keep a copy from its constructor.
    MailingRunHooks& hooks = data_->hooks().get<MailingRunHooks>();
    std::vector<MailRun> runs;
    std::vector<bool> goOn;
    hooks.printLetters = [&](QWidget* owner, const MailRun& run) {
        EXPECT_EQ(owner, &form);
        runs.push_back(run);
        // The return value tells the run whether to go on. It is true here and false after the
        // stop button, so a run has to ask after each piece of work and end itself; the form does
        // not break it off.
        goOn.push_back(run.progress(1, 2));
        form.bbStop->click();  // pressed while the run works
        goOn.push_back(run.progress(2, 2));
    };
    hooks.labels = [&](QWidget*, const MailRun& run) { runs.push_back(run); };
    int settings = 0;
    hooks.mailSettings = [&](QWidget*) { ++settings; };
    form.cbprintall->setChecked(true);
    form.cbSortBy->setCurrentIndex(2);
    form.bbPrint->click();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].user, 0);
    EXPECT_EQ(runs[0].group, g);
    EXPECT_EQ(runs[0].document, doc.id);
    EXPECT_TRUE(runs[0].printAll);
    EXPECT_EQ(runs[0].sort, MailSort::Family);
    EXPECT_EQ(goOn, (std::vector<bool>{true, false}));
    // The next run starts with the stop taken back.
    form.cbprintall->setChecked(false);
    form.cbSortBy->setCurrentIndex(1);
    form.bbLabels->click();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[1].printAll);
    EXPECT_EQ(runs[1].sort, MailSort::ZipCode);
    // The stop from the previous run must be cleared when a new one starts, or this run would end
    // at its first step. The copied callback is called after the click has returned, which works
    // because the form still exists.
    EXPECT_TRUE(runs[1].progress(1, 1));
    form.bbMailSet->click();
    EXPECT_EQ(settings, 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MailingFormTest, TheMembersListAddsThroughTheSelectionDeletesAndExports) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    const int g = group("Prices");
    member(g, 2);
    TfrmMailMembers list(*data_, g);
    list.show();
    ASSERT_EQ(list.dbgMembers->rowCount(), 1);
    list.bbAdd->click();
    EXPECT_EQ(boxes, std::vector<int>{501});

    // The selection adds its members; the list shows them when it is back.
    data_->hooks().get<MailSelectionHook>().open = [&](QWidget* owner, int group) {
        EXPECT_EQ(owner, &list);
        member(group, 1);
    };
    list.bbAdd->click();
    ASSERT_EQ(list.dbgMembers->rowCount(), 2);
    // Berg comes first although she was added after Claes, so the list does not simply follow the
    // order of adding.
    EXPECT_EQ(list.dbgMembers->item(0, 3)->text(), "Berg");

    QTemporaryDir out;
    const QString path = out.filePath("members.xlsx");
    choose(path);
    auto* excel = list.findChild<QAction*>("miExcel");
    ASSERT_TRUE(excel);
    EXPECT_EQ(excel->text(), "->Excel");
    excel->trigger();
    ASSERT_TRUE(QFile::exists(path));
    const std::vector<XlsxSheet> sheets = ReadXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    // One header row and two members; the rows below are in the order of the list.
    ASSERT_EQ(sheets[0].rows.size(), 3u);
    EXPECT_EQ(sheets[0].rows[0][3].value, GetCaption(3));
    EXPECT_EQ(sheets[0].rows[1][0].value, "1001");
    EXPECT_EQ(sheets[0].rows[2][3].value, "Claes");
    EXPECT_EQ(sheets[0].rows[1][9].value, "eva@example.org");

    // Reads the same file with a second, independent library, so a mistake shared by the writer
    // and the test's own reader would still show.
    const OpenpyxlRead read = ReadWithOpenpyxl(path);
    if (!read.installed) {
        // A missing library counts as a failure and not as a skip, so this check cannot drop out
        // silently.
        ADD_FAILURE() << "python3-openpyxl is not installed";
    } else {
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        const QStringList& lines = read.rows;
        ASSERT_EQ(lines.size(), 3);
        // Empty fields keep their place between the bars, so the address stays in column 9, as in
        // the check above. The first field is the member's IDMethod value 1001 and not the number
        // 1.
        EXPECT_EQ(lines[1], "1001|Eva||Berg|Dorp 1 |9000|Gent|||eva@example.org");
        EXPECT_EQ(lines[2].section('|', 0, 0), "1002");
    }

    // Delete takes the current row, without asking.
    list.dbgMembers->selectRow(0);
    boxes.clear();
    list.bbDelete->click();
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(list.dbgMembers->rowCount(), 1);
    EXPECT_EQ(list.dbgMembers->item(0, 3)->text(), "Claes");
}

}  // namespace
