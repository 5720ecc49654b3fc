// The agenda page's loads on both engines: which rows of a staff user's week come in and as what
// planner items, in a fixed number of statements however many rows the week holds, each read
// through an index; the titles and headers in the shipped texts; whom the user may choose.
#include "agenda/agenda_view_reads.h"

#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <algorithm>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kMonday(2024, 3, 11);  // ISO week 11
constexpr int kAnn = 1, kBert = 2, kCarl = 3;

class AgendaViewTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        insertRow(*data_, "Users", {{"Number", kAnn}, {"UserName", "ann"}, {"Name", "Ann"}, {"Department", 2}, {"AgendaAccess", 1},
                                    {"MinutesStep", 3}, {"Coach", true}});
        insertRow(*data_, "Users", {{"Number", kBert}, {"UserName", "bert"}, {"Name", "Bert"}, {"Department", 2}, {"MinutesStep", 1}});
        insertRow(*data_, "Users", {{"Number", kCarl}, {"UserName", "carl"}, {"Name", "Carl"}, {"Department", 5}, {"Coach", false}});
        resource_ = insertRow(*data_, "Resourses", {{"Name", "Spinning"}}).toInt();
    }

    int resource_ = 0;
    int annAsStaff_ = 0;  // Ann's staff participation in Bert's item

    int item(const char* table, int user, const QDate& date, QTime start, QTime end, const QString& caption = QStringLiteral("Intake")) {
        return insertRow(*data_, table, {{"UserID", user}, {"Date", date}, {"StartTime", start}, {"EndTime", end},
                                         {"CaptionText", caption}, {"Color", 0x123456}, {"DBkey", 1000 + start.hour()}})
            .toInt();
    }
    int participant(int agendaId, int type, int id) {
        return insertRow(*data_, "AgendaParticipants", {{"AgendaID", agendaId}, {"PartType", type}, {"PartID", id}}).toInt();
    }
    void coachedSlot(int coach, const QDate& date, QTime start) {
        const int id = insertRow(*data_, "ResAgenda", {{"ResID", resource_}, {"Date", date}, {"StartTime", start}, {"EndTime", start.addSecs(3600)},
                                                        {"DBkey", "9"}})
                           .toInt();
        insertRow(*data_, "ResAgendaCoach", {{"AgendaID", id}, {"PartType", 4}, {"PartID", coach}, {"ResDate", date}});
    }

    // A week of Ann's: an item with a member, one without, her work hours, Bert's item with Ann as
    // staff, Bert's own items, one coached slot; and rows outside the week and of others.
    void fillWeek() {
        const int withMember = item("Agenda", kAnn, kMonday, QTime(10, 0), QTime(11, 0));
        participant(withMember, 0, 500);
        item("Agenda", kAnn, kMonday.addDays(1), QTime(10, 0), QTime(11, 0));
        item("Agenda", kAnn, kMonday.addDays(7), QTime(10, 0), QTime(11, 0));  // next week
        item("AgendaWorkHours", kAnn, kMonday.addDays(2), QTime(9, 0), QTime(12, 15));
        const int bertsWithAnn = item("Agenda", kBert, kMonday.addDays(3), QTime(14, 0), QTime(15, 0), QStringLiteral("Team"));
        annAsStaff_ = participant(bertsWithAnn, 4, kAnn);
        participant(bertsWithAnn, 0, kAnn);  // a member with Ann's number is not Ann
        const int bertsOwn = item("Agenda", kBert, kMonday.addDays(3), QTime(16, 0), QTime(17, 0));
        participant(bertsOwn, 0, 501);
        // Not Ann's to see: Ann as staff next week, and only a member with her number.
        participant(item("Agenda", kBert, kMonday.addDays(8), QTime(14, 0), QTime(15, 0)), 4, kAnn);
        participant(item("Agenda", kBert, kMonday.addDays(1), QTime(14, 0), QTime(15, 0)), 0, kAnn);
        coachedSlot(kAnn, kMonday.addDays(4), QTime(18, 0));
        coachedSlot(kBert, kMonday.addDays(4), QTime(19, 0));
        // Ann as staff participant of her own item: shown once, as her own.
        const int own = item("Agenda", kAnn, kMonday.addDays(4), QTime(8, 0), QTime(9, 0));
        participant(own, 4, kAnn);
    }
};

int countOf(const std::vector<PlannerItem>& items, PlannerItemSource s) {
    return int(std::count_if(items.begin(), items.end(), [s](const PlannerItem& i) { return i.source == s; }));
}

TEST_P(AgendaViewTest, WeekLoadsEveryKindOfRowAsItsItem) {
    fillWeek();
    const auto load = LoadAgendaView(*data_, kAnn, AgendaViewMode::FiveDays, kMonday.addDays(6), false, kMonday.addDays(2));
    ASSERT_TRUE(load.has_value());
    EXPECT_EQ(load->view.start, kMonday);
    EXPECT_EQ(load->scale.unitMinutes, 30);
    const std::vector<PlannerItem>& items = load->items;
    EXPECT_EQ(countOf(items, PlannerItemSource::Own), 3);
    EXPECT_EQ(countOf(items, PlannerItemSource::WorkHourBlock), 6);
    EXPECT_EQ(countOf(items, PlannerItemSource::OtherOwner), 1);
    EXPECT_EQ(countOf(items, PlannerItemSource::CoachedSlot), 1);
    EXPECT_EQ(load->rows.others.size(), 1u);  // read for the view's days only
    for (const PlannerItem& it : items) {
        switch (it.source) {
        case PlannerItemSource::Own:
            EXPECT_EQ(it.image, it.position == 1 ? kImageNone : kImageParticipants) << it.position;
            EXPECT_EQ(it.color, 0x123456);
            break;
        case PlannerItemSource::WorkHourBlock:
            EXPECT_EQ(it.position, 2);
            EXPECT_EQ(it.color, kWorkHourBlockColor);
            break;
        case PlannerItemSource::OtherOwner:
            EXPECT_EQ(it.position, 3);
            EXPECT_EQ(it.captionText, QStringLiteral("Team Bert"));
            EXPECT_EQ(it.participationId, annAsStaff_);  // what leaving the item removes
            EXPECT_EQ(it.image, kImageStaffElsewhere);
            EXPECT_TRUE(it.readOnly);
            EXPECT_EQ(it.start, QTime(14, 0));
            break;
        case PlannerItemSource::CoachedSlot:
            EXPECT_EQ(it.position, 4);
            EXPECT_EQ(it.captionText, QStringLiteral("Spinning"));
            EXPECT_EQ(it.image, kImageReservations);
            EXPECT_EQ(it.start, QTime(18, 0));
            break;
        }
    }
    EXPECT_EQ(load->view.columns[2].activeColor, kAgendaToday);

    // Work-hours mode: only the work hours, as items of their own.
    const auto hours = LoadAgendaView(*data_, kAnn, AgendaViewMode::FiveDays, kMonday, true, kMonday);
    ASSERT_TRUE(hours.has_value());
    ASSERT_EQ(hours->items.size(), 1u);
    EXPECT_EQ(hours->items[0].source, PlannerItemSource::Own);
    EXPECT_EQ(hours->items[0].end, QTime(12, 15));

    // Bert's day: his two items, no coached slots (he is no coach), nothing of Ann's.
    const auto bert = LoadAgendaView(*data_, kBert, AgendaViewMode::Day, kMonday.addDays(3), false, kMonday);
    ASSERT_TRUE(bert.has_value());
    ASSERT_EQ(bert->items.size(), 2u);
    EXPECT_EQ(bert->items[0].captionText, QStringLiteral("Team"));
    for (const PlannerItem& it : bert->items) EXPECT_EQ(it.image, kImageParticipants);
}

TEST_P(AgendaViewTest, AStaffUserThatIsNotThereLoadsNothing) {
    EXPECT_FALSE(LoadAgendaView(*data_, 0, AgendaViewMode::Day, kMonday, false, kMonday).has_value());
    EXPECT_FALSE(LoadAgendaView(*data_, 99, AgendaViewMode::Day, kMonday, false, kMonday).has_value());
    const auto month = LoadAgendaView(*data_, kAnn, AgendaViewMode::Month, kMonday, false, kMonday);
    ASSERT_TRUE(month.has_value());
    EXPECT_TRUE(month->items.empty());
    EXPECT_EQ(month->view.title, QStringLiteral(" Ann"));
}

TEST_P(AgendaViewTest, AViewLoadsInAFixedNumberOfStatements) {
    preloadTexts();  // the captions of the titles are read once, at start
    const auto statementsFor = [&](AgendaViewMode mode, bool workHours) {
        StatementRecorder seen([](const QString&) { return true; });
        EXPECT_TRUE(LoadAgendaView(*data_, kAnn, mode, kMonday, workHours, kMonday).has_value());
        return seen.size();
    };
    const std::size_t empty = statementsFor(AgendaViewMode::SevenDays, false);
    EXPECT_EQ(empty, 5u);  // the user, his items, work hours, others' items, coached slots
    fillWeek();
    for (int day = 0; day < 7; ++day)
        for (int h = 8; h < 18; ++h) {
            const int id = item("Agenda", kAnn, kMonday.addDays(day), QTime(h, 0), QTime(h, 30));
            participant(id, 0, 600 + h);
            participant(item("Agenda", kBert, kMonday.addDays(day), QTime(h, 0), QTime(h, 30)), 4, kAnn);
            coachedSlot(kAnn, kMonday.addDays(day), QTime(h, 30));
        }
    EXPECT_EQ(statementsFor(AgendaViewMode::SevenDays, false), empty);
    EXPECT_EQ(statementsFor(AgendaViewMode::Day, false), empty);
    EXPECT_EQ(statementsFor(AgendaViewMode::FiveDays, true), 2u);  // the user and his work hours
    EXPECT_EQ(statementsFor(AgendaViewMode::Month, false), 1u);
}

TEST_P(AgendaViewTest, TitlesAndHeadersInTheShippedTexts) {
    const QDate sunday = kMonday.addDays(6);
    const AgendaView day = MakeAgendaView(AgendaViewMode::Day, sunday, QStringLiteral("Ann"), false, sunday);
    ASSERT_EQ(day.columns.size(), 1u);
    EXPECT_EQ(day.columns[0].header, QStringLiteral("Sunday"));
    EXPECT_EQ(day.columns[0].activeColor, kAgendaToday);
    EXPECT_EQ(day.title, QStringLiteral(" Ann ") + QLocale().toString(sunday, QLocale::ShortFormat));
    EXPECT_EQ(MakeAgendaView(AgendaViewMode::Day, kMonday, "Ann", false, sunday).columns[0].header, QStringLiteral("Monday"));

    const AgendaView week = MakeAgendaView(AgendaViewMode::FiveDays, sunday, QStringLiteral("Ann"), false, sunday);
    EXPECT_EQ(week.title, QStringLiteral(" Ann             week: 11"));
    EXPECT_EQ(week.columns[0].header, GetCaption(957));
    EXPECT_EQ(week.columns[4].header, GetCaption(961));
    EXPECT_EQ(week.columns[0].groupHeader, QLocale().toString(kMonday, QLocale::ShortFormat));
    // The week is the shown date's, also where the year turns.
    EXPECT_TRUE(MakeAgendaView(AgendaViewMode::SevenDays, QDate(2021, 1, 3), "Ann", false, sunday).title.endsWith(": 53"));

    const AgendaView hours = MakeAgendaView(AgendaViewMode::SevenDays, sunday, QStringLiteral("Ann"), true, sunday);
    EXPECT_EQ(hours.title, QStringLiteral(" Ann             week: 11 - Work hours"));
}

TEST_P(AgendaViewTest, AgendaAccessOneOffersOnlyTheOwnDepartment) {
    const auto names = [&](int number) {
        QStringList out;
        for (const UserRecord& u : AgendaUserChoices(*data_, *findUserByNumber(*data_, number))) out << u.Name;
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(names(kAnn), QStringLiteral("Ann,Bert"));        // AgendaAccess 1, department 2
    EXPECT_EQ(names(kBert), QStringLiteral("Ann,Bert,Carl"));  // AgendaAccess 0: everyone
}

VELDESK_INSTANTIATE_ENGINES(AgendaViewTest);

// The loads on a club with years of agenda rows, as each engine plans them with the statistics
// the program gathers: every read goes through an index, none walks a whole agenda table.
class AgendaViewQueryPlanTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        const bool pg = data_->dialect().isPostgres();
        // n(x) counts 1 .. count on either engine; day(d) is 1 January 2020 + d days.
        const auto numbers = [pg](int count) {
            return pg ? QStringLiteral(" FROM generate_series(1, %1) AS n(x)").arg(count)
                      : QStringLiteral(" FROM (WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) SELECT x FROM n)")
                            .arg(count);
        };
        const auto day = [pg](const char* days) {
            return pg ? QStringLiteral("DATE '2020-01-01' + (%1)").arg(QLatin1String(days))
                      : QStringLiteral("date('2020-01-01', (%1) || ' days')").arg(QLatin1String(days));
        };
        const QString coach = pg ? QStringLiteral("x % 2 = 1") : QStringLiteral("x % 2");
        Transaction tx(d());
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Department, Coach, MinutesStep) SELECT x, 'u' || x, 'User ' || x, x % 6, " +
                         coach + ", 1" + numbers(60));
        execSql(d(), "INSERT INTO Agenda (UserID, \"date\", StartTime, EndTime, DBkey) SELECT 1 + x % 60, " + day("x / 60") +
                         ", '10:00:00', '11:00:00', x" + numbers(30000));
        execSql(d(), "INSERT INTO AgendaWorkHours (UserID, \"date\", StartTime, EndTime, DBkey) SELECT 1 + x % 60, " + day("x / 60") +
                         ", '09:00:00', '12:00:00', x" + numbers(20000));
        execSql(d(), "INSERT INTO AgendaParticipants (AgendaID, PartType, PartID) SELECT x, x % 5, CASE WHEN x % 5 = 4 THEN 1 + x % 60 "
                     "ELSE x END" + numbers(30000));
        execSql(d(), "INSERT INTO Resourses (Name) SELECT 'Resource ' || x" + numbers(200));
        execSql(d(), "INSERT INTO ResAgenda (ResID, \"date\", StartTime, EndTime) SELECT 1 + x % 200, " + day("x / 10") +
                         ", '18:00:00', '19:00:00'" + numbers(10000));
        execSql(d(), "INSERT INTO ResAgendaCoach (AgendaID, PartType, PartID, ResDate) SELECT ID, 4, 1 + ID % 30, \"date\" FROM ResAgenda");
        tx.commit();
        gatherPlannerStatistics(d(), data_->dialect());
    }
};

TEST_P(AgendaViewQueryPlanTest, EveryReadOfAViewGoesThroughAnIndex) {
    StatementRecorder seen([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); });
    for (const bool hours : {false, true})
        for (const AgendaViewMode mode : {AgendaViewMode::Day, AgendaViewMode::SevenDays})
            ASSERT_TRUE(LoadAgendaView(*data_, 3, mode, QDate(2020, 6, 3), hours, QDate(2020, 6, 3)).has_value());
    const std::vector<StatementPlan> plans = seen.plans(d(), data_->dialect().isPostgres());
    ASSERT_GE(plans.size(), 12u);
    // The staff and the resources, a few hundred rows, PostgreSQL may read whole by choice.
    const QString tables = data_->dialect().isPostgres()
                               ? QStringLiteral("Agenda|AgendaWorkHours|AgendaParticipants|ResAgenda|ResAgendaCoach")
                               : QStringLiteral("Agenda|AgendaWorkHours|AgendaParticipants|ResAgenda|ResAgendaCoach|Users|Resourses|A|AP|AC|P|U|R");
    const QStringList scans = fullScans(plans, tables);
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
    // Nor does one start from every staff participation of the user, which grow with the years.
    const QRegularExpression byParticipant(QStringLiteral("agendaparticipants_participant"), QRegularExpression::CaseInsensitiveOption);
    for (const StatementPlan& p : plans)
        for (const QString& line : p.lines) EXPECT_FALSE(byParticipant.match(line).hasMatch()) << p.sql.toStdString() << "  ->  " << line.toStdString();
}

VELDESK_INSTANTIATE_ENGINES(AgendaViewQueryPlanTest);

}  // namespace
