#include "pos/ui/payment_dialogs.h"

#include "ledger/client_numbers.h"
#include "ledger/payment_corrections.h"
#include "pos/restaurant_tables.h"

#include "pos/pos_hooks.h"

#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/lookups.h"
#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "pos/basket.h"
#include "pos/cash_register.h"
#include "ledger/cash_sessions.h"
#include "pos/pole_drawer.h"
#include "pos/pos_log.h"
#include "pos/ui/cash_form.h"
#include "pos/ui/cash_register_form.h"
#include "pos/payment_service.h"
#include "pos/ui/payment_form.h"
#include "pos/open_tabs.h"
#include "pos/ui/ticket_print.h"
#include "members/member_fields.h"
#include "pos/ui/x_report_print.h"

#include <QPushButton>

namespace vd {

namespace {

constexpr int kYes = 6;

// Message 4600: the part above the amount due goes back in cash only once the cashier says so.
std::function<bool(Money, int)> askCashBack(TData& data) {
    return [&data](Money overpaid, int pm) {
        MessageBoxPlan plan = planConfirmMessage(kMsgConfirmCashBack);
        plan.text = GetMessageText(kMsgConfirmCashBack).arg(FormatMoney(overpaid), GetPayMethodName(data, pm));
        return ShowMessagePlan(plan) == kYes;
    };
}

PaymentSetUp setUpFor(const TData& data, int clientNo, bool company) {
    return ReadPaymentSetUp(data, ws(), int(CurrentUser().AccessLevel), clientNo, company);
}

// What a receipt of the screen reads of who pays and what was paid; the dialog fills what it
// knows of its kind, the booking adds its row as it is printed.
using ReceiptFill = std::function<void(ReceiptSources&)>;

// Shows the screen (or presses its cash key at once) and answers whether the amount is covered.
// Its PRINT key, and closing with a receipt due, print the receipt of what was booked.
// What is paid lands in a cash session: without an open one the cashier counts the drawer and
// opens it first, or nothing is taken (told by message).
std::optional<CashSession> ensureSession(TData& data, const PayDialogOptions& options) {
    const auto openSession = [&data, &options](const std::optional<CashSession>&) {
        return options.openCashSession ? options.openCashSession() : OpenCashSessionByCount(data, options.parent);
    };
    std::optional<CashSession> session = EnsureCashSessionOpen(data, false, openSession);
    if (!session) ShowInfoMessage(kMsgRegisterNoSession);
    return session;
}

bool runScreen(TData& data, PaymentSession& session, const PayDialogOptions& options, bool quickCash,
               PaymentScreenState* state = nullptr, const ReceiptFill& fillReceipt = {}) {
    if (!ensureSession(data, options)) return false;
    PaymentService& service = *session.service;
    if (!service.context().printDocument) {
        auto print = options.printDocument ? options.printDocument : data.hooks().get<PosHooks>().printDocument;
        if (print)
            service.context().printDocument = [print, parent = options.parent](int id, int bookingType, bool skip) {
                return print(parent, id, bookingType, skip);
            };
    }
    if (!service.context().confirmCashBack) service.context().confirmCashBack = askCashBack(data);
    if (service.context().transactionNo == 0) service.context().transactionNo = options.transactionNo;
    const std::function<void()> drawer = options.openCashDrawer ? options.openCashDrawer : [] { OpenCashDrawer(); };
    PaymentScreenHooks hooks = service.hooks([](int number) { ShowInfoMessage(number); }, drawer);
    hooks.printXState = [&data, parent = options.parent] { PrintXStateOfWorkstation(data, parent); };
    // A member picked on the screen becomes the open register's client too.
    hooks.registerClient = [](const PayClient& member) {
        TfrmCashRegister* open = TfrmCashRegister::instance();
        if (!open || member.company) return;
        open->cashRegister().client().showClient(member.number);
        open->cashRegister().clientChanged();
        open->refresh();
    };
    TfrmCashPay* shown = nullptr;
    hooks.printReceipt = [&] {
        if (!shown) return;
        // What was paid stays booked whatever happens to its receipt; the screen closes as ever.
        try {
            ReceiptSources sources;
            sources.currentMember = shown->screen().Company ? 0 : shown->screen().ClientNo;
            if (fillReceipt) fillReceipt(sources);
            if (options.receiptSources) options.receiptSources(sources);
            const std::vector<int>& rows = service.lastOutcome().bookedPaymentIds;
            if (sources.bookedPaymentId == 0 && !rows.empty()) sources.bookedPaymentId = rows.front();
            PrintReceiptOnTicketPrinter(data, shown->screen(), sources, options.receiptSink);
        } catch (const std::exception& e) {
            qCWarning(lcPos) << "the receipt was not printed:" << e.what();
        }
    };
    TfrmCashPay form(std::move(session.screen), std::move(hooks), data.AppDir, options.parent);
    shown = &form;
    service.attach(&form.screen());
    if (quickCash)
        form.fcSBCash->click();
    else
        form.exec();
    service.attach(nullptr);
    if (state) *state = service.state();
    return form.screen().Booked;
}

}  // namespace

RegisterPayResult PayRegisterSaleDialog(TData& data, const RegisterSale& sale, bool quickCash, const PayDialogOptions& options) {
    RegisterPayResult result;
    const bool company = sale.companyNo > 0;
    PaymentSession session =
        RegisterSalePayment(data, setUpFor(data, company ? sale.companyNo : sale.memberNo, company), sale, {});
    PaymentScreenState state;
    const ReceiptFill fill = [&data, &sale](ReceiptSources& r) {
        if (sale.userNo > 0) r.registerUserName = GetUserNameByNumber(data, sale.userNo);
    };
    result.booked = runScreen(data, session, options, quickCash, &state, fill);
    result.invoiced = session.service->context().invoiceMade && state.orderWritten;
    result.orderNo = state.orderNo;
    if (result.booked && !company) result.clubCardBefore = ClubCardBeforeOfSale(data, state.orderNo, sale.memberNo);
    return result;
}

bool PayInstalmentsDialog(TData& data, int clientNo, bool company, Money amount, const std::vector<int>& monthlyPaymentIds,
                          bool severalMonths, const PayDialogOptions& options) {
    PaymentContext context;
    context.monthlyPaymentIds = monthlyPaymentIds;
    context.severalMonths = severalMonths;
    PaymentSession session = InstalmentPayment(data, setUpFor(data, clientNo, company), amount, std::move(context));
    const ReceiptFill fill = [&data, &monthlyPaymentIds](ReceiptSources& r) {
        r.monthlyPaymentIds = monthlyPaymentIds;
        if (!monthlyPaymentIds.empty()) r.inscriptionId = InscriptionOfMonthlyPayment(data, monthlyPaymentIds.front());
    };
    return runScreen(data, session, options, false, nullptr, fill);
}

bool PayTabDialog(TData& data, const TabToPay& tab, const PayDialogOptions& options) {
    const std::optional<CashSession> cash = ensureSession(data, options);
    if (!cash) return false;
    PaymentSession session = TabPaymentSession(data, setUpFor(data, tab.link.values.clientId, false), tab);
    // The tab is paid on the sales day it goes into.
    if (cash->dateIn.isValid()) session.screen.SetPayDate(cash->dateIn);
    const std::vector<TabTicketLine> lines = TabTicketLines(tab.lines);
    const ReceiptFill fill = [lines](ReceiptSources& r) { r.tabLines = lines; };
    return runScreen(data, session, options, false, nullptr, fill);
}

bool PayInvoiceDialog(TData& data, int invoiceId, int clientNo, bool company, Money amount, const PayDialogOptions& options) {
    PaymentContext context;
    if (company) context.companyNumber = clientNo;
    else context.memberNumber = clientNo;
    PaymentSession session =
        InvoicePayment(data, setUpFor(data, clientNo, company), amount, pkProducts, invoiceId, std::move(context));
    return runScreen(data, session, options, false);
}

bool PayMembershipDialog(TData& data, int clientNo, bool company, int membershipId, Money amount,
                         const PayDialogOptions& options) {
    PaymentSession session = MembershipPayment(data, setUpFor(data, clientNo, company), amount, membershipId, {});
    return runScreen(data, session, options, false, nullptr, [membershipId](ReceiptSources& r) { r.membershipId = membershipId; });
}

bool PayReservationDialog(TData& data, const ReservationToPay& reservation, const QDateTime& resDate, bool fromOverview,
                          const PayDialogOptions& options) {
    PaymentSession session =
        ReservationPayment(data, setUpFor(data, reservation.clientNo, false), reservation, resDate, fromOverview, {});
    return runScreen(data, session, options, false);
}

bool PayReservationLineDialog(TData& data, int bookingLineId, bool force, const PayDialogOptions& options) {
    if (ws().Pos == 0) return false;
    // Without an open cash session the cashier is offered to count the drawer and open one;
    // declined, nothing is paid and the line stays as it was.
    const auto open = options.openCashSession;
    const auto openSession = [&data, &options, open](const std::optional<CashSession>&) {
        return open ? open() : OpenCashSessionByCount(data, options.parent);
    };
    if (!EnsureCashSessionOpen(data, false, openSession)) return false;
    const std::optional<PayableReservation> line = PayableReservationLine(data, bookingLineId, force, false);
    if (!line) return false;
    PaymentSession session =
        ReservationPayment(data, setUpFor(data, line->line.clientNo, false), line->line, line->resDate, false, {});
    if (!force && session.screen.Amount <= Money()) return false;
    // The payment's own number: its booked rows and the line it pays carry it.
    session.service->context().transactionNo = options.transactionNo != 0 ? options.transactionNo : NewTransactionNumber(data);
    return runScreen(data, session, options, false);
}

bool PayCardTopUpDialog(TData& data, int memberNo, int kind, Money amount, const PayDialogOptions& options) {
    PaymentSession session = CardTopUpPayment(data, setUpFor(data, memberNo, false), kind, amount, {});
    if (options.onSessionDate) {
        const std::optional<CashSession> open = ensureSession(data, options);
        if (!open) return false;
        // A session without an opening day keeps the screen's own day rather than no date at all.
        if (open->dateIn.isValid()) session.screen.SetPayDate(open->dateIn);
    }
    return runScreen(data, session, options, false);
}

bool PayKeyLinkDialog(TData& data, const std::vector<KeyLinkItem>& items, const PayDialogOptions& options) {
    PaymentSession session = KeyLinkPayment(data, setUpFor(data, 0, false), items, {});
    if (session.screen.Amount <= Money()) return false;  // free tickets: nothing to pay
    if (options.onSessionDate) {
        const std::optional<CashSession> open = ensureSession(data, options);
        if (!open) return false;
        session.screen.SetPayDate(open->dateIn);
    }
    const ReceiptFill fill = [&data, &items](ReceiptSources& r) {
        if (!items.empty()) r.keyLinkId = KeyLinkOfRow(data, items.front().id);
    };
    return runScreen(data, session, options, false, nullptr, fill);
}

AgendaSalePayResult PayAgendaSaleDialog(TData& data, const AgendaSaleToPay& sale, const PayDialogOptions& options) {
    AgendaSalePayResult result;
    const bool company = sale.partType == 2;
    const int payer = sale.partType == 0 || company ? sale.partId : 0;
    PaymentSession session = AgendaSalePayment(data, setUpFor(data, payer, company), sale, {});
    PaymentScreenState state;
    result.booked = runScreen(data, session, options, false, &state);
    result.sold = state.orderWritten;
    result.orderNo = state.orderNo;
    return result;
}

bool PayTableBillDialog(TData& data, const TableBill& bill, const QDate& payDate, const PayDialogOptions& options) {
    const int client = IsCompanyClient(bill.clientNo) ? 0 : bill.clientNo;
    PaymentContext context;
    context.transactionNo = options.transactionNo > 0 ? options.transactionNo : NewTransactionNumber(data);
    PaymentSession session = TablePayment(data, setUpFor(data, client, false), bill, std::move(context));
    if (payDate.isValid()) session.screen.SetPayDate(payDate);
    // The table bill lists the lines as they were before the payment took them.
    const std::vector<TableLine> before = ReadTableLines(data, bill.tableId);
    const ReceiptFill fill = [&bill, before](ReceiptSources& r) {
        r.tableId = bill.tableId;
        r.tableLines = before;
        r.tableSelection = bill.selection;
        for (const ParkedLine& l : bill.lines)
            if (bill.selection) r.tableSelected.push_back({l.lineId, l.Amount, l.PriceInclVAT});
    };
    return runScreen(data, session, options, false, nullptr, fill);
}

bool PayCurrentClientBasket(TData& data, int memberNo, const PayDialogOptions& options) {
    if (ws().Pos == 0 || memberNo <= 0) return false;
    const auto open = options.openCashSession;
    const auto openSession = [&data, &options, open](const std::optional<CashSession>&) {
        return open ? open() : OpenCashSessionByCount(data, options.parent);
    };
    if (!EnsureCashSessionOpen(data, false, openSession)) return false;
    PaymentContext context;
    context.transactionNo = NewTransactionNumber(data);
    const int trans = context.transactionNo;
    context.memberNumber = memberNo;
    CollectOpenItemsIntoBasket(data, StandardBasketRequest(memberNo, context.transactionNo));
    const std::vector<Money> lines = TakeAllBasketLines(data);
    PaymentSession session = BasketPayment(data, setUpFor(data, memberNo, false), lines, std::move(context));
    if (lines.empty()) return false;
    const ReceiptFill fill = [&data, memberNo, trans](ReceiptSources& r) {
        // Read after the booking, so the receipt lists what this transaction settled.
        r.basketLines = BasketReceiptLines(data, trans, memberNo, false);
        r.basketClientName = MemberFullNameOf(data, memberNo);
    };
    return runScreen(data, session, options, false, nullptr, fill);
}

bool PayBookedPaymentDialog(TData& data, int bookedPaymentId, int clientNo, bool company, int kind, Money amount,
                            const PayDialogOptions& options) {
    const PaymentSetUp setUp = setUpFor(data, clientNo, company);
    PaymentScreen screen = PaymentScreen::CreatePayment(setUp.env, setUp.client, FormatMoney(amount), kind, QString(),
                                                        setUp.client.company, false, 0);
    screen.FromPayControl = true;
    if (options.onSessionDate) {
        const std::optional<CashSession> open = ensureSession(data, options);
        if (!open) return false;
        screen.SetPayDate(open->dateIn);
    }
    PaymentContext context;
    context.fromPayControl = true;
    context.payControlBookedPaymentId = bookedPaymentId;
    context.origAmount = screen.OrigAmount;
    PaymentSession session{std::move(screen), std::make_unique<PaymentService>(data, std::move(context))};
    session.screen.setHooks(session.service->hooks());
    return runScreen(data, session, options, false);
}

// --- the credit of a booked payment

bool PayCreditDialog(TData& data, int bookedPaymentId, const PayDialogOptions& options) {
    const std::optional<BookedPaymentRow> row = ReadBookedPaymentRow(data, bookedPaymentId);
    if (!row || !CanCredit(*row)) return false;
    if (!ensureSession(data, options)) return false;
    const int persNo = row->persNo;
    const bool company = IsCompanyClient(persNo);
    PaymentSession session =
        CreditPayment(data, setUpFor(data, company ? CompanyOfClient(persNo) : persNo, company), bookedPaymentId, {});
    session.service->context().transactionNo = options.transactionNo != 0 ? options.transactionNo : NewTransactionNumber(data);
    return runScreen(data, session, options, false);
}

}  // namespace vd
