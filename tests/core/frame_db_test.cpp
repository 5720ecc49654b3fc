// The main window's data: menus filled from tables, the member navigator, the club's country
// and a member's language, the texts in the current language, and the overview code.
#include "core/texts/captions.h"
#include "core/frame/edit_state.h"
#include "core/base/ini_file.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/main_window_texts.h"
#include "core/frame/shared_checks.h"
#include "core/db/shipped_texts.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class FrameDbTest : public DataTest {
protected:
    QSqlDatabase sql() const { return d(); }
    // The result points into the vector passed in, so it dies when that vector is reassigned. Null
    // means that no entry matches component, role and index together. The default index -1 is
    // compared like any other value and is no wildcard.
    const ComponentText* find(const std::vector<ComponentText>& texts, const char* component, TextRole role = TextRole::Text,
                              int index = -1) {
        const ComponentText* found = nullptr;  // the last one decides, as when applied
        for (const ComponentText& t : texts)
            if (t.component == QLatin1String(component) && t.role == role && t.index == index) found = &t;
        return found;
    }
};

}  // namespace

// 25 turnstiles go in and 20 come back. An entry's tag is the relay's IDAct, not its row number:
// Door 1 was stored with 101.
TEST_P(FrameDbTest, DoorMenuTakesTheFirstTwentyTurnstiles) {
    for (int i = 1; i <= 25; ++i)
        execSql(sql(), "INSERT INTO TCPIPRelay (Name, IDAct, Turngate) VALUES (?, ?, ?)", {QString("Door %1").arg(i), 100 + i, 1});
    execSql(sql(), "INSERT INTO TCPIPRelay (Name, IDAct, Turngate) VALUES (?, ?, ?)", {"Light", 7, 0});
    const std::vector<MenuEntry> doors = doorMenuEntries(*data_);
    ASSERT_EQ(doors.size(), 20u);
    EXPECT_EQ(doors.front().caption, "Door 1");
    EXPECT_EQ(doors.front().tag, 101);
    EXPECT_EQ(doors.back().caption, "Door 20");
}

TEST_P(FrameDbTest, DepartmentsAndAgendaModeGroups) {
    // The number is padded to two digits so that name order and ID order agree: Dep 02 sorts
    // before Dep 10 either way.
    for (int i = 1; i <= 35; ++i) execSql(sql(), "INSERT INTO Departments (ID, Name) VALUES (?, ?)", {i, QString("Dep %1").arg(i, 2, 10, QChar('0'))});
    const std::vector<MenuEntry> deps = departmentMenuEntries(*data_);
    ASSERT_EQ(deps.size(), 30u);
    EXPECT_EQ(deps.front().caption, "Dep 01");
    EXPECT_EQ(deps.front().tag, 1);

    // A row in BookGroupNames is not enough: Courts, with AgendaMode false, leaves the answer
    // false, and only Coaching turns it true.
    EXPECT_FALSE(hasAgendaModeGroups(*data_));
    execSql(sql(), "INSERT INTO BookGroupNames (Name, AgendaMode) VALUES (?, ?)", {"Courts", false});
    EXPECT_FALSE(hasAgendaModeGroups(*data_));
    execSql(sql(), "INSERT INTO BookGroupNames (Name, AgendaMode) VALUES (?, ?)", {"Coaching", true});
    EXPECT_TRUE(hasAgendaModeGroups(*data_));
}

TEST_P(FrameDbTest, MemberNavigatorMovesByNumber) {
    // On an empty table even First has no target, and a current number of 0 is accepted.
    EXPECT_FALSE(memberNavigationTarget(*data_, 0, RecordMove::First).has_value());
    // The numbers have gaps, so a move has to look for the nearest existing member: Next from 9
    // gives 12, not 10.
    for (int n : {5, 9, 12}) execSql(sql(), "INSERT INTO Members (Number, Name, LastName) VALUES (?, ?, ?)", {n, "A", "B"});
    EXPECT_EQ(memberNavigationTarget(*data_, 9, RecordMove::First), 5);
    EXPECT_EQ(memberNavigationTarget(*data_, 9, RecordMove::Prior), 5);
    EXPECT_EQ(memberNavigationTarget(*data_, 9, RecordMove::Next), 12);
    EXPECT_EQ(memberNavigationTarget(*data_, 9, RecordMove::Last), 12);
    // At either end the result is empty. The navigator neither wraps round nor reports the current
    // member again.
    EXPECT_FALSE(memberNavigationTarget(*data_, 12, RecordMove::Next).has_value());
    EXPECT_FALSE(memberNavigationTarget(*data_, 5, RecordMove::Prior).has_value());
}

TEST_P(FrameDbTest, TextsFollowTheLanguage) {
    execSql(sql(), "UPDATE Captions SET German = ? WHERE ID = ?", {"Mitglieder", 413});
    execSql(sql(), "UPDATE Captions SET German = ? WHERE ID = ?", {"Besucher", 409});
    // The updates above go straight to the table, so texts loaded earlier have to be dropped
    // before the new German words can show.
    invalidateTexts();
    std::vector<ComponentText> texts = mainWindowTexts({});
    ASSERT_NE(find(texts, "Clients1"), nullptr);
    // Compared with GetCaption() and not with a literal, so the check holds whatever wording the
    // Captions table carries.
    EXPECT_EQ(find(texts, "Clients1")->text, GetCaption(413));
    EXPECT_EQ(find(texts, "apClients")->text, find(texts, "Clients1")->text);  // one number per command
    EXPECT_EQ(find(texts, "sbSave", TextRole::ToolTip)->text, GetCaption(29));

    // Changing UILanguage is enough for the next mainWindowTexts() call; no invalidateTexts() is
    // needed in between. The texts built earlier do not change by themselves, hence the rebuild.
    data_->UILanguage = "German";
    texts = mainWindowTexts({});
    EXPECT_EQ(find(texts, "Clients1")->text, "Mitglieder");
    // The heading is joined from captions 409 and 413 with a fixed separator, so a translation of
    // either one changes it.
    EXPECT_EQ(find(texts, "lbVisCli")->text, "Besucher  : Mitglieder");

    // Caption debugging: each part of a heading carries its own number.
    setShowCaptionNumbers(true);
    texts = mainWindowTexts({});
    EXPECT_EQ(find(texts, "lbVisCli")->text, "409:Besucher  : 413:Mitglieder");
    EXPECT_EQ(find(texts, "msKRB")->text, "KRB");  // fixed texts carry no number
    // The switch is set through a free function and outlives this test. Left on, it would put
    // numbers in front of the captions that later tests compare.
    setShowCaptionNumbers(false);

    // The contact search refills its list and selects the first item.
    const ComponentText* cbBy = find(texts, "cbBy", TextRole::Items);
    // An assertion that ends the test, because the next lines dereference the pointer.
    ASSERT_NE(cbBy, nullptr);
    EXPECT_EQ(cbBy->items.size(), 5);
    EXPECT_EQ(cbBy->selectItem, 0);
    // An unknown language throws and does not fall back to another column. A known one is found
    // without regard to case and comes back in the column's own spelling.
    EXPECT_THROW(lookupLanguageColumn("Klingon"), DbError);
    EXPECT_EQ(lookupLanguageColumn("german"), "German");
}

TEST_P(FrameDbTest, DirectDebitReferenceLabel) {
    struct Case {
        int country, bankFile;
        const char* expected;
    };
    // Both captions are removed first, so the inserts cannot meet existing rows and the expected
    // words are the ones given here.
    execSql(sql(), "DELETE FROM Captions WHERE ID IN (56, 1608)");
    execSql(sql(), "INSERT INTO Captions (ID, English) VALUES (?, ?)", {56, "Reference"});
    execSql(sql(), "INSERT INTO Captions (ID, English) VALUES (?, ?)", {1608, "Mandate"});
    invalidateTexts();
    // The pair 14 with bank file 4 shows the precedence: the bank file gives caption 1608 although
    // country 14 alone would give KID. With bank file 0 and another country the label is caption
    // 56.
    const Case cases[] = {{14, 0, "KID"}, {1, 0, "Reference"}, {14, 4, "Mandate"}, {2, 4, "Mandate"}};
    for (const Case& c : cases) {
        const std::vector<ComponentText> texts = mainWindowTexts({c.country, c.bankFile});
        EXPECT_EQ(find(texts, "lblDomIncasso")->text, c.expected) << c.country << "/" << c.bankFile;
    }
}

TEST_P(FrameDbTest, ClubCountryAndMemberLanguage) {
    EXPECT_EQ(clubCountryCode(*data_), 0);  // no registration row
    execSql(sql(), "INSERT INTO Registration (ID, Name, CountryCode) VALUES (?, ?, ?)", {data_->registrationRowId(), "Club", 14});
    EXPECT_EQ(clubCountryCode(*data_), 14);

    execSql(sql(), "INSERT INTO Members (Number, Name, LastName, NativeLang) VALUES (?, ?, ?, ?)", {5, "A", "B", 3});
    execSql(sql(), "INSERT INTO Members (Number, Name, LastName) VALUES (?, ?, ?)", {6, "C", "D"});
    // A result of -1 covers three situations that a caller cannot tell apart: a member without a
    // language, an unknown number, and number 0. A stored language comes back as it is.
    EXPECT_EQ(memberNativeLanguage(*data_, 5), 3);
    EXPECT_EQ(memberNativeLanguage(*data_, 6), -1);  // no language stored
    EXPECT_EQ(memberNativeLanguage(*data_, 7), -1);  // no such member
    EXPECT_EQ(memberNativeLanguage(*data_, 0), -1);  // no current member
}

// The sources of the code rank as follows: the stored ANr, then OverviewCode in the ini file, then
// the code computed from the registration number. A source that is present replaces the ones below
// it and does not add to them, so the computed code stops working once the ini file has its own.
TEST_P(FrameDbTest, OverviewAccessCode) {
    execSql(sql(), "INSERT INTO Registration (ID, Name) VALUES (?, ?)", {321, "Club"});
    IniFile ini;
    // An empty ANr: the default code of the registration number.
    execSql(sql(), "DELETE FROM IDS");
    // The single IDS row is inserted without ANr, which leaves it null; that is what "no stored
    // code" means here.
    execSql(sql(), "INSERT INTO IDS (maxNo) VALUES (?)", {0});
    const int fallback = defaultOverviewCode(321);
    EXPECT_TRUE(CheckOverviewAccessCode(*data_, ini, QString::number(fallback)));
    EXPECT_FALSE(CheckOverviewAccessCode(*data_, ini, QString::number(fallback + 1)));
    EXPECT_FALSE(CheckOverviewAccessCode(*data_, ini, ""));  // an empty box is 0
    // The installation's own default.
    ini.setValue("Settings", "OverviewCode", "2468");
    EXPECT_TRUE(CheckOverviewAccessCode(*data_, ini, "2468"));
    EXPECT_FALSE(CheckOverviewAccessCode(*data_, ini, QString::number(fallback)));
    // A stored code wins and is kept masked.
    execSql(sql(), "UPDATE IDS SET ANr = ?", {maskOverviewCode(4711)});
    // Blanks around the typed code are ignored, but a stray letter inside refuses the entry as a
    // whole; it is not cut down to its digits.
    EXPECT_TRUE(CheckOverviewAccessCode(*data_, ini, " 4711 "));
    EXPECT_FALSE(CheckOverviewAccessCode(*data_, ini, "2468"));
    EXPECT_FALSE(CheckOverviewAccessCode(*data_, ini, "47x1"));
    // Code 0: an empty box opens.
    execSql(sql(), "UPDATE IDS SET ANr = ?", {maskOverviewCode(0)});
    // A masked 0 is a stored code, unlike the null ANr at the start of the test. Since an empty
    // box is read as 0, the two match.
    EXPECT_TRUE(CheckOverviewAccessCode(*data_, ini, ""));
}

TEST_P(FrameDbTest, TheDefaultOverviewCodeFollowsTheInstallationsRule) {
    execSql(sql(), "INSERT INTO Registration (ID, Name) VALUES (?, ?)", {321, "Club"});
    execSql(sql(), "DELETE FROM IDS");
    execSql(sql(), "INSERT INTO IDS (maxNo) VALUES (?)", {0});
    // The shipped defaults give the rule; a workstation's own values replace them key by key.
    const IniFile shipped = IniFile::load(shippedDataFolder() + "overview_code.ini");
    // With an empty workstation file the rule comes from the shipped file alone.
    ASSERT_TRUE(OverviewCodeRule::load(IniFile(), shipped).valid());
    IniFile ini;
    ini.setValue("OverviewCode", "Factor", "1");
    ini.setValue("OverviewCode", "Offset", "1000");
    // With factor 1 and offset 1000, number 321 gives 321 * 1 + 1000 = 1321, and the modulus taken
    // from the shipped file leaves that value whole.
    EXPECT_EQ(OverviewCodeRule::load(ini, shipped).codeFor(321), std::optional<int>(1321));  // modulus as shipped
    EXPECT_TRUE(CheckOverviewAccessCode(*data_, ini, "1321"));
    // defaultOverviewCode() takes only the registration number and knows nothing of the
    // workstation's factor and offset, so its result no longer opens.
    EXPECT_FALSE(CheckOverviewAccessCode(*data_, ini, QString::number(defaultOverviewCode(321))));
    // Without a modulus there is no default code: nothing opens, not even an empty box.
    ini.setValue("OverviewCode", "Modulus", "0");
    EXPECT_FALSE(OverviewCodeRule::load(ini, shipped).valid());
    EXPECT_FALSE(CheckOverviewAccessCode(*data_, ini, ""));
    EXPECT_FALSE(CheckOverviewAccessCode(*data_, ini, "1321"));
    EXPECT_FALSE(OverviewCodeRule::load(IniFile(), IniFile()).valid());  // no shipped file either
    // A stored code still wins.
    execSql(sql(), "UPDATE IDS SET ANr = ?", {maskOverviewCode(4711)});
    // The stored code does not depend on the rule, so an invalid rule cannot lock it out.
    EXPECT_TRUE(CheckOverviewAccessCode(*data_, ini, "4711"));
}

TEST_P(FrameDbTest, StopReasonAndPortalRows) {
    execSql(sql(), "INSERT INTO Returns (Reason) VALUES (?)", {"Injury"});
    // The database assigns the ID, so the newest row is read back through the highest one.
    const int reason = scalar(sql(), "SELECT MAX(ID) FROM Returns").toInt();
    EXPECT_EQ(stopReasonText(*data_, reason), GetCaption(767) + ": Injury");

    const QDate today = QDate::currentDate();
    // Without a portal row for member 5 only the start button shows. A running membership, ending
    // in five days, swaps the two.
    PortalButtons b = portalButtonsForMember(*data_, 5, today);
    EXPECT_TRUE(b.mkStart);
    EXPECT_FALSE(b.mkPlus);
    execSql(sql(), "INSERT INTO Parvolomembers (ClientID, MK, MKEnd) VALUES (?, ?, ?)", {5, true, today.addDays(5)});
    b = portalButtonsForMember(*data_, 5, today);
    EXPECT_FALSE(b.mkStart);
    EXPECT_TRUE(b.mkPlus);
}

// The TEST_P bodies above run only through this instantiation, once for each parameter that it
// supplies.
VELDESK_INSTANTIATE_ENGINES(FrameDbTest);
