// The menu's renewal of due inscriptions with its gauge: refused below level 3, asked first,
// stopped between two chunks of inscriptions by the window's button, and ended with the count.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "memberships/inscriptions.h"
#include "memberships/ui/renewal_dialog.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// The tests drive the renewal entry points against a real database while message boxes are
// recorded and answered by the fixture instead of being shown. SetUp stores three due inscriptions
// of different members. A test then sets the access level or the answer, starts a run and compares
// the recorded boxes and the number of rows marked as renewed. The answer and the access level
// must be set before the run starts, and boxes pile up over several runs in one test unless it
// clears them.
class RenewalWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // The lambda reads answer_ when a box comes up, so a test can change the reply between two
        // runs. Boxes that only report, such as the closing count, get the same reply.
        recordBoxes(boxes_, [this](const MessageBoxPlan&) { return answer_; });
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (12, 'Jansen'), (13, 'Peeters'), (14, 'Claes')");
        InscriptionTypeRecord t;
        t.Name = QStringLiteral("Monthly");
        t.MaxPeriod = 1;
        t.PaymentPeriod = 1;
        const int type = insertRow(*data_, tbl::InscrTypes::TABLE, columnValues(t)).toInt();
        for (int i = 0; i < 3; ++i) {
            InscriptionRecord r;
            r.TypeDef = 1;
            r.SubscrID = type;
            r.ClientID = 12 + i;  // each his own: a client's next period is renewed once
            r.StartDate = QDate(2024, 1, 1);
            r.EndDate = QDate(2024, 2, 1);
            // The run in renew() is for this same day, and the tests expect all three to be
            // renewed then.
            r.ExpirDate = QDate(2024, 1, 25);
            r.StartPayDate = r.StartDate;
            r.Status = kInscrActive;
            r.Restart = true;
            r.PriceInclVat = Money::fromUnits(30);
            ids_.push_back(insertInscription(*data_, r));
        }
        user_.AccessLevel = 3;
    }
    // Due inscriptions of as many more members, so that the run takes more than one chunk.
    void addDue(int count) {
        Transaction tx(data_->database());
        InscriptionRecord r = *readInscriptionById(*data_, ids_[0]);
        // The copy still carries the id of the row it was read from; cleared, it can go in as a
        // row of its own.
        r.ID.reset();
        for (int i = 0; i < count; ++i) {
            r.ClientID = 1000 + i;
            execSql(data_->database(), "INSERT INTO Members (Number, Name) VALUES (?, 'x')", {r.ClientID});
            ids_.push_back(insertInscription(*data_, r));
        }
        tx.commit();
    }
    // Counts the old inscriptions that were renewed, not the new ones made from them.
    int marked() { return scalar(data_->database(), "SELECT COUNT(*) FROM Inscriptions WHERE Restarted = ?", {true}).toInt(); }
    void renew() { RenewDueInscriptions(nullptr, *data_, settings_, user_, false, QDate(2024, 1, 25)); }

    std::vector<MessageBoxPlan> boxes_;
    std::vector<int> ids_;
    int answer_ = mrYes;
    WorkstationSettings settings_;
    TUser user_;
};

TEST_F(RenewalWindowTest, ARunAskedAndConfirmedEndsWithTheCount) {
    renew();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].number, kMsgConfirmRenewal);
    EXPECT_EQ(boxes_[1].text, QStringLiteral("3 ") + GetCaption(kCapNewInscriptionsMade));
    EXPECT_EQ(marked(), 3);
    EXPECT_EQ(TfrmRestart::current(), nullptr);  // the window is gone with the run
}

// One inscription that fails does not hold up the others: the three monthly ones are still
// counted, and the fourth follows on a line of its own with its id and the reason.
TEST_F(RenewalWindowTest, TheRunsSummaryNamesTheInscriptionsLeftUnrenewed) {
    // A season type with no season stored cannot be renewed.
    InscriptionTypeRecord t;
    t.Name = QStringLiteral("Season");
    t.MaxPeriod = 1;
    t.PaymentPeriod = 1;
    t.SeasonsList = QStringLiteral("  1");
    const int type = insertRow(*data_, tbl::InscrTypes::TABLE, columnValues(t)).toInt();
    InscriptionRecord r = *readInscriptionById(*data_, ids_[0]);
    r.ID.reset();
    r.SubscrID = type;
    const int season = insertInscription(*data_, r);
    renew();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].text, QStringLiteral("3 ") + GetCaption(kCapNewInscriptionsMade) + QLatin1Char('\n') +
                                  GetMessageText(kMsgInscriptionNotRenewed)
                                      .arg(QString::number(season), GetMessageText(kMsgRenewalNoStoredSeason)));
    // It stays unmarked because no next period was made for it.
    EXPECT_FALSE(readInscriptionById(*data_, season)->Restarted);
}

TEST_F(RenewalWindowTest, NothingRunsWithoutTheLevelOrTheYes) {
    user_.AccessLevel = 2;
    renew();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, kMsgRenewalNeedsLevel3);
    user_.AccessLevel = 7;
    answer_ = mrNo;
    renew();
    // The boxes were not cleared, so these two are the refusal from before and the question now. A
    // declined question brings no closing count.
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(marked(), 0);
}

// With the three of SetUp there are chunk + 3 due inscriptions, so exactly three are left over
// when the run stops after its first chunk.
TEST_F(RenewalWindowTest, TheStopButtonEndsTheRunAfterTheChunkAtHand) {
    const int chunk = RenewalRequest().chunk;
    addDue(chunk);
    // The user presses the button as soon as the window shows.
    QTimer::singleShot(0, [&] {
        TfrmRestart* w = TfrmRestart::current();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        w->btCancel->click();
    });
    renew();
    EXPECT_EQ(marked(), chunk);
    ASSERT_EQ(boxes_.size(), 2u);
    // The closing text differs for a stopped run: it gives the number done and the total, so a
    // chunk of 50 would read 50 and 53.
    EXPECT_EQ(boxes_[1].text, GetMessageText(3400).arg(chunk).arg(chunk + 3));
}

TEST_F(RenewalWindowTest, TheShownInscriptionIsRenewedAtOnceWhenConfirmed) {
    answer_ = mrNo;
    // 10 January lies before the expiry date of the 25th, yet this path renews on that day as
    // well. A declined question gives 0; otherwise the result is the id of the new inscription.
    EXPECT_EQ(RenewShownInscription(nullptr, *data_, settings_, ids_[0], QDate(2024, 1, 10)), 0);
    EXPECT_EQ(marked(), 0);
    answer_ = mrYes;
    const int made = RenewShownInscription(nullptr, *data_, settings_, ids_[0], QDate(2024, 1, 10));
    ASSERT_GT(made, 0);
    EXPECT_EQ(readInscriptionById(*data_, made)->StartDate, QDate(2024, 2, 2));  // by hand: the day after the end
    EXPECT_EQ(marked(), 1);
    // Renewed already: not asked again.
    boxes_.clear();
    EXPECT_EQ(RenewShownInscription(nullptr, *data_, settings_, ids_[0], QDate(2024, 1, 10)), 0);
    EXPECT_TRUE(boxes_.empty());
}

// Takes no user, so no access level is set here. The declined run leaves all three due, which is
// why the second one still finds them.
TEST_F(RenewalWindowTest, BeforeADirectDebitBatchTheRunIsAskedAndEndsWithTheCount) {
    answer_ = mrNo;
    RenewBeforeDirectDebit(nullptr, *data_, settings_, QDate(2024, 1, 31), QDate(2024, 1, 25));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, kMsgConfirmRenewal);
    EXPECT_EQ(marked(), 0);
    boxes_.clear();
    answer_ = mrYes;
    RenewBeforeDirectDebit(nullptr, *data_, settings_, QDate(2024, 1, 31), QDate(2024, 1, 25));
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].text, QStringLiteral("3 ") + GetCaption(kCapNewInscriptionsMade));
    EXPECT_EQ(marked(), 3);
}

// The key goes to the window itself, not to the button, and the chunk at hand is still finished.
TEST_F(RenewalWindowTest, EscapeStopsTheRunAsTheButtonDoes) {
    const int chunk = RenewalRequest().chunk;
    addDue(chunk);
    QTimer::singleShot(0, [&] {
        TfrmRestart* w = TfrmRestart::current();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    renew();
    EXPECT_EQ(marked(), chunk);
}

}  // namespace
