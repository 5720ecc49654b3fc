#pragma once
// What the pay control's overview tabs share: a read-only list grid with its column titles, the
// one-line footer under it that shows column sums, the grid's pop-up menu ("->Excel" to a
// workbook and a printed list), and asking where a workbook goes.
#include "core/base/spreadsheet.h"

#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

class QDateEdit;
class QStandardItem;
class QStandardItemModel;

namespace vd {

// A read-only grid of whole rows chosen one at a time, its last column taking the room left.
QTableView* readOnlyGrid(const QString& name, QStandardItemModel* model, QWidget* parent);
// The same with these column titles (the captions of these numbers).
QTableView* readOnlyGrid(const QString& name, QStandardItemModel* model, const std::vector<int>& captions, QWidget* parent);
// The model's column titles: the captions of these numbers.
void setCaptionTitles(QStandardItemModel* model, const std::vector<int>& captions);
// A wide overview: a read-only grid with these column titles whose columns keep their widths
// and scroll sideways.
QTableView* overviewGrid(const QString& name, QStandardItemModel* model, const QStringList& titles, QWidget* parent);
// The captions of these numbers.
QStringList captionTitles(const std::vector<int>& captions);
// A grid cell of text, right-aligned for figures.
QStandardItem* gridCell(const QString& text, bool right = false);
// A date field with its calendar drop-down.
QDateEdit* popupDateEdit(const QString& name, QWidget* parent);

// A line under a grid with a text (a sum) under some of its columns; its columns keep the
// grid's widths and scroll with it. Not in the keyboard's tab order.
class GridFooter : public QTableView {
public:
    GridFooter(const QString& name, QTableView* grid, QWidget* parent);
    void setSum(int column, const QString& text);
    QString sum(int column) const;
    void clearSums();

private:
    QStandardItemModel* model_;
    QTableView* grid_;
};

// The header's pop-up menu: each of these columns ticked to be shown, unticked to be hidden.
void addColumnChooser(QTableView* grid, const std::vector<int>& columns);

// The grid's pop-up menu (right mouse button or the keyboard's menu key): "->Excel", an action
// named `excelName`, and the printed list of what the grid shows titled `title`, with the lines
// `summary` gives (the footer's sums) under it.
void addOverviewGridMenu(QTableView* grid, const char* excelName, const std::function<void()>& excel, const QString& title,
                         const std::function<QStringList()>& summary);

}  // namespace vd
