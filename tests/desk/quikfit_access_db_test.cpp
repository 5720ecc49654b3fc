// The Quikfit window's decision on both engines: the member let through a chosen reader on the
// readers' rules. The bank account counts only for products paid by instalment; the club card
// may go MaxCredit below zero; a gate bills a member without a valid inscription per visit; a
// sun bed refuses a second tanning of the day; a relay is pulsed only after the pass was
// registered, and never after a refusal or a failed registration.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "desk/reader_access.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 31;
// Ties the resources of addSlot to the group row of SetUp, whose Tick sets the length of a sauna
// session.
constexpr int kGroup = 4;

// Each test builds its own readers, slots and inscriptions, then calls pass(), which runs the
// decision at the fixed time now_. The hooks write down the pulses instead of switching a relay.
// Both lists grow over all passes of a test, so an expectation names the whole sequence so far.
class QuikfitAccessTest : public DataTest {
protected:
    // Thursday 5 June 2025, 10:02.
    QDateTime now_{QDate(2025, 6, 5), QTime(10, 2)};
    QDate today() const { return now_.date(); }

    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // The row is added only when the table is empty, so a database that already has a
        // registration keeps its own.
        if (scalar(d(), "SELECT COUNT(*) FROM Registration").toInt() == 0)
            execSql(d(), "INSERT INTO Registration (ID, Province) VALUES (7, 2)");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (2, 'Fitness')");
        // No bank account at all.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Amount, Sex) VALUES (?, 'Bo', 'Stam', 7031, 0, 1)",
                {kMember});
        insertRow(*data_, "BookGroupNames", {{"ID", kGroup}, {"Name", "Gym"}, {"Tick", QTime(0, 25)}});
        settings_.ComeBeforeAuto = 5;
        // Together with a balance of 10 this puts the highest affordable price at 35.00 in the
        // club card test.
        settings_.MaxCredit = 25;
    }
    // A product or relay of 0 means the reader has none. Without a product the pass goes by the
    // schedule and the member's inscription.
    int addReader(bool sunbench, bool sauna, int product, int relay) {
        return insertRow(*data_, "KELVOReaders", {{"Name", "Reader"}, {"Sunbench", sunbench}, {"Sauna", sauna}, {"Display", false},
                                                  {"ProductID", product}, {"TCPIPDevice", relay}})
            .toInt();
    }
    // Adds a resource for the reader with a slot from 10:00 to 11:00, so that now_, 10:02, falls
    // inside it. Returns the key of the resource, not of the reservation, because that is what the
    // second output hook receives. The three prices differ so that a billed amount shows which one
    // was used. sb is the key of a sun bed, -1 for none.
    int addSlot(int reader, int sb = -1) {
        const int res = insertRow(*data_, "Resourses", {{"Name", "Floor"}, {"IDBook", kGroup}, {"KelvoID", reader}, {"Active", true},
                                                        {"SB", sb}, {"VatPercent", 21.0}, {"V1Price", 6.0}, {"V2Price", 5.0},
                                                        {"V3Price", 4.0}}).toInt();
        insertRow(*data_, "Reservations", {{"ResID", res}, {"resDate", today()}, {"StartTime", QTime(10, 0)},
                                           {"EndTime", QTime(11, 0)}, {"QtyBooked", 0}, {"QTYCame", 0}});
        return res;
    }
    // Valid from ten days before today to ten days after, with none of its ten visits used.
    int addInscription() {
        return insertRow(*data_, "Inscriptions", {{"ClientID", kMember}, {"SubscrID", 2}, {"Status", 1}, {"VisitsDone", 0},
                                                  {"MaxVisits", 10}, {"StartDate", today().addDays(-10)},
                                                  {"EndDate", today().addDays(10)}})
            .toInt();
    }
    // With VAT at 0 the price is the same with and without it, so a test can reckon with one
    // amount.
    int addProduct(double price) {
        return insertRow(*data_, "Products", {{"Name", "Day pass"}, {"Price", price}, {"PriceInclVAT", price}, {"Vat", 0.0}}).toInt();
    }
    // Reads settings_ at the moment of the call, so a test changes them first. The hooks capture
    // this and are built anew for each call.
    ReaderDecision pass(int reader, int member = kMember) {
        ReaderAccessHooks h;
        h.pulseRelayByID = [this](int id) { relays_ << id; };
        h.pulseSecondRelayOutput = [this](int res) { secondOutputs_ << res; };
        return CheckQuikfitAccess(*data_, reader, member, settings_, h, now_);
    }
    // A table name cannot be bound as a parameter, so it is put into the text; the callers pass
    // literals.
    int count(const char* table) { return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }

    ReaderAccessSettings settings_;
    QList<int> relays_, secondOutputs_;
};

TEST_P(QuikfitAccessTest, TheBankAccountCountsOnlyForProductsPaidByInstalment) {
    const int gate = addReader(false, false, 0, 9);
    addSlot(gate);
    addInscription();
    struct Case { int paymethod; bool granted; QString text; };
    // The member has no bank account, so method 0 refuses him while 1 and 2 let him in on the same
    // inscription.
    for (const Case& c : {Case{0, false, GetCaption(331)}, Case{1, true, GetCaption(1606)}, Case{2, true, GetCaption(1606)}}) {
        SCOPED_TRACE(c.paymethod);
        settings_.paymethodForKELVOproduct = c.paymethod;
        settings_.notCheckBAKELVO = true;  // the readers' own switch plays no part at the desk
        const ReaderDecision r = pass(gate);
        EXPECT_EQ(r.granted, c.granted);
        EXPECT_EQ(r.displayText, c.text);
    }
    // Three passes gave two pulses and two visits: the refusal left neither.
    EXPECT_EQ(relays_, (QList<int>{9, 9}));
    EXPECT_EQ(count("Visits"), 2);
}

TEST_P(QuikfitAccessTest, TheClubCardMayGoMaxCreditBelowZero) {
    settings_.paymethodForKELVOproduct = 1;
    execSql(d(), "UPDATE Members SET Amount = 10");
    struct Case { double price; bool granted; };
    // The refused price has to come first. 10 - 35.01 = -25.01 lies below the limit of -25 and
    // leaves the balance at 10; 10 - 35.00 = -25.00 just reaches it.
    for (const Case& c : {Case{35.01, false}, Case{35.00, true}}) {
        SCOPED_TRACE(c.price);
        // The product belongs to the reader, so each price needs a new one. No slot is added: a
        // reader that sells a product lets the member through without a schedule.
        const int shop = addReader(false, false, addProduct(c.price), 3);
        const ReaderDecision r = pass(shop);
        EXPECT_EQ(r.granted, c.granted);
        EXPECT_EQ(r.displayText, c.granted ? GetCaption(1606) : GetMessageTextNative(111, -1));
    }
    EXPECT_EQ(count("Orders"), 1);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Amount FROM Members").toDouble(), -25.0);
    EXPECT_EQ(relays_, QList<int>{3});
}

TEST_P(QuikfitAccessTest, AGateBillsAMemberWithoutAValidInscriptionPerVisit) {
    settings_.paymethodForKELVOproduct = 1;
    const int gate = addReader(false, false, 0, 0);
    // Nothing scheduled yet, then an unknown member: each refuses, nothing written.
    EXPECT_EQ(pass(gate).displayText, GetCaption(1581));
    addSlot(gate);
    // The slot is in place by now, so the unknown number is the one reason left to refuse.
    EXPECT_EQ(pass(gate, 999).displayText, GetCaption(1580));
    EXPECT_EQ(count("ReservDetails"), 0);
    const ReaderDecision r = pass(gate);
    EXPECT_TRUE(r.granted);
    EXPECT_EQ(r.displayText, GetCaption(1606));
    // No flags and no gate relay: admitted without any pulse.
    EXPECT_TRUE(relays_.isEmpty());
    EXPECT_TRUE(secondOutputs_.isEmpty());
    // 6.0 is the V1Price from addSlot, not the 5.0 or 4.0 of the other two. The same amount has to
    // stand in the payment and in the reservation detail.
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT AmountInclVAT FROM MonthlyPayments WHERE ClientID = ? AND Type = 5", {kMember}).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Price FROM ReservDetails WHERE CliNum = ?", {kMember}).toDouble(), 6.0);
    EXPECT_EQ(count("Visits"), 1);
}

TEST_P(QuikfitAccessTest, ASunBedRefusesASecondTanningOfTheDay) {
    settings_.paymethodForKELVOproduct = 1;
    addInscription();
    const int bench = insertRow(*data_, "Sunbenches", {{"Name", "Bed 2"}, {"ActivationTime", 0}, {"CoolDownTime", 0}}).toInt();
    insertRow(*data_, "Tanning", {{"PersNo", kMember}, {"ID1", bench}, {"Min1", 12}, {"MaxVisits", 5}});
    const int bed = addReader(true, false, 0, 8);
    // Passing the key of the bed links the resource to it.
    const int res = addSlot(bed, bench);
    // A tanning of this morning on another bed: the bed here is free, yet he is refused.
    insertRow(*data_, "ReservDetails", {{"CliNum", kMember}, {"ResID", res + 100}, {"resDate", today()}, {"Tanning", true},
                                        {"Status", 4}, {"StartTime", QTime(8, 0)}, {"EndOfSession", QTime(8, 12)}});
    ReaderDecision r = pass(bed);
    EXPECT_FALSE(r.granted);
    EXPECT_EQ(r.displayText, GetCaption(1583));
    EXPECT_TRUE(secondOutputs_.isEmpty());
    // Taking the morning's tanning away is the sole change before the next pass, which shows that
    // it alone caused the refusal.
    execSql(d(), "DELETE FROM ReservDetails");
    r = pass(bed);
    EXPECT_TRUE(r.granted);
    EXPECT_EQ(secondOutputs_, QList<int>{res});  // a sun bed opens on its resource's second output
    // The reader does have relay 8, yet a sun bed pass leaves it alone.
    EXPECT_TRUE(relays_.isEmpty());
    // A sauna reader books a session of the group's slot length.
    const int sauna = addReader(false, true, 0, 0);
    const int saunaRes = addSlot(sauna);
    r = pass(sauna);
    EXPECT_TRUE(r.granted);
    // The 25 is the group's Tick of 25 minutes from SetUp; a different Tick changes this text.
    EXPECT_EQ(r.session.duration, "00002500");
    EXPECT_EQ(secondOutputs_, (QList<int>{res, saunaRes}));
}

TEST_P(QuikfitAccessTest, AFailedRegistrationLetsNobodyThrough) {
    settings_.paymethodForKELVOproduct = 1;
    const int gate = addReader(false, false, 0, 9);
    addSlot(gate);
    const int ins = addInscription();
    // Makes the write of the visit fail although slot, inscription and payment method would all
    // admit the member.
    execSql(d(), "DROP TABLE Visits");
    const ReaderDecision r = pass(gate);
    EXPECT_FALSE(r.granted);
    // failed tells a broken registration from a refusal by the rules; granted is false in both.
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.displayText, GetMessageText(7270));
    EXPECT_TRUE(relays_.isEmpty());
    // The visit count and the reservation detail have to be as before the pass: a registration is
    // kept whole or not at all.
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}).toInt(), 0);
    EXPECT_EQ(count("ReservDetails"), 0);
}

TEST_P(QuikfitAccessTest, TheWindowShowsTheVisitsLeft) {
    // An unknown number gives no result at all, while a known member without an inscription gives
    // his name and no visits left.
    EXPECT_FALSE(ReadQuikfitMember(*data_, 999, today()));
    auto m = ReadQuikfitMember(*data_, kMember, today());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->fullName, "Bo Stam");
    EXPECT_FALSE(m->visitsLeft);
    const int ins = addInscription();
    execSql(d(), "UPDATE Inscriptions SET VisitsDone = 3 WHERE ID = ?", {ins});
    m = ReadQuikfitMember(*data_, kMember, today());
    ASSERT_TRUE(m);
    // MaxVisits 10 from addInscription less the 3 visits done.
    EXPECT_EQ(m->visitsLeft, 7);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(QuikfitAccessTest);
