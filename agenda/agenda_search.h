#pragma once
// Finding appointments in one staff user's agenda by date range, task type and a keyword of the
// description.
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct AgendaSearchQuery {
    int user = 0;                  // the staff user whose agenda is searched
    QDate from, until;             // both included; a from date after the until date finds nothing
    std::optional<int> taskType;   // AgendaTaskTypes.ID; none: every type
    QString keyword;               // found in the description in any letter case; blanks: no keyword
};

struct AgendaFound {
    int id = 0;
    QDate date;
    QTime start;
    int taskType = 0;
    QString taskTypeName;  // the task type's Name; empty for none
    QString key;           // DBkey as decimal text, as the planner names the item
    QString description;
};

// The matching appointments in the order of the owner's index: date, start, key. The keyword is
// a bound pattern with its wildcards taken literally.
std::vector<AgendaFound> SearchAgendaItems(const TData& data, const AgendaSearchQuery& query);

// The LIKE pattern that finds `keyword` anywhere, its '%', '_' and '\' escaped with '\'.
QString AgendaKeywordPattern(const QString& keyword);

}  // namespace vd
