/*
 * Shows the tab kept on a client's key and lets the register's sale be put on it, a line be
 * deleted or the tab be paid. The base dialog holds the link id and its lines: setLink changes the
 * link, refreshLines reads the lines and redraws grid and total, and the handlers call it again
 * after changing the stored tab. The key list feeds setLink from its selected row; the
 * single-client dialog calls it at the end of its constructor and can widen reading and payment
 * through groupView. Both do their closing work in done, before the base class ends the dialog.
 */
#include "pos/ui/client_tabs_form.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "members/member_photo.h"
#include "pos/payment_screen.h"
#include "pos/pos_log.h"
#include "pos/register_sale.h"
#include "pos/ui/payment_dialogs.h"
#include "pos/ui/restaurant_ticket_print.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

namespace vd {

namespace {

// The answer that ConfirmMessage and ConfirmDeleteMessage are compared with; any other answer
// counts as no and leaves the data as it is.
constexpr int kYes = 6;
constexpr int kMsgNotInThisVersion = 501;

QPushButton* makeTabKey(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(44);
    return b;
}

// Starts with no rows and one column per header. Single whole-row selection lets the handlers take
// currentRow as the one chosen entry, and switching editing off keeps the cells equal to the
// vector they were filled from.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Stops at either end: in a grid of 5 rows, row 4 plus 1 gives 5 and nothing happens. With no
// current row the index is -1, so down picks row 0, while up gives -2 and does nothing.
void step(QTableWidget* g, int by) {
    const int row = g->currentRow() + by;
    if (g->rowCount() == 0 || row < 0 || row >= g->rowCount()) return;
    g->selectRow(row);
}

}  // namespace

// The arguments are copied, but the copy still points to the register's sale and the TData object
// is kept by reference, so both must outlive the dialog.
TabScreenBase::TabScreenBase(TData& data, const TabScreenArgs& args, QWidget* parent)
    : QDialog(parent), data_(data), args_(args) {
    setWindowTitle(GetCaption(kCapTabScreen));
}

// Makes and connects the widgets both screens share but puts none of them in a layout; the derived
// constructor does that. It has to run before the first refreshLines, which writes to dxProd and
// lbTotal.
void TabScreenBase::buildLines(QWidget* host) {
    dxProd = grid(host, "dxProd", {GetCaption(kCapTabProduct), GetCaption(kCapTabAmount), GetCaption(kCapTabPrice)});
    lbTotal = new QLabel(host);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbTotal->setAlignment(Qt::AlignRight);
    lbCliName = new QLabel(args_.clientName, host);
    lbCliName->setObjectName(QStringLiteral("lbCliName"));
    btPlus = makeTabKey(host, "btPlus", QStringLiteral("+"));
    sbDigInput = makeTabKey(host, "sbDigInput", QStringLiteral("x"));
    shbPay = makeTabKey(host, "shbPay", GetCaption(kCapTabPay));
    fcShapeBtn1 = makeTabKey(host, "fcShapeBtn1", QStringLiteral("\u25B2"));
    fcShapeBtn4 = makeTabKey(host, "fcShapeBtn4", QStringLiteral("\u25BC"));
    sbClose = makeTabKey(host, "sbClose", GetCaption(kCapTabClose));
    // The sale goes onto a tab once per opening, and only when there is one.
    btPlus->setVisible(args_.sale && args_.sale->lines && !args_.sale->lines->empty());
    connect(btPlus, &QPushButton::clicked, this, &TabScreenBase::btPlusClick);
    connect(sbDigInput, &QPushButton::clicked, this, &TabScreenBase::sbDigInputClick);
    connect(shbPay, &QPushButton::clicked, this, &TabScreenBase::shbPayClick);
    connect(fcShapeBtn1, &QPushButton::clicked, this, [this] { step(dxProd, -1); });
    connect(fcShapeBtn4, &QPushButton::clicked, this, [this] { step(dxProd, 1); });
    // In Qt accept ends in done, so the derived done overrides run for this button as well.
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);
}

// An id above 0 is a tab and 0 is none, which empties the grid. An unchanged id is not skipped:
// setting the same link reads it again.
void TabScreenBase::setLink(int idLink) {
    link_ = idLink;
    refreshLines();
}

void TabScreenBase::refreshLines() {
    // Cleared before reading, so that having no link, or a failed read, leaves an empty list and
    // not the lines of the previous tab.
    lines_.clear();
    if (link_ > 0) guarded([&] { lines_ = ReadTabLines(data_, link_, groupView()); }, kMsgReadFailed, lcPos());
    dxProd->setRowCount(int(lines_.size()));
    // Grid row r shows lines_[r]. sbDigInputClick relies on this to find the id of the line to
    // delete, so the grid must not be sorted on its own.
    for (int r = 0; r < int(lines_.size()); ++r) {
        const TabLineValues& v = lines_[size_t(r)].values;
        dxProd->setItem(r, 0, new QTableWidgetItem(v.productName));
        auto* qty = new QTableWidgetItem(QString::number(v.amount));
        qty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dxProd->setItem(r, 1, qty);
        auto* amount = new QTableWidgetItem(FormatMoney(v.priceInclVat));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dxProd->setItem(r, 2, amount);
    }
    // A refresh puts the selection back on the first line, also after a delete further down.
    if (!lines_.empty()) dxProd->selectRow(0);
    lbTotal->setText(FormatMoney(TabTotal(lines_)));
}

void TabScreenBase::btPlusClick() {
    // LinesMoved allows one successful move per dialog; a second would put the same sale on the
    // tab again.
    if (link_ <= 0 || !args_.sale || LinesMoved) return;
    std::vector<int> ids;
    if (!guarded([&] { ids = MoveSaleLinesToTab(data_, *args_.sale, link_, args_.pos); }, kMsgSaveFailed, lcPos())) return;
    // Has to come before the ticket check below, which looks at lines_ and would otherwise miss
    // the lines just added.
    refreshLines();
    if (ids.empty()) return;  // the key was taken back meanwhile: the sale stays on the register
    // Set before printing, which has its own guard: if the ticket fails, the move still stands and
    // cannot be repeated from here.
    LinesMoved = true;
    btPlus->hide();
    // The dishes just put on the tab go to the kitchen at once, with no waiter and no table.
    guarded(
        [&] {
            if (TabNeedsKitchenTicket(lines_, ws().PrintDishes, ws().KitchenPrinter))
                PrintTabKitchenTicket(data_, link_, ws().PrintDishes, ws().KitchenPrinter, KitchenPrinterSink(this));
        },
        kMsgActionFailed, lcPos());
}

void TabScreenBase::sbDigInputClick() {
    const int row = dxProd->currentRow();
    // Also covers an empty list, where currentRow is -1.
    if (row < 0 || row >= int(lines_.size())) return;
    if (ConfirmDeleteMessage(kMsgDeleteTabLine) != kYes) return;
    guarded([&] { DeleteTabLine(data_, lines_[size_t(row)].id, args_.userNo); }, kMsgSaveFailed, lcPos());
    refreshLines();
}

void TabScreenBase::shbPayClick() {
    if (link_ <= 0) return;
    std::optional<TabToPay> tab;
    // The tab is read afresh instead of being paid from lines_, so payment starts from what is
    // stored now. A failed read and a tab that is not found both end here.
    if (!guarded([&] { tab = ReadTabToPay(data_, link_, groupView()); }, kMsgReadFailed, lcPos()) || !tab) return;
    if (tab->lines.empty()) return;
    PayDialogOptions options;
    options.parent = this;
    PayTabDialog(data_, *tab, options);
    // The result of the payment dialog is not looked at; the new read shows what is left on the
    // tab, paid or not.
    refreshLines();
}

// ---- the key list ---------------------------------------------------------------------------

TfrmClientKeys::TfrmClientKeys(TData& data, const TabScreenArgs& args, int startLink, QWidget* parent)
    : TabScreenBase(data, args, parent) {
    setObjectName(QStringLiteral("frmClientKeys"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    dxDBGridCli = grid(this, "dxDBGridCli", {GetCaption(kCapTabKey), GetCaption(kCapTabName)});
    left->addWidget(dxDBGridCli, 1);
    fcShapeBtn2 = makeTabKey(this, "fcShapeBtn2", QStringLiteral("\u25B2"));
    fcShapeBtn3 = makeTabKey(this, "fcShapeBtn3", QStringLiteral("\u25BC"));
    // The check-in card of the key's holder comes with the register's check-in screen.
    fcShapeBtn5 = makeTabKey(this, "fcShapeBtn5", QStringLiteral("Checkout"));
    auto* keyKeys = new QHBoxLayout;
    for (QPushButton* b : {fcShapeBtn2, fcShapeBtn3, fcShapeBtn5}) keyKeys->addWidget(b);
    left->addLayout(keyKeys);
    root->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    // Must precede the layout code below, which places the widgets created here.
    buildLines(this);
    right->addWidget(lbCliName);
    right->addWidget(dxProd, 1);
    right->addWidget(lbTotal);
    auto* lineKeys = new QHBoxLayout;
    for (QPushButton* b : {fcShapeBtn1, fcShapeBtn4, sbDigInput, btPlus, shbPay, sbClose}) lineKeys->addWidget(b);
    right->addLayout(lineKeys);
    root->addLayout(right, 2);
    connect(fcShapeBtn2, &QPushButton::clicked, this, [this] { step(dxDBGridCli, -1); });
    connect(fcShapeBtn3, &QPushButton::clicked, this, [this] { step(dxDBGridCli, 1); });
    connect(fcShapeBtn5, &QPushButton::clicked, this, [this] {
        if (!keys_.empty()) ShowInfoMessage(kMsgNotInThisVersion);
    });
    connect(dxDBGridCli, &QTableWidget::itemSelectionChanged, this, [this] {
        // Choosing a key is what loads its lines. A row outside keys_ gives link 0 and so an empty
        // tab.
        const int row = dxDBGridCli->currentRow();
        setLink(row >= 0 && row < int(keys_.size()) ? keys_[size_t(row)].idLink : 0);
    });
    // Called once the selection handler is connected, because the handler loads the first key's
    // tab when refreshKeys selects row 0.
    refreshKeys();
    // Moves on to the key the screen was opened for. With links 7, 12 and 15 and startLink 12, row
    // 1 is chosen; an id that is not in the list matches nothing and row 0 stays.
    for (int r = 0; r < int(keys_.size()); ++r)
        if (keys_[size_t(r)].idLink == startLink) dxDBGridCli->selectRow(r);
    ApplyLanguageCharset(this);
}

void TfrmClientKeys::refreshKeys() {
    keys_.clear();
    guarded([&] { keys_ = KeyLinksInUse(data_); }, kMsgReadFailed, lcPos());
    dxDBGridCli->setRowCount(int(keys_.size()));
    // Grid row r must stay keys_[r], since the selection handler turns the row number into a link
    // id.
    for (int r = 0; r < int(keys_.size()); ++r) {
        dxDBGridCli->setItem(r, 0, new QTableWidgetItem(keys_[size_t(r)].values.trNo));
        dxDBGridCli->setItem(r, 1, new QTableWidgetItem(keys_[size_t(r)].values.name));
    }
    // Without rows there is no selection change to react to, so the tab is emptied directly.
    if (!keys_.empty()) dxDBGridCli->selectRow(0);
    else setLink(0);
}

// The close button and a rejected dialog both end here, so the question covers either way out.
// KeyListCloseMessage picks the question, 0 meaning none, and the key is taken back on a yes.
void TfrmClientKeys::done(int result) {
    // A key whose tab is empty may be taken back as the list closes.
    if (const int m = KeyListCloseMessage(lines_.empty() && currentLink() > 0, !keys_.empty()); m && ConfirmMessage(m) == kYes)
        guarded([&] { TakeBackKey(data_, currentLink()); }, kMsgSaveFailed, lcPos());
    TabScreenBase::done(result);
}

// ---- the client tab -------------------------------------------------------------------------

TfrmClient::TfrmClient(TData& data, const TabScreenArgs& args, int idLink, const TabKeyState& key, bool checkout,
                       QWidget* parent)
    : TabScreenBase(data, args, parent), key_(key), checkout_(checkout) {
    setObjectName(QStringLiteral("frmClient"));
    auto* root = new QVBoxLayout(this);
    buildLines(this);
    std::optional<KeyLinkRow> link;
    int groupSize = 0;
    Money balance;
    // The three reads share one guard: the first to fail skips those after it, and their values
    // keep the defaults set above.
    guarded(
        [&] {
            link = FindKeyLink(data_, idLink);
            groupSize = KeyLinkGroupSize(data_, idLink);
            if (args_.clientNo > 0) balance = ReadPayClient(data_, args_.clientNo, false).balance;
        },
        kMsgReadFailed, lcPos());
    auto* holder = new QHBoxLayout;
    fcImPhoto = new QLabel(this);
    fcImPhoto->setObjectName(QStringLiteral("fcImPhoto"));
    fcImPhoto->hide();
    if (args_.clientNo > 0) {
        const QString file = MemberPhotoFile(data_, args_.clientNo);
        const QPixmap photo(file);
        if (!file.isEmpty() && !photo.isNull()) {
            // Fits the photo inside 120 by 150 without distorting it: 600 by 600 becomes 120 by
            // 120, and 600 by 1000 becomes 90 by 150.
            fcImPhoto->setPixmap(photo.scaled(120, 150, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            fcImPhoto->show();
        }
    }
    holder->addWidget(fcImPhoto);
    holder->addWidget(lbCliName);
    LbClubcard = new QLabel(GetCaption(kCapTabClubCard), this);
    LbClubcard->setObjectName(QStringLiteral("LbClubcard"));
    DBEdClubcard = new QLabel(FormatMoney(balance), this);
    DBEdClubcard->setObjectName(QStringLiteral("DBEdClubcard"));
    LbClubcard->setVisible(args_.clientNo > 0);
    DBEdClubcard->setVisible(args_.clientNo > 0);
    holder->addWidget(LbClubcard);
    holder->addWidget(DBEdClubcard);
    root->addLayout(holder);
    auto* state = new QHBoxLayout;
    lbBattery = new QLabel(GetCaption(kCapBatteryLow), this);
    lbBattery->setObjectName(QStringLiteral("lbBattery"));
    lbBattery->setVisible(BatteryLow(key_.battery));
    lbClosed = new QLabel(GetCaption(kCapLockClosed), this);
    lbClosed->setObjectName(QStringLiteral("lbClosed"));
    lbClosed->setVisible(LockClosed(key_.lockState));
    LbGroupNo = new QLabel(GetCaption(kCapKeyGroup) + QStringLiteral(": ") + QString::number(key_.group), this);
    LbGroupNo->setObjectName(QStringLiteral("LbGroupNo"));
    lbLocker = new QLabel(GetCaption(kCapLocker) + QStringLiteral(": ") + QString::number(key_.locker), this);
    lbLocker->setObjectName(QStringLiteral("lbLocker"));
    for (QLabel* l : {lbBattery, lbClosed, LbGroupNo, lbLocker}) state->addWidget(l);
    root->addLayout(state);
    LbCheckin = new QLabel(QStringLiteral("Checkin ") + (link ? link->linkTime.toString(QStringLiteral("HH:mm")) : QString()), this);
    LbCheckin->setObjectName(QStringLiteral("LbCheckin"));
    LbCheckout = new QLabel(this);
    LbCheckout->setObjectName(QStringLiteral("LbCheckout"));
    // The time at which the dialog was opened, from the workstation's clock. It is display text
    // and does not move on while the dialog stays open.
    if (checkout_) LbCheckout->setText(QStringLiteral("Checkout ") + QTime::currentTime().toString(QStringLiteral("HH:mm")));
    lbInscr = new QLabel(GetCaption(kCapTabInscription) + QStringLiteral(" : ") + (link ? link->values.inscription : QString()), this);
    lbInscr->setObjectName(QStringLiteral("lbInscr"));
    auto* times = new QHBoxLayout;
    for (QLabel* l : {LbCheckin, LbCheckout, lbInscr}) times->addWidget(l);
    root->addLayout(times);
    cbGroup = new QCheckBox(GetCaption(kCapGroupView), this);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    // Offered from a group of two keys up. While hidden the box stays unticked, so groupView
    // returns false.
    cbGroup->setVisible(groupSize > 1);
    // refreshLines asks groupView again, so the list and total follow the tick; shbPayClick reads
    // the tab to pay with the same setting.
    connect(cbGroup, &QCheckBox::toggled, this, [this] { refreshLines(); });
    root->addWidget(cbGroup);
    root->addWidget(dxProd, 1);
    root->addWidget(lbTotal);
    fcpenalty = makeTabKey(this, "fcpenalty", GetCaption(kCapPenalty));
    fcpenalty->setVisible(checkout_);
    // buildLines leaves the pay key visible for the key list; on this screen payment, like the
    // penalty, belongs to check-out.
    shbPay->setVisible(checkout_);
    connect(fcpenalty, &QPushButton::clicked, this, [this] {
        if (currentLink() <= 0) return;
        const WorkstationSettings& s = ws();
        guarded([&] { AddPenaltyLine(data_, currentLink(), s.PenaltyAmount, s.PenaltyVAT, s.Pos, args_.userNo); },
                kMsgSaveFailed, lcPos());
        refreshLines();
    });
    auto* keys = new QHBoxLayout;
    for (QPushButton* b : {fcShapeBtn1, fcShapeBtn4, sbDigInput, btPlus, fcpenalty, shbPay, sbClose}) keys->addWidget(b);
    root->addLayout(keys);
    // Comes last because it fills the widgets made above and calls groupView, which inside this
    // constructor body already resolves to this class's override. A link that was not found
    // becomes 0, and the line, penalty and payment handlers then do nothing.
    setLink(link ? idLink : 0);
    ApplyLanguageCharset(this);
}

// cbGroup is null until the constructor has made it; up to then the group view counts as off.
bool TfrmClient::groupView() const { return cbGroup && cbGroup->isChecked(); }

void TfrmClient::done(int result) {
    bool empty = true;
    // Reads the key's lines again without asking for the group view, since lines_ may hold the
    // group's lines while the box is ticked.
    if (currentLink() > 0) guarded([&] { empty = ReadTabLines(data_, currentLink()).empty(); }, kMsgReadFailed, lcPos());
    // The member hides the free function of the same name, so the vd:: is needed. It is set before
    // the base call so that the opener finds it ready once the dialog has ended.
    CheckoutAllowed = vd::CheckoutAllowed(empty, LockClosed(key_.lockState), ws().NotCheckLock, key_.group);
    TabScreenBase::done(result);
}

}  // namespace vd
