#pragma once
// TfrmActVisits, the visits of the current inscription by activity (bbAct of the manual desk and
// the member page), and TfrmDeleteVisit, the choice of the visit row a removal takes.
#include "desk/activity_visits.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace vd {

class TData;

class TfrmActVisits : public QDialog {
    Q_OBJECT
public:
    TfrmActVisits(TData& data, int memberNumber, int inscriptionId, QWidget* owner = nullptr);

    void bbplusClick();
    void bbMinusClick();
    void btMoveClick();
    const std::vector<ActivityVisitLine>& lines() const { return lines_; }
    // Picks the row a removal with several candidates takes; empty: the delete-visit dialog.
    using PickVisit = std::function<std::optional<VisitCandidate>(const std::vector<VisitCandidate>&)>;
    void setPickVisit(PickVisit pick) { pick_ = std::move(pick); }

    QTreeWidget* lvAct = nullptr;
    QComboBox* cbAct = nullptr;
    QPushButton* bbplus = nullptr;
    QPushButton* bbMinus = nullptr;
    QPushButton* btMove = nullptr;
    QPushButton* BBcLOSE = nullptr;

private:
    int selectedLine() const;
    void showCounts();
    TData& data_;
    int member_;
    int inscription_;
    std::vector<ActivityVisitLine> lines_;
    PickVisit pick_;
};

class TfrmDeleteVisit : public QDialog {
    Q_OBJECT
public:
    TfrmDeleteVisit(const std::vector<VisitCandidate>& candidates, QWidget* owner = nullptr);
    // The row btDel chose; nothing when closed without it.
    std::optional<VisitCandidate> chosen;
    QTableWidget* grid = nullptr;
    QPushButton* btDel = nullptr;
    QPushButton* BtClose = nullptr;
};

// bbAct: the active-visits dialog for the member's inscription `inscriptionId`, or, without one,
// his inscription valid today (else his first); nothing when he has none.
void OpenActivityVisits(TData& data, QWidget* owner, int memberNumber, std::optional<int> inscriptionId = std::nullopt);

}  // namespace vd
