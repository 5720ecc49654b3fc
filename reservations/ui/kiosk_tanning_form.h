#pragma once
// The kiosk's tanning screen: up to eight panels, one per sun bed of the chosen group on which
// the member has minutes, each with its state, time left and an information button. A touch
// (or Space on the focused panel) books a session on that bed; what it shows, asks and books
// comes from reservations/kiosk_tanning.h. Shown modally by the activity choice; after a
// booking it closes with the kiosk's other screens.
#include "reservations/kiosk_tanning.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

namespace vd {

class TData;
struct KioskSession;

class TfrmCliTanning : public QDialog {
    Q_OBJECT
public:
    // `clock` gives "now" (the current time unless given; tests set it).
    TfrmCliTanning(TData& data, KioskSession& session, QWidget* parent = nullptr, std::function<QDateTime()> clock = {});
    ~TfrmCliTanning() override;

    // The open tanning screen (frmCliTanning); null whenever none is open.
    static TfrmCliTanning* instance();

    // A session was booked (read by the activity choice once the screen has closed).
    bool booked() const { return booked_; }
    const std::vector<KioskTanningPanel>& panels() const { return panels_; }
    QPushButton* panelButton(int number) const;  // 1-based: Pan1 .. Pan8
    // The hooks a booking runs with; the real boxes and the program's booking hooks unless set.
    void setHooks(KioskTanningHooks hooks);
    // A touch on a panel (Pan1Click) and on its information button (fcInfo1Click).
    void panelClicked(int number);
    void infoClicked(int number);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PanelWidgets {
        QPushButton* pan = nullptr;
        QLabel* picture = nullptr;
        QLabel* status = nullptr;
        QLabel* timeLeft = nullptr;
        QLabel* machine = nullptr;
        QLabel* name = nullptr;
        QLabel* next = nullptr;
        QPushButton* info = nullptr;
    };
    void loadPanels();
    void showPanel(int index);
    void clockTick();
    void showRegulations();
    void hideRegulations();

    TData& data_;
    KioskSession& session_;
    std::function<QDateTime()> clock_;
    KioskTanningHooks hooks_;
    bool booked_ = false;
    std::vector<KioskTanningPanel> panels_;
    std::vector<PanelWidgets> widgets_;
    QTextEdit* reInfo = nullptr;
    QFrame* pnRegul = nullptr;
    QTextEdit* REregul = nullptr;
    QPushButton* fcSBClose = nullptr;
    QPushButton* fcsbReg = nullptr;
    QPushButton* bbBack = nullptr;
    QPushButton* shbFin = nullptr;
    QLabel* RxClock1 = nullptr;
    QTimer* Timer = nullptr;
};

}  // namespace vd
