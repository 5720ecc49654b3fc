// The club's registration screen and its wizard as the club uses them: a new record that must
// be saved before the screen closes, the LSV+ warning, the Swiss fields, the register button,
// the support agent started at Close, and the wizard's walk; msRegForm from the main window, and
// the clubs list of the Multiclub page, which edits each club on the screen by its number.
#include "app/desk_program.h"
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/users/login.h"
#include "settings/club_registration.h"
#include "settings/ui/code_table_forms.h"
#include "settings/ui/general_settings_form.h"
#include "settings/ui/registration_form.h"
#include "settings/ui/registration_wizard.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class RegistrationFormTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
        ws().ComputerNumber = 5;
        // The agent runs as a process of its own and learns the file's path from the environment
        // it inherits, so the variable must be set before a form's Close starts it.
        record_ = runtime_.path() + "/agent-starts.txt";
        qputenv("VELDESK_RECORDING_FILE", record_.toLocal8Bit());
        setSupportAgentProgram(RECORDING_AGENT);
    }
    // The environment variable belongs to the whole test process; left set, it would reach tests
    // that run later.
    void TearDown() override {
        setSupportAgentProgram(QString());
        qunsetenv("VELDESK_RECORDING_FILE");
        DeskWindowTest::TearDown();
    }
    // Neither UPDATE has a WHERE, so they change every row: call this before adding a second club.
    // `extra` goes into the SQL as written, with its question marks bound from `values`, as in
    // "City = ?" with "Gent". The tests use country 1 for Belgium, 2 for the Netherlands and 13
    // for Switzerland.
    void addClub(int country, const QString& extra = QString(), const QVariantList& values = {}) {
        StoreClubRegistration(*data_, ClubRegistration(), ClubRegistration{"Fit & Fun"});
        execSql(d(), "UPDATE Registration SET CountryCode = ?", {country});
        if (!extra.isEmpty()) execSql(d(), "UPDATE Registration SET " + extra, values);
    }
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted by hand for the handlers that listen to it. An entry that is not in the list
    // gives index -1; the ASSERT then leaves this helper only, and the test goes on with the old
    // choice.
    static void choose(QComboBox* box, const QVariant& data) {
        const int i = box->findData(data);
        ASSERT_GE(i, 0) << data.toString().toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    // The selection makes the first key replace the old text. An empty text types no key at all
    // and would leave the old value standing, hence the clear.
    static void retype(QLineEdit* e, const QString& text) {
        e->selectAll();
        QTest::keyClicks(e, text);
        if (text.isEmpty()) e->clear();
    }
    // The agent writes after Close has returned, so the file is read every 20 ms until it holds
    // `expected` lines or ten seconds are over. A file that does not exist yet just means another
    // round. On a timeout the lines found so far are returned, and the caller's comparison shows
    // them.
    QStringList agentStarts(int expected) {
        QDeadlineTimer deadline(10000);
        QStringList lines;
        while (!deadline.hasExpired()) {
            QFile f(record_);
            if (f.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
            if (lines.size() >= expected) break;
            QThread::msleep(20);
        }
        return lines;
    }
    // A column name cannot be bound as a parameter, so it is put into the SQL text. There is no
    // WHERE either: the answer is only definite while the table holds one club.
    QVariant stored(const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Registration").arg(QString::fromLatin1(column)));
    }

    QList<int> boxes_;
    QString record_;
};

}  // namespace

TEST_F(RegistrationFormTest, ANewRecordIsEditedAndTheScreenStaysUntilItIsSaved) {
    logIn(1, 3);
    TfrmRegistration form(*data_);
    form.show();
    EXPECT_TRUE(form.editing());
    EXPECT_FALSE(form.edit("dbeName")->isReadOnly());
    // The password stays locked and masked at this login of level 3, although the name beside it
    // can be edited.
    EXPECT_TRUE(form.edit("dbePVLPassword")->isReadOnly());
    EXPECT_EQ(form.edit("dbePVLPassword")->echoMode(), QLineEdit::Password);
    form.bbClose->click();
    // Box 15 refuses the close while the new record is unsaved. The record lives on the form alone
    // until then, which the row count of 0 confirms after both attempts.
    EXPECT_EQ(boxes_, QList<int>{15});
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);  // Escape is a close too
    EXPECT_EQ(boxes_, (QList<int>{15, 15}));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Registration").toInt(), 0);

    // The bank details a first direct-debit file needs are typed on the screen.
    QTest::keyClicks(form.edit("dbeName"), "Fit & Fun");
    QTest::keyClicks(form.edit("dbeIncassoNo"), "123456789");
    QTest::keyClicks(form.edit("dbeCompanyBankAccount"), "NL91ABNA0417164300");
    QTest::keyClicks(form.edit("dbeIBAN"), "NL91ABNA0417164300");
    form.sbSave->click();
    EXPECT_FALSE(form.editing());
    EXPECT_TRUE(form.edit("dbeName")->isReadOnly());
    EXPECT_EQ(stored("IncassoNo").toString(), "123456789");
    // Nothing typed above touches LSVRefType; the A comes with the new record.
    EXPECT_EQ(stored("LSVRefType").toString(), "A");
    // Close starts the agent with the workstation and the record; below level 7 it works hidden.
    form.bbClose->click();
    EXPECT_EQ(boxes_, (QList<int>{15, 15}));
    EXPECT_FALSE(form.isVisible());
    // The fields are workstation 5 from SetUp, club 1, and a 1 for hidden because the login has
    // level 3.
    EXPECT_EQ(agentStarts(1), QStringList{"5\t1\t1"});
}

TEST_F(RegistrationFormTest, TheSwissFormatWarnsOfAnIbanThatIsNotSwissAndSavesItAnyway) {
    addClub(13);
    // The bank file format brings the warning, not the country: the settings menu test saves
    // country 13 with an empty IBAN and gets no box.
    ws().BankFile = kBankFileLsvPlus;
    struct Case { const char* iban; QList<int> boxes; };
    // An account with LI and the full 21 characters passes silently. One character too few, or no
    // IBAN at all, gives box 16, yet all three values must be found in the table afterwards.
    const Case cases[] = {
        {"LI21088100002324013AA", {}},
        {"CH930076201162385295", {16}},  // "CH" and 20 characters
        {"", {16}},
    };
    // Each round opens a new form on the same club, so it starts with the IBAN the round before
    // has saved. The last case therefore really has to empty a filled field.
    for (const Case& c : cases) {
        boxes_.clear();
        TfrmRegistration form(*data_);
        form.show();
        EXPECT_FALSE(form.editing());
        form.sbEdit->click();
        retype(form.edit("dbeIBAN"), c.iban);
        form.sbSave->click();
        EXPECT_EQ(boxes_, c.boxes) << c.iban;
        EXPECT_EQ(stored("IBAN").toString(), c.iban);
        EXPECT_FALSE(form.editing());
    }
}

TEST_F(RegistrationFormTest, SwitzerlandShowsItsFourFieldsAndHidesTheDutchOnes) {
    addClub(2);
    TfrmRegistration form(*data_);
    form.show();
    const char* swiss[] = {"dbeESRPartyNumber", "dbeLSVRefNr", "dbeDDAccountNo", "dbeLSVRefNr9"};
    // isHidden tells whether the field itself was hidden, whereas isVisible would also depend on
    // the widgets around it being on screen.
    auto shown = [&](const char* name) { return !form.edit(name)->isHidden(); };
    for (const char* f : swiss) EXPECT_FALSE(shown(f)) << f;
    EXPECT_TRUE(shown("dbeIncassoNo"));
    EXPECT_TRUE(shown("dbeDOMID"));
    form.sbEdit->click();
    choose(form.dblcbCountries, 13);
    for (const char* f : swiss) EXPECT_TRUE(shown(f)) << f;
    EXPECT_FALSE(shown("dbeIncassoNo"));
    EXPECT_FALSE(shown("dbeDOMID"));
    EXPECT_EQ(form.label("dbeCompanyBankAccount")->text(), GetCaption(1608));
    // Going back from 13 must undo everything: the four fields disappear, the Dutch ones return
    // and the bank account label goes from caption 1608 back to 426.
    choose(form.dblcbCountries, 1);
    for (const char* f : swiss) EXPECT_FALSE(shown(f)) << f;
    EXPECT_TRUE(shown("dbeIncassoNo"));
    EXPECT_EQ(form.label("dbeCompanyBankAccount")->text(), GetCaption(426));
}

TEST_F(RegistrationFormTest, TheRegisterButtonWaitingForTheFederationGoesAtTheNextTick) {
    data_->FederationModule = true;
    addClub(2, "UplStatus = 2, ClubGroupNr = 812");
    {
        TfrmRegistration form(*data_);
        form.show();
        // With status 2 the button is still there right after opening; only the tick takes it
        // away.
        EXPECT_FALSE(form.btRegister->isHidden());
        execSql(d(), "UPDATE Registration SET Phone = '0182-9'");  // another desk meanwhile
        // The tick is called directly instead of waiting for the timer. It reads the record again,
        // which is how the phone number from the other desk reaches the form, and it must not
        // queue an upload itself.
        form.Timer1Timer();
        EXPECT_TRUE(form.btRegister->isHidden());
        EXPECT_EQ(form.edit("dbePhone")->text(), "0182-9");
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM uploadtasks").toInt(), 0);
    }
    // Cleared, the club is sent: to the portal and, with its federation number, the federation.
    execSql(d(), "UPDATE Registration SET UplStatus = 0");
    TfrmRegistration form(*data_);
    form.show();
    ASSERT_FALSE(form.btRegister->isHidden());
    form.btRegister->click();
    EXPECT_TRUE(form.btRegister->isHidden());
    // Sorting by command makes the check independent of the order in which the two tasks were
    // queued. Both must name club 1 and workstation 5.
    QSqlQuery q = execSql(d(), "SELECT command, ID, RequestPC FROM uploadtasks ORDER BY command");
    QList<int> commands;
    while (q.next()) {
        commands << q.value(0).toInt();
        EXPECT_EQ(q.value(1).toInt(), 1);
        EXPECT_EQ(q.value(2).toInt(), 5);
    }
    EXPECT_EQ(commands, (QList<int>{3, 4}));
}

TEST_F(RegistrationFormTest, TheWizardWalksTheDutchPagesSavesAndWritesTheLanguage) {
    addClub(2);
    // This local record hides the fixture's stored(), so the checks below query with scalar. It is
    // passed to the wizard twice, which therefore starts without a difference between its two
    // records.
    const ClubRegistration stored = LoadClubRegistration(*data_);
    TfrmWzReg wizard(*data_, stored, stored);
    wizard.show();
    EXPECT_EQ(wizard.page(), 0);
    EXPECT_FALSE(wizard.bbBack->isEnabled());
    wizard.lbLanguages->setCurrentRow(2);  // Nederlands
    auto next = [&] { wizard.bbNext->click(); return wizard.page(); };
    EXPECT_EQ(next(), 1);
    // The language counts as soon as the first page is left, long before the record is saved.
    EXPECT_EQ(data_->UILanguage, "Dutch");
    retype(wizard.edit("dbeName1"), "Fit & Fun Gouda");
    EXPECT_EQ(next(), 2);
    // Page 3 is skipped for country 2, and Back from page 4 must skip it as well. Further on page
    // 6 is left out in the same way, so the whole walk is 0, 1, 2, 4, 5, 7.
    EXPECT_EQ(next(), 4);
    wizard.bbBack->click();
    EXPECT_EQ(wizard.page(), 2);
    EXPECT_EQ(next(), 4);
    EXPECT_EQ(next(), 5);
    QTest::keyClicks(wizard.findChild<QLineEdit*>("dbeCollection5"), "123456789");
    EXPECT_EQ(next(), 7);
    // On the last page the Next button carries another caption, and its next click saves and
    // accepts the dialog.
    EXPECT_EQ(wizard.bbNext->text(), GetCaption(1856));
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Registration").toString(), "Fit & Fun");  // nothing saved before the end
    wizard.bbNext->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Registration").toString(), "Fit & Fun Gouda");
    EXPECT_EQ(scalar(d(), "SELECT IncassoNo FROM Registration").toString(), "123456789");  // the Dutch collection field
    EXPECT_EQ(IniReadString("Settings", "Language", QString()), "Dutch");
}

TEST_F(RegistrationFormTest, TheWizardFillsTheCityOfABelgianPostCode) {
    addClub(1);
    execSql(d(), "INSERT INTO ZipCodesBelg (Zip, Place) VALUES ('9000', 'Gent')");
    const ClubRegistration stored = LoadClubRegistration(*data_);
    TfrmWzReg wizard(*data_, stored, stored);
    wizard.show();
    wizard.activateWindow();
    // Focus changes are only reliable in an active window. Without this wait the Tab below might
    // not count as leaving the field, and the city would stay empty.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    wizard.bbNext->click();
    ASSERT_EQ(wizard.page(), 1);
    QLineEdit* zip = wizard.edit("dbeZipCode1");
    zip->setFocus();
    QTest::keyClicks(zip, "9000");
    QTest::keyClick(zip, Qt::Key_Tab);  // leaving the post code
    EXPECT_EQ(wizard.edit("dbeCity1")->text(), "Gent");
    // The city was filled in on the wizard's page only, so Cancel must leave the column in the
    // table empty.
    wizard.bbCancel->click();  // dropped: nothing is stored
    EXPECT_TRUE(scalar(d(), "SELECT City FROM Registration").toString().isEmpty());
}

TEST_F(RegistrationFormTest, TheSettingsMenuOpensTheScreenWhereSwitzerlandIsChosenAndSaved) {
    addClub(2);
    logIn(1, 7);
    TfrmMain& main = startMainWindow(0);
    int shown = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TfrmRegistration*>(QApplication::activeModalWidget());
        // The timer keeps firing while the screen is open, so only the first poll that finds it
        // may act. Polls that find no such screen do not count, and the final value of 1 shows
        // that the screen closed within that one callback.
        if (!form || shown++) return;
        form->sbEdit->click();
        choose(form->dblcbCountries, 13);
        QTest::keyClicks(form->edit("dbeESRPartyNumber"), "010001234");
        QTest::keyClicks(form->edit("dbeLSVRefNr9"), "123456789");
        form->sbSave->click();
        form->bbClose->click();
    });
    poll.start();
    main.runCommand("msRegForm");
    poll.stop();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.size();
    EXPECT_EQ(stored("CountryCode").toInt(), 13);
    EXPECT_EQ(stored("ESRPartyNumber").toString(), "010001234");
    EXPECT_EQ(stored("LSVRefNr9").toString(), "123456789");
    // The workstation number is read from ws() at this point, so the check does not rely on the 5
    // of SetUp surviving the start of the main window.
    EXPECT_EQ(agentStarts(1), QStringList{QString::number(ws().ComputerNumber) + "\t1"});  // level 7: no "1"
}

TEST_F(RegistrationFormTest, TheClubsListOfTheSettingsEditsEachClubOnTheScreenByItsNumber) {
    // Club 1 is seeded before club 2 is inserted, as the updates in addClub would otherwise give
    // both the same country and city.
    addClub(2, "City = ?", {"Gent"});
    execSql(d(), "INSERT INTO Registration (ID, Name, Central) VALUES (2, 'North', ?)", {false});
    logIn(1, 7);
    TfrmMain& main = startMainWindow(0);
    data_->setTerminalServerClub(1, true);  // this workstation works for club 1

    // Each step acts on the screen it expects once that screen is the active one; a step that
    // opens a modal screen comes back through the next poll, which runs in that screen's loop.
    int stage = 0;
    bool editingAtOpening[3] = {};
    int clubChoices = 0;
    int polls = 0;
    QObject pending;  // ends the polls still waiting when the test ends
    // `stage` counts the steps done: settings at 0, the clubs list at 1, 3, 5 and 7, the
    // registration screen at 2, 4 and 6, settings again at 8, finished at 9. A step needs both the
    // right number and the right active window, so a poll that comes too early does nothing.
    std::function<void()> poll = [&] {
        QWidget* active = QApplication::activeModalWidget();
        if (stage > 8 && !active) return;
        // The next poll is queued before this one acts, because a click below may open a modal
        // screen and not return until it closes. Only a poll already waiting can then work that
        // screen.
        QTimer::singleShot(10, &pending, poll);
        // A screen that never comes: the open ones are closed, so the test fails instead of waiting.
        if (++polls > 1000) {
            // One dialog is rejected per poll, the innermost first, until runCommand returns. The
            // stage then falls short of 9 and the ASSERT reports it.
            if (auto* dialog = qobject_cast<QDialog*>(active)) dialog->reject();
            return;
        }
        auto* settings = qobject_cast<TfrmGenSetNew*>(active);
        auto* clubs = qobject_cast<Tfrmclubs*>(active);
        auto* screen = qobject_cast<TfrmRegistration*>(active);
        if (settings && stage == 0) {
            // The stage moves on before the click. Polls running inside the screen that the click
            // opens would otherwise still see the old number.
            stage = 1;
            settings->btClubs->click();
        } else if (clubs && stage == 1) {
            stage = 2;
            clubs->selectId(2);
            clubs->sbEdit->click();
        } else if (screen && stage == 2) {
            stage = 3;
            // No click on sbEdit is needed here: opened from the clubs list, the screen is already
            // in edit mode, for an existing club as well as a new one.
            editingAtOpening[0] = screen->editing();
            retype(screen->edit("dbeCity"), "Leeds");
            screen->sbSave->click();
            screen->bbClose->click();
        } else if (clubs && stage == 3) {
            stage = 4;
            clubs->sbNew->click();
        } else if (screen && stage == 4) {
            stage = 5;
            editingAtOpening[1] = screen->editing();
            retype(screen->edit("dbeName"), "South");
            screen->sbSave->click();
            screen->bbClose->click();
        } else if (clubs && stage == 5) {
            stage = 6;
            clubs->sbNew->click();
        } else if (screen && stage == 6) {
            stage = 7;
            editingAtOpening[2] = screen->editing();
            retype(screen->edit("dbeName"), "Never saved");
            // Unlike a new record on the plain screen, this one closes without box 15, and the
            // club is dropped.
            screen->bbClose->click();
        } else if (clubs && stage == 7) {
            stage = 8;
            clubs->bbClose->click();
        } else if (settings && stage == 8) {
            stage = 9;
            // Counted while the settings screen is still the one opened at the start, so its list
            // must have been refreshed after the clubs list closed.
            clubChoices = qobject_cast<QComboBox*>(settings->control(QStringLiteral("TSClubID_g")))->count();
            settings->bbClose->click();
        }
    };
    QTimer::singleShot(0, &pending, poll);
    main.runCommand("gsMulticlub");
    ASSERT_EQ(stage, 9);
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.size();
    for (bool editing : editingAtOpening) EXPECT_TRUE(editing);
    // The chosen club got the edit; the workstation's own club kept its record.
    EXPECT_EQ(scalar(d(), "SELECT City FROM Registration WHERE ID = 2").toString(), "Leeds");
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Registration WHERE ID = 2").toString(), "North");
    EXPECT_EQ(scalar(d(), "SELECT City FROM Registration WHERE ID = 1").toString(), "Gent");
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Registration WHERE ID = 1").toString(), "Fit & Fun");
    // A new club saved on the screen stays; one closed unsaved is gone again.
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Registration WHERE ID = 3").toString(), "South");
    // Clubs 1, 2 and the new 3 remain; the one closed without saving would have made it four.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Registration").toInt(), 3);
    EXPECT_EQ(clubChoices, 1 + 3);  // the terminal-server club's lookup (none and each club) reads them again
    // Only the first line is checked, since closing the screen for the later clubs may add more.
    // With no line at all value(0) gives an empty string, so the test fails instead of crashing.
    EXPECT_EQ(agentStarts(1).value(0), QString::number(ws().ComputerNumber) + "\t2");  // the edited club's ID
}

TEST_F(RegistrationFormTest, AtTheFirstStartTheWizardOfTheScreenEntersTheNewRecord) {
    TfrmRegistration form(*data_);
    form.show();
    ASSERT_TRUE(form.editing());
    QList<int> pages;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* wizard = qobject_cast<TfrmWzReg*>(QApplication::activeModalWidget());
        // A filled `pages` means the walk has been done, so later polls leave the wizard alone.
        if (!wizard || !pages.isEmpty()) return;
        choose(wizard->dblcbCountry, 2);
        // Six steps are just enough for the six Dutch pages. The limit keeps a wizard that refuses
        // to move on from trapping the loop, and the visibility check ends it once the last Next
        // has closed the dialog.
        for (int step = 0; step < 6 && wizard->isVisible(); ++step) {
            pages << wizard->page();
            if (wizard->page() == 1) QTest::keyClicks(wizard->edit("dbeName1"), "Fit & Fun");
            wizard->bbNext->click();
        }
    });
    poll.start();
    form.sbWizard->click();
    poll.stop();
    EXPECT_EQ(pages, (QList<int>{0, 1, 2, 4, 5, 7}));
    EXPECT_EQ(stored("Name").toString(), "Fit & Fun");
    EXPECT_EQ(stored("CountryCode").toInt(), 2);
    // The saved record is shown read-only and the screen may close.
    EXPECT_FALSE(form.editing());
    EXPECT_EQ(form.edit("dbeName")->text(), "Fit & Fun");
    form.bbClose->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(boxes_.isEmpty());
}

namespace {
// Records the addresses the desktop is asked to open instead of opening them.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls() {
        // Qt calls the slot by its name, which needs Q_OBJECT and the moc include at the end. The
        // file and javascript schemes are caught too, so that opening one would show up in the
        // list.
        for (const char* scheme : {"http", "https", "file", "javascript"}) QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The handlers are registered for the whole application and point to this object, so they must
    // go before it does.
    ~OpenedUrls() override {
        for (const char* scheme : {"http", "https", "file", "javascript"}) QDesktopServices::unsetUrlHandler(scheme);
    }
    QStringList urls;
public slots:
    void open(const QUrl& url) { urls << url.toString(); }
};
}  // namespace

TEST_F(RegistrationFormTest, TheWebLinksOpenOnlyWebAddresses) {
    addClub(2, "URL = ?, PVLNO = 42", {"file:///etc/passwd"});
    // The lambda is called on the spot and returns a copy of the stored record with only Parvolo
    // changed, giving the store an old and a new record to work with.
    StoreClubRegistration(*data_, LoadClubRegistration(*data_), [&] {
        ClubRegistration r = LoadClubRegistration(*data_);
        r.Parvolo = "https://portal.example";
        return r;
    }());
    OpenedUrls opened;
    TfrmRegistration form(*data_);
    form.show();
    // The "#" is a mere placeholder: the address comes from the URL field, which holds a file
    // address here, so nothing may open.
    emit form.lbURL->linkActivated("#");
    EXPECT_TRUE(opened.urls.isEmpty());
    form.sbEdit->click();
    retype(form.edit("dbeURL"), "www.club.example");
    emit form.lbURL->linkActivated("#");
    emit form.lbPVLNO->linkActivated("#");
    // The typed address counts without being saved and gets http in front because it has no
    // scheme. The other link is built from Parvolo and the club's PVLNO, 42.
    EXPECT_EQ(opened.urls, (QStringList{"http://www.club.example", "https://portal.example/clubs/show/42"}));
}

#include "registration_form_gui_test.moc"
