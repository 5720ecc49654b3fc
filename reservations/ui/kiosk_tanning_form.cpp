/*
 * Runs the kiosk screen on which a member picks a sun bed and books a session on it. The
 * constructor builds a fixed set of panel widgets once; loadPanels then fills panels_, and the
 * entry at an index of panels_ is drawn by the widgets at the same index of widgets_. A one-second
 * timer refreshes the beds and redraws them through showPanel. A touch on a panel passes a copy of
 * its entry to KioskTanningClick together with hooks_, and a booking closes the kiosk's screens
 * and reloads the list of today. Database work runs inside guarded, so an error does not leave the
 * handler.
 */
#include "reservations/ui/kiosk_tanning_form.h"

#include "core/db/data_module.h"
#include "core/frame/windows_colors.h"
#include "core/letters/rtf_reader.h"
#include "core/letters/template_merge.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "reservations/kiosk_menu.h"
#include "reservations/kiosk_session.h"
#include "reservations/ui/kiosk_calendar_form.h"
#include "reservations/ui/kiosk_grid.h"
#include "reservations/ui/reservation_kiosk_form.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace vd {

namespace {

// Set by the constructor and cleared by the destructor, so instance() follows the lifetime of the
// object and not whether it is visible.
TfrmCliTanning* s_tanning = nullptr;

constexpr int kCaptionClose = 92;
constexpr int kCaptionFinish = 732;
constexpr int kCaptionRegulations = 809;
constexpr int kRegulationsTemplate = 7;
constexpr int kInfoShownMs = 5000;

// Each call of arg() fills the lowest numbered marker still left, so the arguments must come in
// marker order: "%1 at %2" with "Bed 3" and "14:00" becomes "Bed 3 at %2", then "Bed 3 at 14:00".
QString withArgs(QString text, const QStringList& args) {
    for (const QString& a : args) text = text.arg(a);
    return text;
}

// A box by number in the member's language, with its arguments.
MessageBoxPlan planInLanguage(MessageBoxPlan plan, int number, int language, const QStringList& args) {
    // The text is exchanged before the arguments go in, so they land in the member's language.
    // Without a text in that language the plan keeps its own, and its other settings stay as they
    // were in both cases.
    const QString own = GetMessageTextNative(number, language);
    if (!own.isEmpty()) plan.text = own;
    plan.text = withArgs(plan.text, args);
    return plan;
}

QLabel* panelLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    // The panel itself takes the touch.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

}  // namespace

TfrmCliTanning::TfrmCliTanning(TData& data, KioskSession& session, QWidget* parent, std::function<QDateTime()> clock)
    : QDialog(parent), data_(data), session_(session), clock_(std::move(clock)) {
    s_tanning = this;
    setObjectName(QStringLiteral("frmCliTanning"));
    setWindowFlag(Qt::FramelessWindowHint);
    // An empty std::function throws when called, so the default must be in place before loadPanels
    // and clockTick use the clock at the end of this constructor.
    if (!clock_) clock_ = [] { return QDateTime::currentDateTime(); };
    // Used for the button captions, which are set once here. The boxes and the panel states read
    // session_.memberLanguage again each time they are shown.
    const int lang = session_.memberLanguage;

    hooks_.ask = [this](int m, const QStringList& args) {
        // Only the result 6 counts as agreement; every other result makes the hook answer false.
        return ShowMessagePlan(planInLanguage(planConfirmMessage(m), m, session_.memberLanguage, args)) == 6;
    };
    hooks_.tell = [this](int m, const QStringList& args) {
        ShowMessagePlan(planInLanguage(planInfoMessage(m), m, session_.memberLanguage, args));
    };
    hooks_.booking = standardMemberBookingHooks();
    // The kiosk is unattended: without a ticket printer the ticket is only logged.
    hooks_.booking.printTanningTicket = [this](TData& d, int line) { PrintTanningTicketOfLine(d, line, WithoutPrinter::Log, this); };

    auto* root = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    RxClock1 = new QLabel(this);
    RxClock1->setObjectName(QStringLiteral("RxClock1"));
    head->addStretch();
    head->addWidget(RxClock1);
    root->addLayout(head);

    auto* grid = new QGridLayout;
    // k is 1-based, as in the object names and the click handlers, while widgets_ counts from 0:
    // panel k is widgets_[k - 1]. The lambdas below capture k by value because it changes with
    // each round.
    for (int k = 1; k <= kKioskTanningPanels; ++k) {
        PanelWidgets w;
        w.pan = new QPushButton(this);
        w.pan->setObjectName(QStringLiteral("Pan%1").arg(k));
        w.pan->setMinimumSize(220, 200);
        auto* pl = new QVBoxLayout(w.pan);
        w.name = panelLabel(w.pan, QStringLiteral("lbName%1").arg(k));
        w.picture = panelLabel(w.pan, QStringLiteral("imPicture%1").arg(k));
        w.machine = panelLabel(w.pan, QStringLiteral("lbMachine%1").arg(k));
        w.status = panelLabel(w.pan, QStringLiteral("lbStatus%1").arg(k));
        w.timeLeft = panelLabel(w.pan, QStringLiteral("lbTimeLeft%1").arg(k));
        w.next = panelLabel(w.pan, QStringLiteral("lbNext%1").arg(k));
        w.next->hide();
        w.info = new QPushButton(QStringLiteral("i"), w.pan);
        w.info->setObjectName(QStringLiteral("fcInfo%1").arg(k));
        w.info->setFixedSize(40, 40);
        for (QWidget* x : {static_cast<QWidget*>(w.name), static_cast<QWidget*>(w.picture), static_cast<QWidget*>(w.machine),
                           static_cast<QWidget*>(w.status), static_cast<QWidget*>(w.timeLeft), static_cast<QWidget*>(w.next)})
            pl->addWidget(x);
        pl->addWidget(w.info, 0, Qt::AlignRight);
        connect(w.pan, &QPushButton::clicked, this, [this, k] { panelClicked(k); });
        // The information button lies inside the panel button but takes its own touches, so asking
        // for information does not also start a booking.
        connect(w.info, &QPushButton::clicked, this, [this, k] { infoClicked(k); });
        // Hidden until loadPanels finds a bed for it; when that first load fails, no panel
        // appears.
        w.pan->hide();
        // Four panels to a row: k = 4 gives row 0, column 3, and k = 5 gives row 1, column 0.
        grid->addWidget(w.pan, (k - 1) / 4, (k - 1) % 4);
        widgets_.push_back(w);
    }
    root->addLayout(grid, 1);

    auto* nav = new QHBoxLayout;
    bbBack = new QPushButton(QStringLiteral("<<"), this);
    bbBack->setObjectName(QStringLiteral("bbBack"));
    fcsbReg = new QPushButton(GetCaptionNative(kCaptionRegulations, lang), this);
    fcsbReg->setObjectName(QStringLiteral("fcsbReg"));
    shbFin = new QPushButton(GetCaptionNative(kCaptionFinish, lang), this);
    shbFin->setObjectName(QStringLiteral("shbFin"));
    for (QPushButton* b : {bbBack, fcsbReg, shbFin}) b->setMinimumSize(120, 60);
    nav->addWidget(bbBack);
    nav->addStretch();
    nav->addWidget(fcsbReg);
    nav->addStretch();
    nav->addWidget(shbFin);
    root->addLayout(nav);
    connect(bbBack, &QPushButton::clicked, this, &QDialog::reject);
    // Unlike Back, which closes only this dialog, this ends the whole visit. booked_ stays false
    // on both ways out.
    connect(shbFin, &QPushButton::clicked, this, [this] {
        reject();
        CloseKioskScreens(session_);
    });
    connect(fcsbReg, &QPushButton::clicked, this, &TfrmCliTanning::showRegulations);

    // The information box over a panel, hidden again after five seconds or at a touch.
    reInfo = new QTextEdit(this);
    reInfo->setObjectName(QStringLiteral("reInfo"));
    reInfo->setReadOnly(true);
    reInfo->resize(300, 160);
    reInfo->hide();
    // A text edit receives its mouse events on the viewport, so a filter on reInfo itself would
    // miss the touch that closes the box.
    reInfo->viewport()->installEventFilter(this);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setSingleShot(true);
    Timer->setInterval(kInfoShownMs);
    connect(Timer, &QTimer::timeout, reInfo, &QWidget::hide);

    // The regulations fill the screen when shown.
    pnRegul = new QFrame(this);
    pnRegul->setObjectName(QStringLiteral("pnRegul"));
    pnRegul->setAutoFillBackground(true);
    auto* rl = new QVBoxLayout(pnRegul);
    REregul = new QTextEdit(pnRegul);
    REregul->setObjectName(QStringLiteral("REregul"));
    REregul->setReadOnly(true);
    fcSBClose = new QPushButton(GetCaptionNative(kCaptionClose, lang), pnRegul);
    fcSBClose->setObjectName(QStringLiteral("fcSBClose"));
    fcSBClose->setMinimumSize(120, 60);
    rl->addWidget(REregul, 1);
    rl->addWidget(fcSBClose, 0, Qt::AlignRight);
    pnRegul->hide();
    connect(fcSBClose, &QPushButton::clicked, this, &TfrmCliTanning::hideRegulations);

    // Panels in reading order, then the screen's buttons.
    QWidget* previous = nullptr;
    // The chain runs Pan1, fcInfo1, Pan2, fcInfo2 and so on. Hidden panels are linked too, as Qt
    // passes over hidden widgets when the focus moves. After the loop `previous` is the last
    // information button, to which the screen's buttons are joined.
    for (const PanelWidgets& w : widgets_) {
        if (previous) setTabOrder(previous, w.pan);
        setTabOrder(w.pan, w.info);
        previous = w.info;
    }
    setTabOrder(previous, bbBack);
    setTabOrder(bbBack, fcsbReg);
    setTabOrder(fcsbReg, shbFin);
    setTabOrder(shbFin, fcSBClose);

    auto* seconds = new QTimer(this);
    connect(seconds, &QTimer::timeout, this, &TfrmCliTanning::clockTick);
    seconds->start(1000);

    loadPanels();
    // Called once by hand, or the clock would stay blank until the timer first fires.
    clockTick();
    // The dialog is not shown yet, so isVisible() would be false here; isVisibleTo() tells whether
    // the panel will show together with the dialog.
    if (!widgets_.empty() && widgets_.front().pan->isVisibleTo(this)) widgets_.front().pan->setFocus();
}

TfrmCliTanning::~TfrmCliTanning() {
    // A later screen may have taken over the pointer, and destroying an older one must not clear
    // it.
    if (s_tanning == this) s_tanning = nullptr;
}

TfrmCliTanning* TfrmCliTanning::instance() { return s_tanning; }

QPushButton* TfrmCliTanning::panelButton(int number) const {
    return number >= 1 && number <= int(widgets_.size()) ? widgets_[size_t(number - 1)].pan : nullptr;
}

// Replaces the whole set, including the question, message and ticket hooks made in the
// constructor, so the caller has to supply each one the booking needs.
void TfrmCliTanning::setHooks(KioskTanningHooks hooks) { hooks_ = std::move(hooks); }

// When the load throws, the assignment does not happen and panels_ keeps its former entries.
// Widgets beyond the last entry are hidden: with three beds, Pan4 and those after it disappear.
void TfrmCliTanning::loadPanels() {
    guarded([&] { panels_ = LoadSunbedPanels(data_, session_.memberNumber, session_.ChosenGroup, clock_()); }, kMsgActionFailed,
            lcKioskMenu());
    for (int i = 0; i < int(widgets_.size()); ++i) {
        widgets_[size_t(i)].pan->setVisible(i < int(panels_.size()));
        if (i < int(panels_.size())) showPanel(i);
    }
}

// The index must be valid in both panels_ and widgets_; it is not checked here. This only draws
// what the entry holds and reads nothing from the database.
void TfrmCliTanning::showPanel(int index) {
    const KioskTanningPanel& p = panels_[size_t(index)];
    const PanelWidgets& w = widgets_[size_t(index)];
    w.name->setText(p.resourceName);
    w.machine->setText(p.machineName);
    // Fits the picture into 160 by 90 without distortion: one of 320 by 240 becomes 120 by 90.
    if (!p.picture.isEmpty()) w.picture->setPixmap(QPixmap(p.picture).scaled(160, 90, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    w.picture->setVisible(!p.picture.isEmpty());
    w.status->setText(GetCaptionNative(p.view.statusCaption, session_.memberLanguage));
    w.status->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(cssColor(p.view.statusColour)));
    w.timeLeft->setText(p.view.timeLeft);
    w.timeLeft->setVisible(p.view.timeLeftVisible);
    w.next->setVisible(p.view.nextVisible);
    w.info->setVisible(!p.bed.Info.isEmpty());
}

void TfrmCliTanning::clockTick() {
    // One reading of the clock serves the whole round, so the beds and the clock label agree.
    const QDateTime now = clock_();
    RxClock1->setText(KioskLongTime(now.time()));
    guarded([&] {
        for (int i = 0; i < int(panels_.size()); ++i) {
            // A reference, because the refreshed state has to stay in panels_ for the next tick
            // and for a touch.
            KioskTanningPanel& p = panels_[size_t(i)];
            // Only a bed that is due is refreshed with data_; for the others the time left is
            // worked out from the finish time already held. An error ends the round for the
            // remaining panels, and the next tick tries again.
            if (SunbedPanelNeedsRefresh(p.bed, now)) RefreshSunbedPanel(data_, p, now);
            else if (p.view.timeLeftVisible) p.view.timeLeft = SunbedTimeLeftText(now.time(), p.bed.FinishTime);
            showPanel(i);
        }
    }, kMsgActionFailed, lcKioskMenu());
}

void TfrmCliTanning::panelClicked(int number) {
    if (number < 1 || number > int(panels_.size())) return;
    // A copy, because the hooks can open boxes, and while a box waits the one-second timer goes on
    // changing panels_. The booking keeps working with the bed as it was when touched.
    const KioskTanningPanel panel = panels_[size_t(number - 1)];
    KioskTanningOutcome out;
    guarded([&] { out = KioskTanningClick(data_, session_, panel, hooks_, clock_()); }, kMsgActionFailed, lcKioskMenu());
    // Without a booking the screen stays open, so the member can choose another bed.
    if (!out.booked()) return;
    // Set before accept(), because the caller reads booked() once the modal call has returned.
    // accept() itself returns here first, so the lines below still run.
    booked_ = true;
    accept();
    CloseKioskScreens(session_);
    // The kiosk's list of his bookings of today shows the new session.
    if (TfrmClires* kiosk = TfrmClires::instance(); kiosk && kiosk->dxDBGridReserv)
        guarded([&] { kiosk->dxDBGridReserv->load(clock_()); }, kMsgActionFailed, lcKioskMenu());
}

void TfrmCliTanning::infoClicked(int number) {
    if (number < 1 || number > int(panels_.size())) return;
    const QWidget* pan = widgets_[size_t(number - 1)].pan;
    reInfo->setPlainText(panels_[size_t(number - 1)].bed.Info);
    // The box is a child of the dialog, not of the panel, so the panel's corner is converted to
    // dialog coordinates.
    reInfo->move(pan->mapTo(this, QPoint(0, 0)));
    reInfo->show();
    reInfo->raise();
    // Starting a running timer begins its interval again: a second touch after four seconds still
    // gives the new text its full five.
    Timer->start();
}

void TfrmCliTanning::showRegulations() {
    // Stays hidden until hideRegulations brings it back, so the two methods must be kept as a
    // pair.
    fcsbReg->hide();
    QString text;
    guarded([&] { LoadTemplateFile(data_, kRegulationsTemplate, QString(), text); }, kMsgActionFailed, lcKioskMenu());
    if (IsRtfText(text)) ReadRtfInto(*REregul->document(), text);
    else REregul->setPlainText(text);
    // No layout manages this frame, so it takes the dialog's size anew at each showing. raise()
    // then puts it above the panels.
    pnRegul->setGeometry(rect());
    pnRegul->show();
    pnRegul->raise();
    fcSBClose->setFocus();
}

void TfrmCliTanning::hideRegulations() {
    pnRegul->hide();
    fcsbReg->show();
    fcsbReg->setFocus();
}

bool TfrmCliTanning::eventFilter(QObject* watched, QEvent* event) {
    if (watched == reInfo->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Stopped so that this showing's timeout cannot fire after the box is gone.
        Timer->stop();
        reInfo->hide();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCliTanning::keyPressEvent(QKeyEvent* e) {
    // Escape leaves one level at a time: first the regulations, then the screen. QDialog's own
    // handling would close the screen even with the regulations open.
    if (e->key() == Qt::Key_Escape) {
        if (pnRegul->isVisible()) hideRegulations();
        else bbBack->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace vd
