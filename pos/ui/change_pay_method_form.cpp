/*
 * Runs a modal dialog that moves one booked payment to another method. Reading, booking and
 * printing are done by calls into ledger and pos code wrapped in guarded(). Row r of dxPM stands
 * for sales_[r], so the two are refilled together in refresh(), and the handlers turn the cursor
 * row into a sale through that index. Moving the cursor in dxPM reloads the order's lines and
 * hides the method box. A choice in that box books the change, after which the list is read again
 * and the cursor goes to the new payment.
 */
#include "pos/ui/change_pay_method_form.h"

#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "pos/payment_methods.h"
#include "pos/pos_log.h"
#include "pos/ticket_receipts.h"
#include "pos/ui/ticket_print.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vd {

namespace {

// Caption numbers for GetCaption(). kCapChange serves both the window title and shbChange, and
// kCapAmount heads a column in both grids, so a new number changes both places.
constexpr int kCapChange = 772;
constexpr int kCapClient = 378;
constexpr int kCapAmount = 171;
constexpr int kCapPaidBy = 212;
constexpr int kCapProduct = 145;
constexpr int kCapQuantity = 139;
constexpr int kCapPrint = 30;
constexpr int kCapClose = 92;

// Not an owner: the constructor sets it and the destructor clears it, so current() gives nullptr
// when no form exists.
TfrmChangePayMethod* g_current = nullptr;

// The headers fix the column count, so the setItem() columns must match their order. The parent
// owns the grid.
QTableWidget* makeGrid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// The caller must pass the item to setItem(), which makes the table its owner and deletes the item
// it replaces.
QTableWidgetItem* cell(const QString& text, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Format 'g' drops trailing zeros: 2.0 gives "2" and 2.5 gives "2.5". From ten digits before the
// point upwards it changes style, so 1e10 gives "1e+10".
QString quantityText(double amount) { return QString::number(amount, 'g', 10); }

}  // namespace

// Both grids and the method box must exist before refresh() runs, because it also calls
// hideMethods() and showLines().
TfrmChangePayMethod::TfrmChangePayMethod(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmChangePayMethod"));
    setWindowTitle(GetCaption(kCapChange));
    auto* v = new QVBoxLayout(this);
    dxPM = makeGrid(this, "dxPM",
                    {QStringLiteral("Nr."), GetCaption(kCapClient), GetCaption(kCapAmount), GetCaption(kCapPaidBy)});
    dxProd = makeGrid(this, "dxProd", {GetCaption(kCapProduct), GetCaption(kCapQuantity), GetCaption(kCapAmount)});
    // Keyboard focus stays out of the lines grid; its cursor is moved with fcShapeBtn1 and
    // fcShapeBtn4.
    dxProd->setFocusPolicy(Qt::NoFocus);
    dbPaymethods = new QComboBox(this);
    dbPaymethods->setObjectName(QStringLiteral("dbPaymethods"));
    // The methods that can be chosen, by name: never the club card, direct debit or another
    // method that keeps its own books.
    guarded([&] {
        // Each entry carries the method's id as item data, which dbPaymethodsClick() reads back,
        // so the sort order has no bearing on what is booked.
        std::vector<PayMethodInfo> methods = ReadPayMethods(data_);
        std::sort(methods.begin(), methods.end(), [](const PayMethodInfo& a, const PayMethodInfo& b) {
            return QString::localeAwareCompare(a.name, b.name) < 0;
        });
        for (const PayMethodInfo& m : methods)
            if (m.id != pmCLUBCARD && m.id != pmMONTHLY && !PaymentMethodKeepsOwnBooks(data_, m.id)) dbPaymethods->addItem(m.name, m.id);
    }, kMsgReadFailed, lcPos());
    // An explicit hide() keeps the box hidden when the dialog itself is shown.
    dbPaymethods->hide();

    auto* moves = new QHBoxLayout;
    const auto key = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    fcShapeBtn2 = key("fcShapeBtn2", QStringLiteral("\u25B2"));
    fcShapeBtn3 = key("fcShapeBtn3", QStringLiteral("\u25BC"));
    fcShapeBtn1 = key("fcShapeBtn1", QStringLiteral("\u25B3"));
    fcShapeBtn4 = key("fcShapeBtn4", QStringLiteral("\u25BD"));
    shbChange = key("shbChange", GetCaption(kCapChange));
    fcPrint = key("fcPrint", GetCaption(kCapPrint));
    sbClose = key("sbClose", GetCaption(kCapClose));
    for (QPushButton* b : {fcShapeBtn2, fcShapeBtn3, fcShapeBtn1, fcShapeBtn4}) {
        // Without focus, a click on an arrow leaves the keyboard where it was, for example in
        // dxPM.
        b->setFocusPolicy(Qt::NoFocus);
        moves->addWidget(b);
    }
    moves->addStretch(1);
    moves->addWidget(shbChange);
    moves->addWidget(dbPaymethods);
    moves->addWidget(fcPrint);
    moves->addWidget(sbClose);
    v->addWidget(dxPM, 2);
    v->addWidget(dxProd, 1);
    v->addLayout(moves);
    setTabOrder(dxPM, shbChange);
    setTabOrder(shbChange, dbPaymethods);
    setTabOrder(dbPaymethods, fcPrint);
    setTabOrder(fcPrint, sbClose);

    // Hiding the box here keeps a method list opened for one sale from being applied to another.
    connect(dxPM, &QTableWidget::currentCellChanged, this, [this] {
        hideMethods();
        showLines();
    });
    connect(shbChange, &QPushButton::clicked, this, &TfrmChangePayMethod::shbChangeClick);
    // activated comes from a user's choice, not from setCurrentIndex(), so resetting the box books
    // nothing.
    connect(dbPaymethods, QOverload<int>::of(&QComboBox::activated), this, &TfrmChangePayMethod::dbPaymethodsClick);
    connect(fcPrint, &QPushButton::clicked, this, &TfrmChangePayMethod::fcPrintClick);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(fcShapeBtn2, &QPushButton::clicked, this, [this] { step(dxPM, -1); });
    connect(fcShapeBtn3, &QPushButton::clicked, this, [this] { step(dxPM, 1); });
    connect(fcShapeBtn1, &QPushButton::clicked, this, [this] { step(dxProd, -1); });
    connect(fcShapeBtn4, &QPushButton::clicked, this, [this] { step(dxProd, 1); });
    g_current = this;
    refresh();
    // The newest sale first under the cursor.
    if (dxPM->rowCount() > 0) dxPM->setCurrentCell(dxPM->rowCount() - 1, 0);
    resize(640, 480);
}

TfrmChangePayMethod::~TfrmChangePayMethod() {
    // The check keeps a form from clearing the pointer when another one has registered since.
    if (g_current == this) g_current = nullptr;
}

TfrmChangePayMethod* TfrmChangePayMethod::current() { return g_current; }

// Returns 0 for no row or a row outside sales_; refresh() and shbChangeClick() rely on 0 meaning
// no payment.
int TfrmChangePayMethod::selectedPayment() const {
    const int row = dxPM->currentRow();
    return row >= 0 && row < int(sales_.size()) ? sales_[size_t(row)].bookedPaymentId : 0;
}

void TfrmChangePayMethod::refresh() {
    // Must be read before sales_ is replaced, since the row number is meaningful only against the
    // old list.
    const int keep = selectedPayment();
    std::vector<ChangeableSale> sales;
    if (!guarded([&] { sales = ChangeableSalesOfDay(data_, OpenSalesDay(data_, CashSessionScope::ofWorkstation())); }, kMsgReadFailed,
                 lcPos()))
        sales.clear();
    // Filling the grid can move its cursor, and the connected handler would then load lines
    // halfway through. With signals blocked, the two calls at the end do that work once.
    const QSignalBlocker block(dxPM);
    sales_ = std::move(sales);
    dxPM->setRowCount(int(sales_.size()));
    int current = -1;
    for (size_t i = 0; i < sales_.size(); ++i) {
        const ChangeableSale& s = sales_[i];
        const int r = int(i);
        dxPM->setItem(r, 0, cell(QString::number(s.orderNo), true));
        dxPM->setItem(r, 1, cell(s.client));
        dxPM->setItem(r, 2, cell(FormatMoney(s.amountInclVat), true));
        dxPM->setItem(r, 3, cell(s.paymentMethodName));
        if (s.bookedPaymentId == keep) current = r;
    }
    // If the kept payment is gone, the cursor falls to the last row: with five rows, row 4.
    if (current >= 0) dxPM->setCurrentCell(current, 0);
    else if (!sales_.empty()) dxPM->setCurrentCell(int(sales_.size()) - 1, 0);
    hideMethods();
    showLines();
}

// Lines belong to the order, so two paid parts of one order show the same ones. With no row or a
// failed read the grid is emptied.
void TfrmChangePayMethod::showLines() {
    const int row = dxPM->currentRow();
    std::vector<SaleLineShown> lines;
    if (row >= 0 && row < int(sales_.size()))
        guarded([&] { lines = LinesOfOrder(data_, sales_[size_t(row)].orderNo); }, kMsgReadFailed, lcPos());
    dxProd->setRowCount(int(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        dxProd->setItem(int(i), 0, cell(lines[i].productName));
        dxProd->setItem(int(i), 1, cell(quantityText(lines[i].amount), true));
        dxProd->setItem(int(i), 2, cell(FormatMoney(lines[i].priceInclVat), true));
    }
    // step() does nothing without a current row, so the line arrows need this starting point.
    if (!lines.empty()) dxProd->setCurrentCell(0, 0);
}

void TfrmChangePayMethod::hideMethods() {
    const QSignalBlocker block(dbPaymethods);
    dbPaymethods->setCurrentIndex(-1);
    dbPaymethods->hide();
}

// Only opens the box, with no entry preselected; the booking waits for dbPaymethodsClick().
void TfrmChangePayMethod::shbChangeClick() {
    if (selectedPayment() == 0) return;
    {
        const QSignalBlocker block(dbPaymethods);
        dbPaymethods->setCurrentIndex(-1);
    }
    dbPaymethods->show();
    dbPaymethods->setFocus();
}

void TfrmChangePayMethod::dbPaymethodsClick(int index) {
    const int row = dxPM->currentRow();
    if (index < 0 || row < 0 || row >= int(sales_.size())) return;
    const ChangeableSale sale = sales_[size_t(row)];
    // The listed method goes along with the new one in the call below.
    const int method = dbPaymethods->itemData(index).toInt();
    CorrectionResult result;
    if (guarded([&] { result = ChangeSalePaymentMethod(data_, sale.bookedPaymentId, method, sale.paymentMethod); }, kMsgCorrectionFailed,
                lcPos()) &&
        !result.ok())
        ShowInfoMessage(result.message);
    // The part changed leaves the list: its new row takes its place, at the end.
    refresh();
    // refresh() can't find the old id any more, so the new payment is looked up by its own id.
    if (result.ok() && result.writtenIds.size() == 2)
        for (size_t i = 0; i < sales_.size(); ++i)
            if (sales_[i].bookedPaymentId == result.writtenIds[1]) dxPM->setCurrentCell(int(i), 0);
}

// Prints for the whole order, whichever of its paid parts is selected.
void TfrmChangePayMethod::fcPrintClick() {
    const int row = dxPM->currentRow();
    if (row < 0 || row >= int(sales_.size())) return;
    const int orderNo = sales_[size_t(row)].orderNo;
    guarded([&] {
        TicketContext ctx = StandardTicketContext(0);
        ctx.changeOfMethodOpen = true;
        PrintSaleTicket(data_, orderNo, TicketPayState{}, ctx, workstationTicketSink(this));
    }, kMsgActionFailed, lcPos());
}

// Stops at the ends without wrapping: in five rows, a step of 1 from row 4 gives 5 and is ignored.
void TfrmChangePayMethod::step(QTableWidget* grid, int by) {
    const int row = grid->currentRow();
    if (row < 0) return;
    const int to = row + by;
    if (to >= 0 && to < grid->rowCount()) grid->setCurrentCell(to, 0);
}

// Access is checked before the form is built. True says nothing about whether a payment was
// changed.
bool ShowChangePayMethod(TData& data, QWidget* parent) {
    if (!MayCorrectPayments(CurrentUser().AccessLevel)) {
        ShowInfoMessage(kMsgCorrectionNotAllowed);
        return false;
    }
    TfrmChangePayMethod form(data, parent);
    form.exec();
    return true;
}

}  // namespace vd
