#pragma once
// The hands-free check-in screen: a window over the whole screen of an unattended desk that
// shows what the check-in logic (desk/self_checkin.h) decided. Codes come from the code edit
// (typed or scanned), from the readers (CheckinByCode) and from the chip-card poll.
#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vd {

class DoorOpener;
class LockerTerminal;
class SelfCheckin;
class SoundPlayer;
class TData;

class TfrmCheckin : public QDialog {
    Q_OBJECT
public:
    TfrmCheckin(TData& data, DoorOpener* door, SoundPlayer* sound, QWidget* parent = nullptr);
    ~TfrmCheckin() override;

    // The screen while it exists (frmCheckin), else null.
    static TfrmCheckin* instance();
    SelfCheckin& logic() { return *logic_; }
    // A reader's code at one of the entrances.
    bool CheckinByCode(qint64 code, int entrance);
    // What the door button (automatic terminals) presses: the main window's door-open button.
    std::function<void()> doorButton;
    // Asks whoever wants to leave the screen for his staff code; empty: he gave none. Defaults to
    // a masked input box.
    std::function<QString()> askStaffCode;
    // Escape or a close of the window leaves the unattended screen, and so opens the logged-in
    // main window behind it, only for the staff code (Users.code, as linked to a staff card or tag;
    // a scanned code may carry the staff prefix) of a user who holds management right 7, the
    // right over the check-in screen.
    static bool StaffMayLeave(TData& data, const QString& code);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showDisplay();
    bool staffLeaves();
    void nedBarcodeKeyPress();

    TData& data_;
    std::unique_ptr<LockerTerminal> lockers_;
    std::unique_ptr<SelfCheckin> logic_;
    int lockerMember_ = 0;
    QLabel *lbLocker = nullptr, *fcLbLocker = nullptr;
    QLabel* LbHello = nullptr;
    QLabel* fcImPhoto = nullptr;
    QLabel *lbInscr = nullptr, *lbName = nullptr, *lbEndDate = nullptr, *lbDate = nullptr;
    QLabel *LbVisits = nullptr, *LNVis = nullptr, *lbMaxVisits = nullptr, *lbNMaxVis = nullptr;
    QLabel *lbDuecap = nullptr, *lbDue = nullptr, *lbCCCap = nullptr, *lbCC = nullptr;
    QLabel *lbPoints = nullptr, *lbPointsVal = nullptr, *LbReserv = nullptr, *lbInvalid = nullptr, *lbFSNo = nullptr;
    QPlainTextEdit *mePers = nullptr, *meGroup = nullptr;
    QLineEdit* nEdbarCode = nullptr;
    QPushButton* fcDoor = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Tcarrier = nullptr;
    QTimer* TimerFocus = nullptr;
    bool idleShown_ = false;  // the display shown last was the idle one
};

// The door and sounds the screen uses in this program (none attached: recorders). Tests and the
// door driver set their own.
DoorOpener* checkinDoorOpener();
void setCheckinDoorOpener(DoorOpener* door);
// Whether a door was set (a test's, or the program's doors).
bool hasCheckinDoorOpener();

}  // namespace vd
