#include "core/ui/login_form.h"

#include "core/base/program_version.h"
#include "core/texts/captions.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "core/ui/print_preview.h"
#include "core/ui/ui_log.h"
#include "core/ui/wait_form.h"
#include "core/users/users.h"
#include "core/settings/workstation_settings.h"
#include "platform/chip_card.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

namespace vd {

namespace {
// The password field turns every typed letter into upper case, so passwords are effectively
// case-insensitive.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

QLabel* label(QWidget* parent, const char* name, const QRect& geometry) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QRect& geometry) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}
}  // namespace

TfrmLogin::TfrmLogin(TData& data, const StartupOptions& options, QWidget* parent)
    : QWidget(parent), data_(data), controller_(data, options) {
    setObjectName(QStringLiteral("frmLogin"));
    // The settings find each printer by its name in the system's list.
    InstallPrintSystemPrinters();
    setFixedSize(383, 236);

    Image1 = label(this, "Image1", QRect(8, 8, 80, 80));
    lbUser = label(this, "lbUser", QRect(100, 18, 100, 22));
    edUser = new QLineEdit(this);
    edUser->setObjectName(QStringLiteral("edUser"));
    edUser->setGeometry(200, 16, 170, 24);
    lbPassword = label(this, "lbPassword", QRect(100, 52, 100, 22));
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setGeometry(200, 50, 170, 24);
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setValidator(new UpperCaseValidator(edPassword));

    lbWait = label(this, "lbWait", QRect(100, 82, 270, 18));
    lbCnt = label(this, "lbCnt", QRect(100, 100, 120, 16));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setGeometry(220, 100, 150, 14);
    Gauge->hide();
    lbCnt->hide();
    // While a once-only correction runs: the wait caption, and for the long walks the gauge and
    // the counter; all hidden again when it ends.
    CorrectionDisplay corrections;
    // The runner calls begin before a correction's transaction opens, the others inside it: only
    // begin lets pending events through.
    corrections.begin = [this](bool gauge) {
        if (!isVisible()) {
            // After the dialog went (the jobs of a normal login): the please-wait form.
            wait_ = std::make_unique<Tfrmwait>();
            wait_->Gauge->setValue(0);
            wait_->Gauge->setVisible(gauge);
            wait_->showNow();
            return;
        }
        lbWait->setText(GetCaption(744));
        lbWait->show();
        Gauge->setValue(0);
        Gauge->setVisible(gauge);
        lbCnt->setText(gauge ? QStringLiteral("0") : QString());
        lbCnt->setVisible(gauge);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    corrections.percent = [this](int percent) {
        QProgressBar* bar = wait_ ? wait_->Gauge : Gauge;
        bar->setValue(percent);
        bar->repaint();
    };
    corrections.count = [this](int changed) {
        lbCnt->setText(QString::number(changed));
        lbCnt->repaint();
    };
    corrections.end = [this] {
        wait_.reset();
        lbWait->clear();
        lbWait->hide();
        Gauge->hide();
        lbCnt->hide();
    };
    corrections.tell = [](int message, const QString& detail) {
        MessageBoxPlan plan = planErrorMessage(message);
        plan.text = plan.text.arg(detail);
        ShowMessagePlan(plan);
    };
    controller_.setCorrectionDisplay(std::move(corrections));
    lbInitScan = label(this, "lbInitScan", QRect(100, 116, 270, 16));
    lbInitScan->hide();

    bbOK = button(this, "bbOK", QRect(200, 122, 80, 30));
    bbClose = button(this, "bbClose", QRect(290, 122, 80, 30));
    bbCheckin = button(this, "bbCheckin", QRect(0, 0, 1, 1));
    bbOK1 = button(this, "bbOK1", QRect(0, 0, 1, 1));
    bbExit = button(this, "bbExit", QRect(0, 0, 1, 1));
    bbCheckin->hide();
    bbOK1->hide();
    bbExit->hide();
    bbOK->setAutoDefault(false);
    bbClose->setAutoDefault(false);

    lbVersion = label(this, "lbVersion", QRect(8, 160, 180, 16));
    lbCon = label(this, "lbCon", QRect(8, 178, 120, 16));
    lbreind = label(this, "lbreind", QRect(130, 178, 245, 16));
    lbInternet = label(this, "lbInternet", QRect(8, 196, 300, 16));
    lbRec = label(this, "lbRec", QRect(310, 196, 65, 16));
    // A row of its own below the others: beside the buttons "... not connected" was cut off.
    lbpda = label(this, "lbpda", QRect(8, 214, 367, 16));
    lbInternet->hide();
    lbRec->hide();
    lbpda->hide();
    LoginStatusLabels& status = data_.hooks().get<LoginStatusLabels>();
    const auto shower = [](QLabel* l) {
        return [l](const QString& text) {
            l->setText(text);
            l->setVisible(!text.isEmpty());
        };
    };
    status.showInternet = shower(lbInternet);
    status.showRequests = shower(lbRec);
    status.showPda = shower(lbpda);

    TimerLogin = new QTimer(this);
    TimerLogin->setObjectName(QStringLiteral("TimerLogin"));
    TimerLogin->setInterval(200);
    TimerSBN = new QTimer(this);
    TimerSBN->setObjectName(QStringLiteral("TimerSBN"));
    TimerSBN->setInterval(60000);

    setTabOrder(edUser, edPassword);
    setTabOrder(edPassword, bbOK);
    setTabOrder(bbOK, bbClose);

    connect(bbOK, &QPushButton::clicked, this, &TfrmLogin::bbOKClick);
    connect(bbOK1, &QPushButton::clicked, this, &TfrmLogin::bbOKClick);
    connect(bbCheckin, &QPushButton::clicked, this, &TfrmLogin::bbOKClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmLogin::bbExitClick);
    connect(bbExit, &QPushButton::clicked, this, &TfrmLogin::bbExitClick);
    // Enter in the password field logs in.
    connect(edPassword, &QLineEdit::returnPressed, bbOK, &QPushButton::click);
    connect(TimerLogin, &QTimer::timeout, this, &TfrmLogin::TimerLoginTimer);
    connect(TimerSBN, &QTimer::timeout, this, [this] {
        if (const auto& tick = loginHooks().federationTimer) tick(isVisible());
    });
}

TfrmLogin::~TfrmLogin() {
    data_.hooks().get<LoginStatusLabels>() = LoginStatusLabels();
    endProgram();
}

void TfrmLogin::endProgram() {
    if (ended_) return;
    ended_ = true;
    TimerLogin->stop();
    TimerSBN->stop();
    controller_.programEnd();
}

QString ProgramVersionText() { return GetCaption(1977) + QLatin1Char(' ') + QStringLiteral(VELDESK_VERSION); }

void TfrmLogin::FormCreate() {
    lbVersion->setText(ProgramVersionText());
    show();
    ClosedBySupportTool = false;
    lbCon->setText(data_.database().isOpen() ? (data_.dialect().isPostgres() ? QStringLiteral("Remote") : QStringLiteral("Local"))
                                             : QString());
    QString reindex = QStringLiteral("Reindex: ");
    if (data_.LastReindexDate.isValid()) reindex += data_.LastReindexDate.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    lbreind->setText(reindex);

    const QString logo = data_.AppDir + QStringLiteral("Images/Logo.bmp");
    if (QFile::exists(logo)) {
        Image1->setPixmap(QPixmap(logo));
        Image1->setAttribute(Qt::WA_TranslucentBackground);
    }
    const QString icon = data_.AppDir + QStringLiteral("Images/app.ico");
    if (QFile::exists(icon)) QApplication::setWindowIcon(QIcon(icon));

    ApplyLanguageCharset(this);
    setWindowTitle(GetCaption(2200));
    lbUser->setText(GetCaption(122));
    lbPassword->setText(GetCaption(123));
    bbOK->setText(GetCaption(2201));
    bbExit->setText(GetCaption(507));
    bbClose->setText(GetCaption(507));

    CurrentUser() = TUser();
    controller_.prepareAtStart();
    openCardReader();
    // A club without its registration enters it before anybody logs in.
    if (ClubRegistrationMissing(data_)) {
        const LoginHooks& h = loginHooks();
        if (!h.showClubRegistration || !h.showClubRegistration())
            qCInfo(lcUi) << "the club has no registration yet, and its form is not installed";
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Not part of this program yet, each with its own place to plug in: the fingerprint
    // readers, the swipe port, the nutrition and internet data modules, the locker alarm link,
    // staff clocking, the reservation planner and the birthday points. (The support agent is
    // started by prepareAtStart.)
    TimerLogin->start();
    if (loginHooks().federationTimer) TimerSBN->start();
}

void TfrmLogin::openCardReader() {
    if (!ws().WinsCardReader.isEmpty()) {
        int error = 0;
        std::unique_ptr<ChipCardReader> reader = openPcscReader(ws().WinsCardReader, &error);
        if (!reader) AskYesNo(QStringLiteral("No cardreader found ,Error = ") + QString::number(error), true);
        setCardReader(std::move(reader));
    } else if (ws().TOWITOKO_PORT > 0) {
        std::unique_ptr<ChipCardReader> reader = openSerialCardReader(ws().TOWITOKO_PORT);
        if (!reader) AskYesNo(QStringLiteral("No cardreader found"), true);
        setCardReader(std::move(reader));
    }
}

void TfrmLogin::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    clearFields();
    edUser->setFocus();
    activateWindow();
}

void TfrmLogin::closeEvent(QCloseEvent* event) {
    // Closing the dialog is the Exit button.
    event->accept();
    bbExitClick();
}

void TfrmLogin::clearFields() {
    edUser->clear();
    edPassword->clear();
}

void TfrmLogin::bbExitClick() {
    exitRequested_ = true;
    // A "cf" start closed before its repair ran ends saying so.
    quitWith(controller_.contractRepairStart() && !terminating_ ? kRepairExitNotRun : exitStatus_);
}

void TfrmLogin::quitWith(int status) {
    exitStatus_ = status;
    // The ordinary end closes the windows first; a status of its own ends the loop with it.
    if (status == 0) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    else QMetaObject::invokeMethod(qApp, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
}

void TfrmLogin::runContractRepair() {
    // Nothing of an ordinary login runs: no login jobs, no main window; the repair, then the end.
    terminating_ = true;
    for (QWidget* w : {static_cast<QWidget*>(edUser), static_cast<QWidget*>(edPassword), static_cast<QWidget*>(bbOK)})
        w->setEnabled(false);
    edPassword->clear();
    lbWait->setText(GetCaption(744));
    lbWait->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const LoginHooks& h = loginHooks();
    int status = kRepairExitNotRun;
    if (h.repairContractReservations) {
        status = h.repairContractReservations();
    } else {
        ShowInfoMessage(501);
    }
    qCInfo(lcUi).noquote() << QStringLiteral("the contract repair ended with status %1").arg(status);
    quitWith(status);
}

void TfrmLogin::bbOKClick() { login(sender() == bbCheckin, std::nullopt); }

void TfrmLogin::LoginByCode(const QString& code) {
    std::optional<UserRecord> user = controller_.userForCode(code);
    if (!user) return;
    edUser->setText(user->UserName);
    if (LoginController::codeNeedsPassword(*user, code)) {
        askPasswordOf(*user);
        return;
    }
    login(false, user);
}

void TfrmLogin::askPasswordOf(const UserRecord& user) {
    edUser->setText(user.UserName);
    edPassword->clear();
    edPassword->setFocus();
}

void TfrmLogin::CommSwipeReceiveData(const QByteArray& bytes) {
    const std::optional<int> code = swipe_.feed(bytes);
    if (!code || *code == 0) return;
    std::optional<UserRecord> user = controller_.userForSwipe(*code);
    if (!user) return;
    edUser->setText(user->UserName);
    if (LoginController::codeNeedsPassword(*user, QString::number(*code))) {
        askPasswordOf(*user);
        return;
    }
    login(false, user);
}

void TfrmLogin::TimerLoginTimer() {
    ChipCardReader* reader = CardReader();
    if (!isVisible() || !reader) return;
    TimerLogin->stop();
    if (reader->cardPresent()) {
        const std::optional<QByteArray> bytes = reader->read(kStaffCardOffset, kStaffCardLength);
        if (reader->isPcsc()) reader->shutdown();
        if (bytes && staffCardUserNumber(*bytes)) {
            std::optional<UserRecord> user;
            try {
                user = controller_.userForStaffCard(*bytes);
            } catch (const DbError& e) {
                // No box from the timer: the card is read again on the next tick.
                qCWarning(lcUi).noquote() << "the user of a staff card cannot be looked up:" << e.logText();
            }
            if (user) {
                edUser->setText(user->UserName);
                login(false, user);
            } else {
                clearFields();
            }
        }
    }
    if (!ended_) TimerLogin->start();
}

void TfrmLogin::login(bool terminal, const std::optional<UserRecord>& direct) {
    // A staff card or swipe read while a login runs (its corrections let events through) waits
    // for the dialog to come back.
    if (loggingIn_) return;
    loggingIn_ = true;
    const bool done = guarded([&] { loginSteps(terminal, direct); }, kMsgReadFailed, lcUi());
    loggingIn_ = false;
    if (done) return;
    // A login that failed half-way (its jobs or the main window) is over: its row gets its log-off.
    controller_.recordLogoff();
    if (!terminating_ && !isVisible()) show();
}

void TfrmLogin::loginSteps(bool terminal, const std::optional<UserRecord>& direct) {
    if (terminating_) return;  // the program ends when control returns to the event loop
    if (direct) {
        controller_.fillFromUser(*direct);
    } else {
        const LoginAttempt attempt = controller_.checkCredentials(edUser->text(), edPassword->text(), terminal);
        if (!attempt.ok) {
            clearFields();
            edUser->setFocus();
            if (attempt.message) ShowErrorMessage(attempt.message);
            return;
        }
    }
    // The repair changes booking lines and contract rows: only a user who logged in, and whose
    // rights it then checks, may run it.
    if (controller_.contractRepairStart()) {
        runContractRepair();
        return;
    }

    // A terminal screen is nobody's session: only a user's own login is in the history.
    if (!terminal) controller_.recordLogin();
    controller_.runLoginJobs(terminal);

    hide();
    const LoginHooks& h = loginHooks();
    if (terminal) controller_.applyTerminalLogin();
    h.run(LoginMoment::MainWindow, terminal);

    if (terminal) {
        edPassword->clear();
        const TerminalScreen screen = terminalScreenFor(controller_.options().first());
        if (!h.openTerminalScreen || !h.openTerminalScreen(screen)) {
            ShowInfoMessage(501);
            show();  // the program goes on at the login
        }
        return;
    }

    controller_.runNormalLoginJobs();
    if (controller_.route(false) == LoginRoute::Cash) {
        clearFields();
        // The cash register is this login's session; its log-off is written when the program
        // ends (programEnd) or at the next login.
        if (h.openCashRegister && h.openCashRegister()) return;
        ShowInfoMessage(501);  // without a cash register the main window opens
    }

    const bool again = launcher_ ? launcher_() : true;
    controller_.recordLogoff();
    if (again) {
        show();
    } else {
        bbExitClick();
    }
}

}  // namespace vd
