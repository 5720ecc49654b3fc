#pragma once
// TfrmOverVisits, the visits overview of the current member that the main window's visits
// button opens (the visit list of a period, the month's activities), with TfrmVisDetails, the
// passes of one visit; and the printed visit list and visit details.
#include "core/ui/table_report.h"
#include "desk/manual_access.h"
#include "desk/visit_overview.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace vd {

class TData;

// The printed visit list: caption 35 with the member's name, the columns of the list.
TableReport VisitOverviewReport(const QString& memberName, const std::vector<VisitOverviewRow>& rows);
// The printed visit details of the Visitors page from the lines of its grid (tab-separated, the
// first line the titles, left out): name, date, inscription, check-in and check-out (fields 2,
// 3, 4, 6 and 7) under the headers 378, 96, 41, "Checkin" and "Checkout", titled 433 with the
// period's two days.
TableReport VisitDetailsReport(const QStringList& lines, const QDate& from, const QDate& until);


class TfrmOverVisits : public QDialog {
    Q_OBJECT
public:
    TfrmOverVisits(TData& data, int memberNumber, QWidget* owner = nullptr, const QDate& today = QDate::currentDate());
    ~TfrmOverVisits() override;
    // The open overview, or null.
    static TfrmOverVisits* current();

    void RefreshVisits();
    void RefreshMonthly();
    // The period from the current inscription (or this year with all inscriptions), then the
    // list of the tab shown.
    void SetPeriodFromInscription();
    void btDetailsClick();
    void btPrintOverviewClick();
    // Replaces the print preview of the list (tests look at the report instead).
    void setReportPreview(std::function<void(const TableReport&)> preview) { preview_ = std::move(preview); }
    const std::vector<VisitOverviewRow>& visits() const { return visits_; }
    bool FMonthlyStale = false;

    QTableWidget* DBGridAbo = nullptr;
    QTabWidget* PC = nullptr;
    QWidget* tsVisits = nullptr;
    QWidget* tsMonthly = nullptr;
    QDateEdit* DTPFrom = nullptr;
    QDateEdit* DTPUntil = nullptr;
    QCheckBox* cbAllVis = nullptr;
    QLabel* lbVis = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QSpinBox* dxEd = nullptr;
    QComboBox* cbMonth = nullptr;
    QTreeWidget* lvActMonth = nullptr;
    QPushButton* btDetails = nullptr;
    QPushButton* btPrintOverview = nullptr;
    QPushButton* bbClose = nullptr;

private:
    int currentInscription() const;
    TData& data_;
    int member_;
    QDate today_;
    QString memberName_;
    std::vector<DeskListRow> inscriptions_;
    std::vector<VisitOverviewRow> visits_;
    bool monthlyBuilt_ = false;
    bool filling_ = false;
    std::function<void(const TableReport&)> preview_;
};

// The passes of one visit.
class TfrmVisDetails : public QDialog {
    Q_OBJECT
public:
    TfrmVisDetails(TData& data, int visitId, QWidget* owner = nullptr);
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* bbClose = nullptr;
};

}  // namespace vd
