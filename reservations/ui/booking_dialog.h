#pragma once
// The booking dialog of one slot: its booking lines and waiting list, the counts of confirmed,
// cancelled and replaced lines, the line filter, the buttons that apply to the selected line
// and the blocking boxes; on close it writes the slot's booked count, blocking and status back.
#include "reservations/planner_cell_dialog.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TfrmResCell : public QDialog {
    Q_OBJECT
public:
    // On the atom `atomId`; `capacity` is the resource's places when the planner handed them.
    TfrmResCell(TData& data, int atomId, const QString& resName, const QString& dateText, const QString& timeText,
                bool applyLineFilter, const PlannerAtomWrites& writes, QWidget* parent = nullptr);
    ~TfrmResCell() override;

    static TfrmResCell* instance();

    int atomId() const { return atom_.atomId; }
    bool isClosed() const { return closed_; }
    bool bookingMade() const { return bookingMade_; }
    bool reloadPlanner() const { return reloadPlanner_; }
    const SlotCounts& counts() const { return counts_; }
    void UpdateCounts();
    void UpdateBookingButtons();

protected:
    void done(int r) override;

private:
    void fillLines();
    TData& data_;
    PlannerAtomWrites writes_;
    DialogAtom atom_;
    SlotCounts counts_;
    std::vector<DialogLine> lines_;
    bool closed_ = false;
    bool bookingMade_ = false;
    bool reloadPlanner_ = false;

    QCheckBox* cbOnly = nullptr;
    QCheckBox* cbBlock = nullptr;
    QCheckBox* cbBlockClient = nullptr;
    QCheckBox* cbBlockInternet = nullptr;
    QLabel* lbConf = nullptr;
    QLabel* lbCanc = nullptr;
    QLabel* lbRepl = nullptr;
    QTableWidget* dbgMain = nullptr;
    QTableWidget* dbgWait = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edNumQsearch = nullptr;
    QLineEdit* edCoach = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* BteditPrice = nullptr;
    QPushButton* bbPlus1 = nullptr;
    QPushButton* bbMinus1 = nullptr;
    QPushButton* bbClose = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
};

}  // namespace vd
