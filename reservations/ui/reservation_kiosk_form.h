#pragma once
// The reservation kiosk: a window over the whole screen of an unattended terminal (or, with its
// search panel, at the desk) that shows what the kiosk logic (reservations/reservation_kiosk.h)
// decided. Codes come from the code edits, the readers' hand-over and the chip-card poll; only a
// member of staff allowed to leave closes it.
#include <QDateTime>
#include <QDialog>
#include <QPixmap>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;
class QFrame;

namespace vd {

class ReservationKiosk;
enum class CodeEntry;
class TData;
class TKioskGrid;

class TfrmClires : public QDialog {
    Q_OBJECT
public:
    // `clock` gives "now" (the tests' fixed moment); empty: the system clock.
    explicit TfrmClires(TData& data, QWidget* parent = nullptr, std::function<QDateTime()> clock = {});
    ~TfrmClires() override;

    // The kiosk while it exists (frmClires), else null.
    static TfrmClires* instance();
    ReservationKiosk& logic() { return *logic_; }

    // The desk's search panel; with it the kiosk never returns to rest by itself.
    void ShowSearchPanel();
    // The readers' hand-over. A swipe or key of a member of staff allowed to leave closes the
    // kiosk; any other code identifies a member.
    void IdentifyByCardCode(qint64 code);
    void IdentifyByBarcode(const QString& code);
    // A scanned line: written into the code edit and entered.
    void BarcodeLine(const QString& line);
    // Focus to the visible input edit (the log-in panel's user, the search, the code edit).
    void FocusInput();
    // What the booking screens ask of the kiosk: the member's list loaded again, a new line
    // confirmed as his touch on its confirm cell would, the member logged off.
    void ReloadClientList();
    void ConfirmAtOnce(int lineId);
    void LogOffMember();

    QLabel* LbHello = nullptr;
    QLineEdit* nEdbarCode = nullptr;
    QLabel* fcImPhoto = nullptr;
    QLabel* RxClock1 = nullptr;
    QPushButton *shbMake = nullptr, *shb2play = nullptr, *shbNow = nullptr, *shbShedule = nullptr, *shbStat = nullptr,
                *shbLogoff = nullptr, *shbInscriptions = nullptr;
    QLabel *lbClubcard = nullptr, *DBText1 = nullptr, *lbVisits = nullptr, *DBVisits = nullptr, *lbEndDate = nullptr,
           *lbDate = nullptr, *lbDuecap = nullptr, *lbDue = nullptr, *lbCCCap = nullptr, *lbCC = nullptr, *lbPoints = nullptr,
           *lbPointsVal = nullptr, *lbVIP = nullptr, *lbAmount = nullptr;
    TKioskGrid* dxDBGridReserv = nullptr;
    QFrame* pnsearch = nullptr;
    QLineEdit* edbarcode1 = nullptr;
    QPushButton* sbSearch = nullptr;
    QFrame* pnLogin = nullptr;
    QLabel *lbClient = nullptr, *lbPassword = nullptr;
    QLineEdit *edUser = nullptr, *edPassw = nullptr;
    QPushButton* bbOK = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Tcarrier = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showDisplay();
    void SetCaptions(int lang);
    // A line typed into a code field, or one a scanner read (BarcodeLine).
    void codeEntered(QLineEdit* edit, CodeEntry entry);
    void leave();
    void menuButton(QPushButton* button, const std::function<void()>& action);

    TData& data_;
    std::unique_ptr<ReservationKiosk> logic_;
    QPixmap background_;
    QPixmap buttonFace_;
    std::function<QDateTime()> clock_;
    QDateTime kioskNow() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
    bool leaving_ = false;
};

}  // namespace vd
