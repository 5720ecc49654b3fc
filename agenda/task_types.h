#pragma once
// The agenda's task types (table AgendaTaskTypes): a name and a colour that an agenda item takes
// when it is given the type. The one write path of the table.
#include <QString>
#include <QStringList>
#include <vector>

namespace vd {

class TData;

struct AgendaTaskType {
    int id = 0;  // 0 while the type is new
    QString name;
    int color = 0;  // 0xBBGGRR, as agenda items store colours
};

// Every task type by ID.
std::vector<AgendaTaskType> AgendaTaskTypes(const TData& data);

struct AgendaTaskTypeSave {
    bool saved = false;
    int id = 0;
    int message = 0;        // 530 another desk changed a field this edit changed, 5386 deleted meanwhile
    QStringList conflicts;  // the columns another desk changed as well
};

// The editor of one task type: nothing is stored until it is saved, so an editor closed without
// saving leaves no row. A new type's ID is the next free number, claimed by its insert inside
// the save's transaction, so that two desks never give one number twice.
class AgendaTaskTypeEditor {
public:
    static AgendaTaskTypeEditor forNew();
    static AgendaTaskTypeEditor forType(const AgendaTaskType& stored);

    bool isNew() const { return loaded_.id == 0; }
    AgendaTaskType& edited() { return edited_; }
    const AgendaTaskType& edited() const { return edited_; }
    // Inserts a new type, or writes the fields this edit changed, refused when another desk
    // changed one of them meanwhile. After a save the editor holds the stored type.
    AgendaTaskTypeSave save(TData& data);

private:
    AgendaTaskType loaded_;
    AgendaTaskType edited_;
};

// Deletes the type; agenda items that hold its ID keep it. False when it is gone.
bool DeleteAgendaTaskType(TData& data, int id);

}  // namespace vd
