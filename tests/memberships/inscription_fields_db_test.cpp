// The shown fields of stored inscriptions from their payment rows and booked payments, and the
// close of a nearly paid inscription when it is scrolled to.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "memberships/inscription_fields.h"
#include "memberships/inscriptions.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class InscriptionFieldsTest : public DataTest {
protected:
    // The inscription has a price of 100.00 and runs from ten days ago to a hundred days ahead.
    // The ID returned ties the payments to it.
    int add(int client) {
        InscriptionRecord r;
        r.ClientID = client;
        r.StartDate = today_.addDays(-10);
        r.EndDate = today_.addDays(100);
        r.Status = kInscrActive;
        r.AmountInclVat2 = Money::fromCents(10000);
        return insertInscription(*data_, r);
    }
    // A payment row of 100.00, a booked payment closed with `paidCents` paid and an open one of
    // 7.00 with 3.00 paid.
    void payments(int id, int client, int paidCents) {
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, AmountInclVAT) VALUES (1, ?, ?, 100)", {id, client});
        // The closed payment is booked for exactly what was paid, so it leaves nothing open. The
        // open one leaves 7.00 - 3.00 = 4.00, the same for every inscription of the test.
        execSql(d(), "INSERT INTO BookedPayments (Type, SubsOrderNo, PersNo, AmountInclVat, AmountPaid, PaymentStatus) "
                     "VALUES (1, ?, ?, ?, ?, 1), (1, ?, ?, 7, 3, 0)",
                {id, client, paidCents / 100.0, paidCents / 100.0, id, client});
    }
    QDate today_ = QDate::currentDate();
};

}  // namespace

TEST_P(InscriptionFieldsTest, StatusCaptions) {
    EXPECT_EQ(inscriptionStatusCaption(kInscrOnHold), GetCaption(341));
    for (int status : {1, 2, 3, 4}) EXPECT_FALSE(inscriptionStatusCaption(status).isEmpty()) << status;
    // Status 5 lies outside the known range and gives an empty text, not an error.
    EXPECT_TRUE(inscriptionStatusCaption(5).isEmpty());
    // The month captions follow each other: February is 707 and September 714, so month n has
    // caption 705 + n.
    EXPECT_EQ(monthNameCaption(2), GetCaption(707));
    EXPECT_EQ(seasonDayText(9, 1), GetCaption(714) + QStringLiteral("   1"));
}

TEST_P(InscriptionFieldsTest, ScrollingClosesANearlyPaidMembersInscriptionOnce) {
    const int nearly = add(5);
    payments(nearly, 5, 9996);  // 0.04 due
    const int open = add(5);
    payments(open, 5, 9995);  // 0.05 due
    // The company's inscription is paid in full, with nothing due. When it is refused below, the
    // client number must be the reason and not the amount.
    const int company = add(1000002);
    payments(company, 1000002, 10000);

    const InscriptionShownFields f = loadInscriptionShownFields(*data_, *readInscriptionById(*data_, nearly), {});
    EXPECT_EQ(f.Totalprice, Money::fromCents(10000));
    EXPECT_EQ(f.BookedButNotpaid, FormatMoney(Money::fromCents(400)));
    // The 3.00 paid on the open payment is not counted here: only the closed payment's 99.96 is,
    // which leaves 100.00 - 99.96 = 0.04 due.
    EXPECT_EQ(f.AmountPaid, FormatMoney(Money::fromCents(9996)));
    EXPECT_EQ(f.AmountDue, FormatMoney(Money::fromCents(4)));
    EXPECT_EQ(f.StatusStr, GetCaption(197));
    EXPECT_EQ(f.InsType, QString());  // no such type stored

    EXPECT_TRUE(closeInscriptionOnScroll(*data_, nearly, {}));
    EXPECT_EQ(readInscriptionById(*data_, nearly)->PaymentStatus, psCLOSED);
    EXPECT_FALSE(closeInscriptionOnScroll(*data_, nearly, {}));  // closed already
    EXPECT_FALSE(closeInscriptionOnScroll(*data_, open, {}));
    EXPECT_EQ(readInscriptionById(*data_, open)->PaymentStatus, psOPENED);
    EXPECT_FALSE(closeInscriptionOnScroll(*data_, company, {}));
    // An ID that is not stored gives false.
    EXPECT_FALSE(closeInscriptionOnScroll(*data_, nearly + 1000, {}));

    // A workstation that hides the dues shows nothing due, but closes only what is paid.
    ws().ShowDues = false;
    // The shown amount is now zero, which would pass the limit of five cents. The inscription
    // still has 0.05 due and must stay open, so the close has to work from the real amount and not
    // from the shown one.
    EXPECT_EQ(loadInscriptionShownFields(*data_, *readInscriptionById(*data_, open), {}).AmountDue, FormatMoney(Money()));
    EXPECT_FALSE(closeInscriptionOnScroll(*data_, open, {}));
    EXPECT_EQ(readInscriptionById(*data_, open)->PaymentStatus, psOPENED);
}

TEST_P(InscriptionFieldsTest, LookUpsOfTheGrids) {
    execSql(d(), "INSERT INTO MShipsTypes (ID, Name) VALUES (3, 'Gold')");
    // Membership 9 points to type 4, which is not stored, so its name comes back empty. The
    // look-up takes the ID of the membership, not that of the type.
    execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID) VALUES (8, 3, 5), (9, 4, 5)");
    execSql(d(), "INSERT INTO Returns (ID, Reason) VALUES (2, 'Injury')");
    EXPECT_EQ(GetMembershipTypeName(*data_, 8), QStringLiteral("Gold"));
    EXPECT_EQ(GetMembershipTypeName(*data_, 9), QString());
    EXPECT_EQ(stopReasonText(*data_, 2), QStringLiteral("Injury"));
    EXPECT_EQ(stopReasonText(*data_, 3), QString());
}

TEST_P(InscriptionFieldsTest, MembershipAmountsFromItsBookedPayments) {
    execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID, AmountInclVat2, PaymentStatus, Caution) VALUES (8, 3, 5, 100, 0, 1)");
    // The third row has the same order number 8 but type 1, so it belongs to an inscription. If it
    // were counted, the open amount would be 525 and not 25.
    execSql(d(), "INSERT INTO BookedPayments (Type, SubsOrderNo, PersNo, AmountInclVat, AmountPaid, PaymentStatus) VALUES "
                 "(3, 8, 5, 60, 60, 1), (3, 8, 5, 40, 15, 0), (1, 8, 5, 500, 0, 0)");
    std::optional<MembershipShownFields> f = loadMembershipShownFields(*data_, 8);
    ASSERT_TRUE(f);
    // The open payment leaves 40 - 15 = 25. Its 15 does not lower the amount due below, which
    // stays at 100 - 60 = 40.
    EXPECT_EQ(f->BookedButNotpaid, Money::fromUnits(25));
    EXPECT_EQ(f->AmountDue, Money::fromUnits(40));  // the price less what its closed payments paid
    EXPECT_EQ(f->CautionStr, GetCaption(729));
    ws().ShowDues = false;
    EXPECT_EQ(loadMembershipShownFields(*data_, 8)->BookedButNotpaid, Money());
    // A membership that does not exist gives no value, as opposed to a set of zero amounts.
    EXPECT_FALSE(loadMembershipShownFields(*data_, 9));
}

// The tests above are parameterized and have no parameters to run with until this line supplies
// them.
VELDESK_INSTANTIATE_ENGINES(InscriptionFieldsTest);
