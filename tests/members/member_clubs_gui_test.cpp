// The member page's tools for the group's clubs and the identity card, from the main window
// under the offscreen platform: sbMulticlub opens the member's clubs and saving a second club
// links him; its fetch dialog stores a request; the identity-card button fills the member in
// edit from a card, through an injected reader and through pcsc-lite against a throw-away
// pcscd with a virtual card (skipped where no such service can run).
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/main_window.h"
#include "members/identity_card_fill.h"
#include "members/multi_club.h"
#include "members/ui/member_clubs_form.h"
#include "members/ui/member_page.h"
#include "platform/identity_card.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pcsc_service.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <condition_variable>
#include <functional>
#include <mutex>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kAnn = 4;

class MemberClubsWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        addAnnAndBo();
        logIn(7, 3, true);
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 1)");
        recordBoxes(boxes_);
    }
    void TearDown() override {
        setIdentityCardReader(nullptr);
        DeskWindowTest::TearDown();
    }
    TMemberPage& page(TfrmMain& main) {
        TMemberPage* p = main.findChild<TMemberPage*>();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    static QByteArray jpeg() {
        QImage image(24, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }
    // The page in edit of Ann, the card button pressed and its reading waited for.
    void readCard(TfrmMain& main) {
        TMemberPage& p = page(main);
        p.sbEditClick();
        ASSERT_TRUE(p.editing());
        ASSERT_TRUE(p.sbBelgcard->isVisibleTo(&main));
        p.sbBelgcard->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p.identityCardReading(), 10000);
    }
    // The data module opened again on the database, as at a start of the program (the club's
    // switches are read then).
    void reopenData() {
        std::unique_ptr<TData> fresh = db_->openData();
        TData::setInstance(fresh.get());
        data_ = std::move(fresh);
    }
    // A date as the page's date edits show it.
    QString shown(const QDate& date) const { return date.toString(QStringLiteral("dd%1MM%1yyyy").arg(data_->DateSeparator)); }
    QList<int> boxes_;
};

TEST_F(MemberClubsWindowTest, SbMulticlubSavesASecondClubAndItsDialogStoresARequest) {
    // The group's clubs are listed, no member is linked to one yet; the program starts on them.
    execSql(d(), "INSERT INTO clubs (ID, Name) VALUES (3, 'Gent'), (5, 'Brugge')");
    reopenData();
    EXPECT_FALSE(data_->ClubsTablesPresent);
    TfrmMain& main = startMainWindow(kAnn);
    TMemberPage& p = page(main);
    EXPECT_FALSE(p.sbMulticlub->isVisibleTo(&main));  // this club's number is not set up
    ws().ClubID = 3;
    p.ShowMember();
    ASSERT_TRUE(p.sbMulticlub->isVisibleTo(&main));

    QString mother;
    QStringList names;
    bool ownTicked = false;
    whenShown<TFrmmembers2Club>([&](TFrmmembers2Club& form) {
        mother = form.lbMotherClub->text();
        for (int k = 0; k < form.cb->count(); ++k) names << form.cb->item(k)->text();
        ownTicked = form.cb->item(0)->checkState() == Qt::Checked;
        whenShown<TfrmImportMember>([&](TfrmImportMember& ask) {
            ask.dbcbClub->setCurrentIndex(ask.dbcbClub->findText("Brugge"));
            QTest::keyClicks(ask.neNumber, "abc");
            ask.bbOK->click();  // not a number: 262, the dialog stays
            ask.neNumber->setText("77");
            ask.bbOK->click();
        });
        form.btImport->click();
        form.cb->item(1)->setCheckState(Qt::Checked);
        form.btSave->click();
    });
    p.sbMulticlub->click();
    EXPECT_EQ(mother, GetCaption(1422) + ":Gent");
    EXPECT_EQ(names, (QStringList{"Gent", "Brugge"}));
    EXPECT_TRUE(ownTicked);
    EXPECT_EQ(boxes_, (QList<int>{kMsgImportNoNumber, kMsgImportRequested}));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM clubrequest WHERE ClubID = 5 AND Number = 77").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ClubClient WHERE ID = 4 AND ToUpload = 1").toInt(), 2);
    EXPECT_EQ(scalar(d(), "SELECT WasAdded FROM ClubClient WHERE ID = 4 AND ClubID = 5").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT ToUpload FROM Members WHERE Number = 4").toInt(), kUploadCopyMember);
}

// A list that cannot be read is said so and not offered for saving (it would unlink every club).
TEST_F(MemberClubsWindowTest, TheClubsThatCannotBeReadAreNotOfferedForSaving) {
    execSql(d(), "INSERT INTO clubs (ID, Name) VALUES (3, 'Gent'), (5, 'Brugge')");
    execSql(d(), "INSERT INTO ClubClient (ID, ClubID, ToUpload, WasAdded) VALUES (4, 5, 0, 0)");
    reopenData();
    TfrmMain& main = startMainWindow(kAnn);
    TMemberPage& p = page(main);
    ws().ClubID = 3;
    p.ShowMember();
    ASSERT_TRUE(p.sbMulticlub->isVisibleTo(&main));
    execSql(d(), "ALTER TABLE ClubClient RENAME TO ClubClientAway");
    bool saveOffered = true;
    whenShown<TFrmmembers2Club>([&](TFrmmembers2Club& form) {
        saveOffered = form.btSave->isEnabled();
        form.btsaveClick();  // even called, it stores nothing
        form.bbClose->click();
    });
    p.sbMulticlub->click();
    EXPECT_FALSE(saveOffered);
    EXPECT_EQ(boxes_, (QList<int>{kMsgReadFailed}));
    execSql(d(), "ALTER TABLE ClubClientAway RENAME TO ClubClient");
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ClubClient WHERE ID = 4 AND ClubID = 5").toInt(), 1);
}

TEST_F(MemberClubsWindowTest, TheIdentityCardFillsTheMemberInEditAndNoCardSays326) {
    auto* reader = new ScriptedIdentityCardReader;
    setIdentityCardReader(std::unique_ptr<IdentityCardReader>(reader));
    TfrmMain& main = startMainWindow(kAnn);
    TMemberPage& p = page(main);
    EXPECT_FALSE(p.sbBelgcard->isVisibleTo(&main));  // not in edit

    readCard(main);
    EXPECT_EQ(boxes_, (QList<int>{kMsgIdentityCardNotRead}));
    EXPECT_EQ(p.DBEdName->text(), "Ann");  // nothing taken

    // A card: the fields, the birth date, female for "V", the photo pending; 29 February 2023
    // later leaves the birth date as it was.
    const QByteArray photo = jpeg();
    reader->setCard(IdentityCardData{"Lies", "Peeters", "", "19850312", "V", "Kerkstraat 12", "9000", "Gent", photo});
    p.sbBelgcard->click();
    QTRY_VERIFY_WITH_TIMEOUT(!p.identityCardReading(), 10000);
    EXPECT_EQ(p.DBEdName->text(), "Lies");
    EXPECT_EQ(p.DBName->text(), "Peeters");
    EXPECT_EQ(p.DBAdres->text(), "Kerkstraat 12");
    EXPECT_EQ(p.cbZip->currentText(), "9000");
    EXPECT_EQ(p.cbCity->currentText(), "Gent");
    EXPECT_EQ(p.DBEdBirth->text(), shown(QDate(1985, 3, 12)));
    EXPECT_TRUE(p.rbFemale->isChecked());
    EXPECT_TRUE(p.photoPending());
    reader->setCard(IdentityCardData{"Lies", "Peeters", "", "20230229", "M", "Kerkstraat 12", "9000", "Gent", {}});
    p.sbBelgcard->click();
    QTRY_VERIFY_WITH_TIMEOUT(!p.identityCardReading(), 10000);
    EXPECT_EQ(p.DBEdBirth->text(), shown(QDate(1985, 3, 12)));
    EXPECT_TRUE(p.rbMale->isChecked());
    EXPECT_FALSE(p.photoPending());
    EXPECT_FALSE(p.fcImPhoto->isVisibleTo(&main));  // the first card's photo is not shown any more: Ann has none stored

    ASSERT_TRUE(p.sbSaveClick());
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Members WHERE Number = 4").toString(), "Lies");
    EXPECT_EQ(scalar(d(), "SELECT City FROM Members WHERE Number = 4").toString(), "Gent");
    EXPECT_EQ(scalar(d(), "SELECT BirthDate FROM Members WHERE Number = 4").toDate(), QDate(1985, 3, 12));
    EXPECT_EQ(scalar(d(), "SELECT Sex FROM Members WHERE Number = 4").toInt(), 0);
    EXPECT_EQ(boxes_.size(), 1);
}

// A card read that ends after its edit did fills nothing: not the page left, not the same
// member's next edit, not a new member begun meanwhile.
TEST_F(MemberClubsWindowTest, ACardReadThatOutlivesItsEditFillsNothing) {
    // A reader whose read waits until let go.
    class GatedReader : public IdentityCardReader {
    public:
        bool available() override { return true; }
        std::optional<IdentityCardData> read() override {
            std::unique_lock lock(mutex_);
            gate_.wait(lock, [this] { return open_; });
            return IdentityCardData{"Lies", "Peeters", "", "19850312", "V", "Kerkstraat 12", "9000", "Gent", {}};
        }
        void open() {
            {
                std::lock_guard lock(mutex_);
                open_ = true;
            }
            gate_.notify_all();
        }

    private:
        std::mutex mutex_;
        std::condition_variable gate_;
        bool open_ = false;
    };
    TfrmMain& main = startMainWindow(kAnn);
    TMemberPage& p = page(main);
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        bool editing;
        const char* name;
    } cases[] = {
        {"the edit cancelled", [&] { p.sbCancelClick(); }, false, "Ann"},
        {"the edit cancelled and begun again", [&] { p.sbCancelClick(); p.sbEditClick(); }, true, "Ann"},
        {"a new member begun", [&] { p.sbCancelClick(); p.sbNewClick(); }, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* reader = new GatedReader;
        setIdentityCardReader(std::unique_ptr<IdentityCardReader>(reader));
        p.sbEditClick();
        ASSERT_TRUE(p.sbBelgcard->isVisibleTo(&main));
        p.sbBelgcard->click();
        ASSERT_TRUE(p.identityCardReading());
        c.meanwhile();
        reader->open();
        QTRY_VERIFY_WITH_TIMEOUT(!p.identityCardReading(), 10000);
        QCoreApplication::processEvents();
        EXPECT_EQ(p.editing(), c.editing);
        EXPECT_EQ(p.DBEdName->text(), QLatin1String(c.name));
        EXPECT_FALSE(p.photoPending());
        if (p.editing()) p.sbCancelClick();
    }
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(MemberClubsWindowTest, TheButtonWantsABelgianClubAndAReaderAndKeepsThePhotoOutWhenTold) {
    auto* reader = new ScriptedIdentityCardReader(std::nullopt, false);
    setIdentityCardReader(std::unique_ptr<IdentityCardReader>(reader));
    TfrmMain& main = startMainWindow(kAnn);
    TMemberPage& p = page(main);
    p.sbEditClick();
    EXPECT_FALSE(p.sbBelgcard->isVisibleTo(&main));  // no reader
    p.sbCancelClick();
    setIdentityCardReader(std::make_unique<ScriptedIdentityCardReader>(
        IdentityCardData{"Lies", "Peeters", "", "19850312", "F", "Kerkstraat 12", "9000", "Gent", jpeg()}));
    execSql(d(), "UPDATE Registration SET CountryCode = 2");
    p.sbEditClick();
    EXPECT_FALSE(p.sbBelgcard->isVisibleTo(&main));  // not a Belgian club
    p.sbCancelClick();
    execSql(d(), "UPDATE Registration SET CountryCode = 1");
    ws().NotReadBelgPhoto = true;
    readCard(main);
    EXPECT_EQ(p.DBEdName->text(), "Lies");
    EXPECT_FALSE(p.photoPending());
    p.sbCancelClick();
    EXPECT_FALSE(p.sbBelgcard->isVisibleTo(&main));
}

TEST_F(MemberClubsWindowTest, AVirtualCardInAThrowAwayServiceFillsTheMember) {
    pointClientAtTestSocket();
    PcscTestService service;
    const QString why = service.start();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    setIdentityCardReader(makePcscIdentityCardReader());
    auto field = [](quint8 tag, const QByteArray& value) { return char(tag) + QByteArray(1, char(value.size())) + value; };
    VirtualFileCard card(std::map<QByteArray, QByteArray>{{QByteArray::fromHex("3F00DF014031"), field(0x07, "Peeters") + field(0x08, "Lies") + field(0x0C, "12 MAAR 1985") + field(0x0D, "V")},
                          {QByteArray::fromHex("3F00DF014033"), field(0x01, "Kerkstraat 12") + field(0x02, "9000") + field(0x03, "Gent")},
                          {QByteArray::fromHex("3F00DF014035"), jpeg()}});
    card.insert(service.cardPort());
    TfrmMain& main = startMainWindow(kAnn);
    TMemberPage& p = page(main);
    // The card shows in the reader a little after it went in.
    for (int i = 0; i < 100 && p.DBEdName->text() != "Lies"; ++i) {
        boxes_.clear();
        if (!p.editing()) p.sbEditClick();
        ASSERT_TRUE(p.sbBelgcard->isVisibleTo(&main));
        p.sbBelgcard->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p.identityCardReading(), 10000);
        if (p.DBEdName->text() != "Lies") QTest::qWait(100);
    }
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_EQ(p.DBEdName->text(), "Lies");
    EXPECT_EQ(p.cbCity->currentText(), "Gent");
    EXPECT_EQ(p.DBEdBirth->text(), shown(QDate(1985, 3, 12)));
    EXPECT_TRUE(p.photoPending());
    p.sbCancelClick();
    card.remove();
}

}  // namespace
