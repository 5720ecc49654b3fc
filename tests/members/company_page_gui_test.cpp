// The Companies page in the main window under the offscreen platform: a company made from
// Companies1 with a contact, the quick search, the web and mail links, and the questions before a
// delete.
#include "agenda/ui/follow_up_form.h"
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/frame/main_window_rules.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "billing/ui/company_address_form.h"
#include "billing/ui/print_queue_form.h"
#include "members/company_store.h"
#include "members/ui/candidate_list_form.h"
#include "members/ui/company_page.h"
#include "members/ui/company_search_form.h"
#include "memberships/ui/membership_company.h"
#include "pos/ui/catalogue_lists_forms.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class CompanyPageTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().ModesVis8 = true;  // the club keeps companies
        recordBoxes(boxes_, [this](const MessageBoxPlan&) { return answer_; });
    }
    void type(QLineEdit* e, const QString& text) {
        e->clear();
        QTest::keyClicks(e, text);
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    TCompanyPage* openPage(TfrmMain& main) {
        main.runCommand(QStringLiteral("Companies1"));
        EXPECT_EQ(main.activePage(), int(pgCompanies));
        return main.findChild<TCompanyPage*>();
    }
    std::vector<MessageBoxPlan> boxes_;
    int answer_ = 1;
};

// The contact editor the call opens, filled in and saved on the next turns of the event loop.
void whenContactEditorShown(std::function<void(QDialog&)> work, int triesLeft = 200) {
    QTimer::singleShot(10, [work, triesLeft] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == QLatin1String("Tfrmnewcontact")) {
                work(*d);
                return;
            }
        if (triesLeft > 0) whenContactEditorShown(work, triesLeft - 1);
    });
}

TEST_F(CompanyPageTest, FromCompanies1MakeACompanyWithAContact) {
    TfrmMain& main = startMainWindow(0);
    TCompanyPage* page = openPage(main);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->dbeComp->isReadOnly());
    EXPECT_TRUE(page->lbValid1->text().isEmpty());

    main.runCommand(QStringLiteral("sbNewComp"));
    ASSERT_TRUE(page->editing());
    EXPECT_TRUE(main.editing());
    EXPECT_FALSE(page->dbeComp->isReadOnly());
    EXPECT_FALSE(page->btOtherAddr->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Companies"), 0);  // nothing before the save
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields"), 0);

    // A blank code: message 182, the code in focus, nothing written.
    type(page->dbeComp, "Acme");
    type(page->DBEdCompCode, "   ");
    main.runCommand(QStringLiteral("sbsaveComp"));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.back().number, 182);
    EXPECT_TRUE(page->editing());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Companies"), 0);

    type(page->DBEdCompCode, "77");
    type(page->dbWeb1, "file:///etc/passwd");
    // The defaults shown, and the boxes, flags and bank fields read back by the save.
    EXPECT_TRUE(page->findChild<QCheckBox*>("dbcClient")->isChecked());
    EXPECT_FALSE(page->findChild<QCheckBox*>("dbcSupplier")->isChecked());
    page->findChild<QCheckBox*>("dbcSupplier")->setChecked(true);
    page->findChild<QComboBox*>("cbJurForm")->setCurrentText("BV");
    page->cbRisk->setCurrentIndex(3);
    type(page->findChild<QLineEdit*>("dbFinIBAN"), "BE71096123456769");
    main.runCommand(QStringLiteral("sbsaveComp"));
    EXPECT_EQ(boxes_.size(), 1u);
    ASSERT_FALSE(page->editing());
    EXPECT_FALSE(main.editing());
    EXPECT_TRUE(page->dbeComp->isReadOnly());
    const int number = page->current();
    ASSERT_GT(number, 0);
    EXPECT_EQ(count("SELECT ID FROM Companies WHERE Number = ?", {number}), 77);
    EXPECT_EQ(scalar(d(), "SELECT Company FROM Companies WHERE Number = ?", {number}).toString(), "Acme");
    EXPECT_EQ(scalar(d(), "SELECT CreatDate FROM Companies WHERE Number = ?", {number}).toDate(), QDate::currentDate());
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields WHERE PersNo = ?", {1000000 + number}), 1);
    EXPECT_TRUE(page->lbValid1->text().isEmpty());
    QSqlQuery q = execSql(d(), "SELECT Client, Supplier, Type3, JurForm, Risk, FinIBAN FROM Companies WHERE Number = ?", {number});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toBool());
    EXPECT_TRUE(q.value(1).toBool());
    EXPECT_FALSE(q.value(2).toBool());
    EXPECT_EQ(q.value(3).toString(), "BV");
    EXPECT_EQ(q.value(4).toInt(), 3);
    EXPECT_EQ(q.value(5).toString(), "BE71096123456769");
    EXPECT_FALSE(page->findChild<QCheckBox*>("dbcSupplier")->isEnabled());

    // A contact made through the contact editor.
    whenContactEditorShown([](QDialog& editor) {
        QTest::keyClicks(editor.findChild<QLineEdit*>("edName"), "Jo");
        QTest::keyClicks(editor.findChild<QLineEdit*>("edLastName"), "Smith");
        QTest::keyClicks(editor.findChild<QLineEdit*>("edPhone"), "555");
        QTest::keyClicks(editor.findChild<QLineEdit*>("edEMail"), "jo@acme.be");
        EXPECT_EQ(editor.findChild<QLineEdit*>("Company")->text(), "Acme");
        editor.findChild<QPushButton*>("bbSave")->click();
    });
    page->sbnewcontact->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Contacts WHERE IDComp = ? AND LastName = 'Smith' AND Phone = '555'", {number}), 1);
    ASSERT_EQ(page->dbgContact->rowCount(), 1);
    EXPECT_EQ(page->dbgContact->item(0, 1)->text(), "Smith");
    // A second contact; the fifth order sorts by phone and the search text seeks a phone.
    execSql(d(), "INSERT INTO Contacts (IDComp, ID, Name, LastName, Phone) VALUES (?, 90, 'Al', 'Young', '111')", {number});
    page->cbBy->setCurrentIndex(4);
    ASSERT_EQ(page->dbgContact->rowCount(), 2);
    EXPECT_EQ(page->dbgContact->item(0, 1)->text(), "Young");
    type(page->edSearchCont, "5");
    EXPECT_EQ(page->dbgContact->currentRow(), 1);
    type(page->edSearchCont, "1");
    EXPECT_EQ(page->dbgContact->currentRow(), 0);
    execSql(d(), "DELETE FROM Contacts WHERE ID = 90");
    page->cbBy->setCurrentIndex(0);
    ASSERT_EQ(page->dbgContact->rowCount(), 1);

    // The company search finds it by its name, and the page shows the company chosen there.
    execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (?, 79, 'Zenith')", {number + 1});
    page->ShowCompany(number + 1);
    whenShown<TfrmSearchComp>([](TfrmSearchComp& form) {
        QTest::keyClicks(form.edSearch, "acme");
        QTest::keyClick(form.edSearch, Qt::Key_Return);
    });
    main.runCommand(QStringLiteral("sbSearchComp"));
    EXPECT_EQ(page->current(), number);
    EXPECT_EQ(page->dbeComp->text(), "Acme");
    execSql(d(), "DELETE FROM Companies WHERE Number = ?", {number + 1});

    // The links: the stored file address opens nothing; the contact's mail opens as mailto.
    UrlCatcher urls;
    for (const char* scheme : {"http", "https", "file", "mailto"}) QDesktopServices::setUrlHandler(scheme, &urls, "open");
    page->lbWeb1Click();
    page->bbContEmailClick();
    for (const char* scheme : {"http", "https", "file", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
    ASSERT_EQ(urls.urls.size(), 1);
    EXPECT_EQ(urls.urls[0].toString(), "mailto:jo@acme.be");

    // The quick search: a code of letters and digits seeks its digits; no match is told.
    type(page->edFastSearch, "X-7 7");
    page->btGo3->click();
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(page->current(), number);
    type(page->edFastSearch, "78");
    page->btGo3->click();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_.back().number, 176);
    type(page->edFastSearch, "abc");
    page->btGo3->click();
    EXPECT_EQ(boxes_.size(), 2u);

    // Deleting the contact asks 174; No keeps it.
    answer_ = 7;
    page->sbDelContact->click();
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_.back().number, 174);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Contacts"), 1);
    // Deleting the company asks 165; No keeps it, Yes takes it with its contact.
    main.runCommand(QStringLiteral("sbDelComp"));
    EXPECT_EQ(boxes_.back().number, 165);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Companies"), 1);
    answer_ = 6;
    main.runCommand(QStringLiteral("sbDelComp"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Companies"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Contacts"), 0);
    EXPECT_EQ(page->current(), 0);
}

// The company's linked members: a member picked is linked, Cancel links nobody, the unlink asks
// 166 first; the follow-up delete asks 175, the new one opens the editor; the screens not part
// of this version say 501.
TEST_F(CompanyPageTest, LinkedMembersFollowUpsAndTheOtherScreens) {
    execSql(d(), "INSERT INTO Companies (Number, ID, Company, Supplier) VALUES (3, 30, 'Acme', true)");
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (12, 'Ann', 'Other')");
    execSql(d(), "INSERT INTO Relations (IDComp, CliType, Subject) VALUES (3, 0, 'call'), (3, 1, 'member''s')");
    TfrmMain& main = startMainWindow(0);
    TCompanyPage* page = openPage(main);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->current(), 3);
    EXPECT_EQ(page->dbgRelation->rowCount(), 1);

    std::optional<int> picked;
    page->setMemberPicker([&picked] { return picked; });
    page->sbNewLM->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE ClubID = 3"), 0);
    picked = 12;
    page->sbNewLM->click();
    EXPECT_EQ(count("SELECT ClubID FROM Members WHERE Number = 12"), 3);
    ASSERT_EQ(page->dbgCompMembers->rowCount(), 1);
    answer_ = 7;
    page->sbDelLM->click();
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().number, 166);
    EXPECT_EQ(count("SELECT ClubID FROM Members WHERE Number = 12"), 3);
    answer_ = 6;
    page->sbDelLM->click();
    EXPECT_EQ(count("SELECT ClubID FROM Members WHERE Number = 12"), 0);

    page->sbDelRel->click();
    EXPECT_EQ(boxes_.back().number, 175);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Relations"), 1);
    EXPECT_EQ(page->dbgRelation->rowCount(), 0);

    const size_t before = boxes_.size();
    // Without the agenda's overview the appointments button answers 501 like the screens not built.
    data_->hooks().get<AppointmentsOverviewHook>().open = {};
    // So does the product import without the settings' form (the settings' own test opens it).
    data_->hooks().get<CompanyWindowHooks>().openProductImport = {};
    for (const char* name : {"btImpProd", "sbOverAppointComp", "sbDocsComp"}) {
        auto* b = page->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        EXPECT_TRUE(b->isVisibleTo(page)) << name;
        b->click();
        EXPECT_EQ(boxes_.back().number, 501) << name;
    }
    EXPECT_EQ(boxes_.size(), before + 3);
    // With the agenda's overview handed in, the appointments button opens it for the company.
    std::vector<std::pair<int, int>> overviews;
    data_->hooks().get<AppointmentsOverviewHook>().open = [&](QWidget*, int number, int kind) { overviews.push_back({number, kind}); };
    page->findChild<QPushButton*>(QStringLiteral("sbOverAppointComp"))->click();
    EXPECT_EQ(overviews, (std::vector<std::pair<int, int>>{{page->current(), 2}}));
    // The follow-up editor opens on a new follow-up of the company; closed, it adds none.
    bool editorShown = false;
    whenShown<Tfrmfollowup>([&editorShown](Tfrmfollowup& f) {
        editorShown = true;
        f.bbClose->click();
    });
    page->sbNewRel->click();
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Relations"), 1);

    // While a new company is made, nothing acts on the company shown before.
    execSql(d(), "INSERT INTO Contacts (IDComp, ID, Name, LastName) VALUES (3, 91, 'Jo', 'Smith')");
    page->ShowCompany(3);
    ASSERT_EQ(page->dbgContact->rowCount(), 1);
    main.runCommand(QStringLiteral("sbNewComp"));
    ASSERT_TRUE(page->editing());
    EXPECT_EQ(page->dbgContact->rowCount(), 0);
    EXPECT_EQ(page->dbgRelation->rowCount(), 0);
    EXPECT_FALSE(page->sbnewcontact->isEnabled());
    EXPECT_FALSE(page->sbNewLM->isEnabled());
    picked = 12;
    page->sbNewLMClick();
    page->sbnewcontactClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE ClubID = 3"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Contacts"), 1);
    main.runCommand(QStringLiteral("sbCancelComp"));
    EXPECT_EQ(page->current(), 3);
    EXPECT_EQ(page->dbgContact->rowCount(), 1);
    EXPECT_TRUE(page->sbnewcontact->isEnabled());
}

// The header shows what the company owes, red while an amount is open and green without,
// and what it has paid.
TEST_F(CompanyPageTest, TheHeaderShowsTheCompanysAmountDueAndWhatItPaid) {
    ws().ShowDues = true;
    ws().BlinkDue = false;
    execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (3, 30, 'Acme'), (4, 40, 'Bolt')");
    execSql(d(), "INSERT INTO Invoices (ClientID, CliType, Status, InvType, Amount, AmountPaid) VALUES (3, 2, 0, 2, 100, 30)");
    TfrmMain& main = startMainWindow(0);
    TCompanyPage* page = openPage(main);
    ASSERT_TRUE(page);
    page->ShowCompany(3);
    EXPECT_EQ(page->EdDue1->text(), FormatMoney(Money::fromCents(7000)));
    EXPECT_EQ(page->EdDue1->palette().color(QPalette::Text), QColor(255, 0, 0));
    page->ShowCompany(4);
    EXPECT_EQ(page->EdDue1->text(), FormatMoney(Money()));
    EXPECT_EQ(page->EdDue1->palette().color(QPalette::Text), QColor(0, 128, 0));
    EXPECT_FALSE(page->EdBought->text().isEmpty());
}

// The page's buttons open the screens of the subsystems above: the company's memberships, the
// dealers list, its invoice addresses (kept through the companies' write path); the province
// box's Delete key prunes the province list.
TEST_F(CompanyPageTest, ScreensOfTheCompanyAndTheProvinceList) {
    execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (3, 30, 'Acme')");
    execSql(d(), "INSERT INTO Provinces (Prov) VALUES ('North'), ('South')");
    TfrmMain& main = startMainWindow(0);
    TCompanyPage* page = openPage(main);
    ASSERT_TRUE(page);

    int seen = 0;
    whenShown<TfrmCompMShip>([&](TfrmCompMShip& form) {
        ++seen;
        EXPECT_EQ(form.dbeCompany->text(), "Acme");
        form.reject();
    });
    page->bbCompMShip->click();
    whenShown<TfrmVendors>([&](TfrmVendors& form) {
        ++seen;
        form.reject();
    });
    page->sbDealers->click();
    EXPECT_EQ(seen, 2);

    whenShown<TfrmAddrInvoice>([&](TfrmAddrInvoice& form) {
        ++seen;
        EXPECT_FALSE(form.edCompName->isVisibleTo(&form));  // invoice addresses carry no delivery name
        EXPECT_TRUE(form.edAddr1->isReadOnly());
        form.sbNew->click();
        EXPECT_FALSE(form.edAddr1->isReadOnly());
        QTest::keyClicks(form.edAddr1, "Main 1");
        QTest::keyClicks(form.edCity, "Gent");
        form.sbSave->click();
        EXPECT_FALSE(form.editing());
        EXPECT_EQ(form.rowCount(), 1);
        answer_ = 7;
        form.sbDelete->click();
        EXPECT_EQ(boxes_.back().number, 177);
        EXPECT_EQ(form.rowCount(), 1);
        form.reject();
    });
    page->btOtherAddr->click();
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CompInvAddress WHERE IDComp = 3 AND Addr1 = 'Main 1' AND City = 'Gent'"), 1);
    page->btCopyToDelivClick();
    EXPECT_EQ(scalar(d(), "SELECT CompName FROM CompDelivAddress WHERE IDComp = 3").toString(), "Acme");
    EXPECT_EQ(page->dbgDeliv->rowCount(), 1);

    main.runCommand(QStringLiteral("sbEditComp"));
    ASSERT_TRUE(page->editing());
    EXPECT_EQ(page->cbProvince->count(), 2);
    page->cbProvince->setCurrentText("North");
    QTest::keyClick(page->cbProvince->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Provinces"), 1);
    EXPECT_EQ(page->cbProvince->count(), 1);
    main.runCommand(QStringLiteral("sbCancelComp"));
    EXPECT_FALSE(page->editing());
}

// The next widget that the Tab key reaches from `w`.
QWidget* nextTabStop(QWidget* w) {
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled()) return n;
    return nullptr;
}

// The additional-field boxes and the look-ups show the stored company, take the user's choices
// through the save, and a new company starts on their empty items; the supplier's panels, the
// central level's export and the typed number fields follow their rules.
TEST_F(CompanyPageTest, AdditionalFieldsAndLookupsLoadAndSave) {
    execSql(d(), "INSERT INTO AddFieldsNames (ID, Name) VALUES (7, 'A'), (3, 'B')");
    execSql(d(), "INSERT INTO payRules (ID, Name, days) VALUES (5, 'Net', 30)");
    execSql(d(), "INSERT INTO Dealers (ID, Vendor) VALUES (6, 'Alfa')");
    execSql(d(), "INSERT INTO Users (Number, Name) VALUES (4, 'Sam')");
    execSql(d(), "INSERT INTO LangName (No, English) VALUES (0, 'English'), (1, 'Dutch')");
    execSql(d(), "INSERT INTO Companies (Number, ID, Company, CreditLimit, Language, LicUntil) VALUES (3, 30, 'Acme', 1500, 0, ?)",
            {QDate(2027, 6, 30)});
    execSql(d(), "INSERT INTO AddFields (PersNo, ID1, Add1, ID4) VALUES (1000003, 3, 'gold', 99)");
    execSql(d(), "INSERT INTO Contacts (ID, IDComp, LastName) VALUES (21, 3, 'Smith')");
    ws().CentralLevel = false;
    TfrmMain& main = startMainWindow(0);
    TCompanyPage* page = openPage(main);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->current(), 3);
    EXPECT_EQ(page->ComboBox[0]->currentText(), "B");
    EXPECT_EQ(page->ComboBox[3]->currentIndex(), 0);  // a name that is gone: the empty item
    EXPECT_EQ(page->Add[0]->text(), "gold");
    EXPECT_EQ(page->findChild<QLineEdit*>("dbCreditLimit")->text(), "1500.00");
    EXPECT_EQ(page->findChild<QLineEdit*>("dbLicUntil")->text(), QDate(2027, 6, 30).toString(
                  QStringLiteral("dd%1MM%1yyyy").arg(data_->DateSeparator)));
    EXPECT_EQ(page->DBLBCBLangs->currentText(), "English");
    EXPECT_EQ(page->dblcMainContact->findText("Smith"), 1);
    EXPECT_FALSE(page->pnbtImpProd->isVisibleTo(page));
    EXPECT_FALSE(page->pnbtStatSupp->isVisibleTo(page));
    EXPECT_TRUE(page->sbExportKRB->isHidden());
    EXPECT_FALSE(page->sbImportLM->isHidden());
    EXPECT_FALSE(page->ComboBox[0]->isEnabled());
    EXPECT_TRUE(page->Add[0]->isReadOnly());

    main.runCommand(QStringLiteral("sbEditComp"));
    ASSERT_TRUE(page->editing());
    // Tab goes through the look-ups in order and pairs each box with its value.
    EXPECT_EQ(nextTabStop(page->DBLBCBLangs), page->dblcSalesPers);
    EXPECT_EQ(nextTabStop(page->dblcSalesPers), page->dblcMainContact);
    EXPECT_EQ(nextTabStop(page->dblcMainContact), page->dblcDealer);
    EXPECT_EQ(nextTabStop(page->dblcDealer), page->sbDealers);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(nextTabStop(page->ComboBox[k]), page->Add[k]) << k;
        if (k < 7) {
            EXPECT_EQ(nextTabStop(page->Add[k]), page->ComboBox[k + 1]) << k;
        }
    }
    page->ComboBox[1]->setCurrentIndex(page->ComboBox[1]->findText("A"));
    type(page->Add[1], "silver");
    page->ComboBox[0]->setCurrentIndex(0);
    page->DBLBCBLangs->setCurrentIndex(page->DBLBCBLangs->findText("Dutch"));
    page->dblcSalesPers->setCurrentIndex(page->dblcSalesPers->findText("Sam"));
    page->dblcPayRule->setCurrentIndex(page->dblcPayRule->findText("Net; 30"));
    page->dblcDealer->setCurrentIndex(page->dblcDealer->findText("Alfa"));
    page->dblcMainContact->setCurrentIndex(page->dblcMainContact->findText("Smith"));
    page->findChild<QCheckBox*>("dbcSupplier")->setChecked(true);
    type(page->findChild<QLineEdit*>("dbInvoiceReduct"), "7,5");
    type(page->findChild<QLineEdit*>("dbLicense"), "PRO");
    // A number of courts that is not a whole number: told, in focus, nothing written.
    type(page->findChild<QLineEdit*>("dbNumCourts"), "many");
    main.runCommand(QStringLiteral("sbsaveComp"));
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().number, kMsgCompanyCountNotWhole);
    EXPECT_TRUE(page->editing());
    EXPECT_EQ(QApplication::focusWidget(), page->findChild<QLineEdit*>("dbNumCourts"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Companies WHERE Dealer IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT ID2 FROM AddFields WHERE PersNo = 1000003"), 0);
    // A licence date that does not exist is told as well.
    type(page->findChild<QLineEdit*>("dbNumCourts"), "4");
    type(page->findChild<QLineEdit*>("dbLicUntil"), QStringLiteral("31%102%12027").arg(data_->DateSeparator));
    main.runCommand(QStringLiteral("sbsaveComp"));
    EXPECT_EQ(boxes_.back().number, kMsgCompanyImpossibleDate);
    EXPECT_TRUE(page->editing());
    type(page->findChild<QLineEdit*>("dbLicUntil"), "");
    // Meanwhile another desk chooses a name in a box this edit left alone: it stays.
    execSql(d(), "UPDATE AddFields SET ID6 = 7 WHERE PersNo = 1000003");
    const size_t before = boxes_.size();
    main.runCommand(QStringLiteral("sbsaveComp"));
    EXPECT_EQ(boxes_.size(), before);
    ASSERT_FALSE(page->editing());

    QSqlQuery q = execSql(d(), "SELECT Language, SalesPers, PayRule, Dealer, MainContact, InvoiceReduct, License, NumCourts, "
                               "LicUntil, CreditLimit FROM Companies WHERE Number = 3");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 4);
    EXPECT_EQ(q.value(2).toInt(), 5);
    EXPECT_EQ(q.value(3).toInt(), 6);
    EXPECT_EQ(q.value(4).toInt(), 21);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 7.5);
    EXPECT_EQ(q.value(6).toString(), "PRO");
    EXPECT_EQ(q.value(7).toInt(), 4);
    EXPECT_TRUE(q.value(8).isNull());
    EXPECT_DOUBLE_EQ(q.value(9).toDouble(), 1500.0);  // left alone: kept exactly
    QSqlQuery a = execSql(d(), "SELECT ID1, ID2, Add2, ID4, ID5 FROM AddFields WHERE PersNo = 1000003");
    ASSERT_TRUE(a.next());
    EXPECT_EQ(a.value(0).toInt(), 0);
    EXPECT_EQ(a.value(1).toInt(), 7);
    EXPECT_EQ(a.value(2).toString(), "silver");
    EXPECT_EQ(a.value(3).toInt(), 99);  // a box left on a name that is gone keeps its identifier
    EXPECT_TRUE(a.value(4).isNull());
    EXPECT_EQ(count("SELECT ID6 FROM AddFields WHERE PersNo = 1000003"), 7);
    EXPECT_EQ(page->ComboBox[1]->currentText(), "A");
    EXPECT_TRUE(page->pnbtImpProd->isVisibleTo(page));
    EXPECT_TRUE(page->pnbtStatSupp->isVisibleTo(page));
    // Without the statistics' dialog the supplier's statistics answer 501 (its own test opens it).
    data_->hooks().get<CompanyWindowHooks>().openSupplierStatistics = {};
    page->findChild<QPushButton*>("btStatSupp")->click();
    EXPECT_EQ(boxes_.back().number, 501);

    // A new company: every box on its empty item, nothing written before the save.
    main.runCommand(QStringLiteral("sbNewComp"));
    ASSERT_TRUE(page->editing());
    for (QComboBox* box : page->ComboBox) EXPECT_EQ(box->currentIndex(), 0);
    for (QLineEdit* e : page->Add) EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(page->dblcMainContact->count(), 1);
    page->ComboBox[2]->setCurrentIndex(page->ComboBox[2]->findText("B"));
    type(page->Add[2], "new");
    type(page->dbeComp, "Beta");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Companies"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields"), 1);
    main.runCommand(QStringLiteral("sbsaveComp"));
    ASSERT_FALSE(page->editing());
    const int beta = page->current();
    ASSERT_NE(beta, 3);
    EXPECT_EQ(count("SELECT ID3 FROM AddFields WHERE PersNo = ?", {1000000 + beta}), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AddFields WHERE PersNo = ? AND ID1 = 0 AND ID8 = 0", {1000000 + beta}), 1);
    EXPECT_EQ(scalar(d(), "SELECT Add3 FROM AddFields WHERE PersNo = ?", {1000000 + beta}).toString(), "new");
    EXPECT_FALSE(page->pnbtImpProd->isVisibleTo(page));

    // The central level shows the export of the club's federation records: nothing for a club
    // without linked members, else the file and where to find it.
    ws().CentralLevel = true;
    page->ShowCompany(beta);
    EXPECT_FALSE(page->sbExportKRB->isHidden());
    const size_t boxesBefore = boxes_.size();
    page->sbExportKRB->click();
    EXPECT_EQ(boxes_.size(), boxesBefore);
    execSql(d(), "INSERT INTO Members (Number, Name, LastName, ClubID) VALUES (77, 'Linked', 'Member', ?)", {beta});
    execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, ClubID) VALUES (77, 5001, ?)", {beta});
    page->sbExportKRB->click();
    ASSERT_EQ(boxes_.size(), boxesBefore + 1);
    EXPECT_EQ(boxes_.back().number, 7216);
    const QString file = data_->AppDir + "KRBOut/krb.sqlite";
    EXPECT_TRUE(boxes_.back().text.contains(file)) << boxes_.back().text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file));
    ws().CentralLevel = false;
}

}  // namespace

#include "company_page_gui_test.moc"

// The company group's print-queue button opens the print queue with nothing chosen beforehand.
TEST_F(CompanyPageTest, ThePrintQueueButtonOpensThePrintQueue) {
    TfrmMain& main = startMainWindow(0);
    TCompanyPage* page = openPage(main);
    ASSERT_TRUE(page);
    auto* button = page->findChild<QPushButton*>(QStringLiteral("bbPrintFromqueue"));
    ASSERT_TRUE(button);
    bool opened = false;
    whenShown<TfrmprintQueue>([&](TfrmprintQueue& form) {
        opened = true;
        form.reject();
    });
    button->click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(boxes_.empty());  // no "not in this version"
}
