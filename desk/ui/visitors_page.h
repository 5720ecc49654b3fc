#pragma once
// The Visitors page of the main window: today's visitors of the last hours, the visit
// statistics with their chart and print, and the visit details of a period. The lists come
// from desk/visitors.h; the page only collects the choices and shows the rows.
#include "core/ui/table_report.h"
#include "desk/visitors.h"

#include <QDate>

#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QToolButton;
class QTableView;

class QChartView;

namespace vd {

class TData;

class TVisitorsPage : public QWidget {
    Q_OBJECT
public:
    explicit TVisitorsPage(TData& data, QWidget* parent = nullptr);

    // Called when the main window shows the page: the follow-up columns follow the setting
    // ShowTasksOnVisits, the lookup lists are read again, the date boxes move to today on a new
    // day and today's visitors are listed.
    void PageShown();

    void bbRefreshLHClick();
    void bbSelectClick();
    void bbPrintClick();
    void bbSelect1Click();
    // Prints the visit details as the grid shows them.
    void bbPrint1Click();
    // The export of the tab shown (atbVisExcel; the grid's "->Excel"): all rows of its grid as a
    // workbook at the path `askExportFile` gives (the save dialog by default).
    void ExportShownTab();
    std::function<QString()> askExportFile;
    void chbTodayClick();
    // The refused entries of the period DTPFromDen..DTPToDen, with the members' names.
    void BbselDeniedClick();
    // The photo of today's list's current visitor: his ".jpg", else his ".bmp"; hidden (and
    // cleared) for a visitor without a member or without a photo file, and while the check-in
    // screen is open (which shows the photo itself).
    void showVisitorPhoto();

    // The acquirers chosen with the main window's member search (0 = none), with their names.
    void setStatAcquirer(int number, const QString& name);
    void setDetailAcquirer(int number, const QString& name);
    // How the acquirer buttons choose a member (the main window's member search); nullopt when
    // none was chosen.
    void setMemberPicker(std::function<std::optional<int>()> picker) { picker_ = std::move(picker); }
    // Whether the member or company page is editing a record (the main window's edit state):
    // meanwhile the acquirer buttons pick nothing.
    void setRecordEditing(std::function<bool()> editing) { recordEditing_ = std::move(editing); }
    // The province and club lists are shown in the multi-club set-up.
    void setMultiClub(bool on);
    // How the statistics' report is previewed: the printer, its page set, and what paints the
    // pages on it (the print preview by default; tests print it to a file).
    using ReportPreview = std::function<void(QPrinter& printer, const std::function<void(QPrinter*)>& paint)>;
    void setPreview(ReportPreview preview) { preview_ = std::move(preview); }
    // Replaces the print preview of the visit details (tests look at the report instead).
    void setDetailsPreview(std::function<void(const TableReport&)> preview) { detailsPreview_ = std::move(preview); }

    bool statByHour() const { return FStatByHour; }
    const std::vector<StatisticsRow>& statistics() const { return stats_; }

    QTabWidget* pcVisitors = nullptr;
    QWidget* tsClients = nullptr;
    QWidget* tsStatistics = nullptr;
    QWidget* tsVisDetails = nullptr;
    QWidget* tsDenied = nullptr;
    // Today's visitors
    QCheckBox* CBShowClients = nullptr;
    QLineEdit* neLastHours = nullptr;
    QPushButton* bbRefreshLH = nullptr;
    QTableView* dxVisitors = nullptr;
    QLabel* fcImPhotoVis = nullptr;
    // Statistics
    QCheckBox* chbToday = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpUntil = nullptr;
    QComboBox* cbStGroupBy = nullptr;
    QComboBox* dbcbInsType = nullptr;
    QLineEdit* edAqBy = nullptr;
    QPushButton* bbAcqVisStat = nullptr;
    // Each filter's own clear button: the acquirer (BitBtn2), the inscription type
    // (btClearInsType), the club (BitBtn1) and the province (BitBtn13).
    QToolButton* BitBtn2 = nullptr;
    QToolButton* btClearInsType = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn13 = nullptr;
    QPushButton* bbClearStat = nullptr;
    QComboBox* DBCBAct3 = nullptr;
    QFrame* pnTSMultiVisits = nullptr;
    QComboBox* DBLCBProv1 = nullptr;
    QComboBox* DBLCBClub1 = nullptr;
    QCheckBox* cbShowDayVisitors = nullptr;
    QPushButton* bbSelect = nullptr;
    QPushButton* bbPrint = nullptr;
    QTableView* dbgVisStat = nullptr;
    QChartView* DBChart1 = nullptr;
    // Visit details
    QDateEdit* DTPFrom1 = nullptr;
    QDateEdit* DTPUntil1 = nullptr;
    QCheckBox* CBShowClients1 = nullptr;
    QComboBox* dbcbIns2 = nullptr;
    QLineEdit* edAcq2 = nullptr;
    QPushButton* bbAcqVisDet = nullptr;
    QToolButton* BitBtn4 = nullptr;  // clears the acquirer of the details
    QToolButton* BitBtn3 = nullptr;  // clears their inscription type
    QPushButton* bbClearDet = nullptr;
    QComboBox* DBCBAct2 = nullptr;
    QCheckBox* cbFitness = nullptr;
    QPushButton* bbSelect1 = nullptr;
    QTableView* dxDBVisDet = nullptr;
    // Refused entries
    QDateEdit* DTPFromDen = nullptr;
    QDateEdit* DTPToDen = nullptr;
    QPushButton* bbSelDenied = nullptr;
    QTableView* dxDBGridDenied = nullptr;

private:
    QWidget* buildClientsTab();
    QWidget* buildStatisticsTab();
    QWidget* buildDetailsTab();
    QWidget* buildDeniedTab();
    void fillLookups();
    StatisticsFilter statisticsFilter() const;
    void showStatistics(StatisticsView view);

    TData& data_;
    QStandardItemModel* visitorsModel_ = nullptr;
    QStandardItemModel* statModel_ = nullptr;
    QStandardItemModel* detailModel_ = nullptr;
    QStandardItemModel* deniedModel_ = nullptr;
    std::vector<int> visitorClients_;  // ClientID of each row of today's list
    std::vector<StatisticsRow> stats_;
    StatisticsFilter lastFilter_;
    StatisticsReportTexts lastTexts_;
    QDate lastDay_;
    ReportPreview preview_;
    std::function<void(const TableReport&)> detailsPreview_;
    std::function<std::optional<int>()> picker_;
    std::function<bool()> recordEditing_;
    void pickAcquirer(bool forStatistics);
    int FStatAcquirer = 0;
    int FDetailAcquirer = 0;
    bool FStatByHour = false;
    QDate datesDay_;  // the day the date boxes were last set to
};

}  // namespace vd
