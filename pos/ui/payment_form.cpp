#include "pos/ui/payment_form.h"

#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/texts/lookups.h"
#include "pos/pos_log.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

TfrmCashPay* g_current = nullptr;

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, int minHeight = 40) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(minHeight);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* makeAmount(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight);
    QFont f = e->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    e->setFont(f);
    e->setMinimumWidth(160);
    // Typed from the keyboard as from the keypad: a sign, digits, one separator, two decimals.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*([.,][0-9]{0,2})?")), e));
    return e;
}

}  // namespace

TfrmCashPay* TfrmCashPay::current() {
    return g_current;
}

TfrmCashPay::TfrmCashPay(PaymentScreen screen, PaymentScreenHooks hooks, const QString& appDir, QWidget* parent)
    : QDialog(parent), screen_(std::move(screen)), appDir_(appDir) {
    g_current = this;
    setObjectName(QStringLiteral("frmCashPay"));
    setWindowTitle(GetCaption(170));
    // The window answers what the rules ask of it; the booking comes from the caller.
    if (!hooks.showMessage) hooks.showMessage = [](int number) { ShowInfoMessage(number); };
    if (!hooks.processPending) hooks.processPending = [] { QApplication::processEvents(); };
    screen_.setHooks(std::move(hooks));

    auto* root = new QVBoxLayout(this);

    // Who pays and on which day.
    auto* top = new QHBoxLayout;
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setReadOnly(true);
    edName->setFocusPolicy(Qt::ClickFocus);
    DTP = new QDateEdit(this);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    // The quick search by identification number picks who pays.
    lbNumQSearch = new QLabel(GetCaption(451), this);
    lbNumQSearch->setObjectName(QStringLiteral("lbNumQSearch"));
    edNumQsearch = new QLineEdit(this);
    edNumQsearch->setObjectName(QStringLiteral("edNumQsearch"));
    edNumQsearch->setMaximumWidth(130);
    btGo = makeButton(this, "btGo", GetCaption(452), 28);
    top->addWidget(lbNumQSearch);
    top->addWidget(edNumQsearch);
    top->addWidget(btGo);
    top->addWidget(edName, 1);
    top->addWidget(DTP);
    edNumQsearch->installEventFilter(this);
    connect(btGo, &QPushButton::clicked, this, [this] {
        guarded([&] { screen_.btGoClick(edNumQsearch->text()); }, kMsgReadFailed, lcPos());
        showState();
    });
    root->addLayout(top);

    auto* middle = new QHBoxLayout;
    root->addLayout(middle, 1);

    // Amounts and keypad.
    auto* left = new QGridLayout;
    middle->addLayout(left);
    shbAmToCash = new QToolButton(this);
    shbAmToCash->setObjectName(QStringLiteral("shbAmToCash"));
    shbAmToCash->setText(GetCaption(131));
    shbAmReceived = new QToolButton(this);
    shbAmReceived->setObjectName(QStringLiteral("shbAmReceived"));
    shbAmReceived->setText(GetCaption(133));
    auto* returnLabel = new QLabel(GetCaption(132), this);
    for (QToolButton* b : {shbAmToCash, shbAmReceived}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(140);
    }
    shbAmReceived->setChecked(true);
    neAmountCash = makeAmount(this, "neAmountCash");
    neAmountReceived = makeAmount(this, "neAmountReceived");
    neAmountReturn = makeAmount(this, "neAmountReturn");
    neAmountReturn->setReadOnly(true);
    neAmountReturn->setFocusPolicy(Qt::ClickFocus);
    left->addWidget(shbAmToCash, 0, 0);
    left->addWidget(neAmountCash, 0, 1, 1, 2);
    left->addWidget(shbAmReceived, 1, 0);
    left->addWidget(neAmountReceived, 1, 1, 1, 2);
    left->addWidget(returnLabel, 2, 0);
    left->addWidget(neAmountReturn, 2, 1, 1, 2);

    static const char* digitNames[10] = {"db1", "db2", "db3", "db4", "db5", "db6",
                                         "fcShapeBtn46", "fcShapeBtn47", "fcShapeBtn48", "fcShapeBtn49"};
    static const char digitChars[10] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
    auto* keypad = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        QPushButton* k = makeButton(this, digitNames[i], QString(QLatin1Char(digitChars[i])), 44);
        k->setFocusPolicy(Qt::NoFocus);  // typing goes to the amount, not to the key
        digitKeys[size_t(i)] = k;
        const QChar c = QLatin1Char(digitChars[i]);
        connect(k, &QPushButton::clicked, this, [this, c] { typeKey(c); });
        if (i < 9) keypad->addWidget(k, i / 3, i % 3);
    }
    sbDecSep = makeButton(this, "sbDecSep", QString(decimalSeparator()), 44);
    fcSHMinus = makeButton(this, "fcSHMinus", QStringLiteral("-"), 44);
    fcsbClearAmount = makeButton(this, "fcsbClearAmount", QStringLiteral("C"), 44);
    for (QPushButton* k : {sbDecSep, fcSHMinus, fcsbClearAmount}) k->setFocusPolicy(Qt::NoFocus);
    keypad->addWidget(fcSHMinus, 3, 0);
    keypad->addWidget(digitKeys[9], 3, 1);
    keypad->addWidget(sbDecSep, 3, 2);
    keypad->addWidget(fcsbClearAmount, 4, 0, 1, 3);
    connect(sbDecSep, &QPushButton::clicked, this, [this] { typeKey(decimalSeparator()); });
    connect(fcSHMinus, &QPushButton::clicked, this, [this] { typeKey(QLatin1Char('-')); });
    connect(fcsbClearAmount, &QPushButton::clicked, this, [this] {
        keypadTarget()->clear();
        takeTexts();
    });
    left->addLayout(keypad, 3, 0, 1, 3);

    // Payment keys.
    auto* right = new QVBoxLayout;
    middle->addLayout(right, 1);
    auto* fixed = new QGridLayout;
    fcSBCash = makeButton(this, "fcSBCash", GetCaption(142), 56);
    fcSBClubcard = makeButton(this, "fcSBClubcard", GetCaption(129), 56);
    fcSBMonthly = makeButton(this, "fcSBMonthly", GetCaption(130), 56);
    fcSBTobasket = makeButton(this, "fcSBTobasket", GetCaption(1136), 56);
    fcSBFrombasket = makeButton(this, "fcSBFrombasket", GetCaption(1137), 56);
    fcPoints = makeButton(this, "fcPoints", GetCaption(1442), 56);
    fixed->addWidget(fcSBCash, 0, 0);
    fixed->addWidget(fcSBClubcard, 0, 1);
    fixed->addWidget(fcSBMonthly, 0, 2);
    fixed->addWidget(fcSBTobasket, 1, 0);
    fixed->addWidget(fcSBFrombasket, 1, 1);
    fixed->addWidget(fcPoints, 1, 2);
    fcGetons = makeButton(this, "fcGetons", GetCaption(1818), 56);
    fixed->addWidget(fcGetons, 2, 0);
    right->addLayout(fixed);

    auto* cards = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "pmbtn" + QByteArray::number(i + 1);
        QPushButton* b = makeButton(this, name.constData(), QString(), 56);
        b->setIconSize(QSize(62, 40));
        PayButtons[size_t(i)] = b;
        cards->addWidget(b, i / 4, i % 4);
        connect(b, &QPushButton::clicked, this, [this, i] { run([this, i] { return screen_.cardButtonClick(i); }); });
    }
    right->addLayout(cards);

    pnSpec = new QWidget(this);
    pnSpec->setObjectName(QStringLiteral("pnSpec"));
    auto* spec = new QGridLayout(pnSpec);
    spec->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "shb" + QByteArray::number(i + 1);
        QPushButton* b = makeButton(pnSpec, name.constData(), QString());
        SpecButtons[size_t(i)] = b;
        spec->addWidget(b, i / 4, i % 4);
        connect(b, &QPushButton::clicked, this, [this, i] { run([this, i] { return screen_.specClick(i + 1); }); });
    }
    sbUp = makeButton(pnSpec, "sbUp", QStringLiteral("\u25B2"));
    sbDown = makeButton(pnSpec, "sbDown", QStringLiteral("\u25BC"));
    spec->addWidget(sbUp, 0, 4);
    spec->addWidget(sbDown, 1, 4);
    connect(sbUp, &QPushButton::clicked, this, [this] {
        screen_.sbUpClick();
        showState();
    });
    connect(sbDown, &QPushButton::clicked, this, [this] {
        screen_.sbDownClick();
        showState();
    });
    right->addWidget(pnSpec);
    right->addStretch(1);

    // Status line and the closing row.
    fcLbBooked = new QLabel(this);
    fcLbBooked->setObjectName(QStringLiteral("fcLbBooked"));
    QFont statusFont = fcLbBooked->font();
    statusFont.setBold(true);
    statusFont.setPointSize(statusFont.pointSize() + 4);
    fcLbBooked->setFont(statusFont);
    root->addWidget(fcLbBooked);
    auto* bottom = new QHBoxLayout;
    fcInvoice = makeButton(this, "fcInvoice", GetCaption(877));
    fcbPrint = makeButton(this, "fcbPrint", GetCaption(30));
    fcXState = makeButton(this, "fcXState", QStringLiteral("X-State"));
    fcOpen = makeButton(this, "fcOpen", GetCaption(343));
    sbClose = makeButton(this, "sbClose", GetCaption(92));
    for (QPushButton* b : {fcInvoice, fcbPrint, fcXState, fcOpen}) bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(sbClose);
    root->addLayout(bottom);

    connect(fcSBCash, &QPushButton::clicked, this, [this] { run([this] { return screen_.fcSBCashClick(); }); });
    connect(fcSBClubcard, &QPushButton::clicked, this, [this] { run([this] { return screen_.fcSBClubcardClick(); }); });
    connect(fcSBMonthly, &QPushButton::clicked, this, [this] { run([this] { return screen_.fcSBMonthlyClick(); }); });
    connect(fcSBTobasket, &QPushButton::clicked, this, [this] { run([this] { return screen_.pmClick(pmBASKET); }); });
    connect(fcPoints, &QPushButton::clicked, this, [this] { run([this] { return screen_.fcPointsClick(); }); });
    connect(fcGetons, &QPushButton::clicked, this, [this] { run([this] { return screen_.pmClick(screen_.TokensMethod); }); });
    connect(fcOpen, &QPushButton::clicked, this, [this] { screen_.fcOpenClick(); });
    connect(fcInvoice, &QPushButton::clicked, this, [this] { run([this] { return screen_.fcInvoiceClick(); }); });
    connect(fcXState, &QPushButton::clicked, this, [this] {
        guarded([&] { screen_.fcXStateClick(); }, kMsgReadFailed, lcPos());
    });
    connect(fcbPrint, &QPushButton::clicked, this, [this] {
        takeTexts();
        guarded([&] { screen_.fcbPrintClick(); }, kMsgSaveFailed, lcPos());
        showState();
    });
    connect(sbClose, &QPushButton::clicked, this, [this] {
        takeTexts();
        if (screen_.sbCloseClick()) accept();
        else showState();
    });
    connect(neAmountCash, &QLineEdit::textEdited, this, [this] { takeTexts(); });
    connect(neAmountReceived, &QLineEdit::textEdited, this, [this] { takeTexts(); });
    connect(DTP, &QDateEdit::dateChanged, this, [this](const QDate& d) { screen_.SetPayDate(d); });

    // Tab order: what is typed, then how it is paid, then closing.
    QWidget* order[] = {neAmountReceived, neAmountCash, fcSBCash, fcSBClubcard, fcSBMonthly, fcSBTobasket,
                        fcPoints};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    QWidget* last = fcPoints;
    for (QPushButton* b : PayButtons) setTabOrder(last, b), last = b;
    for (QPushButton* b : SpecButtons) setTabOrder(last, b), last = b;
    setTabOrder(last, fcInvoice);
    setTabOrder(fcInvoice, fcbPrint);
    setTabOrder(fcbPrint, sbClose);

    DTP->setDate(screen_.payDate);
    ApplyLanguageCharset(this);
    showCards();
    // A free amount (club-card credit, minute card) is typed first: its field switch is down.
    if (screen_.buttons.amountEditable) shbAmToCash->setChecked(true);
    showState();
    if (screen_.buttons.amountEditable) neAmountCash->setFocus();
    else neAmountReceived->setFocus();
}

void TfrmCashPay::done(int result) {
    // The points the sale earned are booked as the screen closes, whatever closes it.
    guarded([&] { screen_.FormClose(); }, kMsgSaveFailed, lcPos());
    QDialog::done(result);
}

TfrmCashPay::~TfrmCashPay() {
    if (g_current == this) g_current = nullptr;
}

void TfrmCashPay::SelectClientByCardCode(qint64 code) {
    guarded([&] { screen_.SelectClientByCardCode(code); }, kMsgReadFailed, lcPos());
    showState();
}

void TfrmCashPay::showCards() {
    // A card shows its picture; without one (not installed, unreadable) it shows the method's
    // name, so a missing file never keeps the screen from opening.
    const PayCardLayout& layout = screen_.buttons.cards;
    for (size_t i = 0; i < 8; ++i) {
        QPushButton* b = PayButtons[i];
        const PayCard& card = layout.cards[i];
        // A method the club has not set up (or deleted) gets no card.
        const PayMethodInfo* m = card.method ? screen_.method(card.method) : nullptr;
        b->setVisible(m != nullptr);
        if (!m) continue;
        const QString name = PaymentMethodListName(m->id, m->name);
        QPixmap picture;
        if (!screen_.TabPayment) {
            const QString path = CardPicturePath(appDir_, card.method);
            if (QFileInfo::exists(path)) picture.load(path);
        }
        if (picture.isNull()) {
            b->setIcon(QIcon());
            b->setText(name);
        } else {
            b->setIcon(QIcon(picture));
            b->setText(QString());
        }
        b->setToolTip(name);
        b->setAccessibleName(name);
    }
}

void TfrmCashPay::showState() {
    const PaymentScreen& s = screen_;
    const PayButtonStates& st = s.buttons;
    edName->setText(s.clientName);
    neAmountCash->setText(s.amountCashText);
    neAmountReceived->setText(s.receivedText);
    neAmountReturn->setText(s.returnText);
    neAmountCash->setReadOnly(!st.amountEditable);
    shbAmToCash->setEnabled(st.amountEditable);
    if (!st.amountEditable) shbAmReceived->setChecked(true);
    fcSHMinus->setVisible(st.minusVisible);
    DTP->setVisible(st.dateVisible);

    fcSBCash->setVisible(st.cashVisible);
    fcSBCash->setEnabled(st.cashEnabled);
    fcSBClubcard->setVisible(st.clubCardVisible);
    fcSBClubcard->setEnabled(st.clubCardEnabled);
    fcSBMonthly->setVisible(st.monthlyVisible);
    fcSBMonthly->setEnabled(st.monthlyEnabled);
    fcSBTobasket->setVisible(st.toBasketVisible);
    fcPoints->setVisible(st.pointsVisible);
    fcPoints->setEnabled(st.pointsEnabled);
    fcPoints->setText(st.pointsEnabled ? GetCaption(1442) + QLatin1Char(' ') +
                                             FormatMoneyEuroSuffix(s.pointsValue().toDouble())
                                       : GetCaption(1442));
    fcGetons->setVisible(st.tokensKeyVisible);
    // Taking basket items is reached from screens that are not wired to this one yet; the receipt
    // key shows when the caller gave the screen a printer.
    fcSBFrombasket->setVisible(false);
    fcbPrint->setVisible(s.printWired());
    fcbPrint->setEnabled(st.printEnabled);
    // The X-state reads the cash register's session: only a sale from the register shows it.
    fcXState->setVisible(s.xStateWired() && s.environment().cashRegisterOpen);
    fcXState->setEnabled(st.xStateEnabled);
    // The invoice key: while no invoice belongs to the screen, when the caller can make one.
    fcInvoice->setVisible(st.invoiceVisible && s.invoiceWired());
    fcInvoice->setEnabled(st.invoiceEnabled && s.InvoiceID <= 0);
    fcOpen->setVisible(st.openVisible && s.drawerWired());

    for (size_t i = 0; i < 8; ++i) PayButtons[i]->setEnabled(st.cards.cards[i].enabled);
    pnSpec->setVisible(st.specPanelVisible);
    for (size_t i = 0; i < 8; ++i) {
        SpecButtons[i]->setText(s.SpecCaptions[i]);
        SpecButtons[i]->setVisible(s.SpecPayIDs[i] != 0);
    }
    sbUp->setVisible(s.SpecPageCount > 1);
    sbDown->setVisible(s.SpecPageCount > 1);
    sbUp->setEnabled(s.SpecPage < s.SpecPageCount - 1);
    sbDown->setEnabled(s.SpecPage > 0);

    QString color;
    if (s.statusCaption == kCapRefused) color = QStringLiteral("red");
    else if (s.statusCaption == kCapBookedOk) color = QStringLiteral("green");
    else if (s.statusCaption == kCapBasketReceiptAtClose) color = QStringLiteral("#b8a000");
    fcLbBooked->setText(s.statusCaption ? GetCaption(s.statusCaption) : QString());
    fcLbBooked->setStyleSheet(color.isEmpty() ? QString() : QStringLiteral("color: %1").arg(color));
}

void TfrmCashPay::takeTexts() {
    screen_.amountCashText = neAmountCash->text();
    screen_.receivedText = neAmountReceived->text();
}

void TfrmCashPay::run(const std::function<PayStep()>& press) {
    takeTexts();
    PayStep step;
    // A booking error is shown by number; what the booking refused leaves the screen as it was.
    guarded([&] { step = press(); }, kMsgSaveFailed, lcPos());
    showState();
    if (step.close) accept();
}

QLineEdit* TfrmCashPay::keypadTarget() const {
    return shbAmToCash->isChecked() && screen_.buttons.amountEditable ? neAmountCash : neAmountReceived;
}

void TfrmCashPay::typeKey(QChar key) {
    QLineEdit* target = keypadTarget();
    if (!PaymentScreen::keypadAccepts(target->text(), key, decimalSeparator())) return;
    target->insert(QString(key));
    takeTexts();
}

bool TfrmCashPay::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the quick-search field searches; it never reaches the screen's Enter, which pays.
    if (watched == edNumQsearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btGo->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCashPay::keyPressEvent(QKeyEvent* event) {
    // Enter pays the typed amount in cash, as the cash key nearest the keypad.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && fcSBCash->isVisible() &&
        fcSBCash->isEnabled()) {
        fcSBCash->click();
        return;
    }
    if ((event->text() == QLatin1String("m") || event->text() == QLatin1String("M")) &&
        screen_.environment().letKeyCROpen) {
        screen_.fcOpenClick();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        sbClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace vd
