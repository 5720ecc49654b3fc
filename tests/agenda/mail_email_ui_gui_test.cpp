// The e-mail run's dialogs offscreen: the address dialog during a run (an address still not
// acceptable keeps it open with caption 1539, a good one is saved on the member and queued, a
// closed dialog skips the member) with the run's end message, and the batch settings written to
// the ini only when both entries are whole numbers.
#include "agenda/mail_runs.h"
#include "agenda/ui/mail_email_ui.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "members/member_fields.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

// Two tests drive the mailing dialogs through their own widgets and compare the outcome with the
// database, the ini file and the shared workstation settings. Message boxes are collected in a
// vector by recordBoxes, so their number and text can be checked at any step. The e-mail run opens
// its dialogs itself, which is why the handler for TfrmEmail is set before OpenMailEmailRun is
// called. The settings test shows TfrmMailSet directly and works on state outside the dialog,
// namely ws() and the ini path.
TEST_F(DeskWindowTest, TheAddressDialogKeepsAnAddressThatStillFailsAndSavesAGoodOne) {
    logIn(1, 3);
    const int group = insertRow(*data_, "mailgroups", {{"Name", "Spring"}}).toInt();
    const int doc = insertRow(*data_, "maildocs", {{"Group", group}, {"Subject", "News"}, {"Body", "Hi"}}).toInt();
    // Adds one member and puts it in the group; the second insert is what brings the member into
    // the run.
    const auto member = [&](int number, const char* name, const char* email) {
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status, Sex, EMail) VALUES (?, ?, 'Berg', ?, 1, '0', ?)",
                {number, name, 1000 + number, email});
        insertRow(*data_, "mailgrmembers", {{"Group", group}, {"ClientID", number}});
    };
    // Neither stored address is acceptable as a single address, so both members get a dialog: the
    // first holds a line break, the second a comma.
    member(4, "Ann", "a@b.c\r\nBcc: x@y.z");
    member(5, "Bo", "a@b.c,x@y.z");
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes);
    QStringList titles;
    whenShown<TfrmEmail>([&](TfrmEmail& f) {
        titles << f.windowTitle();
        EXPECT_EQ(f.DBEdit1->text(), "a@b.c\r\nBcc: x@y.z");
        f.DBEdit1->setText("ann@club.be, x@y.z");
        f.bbOK->click();
        EXPECT_TRUE(f.isVisible());
        // A failing ASSERT here leaves this handler, not the whole test, because it returns from
        // the lambda.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.back().text, GetCaption(1539));
        f.DBEdit1->setText("ann@club.be");
        f.bbOK->click();
        // The second member's dialog: closed.
        whenShown<TfrmEmail>([&](TfrmEmail& g) {
            // Set from inside the first handler, after the good address was accepted, so that the
            // next TfrmEmail gets this shorter treatment.
            titles << g.windowTitle();
            g.bbClose->click();
        });
    });
    MailRun run;
    run.group = group;
    run.document = doc;
    OpenMailEmailRun(*data_, nullptr, run);
    EXPECT_EQ(titles, (QStringList{MemberFullNameField("Ann", "", "Berg"), MemberFullNameField("Bo", "", "Berg")}));
    EXPECT_EQ(scalar(d(), "SELECT EMail FROM Members WHERE Number = 4").toString(), "ann@club.be");
    // Closing the dialog leaves the stored address as it was, even though it is not acceptable.
    EXPECT_EQ(scalar(d(), "SELECT EMail FROM Members WHERE Number = 5").toString(), "a@b.c,x@y.z");
    const auto rows = selectRows(*data_, "mailqueue", "1 = 1", {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(valueOf(rows[0], "email").toString(), "ann@club.be");
    EXPECT_EQ(valueOf(rows[0], "MemberNo").toInt(), 4);
    // One box came from the refused address, the other ends the run. Its count is 1 because the
    // skipped member is not counted.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes.back().number, kMsgMailRunDone);
    EXPECT_EQ(boxes.back().text, GetMessageText(kMsgMailRunDone).arg(1));
}

TEST_F(DeskWindowTest, TheBatchSettingsAreWrittenOnlyAsWholeNumbers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Kept so that the last line can put the path back for whatever runs next in this process.
    const QString before = iniFilePath();
    const QString ini = dir.filePath("VLINI.INI");
    setIniFilePath(ini);
    // Starting values that the refused cases must leave alone; 20 is checked again after each of
    // them.
    ws().mailnums = 20;
    ws().mailper = 10;
    std::vector<MessageBoxPlan> boxes;
    recordBoxes(boxes);
    // The order of the rows matters: the accepted one stands last, since the refused ones expect
    // an ini without mailnums and ws() still at 20.
    struct Case {
        const char* nums;
        const char* per;
        bool saved;
    } cases[] = {{"30x", "15", false}, {"30", "", false}, {"0", "15", false}, {"2.5", "15", false}, {" 30 ", "15", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nums) + " / " + c.per);
        boxes.clear();
        TfrmMailSet f;
        f.show();
        EXPECT_EQ(f.edmailnums->text(), QString::number(ws().mailnums));
        EXPECT_EQ(f.edmailper->text(), QString::number(ws().mailper));
        f.edmailnums->setText(c.nums);
        f.edmailper->setText(c.per);
        f.bbSave->click();
        EXPECT_EQ(f.isVisible(), !c.saved);
        // Read from disk anew, so the check sees what was really written and not a copy in memory.
        const IniFile stored = IniFile::load(ini);
        if (c.saved) {
            EXPECT_TRUE(boxes.empty());
            // The entry was " 30 ": blanks around a number are accepted, but not stored.
            EXPECT_EQ(stored.value("Settings", "mailnums").value_or(""), "30");
            EXPECT_EQ(stored.value("Settings", "mailper").value_or(""), "15");
            EXPECT_EQ(ws().mailnums, 30);
            EXPECT_EQ(ws().mailper, 15);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].number, 6180);
            // This also holds for "30" with an empty second entry: one bad entry keeps the good
            // one from being written.
            EXPECT_FALSE(stored.value("Settings", "mailnums").has_value());
            EXPECT_EQ(ws().mailnums, 20);
        }
    }
    // Close leaves without saving.
    TfrmMailSet f;
    f.show();
    f.edmailnums->setText("99");
    f.bbClose->click();
    // The 30 comes from the accepted last case above; the 99 typed here reached neither the file
    // nor ws().
    EXPECT_EQ(IniFile::load(ini).value("Settings", "mailnums").value_or(""), "30");
    EXPECT_EQ(ws().mailnums, 30);
    setIniFilePath(before);
}
