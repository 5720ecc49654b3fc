#pragma once
// Adding a participant or a product to a stored appointment, as the agenda page's item menu and
// the item editor's sheet do it: the picker of the kind, the question when the participant has
// another appointment then (342), a participant already there left silently, a product or
// service that is not free refused (343), and the item lengthened by a service's time.
#include "agenda/ui/agenda_editing_types.h"

#include <functional>
#include <optional>

class QWidget;

namespace vd {

struct AppContext;
class TData;

enum class AgendaBookingOutcome { Added, NotAdded };

// The pickers the commands open, kept with the data module's hooks so that a test chooses
// without a dialog. An empty picker is the program's own: the member search (a member chosen
// with OK), the company search, the staff list of all departments, the prospects list, the
// product chooser (services only when asked). Nothing: nobody chosen.
struct AgendaBookingPickers {
    std::function<std::optional<int>(QWidget* parent)> member;
    std::function<std::optional<int>(QWidget* parent)> company;
    std::function<std::optional<int>(QWidget* parent)> staff;
    std::function<std::optional<int>(QWidget* parent)> prospect;
    std::function<std::optional<int>(QWidget* parent, bool serviceOnly)> product;
};

// The program's product chooser: a product's ID (services only when asked); nothing without a
// choice.
std::optional<int> PickAgendaProduct(TData& data, QWidget* parent, bool serviceOnly);

// partType 0 member, 2 company, 3 prospect, 1 day visitor, 4 staff (a day visitor answers
// message 501: its form is not part of this version). Returns whether something was added.
AgendaBookingOutcome AddAgendaParticipantCommand(QWidget* parent, AppContext& context, AgendaBookingTarget& target, int partType);
AgendaBookingOutcome AddAgendaParticipantCommand(QWidget* parent, TData& data, AgendaBookingTarget& target, int partType);
// One unit of the chosen product (a service when `serviceOnly`); `target.item.end` takes the
// appointment's end afterwards.
AgendaBookingOutcome AddAgendaProductCommand(QWidget* parent, AppContext& context, AgendaBookingTarget& target, bool serviceOnly);
AgendaBookingOutcome AddAgendaProductCommand(QWidget* parent, TData& data, AgendaBookingTarget& target, bool serviceOnly);

}  // namespace vd
