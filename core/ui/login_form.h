#pragma once
// The login dialog, the program's first form: user name and password (or a service password),
// staff card, swipe and code logins. A normal login hides the dialog and opens the main
// window; a terminal start opens its terminal screen; "Cash" the cash register.
#include "core/users/login.h"

#include <QWidget>
#include <memory>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vd {

class TData;

// The login form's two labels of the internet module, in the data module's hook registry while
// the form lives: the module's state and its requests of the last minute. An empty text hides
// the label.
struct LoginStatusLabels {
    std::function<void(const QString& text)> showInternet;  // lbInternet
    std::function<void(const QString& text)> showRequests;  // lbRec
    std::function<void(const QString& text)> showPda;       // lbpda: the handheld order server
};

// The version text the login form shows (the about box shows it too).
QString ProgramVersionText();

class TfrmLogin : public QWidget {
    Q_OBJECT
public:
    // Opens the main window and returns when it has closed: true shows the login again (a
    // change of user), false ends the program.
    using MainWindowLauncher = std::function<bool()>;

    TfrmLogin(TData& data, const StartupOptions& options, QWidget* parent = nullptr);
    ~TfrmLogin() override;  // program end

    // Shows the dialog and prepares what must exist before anybody logs in. Errors of the
    // database are not caught here.
    void FormCreate();
    void setMainWindowLauncher(MainWindowLauncher launcher) { launcher_ = std::move(launcher); }
    LoginController& controller() { return controller_; }
    // Set when the support tool asked the program to close.
    bool ClosedBySupportTool = false;
    // The end of the program was asked for (Exit, or the support agent), perhaps before its
    // event loop runs: a quit asked for in a dialog's own loop ends only that loop.
    bool exitRequested() const { return exitRequested_; }
    // The status the program ends with: 0, or for a "cf" start the repair's (kRepairExit...).
    int exitStatus() const { return exitStatus_; }

    QLineEdit* edUser = nullptr;
    QLineEdit* edPassword = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbClose = nullptr;
    QPushButton* bbCheckin = nullptr;  // hidden: the sender of the terminal login
    QPushButton* bbOK1 = nullptr;      // hidden: a second OK
    QPushButton* bbExit = nullptr;     // hidden
    QLabel* lbUser = nullptr;
    QLabel* lbPassword = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* lbCon = nullptr;
    QLabel* lbreind = nullptr;
    QLabel* lbWait = nullptr;
    QLabel* lbCnt = nullptr;
    QLabel* lbInitScan = nullptr;
    QLabel* lbInternet = nullptr;  // hidden until the internet module sets it
    QLabel* lbRec = nullptr;
    QLabel* lbpda = nullptr;  // hidden until the handheld order server sets it
    QLabel* Image1 = nullptr;
    QProgressBar* Gauge = nullptr;
    QTimer* TimerLogin = nullptr;  // staff card, every 200 ms
    QTimer* TimerSBN = nullptr;    // federation exchange, every 60 s (started by its subsystem)

public slots:
    void bbOKClick();
    void bbExitClick();
    // A code read by another reader that belongs to a staff user logs him in directly, unless
    // it is his own number: then his name is filled in and his password asked.
    void LoginByCode(const QString& code);
    // Bytes from the swipe port.
    void CommSwipeReceiveData(const QByteArray& bytes);
    void TimerLoginTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void askPasswordOf(const UserRecord& user);
    // A login that fails on the way (the database unreachable, say) is reported by number and
    // leaves the dialog on screen.
    void login(bool terminal, const std::optional<UserRecord>& direct);
    void loginSteps(bool terminal, const std::optional<UserRecord>& direct);
    // The "cf" start after its login: caption 744 shown, the repair run, the program ended with
    // its status.
    void runContractRepair();
    void quitWith(int status);
    void clearFields();
    void endProgram();
    void openCardReader();

    TData& data_;
    LoginController controller_;
    MainWindowLauncher launcher_;
    SwipeBuffer swipe_;
    bool terminating_ = false;
    bool ended_ = false;
    bool exitRequested_ = false;
    bool loggingIn_ = false;  // a login runs: a card or swipe read meanwhile starts no second one
    int exitStatus_ = 0;
    // The please-wait form of a correction that runs while the dialog is hidden.
    std::unique_ptr<class Tfrmwait> wait_;
};

}  // namespace vd
