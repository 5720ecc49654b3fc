#pragma once
// The lists of bookable things the set-up screens and the planners show: the booking groups by
// name and the resources of a group with their list names.
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace vd {

class TData;

struct GroupListEntry {
    int id = 0;
    QString name;
    bool subscrRes = false;
    bool racket = false;
    bool visible = false;
};
std::vector<GroupListEntry> BookingGroupList(const TData& data);

struct ResourceListEntry {
    int id = 0;
    QString name;      // the bare name
    QString listName;  // an activity with its period (ResourceListName)
    bool isActivity = false;
    bool active = false;
    bool visible = false;
    int maxQty = 0;
    QString madeFromName;  // the resource it was copied from, with that one's period; empty when none
};
// The group's resources by name; `shownOnly`: only the active, visible ones (what a planner lists).
std::vector<ResourceListEntry> GroupResourceList(const TData& data, int groupId, bool shownOnly);

struct RacketGroupEntry {
    int id = 0;
    QString name;
    int color = 0;  // white when the row has none
};
std::vector<RacketGroupEntry> RacketGroupList(const TData& data);

// The courts and rooms an activity may take place in: every resource that is no activity, but
// `exceptId`, by name.
std::vector<ResourceListEntry> MappableResources(const TData& data, int exceptId);

// One stored row by its ID, columns by name; empty when it is gone.
QVariantMap BookingGroupRow(const TData& data, int groupId);
QVariantMap ResourceRow(const TData& data, int resId);

}  // namespace vd
