// The federation's bookings through the inscription form's unshown save, on both engines: a
// member received from a club gets his federation inscription stored from his start date and
// his record its end date; a once-only type the member holds already is refused (message 300),
// nothing is stored for it and no date is copied, while the registration stands.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "memberships/ui/inscription_save_ui.h"
#include "settings/federation_members.h"
#include "settings/ui/federation_members_module.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class FederationBookingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        CurrentUser().Number = 3;
        CurrentUser().AccessLevel = 7;
        ws().CentralLevel = true;
        setMessageBoxPresenter([this](const MessageBoxPlan& p) {
            boxes_.push_back(p.number);
            return int(mrOk);
        });
        if (!scalar(d(), "SELECT COUNT(*) FROM IDS").toInt()) execSql(d(), "INSERT INTO IDS (basNo) VALUES (1)");
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Central', 0, 2)");
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, KRBNo) VALUES (12, 4711, 'Club', 4711)");
        // The federation membership: a year, paid in one period, a client may hold it once.
        execSql(d(), "INSERT INTO InscrTypes (Name, Active, Deleted, Type, PeriodUnits, MaxPeriod, AmountInclVAT, "
                     "AmountInclVat2, PaymentMethod, PaymentPeriod, VATPercent, Expdays, ExpPeriodUnits, Once) "
                     "VALUES ('Federation', true, false, 1, 0, 12, 25, 25, 2, 12, 0, 2, 1, true)");
        typeId_ = scalar(d(), "SELECT MAX(ID) FROM InscrTypes").toInt();
        execSql(d(), "INSERT INTO KRBInscr (Inscr, Insur) VALUES (?, 0)", {typeId_});
        installFederationInscriptionBooking(*data_);
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    static QDate date(const QVariant& v) {
        return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
    }

    int typeId_ = 0;
    std::vector<int> boxes_;
};

}  // namespace

TEST_P(FederationBookingTest, AReceivedMemberIsBookedFromHisStartAndTheRecordTakesTheEndDate) {
    FederationSetHead head;
    head.clubId = 4711;
    FederationSetData set;
    set.columns = {"Number", "ClubID", "Name", "Lastname", "StartDate"};
    set.rows = {{5, 12, "Anna", "Dijk", "2026-05-10"}};
    FederationMemberListResult r;
    {
        Transaction tx(d());
        r = ImportFederationMemberList(*data_, head, set, QDate(2026, 12, 31));
        tx.commit();
    }
    ASSERT_TRUE(r.applied);
    const int number = scalar(d(), "SELECT Number FROM Members WHERE ClubNumber = 5 AND ClubID = 12").toInt();
    ASSERT_GT(number, 0);
    ASSERT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = ? AND SubscrID = ?", {number, typeId_}), 1);
    const QDate start = date(scalar(d(), "SELECT StartDate FROM Inscriptions WHERE ClientID = ?", {number}));
    const QDate end = date(scalar(d(), "SELECT EndDate FROM Inscriptions WHERE ClientID = ?", {number}));
    EXPECT_EQ(start, QDate(2026, 5, 10));
    EXPECT_TRUE(end.isValid());
    EXPECT_GT(end, start);
    EXPECT_EQ(date(scalar(d(), "SELECT EndDate FROM KRB WHERE PersNoKRB = ?", {number})), end);
    EXPECT_EQ(r.answer.rows.size(), 1u);
    EXPECT_EQ(date(r.answer.value(0, "EndDate")), end);
    EXPECT_TRUE(boxes_.empty());
}

TEST_P(FederationBookingTest, AHeldOnceTypeIsRefusedAndNoDateIsCopied) {
    execSql(d(), "INSERT INTO Members (Number, Lastname, ClubNumber, ClubID) VALUES (50, 'Holds', 8, 12)");
    QString error;
    // The first booking stores his federation inscription; the unshown save tells the refusal.
    ASSERT_TRUE(CreateInscriptionOfType(*data_, 50, typeId_, QDate(2026, 1, 1), &error)) << error.toStdString();
    EXPECT_FALSE(CreateInscriptionOfType(*data_, 50, typeId_, QDate(2026, 6, 1), &error));
    EXPECT_EQ(error, GetMessageText(300));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = 50"), 1);

    boxes_.clear();
    error.clear();
    ASSERT_TRUE(AddMemberToFederation(*data_, 50, QDate(2026, 12, 31), &error));
    EXPECT_EQ(error, GetMessageText(300));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = 50"), 1);
    EXPECT_EQ(count("SELECT UplStatus FROM KRB WHERE PersNoKRB = 50"), 3);
    EXPECT_GT(count("SELECT FedNo FROM KRB WHERE PersNoKRB = 50"), 0);
    EXPECT_TRUE(scalar(d(), "SELECT StartDate FROM KRB WHERE PersNoKRB = 50").isNull());
    EXPECT_TRUE(scalar(d(), "SELECT EndDate FROM KRB WHERE PersNoKRB = 50").isNull());
    EXPECT_TRUE(boxes_.empty());  // nobody sees the form: no box, the refusal comes back as text
}

// A type whose sale needs a valid inscription of the member (kind 4) is refused by the type
// choice; the unshown booking then stores nothing rather than a row without the type's dates.
TEST_P(FederationBookingTest, ATypeNeedingAValidInscriptionIsRefusedWithoutABox) {
    execSql(d(), "UPDATE InscrTypes SET Type = 4, Once = false WHERE ID = ?", {typeId_});
    execSql(d(), "INSERT INTO Members (Number, Lastname, ClubNumber, ClubID) VALUES (51, 'None', 9, 12)");
    QString error;
    EXPECT_FALSE(CreateInscriptionOfType(*data_, 51, typeId_, QDate(2026, 6, 1), &error));
    EXPECT_EQ(error, GetMessageText(318));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = 51"), 0);
    EXPECT_TRUE(boxes_.empty());
}

VELDESK_INSTANTIATE_ENGINES(FederationBookingTest);
