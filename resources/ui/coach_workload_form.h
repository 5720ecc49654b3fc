#pragma once
// TfrmCoachWorkload: the slots one coach holds on one day, printed on A4 (TQRCoachWld). The
// planner's coaches button opens it modally.
#include "core/ui/table_report.h"
#include "resources/coach_workload.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

// The printed workload (TQRCoachWld): the title 579, the coach (494 : name) and the day (172 :
// date), columns 483, 484, 566 of the rows; A4 with margins of 10 mm, 20 mm on the right.
TableReport CoachWorkloadReport(const QString& coachName, const QDate& day, const std::vector<CoachWorkloadRow>& rows);

class TfrmCoachWorkload : public QDialog {
    Q_OBJECT
public:
    // `today` is the day the date picker starts on.
    TfrmCoachWorkload(const TData& data, const QDate& today, QWidget* owner = nullptr);

    // A coach chosen or the day changed: his slots of that day; without a coach nothing changes.
    void refresh();
    // The print: with slots listed, the report's preview; else nothing.
    void bbprintClick();
    // Tests see what would be previewed.
    void setPreviewer(std::function<void(const TableReport&)> preview) { preview_ = std::move(preview); }

    const std::vector<CoachWorkloadRow>& rows() const { return rows_; }
    int chosenCoach() const;

    QLabel* lbCoach = nullptr;
    QComboBox* DBCB = nullptr;
    QLabel* lbDate = nullptr;
    QDateEdit* dtp = nullptr;
    QPushButton* bbprint = nullptr;
    QTableWidget* DBG = nullptr;
    QPushButton* bbClose = nullptr;

private:
    const TData& data_;
    std::vector<CoachChoice> coaches_;
    std::vector<CoachWorkloadRow> rows_;
    std::function<void(const TableReport&)> preview_;
};

}  // namespace vd
