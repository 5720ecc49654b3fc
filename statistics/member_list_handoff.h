#pragma once
// The members behind a count of an analysis, handed on: to a new mail group of the mailing
// module, or to a workbook of their addresses. The inscription analysis and the retention
// window both hand their lists on through here.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace vd {

class TData;

// The mailing module lives above the statistics and fills this in when it starts. Empty: the
// hand-off answers 501.
struct MemberListHooks {
    // Asks for a new general mail group (its editor, owned by `owner`); once it is saved, puts
    // every member of `members` in it once, in one transaction, and shows the mailing window.
    // False when the user cancelled the group, or when the members could not be put in it (the
    // new group is removed again and the failure shown): nothing is added and nothing shown.
    std::function<bool(TData& data, QWidget* owner, const std::vector<int>& members)> toNewMailGroup;
};

// The member list's workbook: IDmethod (caption 83), Name (1), Interjection (2), LastName (3),
// Address (48), ZIP (49), City (50), Phone (51), Phone1 (379) and "Email", one row per member
// sorted by e-mail address, through the one workbook writer. `members` may name a member more
// than once; he is listed once. False with `error` when the file could not be written.
bool WriteMemberListWorkbook(const TData& data, const std::vector<int>& members, const QString& path,
                             QString* error = nullptr);

}  // namespace vd
