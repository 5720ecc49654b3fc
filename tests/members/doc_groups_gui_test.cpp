// The document-groups window and the documents sheet of the member and Companies pages: a group
// saved only with a name, its templates added from a chosen file, a document linked through the
// window's select button (none when it is closed), opened through the opener, deleted with its
// file; a member or company not yet saved answers 157.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"
#include "members/ui/doc_groups_form.h"
#include "platform/document_opener.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// The fixture of both tests: one member, 1234, and a presenter that stands in for the message
// boxes, noting each plan's number in boxes_ and answering with answer_. A test can thus check
// which boxes were asked, in order, and choose the reply beforehand.
class DocGroupsFormTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp ends just that call, so without this check the insert below
        // would run without a prepared database.
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (1234, 'Eva', 'Smit')");
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            boxes_.push_back(plan.number);
            return answer_;
        });
    }
    void TearDown() override {
        // The presenter holds this fixture's pointer, so it is taken out before the fixture is
        // destroyed.
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    // The file is closed, and so flushed, when f goes out of scope on return; the caller gets the
    // path of a complete file.
    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = db().appDir() + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    std::vector<int> boxes_;
    int answer_ = mrYes;
};

TEST_P(DocGroupsFormTest, GroupsNeedANameAndKeepTheChosenTemplates) {
    const QString chosen = writeFile("welcome.doc", "template");
    // The last argument answers the file choice in place of a dialog, so every sbNewClick below
    // picks the same file.
    TfrmDocGroups form(*data_, false, nullptr, [&](QWidget*) { return chosen; });
    EXPECT_TRUE(form.bbSelect->isHidden());
    // A blank name is not saved; the editor's close then leaves no group.
    whenShown<TfrmEdDocGroup>([](TfrmEdDocGroup& e) {
        e.DBEdit1->setText("   ");
        e.bbSave->click();
        // The refused save leaves the editor open, so the handler has to close it itself before
        // btnNewClick can go on.
        EXPECT_TRUE(e.isVisible());
        e.bbClose->click();
    });
    form.btnNewClick();
    EXPECT_EQ(form.dbgGroups->rowCount(), 0);
    whenShown<TfrmEdDocGroup>([](TfrmEdDocGroup& e) {
        e.DBEdit1->setText("Welcome");
        e.bbSave->click();
    });
    form.btnNewClick();
    ASSERT_EQ(form.dbgGroups->rowCount(), 1);
    const int group = form.currentGroup();
    // The folder is there as soon as the group is saved, before it holds a template.
    EXPECT_TRUE(QFileInfo(DocGroupFolder(*data_, group)).isDir());
    form.sbNewClick();
    ASSERT_EQ(form.dbgFiles->rowCount(), 1);
    EXPECT_EQ(form.currentTemplate(), "welcome.doc");
    form.sbNewClick();  // the same name again: refused, told
    // boxes_ is compared whole, so this also shows that neither the blank name nor the first
    // template raised a box.
    EXPECT_EQ(boxes_, std::vector<int>{kMsgTemplateNotAdded});

    answer_ = 7;  // No
    form.btnDelClick();
    EXPECT_EQ(form.dbgGroups->rowCount(), 1);
    answer_ = mrYes;
    form.btnDelClick();
    EXPECT_EQ(form.dbgGroups->rowCount(), 0);
    // Deleting the group takes its folder along, with the template still in it.
    EXPECT_FALSE(QFileInfo::exists(DocGroupFolder(*data_, group)));
}

TEST_P(DocGroupsFormTest, TheSheetLinksOpensAndDeletesDocuments) {
    const int group = SaveDocGroup(*data_, 0, "Welcome");
    // The template carries a placeholder, so that a merged copy can be told from a plain one
    // further down.
    ASSERT_TRUE(AddGroupTemplate(*data_, group, writeFile("letter.rtf", "{\\rtf1 Dear @[MemberFullName]@}")).added);
    RecordingDocumentOpener opener;
    TLinkedDocsPanel sheet(*data_, DocumentOwner::Member, nullptr, &opener);
    EXPECT_EQ(sheet.btAdd->objectName(), "sbAddDoc");
    EXPECT_EQ(sheet.grid->objectName(), "dbDoc");
    sheet.setOwner(0);
    sheet.addClick();
    sheet.openClick();
    // One box for the add and one for the open: owner 0 stands for a record not yet saved.
    EXPECT_EQ(boxes_, (std::vector<int>{kMsgSaveOwnerFirst, kMsgSaveOwnerFirst}));

    sheet.setOwner(1234);
    whenShown<TfrmDocGroups>([](TfrmDocGroups& f) { f.bbClose->click(); });
    sheet.addClick();
    EXPECT_EQ(sheet.grid->rowCount(), 0);
    whenShown<TfrmDocGroups>([](TfrmDocGroups& f) {
        EXPECT_FALSE(f.bbSelect->isHidden());
        f.bbSelect->click();
    });
    sheet.addClick();
    ASSERT_EQ(sheet.grid->rowCount(), 1);
    EXPECT_EQ(sheet.grid->item(0, 1)->text(), "Welcome");
    const QString name = sheet.grid->item(0, 2)->text();
    // The linked file is named after the member number and the template, as in
    // 1234_..._letter.rtf; the part between them is left unchecked.
    EXPECT_TRUE(name.startsWith("1234_") && name.endsWith("_letter.rtf")) << name.toStdString();
    const QString path = QDir(data_->LinkedDocsDir).filePath(name);
    QFile merged(path);
    ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
    EXPECT_TRUE(merged.readAll().contains("Eva"));
    sheet.openClick();
    EXPECT_EQ(opener.opened, QStringList{QFileInfo(path).absoluteFilePath()});
    sheet.deleteClick();
    EXPECT_EQ(sheet.grid->rowCount(), 0);
    EXPECT_FALSE(QFile::exists(path));

    TLinkedDocsPanel company(*data_, DocumentOwner::Company, nullptr, &opener);
    EXPECT_EQ(company.btAdd->objectName(), "SBnEWdOCS");
    EXPECT_EQ(company.btOpen->objectName(), "SBeDITdOCS");
    EXPECT_EQ(company.btDelete->objectName(), "sbDelDocs");
    // The test inserts no company 77: a number other than 0 is enough for the sheet to link a
    // document.
    company.setOwner(77);
    whenShown<TfrmDocGroups>([](TfrmDocGroups& f) { f.bbSelect->click(); });
    company.addClick();
    ASSERT_EQ(company.grid->rowCount(), 1);
    QFile copied(CompanyDocumentPath(*data_, company.grid->item(0, 2)->text()));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "{\\rtf1 Dear @[MemberFullName]@}");  // a company's copy is not merged
}

VELDESK_INSTANTIATE_ENGINES(DocGroupsFormTest);

}  // namespace
