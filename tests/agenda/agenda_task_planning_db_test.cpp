// Planning generated tasks and follow-ups on appointments by a drop, and the mail group of a
// period's open e-mail tasks: who joins and leaves which appointment, a drop that finds its rows
// gone, and two desks at once.
#include "agenda/agenda_bookings.h"
#include "agenda/agenda_items.h"
#include "agenda/agenda_task_planning.h"
#include "agenda/mail_groups.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/users/current_user.h"
#include "tests/settings/desks_overlap.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Plans tasks and follow-ups on appointments and checks three things together: the AgendaID on the
// planned row, the participants of the appointments, and the status returned. The fixture makes
// rows straight in the tables and appointments through SaveAgendaItem; drop() then acts as agenda
// user kAnn. Rows of kBert serve to show what must stay out of her reach. The mail group tests use
// the same generated tasks, and the two-desk tests repeat a drop or a grouping on two connections
// at once.
constexpr int kAnn = 3, kBert = 4;
constexpr int kMember = 12, kOtherMember = 13, kCompany = 40;
const QDate kMonday(2024, 3, 11);

class AgendaTaskPlanningTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        CurrentUser().Number = kAnn;
        // An inscription type whose follow-up plan writes a letter (step 1) and an e-mail (step 2).
        insertRow(*data_, "InscrTypes", {{"ID", 5}, {"Name", "Fitness"}});
        insertRow(*data_, "InsTypeFollowUps", {{"IType", 5}, {"Nr", 1}, {"TaskType", 0}, {"Descr", "Welcome letter"}});
        insertRow(*data_, "InsTypeFollowUps", {{"IType", 5}, {"Nr", 2}, {"TaskType", 1}, {"Descr", "First month mail"}});
        // The one inscription that the tasks below point to, also those made for kOtherMember; the
        // client of a task comes from its own ClientID.
        insertRow(*data_, "Inscriptions", {{"ID", 70}, {"ClientID", kMember}, {"StartDate", kMonday}});
    }
    // What a drop knows of an appointment: date, start and key, without the row's ID. The checks
    // on the tables need that ID and get it from idOf.
    struct At {
        QDate date;
        QTime start;
        QString key;
    };
    // Each appointment takes the next key, from 501 on, so several can share a start time. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    At appointment(QTime start, int owner = kAnn, const QDate& date = kMonday) {
        AgendaSave s;
        s.user = owner;
        s.item.date = date;
        s.item.start = start;
        s.item.end = start.addSecs(3600);
        s.item.key = QString::number(++key_);
        const AgendaSaveResult r = SaveAgendaItem(*data_, s);
        EXPECT_TRUE(r.saved());
        ids_[s.item.key] = r.id;
        return {date, start, s.item.key};
    }
    // Only for appointments made by appointment(): an unknown key would be added to the map with
    // ID 0.
    int idOf(const At& a) { return ids_[a.key]; }
    // Without further arguments this is an open e-mail task of kAnn, step 2 of the plan; step 1
    // makes it a letter. No AgendaID is given, so the task starts out unplanned.
    int task(int client, const QDate& date, int step = 2, bool done = false, int user = kAnn) {
        return insertRow(*data_, "GeneratedTasks", {{"UserID", user}, {"Date", date}, {"ClientID", client}, {"CliType", 0},
                                                    {"IType", 5}, {"FollowID", step}, {"InscrID", 70}, {"Done", done}})
            .toInt();
    }
    // Client type 0 stands for a company and 1 for a member, which decides the kind of participant
    // the client becomes.
    int followUp(int cliType, int client, int user = kAnn) {
        return insertRow(*data_, "Relations", {{"IDComp", client}, {"CliType", cliType}, {"User", user}, {"PlanStDate", kMonday},
                                               {"Subject", "Call"}})
            .toInt();
    }
    // The agenda user is kAnn whoever owns the appointment. The two-desk test passes the
    // connection of each desk; the others use the fixture's own.
    AgendaDropResult drop(const At& a, AgendaDropKind kind, const std::vector<int>& rows, TData* data = nullptr) {
        return PlanOnAgendaItem(data ? *data : *data_, kAnn, a.date, a.start, a.key, kind, rows);
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    int participants(int agendaId, int partType, int partId) {
        return count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ? AND PartType = ? AND PartID = ?",
                     {agendaId, partType, partId});
    }
    // An AgendaID that is NULL reads as 0 here, so 0 means not planned.
    int taskAgenda(int id) { return count("SELECT AgendaID FROM GeneratedTasks WHERE ID = ?", {id}); }

    int key_ = 500;
    std::map<QString, int> ids_;
};

TEST_P(AgendaTaskPlanningTest, ThreeTasksOfOneMemberAreAllLinkedAndTheMemberAddedOnce) {
    const At item = appointment(QTime(10, 0));
    // The tasks differ in step and date; the third is due a day after the appointment and is
    // linked all the same.
    const std::vector<int> tasks{task(kMember, kMonday), task(kMember, kMonday, 1), task(kMember, kMonday.addDays(1))};
    const AgendaDropResult r = drop(item, AgendaDropKind::Tasks, tasks);
    EXPECT_EQ(r.status, AgendaDropStatus::Planned);
    // Counts the participants added, not the tasks planned: three tasks, one member.
    EXPECT_EQ(r.added, 1);
    for (const int t : tasks) EXPECT_EQ(taskAgenda(t), idOf(item));
    // The count over the whole appointment also rules out the member standing there a second time
    // under another type.
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ?", {idOf(item)}), 1);
    EXPECT_EQ(participants(idOf(item), kPartMember, kMember), 1);
}

TEST_P(AgendaTaskPlanningTest, AFollowUpsClientJoinsAsCompanyOrMember) {
    const struct {
        const char* what;
        int cliType;
        int client;
        int partType;
    } cases[] = {
        {"a company's follow-up", 0, kCompany, kPartCompany},
        {"a member's follow-up", 1, kMember, kPartMember},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new appointment for each case, so the total of one participant below is not upset by
        // the case before.
        const At item = appointment(QTime(9, 0));
        ASSERT_EQ(drop(item, AgendaDropKind::FollowUps, {followUp(c.cliType, c.client)}).status, AgendaDropStatus::Planned);
        EXPECT_EQ(participants(idOf(item), c.partType, c.client), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ?", {idOf(item)}), 1);
    }
}

TEST_P(AgendaTaskPlanningTest, APlannedRowMovedToAnotherItemTakesItsClientOffTheFirst) {
    const At first = appointment(QTime(9, 0));
    const At second = appointment(QTime(14, 0));
    const int rel = followUp(0, kCompany);
    ASSERT_EQ(drop(first, AgendaDropKind::FollowUps, {rel}).status, AgendaDropStatus::Planned);
    ASSERT_EQ(drop(second, AgendaDropKind::FollowUps, {rel}).status, AgendaDropStatus::Planned);
    // Moving the row takes the client off the first appointment, as nothing was paid there and no
    // other planned row ties him to it.
    EXPECT_EQ(participants(idOf(first), kPartCompany, kCompany), 0);
    EXPECT_EQ(participants(idOf(second), kPartCompany, kCompany), 1);
    EXPECT_EQ(count("SELECT AgendaID FROM Relations WHERE ID = ?", {rel}), idOf(second));

    // Dropped again on the item it is planned on, the client stays, with what he paid there.
    execSql(d(), "UPDATE AgendaParticipants SET AmountPaid = 24.9 WHERE AgendaID = ?", {idOf(second)});
    // The amount still being there proves that the participant row was kept, not deleted and added
    // anew.
    ASSERT_EQ(drop(second, AgendaDropKind::FollowUps, {rel}).status, AgendaDropStatus::Planned);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ? AND AmountPaid > 24", {idOf(second)}), 1);
    // A client who paid for products of the first item stays on it when his task moves on.
    const At third = appointment(QTime(16, 0));
    ASSERT_EQ(drop(third, AgendaDropKind::FollowUps, {rel}).status, AgendaDropStatus::Planned);
    // Here the earlier appointment keeps its participant, unlike the first move: he has 24.9 paid
    // on it. So the company now stands on both.
    EXPECT_EQ(participants(idOf(second), kPartCompany, kCompany), 1);
    EXPECT_EQ(participants(idOf(third), kPartCompany, kCompany), 1);
}

TEST_P(AgendaTaskPlanningTest, ADropWhoseRowsAreGoneWritesNothing) {
    const At item = appointment(QTime(10, 0));
    const At elsewhere = appointment(QTime(12, 0));
    // Already planned elsewhere, so a drop that did part of its work before noticing the missing
    // row would show as a move away from there.
    const int planned = task(kMember, kMonday);
    ASSERT_EQ(drop(elsewhere, AgendaDropKind::Tasks, {planned}).status, AgendaDropStatus::Planned);
    const int open = task(kOtherMember, kMonday);
    const int bertsTask = task(kOtherMember, kMonday, 2, false, kBert);
    const int bertsFollowUp = followUp(1, kOtherMember, kBert);

    // In the task cases the good rows stand before the bad one, so handling them one by one would
    // change something before the bad one is met. The number 9999 is a task that does not exist.
    const struct {
        const char* what;
        AgendaDropKind kind;
        std::vector<int> rows;
    } cases[] = {
        {"a task deleted meanwhile", AgendaDropKind::Tasks, {planned, open, 9999}},
        {"another user's task", AgendaDropKind::Tasks, {planned, open, bertsTask}},
        {"another user's follow-up", AgendaDropKind::FollowUps, {bertsFollowUp}},
    };
    // The cases share their rows, which works because a refused drop changes nothing; the checks
    // after each case hold it to that.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drop(item, c.kind, c.rows).status, AgendaDropStatus::RowGone);
        EXPECT_EQ(taskAgenda(planned), idOf(elsewhere));
        EXPECT_EQ(taskAgenda(open), 0);
        EXPECT_EQ(participants(idOf(elsewhere), kPartMember, kMember), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ?", {idOf(item)}), 0);
    }

    // The appointment deleted on another desk: nothing planned on what is left of it.
    ASSERT_EQ(DeleteAgendaItem(*data_, AgendaLayer::Appointments, kAnn, item.key, AgendaDeleteScope::Row).status,
              AgendaDeleteStatus::Deleted);
    // The task itself is fine here; it is the appointment that can no longer be found by its key.
    EXPECT_EQ(drop(item, AgendaDropKind::Tasks, {open}).status, AgendaDropStatus::ItemGone);
    EXPECT_EQ(taskAgenda(open), 0);
    // Another owner's appointment is no item of the agenda user's.
    const At bertsItem = appointment(QTime(10, 0), kBert);
    // The appointment exists with this date, start and key, but drop() looks for it in the agenda
    // of kAnn.
    EXPECT_EQ(drop(bertsItem, AgendaDropKind::Tasks, {open}).status, AgendaDropStatus::ItemGone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AgendaParticipants WHERE AgendaID = ?", {idOf(bertsItem)}), 0);
}

TEST_P(AgendaTaskPlanningTest, TwoDesksDroppingOneTaskLeaveItsMemberOnOneItem) {
    const At first = appointment(QTime(9, 0));
    const At second = appointment(QTime(14, 0));
    const int t = task(kMember, kMonday);
    QString failures[2];
    // Each drop works on the connection it is handed, not on the fixture's. An error on a desk
    // ends up as text in its own place in failures.
    overlapOnDesks(db(), failures, [&](TData& data) { drop(first, AgendaDropKind::Tasks, {t}, &data); },
                   [&](TData& data) { drop(second, AgendaDropKind::Tasks, {t}, &data); });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    // The second desk's drop is the one that has to stand.
    EXPECT_EQ(taskAgenda(t), idOf(second));
    // The second drop must see the link made by the first to take the member off there. Working
    // from an older reading of the task, it would leave him on both appointments.
    EXPECT_EQ(participants(idOf(first), kPartMember, kMember), 0);
    EXPECT_EQ(participants(idOf(second), kPartMember, kMember), 1);
}

TEST_P(AgendaTaskPlanningTest, TheOpenMailTasksOfThePeriodMakeAGroupOnce) {
    // Both ends count: a task on 18 March, the last day, is in, and one on the 19th is not.
    const QDate from = kMonday, to = kMonday.addDays(7);
    const int mail = task(kMember, kMonday);
    const int lastDay = task(kOtherMember, to);
    task(kMember, kMonday, 1);                           // a letter
    task(kMember, kMonday.addDays(2), 2, true);          // done
    task(kMember, to.addDays(1));                        // after the period
    task(kMember, kMonday, 2, false, kBert);             // another user's
    const QDateTime now(kMonday, QTime(9, 30));

    const AgendaMailGroup group = MailGroupFromAgendaTasks(*data_, kAnn, from, to, now);
    // Two of the six tasks qualify; each of the other four fails on one point: kind, done, date or
    // user.
    EXPECT_EQ(group.members, 2);
    const auto stored = selectRows(*data_, "mailgroups", "ID = ?", {group.groupId});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(valueOf(stored[0], "Name").toString(), AgendaMailGroupName(from, to));
    EXPECT_EQ(valueOf(stored[0], "UserID").toInt(), kAnn);
    // Group is a reserved word in SQL, so the dialect has to quote the column name. Sorting on
    // TaskID puts the task made first in front.
    const auto members = selectRows(*data_, "mailgrmembers", data_->dialect().ident("Group") + " = ?", {group.groupId}, "TaskID");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(valueOf(members[0], "TaskID").toInt(), mail);
    EXPECT_EQ(valueOf(members[0], "ClientID").toInt(), kMember);
    EXPECT_EQ(valueOf(members[1], "TaskID").toInt(), lastDay);
    // The tasks stay to do until the mailing run has handled them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GeneratedTasks WHERE ID IN (?, ?) AND Done = ?", {mail, lastDay, true}), 0);

    // Pressed again: every open e-mail task is in a group; the new group stays empty.
    const AgendaMailGroup again = MailGroupFromAgendaTasks(*data_, kAnn, from, to, now);
    EXPECT_EQ(again.members, 0);
    // Pressing again makes a new group with a higher number instead of adding to the old one.
    EXPECT_GT(again.groupId, group.groupId);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailgroups"), 2);
    // Still the two members of the first group.
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailgrmembers"), 2);
}

TEST_P(AgendaTaskPlanningTest, TwoDesksGroupingAtOncePutEachTaskInOneGroup) {
    const int a = task(kMember, kMonday);
    const int b = task(kOtherMember, kMonday.addDays(1));
    AgendaMailGroup made[2];
    QString failures[2];
    const auto group = [&](TData& data, int desk) {
        // Each desk writes its own element, so the results do not get mixed.
        made[desk] = MailGroupFromAgendaTasks(data, kAnn, kMonday, kMonday.addDays(7), QDateTime(kMonday, QTime(9, 0)));
    };
    overlapOnDesks(db(), failures, [&](TData& data) { group(data, 0); }, [&](TData& data) { group(data, 1); });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    // The first desk gets both tasks and the second finds none left. Its empty group is no
    // failure, as the failures above must be empty too.
    EXPECT_EQ(made[0].members, 2);
    EXPECT_EQ(made[1].members, 0);
    // Checked in the table as well, since a task in two groups would get its mail twice.
    for (const int t : {a, b}) EXPECT_EQ(count("SELECT COUNT(*) FROM mailgrmembers WHERE TaskID = ?", {t}), 1);
}

TEST_P(AgendaTaskPlanningTest, ThePageListsTheUsersRowsOfItsDates) {
    // Seven days on is the last day of the range asked for below, and the end counts; the next
    // task, a day later, stays out.
    const int inRange = task(kMember, kMonday.addDays(7));
    task(kMember, kMonday.addDays(8));
    task(kMember, kMonday, 2, false, kBert);
    const At item = appointment(QTime(10, 0));
    ASSERT_EQ(drop(item, AgendaDropKind::Tasks, {inRange}).status, AgendaDropStatus::Planned);
    const auto tasks = ReadAgendaPageTasks(*data_, kAnn, kMonday, kMonday.addDays(7));
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].id, inRange);
    EXPECT_EQ(tasks[0].fields.FollowStr, "First month mail");
    // The time comes from the appointment the task is planned on, 11 March at 10:00, and not from
    // the task's own date of 18 March.
    EXPECT_EQ(tasks[0].fields.Sheduled, QDateTime(kMonday, QTime(10, 0)));

    const int rel = followUp(0, kCompany);
    followUp(0, kCompany, kBert);
    // Planned a day before the range, so it must not be listed.
    insertRow(*data_, "Relations", {{"IDComp", kCompany}, {"CliType", 0}, {"User", kAnn}, {"PlanStDate", kMonday.addDays(-1)}});
    // From and until are the same day, which is a valid range of one day.
    const auto followUps = ReadAgendaPageFollowUps(*data_, kAnn, kMonday, kMonday);
    ASSERT_EQ(followUps.size(), 1u);
    EXPECT_EQ(followUps[0].id, rel);
}

VELDESK_INSTANTIATE_ENGINES(AgendaTaskPlanningTest);

}  // namespace
