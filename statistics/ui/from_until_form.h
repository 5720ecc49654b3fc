#pragma once
// TfrmFromUntil: the period dialog of the statistics. Without letter mode it shows the supplier
// statistics of the supplier given (SetSupplier) for the period picked, in the print preview or
// as a workbook. In letter mode (SetLetterMode) it prints the confirmation letter of a member for
// the period picked: no window caption, no export, straight to the printer.
#include "core/ui/table_report.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace vd {

class DocumentOutput;
class TData;
struct SupplierStatistics;

// The supplier statistics as the printed list: the title centred with the supplier's name under
// it, the period's two lines, the seven column headings, each product a header line (its name),
// its documents and a line of its sums, and at the end the report's sums (no quantity). A4
// portrait; an empty report prints its headings.
TableReport SupplierStatisticsReport(const SupplierStatistics& stat);

class TfrmFromUntil : public QDialog {
    Q_OBJECT
public:
    // `memberNumber`: the member whose letter letter mode prints.
    TfrmFromUntil(TData& data, int memberNumber, QWidget* owner = nullptr, const QDate& today = QDate::currentDate());
    void SetLetterMode();
    bool letterMode() const { return letterMode_; }
    // The supplier company (Companies.Number) of the statistics.
    void SetSupplier(int companyNumber) { supplier_ = companyNumber; }
    int supplier() const { return supplier_; }

    // Asks where the workbook goes; empty: cancelled. Unset: the save dialog.
    std::function<QString()> askExportPath;

    // Where the letters go; null: this workstation's printer.
    DocumentOutput* output = nullptr;

    QLabel* lbFrom = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QLabel* lbUntil = nullptr;
    QDateEdit* dtpUntil = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* btExp = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void PrintBtnClick();
    void btExpClick();

private:
    TData& data_;
    int member_ = 0;
    int supplier_ = 0;
    QDate today_;
    bool letterMode_ = false;
};

}  // namespace vd
