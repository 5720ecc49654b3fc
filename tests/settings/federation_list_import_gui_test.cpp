// The federation member-list import from the Companies page under the offscreen platform: a
// three-row .xlsx chosen for the company shown goes through TfrmInpKRB with its progress, ends
// with the counts, leaves the log in KRBExportFiles and shows the three members on the page.
#include "core/base/money.h"
#include "core/base/spreadsheet.h"
#include "core/base/sheet_reader.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include <QDir>
#include "core/db/sql.h"
#include "core/frame/main_window_rules.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "members/ui/company_page.h"
#include "memberships/ui/mass_change_progress.h"
#include "settings/federation_list_import.h"
#include "settings/ui/federation_list_import_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// The fixture works on a whole main window. Message boxes are recorded in boxes_, so the tests can
// read their number and text afterwards.
class FederationListImportFormTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().ModesVis8 = true;  // the club keeps companies
        // Set explicitly so that numbers are written the same way under any locale. TearDown puts
        // the default back, because the setting outlives the test.
        setDecimalSeparator(QLatin1Char('.'));
        CurrentUser().Number = 3;
        CurrentUser().AccessLevel = 7;
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
        execSql(d(), "INSERT INTO InscrTypes (Name, Active, Deleted, Type, PeriodUnits, MaxPeriod, AmountInclVAT, "
                     "AmountInclVat2, PaymentMethod, PaymentPeriod, VATPercent, Expdays, ExpPeriodUnits) "
                     "VALUES ('KRB year', true, false, 1, 0, 12, 60, 60, 1, 1, 21, 2, 1)");
        // The database hands out the ID, so it is read back. The highest one is the type just
        // inserted.
        typeId_ = scalar(d(), "SELECT MAX(ID) FROM InscrTypes").toInt();
        // This names the inscription type for federation members. The form is expected to have it
        // selected when it opens.
        execSql(d(), "INSERT INTO KRBInscr (Inscr, Insur) VALUES (?, 0)", {typeId_});
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (3, 773, 'Club A')");
        recordBoxes(boxes_);
    }
    void TearDown() override {
        // The observer holds references to local variables of the test. It has to go before
        // another test makes progress, or it would write to variables that no longer exist.
        RunProgress::setStepObserver({});
        setDecimalSeparator(QChar());
        DeskWindowTest::TearDown();
    }
    QString writeSheet() {
        using K = SheetCellKind;
        Sheet s;
        s.name = "Leden";
        for (auto [title, kind] : std::vector<std::pair<const char*, K>>{
                 {"mutatie_code", K::Number}, {"centrum_code", K::Number}, {"voornaam", K::Text}, {"achternaam", K::Text},
                 {"geboortedatum", K::Date}, {"geslacht", K::Text}, {"woonplaats", K::Text}, {"krb_nummer", K::Number},
                 {"startdatum", K::Date}})
            s.columns.push_back({title, kind});
        // The rows follow the column order above. Cor has no federation number and no start date,
        // so the import has to draw a number and use the form's day.
        s.rows = {{0, 773, "Anna", "Vries", QDate(1990, 5, 1), "v", "Ede", 9001, QDate(2024, 3, 1)},
                  {0, 773, "Bram", "Smit", QDate(1985, 1, 2), "m", "Epe", 9002, QDate(2024, 3, 1)},
                  {0, 773, "Cor", "Dijk", QDate(1970, 7, 3), "M", "Ede", QVariant(), QVariant()}};
        const QString path = QDir(data_->AppDir).filePath("leden.xlsx");
        QString error;
        EXPECT_TRUE(WriteXlsx(path, {s}, &error)) << error.toStdString();
        return path;
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    std::vector<MessageBoxPlan> boxes_;
    int typeId_ = 0;
};

}  // namespace

TEST_F(FederationListImportFormTest, FromTheCompaniesPageAThreeRowSheetBecomesThreeMembers) {
    const QString path = writeSheet();
    TfrmMain& main = startMainWindow(0);
    main.runCommand(QStringLiteral("Companies1"));
    auto* page = main.findChild<TCompanyPage*>();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->current(), 3);
    ASSERT_FALSE(page->sbImportLM->isHidden());
    QStringList asked;
    // Takes the place of the file dialog and notes each call, so the test can check that the user
    // is asked exactly once.
    page->chooseImportFile = [&](QWidget*) {
        asked << "asked";
        return path;
    };

    std::vector<int> steps;
    bool gaugeShown = false;
    RunProgress::setStepObserver([&](QProgressDialog& dialog, int done) {
        steps.push_back(done);
        // The gauge may be hidden again by the last step, so having seen it once is enough. The
        // cast gives null when the dialog has another parent, and such a step is ignored.
        if (auto* form = qobject_cast<TfrmInpKRB*>(dialog.parentWidget())) gaugeShown = gaugeShown || form->Gauge->isVisible();
    });
    bool driven = false;
    // Registered before the click below, since the form opens and is driven while that click is
    // still running.
    whenShown<TfrmInpKRB>([&](TfrmInpKRB& form) {
        EXPECT_EQ(form.fileName(), path);
        EXPECT_EQ(form.windowTitle(), GetCaption(435));
        EXPECT_EQ(form.DBLBCBInscr->currentData().toInt(), typeId_);
        EXPECT_FALSE(form.Gauge->isVisible());
        EXPECT_FALSE(form.cbValidBA->isChecked());
        // Set before the import starts: this day names the log file and becomes Cor's start date.
        form.setToday(QDate(2024, 3, 5));
        driven = true;
        form.btImport->click();
    });
    page->sbImportLM->click();
    // If the form didn't appear, the checks inside the function above didn't run either, and this
    // is what notices it.
    ASSERT_TRUE(driven);
    EXPECT_EQ(asked.size(), 1);

    // Progress went through the rows, and the end message tells the counts.
    EXPECT_TRUE(gaugeShown);
    EXPECT_GE(steps.size(), 3u);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().number, kMsgFederationImportDone);
    // The shown text has the counts filled in. It is compared just up to the first place marker of
    // the template.
    EXPECT_TRUE(boxes_.back().text.startsWith(GetMessageText(kMsgFederationImportDone).section('%', 0, 0)));

    // The three members, their federation records and their inscriptions.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE ClubID = 3"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE ClubID = 3 AND Valid = ?", {true}), 3);
    // The two numbers given in the sheet. The third member drew his own, which the count of three
    // records above covers.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE FedNo IN (9001, 9002)"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE SubscrID = ?", {typeId_}), 3);
    // The dates come from the real booking of the inscription type, as the sheet has no end date
    // column.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE EndDate IS NOT NULL"), 3);
    EXPECT_EQ(count("SELECT Sex FROM Members WHERE Name = 'Bram'"), 0);
    EXPECT_EQ(count("SELECT Sex FROM Members WHERE Name = 'Anna'"), 1);
    // The page reloads its member list after the import, without the user choosing the company
    // again.
    ASSERT_EQ(page->dbgCompMembers->rowCount(), 3);

    // The log of the three new members.
    QFile log(data_->AppDir + "KRBExportFiles/773_20240305.csv");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    // Anna's sex was typed as "v" and is logged as "V", and her code 0 as 1.
    EXPECT_TRUE(lines.at(1).startsWith("1\t773\tAnna\t\tVries\t1990-05-01\tV\t"));
    EXPECT_TRUE(lines.at(2).contains("\t9002\tFalse\tFalse\t2024-03-01\t"));
    // Cor's empty start date was filled with the day given to setToday.
    EXPECT_TRUE(lines.at(3).contains("\t2024-03-05\t"));
}

TEST_F(FederationListImportFormTest, WithoutAFileNothingOpensAndAFileNoSheetIsToldByNumber) {
    TfrmMain& main = startMainWindow(0);
    main.runCommand(QStringLiteral("Companies1"));
    auto* page = main.findChild<TCompanyPage*>();
    ASSERT_TRUE(page);
    // An empty path is what a cancelled file choice gives. The click then ends without a form and
    // without a message.
    page->chooseImportFile = [](QWidget*) { return QString(); };
    page->sbImportLM->click();
    EXPECT_TRUE(boxes_.empty());

    // The name ends in .xlsx but the content is plain text, so the file is refused for what it
    // holds.
    const QString garbage = QDir(data_->AppDir).filePath("garbage.xlsx");
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no workbook at all");
    f.close();
    page->chooseImportFile = [&](QWidget*) { return garbage; };
    bool closedByHand = false;
    whenShown<TfrmInpKRB>([&](TfrmInpKRB& form) {
        form.btImport->click();
        // The message came, nothing was imported, and the form stays open to be closed.
        closedByHand = form.isVisible() && form.bbClose->isEnabled();
        // The form doesn't close itself after a failed read. Closing it here lets the click below
        // return.
        form.bbClose->click();
    });
    page->sbImportLM->click();
    EXPECT_TRUE(closedByHand);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().number, kSheetUnknownFormatMessage);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 0);
}
