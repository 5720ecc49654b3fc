/*
 * Drives a dialog in which units of products are moved into the current participant's list and
 * then paid. The list and the current participant and product live in sale_; the grids are drawn
 * from it and pass row changes back. The keys that move units run their step through act(), which
 * redraws the list afterwards, while btpayClick() leads from the cash session over the payment
 * screen to a reload. If sale_ could not be made it stays null, and the drawing, moving and paying
 * code then does nothing.
 */
#include "agenda/ui/agenda_sale_form.h"

#include "agenda/agenda_log.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "ledger/cash_sessions.h"
#include "pos/ui/cash_form.h"
#include "pos/ui/payment_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

// The form that current() returns, null while none is registered. A form made later takes the
// place over.
TfrmsellAgendaprod* g_current = nullptr;
constexpr int kCapSaleItem = 5820;            // the units of one product
constexpr int kCapSalePerParticipant = 5821;  // each participant's share

QTableWidget* grid(QWidget* owner, const char* name, const QList<int>& titles) {
    auto* g = new QTableWidget(0, int(titles.size()), owner);
    g->setObjectName(QString::fromLatin1(name));
    QStringList labels;
    for (const int t : titles) labels << (t > 0 ? GetCaption(t) : QString());
    g->setHorizontalHeaderLabels(labels);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return g;
}

void setCell(QTableWidget* g, int row, int column, const QString& text, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The table owns the item and deletes the one that stood in the cell before, so a redraw need
    // not clear the grid first.
    g->setItem(row, column, item);
}

}  // namespace

TfrmsellAgendaprod::TfrmsellAgendaprod(TData& data, bool isReservationItem, int itemId, int saleParticipantCount, QWidget* parent)
    : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmsellAgendaprod"));
    g_current = this;
    openCashSession = [this] { return OpenCashSessionByCount(data_, this); };
    // A failure here is reported and leaves sale_ null; the dialog is still built, with empty
    // grids.
    guarded([&] { sale_ = std::make_unique<AgendaSale>(data, isReservationItem, itemId, saleParticipantCount); }, kMsgReadFailed,
            lcAgenda());
    buildUi();
    ApplyLanguageCharset(this);
    showParticipants();
    showProducts();
    showList();
}

TfrmsellAgendaprod::~TfrmsellAgendaprod() {
    // Only the registered form clears the pointer, so the end of an older form does not unregister
    // a newer one.
    if (g_current == this) g_current = nullptr;
}

TfrmsellAgendaprod* TfrmsellAgendaprod::current() { return g_current; }

void TfrmsellAgendaprod::buildUi() {
    setWindowTitle(GetCaption(kCapAgendaSale));
    auto* root = new QVBoxLayout(this);
    dbgpart = grid(this, "dbgpart", {1872, 135, 51, 379, 406});
    root->addWidget(dbgpart, 1);
    auto* lower = new QHBoxLayout;
    DBGrid1 = grid(this, "DBGrid1", {143, 139, 215, 1907, 0, 1931});
    // Columns 2 and 4, the service time and the time blocks, are filled by showProducts() but not
    // seen. The numbers are positions in the title list above, so a column put in before them
    // shifts both these calls and the setCell() calls.
    DBGrid1->setColumnHidden(2, true);
    DBGrid1->setColumnHidden(4, true);
    lower->addWidget(DBGrid1, 3);
    auto* keys = new QVBoxLayout;
    btadd1 = namedButton(this, "btadd1", QStringLiteral("1 ->"));
    btadditem = namedButton(this, "btadditem", GetCaption(kCapSaleItem) + QStringLiteral(" ->"));
    btaddall = namedButton(this, "btaddall", GetCaption(240) + QStringLiteral(" ->"));
    btAddperClient = namedButton(this, "btAddperClient", GetCaption(kCapSalePerParticipant) + QStringLiteral(" ->"));
    btSubstr1 = namedButton(this, "btSubstr1", QStringLiteral("<- 1"));
    btSubstrItem = namedButton(this, "btSubstrItem", QStringLiteral("<- ") + GetCaption(kCapSaleItem));
    btDelAll = namedButton(this, "btDelAll", QStringLiteral("<- ") + GetCaption(240));
    keys->addStretch();
    for (QPushButton* b : {btadd1, btadditem, btaddall, btAddperClient}) keys->addWidget(b);
    keys->addSpacing(16);
    for (QPushButton* b : {btSubstr1, btSubstrItem, btDelAll}) keys->addWidget(b);
    keys->addStretch();
    lower->addLayout(keys);
    auto* listBox = new QVBoxLayout;
    dxDBGridList = grid(this, "dxDBGridList", {143, 139, 171});
    listBox->addWidget(dxDBGridList, 1);
    lbListTotal = new QLabel(this);
    lbListTotal->setObjectName(QStringLiteral("lbListTotal"));
    lbListTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    listBox->addWidget(lbListTotal);
    lower->addLayout(listBox, 2);
    root->addLayout(lower, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btpay = namedButton(this, "btpay", GetCaption(140));
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    bottom->addWidget(btpay);
    bottom->addWidget(bbClose);
    root->addLayout(bottom);
    resize(820, 560);

    connect(dbgpart, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The signal also comes when only the column changes, so a click elsewhere in the current
        // participant's row is no step. A real change goes through act(), because the list has to
        // be redrawn for the new participant.
        if (showing_ || !sale_ || row == sale_->currentParticipant()) return;
        act([this, row] { sale_->setCurrentParticipant(row); });
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!showing_ && sale_) sale_->setCurrentProduct(row);
    });
    // Read at the moment of the click, before the step changes the list; -1 when no row is
    // current.
    const auto listRow = [this] { return dxDBGridList->currentRow(); };
    connect(btadd1, &QPushButton::clicked, this, [this] { act([this] { sale_->btadd1Click(); }); });
    connect(btadditem, &QPushButton::clicked, this, [this] { act([this] { sale_->btadditemClick(); }); });
    connect(btaddall, &QPushButton::clicked, this, [this] {
        act([this] { sale_->btaddallClick(); });
        // act() redraws only the list, so the product rows and the current product are taken from
        // sale_ again here.
        showProducts();
    });
    connect(btAddperClient, &QPushButton::clicked, this, [this] { act([this] { sale_->btAddperClientClick(); }); });
    connect(btSubstr1, &QPushButton::clicked, this, [this, listRow] { act([this, r = listRow()] { sale_->btSubstr1Click(r); }); });
    connect(btSubstrItem, &QPushButton::clicked, this, [this, listRow] { act([this, r = listRow()] { sale_->btSubstrItemClick(r); }); });
    connect(btDelAll, &QPushButton::clicked, this, [this] { act([this] { sale_->btDelAllClick(); }); });
    connect(btpay, &QPushButton::clicked, this, [this] { btpayClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

// A step on the list, then the list shown as it is now.
void TfrmsellAgendaprod::act(const std::function<void()>& step) {
    if (!sale_) return;
    guarded(step, kMsgSaveFailed, lcAgenda());
    // Runs after a failed step too, so the grid shows what sale_ holds and not what the step was
    // meant to do.
    showList();
}

void TfrmsellAgendaprod::showParticipants() {
    if (!sale_) return;
    // Filling and selecting rows would otherwise fire currentCellChanged, whose handler sets the
    // participant in sale_ while the grid is still being drawn from it.
    const QSignalBlocker block(dbgpart);
    const std::vector<AgendaSaleParticipant>& parts = sale_->participants();
    dbgpart->setRowCount(int(parts.size()));
    for (int i = 0; i < int(parts.size()); ++i) {
        const AgendaSaleParticipant& p = parts[size_t(i)];
        setCell(dbgpart, i, 0, p.fields.PartName);
        setCell(dbgpart, i, 1, p.fields.partTypeStr);
        setCell(dbgpart, i, 2, p.fields.Phone1);
        setCell(dbgpart, i, 3, p.fields.Phone2);
        setCell(dbgpart, i, 4, FormatMoney(p.amountPaid), true);
    }
    if (sale_->currentParticipant() >= 0) dbgpart->selectRow(sale_->currentParticipant());
}

void TfrmsellAgendaprod::showProducts() {
    if (!sale_) return;
    // Makes the row handlers ignore the signals of this redraw. Without it a shrinking grid could
    // move its current row and so overwrite the current product in sale_ before selectRow() below
    // reads it.
    showing_ = true;
    const std::vector<AgendaSaleProduct>& products = sale_->products();
    DBGrid1->setRowCount(int(products.size()));
    for (int i = 0; i < int(products.size()); ++i) {
        const AgendaSaleProduct& p = products[size_t(i)];
        setCell(DBGrid1, i, 0, p.name);
        setCell(DBGrid1, i, 1, QString::number(p.qty), true);
        setCell(DBGrid1, i, 2, p.serviceTime.isValid() ? p.serviceTime.toString(QStringLiteral("HH:mm")) : QString());
        // A null price stays blank, which keeps it apart from a price of zero.
        setCell(DBGrid1, i, 3, p.price.isNull() ? QString() : FormatMoney(Money::fromVariant(p.price)), true);
        setCell(DBGrid1, i, 4, QString::number(p.timeblocks));
        setCell(DBGrid1, i, 5, QString::number(p.sold), true);
    }
    if (sale_->currentProduct() >= 0) DBGrid1->selectRow(sale_->currentProduct());
    showing_ = false;
}

void TfrmsellAgendaprod::showList() {
    if (!sale_) return;
    std::vector<AgendaSaleListRow> rows;
    guarded([&] { rows = sale_->list(); }, kMsgReadFailed, lcAgenda());
    // Taken before setRowCount(), which can move the current row when the list gets shorter.
    const int keep = dxDBGridList->currentRow();
    dxDBGridList->setRowCount(int(rows.size()));
    Money total;
    for (int i = 0; i < int(rows.size()); ++i) {
        const AgendaSaleListRow& r = rows[size_t(i)];
        setCell(dxDBGridList, i, 0, r.name);
        setCell(dxDBGridList, i, 1, QString::number(r.qty), true);
        setCell(dxDBGridList, i, 2, FormatMoney(r.amount), true);
        total += r.amount;
    }
    // std::clamp needs its low bound not above the high one, hence the test for an empty list.
    // With three rows left, an old row 4 becomes 2, and -1 (no current row) becomes 0.
    if (!rows.empty()) dxDBGridList->selectRow(std::clamp(keep, 0, int(rows.size()) - 1));
    // The amounts are added as they are and rounded once, so any fractions of a cent count in the
    // sum instead of being dropped row by row.
    lbListTotal->setText(FormatMoney(RoundToCents(total)));
}

void TfrmsellAgendaprod::btpayClick() {
    if (!sale_ || ws().Pos == 0) return;
    // True until the read says otherwise, so a list that cannot be read ends the payment here.
    bool empty = true;
    guarded([&] { empty = sale_->list().empty(); }, kMsgReadFailed, lcAgenda());
    if (empty) return;
    const auto open = openCashSession;
    bool session = false;
    // The callback works on its own copy of the function, and an empty one answers false instead
    // of throwing. A failure leaves session false, which ends the payment as well.
    guarded([&] { session = bool(EnsureCashSessionOpen(data_, false, [open](const std::optional<CashSession>&) { return open && open(); })); },
            kMsgReadFailed, lcAgenda());
    if (!session) return;
    bool soldMeanwhile = false;
    AgendaSaleToPay pay;
    // What is to be paid is built only once the session is open. If that fails, the payment screen
    // is not reached.
    if (!guarded([&] { pay = sale_->toPay(&soldMeanwhile); }, kMsgReadFailed, lcAgenda())) return;
    PayDialogOptions options;
    options.parent = this;
    options.openCashSession = openCashSession;
    const AgendaSalePayResult paid = PayAgendaSaleDialog(data_, pay, options);
    if (soldMeanwhile) ShowErrorMessage(kMsgAgendaSoldMeanwhile);
    // What the booking wrote is read anew; a sold list is gone with the sale.
    if (paid.sold || soldMeanwhile) guarded([&] { sale_->reload(); }, kMsgReadFailed, lcAgenda());
    showParticipants();
    showProducts();
    showList();
}

void RunAgendaSale(QWidget* parent, TData& data, int agendaId, int saleParticipantCount) {
    // The form lives on the stack, so current() returns it only while exec() runs. The false marks
    // the key as an appointment's and not a planner slot's.
    TfrmsellAgendaprod form(data, false, agendaId, saleParticipantCount, parent);
    form.exec();
}

}  // namespace vd
