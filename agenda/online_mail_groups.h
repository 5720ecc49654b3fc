#pragma once
// The mail groups the club offers on its web pages: groups marked ShowOnline, each with its
// members that have an e-mail address (one holding "@"). A group with no such member is no
// online group.
#include <QString>
#include <vector>

namespace vd {

class TData;

struct OnlineMailMember {
    QString email, name, lastName, interjection;
};
struct OnlineMailGroup {
    int id = 0;
    QString name;
    std::vector<OnlineMailMember> members;  // by member number
};

// The groups by name (then key), all of them for `group` 0, else only the one with that key:
// one statement, whatever the number of groups and members.
std::vector<OnlineMailGroup> ListOnlineMailGroups(const TData& data, int group);

}  // namespace vd
