#pragma once
// Mail groups (tables mailgroups and mailgrmembers) as the agenda makes them: the open e-mail
// tasks of the period the agenda page shows, gathered into a new group for the mailing screen.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace vd {

class TData;

constexpr int kMsgNoMailTasks = 344;  // no open e-mail task in the period: the group stays empty

// The name of the period's group: its first and last date in the short date format, joined by
// " - ".
QString AgendaMailGroupName(const QDate& from, const QDate& to);

struct AgendaMailGroup {
    int groupId = 0;
    int members = 0;  // the tasks that went into it; 0: message 344
};
// One transaction: a new group of `user`, stamped `now` and named after the period, and one
// member row per task of `user` due from `from` to `to` (by date) that is not done, whose step of
// its inscription type's follow-up plan is an e-mail (task type 1) and that is in no mail group
// yet. The tasks stay open until the mailing run has handled their rows; the task rows are held
// while they are gathered, so that two desks at once put each task into one group only. A group
// without members stays.
AgendaMailGroup MailGroupFromAgendaTasks(TData& data, int user, const QDate& from, const QDate& to, const QDateTime& now);

}  // namespace vd
