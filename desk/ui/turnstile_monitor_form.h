#pragma once
// A turnstile monitor: today's passes at one turnstile (refreshed every 3 s unless frozen), the
// photo of the member on the selected pass and a button that opens the turnstile by hand. Each
// monitor is a top-level window of its own and keeps its place in its CheckinScreens row. The
// set-up dialog chooses the turnstiles this workstation watches.
#include "desk/turnstile_monitors.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;

namespace vd {

class TData;

// Opens the turnstile named by its relay's IDAct.
using OpenTurnstile = std::function<void(int idAct)>;

class TfrmTurngate : public QWidget {
    Q_OBJECT
public:
    // A monitor of `turngate` (shown by the caller, not modally), placed as its row says.
    static TfrmTurngate* CreateForTurngate(TData& data, int turngate, OpenTurnstile open);
    ~TfrmTurngate() override;
    int turngate() const { return FTurngate; }
    // Re-reads the passes unless the list is frozen (the timer's work).
    void TimerTimer();
    const std::vector<MonitorPass>& passes() const { return passes_; }

    QTableWidget* dxdbVis = nullptr;
    QLabel* DBText1 = nullptr;
    QLabel* DBText2 = nullptr;
    QLabel* fcImPhoto = nullptr;
    QPushButton* bbDoor = nullptr;
    QCheckBox* cbBlock = nullptr;
    QTimer* Timer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    TfrmTurngate(TData& data, int turngate, OpenTurnstile open);
    void showSelected();
    void savePlace();
    TData& data_;
    int FTurngate = 0;
    OpenTurnstile open_;
    std::vector<MonitorPass> passes_;
    bool placeSaved_ = false;
};

// The monitors' launcher (after its command's step has dropped the passes of earlier days):
// unless a monitor is open, opens one for each CheckinScreens row of this workstation; a
// workstation without any is told so (message 6320). The monitors opened.
std::vector<TfrmTurngate*> OpenTurnstileMonitors(TData& data, const OpenTurnstile& open);
// Closes every open monitor, each storing its place; the main window's close (a logout, and so
// the program's end) takes the monitors along.
void CloseTurnstileMonitors();

class TFrmTgSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTgSetup(TData& data, QWidget* parent = nullptr);

    QListWidget* DBGrid2 = nullptr;  // this workstation's monitors
    QListWidget* DBGrid1 = nullptr;  // every turnstile relay
    QPushButton* btShow = nullptr;
    QPushButton* btDel = nullptr;
    QCheckBox* cbResConsole = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void refresh();
    void btShowClick();
    void btDelClick();
    void cbResConsoleClick();
    TData& data_;
    int compId_ = 0;
    std::vector<CheckinScreen> screens_;
    std::vector<TurnstileRelay> relays_;
};

}  // namespace vd
