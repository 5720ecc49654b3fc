// The checks and look-ups of the agenda's writes, as SQLite plans them on a chain's agenda with
// its statistics gathered: none may read a whole agenda table.
#include "agenda/agenda_bookings.h"
#include "agenda/agenda_items.h"
#include "agenda/agenda_overview.h"
#include "agenda/agenda_reminder.h"
#include "agenda/agenda_search.h"

#include "core/users/current_user.h"
#include "tests/support/query_plans.h"

#include <QRegularExpression>

using namespace vd;
using namespace vd::test;

namespace {

class AgendaQueryPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            // Twenty thousand appointments of sixty staff over two years, each with two participants
            // and a product line out of fifty products.
            "INSERT INTO Agenda (ID, UserID, \"date\", StartTime, EndTime, DBkey, GroupID) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
            "SELECT x, 1 + x % 60, date('2024-01-01', (x % 730) || ' days'), printf('%02d:00:00', 8 + x % 10), "
            "printf('%02d:00:00', 9 + x % 10), 100000 + x, x % 40 FROM n",
            "INSERT INTO AgendaParticipants (AgendaID, PartType, PartID) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
            "SELECT x, x % 5, x % 3000 FROM n UNION ALL SELECT x, 0, (x * 7) % 3000 FROM n",
            "INSERT INTO AgendaProducts (AgendaID, ProductID, Qty, FromStock, QTySold) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
            "SELECT x, 1 + x % 50, 1, 0, 0 FROM n",
            "INSERT INTO Products (ID, Name, Service, ServiceCapacity, ServiceTime, IsCounted, Rental, Stock) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 50) "
            "SELECT x, 'P' || x, x % 2 = 0, 3, '00:30:00', x % 2 = 1, x % 2 = 1, 4 FROM n",
        };
    }
    bool keep(const QString& sql) const override {
        return sql.contains(QRegularExpression(QStringLiteral("\\bAgenda\\w*\\b"), QRegularExpression::CaseInsensitiveOption));
    }
    QStringList scans() {
        return seen_->fullScans(d(), QStringLiteral("Agenda|AgendaParticipants|AgendaProducts|AgendaWorkHours|A|AP"));
    }
};

TEST_P(AgendaQueryPlanTest, TheConflictAndBusyChecksReadOnlyTheirCandidates) {
    const AgendaSpan span{12345, QDate(2024, 6, 1), QTime(10, 0), QTime(11, 0)};
    HasAgendaConflict(*data_, span, kPartMember, 17);
    HasAgendaConflict(*data_, span, kPartStaff, 17);
    IsAgendaProductBusy(*data_, 2, span);  // a service
    IsAgendaProductBusy(*data_, 3, span);  // a rental
    ASSERT_GE(seen_->size(), 4u);
    // The participant's appointments are found by his own index; a product's bookings by the day
    // of the appointment (a product's lines of ten years are many more than a day's appointments).
    QStringList lines;
    for (const StatementPlan& p : seen_->plans(d(), false)) lines << p.lines;
    EXPECT_EQ(lines.filter(QStringLiteral("ix_agendaparticipants_participant")).size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("ix_agenda_day")).size(), 2) << lines.join('\n').toStdString();
    const QStringList found = scans();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(AgendaQueryPlanTest, TheWritesFindTheirRowsByIndex) {
    CurrentUser().Number = 7;
    AgendaSave s;
    s.user = 17;
    s.item.date = QDate(2024, 6, 1);
    s.item.start = QTime(10, 0);
    s.item.end = QTime(11, 0);
    s.item.key = QStringLiteral("100017");  // taken: the next free key is looked for
    const AgendaSaveResult made = SaveAgendaItem(*data_, s);
    ASSERT_TRUE(made.saved());
    AgendaSave move = s;
    move.change = AgendaChange::Move;
    move.item.key = made.key;
    move.loaded = move.item;
    move.item.start = QTime(12, 0);
    move.item.end = QTime(13, 0);
    ASSERT_TRUE(SaveAgendaItem(*data_, move).saved());
    AddAgendaParticipant(*data_, made.id, kPartMember, 5);
    AddAgendaProduct(*data_, made.id, 2);
    AddAgendaProduct(*data_, made.id, 3);
    EXPECT_EQ(DeleteAgendaItem(*data_, AgendaLayer::Appointments, 17, made.key, AgendaDeleteScope::Series).status,
              AgendaDeleteStatus::Deleted);
    const QStringList found = scans();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(AgendaQueryPlanTest, TheReminderSearchAndOverviewReadTheirRowsByIndex) {
    DueAgendaReminders(*data_, 17, QDateTime(QDate(2024, 6, 1), QTime(10, 5)));
    SearchAgendaItems(*data_, {17, QDate(2024, 6, 1), QDate(2024, 6, 30), {}, QStringLiteral("x")});
    SearchAgendaItems(*data_, {17, QDate(2024, 6, 1), QDate(2024, 6, 30), 3, {}});
    ReadParticipantAppointments(*data_, kPartMember, 17, false, QDate(2024, 6, 1));
    ReadParticipantAppointments(*data_, kPartStaff, 17, true, QDate(2024, 6, 1));
    ASSERT_EQ(seen_->size(), 5u);
    // The reminder's one statement goes through the owner's index (owner, date).
    const std::vector<StatementPlan> plans = seen_->plans(d(), false);
    EXPECT_FALSE(plans[0].lines.filter(QStringLiteral("ix_agenda_userid")).isEmpty()) << plans[0].lines.join('\n').toStdString();
    const QStringList found = seen_->fullScans(d(), QStringLiteral("Agenda|AgendaParticipants|AgendaTaskTypes|Users|i|a|p|t|u"));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(AgendaQueryPlanTest);

}  // namespace
