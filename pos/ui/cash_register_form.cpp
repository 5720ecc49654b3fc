/*
 * Builds the touch and keyboard window of the cash register over a CashRegister, which holds the
 * sale, the client, the user and the keypad state. Key handlers pass their action to register_,
 * usually inside guarded(), and then call keyed() or refreshButtons() to redraw the widgets from
 * that state. Card codes, barcodes and member numbers come in by methods of their own or from the
 * reader poll, and a search that ran goes on to memberIdentified(). The constructor must make
 * register_ before the panels, because their handlers and the grid's model refer to it. One global
 * pointer leads other modules to the open register.
 */
#include "pos/ui/cash_register_form.h"
#include "pos/ui/change_pay_method_form.h"

#include "pos/cash_register.h"

#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "platform/chip_card.h"
#include "desk/ui/please_swipe_form.h"
#include "members/ui/member_search_form.h"
#include "pos/cash_layout_colors.h"
#include "pos/pos_log.h"
#include "core/texts/return_reasons.h"
#include "core/ui/ret_reason_form.h"
#include "pos/ui/select_addon_form.h"
#include "pos/ui/cr_checkin_form.h"
#include "pos/points_of_sale.h"
#include "pos/pos_hooks.h"
#include "pos/floor_view.h"
#include "pos/table_screen.h"
#include "pos/ui/table_screen_form.h"
#include "pos/ui/client_tabs_form.h"
#include "desk/reader_frame_module.h"
#include "desk/reader_ports.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace vd {

namespace {

// Null while no register is open. The constructor sets it as its last step and the destructor
// clears it, both on the window's own instance.
TfrmCashRegister* g_register = nullptr;

// Captions of the window.
constexpr int kCapNumQSearch = 451, kCapGo = 452, kCapOpenAm = 136, kCapCard = 137, kCapTotalAm = 138,
              kCapProduct = 143, kCapQty = 139, kCapPrice = 144, kCapVat = 118, kCapPay = 140, kCapReturn = 141,
              kCapCash = 142, kCapClose = 92, kCapBooked = 161, kCapPassword = 123, kCapRegister = 5, kCapSearch = 28;
constexpr int kChipCardPollMs = 1000;
constexpr int kReturnReasonGroup = kCommentGroupReturn;

// Keys start as expanding touch keys without keyboard focus. Callers that need a small key set the
// size policy again, and the constructor gives the focus back to the few keys that tab should
// reach.
QPushButton* makeKey(QWidget* parent, const QString& name, const QString& text, int minHeight = 48) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumHeight(minHeight);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);  // a touch key; the keyboard reaches it through the form
    return b;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// `slot` counts from 1 as in the colour settings, while the arrays count from 0: slot 3 reads
// button[2] and font[2]. A slot of 0 would index outside them.
void paint(QWidget* w, int slot) {
    const CashRegisterColors& c = cashRegisterColors();
    const QColor button = colorFromWindows(c.button[size_t(slot - 1)]);
    QColor font = colorFromWindows(c.font[size_t(slot - 1)]);
    if (font == button) font = Qt::black;  // the arrow keys' glyphs stay readable on their colour
    w->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; font-weight: bold; }"
                                    "QPushButton:disabled { color: gray; }")
                         .arg(button.name(), font.name()));
}

// For type and product keys, whose colours may come from the layout instead of a colour slot, so
// the caller resolves them first.
void paintWith(QWidget* w, const QColor& button, const QColor& font, bool bold = true) {
    w->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; font-weight: %3; }")
                         .arg(button.name(), font.name(), bold ? QStringLiteral("bold") : QStringLiteral("normal")));
}

// A key caption broken into lines of about ten characters, so that a name fits its key.
QString keyText(const QString& name) {
    // A target, not a hard limit: words are never split, so one longer than ten characters gets a
    // line of its own at full length.
    constexpr int kLine = 10;
    QStringList lines;
    QString line;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space that would join the word. "Ice Tea Lemon": "Ice" and "Tea" make 3 + 1
        // + 3 = 7 and stay together, then 7 + 1 + 5 = 13 is over 10, so "Lemon" starts the second
        // line.
        if (!line.isEmpty() && line.size() + 1 + word.size() > kLine) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // Adds the last line, which the loop leaves open. An empty name has no words and so gives an
    // empty caption.
    if (!line.isEmpty()) lines << line;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The sale lines as the grid sgPayment shows them: six columns, column 2 (the product) hidden.
class SaleLinesModel : public QAbstractTableModel {
public:
    // Keeps a reference to the lines, not a copy. The lines must therefore stay in place while the
    // grid shows them, and a change to them becomes visible only after reload().
    explicit SaleLinesModel(const SaleLines& lines, QObject* parent) : QAbstractTableModel(parent), lines_(lines) {}
    // A table has no child rows, so a valid parent has to answer 0; columnCount() follows the same
    // rule.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(lines_.lines().size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        if (role == Qt::DisplayRole) return lines_.line(index.row()).columnText(index.column());
        if (role == Qt::TextAlignmentRole && index.column() >= 1) return int(Qt::AlignRight | Qt::AlignVCenter);
        // In return mode the text of the whole grid turns red, not just one line, because the mode
        // belongs to the sale.
        if (role == Qt::ForegroundRole && lines_.returnMode) return QColor(Qt::red);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        // A 0 stands for a column without a heading: the hidden column 2 and the narrow last one.
        static const int captions[6] = {kCapProduct, kCapQty, 0, kCapPrice, kCapVat, 0};
        return captions[section] ? GetCaption(captions[section]) : QString();
    }
    // Resets the whole model instead of reporting single rows, so callers need not know what
    // changed. A reset also drops the view's selection, which is why keyed() selects the row again
    // afterwards.
    void reload() {
        beginResetModel();
        endResetModel();
    }

private:
    const SaleLines& lines_;
};

// The result is null when no register is open and must not be kept, since the window deletes
// itself on closing.
TfrmCashRegister* TfrmCashRegister::instance() { return g_register; }

// Takes the options from this workstation; the other constructor lets the caller supply them.
TfrmCashRegister::TfrmCashRegister(TData& data, const QDateTime& sessionDate, CashRegisterHooks hooks, QWidget* parent)
    : TfrmCashRegister(data, sessionDate, std::move(hooks), CashRegisterOptions::workstation(), parent) {}

// The order matters. The hooks get their defaults before they are moved into register_, register_
// exists before the panels that use its lines and keypad, and the colours and the first refresh
// come when all keys are made.
TfrmCashRegister::TfrmCashRegister(TData& data, const QDateTime& sessionDate, CashRegisterHooks hooks,
                                   const CashRegisterOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window), data_(data) {
    setObjectName(QStringLiteral("frmCashRegister"));
    setWindowTitle(GetCaption(kCapRegister));
    setAttribute(Qt::WA_DeleteOnClose);
    // A default is filled in only where the caller gave no hook, so a caller can replace the
    // prompt and the message box separately.
    if (!hooks.askPassword)
        hooks.askPassword = [this](const QString& userName) -> std::optional<QString> {
            bool ok = false;
            const QString typed = QInputDialog::getText(this, userName, GetCaption(kCapPassword), QLineEdit::Password, {}, &ok);
            // A cancelled prompt gives no value, which the register can tell from an empty
            // password confirmed with OK.
            if (!ok) return std::nullopt;
            return typed;
        };
    if (!hooks.showMessage) hooks.showMessage = [](int number) { ShowInfoMessage(number); };
    register_ = std::make_unique<CashRegister>(data, sessionDate, options, std::move(hooks));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);
    buildTopBand(root);
    auto* body = new QHBoxLayout;
    body->setSpacing(6);
    body->addWidget(buildSalePanel(), 4);
    body->addWidget(buildButtonPanel(), 7);
    root->addLayout(body, 1);
    applyColours();
    refresh();
    if (ws().CRcheckin) frmCRCheckin_ = new TfrmCRCheckin(data_, this);

    // The chip-card reader is read on a thread of its own, so a slow card never stops the keys.
    cardThread_ = new QThread(this);
    // Made without a parent, because Qt does not move an object that has one to another thread.
    // Its deletion is tied to the thread's finished signal instead.
    poller_ = new ChipCardPoller([] { return CardReader(); }, options.client.ownClubId);
    poller_->moveToThread(cardThread_);
    connect(cardThread_, &QThread::finished, poller_, &QObject::deleteLater);
    // The queued connection brings the result back to the window's thread, so cardPolled() may
    // touch widgets and register_.
    connect(poller_, &ChipCardPoller::polled, this, &TfrmCashRegister::cardPolled, Qt::QueuedConnection);
    cardThread_->start();
    TimerCardTimer = new QTimer(this);
    TimerCardTimer->setObjectName(QStringLiteral("TimerCardTimer"));
    TimerCardTimer->setInterval(kChipCardPollMs);
    connect(TimerCardTimer, &QTimer::timeout, this, [this] {
        // At most one poll is under way. If a card takes three seconds to read, the ticks in
        // between do nothing instead of queueing more polls; cardPolled() clears the flag. Without
        // a reader no poll is sent at all.
        if (cardBusy_ || !CardReader()) return;
        cardBusy_ = true;
        QMetaObject::invokeMethod(poller_, &ChipCardPoller::poll, Qt::QueuedConnection);
    });
    TimerCardTimer->start();

    // The keys the keyboard reaches by tab; the keypad and the product keys are touched.
    for (QPushButton* b : {btGo, shbPay, fcCash, sbReturn, sbDicount, sbClose, sbEnter}) b->setFocusPolicy(Qt::StrongFocus);
    sgPayment->setFocusPolicy(Qt::StrongFocus);
    // A sensible tab order: the quick search, Go, the grid, the keypad's ENTER, then pay.
    setTabOrder(edNumQsearch, btGo);
    setTabOrder(btGo, edUser);
    setTabOrder(edUser, sgPayment);
    setTabOrder(sgPayment, sbEnter);
    setTabOrder(sbEnter, shbPay);
    setTabOrder(shbPay, fcCash);
    setTabOrder(fcCash, sbClose);
    g_register = this;  // only a register that was made is the program's
}

TfrmCashRegister::~TfrmCashRegister() {
    // The timer goes first, so that no new poll is queued for a thread that is about to end.
    if (TimerCardTimer) TimerCardTimer->stop();
    if (cardThread_) {
        cardThread_->quit();
        cardThread_->wait(1300);
    }
    // A second register may have taken the pointer over in the meantime; then it stays with that
    // one.
    if (g_register == this) g_register = nullptr;
}

// Makes the widgets for the client and the user and connects them. The handlers run later, but
// they count on register_, and keyed() counts on the widgets of the other panels as well.
void TfrmCashRegister::buildTopBand(QVBoxLayout* root) {
    auto* top = new QHBoxLayout;
    lbNumQSearch = makeLabel(this, "lbNumQSearch", GetCaption(kCapNumQSearch));
    edNumQsearch = new QLineEdit(this);
    edNumQsearch->setObjectName(QStringLiteral("edNumQsearch"));
    edNumQsearch->setMaximumWidth(130);
    btGo = makeKey(this, QStringLiteral("btGo"), GetCaption(kCapGo), 32);
    btGo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btGo->setMinimumWidth(56);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setReadOnly(true);
    edName->setFocusPolicy(Qt::NoFocus);
    edName->setMinimumWidth(180);
    lbValid = makeLabel(this, "lbValid");
    lbValid->setMinimumWidth(80);
    QFont bold = lbValid->font();
    bold.setBold(true);
    lbValid->setFont(bold);
    lbOpenAm = makeLabel(this, "lbOpenAm", GetCaption(kCapOpenAm));
    lbOpen = makeLabel(this, "lbOpen");
    lbOpen->setMinimumWidth(70);
    lbCard = makeLabel(this, "lbCard", GetCaption(kCapCard));
    lbOnCard = makeLabel(this, "lbOnCard");
    lbOnCard->setMinimumWidth(70);
    fcsbClearClient = makeKey(this, QStringLiteral("fcsbClearClient"), QStringLiteral("X"), 32);
    fcsbClearClient->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fcsbClearClient->setFixedWidth(40);
    edUser = new QLineEdit(this);
    edUser->setObjectName(QStringLiteral("edUser"));
    edUser->setMaximumWidth(160);
    fcClearuser = makeKey(this, QStringLiteral("fcClearuser"), QStringLiteral("X"), 32);
    fcClearuser->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fcClearuser->setFixedWidth(40);
    fcSBSearch = makeKey(this, QStringLiteral("fcSBSearch"), GetCaption(kCapSearch), 32);
    fcSBSearch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fcSBSearchComp = makeKey(this, QStringLiteral("fcSBSearchComp"), GetCaption(kCapSearch), 32);
    fcSBSearchComp->hide();
    fcShapeBtn1 = makeKey(this, QStringLiteral("fcShapeBtn1"), QStringLiteral("L"), 32);
    fcShapeBtn1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fcShapeBtn1->setFixedWidth(40);
    BbCheckin = makeKey(this, QStringLiteral("BbCheckin"), GetCaption(kCapSearch), 32);
    BbCheckin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The quick search that also brings the check-in companion up.
    BbCheckin->setVisible(ws().CRcheckin);
    for (QWidget* w : std::initializer_list<QWidget*>{lbNumQSearch, edNumQsearch, btGo, BbCheckin, fcSBSearch, fcSBSearchComp,
                                                      fcShapeBtn1, edName, fcsbClearClient,
                                                      lbValid, lbOpenAm, lbOpen, lbCard, lbOnCard, edUser, fcClearuser})
        top->addWidget(w, w == edName ? 1 : 0);
    root->addLayout(top);

    // textEdited fires for typing only, not for setText(). That is why keyed() can write the
    // keypad's text back into this field without starting a loop.
    connect(edNumQsearch, &QLineEdit::textEdited, this, [this](const QString& t) { register_->keypad().setQuickSearch(t); });
    edNumQsearch->installEventFilter(this);
    // A click on the card balance tops the member's club card up.
    for (QLabel* l : {lbCard, lbOnCard}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    // A double click on the open amount pays the member's basket.
    lbOpen->installEventFilter(this);
    connect(btGo, &QPushButton::clicked, this, [this] {
        // Hands over what the field shows now, so the search does not depend on an earlier
        // textEdited signal.
        register_->keypad().setQuickSearch(edNumQsearch->text());
        guarded([&] { register_->quickSearch(); }, kMsgReadFailed, lcPos());
        keyed();
    });
    connect(BbCheckin, &QPushButton::clicked, this, [this] {
        register_->keypad().setQuickSearch(edNumQsearch->text());
        // Stays false when the search fails inside guarded(), so a failed read does not lead to
        // the check-in window.
        bool searched = false;
        guarded([&] { searched = register_->quickSearch(); }, kMsgReadFailed, lcPos());
        keyed();
        if (searched) memberIdentified();
    });
    connect(fcSBSearch, &QPushButton::clicked, this, [this] {
        // Once the register's client has had a card seen, the search list stays shut and the
        // client is not replaced from here.
        if (register_->client().cardSeen()) return;
        // Empty after a cancelled list as well as after a failed read; in both cases the present
        // client stays and no check-in follows.
        std::optional<int> chosen;
        // The client number can be below zero when no ordinary member is selected; the list then
        // gets 0.
        guarded([&] { chosen = ChooseMember(data_, this, std::max(0, register_->client().clientNo())); }, kMsgReadFailed, lcPos());
        if (chosen) guarded([&] { register_->selectMember(*chosen); }, kMsgReadFailed, lcPos());
        keyed();
        if (chosen) memberIdentified();
    });
    connect(fcShapeBtn1, &QPushButton::clicked, this, [this] {
        // Takes over the member of the main window instead of searching. memberIdentified() checks
        // for itself whether a member is now selected.
        guarded([&] { register_->takeMainWindowMember(); }, kMsgReadFailed, lcPos());
        keyed();
        memberIdentified();
    });
    connect(fcsbClearClient, &QPushButton::clicked, this, [this] {
        guarded([&] { register_->clearClientKey(); }, kMsgReadFailed, lcPos());
        keyed();
        edNumQsearch->setFocus();
    });
    connect(edUser, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Typing counts only until a user is logged on. After that keyed() puts the user's name
        // back over whatever was typed.
        if (!register_->user().loggedOn()) register_->keypad().setUserText(t);
        keyed();
    });
    connect(edUser, &QLineEdit::returnPressed, this, [this] {
        // With a user logged on, Enter in this field must not run the keypad's enter(), which
        // could book a pending entry.
        if (register_->user().loggedOn()) return;
        register_->keypad().setUserText(edUser->text());
        guarded([&] { register_->keypad().enter(); }, kMsgReadFailed, lcPos());
        keyed();
    });
    connect(fcClearuser, &QPushButton::clicked, this, [this] {
        register_->clearUser();
        keyed();
        edUser->setFocus();
    });
}

// Builds the grid, the booked notice, the totals and the keypad. It reads register_->lines() and
// register_->keypad() at once, so register_ has to exist already.
QWidget* TfrmCashRegister::buildSalePanel() {
    auto* panel = new QWidget(this);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    model_ = new SaleLinesModel(register_->lines(), this);
    sgPayment = new QTableView(panel);
    sgPayment->setObjectName(QStringLiteral("sgPayment"));
    sgPayment->setModel(model_);
    sgPayment->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgPayment->setSelectionMode(QAbstractItemView::SingleSelection);
    sgPayment->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgPayment->verticalHeader()->hide();
    sgPayment->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Column 0 stretches over the remaining width, so the loop starts at 1 and the first number is
    // not applied; column 2 is hidden.
    const int widths[6] = {195, 64, 0, 80, 56, 12};
    for (int c = 1; c < 6; ++c) sgPayment->setColumnWidth(c, widths[c]);
    sgPayment->setColumnHidden(2, true);
    sgPayment->installEventFilter(this);  // the register's keys, not the grid's type-ahead search
    QFont gridFont = sgPayment->font();
    gridFont.setPointSize(gridFont.pointSize() + 2);
    sgPayment->setFont(gridFont);
    connect(sgPayment, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // The selection belongs to the sale lines, not to the grid. The click is stored there
        // first, and keyed() then selects that same row in the view.
        register_->lines().select(i.row());
        keyed();
    });
    fcLbBooked = makeLabel(panel, "fcLbBooked", GetCaption(kCapBooked));
    fcLbBooked->setAlignment(Qt::AlignCenter);
    QFont big = fcLbBooked->font();
    big.setPointSize(big.pointSize() + 14);
    big.setBold(true);
    fcLbBooked->setFont(big);
    // Shares the grid's place in the layout: keyed() shows either this notice or the grid, never
    // both.
    fcLbBooked->hide();
    v->addWidget(sgPayment, 1);
    v->addWidget(fcLbBooked, 1);

    auto* totals = new QHBoxLayout;
    lbTotalAm = makeLabel(panel, "lbTotalAm", GetCaption(kCapTotalAm));
    lbTotAm = makeLabel(panel, "lbTotAm");
    lbTotAm->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont totalFont = lbTotAm->font();
    totalFont.setPointSize(totalFont.pointSize() + 10);
    totalFont.setBold(true);
    lbTotAm->setFont(totalFont);
    lbTotalAm->setFont(totalFont);
    EdBarcode = new QLineEdit(panel);
    EdBarcode->setObjectName(QStringLiteral("EdBarcode"));
    EdBarcode->hide();
    totals->addWidget(lbTotalAm);
    totals->addWidget(EdBarcode, 1);
    totals->addWidget(lbTotAm, 1);
    v->addLayout(totals);
    connect(EdBarcode, &QLineEdit::returnPressed, this, [this] {
        // The code is taken before the field is cleared, and the field is cleared before the
        // lookup, so the next scan starts empty whether or not this one is found.
        const QString code = EdBarcode->text();
        EdBarcode->clear();
        // Starts as true so that the beep means an unknown code only. When the lookup itself
        // fails, guarded() deals with it and no beep is added.
        bool found = true;
        guarded([&] { found = register_->addProductByBarcode(code); }, kMsgReadFailed, lcPos());
        if (!found) QApplication::beep();
        keyed();
    });

    // The keypad: digits, the separator, ENTER and the line keys.
    auto* pad = new QGridLayout;
    pad->setSpacing(4);
    const auto digitKey = [this, panel](int n) {
        QPushButton* b = makeKey(panel, QStringLiteral("db%1").arg(n), QString::number(n), 52);
        connect(b, &QPushButton::clicked, this, [this, n] {
            register_->digitKey(QChar(u'0' + n));
            keyed();
        });
        digitKeys[size_t(n)] = b;
        return b;
    };
    // Lays the digits out as on a calculator, with 7, 8 and 9 on top. For 1 the place is row 2 - 0
    // / 3 = 2, column 0; for 5 it is row 2 - 4 / 3 = 1, column 1; for 9 it is row 2 - 8 / 3 = 0,
    // column 2.
    for (int n = 1; n <= 9; ++n) pad->addWidget(digitKey(n), 2 - (n - 1) / 3, (n - 1) % 3);
    pad->addWidget(digitKey(0), 3, 0);
    sbDecSep = makeKey(panel, QStringLiteral("sbDecSep"), QString(decimalSeparator()), 52);
    pad->addWidget(sbDecSep, 3, 1);
    sbDigInput = makeKey(panel, QStringLiteral("sbDigInput"), QStringLiteral("x"), 52);
    pad->addWidget(sbDigInput, 3, 2);
    sbClearEnt = makeKey(panel, QStringLiteral("sbClearEnt"), QStringLiteral("CE"), 52);
    sbClearRow = makeKey(panel, QStringLiteral("sbClearRow"), QStringLiteral("C"), 52);
    sbRowUp = makeKey(panel, QStringLiteral("sbRowUp"), QStringLiteral("\u25B2"), 52);
    sbRowDown = makeKey(panel, QStringLiteral("sbRowDown"), QStringLiteral("\u25BC"), 52);
    fcSBMinus = makeKey(panel, QStringLiteral("fcSBMinus"), QStringLiteral("-"), 52);
    fcMinQty = makeKey(panel, QStringLiteral("fcMinQty"), QStringLiteral("M"), 52);
    fcMinQty->setCheckable(true);
    fcPrice = makeKey(panel, QStringLiteral("fcPrice"), QStringLiteral("P"), 52);
    fcPercent = makeKey(panel, QStringLiteral("fcPercent"), QStringLiteral("%"), 52);
    sbEnter = makeKey(panel, QStringLiteral("sbEnter"), QStringLiteral("ENTER"), 52);
    pad->addWidget(sbClearEnt, 0, 3);
    pad->addWidget(sbClearRow, 1, 3);
    pad->addWidget(fcSBMinus, 2, 3);
    pad->addWidget(fcMinQty, 3, 3);
    pad->addWidget(sbRowUp, 0, 4);
    pad->addWidget(sbRowDown, 1, 4);
    pad->addWidget(fcPrice, 2, 4);
    pad->addWidget(fcPercent, 3, 4);
    pad->addWidget(sbEnter, 4, 0, 1, 5);
    v->addLayout(pad);

    // The handlers below keep this reference, so the keypad must remain the same object for as
    // long as the keys can be pressed.
    RegisterKeypad& k = register_->keypad();
    // Every key that changes the lines or the total: the pole display follows it.
    const auto wire = [this](QPushButton* b, std::function<void()> key) {
        // afterKey() shares the guard with the key's action: if the action throws, afterKey() is
        // skipped, but keyed() still redraws what the register holds.
        connect(b, &QPushButton::clicked, this, [this, key = std::move(key)] {
            guarded([&] {
                key();
                register_->afterKey();
            }, kMsgReadFailed, lcPos());
            keyed();
        });
    };
    connect(sbDecSep, &QPushButton::clicked, this, [this] {
        register_->digitKey(decimalSeparator());
        keyed();
    });
    wire(sbDigInput, [&k] { k.quantityKey(); });
    wire(sbEnter, [&k] { k.enter(); });
    wire(sbClearEnt, [&k] { k.clearEntry(); });
    connect(sbClearRow, &QPushButton::clicked, this, [this] {
        // Clears the whole sale and not just the selected row, which the name of the key may
        // suggest.
        guarded([&] { register_->clearSale(); }, kMsgReadFailed, lcPos());
        keyed();
    });
    wire(sbRowUp, [&k] { k.rowUp(); });
    wire(sbRowDown, [&k] { k.rowDown(); });
    wire(fcSBMinus, [&k] { k.decreaseKey(); });
    // Qt switches a checkable key before it sends clicked, so isChecked() is already the new mode.
    // keyed() then sets the key from the lines' minusMode, so it shows the mode really in force.
    wire(fcMinQty, [this, &k] { k.minusModeKey(fcMinQty->isChecked()); });
    wire(fcPrice, [&k] { k.priceKey(); });
    wire(fcPercent, [&k] { k.percentKey(); });
    return panel;
}

// Builds the type row, the product grid with its page keys, and the row of action keys. Paging and
// type changes alter only what the keys offer, so they call refreshButtons() and leave the sale
// lines alone.
QWidget* TfrmCashRegister::buildButtonPanel() {
    auto* panel = new QWidget(this);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    auto* types = new QHBoxLayout;
    sbLeft = makeKey(panel, QStringLiteral("sbLeft"), QStringLiteral("\u25C0"), 56);
    sbLeft->setMaximumWidth(60);
    types->addWidget(sbLeft);
    for (int i = 0; i < kTypeButtons; ++i) {
        typeKeys[size_t(i)] = makeKey(panel, QStringLiteral("tpb%1").arg(i + 1), QString(), 56);
        // A checkable key would switch itself off when the selected type is touched again;
        // refreshButtons() corrects this by checking only the selected type's key.
        typeKeys[size_t(i)]->setCheckable(true);
        types->addWidget(typeKeys[size_t(i)], 1);
        connect(typeKeys[size_t(i)], &QPushButton::clicked, this, [this, i] {
            guarded([&] { register_->selectType(i); }, kMsgReadFailed, lcPos());
            refreshButtons();
        });
    }
    sbRight = makeKey(panel, QStringLiteral("sbRight"), QStringLiteral("\u25B6"), 56);
    sbRight->setMaximumWidth(60);
    types->addWidget(sbRight);
    v->addLayout(types);
    connect(sbLeft, &QPushButton::clicked, this, [this] {
        guarded([&] { register_->typePageLeft(); }, kMsgReadFailed, lcPos());
        refreshButtons();
    });
    connect(sbRight, &QPushButton::clicked, this, [this] {
        guarded([&] { register_->typePageRight(); }, kMsgReadFailed, lcPos());
        refreshButtons();
    });

    auto* products = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int i = 0; i < kProductButtons; ++i) {
        QPushButton* b = makeKey(panel, QStringLiteral("shb%1").arg(i + 1), QString(), 56);
        b->setIconSize(QSize(72, 48));
        b->setMinimumWidth(70);
        QFont keyFont = b->font();
        keyFont.setPointSize(keyFont.pointSize() + 1);
        b->setFont(keyFont);
        // Eight keys a row: index 13, the key named shb14, goes to row 13 / 8 = 1 and column 13 %
        // 8 = 5.
        grid->addWidget(b, i / 8, i % 8);
        // The index in this array is also the product slot, so productClicked() and
        // refreshButtons() must use the same numbering.
        productKeys[size_t(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { productClicked(i); });
    }
    products->addLayout(grid, 1);
    auto* pages = new QVBoxLayout;
    sbUp = makeKey(panel, QStringLiteral("sbUp"), QStringLiteral("\u25B2"), 56);
    sbDown = makeKey(panel, QStringLiteral("sbDown"), QStringLiteral("\u25BC"), 56);
    sbUp->setMaximumWidth(60);
    sbDown->setMaximumWidth(60);
    pages->addWidget(sbUp);
    pages->addWidget(sbDown);
    products->addLayout(pages);
    v->addLayout(products, 1);
    connect(sbUp, &QPushButton::clicked, this, [this] {
        guarded([&] { register_->productPageUp(); }, kMsgReadFailed, lcPos());
        refreshButtons();
    });
    connect(sbDown, &QPushButton::clicked, this, [this] {
        guarded([&] { register_->productPageDown(); }, kMsgReadFailed, lcPos());
        refreshButtons();
    });

    auto* keys = new QHBoxLayout;
    shbPay = makeKey(panel, QStringLiteral("shbPay"), GetCaption(kCapPay), 64);
    fcCash = makeKey(panel, QStringLiteral("fcCash"), GetCaption(kCapCash), 64);
    sbReturn = makeKey(panel, QStringLiteral("sbReturn"), GetCaption(kCapReturn), 64);
    sbDicount = makeKey(panel, QStringLiteral("sbDicount"), GetCaption(kCapRegisterDiscount), 64);
    sbClose = makeKey(panel, QStringLiteral("sbClose"), GetCaption(kCapClose), 64);
    shbTable = makeKey(panel, QStringLiteral("shbTable"), GetCaption(kCapRegisterTable), 64);
    // The tab key, named by the screens it opens.
    sbKey = makeKey(panel, QStringLiteral("sbKey"), GetCaption(kCapTabScreen), 64);
    shbT = makeKey(panel, QStringLiteral("shbT"), QStringLiteral("T"), 64);
    fcSBZ = makeKey(panel, QStringLiteral("fcSBZ"), QStringLiteral("Z"), 64);
    // The Z closing comes with its own screen.
    fcSBZ->hide();
    for (QPushButton* b : {sbReturn, sbDicount, shbTable, sbKey, shbT, fcSBZ, fcCash, shbPay, sbClose}) keys->addWidget(b, 1);
    v->addLayout(keys);
    connect(shbPay, &QPushButton::clicked, this, [this] { payClicked(false); });
    connect(fcCash, &QPushButton::clicked, this, [this] { payClicked(true); });
    connect(sbReturn, &QPushButton::clicked, this, &TfrmCashRegister::returnClicked);
    connect(shbTable, &QPushButton::clicked, this, &TfrmCashRegister::shbTableClick);
    connect(sbKey, &QPushButton::clicked, this, &TfrmCashRegister::sbKeyClick);
    // The change of payment method of the day's sales, where the workstation shows the key; the
    // register's client is cleared afterwards.
    shbT->setVisible(ws().ShowTButton);
    connect(shbT, &QPushButton::clicked, this, [this] {
        // A window left without a change ends here, and the register keeps its client.
        if (!ShowChangePayMethod(data_, this)) return;
        guarded([&] { register_->clearClientKey(); }, kMsgReadFailed, lcPos());
        keyed();
    });
    connect(sbDicount, &QPushButton::clicked, this, [this] {
        register_->keypad().discountKey();
        register_->afterKey();
        keyed();
    });
    connect(sbClose, &QPushButton::clicked, this, &QWidget::close);
    return panel;
}

// Paints the keys with fixed colours, slots 3 to 22. Slots 1 and 2 are the defaults for type and
// product keys, which refreshButtons() paints anew each time because the page decides their
// colours.
void TfrmCashRegister::applyColours() {
    paint(sbLeft, 3);
    paint(sbRight, 3);
    paint(sbUp, 4);
    paint(sbDown, 4);
    paint(fcShapeBtn1, 5);
    paint(sbClearRow, 6);
    paint(fcMinQty, 7);
    for (QPushButton* d : digitKeys) paint(d, 8);
    paint(sbDecSep, 8);
    paint(sbDigInput, 8);
    paint(fcSBMinus, 8);
    paint(shbT, 9);
    paint(sbClearEnt, 10);
    paint(sbRowUp, 11);
    paint(sbRowDown, 11);
    paint(sbEnter, 12);
    paint(fcPercent, 13);
    paint(fcPrice, 14);
    paint(shbPay, 15);
    paint(fcCash, 16);
    paint(sbKey, 17);
    paint(fcSBZ, 18);
    paint(shbTable, 19);
    paint(sbReturn, 20);
    paint(sbDicount, 21);
    paint(sbClose, 22);
    QFont big = shbPay->font();
    big.setPointSize(big.pointSize() + 4);
    for (QPushButton* b : {shbPay, fcCash, sbEnter}) b->setFont(big);
    // Hiding the price key also disables the letter P, because registerKey() tests whether the key
    // is visible.
    const bool priceKeys = ws().ShowChangePriceBtn;
    fcPrice->setVisible(priceKeys);
    fcPercent->setVisible(priceKeys);
    // Without personal data the quick search and its Go key are hidden, and showEvent() then
    // leaves the focus alone.
    const bool persData = ws().PersData;
    for (QWidget* w : std::initializer_list<QWidget*>{lbNumQSearch, edNumQsearch, btGo}) w->setVisible(persData);
}

void TfrmCashRegister::refresh() {
    refreshButtons();
    refreshClient();
    keyed();
}

// Redraws the type and product keys from the current page. It resets text, icon and colours on
// each pass, because the same key shows another product after paging.
void TfrmCashRegister::refreshButtons() {
    const CashRegisterColors& c = cashRegisterColors();
    const auto& types = register_->typeButtons();
    for (int i = 0; i < kTypeButtons; ++i) {
        QPushButton* b = typeKeys[size_t(i)];
        const TypeButton& t = types[size_t(i)];
        b->setText(keyText(t.name));
        // Type 0 marks an empty place in the layout; its key stays visible but cannot be touched.
        b->setEnabled(t.type != 0);
        b->setChecked(i == register_->selectedTypeButton());
        // The type's own colours win over the defaults of slot 1, each for itself: a type with
        // only a key colour still gets the default font colour.
        paintWith(b, t.color ? colorFromWindows(*t.color) : colorFromWindows(c.button[0]),
                  t.fontColor ? colorFromWindows(*t.fontColor) : colorFromWindows(c.font[0]));
    }
    sbLeft->setEnabled(register_->typePage() > 0);
    // Pages count from 0. With three pages the right arrow works on pages 0 and 1 and is off on
    // page 2, since 2 + 1 is not below 3. The product arrows follow the same rule.
    sbRight->setEnabled(register_->typePage() + 1 < register_->typePageCount());
    const auto& buttons = register_->productSlots();
    for (int i = 0; i < kProductButtons; ++i) {
        QPushButton* b = productKeys[size_t(i)];
        const ProductSlot& s = buttons[size_t(i)];
        QColor button = colorFromWindows(c.button[1]), font = colorFromWindows(c.font[1]);
        b->setIcon(QIcon());
        b->setText(QString());
        // The tooltip carries the full name, which matters most where a picture replaces the text.
        b->setToolTip(s.Name);
        if (s.ProductId != 0) {
            if (s.color) button = colorFromWindows(*s.color);
            if (s.fontColor) font = colorFromWindows(*s.fontColor);
            QImage picture;
            // The picture counts only if its file exists and loads. Otherwise the name is shown,
            // so a missing or damaged file never leaves a product key blank.
            if (!s.picture.isEmpty() && QFileInfo::exists(s.picture) && picture.load(s.picture)) {
                b->setIcon(QIcon(QPixmap::fromImage(picture)));
                // The key takes the colour of the picture's bottom left pixel, so the picture's
                // background runs on to the key's edge. This overrides the product's own key
                // colour.
                button = picture.pixelColor(0, picture.height() - 1);
            } else {
                b->setText(keyText(s.Name));
            }
        }
        b->setEnabled(s.ProductId != 0);
        paintWith(b, button, font, false);
    }
    sbUp->setEnabled(register_->productPage() > 0);
    sbDown->setEnabled(register_->productPage() + 1 < register_->productPageCount());
}

// Copies the client's view and the user into the top band. It uses setText(), which does not send
// textEdited, so nothing is written back to the keypad.
void TfrmCashRegister::refreshClient() {
    const RegisterClientView& v = register_->client().view();
    edName->setText(v.name);
    lbValid->setText(v.validText);
    // Without a validity text the style is removed, so the colour of the last client is not left
    // behind.
    lbValid->setStyleSheet(v.validText.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(v.validColour.name()));
    lbOpen->setText(v.open);
    lbOnCard->setText(v.onCard);
    // The caption of the table key depends on the client and therefore has to change with him.
    shbTable->setText(GetCaption(v.tableCaption));
    const RegisterUser& u = register_->user();
    if (u.loggedOn()) edUser->setText(u.name);
    else edUser->setText(register_->keypad().userText());
}

// The redraw after an action: lines, total, notice, key states and client are all read from
// register_ again. Handlers call it after a failed action too, so the window shows what the
// register really holds.
void TfrmCashRegister::keyed() {
    CashRegister& r = *register_;
    model_->reload();
    // Read after the reload, which drops the view's selection. A negative number means that no
    // line is selected.
    const int sel = r.lines().selected();
    if (sel >= 0) sgPayment->selectRow(sel);
    else sgPayment->clearSelection();
    // The notice appears only while the sale is empty, so the first line of a new sale brings the
    // grid back even if bookedShown() is still true.
    const bool booked = r.bookedShown() && r.lines().empty();
    sgPayment->setVisible(!booked);
    fcLbBooked->setVisible(booked);
    // An empty sale shows no total at all instead of a zero amount.
    lbTotAm->setText(r.lines().empty() ? QString() : FormatMoney(r.gridTotal()));
    // While an entry waits for ENTER, the row keys, CE and minus are off, so the entry cannot end
    // up on another line. Their keyboard shortcuts are off too, since click() does nothing on a
    // disabled key.
    const bool pending = r.keypad().enterEnabled();
    sbEnter->setEnabled(pending);
    for (QPushButton* b : {sbRowUp, sbRowDown, sbClearEnt, fcSBMinus}) b->setEnabled(!pending);
    sbDecSep->setVisible(true);
    fcMinQty->setChecked(r.lines().minusMode);
    EdBarcode->setVisible(r.barcodeShown());
    edNumQsearch->setText(r.keypad().quickSearch());
    refreshClient();
}

// A product key may answer with a message number, with a product whose add-ons are to be offered,
// or with both; the message comes first.
void TfrmCashRegister::productClicked(int slot) {
    CashRegister::KeyResult result;
    guarded([&] { result = register_->productButton(slot); }, kMsgReadFailed, lcPos());
    // Redraws before the message and the add-on window, which hold this method up until they are
    // closed, so the cashier already sees the new line behind them.
    keyed();
    if (result.message) ShowInfoMessage(result.message);
    if (result.addOnsFor) openAddOns(result.addOnsFor);
}

// Offers the add-ons of a product just sold. If the read fails or the product has none, no window
// opens and the sale goes on.
void TfrmCashRegister::openAddOns(int productId) {
    std::vector<AddOnChoice> addOns;
    if (!guarded([&] { addOns = ReadAddOns(data_, productId); }, kMsgReadFailed, lcPos()) || addOns.empty()) return;
    std::vector<std::pair<int, QString>> choices;
    for (const AddOnChoice& a : addOns) choices.emplace_back(a.addonId, a.name);
    // The callback books the add-on as soon as the picker reports it, so nothing has to be fetched
    // from the picker after exec().
    TfrmSelAddon picker(std::move(choices), [this](int addonId) {
        guarded([&] { register_->addProductById(addonId); }, kMsgReadFailed, lcPos());
        keyed();
    }, this);
    picker.exec();
}

// Both payment keys end here and differ only in `quickCash`. A failure is reported as a failed
// save, not a failed read, and the redraw shows whether the sale is still open.
void TfrmCashRegister::payClicked(bool quickCash) {
    guarded([&] { register_->pay(quickCash); }, kMsgSaveFailed, lcPos());
    keyed();
}

// Collects the register's state, lets ChooseTableKeyAction() pick one of the ways to hand the sale
// over, and empties the register only if the sale was really taken.
void TfrmCashRegister::shbTableClick() {
    CashRegister& r = *register_;
    r.hideBarcodeField();
    TableKeyState state;
    state.userLoggedOn = r.user().loggedOn();
    state.entryPending = r.keypad().enterEnabled();
    // Decides later whether there is something to put on a table; the windows below get the same
    // test afresh, because entering a pending amount may change the lines.
    state.saleHasLines = !r.lines().empty();
    // An open price counts as untyped only while its amount is empty: one typed and not yet
    // entered is entered below, as the tab key does.
    state.awaitingPrice = r.lines().awaitingPrice && r.lines().last() && r.lines().last()->amount.trimmed().isEmpty();
    state.companySelected = r.client().companySelected();
    // The flag stays at its default if the read fails or the point of sale is not found, and the
    // choice below is then made without it.
    guarded([&] {
        const std::optional<PointOfSale> pos = ReadPointOfSale(data_, r.options().pos);
        state.memberIdForPda = pos && pos->MemberIDForPDA;
    }, kMsgReadFailed, lcPos());
    const TableKeyAction action = ChooseTableKeyAction(state);
    if (action == TableKeyAction::Nothing) return;
    // The pending quantity or price must be entered before the sale is read, or it would be
    // missing from what goes to the table.
    if (state.entryPending) {
        guarded([&] { r.keypad().enter(); }, kMsgActionFailed, lcPos());
        keyed();
    }
    // One snapshot, taken after enter(), serves whichever of the three ways is chosen.
    const RegisterSale sale = r.sale();
    // Stays false if a hook is not installed, a window is cancelled or an action is not carried
    // out; the sale and the client then remain in the register.
    bool taken = false;
    if (action == TableKeyAction::CompanyOrder) {
        // The order screen is reached through a hook and may be absent; then the key has no effect
        // on the sale.
        if (const auto& place = data_.hooks().get<PosHooks>().placeCompanyOrder) taken = place(this, data_, sale, edUser->text());
    } else if (action == TableKeyAction::MemberTables) {
        if (registerTableKeyHooks().openMemberTables) {
            // Remains 0 if the member's identification method cannot be read, and the table window
            // still opens.
            int idMethod = 0;
            guarded([&] { idMethod = ReadMemberIdMethod(data_, r.client().clientNo()); }, kMsgReadFailed, lcPos());
            taken = registerTableKeyHooks().openMemberTables(data_, this, !r.lines().empty(), edName->text(), edUser->text(), idMethod,
                                                             r.sessionDate(), r.user().number, 0, sale);
        }
    } else {
        TableScreen::Args args;
        args.showAddButton = !r.lines().empty();
        args.waiterName = edUser->text();
        args.waiterNo = r.user().number;
        args.waiterLevel = r.user().level;
        // The table screen expects a member here, so a company, like a number below zero, is
        // passed as 0.
        args.clientNo = r.client().companySelected() ? 0 : std::max(0, r.client().clientNo());
        args.payDate = r.sessionDate();
        args.pos = r.options().pos;
        // In restaurant mode the floor view in front of the register chose the table: the sale
        // goes onto it without the screen (OpenTableScreen), unless the view is in guest mode.
        args.tableId = TakeFloorTableKeyChoice(ws().TablesPro ? activeFloorView() : nullptr).tableId;
        args.tablesPro = ws().TablesPro;
        taken = OpenTableScreen(data_, this, args, sale);
    }
    if (taken) {
        // The sale is now on the table or order, so keeping it here would charge it twice. The
        // client goes with it, ready for the next customer.
        guarded([&] {
            r.clearSale();
            r.clearClientKey();
        }, kMsgActionFailed, lcPos());
    }
    keyed();
    refreshClient();
}

void TfrmCashRegister::returnClicked() {
    CashRegister& r = *register_;
    // A return starts only with a logged-on user and an empty sale, so returned and sold lines do
    // not mix.
    if (!r.user().loggedOn() || !r.lines().empty()) return;
    // 0 means no reason. It is used when the group has no reasons or they cannot be read, so that
    // a return is still possible then.
    int reason = 0;
    bool hasReasons = false;
    guarded([&] { hasReasons = !readReturnReasons(data_, kReturnReasonGroup).empty(); }, kMsgReadFailed, lcPos());
    if (hasReasons) {
        TfrmRetReason pick(data_, kReturnReasonGroup, this, true);
        // Cancelling the choice of a reason cancels the return as well; the register stays in its
        // normal mode.
        if (pick.exec() != QDialog::Accepted) return;
        reason = std::max(0, pick.reasonId());
    }
    r.startReturn(reason);
    keyed();
}

// Runs on the window's thread with the result of one poll, which goes to the register even when no
// card is present.
void TfrmCashRegister::cardPolled(const ChipCardPoll& poll) {
    // Released first, because memberIdentified() may open a window that stays open for a while,
    // and the polls should go on meanwhile.
    cardBusy_ = false;
    guarded([&] { register_->chipCardPolled(poll); }, kMsgReadFailed, lcPos());
    keyed();
    // Only a newly laid card of a member opens the check-in. A card left on the reader is polled
    // about once a second and would otherwise bring the window up again each time.
    if (poll.present && poll.newCard && !poll.staffNumber) memberIdentified();
}

void TfrmCashRegister::HandleCardCode(qint64 code) {
    // A prompt waiting for a card takes the code, and nothing else happens with it.
    if (TfrmPleaseSwipe* prompt = TfrmPleaseSwipe::current()) {
        prompt->takeCode(code);
        return;
    }
    // A staff card logs on, and a member card during a sale is ignored: the client stays as he was.
    bool searched = false;
    guarded([&] { searched = register_->handleCardCode(code); }, kMsgReadFailed, lcPos());
    keyed();
    if (searched) memberIdentified();
}

void TfrmCashRegister::SelectClientByBarcode(const QString& code) {
    bool searched = false;
    guarded([&] { searched = register_->selectClientByBarcode(code); }, kMsgReadFailed, lcPos());
    keyed();
    if (searched) memberIdentified();
}

// The entry for numbers from outside the window, such as a finger identification. `searched` says
// that a search took place, not that it found someone; memberIdentified() checks that itself.
void TfrmCashRegister::SelectClientByNumber(const QString& text) {
    bool searched = false;
    guarded([&] { searched = register_->selectClientByNumber(text); }, kMsgReadFailed, lcPos());
    keyed();
    if (searched) memberIdentified();
}

// Opens the check-in window for the client just found. The companion made in the constructor stays
// open beside the register and is reused; the other kind is made for one member and blocks the
// register until it is closed.
void TfrmCashRegister::memberIdentified() {
    const RegisterClient& c = register_->client();
    // A search may find nobody or a company, and there is no check-in for either.
    if (!c.memberSelected()) return;
    if (frmCRCheckin_) {
        if (!c.view().keyNo.isEmpty()) return;  // he holds a key: the companion stays as it is
        frmCRCheckin_->ShowClient(c.clientNo());
        frmCRCheckin_->show();
        frmCRCheckin_->raise();
        return;
    }
    if (!ws().CRcheckin2) return;
    TfrmCRCheckin2 window(data_, c.clientNo(), this);
    window.exec();
    // Redraws once the check-in window is closed, as this method waits for it in exec().
    keyed();
}

// Turns a typed key into the register's action and returns true if the key is used up. Most cases
// click the button on screen, so a disabled button blocks its shortcut too and the handler exists
// only once.
bool TfrmCashRegister::registerKey(QKeyEvent* event) {
    CashRegister& r = *register_;
    const QString text = event->text();
    switch (event->key()) {
    case Qt::Key_PageDown:
        sgPayment->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A pending entry goes before the search. With "1042" in the quick search and nothing
        // pending, Enter presses Go; with a quantity pending it presses ENTER. If neither applies,
        // the key is still used up.
        if (!r.keypad().quickSearch().trimmed().isEmpty() && !sbEnter->isEnabled()) btGo->click();
        else if (sbEnter->isEnabled()) sbEnter->click();
        return true;
    case Qt::Key_Escape:
        sbClose->click();
        return true;
    case Qt::Key_Delete:
        sbClearEnt->click();
        return true;
    case Qt::Key_Up:
        sbRowUp->click();
        return true;
    case Qt::Key_Down:
        sbRowDown->click();
        return true;
    case Qt::Key_Space:
        // The field is hidden until keyed() reads barcodeShown(), so the redraw has to come before
        // setFocus(). Clearing it then gives the scanner an empty field.
        r.showBarcodeField();
        keyed();
        EdBarcode->clear();
        EdBarcode->setFocus();
        return true;
    default:
        break;
    }
    // Keys without a single character, such as Shift or the function keys, are left to the normal
    // handling.
    if (text.size() != 1) return false;
    const QChar c = text.at(0);
    // Both separators are passed on as typed, whatever the workstation's own decimal sign is.
    if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',')) {
        r.digitKey(c);
        keyed();
        return true;
    }
    if (c == QLatin1Char('p') || c == QLatin1Char('P')) {
        // The letter is used up even when the price key is hidden, so it never lands in the quick
        // search as text.
        if (fcPrice->isVisible()) fcPrice->click();
        return true;
    }
    // Without the setting the letter falls through to the end and is returned as not used.
    if ((c == QLatin1Char('m') || c == QLatin1Char('M')) && ws().letKeyCROpen) {
        r.openDrawer();
        return true;
    }
    if (c == QLatin1Char('x') || c == QLatin1Char('*')) {
        sbDigInput->click();
        return true;
    }
    if (c == QLatin1Char('-')) {
        fcSBMinus->click();
        return true;
    }
    return false;
}

// Gets the keys that the focused widget did not take; what the register does not use goes on to
// Qt's own handling.
void TfrmCashRegister::keyPressEvent(QKeyEvent* event) {
    if (!registerKey(event)) QWidget::keyPressEvent(event);
}

// The quick-search field has the focus most of the time: the register's keys typed there work
// as on the keypad (a pending quantity or price takes the digits), editing keys edit the field.
bool TfrmCashRegister::eventFilter(QObject* watched, QEvent* event) {
    // Labels have no clicked signal, so the release of the left button stands in for it.
    if ((watched == lbCard || watched == lbOnCard) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        guarded([&] { register_->cardBalanceClicked(); }, kMsgSaveFailed, lcPos());
        keyed();
        return true;
    }
    if (watched == lbOpen && event->type() == QEvent::MouseButtonDblClick) {
        guarded([&] { register_->openAmountClicked(); }, kMsgSaveFailed, lcPos());
        keyed();
        return true;
    }
    if (watched == edNumQsearch && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Delete is the one that matters here: registerKey() would press CE for it instead of
        // deleting a character in the field.
        const bool edits = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                           key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Tab ||
                           key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Delete;
        // These two characters go straight into the field as text, without passing through the
        // register's shortcuts.
        const bool companyText = key->text() == QLatin1String("C") || key->text() == QLatin1String("o");
        // The answer decides who gets the key. For "5" it is true: the keypad takes the digit, and
        // keyed() writes the result into the field. For "a" it is false, so the field inserts the
        // letter itself and textEdited reports it.
        if (!edits && !companyText) return registerKey(key);
    }
    // The grid would take the register's typed keys for its own search among the lines.
    if (watched == sgPayment && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // The list includes the space, which opens the barcode field. Arrows and Enter are not in
        // it and stay with the grid.
        if (text.size() == 1 && (text.at(0).isDigit() || QStringLiteral("., pPmMx*-").contains(text.at(0)))) {
            registerKey(key);
            // Used up whatever registerKey() answers, so an M without the drawer setting does not
            // start the grid's search either.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmCashRegister::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Puts the cursor in the quick search at once, but only where that field is shown.
    if (ws().PersData) edNumQsearch->setFocus();
}

void TfrmCashRegister::closeEvent(QCloseEvent* event) {
    // No new poll should start once the window is closing; the destructor ends the thread itself.
    TimerCardTimer->stop();
    // Sent before the event is accepted, so listeners still find a complete window; with
    // WA_DeleteOnClose it is deleted afterwards.
    emit registerClosed();
    event->accept();
}

// --- the tab key

void TfrmCashRegister::sbKeyClick() {
    // Moves the sale to a client's tab. With the check-in setting the tab is found by the sale's
    // member, otherwise by the key held to the reader; in both cases the register is told only if
    // lines really moved.
    CashRegister& r = *register_;
    if (!r.readyToHandOver()) return;
    // `args` points to this local sale, so it has to live until the tab windows are closed. Both
    // run in exec() within this method, which ensures that.
    const RegisterSale sale = r.sale();
    TabScreenArgs args;
    args.sale = &sale;
    args.clientName = r.client().view().name;
    // Anyone but a selected member, a company for example, is passed as 0.
    args.clientNo = r.client().memberSelected() ? r.client().clientNo() : 0;
    args.sessionDate = sale.sessionDate.date();
    args.userNo = sale.userNo;
    args.pos = ws().Pos;
    bool moved = false;
    if (ws().CRcheckin) {
        TabKeyChoice choice;
        if (!guarded([&] { choice = ChooseTabScreen(data_, true, sale.memberNo, QString()); }, kMsgReadFailed, lcPos())) return;
        // Without a link to an existing tab the window opens with 0.
        TfrmClientKeys keys(data_, args, choice.link ? choice.link->idLink : 0, this);
        keys.exec();
        moved = keys.LinesMoved;
    } else {
        // The key or wristband held to the reader.
        ReaderPorts* ports = deskReaderPorts();
        // 0 stands for no reader or no key read, and the lookup then gets an empty text instead of
        // "0".
        const std::int64_t code = ports ? ports->ReadTransponderKey() : 0;
        TabKeyChoice choice;
        if (!guarded([&] { choice = ChooseTabScreen(data_, false, 0, code ? QString::number(code) : QString()); }, kMsgReadFailed,
                     lcPos()))
            return;
        // A caption means that no tab can be opened for this key: its text is shown and the sale
        // stays in the register. Without a caption the code below relies on the link being there.
        if (choice.caption) {
            AskYesNo(GetCaption(choice.caption), true);
            return;
        }
        // From here on the tab belongs to the holder of the key, who may be someone other than the
        // register's present client.
        args.clientName = choice.link->values.name;
        args.clientNo = choice.link->values.clientId;
        const TabKeyState key = ports ? TabKeyStateOf(ports->lastMegalockKey()) : TabKeyState();
        TfrmClient tab(data_, args, choice.link->idLink, key, false, this);
        tab.exec();
        moved = tab.LinesMoved;
        // The register gives up the moved sale before the holder is selected as the new client, so
        // the selection does not meet lines that are already on the tab.
        if (moved) r.parked();
        // The key's holder becomes the register's client.
        if (args.clientNo > 0) guarded([&] { r.selectMember(args.clientNo); }, kMsgReadFailed, lcPos());
        keyed();
        return;
    }
    if (moved) r.parked();
    keyed();
}

}  // namespace vd
