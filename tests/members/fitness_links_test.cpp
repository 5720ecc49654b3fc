// The member page's rules for the fitness-program links: the header marks of the member shown
// and the entries of the Export menu, by the link settings.
#include "core/settings/workstation_settings.h"
#include "members/fitness_links.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(FitnessLinks, TheMarksShowTheLinksOfTheMemberWhereTheirLinkIsOn) {
    struct Case {
        bool linkPC, linkFS, linkFL, flOdbc, linkVivo;
        QVariantMap member;
        bool ps, fs, fl;
        const char* flText;
    };
    const Case cases[] = {
        {true, true, false, false, false, {{"APNo", 3}, {"FSLinkNo", 5}, {"FSNo", 9}}, true, true, false, "FL"},
        {false, false, false, false, false, {{"APNo", 3}, {"FSLinkNo", 5}}, false, false, false, "FL"},
        {true, true, false, false, false, {{"APNo", QVariant()}, {"FSLinkNo", 0}, {"FSNo", 9}}, false, false, false, "FL"},  // a card code is no link
        {false, false, true, true, false, {{"FitLinxx", 1}}, false, false, true, "FL"},
        {false, false, true, false, false, {{"FitLinxx", 1}}, false, false, false, "FL"},  // FitLinxx without ODBC
        {false, false, false, false, true, {}, false, false, true, "LF"},
    };
    for (const Case& c : cases) {
        WorkstationSettings s;
        s.LinkToPC = c.linkPC;
        s.LinkToFS = c.linkFS;
        s.LinkToFL = c.linkFL;
        s.FLODBC = c.flOdbc;
        s.LinkToVIVO = c.linkVivo;
        const FitnessLinkMarks m = FitnessLinkMarksOf(s, c.member);
        EXPECT_EQ(m.ps, c.ps);
        EXPECT_EQ(m.fs, c.fs);
        EXPECT_EQ(m.fl, c.fl);
        EXPECT_EQ(m.flText, QLatin1String(c.flText));
    }
}

TEST(FitnessLinks, TheExportMenuShowsTheEntriesOfTheLinksSetAndTheDatabasesFound) {
    WorkstationSettings s;
    EXPECT_FALSE(ExportMenuStateOf(s).menu());
    s.LinkToPC = true;  // on, but its database was not found at start
    EXPECT_FALSE(ExportMenuStateOf(s).menu());
    s.PCLinked = true;
    EXPECT_TRUE(ExportMenuStateOf(s).ps1);
    s = WorkstationSettings();
    s.LinkToHS = true;
    s.LinkToVIVO = true;
    const ExportMenuState m = ExportMenuStateOf(s);
    EXPECT_TRUE(m.hs1 && m.fl1 && m.menu());
    EXPECT_FALSE(m.fc1 || m.ps1 || m.fs1);
    EXPECT_EQ(m.fl1Text, "-> LF");
    s.LinkToVIVO = false;
    s.LinkToFL = true;
    EXPECT_EQ(ExportMenuStateOf(s).fl1Text, "-> FL");
}
