// The company search as the user works it: a company made by the fixture is found by typing its
// name and chosen with Enter; Cancel chooses nothing; a tab and a list narrow the grid, the
// search-by item sorts it, and the export writes the listed rows with the grid's titles.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/client_numbers.h"
#include "members/ui/company_search_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/xlsx_reader.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Each company's code is ten times its number, 7 with 70 up to 9 with 90, so a mix-up of the two
// shows in the results.
class CompanySearchScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        const QString company = "INSERT INTO Companies (Number, ID, Company, Phone, JurForm) VALUES (?, ?, ?, ?, ?)";
        execSql(d(), company, {7, 70, "Acme Fitness", "0900", "NV"});
        execSql(d(), company, {8, 80, "Brightside", "0800", "BV"});
        execSql(d(), company, {9, 90, "Corner shop", "0700", "NV"});
        execSql(d(), "INSERT INTO JurForm (JurForm) VALUES ('NV'), ('BV')");
        execSql(d(), "INSERT INTO CompInvAddress (IDComp, Addr1, Zip, City) VALUES (8, 'Dock 4', '2000', 'Antwerpen')");
        // Brightside's inscription runs today.
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, Status, StartDate, EndDate) VALUES (?, 1, 0, ?, ?)",
                {CompanyClientNumber(8), QDate::currentDate().addMonths(-1), QDate::currentDate().addMonths(1)});
    }
    static QList<int> numbers(const TfrmSearchComp& form) {
        QList<int> out;
        for (int r = 0; r < form.result().size(); ++r) out << form.result().number(r);
        return out;
    }
};

}  // namespace

TEST_F(CompanySearchScreenTest, TypingFindsTheCompanyAndEnterChoosesIt) {
    // Set up before ChooseCompany is called, because that call gives back the choice only once the
    // form is closed; the keys have to be sent from within.
    whenShown<TfrmSearchComp>([](TfrmSearchComp& form) {
        EXPECT_EQ(form.focusWidget(), form.edSearch);  // the quick search takes the keys first
        QTest::keyClicks(form.edSearch, "bright");
        // The row moves while the keys are typed; Enter is needed only to confirm it.
        EXPECT_EQ(form.selectedNumber(), 8);
        EXPECT_EQ(form.dxDBGrid1->model()->index(form.currentRow(), ccInvCity).data().toString(), QStringLiteral("Antwerpen"));
        QTest::keyClick(form.edSearch, Qt::Key_Return);
    });
    EXPECT_EQ(ChooseCompany(*data_, nullptr), 8);

    whenShown<TfrmSearchComp>([](TfrmSearchComp& form) {
        QTest::keyClicks(form.edSearch, "corner");
        EXPECT_EQ(form.selectedNumber(), 9);
        // Corner shop is the selected row at this point, yet Cancel has to return no number rather
        // than 9.
        form.bbCancel->click();
    });
    EXPECT_EQ(ChooseCompany(*data_, nullptr), std::nullopt);
}

TEST_F(CompanySearchScreenTest, TabsListsAndSearchByNarrowAndSortTheGrid) {
    TfrmSearchComp form(*data_, nullptr);
    EXPECT_EQ(TfrmSearchComp::instance(), &form);
    EXPECT_EQ(numbers(form), (QList<int>{7, 8, 9}));
    EXPECT_EQ(form.StatusBar1->currentMessage(), QStringLiteral(" 3 ") + GetCaption(865));

    // Changing the tab searches again by itself, without butSearch; only Brightside has an
    // inscription.
    form.tc->setCurrentIndex(1);  // valid
    EXPECT_EQ(numbers(form), QList<int>{8});
    form.tc->setCurrentIndex(5);  // without an active inscription
    EXPECT_EQ(numbers(form), (QList<int>{7, 9}));
    form.DBLCBJurForm->setCurrentIndex(form.DBLCBJurForm->findText("NV"));
    // The first tab would list three companies, so the two left here come from the NV choice.
    form.tc->setCurrentIndex(0);
    EXPECT_EQ(numbers(form), (QList<int>{7, 9}));
    form.findChild<QToolButton*>("sbClrJurForm")->click();
    form.butSearch->click();
    EXPECT_EQ(numbers(form), (QList<int>{7, 8, 9}));

    // By code: the text that is no number goes to the first row without a message.
    std::vector<int> boxes;
    // Recording starts before the search-by item changes, so a box raised by that change or by the
    // typing is caught.
    recordBoxes(boxes);
    form.cbSearch->setCurrentIndex(1);
    // 85 lies between the codes 80 and 90 and goes up to 90, company 9; the text x counts as code
    // 0 and lands on 70, company 7.
    QTest::keyClicks(form.edSearch, "85");
    EXPECT_EQ(form.selectedNumber(), 9);
    form.edSearch->setText("x");
    EXPECT_EQ(form.selectedNumber(), 7);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CompanySearchScreenTest, ExportWritesTheListedRowsWithTheGridsTitles) {
    TfrmSearchComp form(*data_, nullptr);
    // The folder and the exported workbook are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath("companies.xlsx");
    ASSERT_TRUE(form.exportTo(path));
    const std::vector<XlsxSheet> sheets = ReadXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& rows = sheets[0].rows;
    // One title row and three companies.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][ccCompany].value, GetCaption(860));
    EXPECT_EQ(rows[0][ccInvCity].value, GetCaption(5405));
    EXPECT_EQ(rows[1][ccCompany].value, QStringLiteral("Acme Fitness"));
    // Brightside is second by name, so it stands in row 2 under the titles.
    EXPECT_EQ(rows[2][ccNumber].value, QStringLiteral("8"));
    EXPECT_EQ(rows[2][ccInvAddr].value, QStringLiteral("Dock 4"));
    // Masking keeps only the read bits of group and others; an empty set means the exported
    // company data can be read by neither.
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}
