#pragma once
// The court grid window of one racket group: up to four panels of courts against the day's
// slot times, the booking lines of the last clicked slot, moves, cancels and visits of the
// selected slots, and the courts' lights switched from the column headers. Non-modal; its
// close button only minimises it. Its size, position and panel widths are kept per group in
// the workstation's ini file.
#include "reservations/court_grid.h"
#include "reservations/court_grid_actions.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTimer;

namespace vd {

class MemberContext;
class TData;
class TfrmMulticellSquash;
class TfrmResCell;

class TfrmResSquash : public QWidget {
    Q_OBJECT
public:
    // `lightRefresh` tells every window of the program of a switched light (may be empty).
    TfrmResSquash(TData& data, int groupId, CourtGridHooks hooks, std::function<void(int resId, int state)> lightRefresh = {},
                  QWidget* parent = nullptr);
    ~TfrmResSquash() override;

    int groupId() const { return groupId_; }
    const CourtGrid& grid() const { return grid_; }
    QDate shownDate() const;
    void setShownDate(const QDate& date);
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // The commands, as the controls run them (tests drive them directly too).
    void ShowDate();
    void RebuildGrids();
    void RefreshAll();
    void ShowChecked();
    void SetResourceLightState(int resId, int state);
    void cellClick(int panel, int row, int col);      // panel 0..3
    void cellRightClick(int panel, int row, int col);
    void cellDoubleClick(int panel, int row, int col);
    void armMove(CourtMoveMode mode);
    void fcCancelClick();
    void btPlusVisitClick();
    CourtMoveMode moveMode() const { return moveMode_; }
    TfrmResCell* openDialog() const { return dialog_; }
    // The dialog of several selected cells while it is open.
    TfrmMulticellSquash* openMultiDialog() const { return multiDialog_; }
    // The program's current member, whom the booking dialogs opened here book.
    void setMemberContext(MemberContext* member) { member_ = member; }

signals:
    void dialogFinished();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct Selected {
        int panel = 0, col = 0, row = 0;
        CourtSlotKey key;
    };
    std::vector<Selected> collectSelection() const;
    void fillPanel(int panel);
    void fillAll();
    void showLines(int atomId);
    void clearLines();
    void moveTarget(int panel, int row, int col);
    void headerClick(int panel, int col);
    void applyHalfDay();
    void applyColumnWidths(int panel);
    void weekTyped();
    void saveLayout() const;
    void setCaptions();
    CourtGridOptions options() const;

    TData& data_;
    int groupId_ = 0;
    CourtGridHooks hooks_;
    std::function<void(int, int)> lightRefresh_;
    std::function<QDateTime()> clock_;
    CourtGrid grid_;
    int weekNo_ = 0;
    int currentAtom_ = 0;
    TfrmResCell* dialog_ = nullptr;
    TfrmMulticellSquash* multiDialog_ = nullptr;
    MemberContext* member_ = nullptr;

    // Move state.
    CourtMoveMode moveMode_ = CourtMoveMode::None;
    CourtSlotKey moveSource_;
    int moveLine_ = 0;
    std::vector<Selected> moveSelection_;
    QDate savedDate_;
    // A cell clicked while the window was not active yet (panel, row, column).
    std::optional<std::array<int, 3>> clickBeforeActivation_;

    QLabel* lbDate = nullptr;
    QDateEdit* DTP = nullptr;
    QPushButton* fcSearch = nullptr;
    QCheckBox* cbAllday = nullptr;
    QCheckBox* cb2half = nullptr;
    QPushButton* BtRefresh = nullptr;
    QPushButton* btAct = nullptr;
    QPushButton* btStatuses = nullptr;
    QPushButton* btPaym = nullptr;
    QPushButton* btPrint = nullptr;
    QLabel* DateLabel1 = nullptr;
    QTimer* clockTimer = nullptr;
    QSplitter* splitter = nullptr;
    std::array<QWidget*, kCourtPanels> panels_{};
    std::array<QTableWidget*, kCourtPanels> grids_{};
    QLabel* lbList = nullptr;
    QTableWidget* DBGClients = nullptr;
    QPushButton* btMoveSel = nullptr;
    QPushButton* btMoveAll = nullptr;
    QPushButton* btPlusVisit = nullptr;
    QLabel* LbHol = nullptr;
    QButtonGroup* weekdays = nullptr;
    QPushButton* shbToday = nullptr;
    QPushButton* fcWeekMinus = nullptr;
    QLabel* lbWeek = nullptr;
    QLineEdit* neWeek = nullptr;
    QPushButton* fcWeekPlus = nullptr;
    QPushButton* fcCancel = nullptr;
    QPushButton* bbClose = nullptr;
};

}  // namespace vd
