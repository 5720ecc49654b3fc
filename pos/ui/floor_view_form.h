#pragma once
// The restaurant's floor view in front of the register (Tfrmrestcash), opened by the register's
// launch key when the workstation works with tables (TablesPro): the floor buttons of this point
// of sale, the chosen floor's plan on the design canvas in viewing mode with each table's label,
// open amount and start time, and the staff user the register has. A click on a table (with a
// staff user) opens the register on it, a right click its order screen, pay then a click the
// table's screen; the guest key the register without a table. Its rules are pos/floor_view.h;
// the window opens the register through the function the launch key gives it.
#include "pos/floor_view.h"

#include <QWidget>
#include <array>
#include <functional>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace vd {

class TData;
class TrstActivePanel;

class Tfrmrestcash : public QWidget {
    Q_OBJECT
public:
    // `openRegister` shows the register (made when it is not open); `registerState` tells what
    // the register holds for a table screen (its client, user, sales day).
    Tfrmrestcash(TData& data, int pos, std::function<void()> openRegister,
                 std::function<FloorViewRegister()> registerState, QWidget* parent = nullptr);
    ~Tfrmrestcash() override;

    FloorViewClicks& clicks() { return clicks_; }
    // Called when the view closes (the register goes with it).
    std::function<void()> closed;
    // The floor of the pressed floor button (0 for none).
    int floorId() const;
    void showFloor();
    // What the register wrote into its staff field.
    void setStaffUser(const QString& name);
    void setClientName(const QString& name);

    std::array<QPushButton*, kFloorButtonCount> floorButtons{};  // fc1 .. fc16
    QButtonGroup* fcGroup = nullptr;
    QPushButton *fcClose = nullptr, *fcPay = nullptr, *bcGuest = nullptr;
    // The register's keys of the same name: client search, clear client, clear user.
    QPushButton *fcSBSearch = nullptr, *fcsbClearClient = nullptr, *fcClearuser = nullptr;
    QLineEdit *edName = nullptr, *edUser = nullptr;
    TrstActivePanel* rst = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void act(const FloorViewStep& step);
    void repaintPlan();

    TData& data_;
    int pos_ = 0;
    std::function<void()> openRegister_;
    std::function<FloorViewRegister()> registerState_;
    FloorViewClicks clicks_;
    FloorPlan plan_;
    std::map<int, FloorTableState> states_;
};

}  // namespace vd
