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

namespace {

std::optional<InscriptionRecord> saveUnshown(TData& data, int memberNumber, int typeId, QDate start, bool firstPayment,
                                             QString* error) {
    InscriptionFormKeys keys;
    keys.memberNumber = memberNumber;
    TfrmInscr form(data, true, false, keys);
    if (!form.setSubscrID(typeId)) {
        if (error) *error = GetMessageText(kMsgNoInscriptionType);
        return std::nullopt;
    }
    // The type choice starts a new inscription today; the chosen start date then recomputes
    // the dates as the start-date button would (without its question about free months).
    // Nobody sees this form: a refusal of the type choice (a type held once: 300; a type that
    // needs an entitlement the member lacks: 318) ends the booking with its text, never a box.
    form.setQuietRefusals(true);
    form.DBLCBInsTypesClick();
    if (form.lastTypeChoiceRefusal() || form.row().SubscrID != typeId) {
        if (error) *error = GetMessageText(form.lastTypeChoiceRefusal() ? form.lastTypeChoiceRefusal() : kMsgTypeHeldOnce);
        return std::nullopt;
    }
    form.setStartDate(start);
    form.DBLCBInsTypesClick(TypeChoiceTrigger::StartDate);
    if (form.lastTypeChoiceRefusal()) {
        if (error) *error = GetMessageText(form.lastTypeChoiceRefusal());
        return std::nullopt;
    }
    if (firstPayment && form.cbPayment && form.cbPayment->count() > 0) form.cbPayment->setCurrentIndex(0);
    InscriptionSaveInput input = inscriptionSaveInput(form);
    input.salesDay = OpenSalesDay(data, CashSessionScope::ofWorkstation());
    const InscriptionSaveCheck check = checkInscriptionSave(data, input);
    if (check.refusal) {
        if (error) *error = GetMessageText(check.refusal);
        return std::nullopt;
    }
    const InscriptionSaveResult result = SaveInscription(data, input, ws());
    if (!result.saved) {
        if (error) *error = GetMessageText(result.message);
        return std::nullopt;
    }
    InscriptionRecord stored = result.stored;
    stored.ID = result.inscriptionId;
    return stored;
}

}  // namespace

std::optional<InscriptionRecord> CreateInscriptionOfType(TData& data, int memberNumber, int typeId, QDate start,
                                                         QString* error) {
    return saveUnshown(data, memberNumber, typeId, start, true, error);
}

GroupInscriptionSave unshownInscriptionFormSave() {
    return [](TData& data, int memberNumber, int typeId, QDate start, QString* error) {
        return saveUnshown(data, memberNumber, typeId, start, false, error).has_value();
    };
}

}  // namespace vd
