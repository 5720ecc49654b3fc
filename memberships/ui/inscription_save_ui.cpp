#include "memberships/ui/inscription_save_ui.h"

#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "memberships/inscription_contract.h"
#include "memberships/memberships_log.h"
#include "memberships/payment_schedule.h"
#include "memberships/ui/inscription_form.h"
#include "memberships/unshown_booking.h"
#include "ledger/cash_sessions.h"
#include "ledger/booked_payments.h"

#include <QComboBox>
#include <QCoreApplication>

namespace vd {

namespace {

bool saveForm(TfrmInscr& form, TData& data) {
    // Let what the user just did reach the form before its values are read.
    QCoreApplication::processEvents();
    InscriptionSaveInput input = inscriptionSaveInput(form);
    input.salesDay = OpenSalesDay(data, CashSessionScope::ofWorkstation());
    const InscriptionSaveCheck check = checkInscriptionSave(data, input);
    if (check.refusal) {
        ShowErrorMessage(check.refusal);
        if (check.refusal == kMsgNoPaymentChoice) form.cbPayment->setFocus();
        if (check.refusal == kMsgNoInscriptionType) form.DBLCBInsTypes->setFocus();
        return false;
    }
    if (check.warnUnder18) ShowInfoMessage(kMsgUnder18);

    // The member's open reservations the new inscription may take over (RelinkRes).
    input.confirmLinkReservations = [](int count) {
        MessageBoxPlan plan = planConfirmMessage(kMsgLinkOpenReservations);
        plan.text = GetMessageText(kMsgLinkOpenReservations).arg(count);
        return ShowMessagePlan(plan) == 6;
    };
    InscriptionSaveResult result;
    try {
        result = SaveInscription(data, input, ws());
    } catch (const ScheduleError& e) {
        reportError(e, e.messageNumber(), lcMemberships());
        return false;
    } catch (const std::exception& e) {
        reportError(e, kMsgSaveFailed, lcMemberships());
        return false;
    }
    if (!result.saved) {
        ShowErrorMessage(result.message);
        if (result.message == kMsgInscriptionChangedElsewhere && form.loadedRow().ID) {
            if (const std::optional<InscriptionRecord> stored = readInscriptionById(data, *form.loadedRow().ID))
                form.rebaseOnStored(*stored);
        }
        return false;
    }
    for (int notice : result.notices) ShowInfoMessage(notice);
    if (input.isNew) form.setSavedInscription(result.inscriptionId);
    return true;
}

}  // namespace

InscriptionSaveInput inscriptionSaveInput(const TfrmInscr& form) {
    InscriptionSaveInput in;
    in.row = form.row();
    in.loaded = form.loadedRow();
    if (const InscriptionTypeRecord* type = form.chosenType()) in.type = *type;
    in.isNew = form.isNew();
    in.forCompany = form.forCompany();
    in.memberNumber = form.keys().memberNumber;
    in.paymentChoice = form.paymentChoice();
    for (const InscriptionWindowRow& w : form.weekWindowRows(in.row.ID.value_or(0)).rows)
        in.windows.push_back(toStoredWindow(w));
    in.reductionPercent = form.reductionPercent();
    in.freePeriods = form.freePeriods();
    in.seasonDeduction = form.seasonDeduction();
    in.shownTypeName = form.shownTypeName();
    if (!in.isNew) in.changedLabels = form.changedShownValues();
    in.userNumber = CurrentUser().Number;
    in.today = QDate::currentDate();
    return in;
}

void attachStandardInscriptionSave(TfrmInscr& form, TData& data) {
    form.setSaveHandler([&data](TfrmInscr& f) { return saveForm(f, data); });
}

std::optional<InscriptionRecord> CreateInscriptionOfType(TData& data, int memberNumber, int typeId, QDate start,
                                                         QString* error) {
    return UnshownInscriptionBooker(data, true).book(memberNumber, typeId, start, error);
}

GroupInscriptionSave unshownInscriptionFormSave() {
    return [](TData& data, int memberNumber, int typeId, QDate start, QString* error) {
        return UnshownInscriptionBooker(data, false).book(memberNumber, typeId, start, error).has_value();
    };
}

}  // namespace vd
