/*
 * Runs the dialogs and messages around booking a participant or a product on a stored appointment.
 * Each command checks the target, gets a number from a picker, hands it to the booking call inside
 * guarded, and turns the status that comes back into a message or an outcome. The pickers wrap
 * modal forms and reduce their results to an optional ID, so that a cancelled choice ends the
 * command before anything is written.
 */
#include "agenda/ui/agenda_booking_commands.h"

#include "agenda/agenda_bookings.h"
#include "agenda/agenda_log.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/frame/app_context.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/users_list.h"
#include "members/ui/candidate_list_form.h"
#include "members/ui/company_search_form.h"
#include "members/ui/member_search_form.h"
#include "pos/ui/product_picker_form.h"

#include <QPushButton>

namespace vd {

namespace {

constexpr int kMsgNotAvailable = 501;
constexpr int kCapChoose = 176;  // the prospects list closes with the chosen one

// The dialog's own result is not looked at: the number the list holds as selected once it has
// closed decides, and 0 or less becomes nothing.
std::optional<int> pickStaff(TData& data, QWidget* parent) {
    TfrmUsers list(data, parent, false, true, 2);
    list.exec();
    const int number = list.selectedNumber();
    return number > 0 ? std::optional<int>(number) : std::nullopt;
}

std::optional<int> pickProspect(TData& data, QWidget* parent) {
    Tfrmprospects list(data, parent);
    // Set before exec, which blocks until the list is closed.
    list.bbClose->setText(GetCaption(kCapChoose));
    list.exec();
    return list.currentProspect();
}

// The kind's picker: the test's when it put one, else the program's.
std::optional<int> pickParticipant(TData& data, QWidget* parent, int partType) {
    const AgendaBookingPickers& own = data.hooks().get<AgendaBookingPickers>();
    switch (partType) {
    case kPartMember: return own.member ? own.member(parent) : PickMember(data, parent);
    case kPartCompany: return own.company ? own.company(parent) : ChooseCompany(data, parent);
    case kPartStaff: return own.staff ? own.staff(parent) : pickStaff(data, parent);
    case kPartProspect: return own.prospect ? own.prospect(parent) : pickProspect(data, parent);
    // A kind without a picker counts as nobody chosen, so the command ends as NotAdded without a
    // write.
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<int> PickAgendaProduct(TData& data, QWidget* parent, bool serviceOnly) {
    ProductPickerFilter flags;
    flags.serviceOnly = serviceOnly;
    TfrmselProd1 picker(data, parent, flags);
    // Both tests are needed: a cancelled dialog may still hold a product, and an accepted one may
    // hold none.
    if (picker.exec() != QDialog::Accepted || picker.productId() <= 0) return std::nullopt;
    return picker.productId();
}

AgendaBookingOutcome AddAgendaParticipantCommand(QWidget* parent, AppContext& context, AgendaBookingTarget& target, int partType) {
    return AddAgendaParticipantCommand(parent, context.data, target, partType);
}

AgendaBookingOutcome AddAgendaParticipantCommand(QWidget* parent, TData& data, AgendaBookingTarget& target, int partType) {
    // Tested ahead of the target, so the message also comes when no stored appointment is
    // selected.
    if (partType == kPartDayVisitor) {
        ShowInfoMessage(kMsgNotAvailable);
        return AgendaBookingOutcome::NotAdded;
    }
    // Participants hang on a stored appointment; work-hours blocks take none.
    if (target.agendaId <= 0 || target.layer != AgendaLayer::Appointments) return AgendaBookingOutcome::NotAdded;
    const std::optional<int> number = pickParticipant(data, parent, partType);
    // A picker from the hooks can hand back 0 or a negative number as well as nothing; neither
    // reaches the booking.
    if (!number || *number <= 0) return AgendaBookingOutcome::NotAdded;
    AgendaPartStatus status = AgendaPartStatus::ItemGone;
    if (!guarded([&] { status = AddAgendaParticipant(data, target.agendaId, partType, *number); }, kMsgSaveFailed, lcAgenda()))
        return AgendaBookingOutcome::NotAdded;
    // The first call goes without the last argument and may answer AskConflict; after a yes the
    // same booking is repeated with true. The second call overwrites status, so an appointment
    // that went while the question stood open still ends in the ItemGone message below.
    if (status == AgendaPartStatus::AskConflict) {
        if (ConfirmMessage(kMsgAgendaParticipantBusy) != mrYes) return AgendaBookingOutcome::NotAdded;
        if (!guarded([&] { status = AddAgendaParticipant(data, target.agendaId, partType, *number, true); }, kMsgSaveFailed,
                     lcAgenda()))
            return AgendaBookingOutcome::NotAdded;
    }
    switch (status) {
    case AgendaPartStatus::Added: return AgendaBookingOutcome::Added;
    case AgendaPartStatus::ItemGone: ShowErrorMessage(kMsgAgendaItemGone); break;
    case AgendaPartStatus::AlreadyThere:  // a participant already there is left as he is, unasked
    case AgendaPartStatus::AskConflict: break;
    }
    return AgendaBookingOutcome::NotAdded;
}

AgendaBookingOutcome AddAgendaProductCommand(QWidget* parent, AppContext& context, AgendaBookingTarget& target, bool serviceOnly) {
    return AddAgendaProductCommand(parent, context.data, target, serviceOnly);
}

AgendaBookingOutcome AddAgendaProductCommand(QWidget* parent, TData& data, AgendaBookingTarget& target, bool serviceOnly) {
    // Checked before the picker opens, so nobody chooses a product for a target that cannot take
    // one.
    if (target.agendaId <= 0 || target.layer != AgendaLayer::Appointments) return AgendaBookingOutcome::NotAdded;
    const AgendaBookingPickers& own = data.hooks().get<AgendaBookingPickers>();
    const std::optional<int> product = own.product ? own.product(parent, serviceOnly) : PickAgendaProduct(data, parent, serviceOnly);
    if (!product || *product <= 0) return AgendaBookingOutcome::NotAdded;
    AgendaProductResult result;
    if (!guarded([&] { result = AddAgendaProduct(data, target.agendaId, *product); }, kMsgSaveFailed, lcAgenda()))
        return AgendaBookingOutcome::NotAdded;
    switch (result.status) {
    case AgendaProductStatus::Added:
        // The target is the caller's own object, so the new end shows there at once: an item
        // ending 10:30 with a result.end of 11:00 now ends 11:00. Without a valid end it keeps the
        // one it had.
        if (result.end.isValid()) target.item.end = result.end;
        return AgendaBookingOutcome::Added;
    case AgendaProductStatus::Busy: ShowErrorMessage(kMsgAgendaProductBusy); break;
    case AgendaProductStatus::ItemGone: ShowErrorMessage(kMsgAgendaItemGone); break;
    // Ends without a message, unlike the two cases above.
    case AgendaProductStatus::ProductGone: break;
    }
    return AgendaBookingOutcome::NotAdded;
}

}  // namespace vd
