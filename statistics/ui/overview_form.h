#pragma once
// TfrmOverRepSel: the management overview. The manager ticks the themes and the months to compare
// (the chosen month, the same month last year, the month before) and presses Print (one composite
// preview) or "->Excel" (a workbook per theme). The build runs off the window's thread on a
// connection of its own, behind a progress window that names the theme and the statistic and
// can cancel it; only a build that finished whole is stored, so a cancel or an error leaves the
// stored tables as they were.
#include "core/letters/ticket_layout.h"
#include "statistics/management_overview.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressDialog;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QThread;

namespace vd {

class TData;

struct OverviewFormHooks {
    // Builds the themes (runs on the build's own thread); unset: BuildOverview.
    std::function<OverviewResults(OverviewBuild&, const std::vector<OverviewTheme>&)> build;
    // The path of a theme's workbook, from the proposed name; empty skips it. Unset: a save dialog.
    std::function<QString(const QString& proposed)> askPath;
    // Shows the composite report; unset: the print preview.
    std::function<void(const TicketLayout&)> preview;
    QDate today;  // invalid: the current date
};

class TfrmOverRepSel : public QDialog {
    Q_OBJECT
public:
    TfrmOverRepSel(TData& data, OverviewFormHooks hooks = {}, QWidget* owner = nullptr);
    ~TfrmOverRepSel() override;

    QListWidget* cbItems = nullptr;
    QCheckBox* cbSelMonth = nullptr;
    QCheckBox* cbPrevYear = nullptr;
    QCheckBox* cbPrevMonth = nullptr;
    QSpinBox* dxEd = nullptr;
    QComboBox* cbMonth = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btExcel = nullptr;
    QPushButton* bbClose = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* statusTheme = nullptr;  // panel 1: the theme being built
    QLabel* statusStep = nullptr;   // panel 2: the statistic being computed

    // The themes ticked, in the list's order.
    std::vector<OverviewTheme> tickedThemes() const;
    // The months of the controls as they stand.
    OverviewMonths chosenMonths() const;
    // A build is running; its progress window (null otherwise).
    bool building() const { return worker_ != nullptr; }
    QProgressDialog* progress() const { return progress_; }

public slots:
    void btPrintClick();
    void btExcelClick();

signals:
    // A press has ended (built and shown or exported, cancelled, or failed).
    void pressFinished();

protected:
    void reject() override;  // not while a build runs

private:
    struct Job;
    void press(bool excel);
    void showStatus();
    void buildEnded();
    void setBusy(bool busy);

    TData& data_;
    OverviewFormHooks hooks_;
    bool clockToday_ = false;  // today is the clock's, not a test's
    QThread* worker_ = nullptr;
    QProgressDialog* progress_ = nullptr;
    std::shared_ptr<Job> job_;
};

}  // namespace vd
