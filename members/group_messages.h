#pragma once
// Group messages (table GroupMessages): one text sent to many members at once and shown at the
// desk until a date. The one write path of the table: at most one row per member (a unique
// index on PersID), overwritten by each sending.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace vd {

class TData;

// The until-date a new message starts with: `today` plus the workstation's MessageLifeTime days.
QDate DefaultGroupMessageUntil(const QDate& today, int messageLifeTimeDays);

// Sends `text` to every member of `members`, shown until `until`: each member's row is made or
// overwritten (MessageDate `now`), all in one transaction, so that either every member has the
// message or, on an error, nobody's row changed. A member listed twice gets one row. An empty
// text (blanks only) or an empty list writes nothing. The number of members sent to.
int SendGroupMessage(TData& data, const std::vector<int>& members, const QString& text, const QDate& until,
                     const QDateTime& now = QDateTime::currentDateTime());

// The member's group message as the desk shows it: the text while `day` is on or before its
// until-date; empty otherwise or when he has none.
QString ShownGroupMessage(const TData& data, int memberNumber, const QDate& day);

// Clears the member's group message (the desk pop-up's delete): its text becomes empty, the row
// stays. False when he has none.
bool ClearGroupMessage(TData& data, int memberNumber);

}  // namespace vd
