/*
 * Builds the kiosk window and joins it to ReservationKiosk, which takes the decisions while the
 * form carries input in and results out. Codes, button clicks and timer ticks go to the logic, and
 * showDisplay() copies its KioskDisplay into the widgets and puts the focus back on the input
 * edit. Typed, scanned and card codes are first tested for staff who may leave, and only then
 * treated as a member's. The logic must exist before the booking grid, because the grid is built
 * on the logic's session. Closing goes through leave(), whose flag closeEvent() checks.
 */
#include "reservations/ui/reservation_kiosk_form.h"

#include "core/base/app_paths.h"
#include "core/db/data_module.h"
#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/users/users.h"
#include "desk/checkin_support.h"
#include "members/member_lookups.h"
#include "members/ui/member_search_form.h"
#include "platform/chip_card.h"
#include "reservations/reservation_kiosk.h"
#include "reservations/ui/client_booking_lists_form.h"
#include "reservations/ui/kiosk_calendar_form.h"
#include "reservations/ui/kiosk_grid.h"
#include "resources/resources_log.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>
#include <optional>

namespace vd {

namespace {

// Not an owner: the constructor sets it and the destructor clears it, so it is null while no kiosk
// exists.
TfrmClires* g_frmClires = nullptr;


QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QString withColon(const QString& caption) { return caption + QLatin1Char(':'); }

}  // namespace

TfrmClires* TfrmClires::instance() { return g_frmClires; }

TfrmClires::TfrmClires(TData& data, QWidget* parent, std::function<QDateTime()> clock) : QDialog(parent), data_(data), clock_(clock) {
    setObjectName(QStringLiteral("frmClires"));
    setWindowFlag(Qt::FramelessWindowHint);
    // The installation's pictures; a missing one leaves the kiosk plain, never closed.
    const QString images = programFolder() + QStringLiteral("Images/");
    // load() on a missing file leaves the pixmap null, which is what the isNull() tests in the
    // button lambda below and in paintEvent() look for.
    background_.load(images + QStringLiteral("ClientRes1.jpg"));
    buttonFace_.load(images + QStringLiteral("knoppie.bmp"));
    // The # selectors match object names, so the window and both panels get their colours only
    // while their setObjectName() texts stay the same as here.
    setStyleSheet(QStringLiteral("QDialog#frmClires { background: %1; } QLabel { color: %2; } "
                                 "QFrame#pnLogin { background: %3; } QFrame#pnsearch { background: %4; }")
                      .arg(cssColor(ws().PanelColor), cssColor(ws().GridHeaderColor), cssColor(ws().mainColor),
                           cssColor(ws().CheckinClockColor)));

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    LbHello = label(this, "LbHello");
    LbHello->setWordWrap(true);
    LbHello->setAlignment(Qt::AlignCenter);
    QFont hello = LbHello->font();
    hello.setPointSize(20);
    LbHello->setFont(hello);
    top->addWidget(LbHello, 1);
    RxClock1 = label(this, "RxClock1");
    RxClock1->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ws().CheckinClockColor)));
    top->addWidget(RxClock1);
    root->addLayout(top);

    auto* middle = new QHBoxLayout;
    fcImPhoto = label(this, "fcImPhoto");
    fcImPhoto->setFixedSize(150, 190);
    fcImPhoto->setScaledContents(true);
    middle->addWidget(fcImPhoto, 0, Qt::AlignTop);
    auto* labels = new QGridLayout;
    int row = 0;
    QFont big = font();
    big.setPointSize(14);
    // Fills the two member pointers through references and puts both labels on the next grid row.
    // The six calls below take rows 0 to 5, the VIP label row 6 and the amount row 7.
    auto pair = [&](QLabel*& caption, const char* cn, QLabel*& value, const char* vn) {
        caption = label(this, cn);
        value = label(this, vn);
        caption->setFont(big);
        value->setFont(big);
        labels->addWidget(caption, row, 0);
        labels->addWidget(value, row, 1);
        ++row;
    };
    pair(lbClubcard, "lbClubcard", DBText1, "DBText1");
    pair(lbVisits, "lbVisits", DBVisits, "DBVisits");
    pair(lbEndDate, "lbEndDate", lbDate, "lbDate");
    pair(lbDuecap, "lbDuecap", lbDue, "lbDue");
    pair(lbCCCap, "lbCCCap", lbCC, "lbCC");
    pair(lbPoints, "lbPoints", lbPointsVal, "lbPointsVal");
    lbVIP = label(this, "lbVIP");
    lbVIP->setText(QStringLiteral("VIP"));
    lbVIP->setFont(big);
    labels->addWidget(lbVIP, row++, 0);
    lbAmount = label(this, "lbAmount");
    labels->addWidget(lbAmount, row++, 0, 1, 2);
    // row is 8 here, one past the last label; stretching that empty row keeps the labels together
    // at the top.
    labels->setRowStretch(row, 1);
    middle->addLayout(labels, 1);
    auto* menu = new QVBoxLayout;
    // The order of the calls is the order of the buttons from top to bottom. buttonFace_ must
    // already be loaded, since the icon is set only here.
    const auto button = [&](QPushButton*& b, const char* name) {
        b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(48);
        if (!buttonFace_.isNull()) {
            b->setIcon(QIcon(buttonFace_));
            b->setIconSize(QSize(32, 32));
        }
        menu->addWidget(b);
    };
    button(shbMake, "shbMake");
    button(shb2play, "shb2play");
    button(shbNow, "shbNow");
    button(shbShedule, "shbShedule");
    button(shbStat, "shbStat");
    button(shbInscriptions, "shbInscriptions");
    button(shbLogoff, "shbLogoff");
    menu->addStretch();
    middle->addLayout(menu);
    root->addLayout(middle);

    // The member's bookings of today come below the member (made with the kiosk's session).
    const int gridRow = root->count();

    pnsearch = new QFrame(this);
    pnsearch->setObjectName(QStringLiteral("pnsearch"));
    auto* searchRow = new QHBoxLayout(pnsearch);
    edbarcode1 = new QLineEdit(pnsearch);
    edbarcode1->setObjectName(QStringLiteral("edbarcode1"));
    sbSearch = new QPushButton(pnsearch);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    sbSearch->setText(QStringLiteral("..."));
    searchRow->addWidget(edbarcode1, 1);
    searchRow->addWidget(sbSearch);
    // A child hidden explicitly stays hidden when the window is shown; from then on showDisplay()
    // decides whether this panel appears, and the log-in panel likewise.
    pnsearch->hide();
    root->addWidget(pnsearch);

    pnLogin = new QFrame(this);
    pnLogin->setObjectName(QStringLiteral("pnLogin"));
    auto* loginRow = new QHBoxLayout(pnLogin);
    lbClient = label(pnLogin, "lbClient");
    edUser = new QLineEdit(pnLogin);
    edUser->setObjectName(QStringLiteral("edUser"));
    lbPassword = label(pnLogin, "lbPassword");
    edPassw = new QLineEdit(pnLogin);
    edPassw->setObjectName(QStringLiteral("edPassw"));
    edPassw->setEchoMode(QLineEdit::Password);
    bbOK = new QPushButton(QStringLiteral("OK"), pnLogin);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    for (QWidget* w : std::initializer_list<QWidget*>{lbClient, edUser, lbPassword, edPassw, bbOK}) loginRow->addWidget(w);
    pnLogin->hide();
    root->addWidget(pnLogin);

    nEdbarCode = new QLineEdit(this);
    nEdbarCode->setObjectName(QStringLiteral("nEdbarCode"));
    nEdbarCode->setFrame(false);
    if (ws().BarcodeRes) {
        QFont f = nEdbarCode->font();
        // QFont accepts only point sizes above 0, so a setting of 0 keeps the default size.
        if (ws().FSize5 > 0) f.setPointSize(ws().FSize5);
        nEdbarCode->setFont(f);
        nEdbarCode->setStyleSheet(
            QStringLiteral("color: %1; background: %2;").arg(cssColor(ws().FColor55), cssColor(ws().CliResNumberColor)));
    } else {
        // The typing stays invisible: the colour of the text is that of the edit.
        const QString c = cssColor(ws().CliResNumberColor);
        nEdbarCode->setStyleSheet(QStringLiteral("color: %1; background: %1; selection-color: %1; selection-background-color: %1;").arg(c));
    }
    root->addWidget(nEdbarCode);

    // Each call places the second widget directly after the first, so the chain runs from the code
    // edit through the log-in panel and the search to the first menu button. The widgets must
    // already exist in this window.
    setTabOrder(nEdbarCode, edUser);
    setTabOrder(edUser, edPassw);
    setTabOrder(edPassw, bbOK);
    setTabOrder(bbOK, edbarcode1);
    setTabOrder(edbarcode1, sbSearch);
    setTabOrder(sbSearch, shbMake);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Two polls a second. The timer is only made here; the end of the constructor decides whether
    // it starts.
    Timer1->setInterval(500);
    Tcarrier = new QTimer(this);
    Tcarrier->setObjectName(QStringLiteral("Tcarrier"));
    // One timeout for each arming; the logic has to ask again through armTimeout for another.
    Tcarrier->setSingleShot(true);
    auto* clockTick = new QTimer(this);
    clockTick->setInterval(1000);

    ReservationKioskDevices devices;
    devices.cardReader = CardReader();
    devices.clock = clock;
    // A positive time starts the timer, or restarts it if it is running, so a new request replaces
    // the earlier deadline. Zero or less cancels it.
    devices.armTimeout = [this](int ms) {
        if (ms > 0) Tcarrier->start(ms);
        else Tcarrier->stop();
    };
    // The logic may call this while it is still being constructed; showDisplay() then finds logic_
    // null and returns.
    devices.changed = [this] { showDisplay(); };
    devices.staffLeaves = [this] { leave(); };
    // Takes the clock by value because the tick connection keeps using it after the constructor
    // has returned.
    const auto now = [clock] { return clock ? clock() : QDateTime::currentDateTime(); };
    connect(clockTick, &QTimer::timeout, this, [this, now] { RxClock1->setText(now().time().toString(QStringLiteral("HH:mm:ss"))); });
    RxClock1->setText(now().time().toString(QStringLiteral("HH:mm:ss")));
    clockTick->start();
    devices.closeScreens = [] { CloseAllKioskScreens(); };
    // The argument is not used: the grid holds the session it was built with. The null test covers
    // a call made before the grid exists.
    devices.loadList = [this](int) {
        if (dxDBGridReserv) dxDBGridReserv->load(kioskNow());
    };
    // logic_ is read when the callback runs, not when it is stored; at this point it is still
    // null.
    devices.runNow = [this] { RunKioskNowButton(data_, logic_->session(), this, kioskNow()); };
    logic_ = std::make_unique<ReservationKiosk>(data, std::move(devices));
    // The list's height is its own share of the window, whatever its size.
    dxDBGridReserv = new TKioskGrid(data, logic_->session(), this);
    dxDBGridReserv->setObjectName(QStringLiteral("dxDBGridReserv"));
    // Without a clock of the caller's the grid keeps its own source of time.
    if (clock) dxDBGridReserv->setClock(clock);
    // The grid is made last but belongs above the search and log-in panels. gridRow was counted
    // when the layout held only the top and middle rows, so it is 2 and the grid becomes the third
    // item.
    root->insertWidget(gridRow, dxDBGridReserv, 1);
    connect(dxDBGridReserv, &TKioskGrid::changed, this, [this] { FocusInput(); });

    connect(Tcarrier, &QTimer::timeout, this, [this] { guarded([&] { logic_->TcarrierTimer(); }, kMsgActionFailed, lcResources()); });
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([&] { logic_->Timer1Timer(); }, kMsgActionFailed, lcResources()); });
    // The search edit shares this handler, so a code has the same effect whichever of the two
    // edits receives it.
    connect(nEdbarCode, &QLineEdit::returnPressed, this, [this] { codeEntered(nEdbarCode, CodeEntry::Typed); });
    connect(edbarcode1, &QLineEdit::returnPressed, this, [this] { codeEntered(edbarcode1, CodeEntry::Typed); });
    // While the log-in panel shows, Enter in its edits is its OK.
    connect(edUser, &QLineEdit::returnPressed, bbOK, &QPushButton::click);
    connect(edPassw, &QLineEdit::returnPressed, bbOK, &QPushButton::click);
    // Both texts are copied and the edits emptied before the log-in is tried, so the password does
    // not stay in the field whatever the outcome.
    connect(bbOK, &QPushButton::clicked, this, [this] {
        const QString user = edUser->text();
        const QString password = edPassw->text();
        edUser->clear();
        edPassw->clear();
        guarded([&] { logic_->bbOKClick(user, password); }, kMsgActionFailed, lcResources());
    });
    // Choosing and using the member are two guarded steps. If the picker fails or yields nobody,
    // chosen stays empty and the logic is not called.
    connect(sbSearch, &QPushButton::clicked, this, [this] {
        std::optional<int> chosen;
        guarded([&] { chosen = PickMember(data_, this); }, kMsgActionFailed, lcResources());
        // Paints at once, so the area the picker covered is redrawn before searchChosen() starts
        // its work.
        repaint();
        if (chosen) guarded([&] { logic_->searchChosen(*chosen); }, kMsgActionFailed, lcResources());
    });
    menuButton(shbLogoff, [this] { logic_->LogOff(); });
    // The member's bookings from today on and his history, each modal to this window alone.
    menuButton(shbShedule, [this] {
        // The form lives on the stack and exec() returns only when it is closed, so the session
        // reference it holds stays valid throughout. It gets the same clock as the kiosk.
        TfrmCliShedule form(data_, logic_->session(), this, clock_);
        form.exec();
    });
    menuButton(shbStat, [this] {
        TfrmCliStat form(data_, logic_->session(), this);
        form.exec();
    });
    // His inscriptions are a screen of its own that this program does not have yet.
    for (QPushButton* later : {shbInscriptions})
        connect(later, &QPushButton::clicked, this, [this] {
            ShowInfoMessage(501);
            FocusInput();
        });
    // kioskNow() is evaluated at the click, so each booking screen starts from the current moment
    // and not from the time the kiosk opened.
    menuButton(shbMake, [this] { RunKioskBookButton(data_, logic_->session(), this, kioskNow()); });
    menuButton(shb2play, [this] { RunKioskJoinButton(data_, logic_->session(), this, kioskNow()); });
    menuButton(shbNow, [this] { RunKioskNowButton(data_, logic_->session(), this, kioskNow()); });

    // No button takes Enter from the code edits.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    // The poll runs only with a card reader present and AutCheckin off.
    if (CardReader() && !ws().AutCheckin) Timer1->start();
    // Set only now, so code that reaches the kiosk through instance() finds the logic and the grid
    // in place.
    g_frmClires = this;
    SetCaptions(-1);
    showDisplay();
}

TfrmClires::~TfrmClires() {
    // If a newer kiosk has registered itself meanwhile, destroying this one leaves that entry
    // alone.
    if (g_frmClires == this) g_frmClires = nullptr;
}

// The action is copied into the connection, so callers may pass a temporary lambda. A click moves
// the focus to the button, therefore it is brought back to the input edit after the action, also
// when the action failed.
void TfrmClires::menuButton(QPushButton* button, const std::function<void()>& action) {
    connect(button, &QPushButton::clicked, this, [this, action] {
        guarded(action, kMsgActionFailed, lcResources());
        FocusInput();
    });
}

// A negative lang takes the captions from GetCaption(), any other value from GetCaptionNative() in
// that language. With lang 2, for example, shbMake gets GetCaptionNative(724, 2). showDisplay()
// calls this on each change, so the texts follow the language the logic chose.
void TfrmClires::SetCaptions(int lang) {
    const auto cap = [lang](int n) { return lang < 0 ? GetCaption(n) : GetCaptionNative(n, lang); };
    shbMake->setText(cap(724));
    shb2play->setText(cap(725));
    shbInscriptions->setText(cap(101));
    shbShedule->setText(cap(726));
    shbStat->setText(cap(414));
    shbLogoff->setText(cap(727));
    shbNow->setText(cap(535));
    lbClubcard->setText(withColon(cap(719)));
    lbVisits->setText(withColon(cap(433)));
    lbEndDate->setText(withColon(cap(43)));
    // The search tip and the two log-in labels do not follow lang; they keep GetCaption()'s
    // language.
    sbSearch->setToolTip(GetCaption(28));
    lbClient->setText(GetCaption(378));
    lbPassword->setText(GetCaption(123));
    if (lbPoints) lbPoints->setText(cap(1442));
    lbDuecap->setText(cap(220));
    lbCCCap->setText(cap(129));
}

// The panel itself is not touched here: its visibility is the logic's searchVisible, applied by
// showDisplay().
void TfrmClires::ShowSearchPanel() {
    logic_->ShowSearchPanel();
    FocusInput();
}

// Writes the complete display each time instead of only what changed, so no value of the previous
// member can remain on a label. It may be called at any moment and as often as wanted.
void TfrmClires::showDisplay() {
    if (!logic_) return;  // the kiosk is still being made
    const KioskDisplay& d = logic_->display();
    LbHello->setText(d.hello);
    LbHello->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(d.helloColor)));
    // An empty path and an unreadable picture both end as a null pixmap, and the label is then
    // hidden instead of keeping the last photo.
    const QPixmap photo = d.photoPath.isEmpty() ? QPixmap() : QPixmap(d.photoPath);
    fcImPhoto->setPixmap(photo);
    fcImPhoto->setVisible(!photo.isNull());
    SetCaptions(d.captionLanguage);
    const auto pair = [](QLabel* caption, QLabel* value, bool visible, const QString& text) {
        value->setText(text);
        caption->setVisible(visible);
        value->setVisible(visible);
    };
    pair(lbClubcard, DBText1, d.clubCardVisible, d.clubCard);
    pair(lbVisits, DBVisits, d.visitsVisible, d.visits);
    pair(lbEndDate, lbDate, d.endDateVisible, d.endDate);
    pair(lbDuecap, lbDue, d.dueVisible, d.due);
    pair(lbCCCap, lbCC, d.clubCardMoneyVisible, d.clubCardMoney);
    pair(lbPoints, lbPointsVal, d.pointsVisible, d.points);
    lbVIP->setVisible(d.vipVisible);
    lbAmount->setText(d.amount);
    shbMake->setVisible(d.showMake);
    shb2play->setVisible(d.show2Play);
    shbNow->setVisible(d.showNow);
    shbShedule->setVisible(d.showShedule);
    shbStat->setVisible(d.showStat);
    shbLogoff->setVisible(d.showLogoff);
    shbInscriptions->setVisible(d.showInscriptions);
    if (dxDBGridReserv) {
        // Hiding alone would leave the rows in the grid, so they are removed as well.
        if (!d.listVisible) dxDBGridReserv->clear();
        dxDBGridReserv->setVisible(d.listVisible);
    }
    pnsearch->setVisible(d.searchVisible);
    pnLogin->setVisible(d.loginVisible);
    // Without the member panel a half-typed user name or password is dropped and does not wait for
    // the next person.
    if (!d.memberPanel) {
        edUser->clear();
        edPassw->clear();
    }
    // Must come last, because the edit is chosen by the visibility of the panels set just above.
    FocusInput();
}

// Empties both code edits even when they are hidden, so calling this in the middle of typing loses
// the code; the log-in edits are left as they are. The log-in panel goes before the search, and
// the search before the code edit.
void TfrmClires::FocusInput() {
    nEdbarCode->clear();
    edbarcode1->clear();
    // Before the window is shown no edit can take the focus; showEvent() makes up for it.
    if (!isVisible()) return;
    if (pnLogin->isVisible()) edUser->setFocus();
    else if (pnsearch->isVisible()) edbarcode1->setFocus();
    else if (nEdbarCode->isVisible()) nEdbarCode->setFocus();
}

// The single path for typed and scanned lines: copy and clear the edit, test for staff, then hand
// the text to the logic. A blank line is never staff but still reaches the logic. The text is
// passed on untrimmed.
void TfrmClires::codeEntered(QLineEdit* edit, CodeEntry entry) {
    const QString text = edit->text();
    edit->clear();
    // Stays false when the test fails, so an error keeps the kiosk closed to leaving and the code
    // is handled as a member's.
    bool staff = false;
    // A code that names a member is the member's, also when a user holds the same code.
    guarded([&] {
        staff = !text.trimmed().isEmpty() && !logic_->typedCodeNamesMember(text) && StaffCodeMayLeaveTerminal(data_, text, entry);
    },
            kMsgActionFailed, lcResources());
    if (staff) {
        leave();
        return;
    }
    guarded([&] { logic_->nedBarcodeKeyPress(text); }, kMsgActionFailed, lcResources());
    FocusInput();
}

void TfrmClires::IdentifyByCardCode(qint64 code) {
    bool staff = false;
    guarded(
        [&] {
            // User codes are looked up only within the range of int, and only if no member has the
            // card. A code of 5000000000 is above 2147483647, so it skips the staff test and goes
            // straight to the logic.
            if (code > 0 && code <= std::numeric_limits<int>::max() && !FindMemberByCardCode(data_, code)) {
                const std::optional<UserRecord> user = findUserByCode(data_, QString::number(code));
                staff = user && UserMayLeaveTerminal(*user);
            }
        },
        kMsgActionFailed, lcResources());
    if (staff) {
        leave();
        return;
    }
    guarded([&] { logic_->IdentifyByCardCode(code); }, kMsgActionFailed, lcResources());
}

// Has no staff test of its own; the code goes directly to the logic.
void TfrmClires::IdentifyByBarcode(const QString& code) {
    guarded([&] { logic_->IdentifyByBarcode(code); }, kMsgActionFailed, lcResources());
}

// codeEntered() reads from the edit, so the line has to be written there first. The Scanned mark
// is passed on to the staff test, which is told how the code came in.
void TfrmClires::BarcodeLine(const QString& line) {
    nEdbarCode->setText(line);
    codeEntered(nEdbarCode, CodeEntry::Scanned);
}

void TfrmClires::ReloadClientList() {
    if (dxDBGridReserv) dxDBGridReserv->load(kioskNow());
}

// The list is loaded first so that a line just booked is in the grid when actOnLine() looks for
// it.
void TfrmClires::ConfirmAtOnce(int lineId) {
    if (!dxDBGridReserv) return;
    dxDBGridReserv->load(kioskNow());
    dxDBGridReserv->show();
    dxDBGridReserv->actOnLine(lineId, KioskColumn::Action1);
}

void TfrmClires::LogOffMember() {
    // Booking screens close first, so none stays open for a member who is no longer logged in.
    CloseAllKioskScreens();
    guarded([&] { logic_->LogOff(); }, kMsgActionFailed, lcResources());
}

void TfrmClires::leave() {
    // Set before accept(), so that a close event arising from it is let through. The timers stop
    // so that no poll or timeout reaches the logic after the kiosk has been left.
    leaving_ = true;
    Timer1->stop();
    Tcarrier->stop();
    accept();
}

// QDialog would reject on Escape and press a default button on Enter, so both keys are dealt with
// before the base class sees them.
void TfrmClires::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the code edits (and to the log-in panel's OK through its edits).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    // A member at the kiosk never gets behind it: Escape does nothing. At the desk (the search
    // panel shown) the logged-in clerk opened it and closes it with Escape.
    if (event->key() == Qt::Key_Escape) {
        if (pnsearch->isVisible()) {
            leave();
            return;
        }
        FocusInput();
        return;
    }
    // Every other key brings the focus back to the input edit; the key itself is not passed on.
    QWidget* focus = QApplication::focusWidget();
    // FocusInput() empties the code edits, so it must not run while one of the four edits has the
    // focus; otherwise each such key would wipe what was typed.
    if (focus != nEdbarCode && focus != edbarcode1 && focus != edUser && focus != edPassw) FocusInput();
    QDialog::keyPressEvent(event);
}

void TfrmClires::closeEvent(QCloseEvent* event) {
    // Only staff leave the kiosk: any other close is refused like Escape (the desk's may close).
    if (!leaving_ && !pnsearch->isVisible()) {
        // For example, Alt+F4 at the terminal ends here, and the window stays open.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmClires::paintEvent(QPaintEvent* event) {
    if (!background_.isNull()) {
        // The picture is stretched to the whole window without keeping its proportions. The
        // painter ends with this block, before the base class handles the event.
        QPainter p(this);
        p.drawPixmap(rect(), background_);
    }
    QDialog::paintEvent(event);
}

// Labels do not accept mouse presses, so a touch on one arrives here too; presses on buttons and
// edits are taken by those widgets.
void TfrmClires::mousePressEvent(QMouseEvent* event) {
    guarded([&] { logic_->Button1Click(); }, kMsgActionFailed, lcResources());
    QDialog::mousePressEvent(event);
}

void TfrmClires::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Greeting size by the width the kiosk has.
    QFont f = LbHello->font();
    // A width of 851 gives 24 points, 850 still gives 20. The width is read here because the
    // constructor does not yet know the final size.
    f.setPointSize(width() > 850 ? 24 : 20);
    LbHello->setFont(f);
    // Deferred to the next turn of the event loop, when the window is visible; the calls made
    // during construction returned early.
    QTimer::singleShot(0, this, [this] { FocusInput(); });
}

}  // namespace vd
