// One template printed for every member of a search: each member's merged file in LinkedRTF under
// IDMethod, Number and the template's name, written anew by a rerun, one letter printed each; the
// form that runs it, and the main menu's entry that opens the form.
#include "agenda/document_printing.h"
#include "agenda/ui/print_docs_form.h"
#include "billing/document_print.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/ui/main_window.h"
#include "members/ui/member_search_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

// Takes the printer's place in these tests. It keeps the plain text of each report's head in call
// order and answers with accept, so a test can count the letters and make the printer refuse.
class RecordingOutput : public DocumentOutput {
public:
    // The text is stored before the answer is given, so a refused letter leaves an entry too. A
    // report without a head adds an empty string, which keeps one entry per call.
    bool output(const DocumentReport& report, bool) override {
        texts << (report.head ? report.head->toPlainText() : QString());
        return accept;
    }
    QStringList texts;
    bool accept = true;
};

// A file that cannot be opened reads as empty, so a missing file fails a contains() check instead
// of stopping the test.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DocumentPrintingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the inserts
        // below would run with no database to write to.
        if (IsSkipped()) return;
        // The first two members share identification 900 on purpose: only the number can keep
        // their files apart.
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, Lastname) VALUES (1234, '900', 'Eva', 'Smit')");
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, Lastname) VALUES (1235, '900', 'Bo', 'Berg')");
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, Lastname) VALUES (1236, '902', 'Al', 'Dam')");
        tpl_ = writeTemplate("welcome.rtf", "{\\rtf1\\ansi Dear @[MemberFullName]@\\par}");
    }
    // Opening with WriteOnly truncates, so a second call with the same name replaces the template
    // under an unchanged path. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value. The file is closed when f goes out of scope, before the
    // caller uses the path.
    QString writeTemplate(const QString& name, const QByteArray& content) {
        const QString path = db().appDir() + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QString out(const QString& name) const { return QDir(data_->LinkedRTFDir).filePath(name); }
    // Must match the rows inserted in SetUp: the number finds the member, while the identification
    // given here goes into the file name.
    std::vector<PrintDocumentMember> members() const { return {{1234, "900"}, {1235, "900"}, {1236, "902"}}; }
    QString tpl_;
};

TEST(PrintedDocumentName, HoldsIdentificationNumberAndTemplateAsAPlainName) {
    struct Case {
        const char* id;
        int number;
        const char* tpl;
        const char* name;
    };
    // The name is identification, number and template base name joined by underscores. Outer
    // blanks of the identification are trimmed, and a slash or line break inside it becomes an
    // underscore, so "../.." with number 7 gives ".._.._7_a.rtf". An empty identification keeps
    // its underscore. The template's folder is dropped with either kind of slash.
    for (const Case& c : {Case{"900", 1234, "welcome.rtf", "900_1234_welcome.rtf"},
                          Case{" 900 ", 1234, "/home/club/letters/welcome.rtf", "900_1234_welcome.rtf"},
                          Case{"../..", 7, "C:\\letters\\a.rtf", ".._.._7_a.rtf"}, Case{"", 5, "a.rtf", "_5_a.rtf"},
                          Case{"a/b\nc", 5, "a.rtf", "a_b_c_5_a.rtf"}})
        EXPECT_EQ(PrintedDocumentName(c.id, c.number, c.tpl), c.name) << c.id;
}

TEST_P(DocumentPrintingTest, EachMemberGetsHisOwnMergedFileAndLetterAndARerunOverwrites) {
    RecordingOutput output;
    std::vector<int> steps;
    const PrintDocumentsRun run = PrintDocumentForMembers(*data_, output, tpl_, members(), [&](int done, int total) {
        // Whole-number division: for three members 100/3, 200/3 and 300/3 give 33, 66 and 100, so
        // done counts from 1 and includes the member just finished.
        steps.push_back(done * 100 / total);
        return true;
    });
    EXPECT_EQ(run.message, 0);
    EXPECT_EQ(run.printed, 3);
    EXPECT_EQ(steps, (std::vector<int>{33, 66, 100}));
    // The same identification twice: two files, one per member.
    EXPECT_EQ(run.files, (QStringList{out("900_1234_welcome.rtf"), out("900_1235_welcome.rtf"), out("902_1236_welcome.rtf")}));
    EXPECT_TRUE(readFile(out("900_1234_welcome.rtf")).contains("Dear Eva"));
    EXPECT_TRUE(readFile(out("900_1235_welcome.rtf")).contains("Dear Bo"));
    ASSERT_EQ(output.texts.size(), 3);
    EXPECT_TRUE(output.texts[0].contains("Dear Eva")) << output.texts[0].toStdString();
    EXPECT_TRUE(output.texts[2].contains("Dear Al"));

    // A rerun with another template of the same name writes each file anew.
    writeTemplate("welcome.rtf", "{\\rtf1\\ansi Hello @[MemberFullName]@\\par}");
    // tpl_ still holds the same path, so this run reads the text just written there. It also shows
    // that the progress function may be left out.
    EXPECT_EQ(PrintDocumentForMembers(*data_, output, tpl_, members()).printed, 3);
    EXPECT_TRUE(readFile(out("900_1234_welcome.rtf")).contains("Hello Eva"));
    // Looks for the old word as well, since a file that was appended to would pass the check
    // above.
    EXPECT_FALSE(readFile(out("900_1234_welcome.rtf")).contains("Dear"));
    // Still three files: the rerun reuses the names instead of adding copies beside them.
    EXPECT_EQ(QDir(data_->LinkedRTFDir).entryList(QDir::Files).size(), 3);

    // A template without fields still gives one file per member.
    const QString fixed = writeTemplate("notice.rtf", "{\\rtf1\\ansi Closed on Monday\\par}");
    EXPECT_EQ(PrintDocumentForMembers(*data_, output, fixed, members()).files.size(), 3);
    EXPECT_EQ(readFile(out("900_1235_notice.rtf")), "{\\rtf1\\ansi Closed on Monday\\par}");
}

TEST_P(DocumentPrintingTest, NothingOrAMessageWhenTheRunCannotGoOn) {
    RecordingOutput output;
    // An empty template path and an empty member list both end the run before the output is
    // called.
    EXPECT_EQ(PrintDocumentForMembers(*data_, output, QString(), members()).printed, 0);
    EXPECT_EQ(PrintDocumentForMembers(*data_, output, tpl_, {}).printed, 0);
    EXPECT_TRUE(output.texts.isEmpty());
    EXPECT_EQ(PrintDocumentForMembers(*data_, output, db().appDir() + "missing.rtf", members()).message,
              kMsgPrintDocTemplateUnreadable);
    // A stop from the progress ends the run after that member.
    const PrintDocumentsRun stopped = PrintDocumentForMembers(*data_, output, tpl_, members(), [](int, int) { return false; });
    EXPECT_TRUE(stopped.stopped);
    // The progress function is asked after a member is done, so a refusal at the first call still
    // leaves one letter printed, not none.
    EXPECT_EQ(stopped.printed, 1);
    // A printer that refuses ends the run with its message.
    output.accept = false;
    const PrintDocumentsRun refused = PrintDocumentForMembers(*data_, output, tpl_, members());
    EXPECT_EQ(refused.message, kMsgDocumentNotPrinted);
    // Only accepted letters count: the first refusal ends the run at zero.
    EXPECT_EQ(refused.printed, 0);
    // A folder that cannot take the file.
    output.accept = true;
    // Puts a plain file where the folder was, so no file can be created below it. cleanPath
    // removes a trailing slash, with which the path could not be opened as a file. This case comes
    // last because it destroys the folder the others write to.
    QDir(data_->LinkedRTFDir).removeRecursively();
    QFile blocker(QDir::cleanPath(data_->LinkedRTFDir));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(PrintDocumentForMembers(*data_, output, tpl_, members()).message, kMsgPrintDocNotSaved);
}

TEST_P(DocumentPrintingTest, TheFormPrintsForTheSearchResult) {
    RecordingOutput output;
    // Replaces the search window with a fixed result of two members. Bo gets identification 901
    // here although his row in Members holds 900, which shows later where the file name takes it
    // from.
    const auto search = [this](QWidget*) {
        std::vector<MemberSearchResult::Row> rows;
        for (const auto& [number, id, name] : {std::tuple{1234, "900", "Eva"}, std::tuple{1235, "901", "Bo"}}) {
            MemberSearchResult::Row row(kMemberSearchColumnCount);
            row[scNumber] = number;
            row[scIDMethod] = id;
            row[scName] = name;
            rows.push_back(row);
        }
        return MemberSearchResult(rows, true, false);
    };
    std::vector<int> shown;
    // The last argument is called with a member number whenever the form shows a member; the order
    // of the calls is checked below.
    TfrmPrintDocs form(*data_, output, nullptr, search, [&shown](int member) { shown.push_back(member); });
    auto* print = form.findChild<QPushButton*>("btPrint");
    ASSERT_TRUE(print);
    print->click();  // no template, no members: nothing
    form.findChild<QPushButton*>("btSearch")->click();
    auto* grid = form.findChild<QTableWidget*>("dbgMembers");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 0)->text(), "901");
    EXPECT_EQ(grid->item(1, 1)->text(), "Bo");
    print->click();  // still no template
    EXPECT_TRUE(output.texts.isEmpty());
    form.setTemplate(tpl_);
    EXPECT_EQ(form.findChild<QLineEdit*>("edDocument")->text(), "welcome.rtf");
    print->click();
    EXPECT_EQ(output.texts.size(), 2);
    // 1234 comes twice: once when the search result is loaded and once when that member's letter
    // is printed.
    EXPECT_EQ(shown, (std::vector<int>{1234, 1234, 1235}));  // the result's first, then each printed
    // 901 comes from the search result, not from the stored 900.
    EXPECT_TRUE(QFile::exists(out("901_1235_welcome.rtf")));
}

VELDESK_INSTANTIATE_ENGINES(DocumentPrintingTest);

// Adds nothing to the desk window fixture; it gives the test below a suite name of its own.
class PrintDocsMenuTest : public DeskWindowTest {};

TEST_F(PrintDocsMenuTest, TheMainMenuEntryOpensTheFormOnTheMemberSearch) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    logIn(5, 2);
    startProgram();
    TfrmMain* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<TfrmMain*>(w)) main = m;
    ASSERT_TRUE(main);
    QAction* entry = main->command("msPrintdoc");
    ASSERT_TRUE(entry);
    // Starts at a value no count can have, so the last check fails if the form never appears, even
    // with an empty table.
    int listed = -1;
    QString title;
    // Both handlers are set before the call that opens their window: the outer one before
    // trigger(), the inner one before btSearchClick(). The member count is read after the search
    // is accepted, and reject() closes the form at the end.
    whenShown<TfrmPrintDocs>([&](TfrmPrintDocs& form) {
        title = form.windowTitle();
        whenShown<TfrmSearch>([](TfrmSearch& search) {
            search.RunSearch(false);
            search.accept();
        });
        form.btSearchClick();
        listed = form.memberCount();
        form.reject();
    });
    entry->trigger();
    EXPECT_TRUE(boxes.empty());  // no 501
    EXPECT_EQ(title, "Print documents");
    EXPECT_EQ(listed, int(scalar(d(), "SELECT COUNT(*) FROM Members WHERE Number > 0").toInt()));
}

}  // namespace
