// The member desk under the offscreen platform: the search window (quick search, search-by
// items, criteria, tabs, the chosen member after OK and Cancel), the record navigator, the
// return to the Clients page refreshing the member and his amount due, the chip-card buttons,
// and a receptionist's round at 1280x720 with the keyboard only: find a member by name, edit
// and save him, enter a new one.
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "members/member_card.h"
#include "members/ui/member_page.h"
#include "members/ui/member_page_install.h"
#include "members/ui/member_search_form.h"
#include "platform/chip_card.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/test_db.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class MemberDeskTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        CurrentUser().Name = QStringLiteral("Desk");
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
        execSql(d(), "UPDATE IDS SET maxNo = 500, membNumber = 0");
        execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (1, 'Member')");
        const QString m = "INSERT INTO Members (Number, Name, Lastname, Sex, City, IDMethod, Status, EMail, CreationDate) "
                          "VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)";
        const QDate created(2020, 1, 1);
        execSql(d(), m, {4, "Bob", "Smith", 0, "Brugge", 1004, "bob@club.be", created});
        execSql(d(), m, {8, "Ann", "Peeters", 1, "Gent", 1008, QVariant(), created});
        execSql(d(), m, {12, "Carl", "Jansen", 0, "Gent", 2012, QVariant(), created});
        recordBoxes(boxes_, [this](const MessageBoxPlan& plan) {
            return plan.kind == MessageBoxKind::Confirmation ? answer_ : mrOk;
        });
    }
    void TearDown() override {
        setCardReader(nullptr);
        DeskWindowTest::TearDown();
    }
    // Runs `work` inside the search window's modal loop, once it is shown.
    void whileSearchIsOpen(std::function<void(TfrmSearch&)> work) {
        QTimer::singleShot(0, [work] {
            TfrmSearch* s = TfrmSearch::instance();
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
            work(*s);
        });
    }
    // A key as the user types it: to whatever has the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k, mods);
    }
    void typeText(const QString& text) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClicks(w, text);
    }

    std::vector<MessageBoxPlan> boxes_;
    int answer_ = mrYes;
};

}  // namespace

TEST_F(MemberDeskTest, SearchWindowFindsMembersByNameNumberCityAndCriteria) {
    TfrmSearch form(*data_, nullptr, 8);
    EXPECT_EQ(TfrmSearch::instance(), &form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // All members by last name; the current member is the selected row.
    ASSERT_EQ(form.result().size(), 3);
    EXPECT_EQ(form.result().number(0), 12);
    EXPECT_EQ(form.selectedNumber(), 8);
    EXPECT_EQ(form.StatusBar1->currentMessage(), QStringLiteral(" 3 ") + GetCaption(275));

    // Typing a last name moves to it; arrows in the text move the grid.
    QTest::keyClicks(form.edSearch, "smi");
    EXPECT_EQ(form.selectedNumber(), 4);
    QTest::keyClick(form.edSearch, Qt::Key_Up);
    EXPECT_EQ(form.selectedNumber(), 8);
    // By identification number and by city (a partial match, any case).
    form.cbSearch->setCurrentIndex(int(SearchBy::IDMethod));
    form.edSearch->setText("2012");
    EXPECT_EQ(form.selectedNumber(), 12);
    form.cbSearch->setCurrentIndex(int(SearchBy::City));
    EXPECT_EQ(form.result().number(0), 4);  // re-run, ordered by city
    form.edSearch->setText("GEN");
    EXPECT_EQ(form.selectedNumber(), 8);
    // A click on a column title chooses its item without searching again.
    form.dxDBGrid1->horizontalHeader()->sectionClicked(scName);
    EXPECT_EQ(form.cbSearch->currentIndex(), int(SearchBy::Name));
    EXPECT_EQ(form.result().number(0), 4);

    // Criteria: the city typed in the panel, run by the search button; a tab change keeps only
    // the top criteria.
    form.edCity->setText("gent");
    form.butSearch->click();
    ASSERT_EQ(form.result().size(), 2);
    form.tc->setCurrentIndex(int(SearchTab::WithoutActiveInscription));
    EXPECT_EQ(form.result().size(), 3);
    form.tc->setCurrentIndex(int(SearchTab::All));
    form.chbHasEmail->setChecked(true);
    form.butSearch->click();
    ASSERT_EQ(form.result().size(), 0);
    EXPECT_EQ(form.selectedNumber(), 0);
    // An empty result exports nothing: no save dialog, no message.
    const size_t before = boxes_.size();
    form.bbExport->click();
    form.bbExpOp->click();
    EXPECT_EQ(boxes_.size(), before);
}

// The payment-period and group lists start empty, and a choice made there can be taken back; a
// club's group is searched by its number, also after a gap.
TEST_F(MemberDeskTest, SearchPaymentAndGroupListsHaveAnEmptyItem) {
    execSql(d(), "INSERT INTO AnalytGroups (ID, GrName) VALUES (7, 'Seven'), (9, 'Nine')");
    TfrmSearch form(*data_, nullptr, 8);
    for (QComboBox* c : {form.cbPayment, form.cbGroups}) {
        ASSERT_GT(c->count(), 1);
        EXPECT_EQ(c->currentIndex(), 0);
        EXPECT_TRUE(c->itemText(0).isEmpty());
    }
    EXPECT_EQ(form.cbPayment->count(), 5);  // the empty item and the four periods of this country
    EXPECT_EQ(form.criteria().paymentPeriod, -1);
    EXPECT_EQ(form.criteria().inscriptionGroup, -1);
    form.cbPayment->setCurrentIndex(1);
    form.cbGroups->setCurrentIndex(1);
    EXPECT_EQ(form.cbPayment->currentText(), GetCaption(1140));
    EXPECT_EQ(form.criteria().paymentPeriod, 0);
    EXPECT_EQ(form.cbGroups->currentText(), GetCaption(1320));
    EXPECT_EQ(form.criteria().inscriptionGroup, 0);
    form.cbPayment->setCurrentIndex(3);
    EXPECT_EQ(form.criteria().paymentPeriod, 2);
    form.cbPayment->setCurrentIndex(0);
    form.cbGroups->setCurrentIndex(0);
    EXPECT_EQ(form.criteria().paymentPeriod, -1);
    EXPECT_EQ(form.criteria().inscriptionGroup, -1);
    form.cbGroups->setCurrentIndex(form.cbGroups->findText("Nine"));
    EXPECT_EQ(form.criteria().inscriptionGroup, 9);
}

TEST_F(MemberDeskTest, SearchCommandShowsTheChosenMemberAlsoAfterCancel) {
    TfrmMain frm(*data_);
    TMemberPage* page = installMemberPage(frm);
    frm.show();
    frm.ShowMember(4);
    ASSERT_TRUE(frm.command("sbSearch")->isEnabled());
    whileSearchIsOpen([](TfrmSearch& s) {
        EXPECT_EQ(s.selectedNumber(), 4);
        QTest::keyClicks(s.edSearch, "jan");
        QTest::keyClick(s.edSearch, Qt::Key_Return);  // Enter chooses
    });
    frm.runCommand("sbSearch");
    EXPECT_EQ(frm.memberContext()->current(), 12);
    EXPECT_EQ(page->DBName->text(), QStringLiteral("Jansen"));
    // Cancel leaves the selected row: the member the user moved to is shown.
    whileSearchIsOpen([](TfrmSearch& s) {
        s.selectRow(s.result().rowOfNumber(8));
        s.bbCancel->click();
    });
    frm.runCommand("sbSearch");
    EXPECT_EQ(frm.memberContext()->current(), 8);
    // An edit in progress is given up first.
    page->sbEditClick();
    page->DBEdName->setText("Changed");
    whileSearchIsOpen([](TfrmSearch& s) { s.reject(); });
    frm.runCommand("sbSearch");
    EXPECT_FALSE(page->editing());
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Members WHERE Number = 8").toString(), QStringLiteral("Ann"));
    EXPECT_EQ(TfrmSearch::instance(), nullptr);
}

TEST_F(MemberDeskTest, NavigatorAndTheReturnToTheClientsPage) {
    TfrmMain frm(*data_);
    TMemberPage* page = installMemberPage(frm);
    frm.ShowMember(8);
    page->nbNext->click();
    EXPECT_EQ(frm.memberContext()->current(), 12);
    EXPECT_EQ(page->DBEdName->text(), QStringLiteral("Carl"));
    page->nbNext->click();  // nothing after the last one
    EXPECT_EQ(frm.memberContext()->current(), 12);
    page->nbFirst->click();
    EXPECT_EQ(frm.memberContext()->current(), 4);
    page->nbLast->click();
    page->nbPrior->click();
    EXPECT_EQ(frm.memberContext()->current(), 8);
    // Moving gives an edit up.
    page->sbEditClick();
    page->DBEdName->setText("Changed");
    page->nbPrior->click();
    EXPECT_FALSE(page->editing());
    EXPECT_EQ(frm.memberContext()->current(), 4);
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Members WHERE Number = 8").toString(), QStringLiteral("Ann"));

    // Away from the Clients page the member's payments and record change; back on it, the
    // amount due is always refreshed, the record only when an action asked for it.
    EXPECT_EQ(page->edDue->text(), FormatMoney(Money()));
    ASSERT_TRUE(frm.showPage(pgInscriptions));
    execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, PaymentStatus, AmountInclVat, AmountPaid) VALUES (4, 0, 0, 30, 0)");
    execSql(d(), "UPDATE Members SET Name = 'Robert' WHERE Number = 4");
    ws().ActivePage = 1;
    ASSERT_TRUE(frm.showPage(pgClients));
    EXPECT_EQ(page->edDue->text(), FormatMoney(Money::fromCents(3000)));
    EXPECT_EQ(page->DBEdName->text(), QStringLiteral("Bob"));
    EXPECT_EQ(page->PageControl2->currentIndex(), 1);
    ASSERT_TRUE(frm.showPage(pgVisitors));
    page->RefreshMemberOnReturn = true;
    ASSERT_TRUE(frm.showPage(pgClients));
    EXPECT_EQ(page->DBEdName->text(), QStringLiteral("Robert"));
    EXPECT_FALSE(page->RefreshMemberOnReturn);
}

// A photo put on the page that cannot be written after the save is told, and the row does not
// claim a photo it has not got.
TEST_F(MemberDeskTest, APhotoNotWrittenAfterTheSaveIsToldAndNotClaimed) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("photos"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the photos folder should be
    blocker.close();
    data_->PhotosDir = dir.filePath("photos") + QLatin1Char('/');
    TfrmMain frm(*data_);
    TMemberPage* page = installMemberPage(frm);
    frm.ShowMember(8);
    page->sbEditClick();
    QImage picture(40, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    page->setPendingPhoto(picture);
    boxes_.clear();
    ASSERT_TRUE(page->sbSaveClick());
    EXPECT_EQ(scalar(d(), "SELECT COALESCE(Picture, 0) FROM Members WHERE Number = 8").toInt(), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 3459);

    // Where the folder can be written, the photo is stored and the row says so.
    data_->PhotosDir = dir.filePath("ok") + QLatin1Char('/');
    page->sbEditClick();
    page->setPendingPhoto(picture);
    boxes_.clear();
    ASSERT_TRUE(page->sbSaveClick());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(scalar(d(), "SELECT Picture FROM Members WHERE Number = 8").toInt(), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("ok/8.jpg")));
}

// A photo of any shape keeps its proportions in the photo frame.
TEST_F(MemberDeskTest, PhotosKeepTheirProportions) {
    TfrmMain frm(*data_);
    TMemberPage* page = installMemberPage(frm);
    frm.ShowMember(8);
    const struct {
        int width, height;
    } shapes[] = {{400, 200}, {100, 400}, {96, 120}};
    for (const auto& s : shapes) {
        QImage picture(s.width, s.height, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        page->setPhotoPixmap(QPixmap::fromImage(picture));
        const QPixmap shown = page->fcImPhoto->pixmap();
        ASSERT_FALSE(shown.isNull());
        EXPECT_FALSE(page->fcImPhoto->hasScaledContents());
        EXPECT_LE(shown.width(), page->fcImPhoto->width());
        EXPECT_LE(shown.height(), page->fcImPhoto->height());
        EXPECT_TRUE(shown.width() == page->fcImPhoto->width() || shown.height() == page->fcImPhoto->height());
        EXPECT_NEAR(double(shown.width()) / shown.height(), double(s.width) / s.height, 0.05) << s.width << "x" << s.height;
    }
}

TEST_F(MemberDeskTest, ChipCardButtons) {
    TfrmMain frm(*data_);
    TMemberPage* page = installMemberPage(frm);
    frm.ShowMember(8);
    // Without a reader the card cannot be written.
    frm.commands().run("sbCdCreate");
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().number, 640);
    // No reader on this workstation: reading says where one is set up.
    setCardReader(nullptr);
    boxes_.clear();
    frm.commands().run("sbCdRead");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 5286);
    auto reader = std::make_unique<SimulatedChipCardReader>();
    SimulatedChipCardReader* card = reader.get();
    card->insertCard();
    setCardReader(std::move(reader));
    frm.commands().run("sbCdCreate");
    EXPECT_EQ(card->memory().mid(kMemberCardHeaderOffset, kMemberCardHeaderLength), MemberCardHeader(8, 0));
    EXPECT_TRUE(page->sbCdDelete->isVisibleTo(page));
    EXPECT_FALSE(page->sbCdCreate->isVisibleTo(page));
    // Reading the card moves to its member.
    frm.ShowMember(4);
    frm.commands().run("sbCdRead");
    EXPECT_EQ(frm.memberContext()->current(), 8);
    // Deleting asks first, No being the default; the card keeps its header.
    answer_ = mrNo;
    boxes_.clear();
    frm.commands().run("sbCdDelete");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 84);
    EXPECT_TRUE(boxes_[0].defaultNo);
    EXPECT_TRUE(scalar(d(), "SELECT HasCard FROM Members WHERE Number = 8").toBool());
    answer_ = mrYes;
    frm.commands().run("sbCdDelete");
    EXPECT_FALSE(scalar(d(), "SELECT HasCard FROM Members WHERE Number = 8").toBool());
    EXPECT_TRUE(page->sbCdCreate->isVisibleTo(page));
    EXPECT_EQ(card->memory().mid(kMemberCardHeaderOffset, kMemberCardHeaderLength), MemberCardHeader(8, 0));
    // A card that names no member.
    card->insertCard();
    boxes_.clear();
    frm.commands().run("sbCdRead");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 641);
    // A card of another kind that names its holder: message 642 with his name.
    QByteArray memory(SimulatedChipCardReader::kCardSize, '\0');
    const QByteArray text = QByteArray("\x01") + "Ann" + "\x04" + "Peeters";
    memory.replace(0, text.size(), text);
    unsigned sum = 0;
    for (int i = 0; i < 86; ++i) sum += quint8(memory[i]);
    memory[86] = char(sum & 0xFF);
    card->insertCard(memory);
    boxes_.clear();
    frm.commands().run("sbCdRead");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 642);
    EXPECT_TRUE(boxes_[0].text.contains("Ann Peeters")) << boxes_[0].text.toStdString();
}

// A receptionist at a 1280x720 screen, keyboard only.
TEST_F(MemberDeskTest, KeyboardOnlyAt1280x720) {
    TfrmMain frm(*data_);
    TMemberPage* page = installMemberPage(frm);
    frm.ShowMember(12);
    frm.resize(1280, 720);
    frm.show();
    frm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    // Everything fits: the window needs no more than the screen, the gender radios keep their room.
    EXPECT_LE(frm.minimumSizeHint().height(), 720);
    EXPECT_LE(frm.minimumSizeHint().width(), 1280);
    EXPECT_EQ(frm.size(), QSize(1280, 720));
    EXPECT_GE(page->rbMale->height(), page->rbMale->minimumSizeHint().height());
    EXPECT_GE(page->rgGender->height(), page->rgGender->minimumSizeHint().height());
    const QRect inside = frm.rect();
    for (QWidget* w : {static_cast<QWidget*>(page->rbFemale), static_cast<QWidget*>(page->DBEdbarcode),
                       static_cast<QWidget*>(page->edDue), static_cast<QWidget*>(page->PageControl2)}) {
        const QRect r(w->mapTo(&frm, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << w->objectName().toStdString();
    }

    // Find Mr Smith by name: Ctrl+F, type, Enter.
    whileSearchIsOpen([this](TfrmSearch& s) {
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(s.edSearch));
        typeText("smi");
        key(Qt::Key_Return);
    });
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(frm.memberContext()->current(), 4);
    // The window manager gives the main window back its activation.
    frm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    EXPECT_EQ(page->DBName->text(), QStringLiteral("Smith"));

    // Edit him: F2 puts the cursor in the first field; Tab passes the fields in their order.
    key(Qt::Key_F2);
    ASSERT_TRUE(page->editing());
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page->DBEdName));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page->DBEdIntj));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page->DBName));
    key(Qt::Key_A, Qt::ControlModifier);
    typeText("Smythe-Longer-Than-Thirty-Characters-Allowed");
    EXPECT_EQ(page->DBName->text().size(), 30);  // no more than the column holds
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page->rbMale));
    // The read-only boxes are passed by: from the creation date Tab goes to the blocking flag.
    page->dbeCreaDate->setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page->DBCBBlock));
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(page->editing()) << (boxes_.empty() ? 0 : boxes_.back().number);
    EXPECT_EQ(scalar(d(), "SELECT Lastname FROM Members WHERE Number = 4").toString(),
              QStringLiteral("Smythe-Longer-Than-Thirty-Char"));

    // Esc gives an edit up.
    key(Qt::Key_F2);
    ASSERT_TRUE(page->editing());
    typeText("X");
    key(Qt::Key_Escape);
    EXPECT_FALSE(page->editing());
    EXPECT_EQ(page->DBEdName->text(), QStringLiteral("Bob"));

    // A new member: Ctrl+N, the cursor in the first field, the gender by arrow key.
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(page->newMemberPending());
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page->DBEdName));
    typeText("Eve");
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    typeText("Adams");
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page->rbMale));
    key(Qt::Key_Space);  // the first radio: male
    EXPECT_TRUE(page->rbMale->isChecked());
    key(Qt::Key_Right);  // female
    EXPECT_TRUE(page->rbFemale->isChecked());
    // On through the fields in their order on the screen to the identification number; the
    // code-list boxes' "+" keys come after their boxes.
    for (QWidget* next : std::initializer_list<QWidget*>{page->DBEdBirth, page->DBAdres, page->cbZip, page->sbZipPlus, page->cbCity,
                                                         page->sbCityPlus, page->DBEdNum}) {
        key(Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        // An editable combo box hands the focus to its edit line.
        if (f && qobject_cast<QComboBox*>(f->parentWidget())) f = f->parentWidget();
        EXPECT_EQ(f, next) << next->objectName().toStdString();
    }
    typeText("1234");
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(page->editing()) << (boxes_.empty() ? 0 : boxes_.back().number);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE Lastname = 'Adams' AND Sex = 1").toInt(), 1);

    // Delete asks with No as the default.
    answer_ = mrNo;
    boxes_.clear();
    frm.runCommand("sbDelete");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 166);
    EXPECT_TRUE(boxes_[0].defaultNo);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE Lastname = 'Adams'").toInt(), 1);
}
