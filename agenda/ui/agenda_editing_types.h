#pragma once
// What the agenda page hands to the item editor and to the booking commands, and what comes back.
#include "agenda/agenda_items.h"
#include <QString>

namespace vd {

struct AgendaEditorRequest {
    AgendaLayer layer = AgendaLayer::Appointments;
    int owner = 0;             // the agenda user whose agenda holds the item
    AgendaItem item;           // the item as the planner shows it; a new one has no key and no row
    bool isNew = false;        // nothing is written unless the editor saves
    bool allowPeriodic = false;
    bool shiftMode = false;
};

struct AgendaEditorResult {
    bool saved = false;
    bool needsRefresh = false;  // tasks or follow-ups of the item changed
    int id = 0;
    QString key;
    AgendaItem item;            // the item as saved
    int image = -1;             // the planner image the item shows now
    int groupId = 0;
};

struct AgendaBookingTarget {
    AgendaLayer layer = AgendaLayer::Appointments;
    int owner = 0;
    int agendaId = 0;
    AgendaItem item;            // lengthened in place when a service adds its time
};

}  // namespace vd
