// The decision at a self-service reader and what a pass registers: the rules in their order,
// the club-card credit limit, the answers to the fingerprint server (door, sun bed, unknown
// reader), the pay-per-visit bands with the re-pricing of the week's earlier attendances, and
// the sun-bed session times.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "desk/reader_access.h"
#include "desk/reader_billing.h"
#include "desk/reader_time_slots.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 21;
constexpr int kGroup = 3;
// The refusal of a member who owes money (message 111), as the display shows it.
const QString kMustPayText = QStringLiteral("Please report to the front desk.");

class ReaderAccessTest : public DataTest {
protected:
    // Wednesday 4 June 2025, 14:07:30.
    QDateTime now_{QDate(2025, 6, 4), QTime(14, 7, 30)};
    QDate today() const { return now_.date(); }

    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        if (scalar(d(), "SELECT COUNT(*) FROM Registration").toInt() == 0)
            execSql(d(), "INSERT INTO Registration (ID, Province) VALUES (7, 2)");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (2, 'Fitness')");
        // A valid Belgian account for collections.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, FSNo, IDMethod, Amount, Sex, IncassoNo) "
                     "VALUES (?, 'Ann', 'Lee', 555, 9021, 0, 1, '000000000101')",
                {kMember});
        execSql(d(), "INSERT INTO KELVO (Number, KELVOID, FINGER) VALUES (?, 'p1', 'f1')", {kMember});
        insertRow(*data_, "BookGroupNames", {{"ID", kGroup}, {"Name", "Gym"}, {"Tick", QTime(0, 30)}});
        settings_.entrance[0] = door_ = addReader("Door", false, false, 0, 12);
        settings_.ComeBeforeAuto = 5;
    }
    int addReader(const QString& name, bool sunbench, bool sauna, int product, int relay = 0) {
        return insertRow(*data_, "KELVOReaders", {{"Name", name}, {"Sunbench", sunbench}, {"Sauna", sauna}, {"Display", true},
                                                  {"ProductID", product}, {"TCPIPDevice", relay}})
            .toInt();
    }
    // A resource behind the reader with a slot running now.
    int addSlot(int reader, int sb = -1, const QString& prices = "5,4,3") {
        const QStringList p = prices.split(',');
        const int res = insertRow(*data_, "Resourses", {{"Name", "Gym floor"}, {"IDBook", kGroup}, {"KelvoID", reader},
                                                        {"Active", true}, {"SB", sb}, {"VatPercent", 25.0},
                                                        {"V1Price", p[0].toDouble()}, {"V2Price", p[1].toDouble()},
                                                        {"V3Price", p[2].toDouble()}}).toInt();
        insertRow(*data_, "Reservations", {{"ResID", res}, {"resDate", today()}, {"StartTime", QTime(14, 0)},
                                           {"EndTime", QTime(15, 0)}, {"QtyBooked", 0}, {"QTYCame", 0}});
        return res;
    }
    int addInscription() {
        return insertRow(*data_, "Inscriptions", {{"ClientID", kMember}, {"SubscrID", 2}, {"Status", 1}, {"VisitsDone", 0},
                                                  {"StartDate", today().addDays(-30)}, {"EndDate", today().addDays(30)}})
            .toInt();
    }
    ReaderAccessHooks hooks() {
        ReaderAccessHooks h;
        h.pulseRelayByID = [this](int id) { relays_ << id; };
        h.pulseSecondRelayOutput = [this](int res) { secondOutputs_ << res; };
        h.sendAnswer = [this](const QByteArray& a) { answers_ << a; };
        h.sendDisplayText = [this](int, const QString& t) { displays_ << t; };
        return h;
    }
    ReaderDecision card(int code = 555, int entrance = 1) {
        return CheckCardAccess(*data_, entrance, code, settings_, hooks(), now_);
    }
    ReaderDecision finger(const QString& reader, const QDateTime& at) {
        return CheckFingerAccess(*data_, "?ASK4PERMISSION:7," + reader + ",p1,f1", settings_, hooks(), at);
    }
    int count(const char* table) { return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
    QStringList amounts(const char* sql) {
        QStringList out;
        QSqlQuery q = execSql(d(), sql, {kMember});
        while (q.next()) out << QString::number(q.value(0).toDouble(), 'f', 2);
        return out;
    }

    ReaderAccessSettings settings_;
    int door_ = 0;
    QList<int> relays_, secondOutputs_;
    QList<QByteArray> answers_;
    QStringList displays_;
};

TEST_P(ReaderAccessTest, CardRulesInOrder) {
    // No member with the card, then nothing scheduled, then no valid inscription: each refuses.
    ReaderDecision r = card(999);
    EXPECT_FALSE(r.granted);
    EXPECT_EQ(r.displayText, GetCaption(1580));
    EXPECT_EQ(card().displayText, GetCaption(1581));
    addSlot(door_);
    EXPECT_EQ(card().displayText, GetCaption(125));
    EXPECT_TRUE(relays_.isEmpty());
    // With an inscription the visit is counted and written, the attendance booked, the door pulsed.
    const int ins = addInscription();
    r = card();
    EXPECT_TRUE(r.granted);
    EXPECT_EQ(relays_, QList<int>{12});
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT SubscrID FROM Visits WHERE ClientID = ?", {kMember}).toInt(), ins);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE CliNum = ?", {kMember}).toInt(), 4);
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked + QTYCame FROM Reservations").toInt(), 2);
    // An entrance without a reader row does nothing at all.
    r = card(555, 2);
    EXPECT_FALSE(r.readerFound);
    EXPECT_EQ(count("Visits"), 1);
}

// A member stored without a card (FSNo 0) with everything else in order: code 0 or below is
// no card and lets nobody through.
TEST_P(ReaderAccessTest, NoCardCodeIsNoMember) {
    execSql(d(), "UPDATE Members SET FSNo = 0 WHERE Number = ?", {kMember});
    addSlot(door_);
    addInscription();
    for (int code : {0, -1}) {
        const ReaderDecision r = card(code);
        EXPECT_FALSE(r.granted) << code;
        EXPECT_EQ(r.displayText, GetCaption(1580)) << code;
    }
    EXPECT_TRUE(relays_.isEmpty());
    EXPECT_EQ(count("Visits"), 0);
    EXPECT_EQ(count("ReservDetails"), 0);
}

TEST_P(ReaderAccessTest, ClubCardCreditLimit) {
    const int product = insertRow(*data_, "Products", {{"Name", "Sauna pass"}, {"Price", 24.0}, {"PriceInclVAT", 30.0},
                                                       {"Vat", 25.0}}).toInt();
    settings_.entrance[1] = addReader("Shop", false, false, product, 5);
    settings_.paymethodForKELVOproduct = 1;
    settings_.MaxCredit = 25;
    execSql(d(), "UPDATE Members SET Amount = 4.99");
    ReaderDecision r = card(555, 2);
    EXPECT_FALSE(r.granted);
    EXPECT_EQ(r.displayText, kMustPayText);
    EXPECT_EQ(count("Orders"), 0);
    execSql(d(), "UPDATE Members SET Amount = 5");
    r = card(555, 2);
    EXPECT_TRUE(r.granted);
    EXPECT_EQ(relays_, QList<int>{5});
    EXPECT_EQ(count("Orders"), 1);
    EXPECT_EQ(count("OrdersList"), 1);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Amount FROM Members").toDouble(), -25.0);
    EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM BookedPayments").toInt(), 2);
}

// Two readers selling to one club card at once: the card is charged within its credit once, the
// other pass lets nobody through and keeps nothing of its sale.
TEST_P(ReaderAccessTest, TwoReadersChargeAClubCardWithinItsCreditOnce) {
    const int product = insertRow(*data_, "Products", {{"Name", "Sauna pass"}, {"Price", 24.0}, {"PriceInclVAT", 30.0},
                                                       {"Vat", 25.0}}).toInt();
    settings_.entrance[1] = addReader("Shop", false, false, product, 5);
    settings_.paymethodForKELVOproduct = 1;
    settings_.MaxCredit = 25;
    execSql(d(), "UPDATE Members SET Amount = 5");
    QString failure[2];
    bool granted[2] = {false, false};
    runOnDesks(db(), 2, failure, [&](TData& data, int desk) {
        granted[desk] = CheckCardAccess(data, 2, 555, settings_, {}, now_.addSecs(desk)).granted;
    });
    EXPECT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    EXPECT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    EXPECT_NE(granted[0], granted[1]);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Amount FROM Members").toDouble(), -25.0);
    EXPECT_EQ(count("Orders"), 1);
    EXPECT_EQ(count("BookedPayments"), 1);
}

// The booked payment of a sale paid by club card or left in the basket carries the
// workstation's location and the club of the Registration row.
TEST_P(ReaderAccessTest, ProductSaleBookedPayment) {
    const int product = insertRow(*data_, "Products", {{"Name", "Water"}, {"Price", 2.0}, {"PriceInclVAT", 2.5},
                                                       {"Vat", 25.0}}).toInt();
    settings_.entrance[1] = addReader("Shop", false, false, product);
    settings_.CRLocation = 4;
    QSqlQuery club = execSql(d(), "SELECT ID, Province FROM Registration ORDER BY ID");
    ASSERT_TRUE(club.next());
    const int clubId = club.value(0).toInt(), province = club.value(1).toInt();
    struct Case { int paymethod, method, status; double paid; };
    for (const Case& c : {Case{1, 2, 1, 2.5}, Case{2, 777, 0, 0.0}}) {
        SCOPED_TRACE(c.paymethod);
        execSql(d(), "DELETE FROM BookedPayments");
        settings_.paymethodForKELVOproduct = c.paymethod;
        ASSERT_TRUE(card(555, 2).granted);
        QSqlQuery q = execSql(d(), "SELECT PaymentMethod, PaymentStatus, AmountPaid, Location, ClubTS, Province FROM BookedPayments");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.method);
        EXPECT_EQ(q.value(1).toInt(), c.status);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), c.paid);
        EXPECT_EQ(q.value(3).toInt(), 4);
        EXPECT_EQ(q.value(4).toInt(), clubId);
        EXPECT_EQ(q.value(5).toInt(), province);
        EXPECT_FALSE(q.next());
    }
}

// The sale of a reader's product says how it is paid, as the booked payment or the instalment
// that pays it: 3 on the instalments, 2 by club card, 777 in the basket.
TEST_P(ReaderAccessTest, TheSaleCarriesThePaymentMethodOfTheSetting) {
    const int product = insertRow(*data_, "Products", {{"Name", "Water"}, {"Price", 2.0}, {"PriceInclVAT", 2.5},
                                                       {"Vat", 25.0}}).toInt();
    settings_.entrance[1] = addReader("Shop", false, false, product);
    struct Case { int setting, method; const char* payment; };
    for (const Case& c : {Case{0, 3, "MonthlyPayments"}, Case{1, 2, "BookedPayments"}, Case{2, 777, "BookedPayments"},
                          Case{5, 777, "BookedPayments"}}) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(ReaderProductPaymentMethod(c.setting), c.method);
        for (const char* t : {"Orders", "OrdersList", "BookedPayments", "MonthlyPayments"}) execSql(d(), QStringLiteral("DELETE FROM %1").arg(t));
        settings_.paymethodForKELVOproduct = c.setting;
        ASSERT_TRUE(card(555, 2).granted);
        EXPECT_EQ(scalar(d(), "SELECT PaymentMethod FROM Orders").toInt(), c.method);
        EXPECT_EQ(count(c.payment), 1);
    }
}

// The instalment of a paid attendance splits its price in money: 5.00 at 21 % is 4.13 and 0.87.
TEST_P(ReaderAccessTest, TheInstalmentSplitsItsVatInCents) {
    addSlot(door_);
    execSql(d(), "UPDATE Resourses SET VatPercent = 21");
    ASSERT_TRUE(finger("Door", now_).granted);
    QSqlQuery q = execSql(d(), "SELECT AmountInclVAT, AmountExclvat, AmountVAT FROM MonthlyPayments WHERE Type = 5");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(0)), Money::fromUnits(5));
    EXPECT_EQ(Money::fromVariant(q.value(1)), Money::fromCents(413));
    EXPECT_EQ(Money::fromVariant(q.value(2)), Money::fromCents(87));
}

TEST_P(ReaderAccessTest, FingerAnswers) {
    const QByteArray na("\xA7");
    // Unknown reader: refused, no text.
    ReaderDecision r = finger("Nowhere", now_);
    EXPECT_EQ(answers_.value(0), "=ASK4PERMISSION:7,N," + na + "," + na);
    EXPECT_TRUE(displays_.isEmpty());
    // Without a bank account for collections the member is refused with message 111 on the display.
    execSql(d(), "UPDATE Members SET IncassoNo = '000000000102'");
    r = finger("Door", now_);
    EXPECT_FALSE(r.granted);
    ASSERT_EQ(displays_.size(), 1);
    EXPECT_EQ(displays_.value(0), kMustPayText);
    execSql(d(), "UPDATE Members SET IncassoNo = '000000000101'");
    displays_.clear();
    answers_.clear();
    answers_ << QByteArray();
    // Door with an inscription: granted, the relay pulsed, the welcome shown.
    addSlot(door_);
    addInscription();
    r = finger("Door", now_);
    EXPECT_TRUE(r.granted);
    EXPECT_EQ(answers_.value(1), "=ASK4PERMISSION:7,Y," + na + "," + na);
    EXPECT_EQ(relays_, QList<int>{12});
    EXPECT_EQ(displays_.value(0), GetCaption(288).leftJustified(16, QLatin1Char(' ')) + "Ann");
    // Sun bed: a 12-minute session that starts in 2 minutes 30 seconds (activation 2 minutes).
    const int bench = insertRow(*data_, "Sunbenches", {{"Name", "Bed 1"}, {"ActivationTime", 2}, {"CoolDownTime", 5}}).toInt();
    insertRow(*data_, "Tanning", {{"PersNo", kMember}, {"ID1", bench}, {"Min1", 12}, {"MaxVisits", 3}});
    const int bedReader = addReader("Bed", true, false, 0, 30);
    addSlot(bedReader, bench);
    r = finger("Bed", now_);
    EXPECT_TRUE(r.granted);
    EXPECT_EQ(answers_.value(2), "=ASK4PERMISSION:7,Y,00000230,00001200");
    EXPECT_EQ(relays_, QList<int>{12});  // no relay pulse for a sun bed answer
    QSqlQuery q = execSql(d(), "SELECT ActTime, StartTime, FinishTime, EndOfSession FROM ReservDetails WHERE Tanning = ?", {true});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().left(5), "14:08");
    EXPECT_EQ(q.value(1).toString().left(5), "14:10");
    EXPECT_EQ(q.value(2).toString().left(5), "14:22");
    EXPECT_EQ(q.value(3).toString().left(5), "14:25");
    // A second session the same day is refused.
    r = finger("Bed", now_.addSecs(3600 / 4));
    EXPECT_FALSE(r.granted);
    EXPECT_EQ(r.displayText, GetCaption(1583));
}

TEST_P(ReaderAccessTest, PayPerVisitBandsReprice) {
    addSlot(door_);
    const char* instalments = "SELECT AmountInclVAT FROM MonthlyPayments WHERE ClientID = ? AND Type = 5 ORDER BY ID";
    const char* lines = "SELECT Price FROM ReservDetails WHERE CliNum = ? ORDER BY ID";
    const QStringList expected[] = {{"5.00"}, {"4.00", "4.00"}, {"3.00", "3.00", "3.00"}, {"3.00", "3.00", "3.00", "3.00"}};
    for (int i = 0; i < 4; ++i) {
        const ReaderDecision r = finger("Door", now_.addSecs(60 * i));
        EXPECT_TRUE(r.granted) << i;
        EXPECT_EQ(amounts(instalments), expected[i]) << i;
        EXPECT_EQ(amounts(lines), expected[i]) << i;
    }
    EXPECT_EQ(count("Visits"), 4);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT AmountExclvat FROM MonthlyPayments ORDER BY ID DESC").toDouble(), 2.40);
    // A pass on an inscription ends the member's pay weeks.
    addInscription();
    finger("Door", now_.addSecs(600));
    EXPECT_EQ(count("InscrVisitAdd"), 0);
}

TEST_P(ReaderAccessTest, BookedInstalmentKeepsItsPrice) {
    addSlot(door_);
    finger("Door", now_);
    execSql(d(), "UPDATE MonthlyPayments SET Booked = ?", {true});
    finger("Door", now_.addSecs(60));
    EXPECT_EQ(amounts("SELECT AmountInclVAT FROM MonthlyPayments WHERE ClientID = ? ORDER BY ID"), (QStringList{"5.00", "4.00"}));
    EXPECT_EQ(amounts("SELECT Price FROM ReservDetails WHERE CliNum = ? ORDER BY ID"), (QStringList{"5.00", "4.00"}));
}

TEST_P(ReaderAccessTest, PayWeekOfAnEarlierYearRestarts) {
    addSlot(door_);
    // The same ISO week number a year earlier.
    insertRow(*data_, "InscrVisitAdd", {{"ClientID", kMember}, {"ActGroup", kGroup}, {"PayWeekStart", QDate(2024, 6, 3)},
                                        {"VisitedDays", 2}});
    finger("Door", now_);
    const auto week = LocatePayWeekRow(*data_, kMember, kGroup);
    ASSERT_TRUE(week);
    EXPECT_EQ(week->VisitedDays, 1);
    EXPECT_EQ(week->PayWeekStart, QDate(2025, 6, 2));
    EXPECT_EQ(amounts("SELECT Price FROM ReservDetails WHERE CliNum = ?"), QStringList{"5.00"});
}

TEST_P(ReaderAccessTest, TwoReadersAtOnceCountBothAttendances) {
    addSlot(door_);
    insertRow(*data_, "InscrVisitAdd", {{"ClientID", kMember}, {"ActGroup", kGroup}, {"PayWeekStart", QDate(2025, 5, 26)},
                                        {"VisitedDays", 3}});
    QString failure[2];
    bool granted[2] = {false, false};
    runOnDesks(db(), 2, failure, [&](TData& data, int desk) {
        granted[desk] = CheckFingerAccess(data, "?ASK4PERMISSION:1,Door,p1,f1", settings_, {}, now_.addSecs(desk)).granted;
    });
    EXPECT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    EXPECT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    EXPECT_TRUE(granted[0] && granted[1]);
    EXPECT_EQ(LocatePayWeekRow(*data_, kMember, kGroup)->VisitedDays, 2);
    EXPECT_EQ(amounts("SELECT Price FROM ReservDetails WHERE CliNum = ? ORDER BY ID"), (QStringList{"4.00", "4.00"}));
}

TEST_P(ReaderAccessTest, SlotBehindTheReader) {
    const int res = addSlot(door_);
    insertRow(*data_, "Reservations", {{"ResID", res}, {"resDate", today()}, {"StartTime", QTime(14, 10)},
                                       {"EndTime", QTime(14, 40)}});
    // 14:07:30 with five minutes ahead: the slot of 14:10 is the latest that started or starts.
    auto slot = FindReaderTimeSlotNow(*data_, door_, 5, now_);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->StartTime, QTime(14, 10));
    slot = FindReaderTimeSlotNow(*data_, door_, 0, now_);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->StartTime, QTime(14, 0));
    EXPECT_FALSE(FindReaderTimeSlotNow(*data_, door_, 5, QDateTime(today(), QTime(15, 30))));
    execSql(d(), "UPDATE Resourses SET Active = ?", {false});
    EXPECT_FALSE(FindReaderTimeSlotNow(*data_, door_, 5, now_));
}

TEST_P(ReaderAccessTest, SunbenchRulesAndSauna) {
    addInscription();
    const int bench = insertRow(*data_, "Sunbenches", {{"Name", "Bed 1"}, {"ActivationTime", 0}, {"CoolDownTime", 0}}).toInt();
    const int reader = addReader("Bed", true, false, 0, 30);
    settings_.entrance[2] = reader;
    const int res = addSlot(reader, bench);
    // Each rule in its order: minutes on the bench, the week's limit, a bed in use.
    EXPECT_EQ(card(555, 3).displayText, GetCaption(1582));
    insertRow(*data_, "Tanning", {{"PersNo", kMember}, {"ID1", bench}, {"Min1", 10}, {"MaxVisits", 0}});
    EXPECT_EQ(card(555, 3).displayText, GetCaption(1584));
    execSql(d(), "UPDATE Tanning SET MaxVisits = 2");
    insertRow(*data_, "ReservDetails", {{"CliNum", 99}, {"ResID", res}, {"resDate", today()}, {"Tanning", true},
                                        {"Status", 4}, {"StartTime", QTime(14, 0)}, {"EndOfSession", QTime(14, 20)}});
    EXPECT_EQ(card(555, 3).displayText, GetCaption(1585));
    EXPECT_TRUE(secondOutputs_.isEmpty());
    execSql(d(), "DELETE FROM ReservDetails");
    ReaderDecision r = card(555, 3);
    EXPECT_TRUE(r.granted);
    EXPECT_EQ(secondOutputs_, QList<int>{res});  // a sun bed opens on its resource's second output
    EXPECT_TRUE(relays_.isEmpty());

    // A sauna reader (Sunbench and Sauna) books one session of the group's slot length.
    const int sauna = addReader("Sauna", true, true, 0, 31);
    settings_.entrance[3] = sauna;
    const int saunaRes = addSlot(sauna);
    r = card(555, 4);
    EXPECT_TRUE(r.granted);
    EXPECT_EQ(r.session.duration, "00003000");
    EXPECT_EQ(secondOutputs_, (QList<int>{res, saunaRes}));
    // A reader with Sauna alone is a door that counts a visit; a card opens the second output of
    // the slot's resource, a finger the reader's relay.
    settings_.entrance[4] = addReader("Steam", false, true, 0, 32);
    const int steamRes = addSlot(settings_.entrance[4]);
    const int visits = count("Visits");
    EXPECT_TRUE(card(555, 5).granted);
    EXPECT_EQ(count("Visits"), visits + 1);
    EXPECT_EQ(secondOutputs_, (QList<int>{res, saunaRes, steamRes}));
    EXPECT_TRUE(relays_.isEmpty());
    EXPECT_TRUE(finger("Steam", now_.addSecs(60)).granted);
    EXPECT_EQ(relays_, QList<int>{32});
}

// One card shown at the bed's reader and at the desk's Quikfit at once: the bed and the member's
// tanning of the day are taken once; the other pass is refused and writes nothing.
TEST_P(ReaderAccessTest, TwoPassesAtOnceTakeTheBedOnce) {
    addInscription();
    const int bench = insertRow(*data_, "Sunbenches", {{"Name", "Bed 1"}, {"ActivationTime", 0}, {"CoolDownTime", 0}}).toInt();
    settings_.entrance[2] = addReader("Bed", true, false, 0, 30);
    const int res = addSlot(settings_.entrance[2], bench);
    insertRow(*data_, "Tanning", {{"PersNo", kMember}, {"ID1", bench}, {"Min1", 10}, {"MaxVisits", 5}});
    QString failure[2];
    ReaderDecision r[2];
    runOnDesks(db(), 2, failure, [&](TData& data, int desk) { r[desk] = CheckCardAccess(data, 3, 555, settings_, {}, now_); });
    EXPECT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    EXPECT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    EXPECT_NE(r[0].granted, r[1].granted);
    EXPECT_FALSE(r[0].failed || r[1].failed);
    const ReaderDecision& refused = r[0].granted ? r[1] : r[0];
    EXPECT_TRUE(refused.displayText == GetCaption(1585) || refused.displayText == GetCaption(1583)) << refused.displayText.toStdString();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE ResID = ?", {res}).toInt(), 1);
}

VELDESK_INSTANTIATE_ENGINES(ReaderAccessTest);

}  // namespace
