#pragma once
// The booking group editor's rules, without a window: the checks of a save and which fields the
// editor shows for the group's kind.
#include <QTime>
#include <QVariantMap>
#include <vector>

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
// The checks of the editor's fields, in order: a name, and a Tick of 0:05 or more (an empty one is
// shorter) unless the group is an event group (SubscrRes), which has none.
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
// Stores the group wizard's answers as a new group. Its pages already checked them, so only a
// missing name (14) is refused; an event group is stored without a slot length.
GroupSaveResult SaveWizardGroup(TData& data, QVariantMap values);

// The group wizard: the group's fields on pages 1 to 12. An event group (SubscrRes) has no slot
// length and none of the court grid's choices, so it goes from page 3 to 5 and from 5 to the
// last; Back walks the same road backwards.
inline constexpr int kGroupWizardFirstPage = 1;
inline constexpr int kGroupWizardLastPage = 12;
inline constexpr int kGroupWizardFinished = 0;  // Next on the last page: the group is stored
inline constexpr int kCaptionWizardNext = 723;
inline constexpr int kCaptionWizardFinish = 1856;

// What Next does on `page`: the page to show (kGroupWizardFinished after the last), or a
// message by number with the field to put the focus on, staying on the page. Page 1 needs a
// name (14); page 3 of a group that is not an event group needs a slot length (14), and one of
// at least five minutes (66), so that the store at the end never refuses what was answered.
struct GroupWizardMove {
    int page = 0;
    int message = 0;
    GroupField focus = GroupField::None;
};
GroupWizardMove GroupWizardNext(int page, const QString& name, const QTime& tick, bool subscrRes);
// The page Back shows (page 1 stays: its Back is disabled).
int GroupWizardBack(int page, bool subscrRes);
// The Next button's caption on `page`: 1856 on the last page, else 723.
int GroupWizardNextCaption(int page);
// The help texts shown beside `page`, in order (page 3 of an event group has no slot length and
// leaves its help text out); empty outside 1..12.
std::vector<int> GroupWizardHelpTexts(int page, bool subscrRes);

}  // namespace vd
