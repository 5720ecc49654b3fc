// A member's card data and the checks before his card is printed: the refusals in their order,
// the staff prefix on the barcode only, the texts of every kind from one statement, and the
// inscription the card shows agreeing with the day's validity rule, on both engines.
#include "memberships/card_print.h"

#include "core/db/data_module.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_validity.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QLocale>

using namespace vd;
using namespace vd::test;

namespace {

// Seeds one member with his company, federation row and two inscription types, then reads his card
// through the check, the text function and the plain data read. Cases change those rows in place
// and read the card again, so each expectation depends on the rows left by the step before. The
// validity cases also ask HasValidInscription about the same day, which keeps the card and that
// rule from drifting apart. Card size and page layout are tested without a database.
constexpr int kMember = 10;
// A fixed day handed to each read, so the results do not depend on the clock.
const QDate kToday(2025, 6, 4);

// Holds the rows and settings the cases start from. The settings are a plain object passed to the
// check, so a case can change the printer or the prefix without touching the database.
class CardPrintTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Without a data module there is nothing to seed, and the inserts below would dereference
        // a null pointer.
        if (!data_) return;
        // The dates on the card use the default locale's short format; the C locale makes them the
        // same on every machine.
        QLocale::setDefault(QLocale::c());
        insertRow(*data_, "Members",
                  {{"Number", kMember}, {"Name", "Ann"}, {"Interjection", "van"}, {"LastName", "Berg"}, {"IDMethod", 123},
                   {"Status", 3}, {"BirthDate", QDate(1990, 2, 3)}, {"ClubID", 25}});
        // The member's ClubID 25 matches Number, while the card's club text is the ID, 4711. Two
        // different values show which column is printed.
        insertRow(*data_, "Companies", {{"Number", 25}, {"ID", 4711}, {"Company", "Acme"}});
        insertRow(*data_, "KRB", {{"PersNoKRB", kMember}, {"FedNo", 98765}});
        fitness_ = insertRow(*data_, "InscrTypes", {{"Name", "Fitness"}}).toInt();
        tennis_ = insertRow(*data_, "InscrTypes", {{"Name", "Tennis"}}).toInt();
        settings_.CardPrinter = 0;
        settings_.staffbarcodePrefix = "S";
    }
    void TearDown() override {
        // The default locale belongs to the whole process, so it is put back for the tests that
        // follow.
        QLocale::setDefault(QLocale::system());
        DataTest::TearDown();
    }
    // Gives an inscription with Status 1 unless told otherwise. The entries of more are written
    // last and replace the defaults: {"Status", 2} gives a row with 2, not a second column.
    int addInscription(int type, const QDate& start, const QDate& end, QVariantMap more = {}, int client = kMember) {
        QVariantMap row{{"ClientID", client}, {"SubscrID", type}, {"Status", 1}, {"StartDate", start}, {"EndDate", end}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) row[it.key()] = it.value();
        return insertRow(*data_, "Inscriptions", row).toInt();
    }
    // Sets only the kind and the text, which is what the text function is tested on; position and
    // size keep their defaults.
    static DesignLayoutRow object(int kind, const QString& text = {}) {
        DesignLayoutRow r;
        r.type = kind;
        r.text = text;
        return r;
    }
    int fitness_ = 0, tennis_ = 0;
    WorkstationSettings settings_;
};

// No inscription is stored here, so the passing cases also show that a card can be printed without
// one.
TEST_P(CardPrintTest, ChecksComeInOrderAndTheStaffPrefixGoesOnTheBarcodeOnly) {
    // The first case lacks both a printer and a number and expects the printer message, which
    // fixes the order of the checks. Printer 0 is a valid choice and only -1 is refused, whereas
    // an identification number of 0 counts as missing. Status 3 gets the prefix and status 1 does
    // not: 123 becomes S123 or stays 123.
    const struct {
        const char* name;
        int cardPrinter;
        QVariant idMethod;
        int status;
        const char* prefix;
        int member;
        int message;
        const char* barcode;
    } cases[] = {
        {"no card printer comes first", -1, QVariant(), 3, "S", kMember, kMsgNoCardPrinter, ""},
        {"no card printer with a number", -1, 123, 3, "S", kMember, kMsgNoCardPrinter, ""},
        {"no identification number", 0, QVariant(), 3, "S", kMember, kMsgNoIdentification, ""},
        {"identification number left at 0", 2, 0, 1, "S", kMember, kMsgNoIdentification, ""},
        {"no such member", 0, 123, 1, "S", 999, kMsgNoIdentification, ""},
        {"staff member", 0, 123, 3, "S", kMember, 0, "S123"},
        {"staff member without a prefix", 0, 123, 3, "", kMember, 0, "123"},
        {"member who is not staff", 4, 123, 1, "S", kMember, 0, "123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets both columns in every case, so nothing carries over from the one before.
        updateRows(*data_, "Members", {{"IDMethod", c.idMethod}, {"Status", c.status}}, "Number = ?", {kMember});
        settings_.CardPrinter = c.cardPrinter;
        settings_.staffbarcodePrefix = QString::fromLatin1(c.prefix);
        const MemberCardCheck check = MemberCardFor(*data_, settings_, c.member, kToday);
        EXPECT_EQ(check.message, c.message);
        // After a refusal the card's contents are not compared.
        if (c.message != 0) continue;
        EXPECT_EQ(check.card.barcodeText, QString::fromLatin1(c.barcode));
        // The number label shows the number itself.
        EXPECT_EQ(MemberCardText(object(kCardNumber), check.card), "123");
        // The photo is named after the member number, 10, not after the identification number 123.
        EXPECT_EQ(check.card.photoFile, data_->PhotosDir + "10.jpg");
    }
}

TEST_P(CardPrintTest, EveryKindShowsItsFieldAndNoValidInscriptionLeavesOnlyItsFieldsEmpty) {
    addInscription(fitness_, QDate(2025, 1, 1), QDate(2025, 12, 31));
    // Reads the card anew at each call, so the same lambda shows the effect of the updates made
    // between calls.
    const auto texts = [this] {
        const MemberCardCheck check = MemberCardFor(*data_, settings_, kMember, kToday);
        EXPECT_EQ(check.message, 0);
        std::map<int, QString> out;
        // Every kind gets the same layout text, yet only the free text may show it. The maps are
        // compared whole, so a kind added inside this range also needs an entry in the expected
        // map.
        for (int kind = kCardFirstName; kind <= kCardFederationNo; ++kind)
            out[kind] = MemberCardText(object(kind, "Member card"), check.card);
        // Barcodes, photos and the card row are no texts.
        for (int kind : {kCardRowType, kCardBarcode, kCardPhoto, 15})
            EXPECT_EQ(MemberCardText(object(kind, "x"), check.card), QString()) << kind;
        return out;
    };
    const QString birth = QLocale().toString(QDate(1990, 2, 3), QLocale::ShortFormat);
    std::map<int, QString> expected{
        {kCardFirstName, "Ann"},
        {kCardFreeText, "Member card"},
        {kCardFullName, "Ann van Berg"},
        {kCardLastName, "van Berg"},
        {kCardNumber, "123"},
        {kCardInscriptionType, "Fitness"},
        {kCardStartDate, QLocale().toString(QDate(2025, 1, 1), QLocale::ShortFormat)},
        {kCardEndDate, QLocale().toString(QDate(2025, 12, 31), QLocale::ShortFormat)},
        {kCardBirthDate, birth},
        {kCardClub, "4711"},
        {kCardFederationNo, "98765"},
    };
    EXPECT_EQ(texts(), expected);

    // The inscription closed: its three fields go empty, the rest is printed.
    updateRows(*data_, "Inscriptions", {{"Status", 2}}, "ClientID = ?", {kMember});
    // Emptied, not erased: texts() makes an entry for each kind, and a missing key would make the
    // maps differ.
    expected[kCardInscriptionType].clear();
    expected[kCardStartDate].clear();
    expected[kCardEndDate].clear();
    EXPECT_EQ(texts(), expected);

    // Without interjection, club or federation row the names close up and the others are empty.
    updateRows(*data_, "Members", {{"Interjection", QVariant()}, {"ClubID", 0}}, "Number = ?", {kMember});
    deleteRows(*data_, "KRB", "PersNoKRB = ?", {kMember});
    const MemberCardCheck check = MemberCardFor(*data_, settings_, kMember, kToday);
    // No blank may be left where the interjection stood.
    EXPECT_EQ(MemberCardText(object(kCardLastName), check.card), "Berg");
    EXPECT_EQ(MemberCardText(object(kCardClub), check.card), "");
    EXPECT_EQ(MemberCardText(object(kCardFederationNo), check.card), "");
}

// The card shows an inscription exactly when the day's rule says he has one, and of several
// the one named in the header.
TEST_P(CardPrintTest, TheInscriptionShownFollowsTheDaysValidityRule) {
    const QDate t = kToday;
    // Each case inserts its own rows through the callback. Bonus days count up to and including
    // the last: an end on 2 June with 2 bonus days still covers 4 June, while an end on 3 June
    // without any does not. With 10 visits allowed, 9 done leaves the inscription valid and 10
    // does not.
    const struct {
        const char* name;
        std::function<void()> rows;
        const char* shown;  // the type name on the card; empty: none valid
    } cases[] = {
        {"none at all", [] {}, ""},
        {"running", [&] { addInscription(fitness_, t.addDays(-30), t.addDays(30)); }, "Fitness"},
        {"closed", [&] { addInscription(fitness_, t.addDays(-30), t.addDays(30), {{"Status", 2}}); }, ""},
        {"on hold", [&] { addInscription(fitness_, t.addDays(-30), t.addDays(30), {{"Status", 3}}); }, ""},
        {"not begun", [&] { addInscription(fitness_, t.addDays(1), t.addDays(30)); }, ""},
        {"ended, bonus days left", [&] { addInscription(fitness_, t.addDays(-30), t.addDays(-2), {{"BonusDays", 2}}); }, "Fitness"},
        {"ended", [&] { addInscription(fitness_, t.addDays(-30), t.addDays(-1)); }, ""},
        // The card shows his own inscriptions only, as his member page does.
        {"his company's", [&] { addInscription(tennis_, t.addDays(-30), t.addDays(30), {}, 1000025); }, ""},
        {"in a stop period",
         [&] {
             // The stop period runs from yesterday to tomorrow and so covers the day, but the
             // inscription is still shown.
             addInscription(fitness_, t.addDays(-30), t.addDays(30));
             insertRow(*data_, "StopPeriods", {{"ClientNo", kMember}, {"DateFrom", t.addDays(-1)}, {"DateUntil", t.addDays(1)}, {"Method", 1}});
         },
         "Fitness"},
        {"its visits used up",
         [&] { addInscription(fitness_, t.addDays(-30), t.addDays(30), {{"MaxVisits", 10}, {"VisitsDone", 10}, {"LastVisit", t.addDays(-3)}}); },
         ""},
        {"a visit left", [&] { addInscription(fitness_, t.addDays(-30), t.addDays(30), {{"MaxVisits", 10}, {"VisitsDone", 9}}); },
         "Fitness"},
        {"stopped", [&] { addInscription(fitness_, t.addDays(-30), t.addDays(30), {{"Status", 4}}); }, "Fitness"},
        {"his own before his company's",
         [&] {
             // The company's inscription is inserted first and runs longer, so neither can be what
             // picks his own.
             addInscription(tennis_, t.addDays(-30), t.addDays(300), {}, 1000025);
             addInscription(fitness_, t.addDays(-30), t.addDays(30));
         },
         "Fitness"},
        {"of two, the first of his list",
         [&] {
             // Fitness is inserted first and ends later, yet Tennis, which began earlier and ends
             // sooner, is expected.
             addInscription(fitness_, t.addDays(-10), t.addDays(90));
             addInscription(tennis_, t.addDays(-30), t.addDays(30));
         },
         "Tennis"},
        {"of two, a kind-1 type before the first of his list",
         [&] {
             // Tennis began earlier, was inserted first and ends on the same day; only the type's
             // 1 puts Fitness ahead.
             addInscription(tennis_, t.addDays(-30), t.addDays(30));
             execSql(d(), "UPDATE InscrTypes SET Type = 1 WHERE ID = ?", {fitness_});
             addInscription(fitness_, t.addDays(-10), t.addDays(30));
         },
         "Fitness"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty condition deletes every row. Together with the reset of Type below, this keeps
        // one case's rows and its kind-1 type out of the next.
        deleteRows(*data_, "Inscriptions", {}, {});
        deleteRows(*data_, "StopPeriods", {}, {});
        execSql(d(), "UPDATE InscrTypes SET Type = 0");
        c.rows();
        const std::optional<MemberCardData> card = ReadMemberCardData(*data_, kMember, t);
        // A member without a valid inscription still has card data; an empty result would make the
        // dereferences below undefined.
        ASSERT_TRUE(card.has_value());
        EXPECT_EQ(card->validInscription, HasValidInscription(*data_, kMember, t).has_value());
        EXPECT_EQ(card->inscriptionType, QString::fromLatin1(c.shown));
        // The start date is filled exactly when an inscription is valid, so no date of a rejected
        // row reaches the card.
        EXPECT_EQ(card->startDate.isValid(), card->validInscription);
    }
}

TEST_P(CardPrintTest, TheCardDataIsOneStatementThroughIndexes) {
    // Enough rows that a scan would cost, the planner told how many.
    std::vector<int> types;
    for (int n = 0; n < 40; ++n) types.push_back(insertRow(*data_, "InscrTypes", {{"Name", QString::number(n)}}).toInt());
    for (int n = 100; n < 400; ++n) {
        insertRow(*data_, "Members", {{"Number", n}, {"LastName", "M"}, {"IDMethod", n}, {"ClubID", n % 7}});
        insertRow(*data_, "KRB", {{"PersNoKRB", n}, {"FedNo", n * 3}});
        insertRow(*data_, "Companies", {{"Number", n}, {"ID", n}, {"Company", "C"}});
        // The end dates run from 10 days before the day to 39 after it, a mix of ended and running
        // rows. For member 250, 250 % 50 - 10 gives -10: his ended ten days ago, and his data must
        // still be found.
        addInscription(types[size_t(n % 40)], kToday.addDays(-n), kToday.addDays(n % 50 - 10), {}, n);
    }
    gatherPlannerStatistics(d(), data_->dialect());
    // Created after the seeding, so that it counts only the statements of the card read; the
    // filter accepts every statement.
    StatementRecorder seen([](const QString&) { return true; });
    ASSERT_TRUE(ReadMemberCardData(*data_, 250, kToday).has_value());
    ASSERT_EQ(seen.size(), 1u);
    // PostgreSQL reads tables this small whole whatever their indexes: the plan is SQLite's.
    if (GetParam() == Engine::SQLite) {
        // The pattern lists table names and short aliases, since a plan may name a table by
        // either. An empty list means no full scan of them.
        EXPECT_EQ(fullScans(seen.plans(d(), false), "Members|Inscriptions|KRB|InscrTypes|StopPeriods|m|v|i|k|t|s"), QStringList());
    }
}

TEST(CardSize, TheCardRowGivesTheSizeElseTheDefault) {
    DesignLayoutRow card;
    card.type = kCardRowType;
    card.width = 85.6;
    card.height = 54;
    DesignLayoutRow text;
    text.type = kCardFirstName;
    // The card row comes second here: it is found by its type, not by its place in the list.
    EXPECT_EQ(MemberCardSizeMm({text, card}), QSizeF(85.6, 54));
    EXPECT_EQ(MemberCardSizeMm({text}), QSizeF(86.5, 55.3));
    EXPECT_EQ(MemberCardSizeMm({}), QSizeF(86.5, 55.3));
}

TEST(CardPage, ThePageIsTheCardInEitherOrientation) {
    for (const int orient : {0, 1, 2}) {
        SCOPED_TRACE(orient);
        // In landscape Qt swaps the page size's width and height for the full rectangle. The
        // layout has to allow for that, because 86.5 must stay the width whichever orientation is
        // set; 0 is portrait, 1 and 2 are landscape.
        const QPageLayout page = MemberCardPageLayout(QSizeF(86.5, 55.3), orient);
        EXPECT_EQ(page.orientation(), orient == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
        const QRectF full = page.fullRect(QPageLayout::Millimeter);
        EXPECT_NEAR(full.width(), 86.5, 0.05);
        EXPECT_NEAR(full.height(), 55.3, 0.05);
        EXPECT_EQ(page.margins(), QMarginsF(0, 0, 0, 0));
    }
}

}  // namespace

// Only the CardPrintTest cases run per engine; the card size and page tests are plain ones and run
// once.
VELDESK_INSTANTIATE_ENGINES(CardPrintTest);
