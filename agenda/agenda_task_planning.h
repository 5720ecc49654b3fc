#pragma once
// The work the agenda user still has to plan, listed under the agenda page's planner: the
// generated tasks and the follow-ups he is responsible for, of the dates the page shows. Rows of
// either list are planned by dropping them on an appointment: each is linked to it and its
// client becomes a participant, leaving the appointment it was planned on before.
#include "agenda/agenda_item_editing.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

constexpr int kMsgDropItemGone = 6080;  // the appointment is no longer stored: nothing planned
constexpr int kMsgDropRowGone = 6081;   // a dragged task or follow-up is no longer in the list: nothing planned

enum class AgendaDropKind { Tasks, FollowUps };

// The generated tasks of `user` due from `from` to `to`, by date.
std::vector<AgendaTaskLine> ReadAgendaPageTasks(const TData& data, int user, const QDate& from, const QDate& to);
// The follow-ups `user` is responsible for that are planned to start from `from` to `to`, by that date.
std::vector<AgendaFollowUpLine> ReadAgendaPageFollowUps(const TData& data, int user, const QDate& from, const QDate& to);

// The participant kind of a follow-up's client: a company (client kind 0) takes part as a company,
// a member as a member.
int FollowUpParticipantType(int cliType);

// What a drag carries: the kind of rows as its format, their IDs as the data.
QString AgendaDropFormat(AgendaDropKind kind);
QByteArray AgendaDropPayload(const std::vector<int>& ids);
// The IDs of a payload, each once and in rising order; none when any part of it is no ID.
std::vector<int> AgendaDropIds(const QByteArray& payload);

enum class AgendaDropStatus {
    Planned,
    Nothing,   // no rows were dragged
    ItemGone,  // 6080: nothing written
    RowGone,   // 6081: nothing written
};
struct AgendaDropResult {
    AgendaDropStatus status = AgendaDropStatus::Nothing;
    int added = 0;  // participants added to the appointment
};
// Plans the rows with these IDs on the agenda user's appointment found by its date, start and key,
// in one transaction: each row is linked to it; a row planned on another appointment before takes
// its client off that one (unless he paid there); the client joins the appointment once. A row
// that is not the user's, or is gone, and an appointment that is gone, leave everything as it was.
AgendaDropResult PlanOnAgendaItem(TData& data, int user, const QDate& date, const QTime& start, const QString& key,
                                  AgendaDropKind kind, const std::vector<int>& ids);

}  // namespace vd
