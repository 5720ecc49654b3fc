#pragma once
// Tfrmret: the retention analysis. The manager chooses the months, and Refresh computes the
// sub-page that is visible, off the window's thread under a progress window that can cancel it;
// the result replaces its table whole only once the run ended, so Cancel or an error keeps the
// last result. Each page explains itself with a help text (TfrmHelpRet), prints with that text
// as its introduction, exports any grid to a workbook and hands the members behind a count to a
// new mail group or a workbook of their addresses.
#include "core/ui/table_report.h"
#include "statistics/retention_frequency.h"
#include "statistics/retention_pages.h"

#include <QDate>
#include <QDialog>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QProgressBar;
class QProgressDialog;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QThread;
class QTreeWidget;
class QWidget;

namespace vd {

class TData;

struct RetentionFormHooks {
    QDate today;  // invalid: the current date
    // What a refresh and a list run; a part left empty takes the statistics' own.
    RetentionComputations computations;
    // A workbook's path (grids and member lists); unset: a save dialog. Empty: cancelled.
    std::function<QString(const QString& proposed)> askPath;
    // Shows a printout; unset: the print preview.
    std::function<void(const TableReport&)> preview;
    // Writes the member list's workbook; unset: the statistics' own.
    std::function<bool(const TData&, const std::vector<int>&, const QString& path, QString* error)> writeMemberList;
};

// The help of a page: its title, the page's help text read only (empty when there is none).
class TfrmHelpRet : public QDialog {
    Q_OBJECT
public:
    TfrmHelpRet(QWidget* owner, const QString& title, const QString& fileName);
    QTextEdit* re = nullptr;
    QPushButton* bbClose = nullptr;
};

class Tfrmret : public QDialog {
    Q_OBJECT
public:
    Tfrmret(TData& data, RetentionFormHooks hooks = {}, QWidget* owner = nullptr);
    ~Tfrmret() override;

    QPushButton* btRefr = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* bthelp = nullptr;
    QPushButton* bbClose = nullptr;
    QLabel* lbFrom = nullptr;
    QLabel* lbUntil = nullptr;
    QSpinBox* dxEdFrom = nullptr;
    QSpinBox* dxEdUntil = nullptr;
    QComboBox* cbMonthFrom = nullptr;
    QComboBox* cbMonthUntil = nullptr;
    QTabWidget* PC = nullptr;
    QLabel* lbNoVis = nullptr;
    QLabel* lbhadVis = nullptr;
    QDateEdit* DTPNofrom = nullptr;
    QDateEdit* DTPNoUntil = nullptr;
    QDateEdit* DTPHadFrom = nullptr;
    QDateEdit* DTPhadUntil = nullptr;
    QCheckBox* chbExcludeSP = nullptr;
    QCheckBox* chbExclInvalid = nullptr;
    QProgressBar* Gauge1 = nullptr;  // inner: the steps of the run
    QProgressBar* Gauge = nullptr;   // outer: the months

    // The period of the controls as they stand.
    RetentionPeriod chosenPeriod() const;
    // The sub-page that is visible, and showing one.
    RetentionSubPage visibleSubPage() const;
    void showSubPage(RetentionSubPage page);
    // A sub-page's widget (tsTot, ...), its grid (a table, or a tree for a grouped page) and
    // context menu.
    QWidget* subPageWidget(RetentionSubPage page) const;
    QWidget* grid(RetentionSubPage page) const;
    QMenu* menu(RetentionSubPage page) const;
    // The rows the grid of a sub-page shows (the last result since the window opened).
    const ScratchRows& shownRows(RetentionSubPage page) const;
    // A refresh is running; its progress window (null otherwise).
    bool computing() const { return worker_ != nullptr; }
    QProgressDialog* progress() const { return progress_; }
    // The list entries' enabling for the grid's focused column, as the menu opening sets it.
    void updateMenu(RetentionSubPage page);

public slots:
    void btRefrClick();
    void btPrintClick();
    void bthelpClick();

signals:
    // A refresh ended (shown, cancelled, or failed).
    void refreshFinished();

protected:
    void reject() override;  // not while a refresh runs

private:
    struct Job;
    struct PageWidgets {
        QWidget* tab = nullptr;
        QTableWidget* table = nullptr;
        QTreeWidget* tree = nullptr;
        QMenu* menu = nullptr;
        std::map<RetentionListKind, std::vector<QAction*>> lists;
    };
    QWidget* makeSubPage(RetentionSubPage page, QTabWidget* owner);
    void makeMenu(RetentionSubPage page);
    void showRows(RetentionSubPage page);
    void refreshEnded();
    void exportGrid(RetentionSubPage page);
    void listMembers(RetentionSubPage page, RetentionListKind kind, bool toWorkbook);
    QString focusedField(RetentionSubPage page, int* row) const;
    // The stored rows of a plain page's grid in the order it shows them (a header's click sorts).
    std::vector<size_t> shownOrder(RetentionSubPage page) const;
    QString askPath(const QString& proposed);
    // The absence page's periods as its pickers stand; its count for given periods and its list
    // for those of the last finished count; empty when not built.
    AbsencePeriods absencePeriods() const;
    std::function<int(TData&)> absenceCount(const AbsencePeriods& periods) const;
    std::function<std::vector<int>(TData&)> absenceMembers() const;

    TData& data_;
    RetentionFormHooks hooks_;
    QDate openedOn_;
    std::map<RetentionSubPage, PageWidgets> pages_;
    std::map<RetentionSubPage, ScratchRows> rows_;
    std::optional<AbsencePeriods> countedAbsence_;  // the periods of the absence count shown
    QThread* worker_ = nullptr;
    QProgressDialog* progress_ = nullptr;
    QProgressBar* progressBar_ = nullptr;  // the progress window's bar, moved by the run's steps
    std::shared_ptr<Job> job_;
};

}  // namespace vd
