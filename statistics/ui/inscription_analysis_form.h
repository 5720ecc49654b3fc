#pragma once
// The inscription analysis window TfrmAnalyt: a month's figures per inscription type, grouped by
// analysis group with the group's sums and the sums of all; the members behind a figure to a new
// mail group or a workbook, the whole grid to a workbook. The figures are computed on a thread of
// their own; the member lists are those of the month the grid shows.
#include "statistics/inscription_analysis.h"

#include <QDate>
#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QThread;
class QTreeView;

namespace vd {

class TData;

class TfrmAnalyt : public QDialog {
    Q_OBJECT
public:
    // `today` fixes the date the window works on (tests); invalid: the clock's, at each refresh.
    TfrmAnalyt(TData& data, QWidget* owner = nullptr, const QDate& today = QDate());
    ~TfrmAnalyt() override;

    QSpinBox* dxEd = nullptr;
    QComboBox* cbMonth = nullptr;
    QPushButton *btRefr = nullptr, *btGroups = nullptr, *bbClose = nullptr;
    QProgressBar* Gauge = nullptr;
    QTreeView* dxDBGridStat = nullptr;
    QMenu* popexcel = nullptr;
    QAction *Excel1 = nullptr, *mailgroup1 = nullptr, *subtotalmailgroup1 = nullptr, *totalmailgroup1 = nullptr,
            *groupexcel1 = nullptr, *subtotalgroupexcel1 = nullptr, *totalgroupexcel1 = nullptr;

    // Where the workbooks go: asked in a save dialog unless a test sets this (empty: cancelled).
    std::function<QString(const QString& title)> askPath;

    void btRefrClick();
    void btGroupsClick();
    // Enables the pop-up's items for the focused cell.
    void popexcelPopup();
    void Excel1Click();
    // One of the six member-list items.
    void memberListClick(QAction* item);

    bool refreshing() const { return worker_ != nullptr; }
    const std::vector<InscriptionAnalysisRow>& rows() const { return rows_; }
    // The row index of a grid row (-1 for a group's or the sums' line).
    int rowOf(const QModelIndex& index) const;

signals:
    void refreshFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct Job;
    void refreshEnded();
    void showRows();
    QString workbookPath(const QString& title);

    TData& data_;
    QDate fixedToday_;
    QStandardItemModel* model_ = nullptr;
    std::vector<InscriptionAnalysisRow> rows_;
    int shownYear_ = 0, shownMonth_ = 0;  // the month of the last refresh
    QDate shownToday_;
    std::shared_ptr<Job> job_;
    QThread* worker_ = nullptr;
};

// Opens the window modally over `owner` (the main window's menu entry).
void OpenInscriptionAnalysis(TData& data, QWidget* owner);

}  // namespace vd
