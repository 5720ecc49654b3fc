// The passes of the gates: only today's are kept when the turnstile screen is opened from the
// main window.
#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "desk/desk_frame_module.h"
#include "desk/gate_passes.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class GatePassesTest : public DataTest {
protected:
    QSqlDatabase sql() const { return d(); }
    // One pass per day (an invalid day is a pass without one); the names of those left.
    void addPasses(const QDate& today) {
        const struct { const char* name; QDate day; } passes[] = {
            {"yesterday", today.addDays(-1)}, {"today", today}, {"no day", QDate()}, {"tomorrow", today.addDays(1)},
            {"today 2", today},
        };
        for (const auto& p : passes)
            execSql(sql(), "INSERT INTO TgPasses (CliName, Visitdate) VALUES (?, ?)",
                    {p.name, p.day.isValid() ? QVariant(p.day) : QVariant(QMetaType(QMetaType::QDate))});
    }
    QStringList left() {
        QStringList names;
        QSqlQuery q = execSql(sql(), "SELECT CliName FROM TgPasses ORDER BY ID");
        while (q.next()) names << q.value(0).toString();
        return names;
    }
};

}  // namespace

TEST_P(GatePassesTest, OnlyTodaysPassesStay) {
    const QDate today(2025, 6, 2);
    addPasses(today);
    QStringList changed;
    QObject::connect(data_.get(), &TData::tableChanged, [&](const QString& t) { changed << t; });
    EXPECT_EQ(clearPassesOfEarlierDays(*data_, today), 3);
    EXPECT_EQ(left(), (QStringList{"today", "today 2"}));
    EXPECT_EQ(changed, QStringList{"TgPasses"});
    EXPECT_EQ(clearPassesOfEarlierDays(*data_, today), 0);
}

TEST_P(GatePassesTest, TheTurnstileLauncherClearsThemBeforeItsScreen) {
    addPasses(QDate::currentDate());
    MemberContext member;
    CommandTable commands;
    LoginHooks hooks;
    AppContext context{*data_, ws(), CurrentUser(), member, commands, hooks, {}};
    DeskFrameModule().install(context);
    // Without the screen the passes are cleared all the same, as the launcher always did.
    EXPECT_EQ(commands.run("Ccheckin1"), CommandTable::Outcome::NotAvailable);
    EXPECT_EQ(left(), (QStringList{"today", "today 2"}));
    addPasses(QDate::currentDate());
    QStringList atScreen;
    commands.setHandler("Ccheckin1", [&] { atScreen = left(); });
    EXPECT_EQ(commands.run("Ccheckin1"), CommandTable::Outcome::Done);
    EXPECT_EQ(atScreen, (QStringList{"today", "today 2", "today", "today 2"}));
}

VELDESK_INSTANTIATE_ENGINES(GatePassesTest);
