#pragma once
// The resource wizard's rules, without a window: the order of its pages (which of the 31 apply to
// the booking group's kind and to the answers given so far), the help texts of a page, the move
// of the new resource to another group, its store at the end with the fields the editor derives,
// and its removal when the wizard is left unfinished.
#include "resources/save_outcome.h"

#include <QString>
#include <QVariantMap>
#include <vector>

namespace vd {

class TData;

inline constexpr int kWizardFirstPage = 0;
inline constexpr int kWizardLastPage = 30;

// Messages of the wizard.
inline constexpr int kMsgWizardNameEmpty = 14;

// What decides the road through the pages.
struct ResourceWizardRoad {
    bool eventGroup = false;   // the group has SubscrRes: pages 0, 2, 4, 9 and 30 only
    bool racketGroup = false;  // the group has Racket: page 14 (racket group, panel, number)
    bool activity = false;     // page 1 ticked: page 5 (period, place, schedule) instead of 15 (breaks)
    bool moduleOn = false;     // the fingerprint self-service module: page 13 (week visit prices)
    bool ageLimits = false;    // page 24 ticked: page 25 (age limits)
    bool tanning = false;      // page 26 ticked: page 27 (sun bench)
};

// The page Next goes to from `page` (the last page stays), and Back (the first page stays).
int WizardNextPage(int page, const ResourceWizardRoad& road);
int WizardPreviousPage(int page, const ResourceWizardRoad& road);
// The pages Next visits from the first to the last.
std::vector<int> WizardPageSequence(const ResourceWizardRoad& road);

// The help texts of a page, in order; the first is also the number of its online-help address.
// Page 4 depends on the kind of group, page 20 on whether club-card bookings are ticked.
std::vector<int> WizardHelpTexts(int page, bool eventGroup, bool clubcardRes);

// The wizard's new resource goes to another booking group at once (page 0).
SaveOutcome MoveResourceToGroup(TData& data, int resId, int groupId);

// Stores what the pages collected (columns of Resourses by name) in one transaction, with the
// fields the editor derives: the minute part of the start time (0 for an activity), the prices
// excluding VAT of each category given (an empty VAT percentage counting as 0), and for a
// resource that is no activity no period and no mapped resource, except an event's date
// (EndDate), which is what the event is. The wizard checked its pages; what it never asks
// (Gender, OrderNo, BlockTickets) is left as it is.
SaveOutcome StoreWizardResource(TData& data, int resId, QVariantMap values, bool eventGroup);

// Removes a resource that the wizard made and was left unfinished, with all its pages hung on it
// meanwhile: its time-band prices, reductions, options, breaks, weekly schedule, time slots and
// booking lines, in one transaction; an error leaves all of it in place.
SaveOutcome DiscardWizardResource(TData& data, int resId);

}  // namespace vd
