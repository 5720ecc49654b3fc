#include "billing/ui/billing_frame_module.h"
#include "billing/ui/print_queue_form.h"

#include "core/db/data_module.h"
#include "pos/pos_hooks.h"

#include "billing/billing_log.h"
#include "billing/payment_reminders.h"
#include "billing/ui/batch_making.h"
#include "billing/ui/bookkeeping_list_form.h"
#include "billing/ui/bookkeeping_number_form.h"
#include "billing/ui/company_address_form.h"
#include "billing/ui/company_order_ui.h"
#include "billing/ui/company_documents_form.h"
#include "members/ui/company_search_form.h"
#include "core/db/hook_registry.h"
#include "members/ui/company_page.h"
#include "members/ui/member_page.h"
#include "billing/federation_form.h"
#include "billing/inscription_contract.h"
#include "memberships/inscription_page.h"
#include "billing/ui/document_editor_form.h"
#include "billing/ui/document_print_ui.h"
#include "billing/ui/pay_control_form.h"
#include "billing/ui/pay_rule_forms.h"
#include "core/texts/captions.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/users/login.h"

#include <QApplication>

namespace vd {

void BillingFrameModule::install(AppContext& context) {
    TData& data = context.data;
    // Runs once per installation: the batch claims the club record's state itself, so a second
    // login (or a second desk) finds nothing to do.
    // The editors and the payment screen's invoice key print through the workstation's printing.
    DocumentPrintHook print = [&data](QWidget* parent, int invoiceId, int bookingType, bool skipBooking) {
        return PrintInvoiceDocumentHere(data, invoiceId, bookingType, skipBooking, parent).printed;
    };
    setDocumentPrintHook(print);
    data.hooks().get<PosHooks>().printDocument = print;
    data.hooks().get<PosHooks>().newBookkeepingNumber = [&data](QWidget* parent, int prodType) {
        return NewBookkeepingNumber(data, parent, prodType);
    };
    data.hooks().get<PosHooks>().placeCompanyOrder = [](QWidget* parent, TData& d, const RegisterSale& sale,
                                                        const QString& sellerName) {
        return PlaceCompanyOrderHere(parent, d, sale, sellerName);
    };
    data.hooks().get<PosHooks>().openSalesDocument = [&data](QWidget* parent, int documentId, int docType) {
        TfrmInvoices form(data, StoredDocumentSession(data, documentId, docType), {}, parent);
        form.exec();
    };
    context.login.add(LoginMoment::NormalLogin, [&data] { RunCorrectedPaymentsAtStart(data, QApplication::activeWindow()); });
    // With the setting Reminder: the invoices' reminders that are due wait in the print queue.
    context.login.add(LoginMoment::DailyReminders,
                      [&data] { guarded([&] { QueueLoginReminders(data, QDate::currentDate()); }, kMsgSaveFailed, lcBilling()); });
}

void BillingFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    // The Companies page's invoice and delivery addresses.
    data.hooks().get<CompanyWindowHooks>().openAddresses = [&data](QWidget* parent, int company, bool invoice) {
        TfrmAddrInvoice form(data, company, invoice, parent);
        form.exec();
    };
    // The Companies page's payment rules; what was chosen there is not taken over.
    data.hooks().get<CompanyWindowHooks>().openPayRules = [&data](QWidget* parent) {
        TFrmCompCombos form(data, parent, GetCaption(874));
        form.exec();
    };
    // The print queue of the main window's company group, nothing chosen beforehand.
    data.hooks().get<CompanyWindowHooks>().openPrintQueue = [&data](QWidget* parent) {
        TfrmprintQueue form(data, 0, 0, parent);
        form.exec();
    };
    // The Companies page's documents of the company shown.
    data.hooks().get<CompanyWindowHooks>().openDocuments = [&data](QWidget* parent, int company) {
        CompanyDocumentsHooks hooks;
        hooks.searchCompany = [&data](QWidget* owner) { return ChooseCompany(data, owner); };
        TfrmOutInvoices* form = nullptr;
        if (!guarded([&] { form = new TfrmOutInvoices(data, company, std::move(hooks), parent); }, kMsgReadFailed, lcBilling())) return;
        form->exec();
        delete form;
    };
    // The member page's federation form, NumPrints times on this workstation's printer.
    data.hooks().get<MemberWindowHooks>().printFederationForm = [&data](QWidget* parent, int memberNumber) {
        WorkstationDocumentOutput out = workstationDocumentOutput(data, parent);
        const int copies = ws().NumPrints;
        int printed = 0;
        if (!guarded([&] { printed = PrintFederationForm(data, out, memberNumber, copies, ws().Preview1, ws().UseInvLogo,
                                                         QDate::currentDate()); },
                     kMsgReadFailed, lcBilling()))
            return;
        if (copies > 0 && printed < copies) ShowErrorMessage(kMsgFederationFormNotPrinted);
    };
    // The inscription page's contract, NumPrints times on this workstation's printer.
    data.hooks().get<InscriptionContractHooks>().printContract = [](TData& data, QWidget* parent, int memberNumber,
                                                                     int inscriptionId, int kind) {
        WorkstationDocumentOutput out = workstationDocumentOutput(data, parent);
        const int copies = ws().NumPrints;
        int printed = 0;
        if (!guarded([&] { printed = PrintInscriptionContract(data, out, memberNumber, inscriptionId, kind, copies, ws().Preview1,
                                                              ws().UseInvLogo, QDate::currentDate()); },
                     kMsgReadFailed, lcBilling()))
            return;
        if (copies > 0 && printed < copies) ShowErrorMessage(kMsgInscriptionContractNotPrinted);
    };
    MemberContext& member = context.member;
    TfrmMain* owner = &frame;
    context.commands.setHandler(QStringLiteral("msPayCont"), [&data, &member, owner] {
        PayControlHooks hooks;
        hooks.memberChosen = [owner](int number) { owner->ShowMember(number); };
        TfrmPayControl* form = nullptr;
        if (!guarded([&] { form = new TfrmPayControl(data, std::move(hooks), owner); }, kMsgReadFailed, lcBilling())) return;
        form->exec();
        delete form;
        // What the window paid or booked shows on the member page at once.
        if (member.current() > 0) owner->ShowMember(member.current());
    });
    for (const char* launcher : {"msPayControl", "atbPayControl", "sbIncasso"})
        context.commands.setAlias(QString::fromLatin1(launcher), QStringLiteral("msPayCont"));
    // The list of the bookkeeping numbers.
    context.commands.setHandler(QStringLiteral("msBookkeeping"), [&data, owner] {
        TfrmBookKeepNo form(data, owner);
        form.exec();
    });
}

}  // namespace vd
