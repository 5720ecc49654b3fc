/*
 * Checks how command-line words become start options and how the data folder follows from them.
 * StartupOptions::parse turns a word list into an object of flags and optional values, while
 * chooseDataFolder takes the word list itself, with the program folder and a configured path.
 * Unknown words are passed over without an error.
 */
#include "core/base/startup_options.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(StartupOptions, Parameters) {
    // Case matters: "x" only asks for a reindex, "X" also sets the terminal mode, and "mult" does
    // nothing where "MULT" counts.
    struct Case { QStringList args; bool mult, reindex; const char* terminal; bool cash; } cases[] = {
        {{}, false, false, "", false},
        {{"x"}, false, true, "", false},
        {{"X"}, false, true, "X", false},
        {{"RES"}, false, false, "RES", false},
        {{"C", "MULT"}, true, false, "C", false},
        {{"mult"}, false, false, "", false},
        {{"cash"}, false, false, "", true},
        {{"r"}, false, true, "", false},
        {{"sunb"}, false, false, "", false},
    };
    for (const Case& c : cases) {
        StartupOptions o = StartupOptions::parse(c.args);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(o.multipleInstances, c.mult);
        EXPECT_EQ(o.reindexAtStart, c.reindex);
        EXPECT_EQ(o.terminalMode, c.terminal);
        EXPECT_EQ(o.cashMode, c.cash);
    }
    EXPECT_TRUE(StartupOptions::parse({"cf"}).contractRepair);
    EXPECT_FALSE(StartupOptions::parse({"CF"}).contractRepair);
}

TEST(StartupOptions, ListenAddress) {
    StartupOptions o = StartupOptions::parse({"MULT", "IP", "10.1.2.3", "PORT", "8080"});
    EXPECT_EQ(o.listenIp.value_or(""), "10.1.2.3");
    EXPECT_EQ(o.listenPort.value_or(0), 8080);
    // A word that takes a value but comes last leaves its option unset.
    StartupOptions last = StartupOptions::parse({"PORT"});
    EXPECT_FALSE(last.listenPort.has_value());
    EXPECT_FALSE(StartupOptions::parse({"IP"}).listenIp.has_value());
    EXPECT_EQ(o.joined(), "MULT IP 10.1.2.3 PORT 8080");
}

TEST(StartupOptions, DataFolderChoice) {
    const QString app = "/clubs/velmora/";
    // A configured path wins over DIR and gets a closing slash; one of blanks counts as none. DIR
    // without a name means the program folder itself, but R without one keeps Data.
    struct Case { QStringList args; const char* dbPath; const char* out; } cases[] = {
        {{}, "", "/clubs/velmora/Data/"},
        {{"DIR", "Branch"}, "", "/clubs/velmora/Branch/"},
        {{"DIR"}, "", "/clubs/velmora/"},
        {{"R"}, "", "/clubs/velmora/Data/"},
        {{"R", "Test"}, "", "/clubs/velmora/Test/"},
        {{"C", "Kiosk"}, "", "/clubs/velmora/Kiosk/"},
        {{"dir", "Branch"}, "", "/clubs/velmora/Data/"},
        {{"DIR", "Branch"}, "/srv/shared/data", "/srv/shared/data/"},
        {{}, "  ", "/clubs/velmora/Data/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseDataFolder(app, c.args, c.dbPath), c.out) << c.args.join(' ').toStdString();
}
