// The main window's command table: handlers, aliases, and the steps before and after a handler.
#include "core/frame/frame_commands.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;
using Outcome = CommandTable::Outcome;

TEST(CommandTable, StepsRunAroundTheHandlerInTheOrderAdded) {
    CommandTable t;
    QStringList ran;
    bool allow = true;
    t.addBefore("cmd", [&] { ran << "check"; return allow; });
    t.addBefore("cmd", [&] { ran << "clean"; return true; });
    t.addAfter("cmd", [&] { ran << "after1"; });
    t.addAfter("cmd", [&] { ran << "after2"; });

    // No handler yet: the steps before run (a clean-up comes first), the steps after do not.
    EXPECT_EQ(t.run("cmd"), Outcome::NotAvailable);
    EXPECT_EQ(ran, (QStringList{"check", "clean"}));
    EXPECT_FALSE(t.hasHandler("cmd"));

    ran.clear();
    t.setHandler("cmd", [&] { ran << "screen"; });
    EXPECT_EQ(t.run("cmd"), Outcome::Done);
    EXPECT_EQ(ran, (QStringList{"check", "clean", "screen", "after1", "after2"}));

    // A step that says no stops everything after it.
    ran.clear();
    allow = false;
    EXPECT_EQ(t.run("cmd"), Outcome::Stopped);
    EXPECT_EQ(ran, QStringList{"check"});

    // A new handler replaces the old one and keeps the steps; an empty one removes it.
    ran.clear();
    allow = true;
    t.setHandler("cmd", [&] { ran << "other"; });
    t.run("cmd");
    EXPECT_EQ(ran, (QStringList{"check", "clean", "other", "after1", "after2"}));
    t.setHandler("cmd", {});
    EXPECT_EQ(t.run("cmd"), Outcome::NotAvailable);
    EXPECT_EQ(t.run("unknown"), Outcome::NotAvailable);
}

TEST(CommandTable, AnAliasIsTheSameCommand) {
    CommandTable t;
    t.setAlias("atbCashReg", "CashRegistry1");
    QStringList ran;
    // Handler and steps reach the command under either name.
    t.addBefore("atbCashReg", [&] { ran << "check"; return true; });
    t.setHandler("CashRegistry1", [&] { ran << "register"; });
    EXPECT_EQ(t.resolve("atbCashReg"), "CashRegistry1");
    EXPECT_EQ(t.resolve("CashRegistry1"), "CashRegistry1");
    EXPECT_TRUE(t.hasHandler("atbCashReg"));
    EXPECT_EQ(t.run("atbCashReg"), Outcome::Done);
    EXPECT_EQ(t.run("CashRegistry1"), Outcome::Done);
    EXPECT_EQ(ran, (QStringList{"check", "register", "check", "register"}));
    t.setAlias("self", "self");  // a name is never its own alias
    EXPECT_EQ(t.resolve("self"), "self");
}

TEST(CommandTable, AHandlerMayChangeTheTableWhileItRuns) {
    CommandTable t;
    int first = 0, second = 0, after = 0;
    t.addAfter("cmd", [&] { ++after; });
    t.setHandler("cmd", [&] {
        ++first;
        t.setHandler("cmd", [&] { ++second; });
        t.addAfter("other", [&] {});
    });
    EXPECT_EQ(t.run("cmd"), Outcome::Done);
    EXPECT_EQ(t.run("cmd"), Outcome::Done);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(after, 2);
}
