// The rules of the prospects that need no database: what a prospect's row gives a new member,
// where the list's incremental search lands, and what the family dialog's buttons answer.
#include "core/db/schema.h"
#include "members/candidate_members.h"
#include "members/family_pick.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

const TableDef& standardTable(const char* name) {
    const TableDef* t = Catalogue::standard().table(QString::fromLatin1(name));
    EXPECT_NE(t, nullptr) << name;
    return *t;
}

}  // namespace

// Same-named columns (letter case aside) are copied; Days and Number never; an empty field, a
// column only the prospects have and a member column without a twin are left to the new member.
TEST(ProspectRules, TheFieldsAProspectGivesAMember) {
    const TableDef& members = standardTable("Members");
    TableDef prospects = standardTable("prospects");
    prospects.columns.push_back({QStringLiteral("Interest"), ColumnKind::Text, 40, QString(), QString()});
    std::erase_if(prospects.columns, [](const ColumnDef& c) { return c.name == QLatin1String("Status"); });
    const QVariantMap prospect{
        {"Number", 77},          {"Days", 30},          {"IDMethod", 1200},
        {"LASTNAME", "Peeters"}, {"Name", "Ann"},       {"Interjection", QVariant()},
        {"BirthDate", QDate(1990, 2, 3)}, {"City", "Gent"}, {"Interest", "tennis"}, {"EMail", "ann@example.be"},
    };
    const QVariantMap fields = MemberFieldsOfProspect(members, prospects, prospect);
    struct Case {
        const char* column;
        bool present;
        QVariant value;
    };
    const Case cases[] = {
        {"Lastname", true, "Peeters"},       // stored under the member's spelling
        {"Name", true, "Ann"},
        {"IDMethod", true, 1200},
        {"BirthDate", true, QDate(1990, 2, 3)},
        {"City", true, "Gent"},
        {"EMail", true, "ann@example.be"},   // the prospect keeps every member column
        {"Interjection", false, {}},         // empty: the new member's default stays
        {"Address", false, {}},              // a column the row does not hold, the same
        {"Days", false, {}},
        {"Number", false, {}},
        {"Interest", false, {}},             // prospects only
        {"Status", false, {}},               // no twin: keeps the new member's default
    };
    for (const Case& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        EXPECT_EQ(fields.contains(column), c.present) << c.column;
        if (!c.present) continue;
        EXPECT_EQ(fields.value(column).isNull(), c.value.isNull()) << c.column;
        if (!c.value.isNull()) EXPECT_EQ(fields.value(column), c.value) << c.column;
    }
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) EXPECT_NE(members.column(it.key()), nullptr) << it.key().toStdString();
}

TEST(ProspectRules, TheIncrementalSearchLandsOnTheNearestRow) {
    auto row = [](int number, QVariant idMethod, const char* lastname) {
        ProspectListRow r;
        r.number = number;
        r.idMethod = idMethod;
        r.lastname = QString::fromLatin1(lastname);
        return r;
    };
    // In the two orders of the list.
    const std::vector<ProspectListRow> byName{row(3, 1300, "Adams"), row(1, QVariant(), "de Wit"), row(2, 1100, "Peeters"),
                                              row(4, 1200, "peeters"), row(5, 1050, "Zorro")};
    const std::vector<ProspectListRow> byNumber{row(1, QVariant(), "de Wit"), row(5, 1050, "Zorro"), row(2, 1100, "Peeters"),
                                                row(4, 1200, "peeters"), row(3, 1300, "Adams")};
    struct Case {
        ProspectOrder order;
        const char* text;
        int row;
    };
    const Case cases[] = {
        {ProspectOrder::LastName, "", -1},          // nothing moves
        {ProspectOrder::LastName, "   ", -1},
        {ProspectOrder::LastName, "a", 0},
        {ProspectOrder::LastName, "DE", 1},         // letter case aside
        {ProspectOrder::LastName, " pee ", 2},      // trimmed; the first of two equal keys
        {ProspectOrder::LastName, "Peeters", 2},
        {ProspectOrder::LastName, "q", 4},
        {ProspectOrder::LastName, "zz", 4},         // past the end: the last row
        {ProspectOrder::Number, "1100", 2},
        {ProspectOrder::Number, "1101", 3},
        {ProspectOrder::Number, "1", 1},            // the first with a number
        {ProspectOrder::Number, "abc", 1},          // not a number: read as 0
        {ProspectOrder::Number, "99999", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProspectSearchRow(c.order == ProspectOrder::LastName ? byName : byNumber, c.order, QString::fromLatin1(c.text)), c.row)
            << int(c.order) << " '" << c.text << "'";
    EXPECT_EQ(ProspectSearchRow({}, ProspectOrder::LastName, QStringLiteral("a")), -1);
}

TEST(ProspectRules, TheFamilyDialogsButtons) {
    struct Case {
        FamilyButton button;
        const char* shown;
        int chosen;
        std::optional<FamilyPick> pick;
    };
    const Case cases[] = {
        {FamilyButton::Select, "Ann Peeters", 12, FamilyPick{12, 1}},
        {FamilyButton::Medical, "Ann Peeters", 12, FamilyPick{12, 6}},
        {FamilyButton::Random, "Ann Peeters", 12, FamilyPick{-1, 2}},  // even with a member chosen
        {FamilyButton::Random, "", 0, FamilyPick{-1, 2}},
        {FamilyButton::Select, "", 0, std::nullopt},                    // stays open
        {FamilyButton::Medical, "  ", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto pick = FamilyButtonResult(c.button, QString::fromLatin1(c.shown), c.chosen);
        ASSERT_EQ(pick.has_value(), c.pick.has_value()) << int(c.button) << " '" << c.shown << "'";
        if (pick) EXPECT_EQ(*pick, *c.pick) << int(c.button);
    }
}
