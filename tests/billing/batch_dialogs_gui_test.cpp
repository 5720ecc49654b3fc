// The dialogs before a batch and its bank file: the kinds offered, the club box, and the bank's
// sequence number.
#include "billing/ui/batch_dialogs.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/test_db.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

class BatchDialogsTest : public DataTest {
protected:
    void club(int id, const QString& name, int country, bool central = false) {
        execSql(d(), "INSERT INTO Registration (ID, Name, CountryCode, Central) VALUES (?, ?, ?, ?)",
                {id, name, country, central});
    }
    static int kinds(TfrmSelbatch& form) { return int(form.findChild<QButtonGroup*>()->buttons().size()); }
};

TEST_P(BatchDialogsTest, KindsByCountryAndTheThirdChosenFirst) {
    for (const int country : {2, 13}) {
        execSql(d(), "DELETE FROM Registration");
        club(1, "De Brug", country);
        TfrmSelbatch form(*data_);
        EXPECT_EQ(kinds(form), country == 13 ? 6 : 4) << country;
        EXPECT_EQ(form.choice(), 2);
        EXPECT_EQ(form.batchType(), kBatchBank);
    }
    TfrmSelbatch form(*data_);
    form.findChild<QButtonGroup*>()->button(5)->setChecked(true);
    EXPECT_EQ(form.batchType(), kBatchNoDebit);
    form.findChild<QButtonGroup*>()->button(0)->setChecked(true);
    EXPECT_EQ(form.batchType(), kBatchTest);
}

TEST_P(BatchDialogsTest, ASingleClubMakesItsOwnBatch) {
    club(1, "De Brug", 2, true);
    TfrmSelbatch form(*data_);
    form.show();
    auto* office = form.findChild<QCheckBox*>("cbgenOffice");
    auto* clubs = form.findChild<QComboBox*>("dbcbclubs");
    EXPECT_FALSE(office->isVisible());
    EXPECT_TRUE(clubs->isVisible());
    EXPECT_EQ(form.clubId(), 1);
    form.findChild<QPushButton*>("bbSave")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.ClubOnly);
}

TEST_P(BatchDialogsTest, TheHeadOfficeOfSeveralClubs) {
    club(1, "De Brug", 2, true);
    club(2, "Het Veer", 2);
    data_->TSMultiClub = true;
    data_->TSClubID = 1;
    TfrmSelbatch form(*data_);
    form.show();
    auto* office = form.findChild<QCheckBox*>("cbgenOffice");
    auto* clubs = form.findChild<QComboBox*>("dbcbclubs");
    ASSERT_TRUE(office->isVisible());
    EXPECT_TRUE(office->isChecked());
    EXPECT_FALSE(clubs->isVisible());
    office->setChecked(false);
    EXPECT_TRUE(clubs->isVisible());
    clubs->setCurrentIndex(clubs->findData(2));
    form.findChild<QPushButton*>("bbSave")->click();
    EXPECT_TRUE(form.ClubOnly);
    EXPECT_EQ(form.clubId(), 2);
    data_->TSMultiClub = false;
    data_->TSClubID = -1;
}

TEST_P(BatchDialogsTest, TheSequenceNumber) {
    TfrmRaboNr form(8);
    auto* edit = form.findChild<QLineEdit*>("neNR");
    EXPECT_EQ(edit->text(), "8");
    edit->setText("12");
    EXPECT_EQ(form.number(), 12);
    edit->clear();
    EXPECT_EQ(form.number(), 8);

    EXPECT_EQ(getRaboNR(*data_, nullptr), 0);  // RaboBank off: nothing asked
    ws().RaboBank = true;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfrmRaboNr*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->findChild<QLineEdit*>("neNR")->setText("3");
        dialog->findChild<QPushButton*>("BitBtn1")->click();
    });
    EXPECT_EQ(getRaboNR(*data_, nullptr), 3);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(BatchDialogsTest);
