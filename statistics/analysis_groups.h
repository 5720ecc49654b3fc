#pragma once
// The analysis groups that gather inscription types for the inscription analysis: the fixed
// groups 0 to 6, named by captions, and the club's own groups (AnalytGroups) from 7 up. This is
// the one write path of AnalytGroups.
#include <QString>
#include <map>
#include <vector>

namespace vd {

class TData;

constexpr int kFirstUserAnalysisGroup = 7;
constexpr int kAnalysisGroupNameLength = 32;
constexpr int kMsgAnalysisGroupGone = 7222;  // a rename found no group of its number

struct AnalysisGroup {
    int id = 0;
    QString name;
};

// The club's own groups by number.
std::vector<AnalysisGroup> ReadAnalysisGroups(const TData& data);
// The same as number to name, for naming many rows at once.
std::map<int, QString> AnalysisGroupNames(const TData& data);

// The name of a group number: captions 1320 to 1326 for 0 to 6, else the club's group of that
// number, empty when there is none.
QString AnalysisGroupName(const TData& data, int groupId);
QString AnalysisGroupName(int groupId, const std::map<int, QString>& clubGroups);

// A new group: its number (7 and above: the highest stored plus one) claimed by the insert
// itself in the one transaction that stores it, so that two desks at once get two numbers.
// Returns the number.
int AddAnalysisGroup(TData& data, const QString& name);
// A new name for a stored group; its number stays. False when no row has that number (the group
// was deleted meanwhile, at another desk): nothing is written.
bool RenameAnalysisGroup(TData& data, int id, const QString& name);
// The group goes; inscription types that carry its number keep it (and show no group name).
void DeleteAnalysisGroup(TData& data, int id);

}  // namespace vd
