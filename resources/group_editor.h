#pragma once
// The booking group editor's rules, without a window: the checks of a save and which fields the
// editor shows for the group's kind.
#include <QTime>
#include <QVariantMap>

namespace vd {

class TData;

inline constexpr int kMsgGroupNameEmpty = 8;
inline constexpr int kMsgGroupTickEmpty = 14;
// kMsgTickTooShort (66, save_outcome.h): a slot under five minutes outside an event group.

enum class GroupField { None, Name, Tick };
struct GroupCheck {
    int message = 0;
    GroupField focus = GroupField::None;
    bool passed() const { return message == 0; }
};
// The checks of the editor's fields, in order: a name, a Tick of 0:05 or more (an empty one is
// shorter) unless the group is an event group (SubscrRes), and a Tick at all for an event group.
GroupCheck CheckGroupEdit(const QString& name, const QTime& tick, bool subscrRes);

// What the editor shows. Without its Vertical box (an event group) the group is a list.
struct GroupEditorLayout {
    bool tickVisible = true;
    bool withoutInscrVisible = false;
    bool verticalVisible = true;
    bool forceVertical = false;
    bool resActGroupsVisible = false;
    bool priceVisible = false;
};
GroupEditorLayout GroupEditorLayoutFor(bool subscrRes, bool agendaMode, bool showMinCardFromStat);

// Checks and stores the group (id 0: a new one); the message of a refusal, else 0 with the ID.
struct GroupSaveResult {
    GroupCheck check;
    int id = 0;
};
GroupSaveResult SaveEditedGroup(TData& data, int groupId, QVariantMap values);

}  // namespace vd
