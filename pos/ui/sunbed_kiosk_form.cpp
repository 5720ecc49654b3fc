/*
 * Runs the sun-bed kiosk: a full-screen welcome with up to eight bed buttons, and a booking screen
 * where minutes are chosen and paid. A scanned code, a barcode or a polled card becomes a
 * SunbedKioskUser in greet; touching a bed lets ChooseSunbed decide whether the booking screen
 * opens for that user. The booking screen leaves amounts and minutes to logic_, feeds it coins,
 * keys and choices, and redraws from it through show_. Its finished signal brings the kiosk back
 * to the welcome state. One booking screen serves all users in turn, so Prepare must run before
 * each showing, and money left in logic_ can carry over to the next use.
 */
#include "pos/ui/sunbed_kiosk_form.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/base/app_paths.h"
#include "core/base/languages.h"
#include "core/db/data_module.h"
#include "core/frame/windows_colors.h"
#include "core/letters/rtf_reader.h"
#include "core/letters/template_merge.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_frame_module.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "pos/pos_log.h"
#include "platform/chip_card.h"
#include "resources/coin_acceptor_component.h"
#include "resources/sunbenches.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace vd {

namespace {

// Becomes null by itself when the kiosk is deleted, so instance() cannot return a dead window.
QPointer<TfrmCliSun> g_kiosk;

// Each argument fills the lowest-numbered marker still open: a text %1 of %2 with 3 and 8 becomes
// 3 of 8.
QString message(int number, const QStringList& args = {}) {
    QString t = GetMessageText(number);
    for (const QString& a : args) t = t.arg(a);
    return t;
}

// The plan supplies the kind of box for the number; its text is then replaced by the one with the
// arguments filled in. The result is the user's answer.
int showText(int number, const QStringList& args, MessageBoxKind kind = MessageBoxKind::Information) {
    MessageBoxPlan plan = kind == MessageBoxKind::Confirmation ? planConfirmMessage(number) : planInfoMessage(number);
    plan.text = message(number, args);
    return ShowMessagePlan(plan);
}

QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// An entry a scanner or keyboard types into unseen: it keeps the focus, not the eye.
void makeUnseenEntry(QLineEdit* e) {
    // One pixel rather than hidden, because a hidden field cannot hold the keyboard focus and
    // would miss the scanner's keystrokes.
    e->setFixedSize(1, 1);
    e->setFrame(false);
    e->setStyleSheet(QStringLiteral("background: transparent; color: transparent; border: none;"));
}

// The greetings and hints of the kiosk in the club's orange-blue ($FF8000).
constexpr const char* kGreetingStyle = "color: #0080FF;";

// Built afresh for each start and close, so the access level is that of the user logged in at that
// moment. Answer 6 alone counts as consent.
SunbedBookingHooks bookingHooks() {
    SunbedBookingHooks h;
    h.confirm = [](int number, const QStringList& args) { return showText(number, args, MessageBoxKind::Confirmation) == 6; };
    h.accessLevel = int(CurrentUser().AccessLevel);
    return h;
}

}  // namespace

// --- the booking and payment screen

TfrmCliSunReserv::TfrmCliSunReserv(TData& data, QWidget* parent, KioskClock clock, std::unique_ptr<CoinAcceptor> device)
    : QDialog(parent), data_(data), clock_(std::move(clock)), logic_(data) {
    // Builds the screen once for the kiosk's lifetime. No bed or user is known yet: Prepare fills
    // in the labels, sets the range of minutes and switches the acceptor on.
    setObjectName(QStringLiteral("frmCliSunReserv"));
    setWindowModality(Qt::ApplicationModal);
    const WorkstationSettings& s = ws();
    // A device handed in takes precedence; without one the serial acceptor from the workstation
    // settings is used.
    tl6 = new TrstTL6(device ? std::move(device) : MakeSerialCoinAcceptor(s), this);
    tl6->setObjectName(QStringLiteral("tl6"));
    tl6->SetTimerDelay(s.Coinreaderperiod);
    tl6->SetComPort(s.CoinReaderPort);
    // The coins and notes each channel takes, as the coin-reader settings chose them.
    const CoinChannels channels = CoinChannelsFromSettings(s);
    // Channels count from 1 and the arrays from 0: coin channel 1 takes coins[0], channel 6 takes
    // coins[5].
    for (int i = 1; i <= 6; ++i) tl6->SetCoin(i, channels.coins[size_t(i - 1)]);
    for (int i = 1; i <= 4; ++i) tl6->SetNote(i, channels.notes[size_t(i - 1)]);
    connect(tl6, &TrstTL6::OnNewCredit, this, [this] {
        // updating_ keeps a credit signal raised during this handling from being booked a second
        // time. It is released before show_, which sets it for its own work.
        if (updating_) return;
        updating_ = true;
        logic_.NewCredit(tl6->Credit(), tl6->Channels());
        idleSeconds_ = 0;
        updating_ = false;
        show_();
    });

    // An acceptor that cannot be enabled takes nothing: the user is told before he inserts.
    connect(tl6, &TrstTL6::OnError, this, [this](int, const QString&) { lbInsert->setText(message(kMsgSunbedNoMoneyTaken)); });

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbSkinType = label(this, "lbSkinType");
    lbInsert = label(this, "lbInsert");
    top->addWidget(lbSkinType);
    top->addWidget(lbInsert, 1);
    root->addLayout(top);
    reInfo = new QTextEdit(this);
    reInfo->setObjectName(QStringLiteral("reInfo"));
    reInfo->setReadOnly(true);
    reInfo->setFocusPolicy(Qt::NoFocus);
    root->addWidget(reInfo);
    REregul = new QTextEdit(this);
    REregul->setObjectName(QStringLiteral("REregul"));
    REregul->setReadOnly(true);
    REregul->setFocusPolicy(Qt::NoFocus);
    {
        QString text;
        // If the loading fails, text stays empty and the field is simply blank.
        guarded([&] { LoadTemplateFile(data_, 7, QString(), text); }, kMsgSunbedNotBooked, lcPos());
        if (IsRtfText(text)) ReadRtfInto(*REregul->document(), text);
        else REregul->setPlainText(text);
    }
    root->addWidget(REregul);
    nEdbarCode = new QLineEdit(this);
    nEdbarCode->setObjectName(QStringLiteral("nEdbarCode"));
    makeUnseenEntry(nEdbarCode);
    root->addWidget(nEdbarCode);
    // A card scanned while the screen is open identifies at the kiosk, as on its own entry.
    connect(nEdbarCode, &QLineEdit::returnPressed, this, [this] {
        // The field is emptied before the code is used, so the next scan does not append to this
        // one. Identification goes through the kiosk, whose greet then prepares this screen again
        // for the new user.
        const QString t = nEdbarCode->text().trimmed();
        nEdbarCode->clear();
        TfrmCliSun* kiosk = TfrmCliSun::instance();
        if (t.isEmpty() || !kiosk) return;
        // As a barcode the text is kept character by character; otherwise it is read as a number,
        // so 0012 becomes 12 and a text that is no number becomes 0.
        if (ws().Use2BarCode) kiosk->IdentifyByBarcode(t);
        else kiosk->IdentifyByIDMethod(t.toLongLong());
    });

    auto* grid = new QGridLayout;
    lbEntered = label(this, "lbEntered", GetCaption(993));
    stEntered = label(this, "stEntered", FormatMoney(Money()));
    lbMinutes = label(this, "lbMinutes", GetCaption(992));
    stMinutes = new QSpinBox(this);
    stMinutes->setObjectName(QStringLiteral("stMinutes"));
    stMinutes->setRange(0, 999);
    DBText = label(this, "DBText");
    fcUp = button(this, "fcUp", QStringLiteral("\u25B2"));
    fcDown = button(this, "fcDown", QStringLiteral("\u25BC"));
    lbRecom = label(this, "lbRecom", GetCaption(988));
    stRecom = label(this, "stRecom");
    lbmax = label(this, "lbmax", QStringLiteral("max"));
    stmax = label(this, "stmax");
    lbMin = label(this, "lbMin", QStringLiteral("min"));
    stMin = label(this, "stMin");
    grid->addWidget(lbEntered, 0, 0);
    grid->addWidget(stEntered, 0, 1);
    grid->addWidget(label(this, "lbEuro", QStringLiteral("\u20AC")), 0, 2);
    grid->addWidget(lbMinutes, 1, 0);
    grid->addWidget(stMinutes, 1, 1);
    grid->addWidget(DBText, 2, 0);
    grid->addWidget(fcUp, 2, 1);
    grid->addWidget(fcDown, 2, 2);
    grid->addWidget(lbRecom, 3, 0);
    grid->addWidget(stRecom, 3, 1);
    grid->addWidget(lbmax, 4, 0);
    grid->addWidget(stmax, 4, 1);
    grid->addWidget(lbMin, 5, 0);
    grid->addWidget(stMin, 5, 1);
    root->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    fcShapeBtn1 = button(this, "fcShapeBtn1", QStringLiteral("START"));
    fcClose = button(this, "fcClose", GetCaption(92));
    buttons->addWidget(fcShapeBtn1);
    buttons->addWidget(fcClose);
    root->addLayout(buttons);
    setTabOrder(stMinutes, fcUp);
    setTabOrder(fcUp, fcDown);
    setTabOrder(fcDown, fcShapeBtn1);
    setTabOrder(fcShapeBtn1, fcClose);

    connect(stMinutes, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        // show_ and Prepare change this box themselves; without the test their values would count
        // as the user's choice. After a real choice show_ writes back the minutes logic_ holds, so
        // the box follows the logic even where that differs from what was typed.
        if (updating_) return;
        idleSeconds_ = 0;
        logic_.SetChosenMinutes(v);
        show_();
    });
    // Up moves money from the member's card into the entered amount, down moves it back. Both
    // appear for identified members alone; see Prepare.
    connect(fcUp, &QPushButton::clicked, this, [this] {
        idleSeconds_ = 0;
        logic_.MoneyFromCard();
        show_();
    });
    connect(fcDown, &QPushButton::clicked, this, [this] {
        idleSeconds_ = 0;
        logic_.MoneyToCard();
        show_();
    });
    connect(fcShapeBtn1, &QPushButton::clicked, this, [this] { fcShapeBtn1Click(); });
    connect(fcClose, &QPushButton::clicked, this, [this] { fcCloseClick(); });
    TimSec = new QTimer(this);
    TimSec->setObjectName(QStringLiteral("TimSec"));
    TimSec->setInterval(1000);
    connect(TimSec, &QTimer::timeout, this, [this] { TimSecTimer(); });
}

// Switches the acceptor off while tl6 still exists: as a child it is deleted after this body.
TfrmCliSunReserv::~TfrmCliSunReserv() { tl6->Close(); }

// Starts a use for one bed and one user, and also restarts it when another user identifies himself
// while the screen is open. logic_ is prepared first, since the labels, the range and the acceptor
// are all set from it.
void TfrmCliSunReserv::Prepare(const TSunbedPanel& panel, const SunbedKioskUser& user) {
    bookedLine_ = 0;
    idleSeconds_ = 0;
    guarded([&] { logic_.Prepare(panel, user, clock_()); }, kMsgSunbedNotBooked, lcPos());
    reInfo->setPlainText(panel.Info);
    const bool member = user.identifiedMember;
    fcUp->setVisible(member);
    fcDown->setVisible(member);
    DBText->setVisible(member);
    lbSkinType->setText(message(kMsgSunbedSkinType, {QString::number(logic_.user().skinType)}));
    // Narrowing the range can change the value: a box at 20 drops to 15 when the new maximum is
    // 15. The flag keeps that from being taken as a choice of 15 minutes.
    updating_ = true;
    stMinutes->setRange(0, std::max(0, logic_.MaxMinutes()));
    updating_ = false;
    lbInsert->setText(message(logic_.takesMoney() ? kMsgSunbedInsertMoney : kMsgSunbedNoMoneyTaken));
    stRecom->setText(QString::number(logic_.RecommendedMinutes()));
    stmax->setText(QString::number(logic_.MaxMinutes()));
    stMin->setText(QString::number(logic_.MinMinutes()));
    // Money only where it can be booked: an open cash session and an acceptor.
    if (logic_.takesMoney()) {
        // The credit is set before the acceptor is switched on, because each later coin reports
        // the total and not its own amount. Money carried over would otherwise be missing from the
        // next total.
        tl6->SetCredit(logic_.AcceptorCredit());
        tl6->Reconnect();
    } else {
        tl6->Close();
    }
    TimSec->start();
    // Shows the new amounts and also passes them to the kiosk's welcome screen through
    // enteredChanged.
    show_();
    nEdbarCode->setFocus();
}

void TfrmCliSunReserv::AcceptorOff() { tl6->Close(); }

// The one place where amounts and minutes go from logic_ to the screen. updating_ stops setValue
// from coming back as a user's choice; the signal goes out after the flag is released.
void TfrmCliSunReserv::show_() {
    updating_ = true;
    stMinutes->setValue(logic_.ChosenMinutes());
    const QString entered = FormatMoney(logic_.EnteredMoney());
    stEntered->setText(entered);
    DBText->setText(FormatMoney(logic_.CardBalance()));
    updating_ = false;
    emit enteredChanged(entered);
}

void TfrmCliSunReserv::fcShapeBtn1Click() {
    idleSeconds_ = 0;
    SunbedStartOutcome o;
    SunbedBookingHooks hooks = bookingHooks();
    // Printing is attached only when the workstation prints tickets. It has its own guarded, so a
    // failed printout is handled here and does not break off the booking in Start.
    if (ws().PrintResTicket)
        hooks.printTanningTicket = [](TData& data, int lineId) {
            guarded([&] { PrintTanningTicketOfLine(data, lineId); }, kMsgSunbedNotBooked, lcPos());
        };
    guarded([&] { o = logic_.Start(clock_(), hooks); }, kMsgSunbedNotBooked, lcPos());
    // Without a booking the screen stays open, with the reason shown if there is one, so the user
    // can change the minutes or add money.
    if (!o.booked()) {
        if (o.message != 0) showText(o.message, o.args);
        return;
    }
    // Stored before the closing, because accept() runs the kiosk's finished handler at once, and
    // that handler asks whether something was booked.
    bookedLine_ = o.lineId;
    fcCloseClick();
}

void TfrmCliSunReserv::fcCloseClick() { closeUse(true); }

// Settles the use and then closes. logic_ can answer kSunbedStayOpen, which leaves everything as
// it is; another number is shown as a message but does not stop the closing. `ask` tells it
// whether someone is there to answer questions.
void TfrmCliSunReserv::closeUse(bool ask) {
    int failed = 0;
    guarded([&] { failed = logic_.Close(bookingHooks(), clock_(), ask); }, kMsgSunbedNotBooked, lcPos());
    if (failed == kSunbedStayOpen) {
        idleSeconds_ = 0;
        return;
    }
    if (failed != 0) showText(failed, {});
    // Only money a failed booking could not take stays in the acceptor.
    tl6->SetCredit(logic_.AcceptorCredit());
    TimSec->stop();
    tl6->Close();
    // Runs before accept(), so the welcome screen already has the remaining amount when it
    // returns.
    show_();
    accept();
}

void TfrmCliSunReserv::TimSecTimer() {
    // Ticks while the screen is hidden do not count. With SBCliTimeout at 60 the use ends on the
    // 60th tick without a touch; 0 or less is treated as 1 second.
    if (!isVisible()) return;
    // Walking away ends the use; it never starts a session nobody asked for.
    if (++idleSeconds_ >= std::max(1, ws().SBCliTimeout)) {
        // Cleared before closing, so that a tick arriving while closeUse is still busy starts a
        // new count instead of closing again.
        idleSeconds_ = 0;
        closeUse(false);  // nobody is there to answer
    }
}

void TfrmCliSunReserv::keyPressEvent(QKeyEvent* e) {
    // QDialog would answer Escape with reject(), which hides the screen without settling the money
    // or switching off the acceptor.
    if (e->key() == Qt::Key_Escape) {
        fcCloseClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

// --- the kiosk

TfrmCliSun::TfrmCliSun(TData& data, QWidget* parent, KioskClock clock, std::unique_ptr<CoinAcceptor> device)
    : QDialog(parent), data_(data), clock_(std::move(clock)) {
    // The order matters: widgets and timers first, then the booking screen, then the beds, and
    // ResetScreen last, since it uses all of them.
    setObjectName(QStringLiteral("frmCliSun"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::FramelessWindowHint);
    g_kiosk = this;
    auto* root = new QVBoxLayout(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* welcome = new QVBoxLayout(Panel1);
    LbHello = label(Panel1, "LbHello");
    RxClock1 = label(Panel1, "RxClock1");
    stEntered = label(Panel1, "stEntered", FormatMoney(Money()));
    Lbucan = label(Panel1, "Lbucan", message(kMsgSunbedHint));
    nEdbarCode = new QLineEdit(Panel1);
    nEdbarCode->setObjectName(QStringLiteral("nEdbarCode"));
    makeUnseenEntry(nEdbarCode);
    LbHello->setStyleSheet(QString::fromLatin1(kGreetingStyle));
    welcome->addWidget(LbHello);
    welcome->addWidget(RxClock1);
    welcome->addWidget(stEntered);
    welcome->addWidget(label(Panel1, "lbEuro1", QStringLiteral("\u20AC")));
    welcome->addWidget(Lbucan);
    welcome->addWidget(nEdbarCode);
    re = new QTextEdit(Panel1);
    re->setObjectName(QStringLiteral("re"));
    re->setReadOnly(true);
    re->setFocusPolicy(Qt::NoFocus);
    re->setVisible(false);
    welcome->addWidget(re, 1);
    welcome->addStretch();
    root->addWidget(Panel1, 1);
    auto* beds = new QGridLayout;
    // Four buttons to a row: index 5 is Pan6, in the second row and second column. They stay
    // hidden until a panel in use is assigned to them.
    for (int i = 0; i < 8; ++i) {
        Pan[size_t(i)] = button(this, "", QString());
        Pan[size_t(i)]->setObjectName(QStringLiteral("Pan%1").arg(i + 1));
        Pan[size_t(i)]->setVisible(false);
        Pan[size_t(i)]->setMinimumHeight(140);  // a bed is touched, not clicked
        beds->addWidget(Pan[size_t(i)], i / 4, i % 4);
        connect(Pan[size_t(i)], &QPushButton::clicked, this, [this, i] { Pan1Click(i); });
    }
    root->addLayout(beds);
    connect(nEdbarCode, &QLineEdit::returnPressed, this, [this] {
        const QString t = nEdbarCode->text().trimmed();
        nEdbarCode->clear();
        if (t.isEmpty()) return;
        if (ws().Use2BarCode) IdentifyByBarcode(t);
        else IdentifyByIDMethod(t.toLongLong());
    });
    Tcarrier = new QTimer(this);
    Tcarrier->setObjectName(QStringLiteral("Tcarrier"));
    Tcarrier->setSingleShot(true);
    connect(Tcarrier, &QTimer::timeout, this, [this] {
        // The time limit must not drop the user in the middle of a booking. While that screen is
        // open the timer is armed again, and the screen's own idle count decides when the use
        // ends.
        if (booking_ && booking_->isVisible()) armCarrier(ws().ReservTimeout * 1000);
        else ResetScreen();
    });
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] {
        SunbedCardPoll::Result r;
        // The poll reports a change as an action: a card read, a card refused or a reset. A
        // refused card is turned into a refused user, so greet handles it like an unknown code.
        guarded([&] { r = cardPoll_.Tick(data_, CardReader()); }, kMsgSunbedNotBooked, lcPos());
        switch (r.action) {
        case SunbedCardPoll::Action::Identify: {
            SunbedKioskUser u;
            guarded([&] { u = IdentifySunbedMember(data_, r.memberNumber); }, kMsgSunbedNotBooked, lcPos());
            greet(u);
            break;
        }
        case SunbedCardPoll::Action::Refuse: {
            SunbedKioskUser u;
            u.refused = true;
            u.greeting = kMsgSunbedUnknownCode;
            greet(u);
            break;
        }
        case SunbedCardPoll::Action::Reset: ResetScreen(); break;
        case SunbedCardPoll::Action::None: break;
        }
    });
    if (CardReader()) Timer1->start();
    clockTimer = new QTimer(this);
    clockTimer->setInterval(1000);
    connect(clockTimer, &QTimer::timeout, this, [this] { RxClock1GetTime(); });

    booking_ = new TfrmCliSunReserv(data_, this, clock_, std::move(device));
    connect(booking_, &TfrmCliSunReserv::enteredChanged, this, [this](const QString& text) {
        stEntered->setText(text);
        // The hint about money shows only while there is an amount to use.
        Lbucan->setVisible(booking_->logic().EnteredMoney() > Money());
    });
    connect(booking_, &QDialog::finished, this, [this] {
        // The booked bed is read again at once; otherwise its button would show the old state
        // until the next minute. It is found by ResID, as the panel in logic_ is not the entry in
        // panels_.
        if (booking_->Booked()) {
            for (TSunbedPanel& p : panels_)
                if (p.ResID == booking_->logic().panel().ResID) {
                    guarded([&] { ShowSunbedPanelState(data_, p, GetSunbedStateByBookTime(data_, p.ResID, clock_()), clock_()); },
                            kMsgSunbedNotBooked, lcPos());
                }
        }
        for (size_t i = 0; i < panels_.size(); ++i) showPanel(int(i));
        // The booking screen is hidden by now, so this also switches off the acceptor and forgets
        // the user.
        ResetScreen();
    });
    guarded([&] {
        // panels_, names_ and Pan belong together by index, so there must not be more panels than
        // the eight buttons.
        panels_ = LoadSunbedKioskPanels(data_, clock_());
        for (size_t i = 0; i < panels_.size(); ++i) {
            const TSunbedPanel& p = panels_[i];
            names_.push_back(SunbedResourceName(data_, p.ResID));
            // The bench's picture from the pictures' folder, when it is there.
            const std::optional<QVariantMap> bench = SunbenchRow(data_, p.SunbedID);
            const QString picture = bench ? SunbenchPicturePath(data_, bench->value(QStringLiteral("Picture")).toString()) : QString();
            if (!picture.isEmpty() && QFileInfo(picture).isFile()) {
                Pan[i]->setIcon(QIcon(picture));
                Pan[i]->setIconSize(QSize(96, 96));
            }
        }
    }, kMsgSunbedNotBooked, lcPos());
    for (size_t i = 0; i < panels_.size(); ++i) showPanel(int(i));
    ResetScreen();
    // Shows the time at once; the timer would leave the clock blank for its first second.
    RxClock1GetTime();
    clockTimer->start();
}

// The booking screen is a child and is deleted after this body, so its amount can still be read
// here.
TfrmCliSun::~TfrmCliSun() {
    // Money an anonymous user left for the next one is in the cash box but booked nowhere.
    if (const Money left = booking_->logic().EnteredMoney(); left > Money())
        qCWarning(lcPos).noquote() << "the sun-bed kiosk closed with" << FormatMoney(left) << "entered and not booked";
}

TfrmCliSun* TfrmCliSun::instance() { return g_kiosk.data(); }

// Starting a running timer restarts it, so each identification gives the full time again. A
// setting of 0 still gives a valid delay of 1 ms.
void TfrmCliSun::armCarrier(int ms) { Tcarrier->start(std::max(1, ms)); }

// Returns to the state before anyone identified himself. It also runs when the kiosk opens, when a
// booking closes and when the time limit ends.
void TfrmCliSun::ResetScreen() {
    user_ = SunbedKioskUser{};
    LbHello->setText(message(kMsgSunbedWelcome));
    Lbucan->setVisible(false);
    nEdbarCode->clear();
    // An open booking screen keeps its acceptor, since its user may still be inserting money.
    if (booking_ && !booking_->isVisible()) booking_->AcceptorOff();
    // The club's welcome text, when it has one for this language, fills the screen until
    // someone identifies himself.
    const QString welcome = QDir(programFolder()).filePath(data_.UILanguage + QStringLiteral("/88.rtf"));
    // Both must hold: the language is a known one and its file exists. The file is read at each
    // reset, so a replaced text appears without restarting the kiosk.
    const bool hasWelcome = LanguageNames().contains(data_.UILanguage, Qt::CaseInsensitive) && QFileInfo::exists(welcome);
    if (hasWelcome) {
        QFile f(welcome);
        // Latin-1 maps each byte to the character of the same number, so the RTF reader gets the
        // file's bytes unchanged.
        if (f.open(QIODevice::ReadOnly)) ReadRtfInto(*re->document(), QString::fromLatin1(f.readAll()));
    }
    // Where nobody needs to identify himself the beds stay within reach.
    showWelcomeText(hasWelcome && !ws().SBNoCard);
    nEdbarCode->setFocus();
}

void TfrmCliSun::showWelcomeText(bool shown) {
    // Remembered for showPanel, which the clock runs each second and which would otherwise bring
    // the beds back over the welcome text.
    welcomeShown_ = shown;
    re->setVisible(shown);
    // With five panels, Pan6 to Pan8 stay hidden whatever the welcome text does.
    for (size_t i = 0; i < Pan.size(); ++i) Pan[i]->setVisible(!shown && i < panels_.size() && panels_[i].InUse);
}

// The common end of the identifications by code, barcode and card. It keeps the user for the next
// bed touched and starts the time limit.
void TfrmCliSun::greet(const SunbedKioskUser& u) {
    user_ = u;
    showWelcomeText(false);
    LbHello->setText(message(u.greeting, u.greetingArgs));
    nEdbarCode->clear();
    if (u.refused) {
        // A refusal takes no money and stays for two seconds, after which the timer resets the
        // screen.
        booking_->AcceptorOff();
        armCarrier(2000);
        return;
    }
    armCarrier(ws().ReservTimeout * 1000);
    // A new skin type while the booking screen is open prepares it again.
    if (booking_->isVisible()) {
        // The bed stays the same and the new user takes over: the panel is found by its ResID and
        // handed to Prepare again.
        for (const TSunbedPanel& p : panels_)
            if (p.ResID == booking_->logic().panel().ResID) booking_->Prepare(p, user_);
    }
}

void TfrmCliSun::IdentifyByIDMethod(qint64 code) {
    SunbedKioskUser u;
    guarded([&] { u = IdentifySunbedUserByCode(data_, code); }, kMsgSunbedNotBooked, lcPos());
    greet(u);
}

void TfrmCliSun::IdentifyByBarcode(const QString& code) {
    SunbedKioskUser u;
    guarded([&] { u = IdentifySunbedUserByBarcode(data_, code); }, kMsgSunbedNotBooked, lcPos());
    greet(u);
}

void TfrmCliSun::Pan1Click(int index) {
    // Buttons beyond the loaded panels have no bed behind them.
    if (index < 0 || size_t(index) >= panels_.size()) return;
    SunbedBedChoice c;
    guarded([&] { c = ChooseSunbed(data_, user_, panels_[size_t(index)], ws(), clock_()); }, kMsgSunbedNotBooked, lcPos());
    // The message and the decision are independent: a bed can open with a remark, or be refused
    // with one.
    if (c.message != 0) showText(c.message, c.args);
    if (c.open) {
        // Prepared before it is shown, so the previous user's figures do not appear. show()
        // returns at once, so the rest happens in the finished handler and not after this call.
        booking_->Prepare(panels_[size_t(index)], user_);
        booking_->show();
        booking_->raise();
        booking_->activateWindow();
        return;  // the welcome state follows when it closes
    }
    if (c.reset) ResetScreen();
}

// Redraws one button from its panel without reading the database. In session is red and free is
// green; any other state is grey.
void TfrmCliSun::showPanel(int i) {
    const TSunbedPanel& p = panels_[size_t(i)];
    QPushButton* b = Pan[size_t(i)];
    const QDateTime now = clock_();
    const int caption = p.State == sbINSESSION ? 693 : p.State == sbFREE ? 692 : 540;
    const int colour = p.State == sbINSESSION ? kSunbedColourRed : p.State == sbFREE ? kSunbedColourGreen : kSunbedColourGrey;
    b->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(colour)));
    QString text = names_[size_t(i)] + QLatin1Char('\n') + GetCaption(caption);
    // Time left is shown for a bed that is not free and has a valid end; a free bed goes straight
    // on to its minutes per unit.
    if (p.State != sbFREE && p.FinishTime.isValid()) text += QLatin1Char('\n') + SunbedTimeLeftText(now.time(), p.FinishTime);
    text += QLatin1Char('\n') + QString::number(p.MinutePrice) + QLatin1Char(' ') + GetCaption(kCaptionSunbedMinutesPerUnit);
    b->setText(text);
    b->setVisible(p.InUse && !welcomeShown_);
}

// Runs each second. The clock and the buttons, with their time left, are renewed every time, while
// the database is read far less often.
void TfrmCliSun::RxClock1GetTime() {
    const QDateTime now = clock_();
    RxClock1->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
    const bool minuteChanged = now.time().minute() != lastMinute_;
    lastMinute_ = now.time().minute();
    // The beds are read again only on a new minute or when a state's time is up.
    edgeRead_.resize(panels_.size());
    for (size_t i = 0; i < panels_.size(); ++i) {
        TSunbedPanel& p = panels_[i];
        // A state's end is read once: a line whose stored end differs from the panel's waits
        // for the next minute instead of being read every second.
        const QTime end = p.State == sbINSESSION ? p.FinishTime : p.State == sbFREE ? p.FreeUntil : QTime();
        // Example: a session ends at 14:20:30. That tick reads the state and stores the end in
        // edgeRead_; at 14:20:31 the same end is no longer an edge, and 14:21:00 reads it again as
        // a new minute. A bed with a new end gets its own edge. An invalid end never counts.
        const bool edge = end.isValid() && end <= now.time() && edgeRead_[i] != end;
        if (minuteChanged || edge) {
            if (edge) edgeRead_[i] = end;
            guarded([&] { ShowSunbedPanelState(data_, p, GetSunbedStateByBookTime(data_, p.ResID, now), now); }, kMsgSunbedNotBooked,
                    lcPos());
        }
        showPanel(int(i));
    }
}

// Returns the shared clock by reference, so it can be replaced by assignment.
KioskClock& sunbedKioskClock() {
    static KioskClock clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}

TfrmCliSun* OpenSunbedKiosk(TData& data, QWidget* parent) {
    // One kiosk at a time: an open one is brought forward, and the parent passed in is then not
    // used.
    if (TfrmCliSun* open = TfrmCliSun::instance()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    // The lambda asks sunbedKioskClock() at each call instead of copying the clock, so a
    // replacement reaches a kiosk that is already open.
    auto* kiosk = new TfrmCliSun(data, parent, [] { return sunbedKioskClock()(); });
    // Closing deletes the kiosk, which clears g_kiosk and lets the next call build a new one.
    kiosk->setAttribute(Qt::WA_DeleteOnClose);
    kiosk->showFullScreen();
    return kiosk;
}

void InstallSunbedKiosk(QWidget& frame, AppContext& context) {
    // The handlers below keep a reference to the data and a pointer to the frame, so both must
    // outlive them.
    TData& data = context.data;
    QWidget* owner = &frame;
    for (const char* name : {"atbSunbRes", "Sunbenchesreservation1"})
        context.commands.setHandler(QString::fromLatin1(name), [&data, owner] { OpenSunbedKiosk(data, owner); });
    // The terminal start "SUNB"; the other terminal screens stay with whoever opens them.
    LoginHooks& login = context.login;
    // The earlier handler is captured in `other` before this one replaces it. Other screens are
    // passed on to it, or answered with false if there was none.
    login.openTerminalScreen = [&data, owner, other = login.openTerminalScreen](TerminalScreen screen) {
        if (screen != TerminalScreen::SunbedKiosk) return other ? other(screen) : false;
        // A workstation whose Pos is 0 does not open the kiosk and answers false.
        if (ws().Pos == 0) return false;
        return OpenSunbedKiosk(data, owner) != nullptr;
    };
    if (ReaderDispatch* readers = deskReaderDispatch()) {
        ReaderScreens& s = readers->screens();
        const auto open = [] { return TfrmCliSun::instance() != nullptr; };
        // Each entry pairs a test with an action. The action uses instance() directly, so it may
        // run only after `open` has returned true.
        s.sunbedKioskByCode = {open, [](std::int64_t code) { TfrmCliSun::instance()->IdentifyByIDMethod(code); }};
        s.sunbedKioskByBarcode = {open, [](QString code) { TfrmCliSun::instance()->IdentifyByBarcode(code); }};
    }
}

}  // namespace vd
