// The confirmation letter from the Inscriptions page: the period dialog in letter mode (no
// caption, no export) prints letter 44 for the member shown, and the letter lists his
// inscriptions that overlap the period picked, merged from its RTF template to a PDF and read back.
#include "billing/document_print.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/frame/main_window_rules.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "memberships/ui/inscription_page.h"
#include "statistics/ui/from_until_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// Gives each test a logged-in desk, two members with inscriptions around March 2026, and a
// template whose output holds nothing but the member's name and the merged inscriptions.
class ConfirmationLetterTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().Inscriptions = true;
        logIn(3, 7, true);
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (12, 'Anna', 'Vries'), (13, 'Bo', 'Other')");
        struct Row {
            int client;
            const char* type;
            QDate start, end;
        };
        // One counter serves both tables: the type row is written with id, and the inscription
        // then refers to it as SubscrID before id++ moves on, so the five types get 20 to 24.
        int id = 20;
        // Against 1 to 31 March, Winter overlaps at the start, Spring at the end and Yearly all
        // through. Aprilonly begins the day after the period ends, and Otherclient covers it but
        // belongs to member 13.
        for (const Row& r : {Row{12, "Winter", {2026, 2, 15}, {2026, 3, 15}}, Row{12, "Spring", {2026, 3, 10}, {2026, 4, 20}},
                             Row{12, "Yearly", {2026, 1, 1}, {2026, 12, 31}}, Row{12, "Aprilonly", {2026, 4, 1}, {2026, 4, 30}},
                             Row{13, "Otherclient", {2026, 1, 1}, {2026, 12, 31}}}) {
            execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type) VALUES (?, ?, 1)", {id, r.type});
            execSql(d(), "INSERT INTO Inscriptions (SubscrID, ClientID, Type, TypeDef, Status, StartDate, EndDate) VALUES (?, ?, 1, 1, 1, ?, ?)",
                    {id++, r.client, r.start, r.end});
        }
        const QString folder = QDir(data_->AppDir).filePath(data_->UILanguage);
        QDir().mkpath(folder);
        QFile f(QDir(folder).filePath(QStringLiteral("44_confirmation.rtf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is flushed and closed when f leaves scope at the end of SetUp, so the template
        // is complete before a test prints.
        f.write("{\\rtf1\\ansi Dear @[MemberFullName]@\\par @[InscriptionsConfirmation]@\\par Regards\\par}");
    }
};

}  // namespace

TEST_F(ConfirmationLetterTest, TheLetterOfThePeriodPickedListsTheInscriptionsOfThatPeriod) {
    TfrmMain& main = startMainWindow(0);
    main.ShowMember(12);
    ASSERT_TRUE(main.showPage(pgInscriptions));
    auto* page = main.findChild<TInscriptionPage*>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->sbPrintConfirmLetter->isEnabled());
    QTemporaryDir dir;
    PdfDocumentOutput pdf(dir.path());
    int seen = 0;
    // The handler must be registered before the click that opens the dialog, and it has to close
    // the dialog itself. Its checks would be skipped unnoticed if it never ran, hence the counter
    // seen.
    whenShown<TfrmFromUntil>([&](TfrmFromUntil& form) {
        ++seen;
        EXPECT_TRUE(form.letterMode());
        EXPECT_TRUE(form.windowTitle().isEmpty());
        EXPECT_FALSE(form.btExp->isVisibleTo(&form));
        EXPECT_EQ(form.dtpUntil->date(), QDate::currentDate());
        EXPECT_EQ(form.dtpFrom->date(), QDate::currentDate().addMonths(-1));
        // The output is set before PrintBtn is clicked, so that the letter lands in the temporary
        // folder as a PDF.
        form.output = &pdf;
        form.dtpFrom->setDate(QDate(2026, 3, 1));
        form.dtpUntil->setDate(QDate(2026, 3, 31));
        form.PrintBtn->click();
        form.bbClose->click();
    });
    page->sbPrintConfirmLetter->click();
    EXPECT_EQ(seen, 1);
    ASSERT_EQ(pdf.files().size(), 1);
    // Collapsing whitespace lets a phrase match even where the PDF text breaks the line within it.
    const QString text = PdfText(pdf.files()[0]).simplified();
    EXPECT_TRUE(text.contains("Dear Anna Vries")) << text.toStdString();
    for (const char* listed : {"Winter", "Spring", "Yearly"}) EXPECT_TRUE(text.contains(listed)) << listed << "\n" << text.toStdString();
    for (const char* left : {"Aprilonly", "Otherclient"}) EXPECT_FALSE(text.contains(left)) << left << "\n" << text.toStdString();

    // A second print for another period lists that period's inscriptions.
    PdfDocumentOutput april(dir.path() + "/april");
    // A folder of its own keeps this PDF apart from the first.
    QDir().mkpath(dir.path() + "/april");
    whenShown<TfrmFromUntil>([&](TfrmFromUntil& form) {
        form.output = &april;
        form.dtpFrom->setDate(QDate(2026, 5, 1));
        form.dtpUntil->setDate(QDate(2026, 5, 31));
        form.PrintBtn->click();
        form.bbClose->click();
    });
    page->sbPrintConfirmLetter->click();
    // One file here also shows that the second handler ran, and it guards the index below.
    ASSERT_EQ(april.files().size(), 1);
    const QString second = PdfText(april.files()[0]).simplified();
    EXPECT_TRUE(second.contains("Yearly")) << second.toStdString();
    // The period is now May: Winter ended on 15 March, Spring on 20 April and Aprilonly on 30
    // April, so Yearly alone still overlaps.
    for (const char* left : {"Winter", "Spring", "Aprilonly"}) EXPECT_FALSE(second.contains(left)) << left << "\n" << second.toStdString();
}
