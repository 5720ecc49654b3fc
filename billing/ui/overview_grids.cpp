#include "billing/ui/overview_grids.h"

#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "core/ui/table_report.h"

#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyle>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStandardItemModel>

namespace vd {

namespace {

constexpr int kPrintCaption = 30;

}  // namespace

QStringList captionTitles(const std::vector<int>& captions) {
    QStringList titles;
    for (const int c : captions) titles << GetCaption(c);
    return titles;
}

QStandardItem* gridCell(const QString& text, bool right) {
    auto* item = new QStandardItem(text);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QDateEdit* popupDateEdit(const QString& name, QWidget* parent) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    return e;
}

namespace {

void setTitles(QStandardItemModel* model, const QStringList& titles) {
    model->setColumnCount(int(titles.size()));
    for (int i = 0; i < int(titles.size()); ++i) model->setHeaderData(i, Qt::Horizontal, titles[i]);
}

}  // namespace

QTableView* readOnlyGrid(const QString& name, QStandardItemModel* model, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void setCaptionTitles(QStandardItemModel* model, const std::vector<int>& captions) { setTitles(model, captionTitles(captions)); }

QTableView* readOnlyGrid(const QString& name, QStandardItemModel* model, const std::vector<int>& captions, QWidget* parent) {
    setCaptionTitles(model, captions);
    return readOnlyGrid(name, model, parent);
}

QTableView* overviewGrid(const QString& name, QStandardItemModel* model, const QStringList& titles, QWidget* parent) {
    setTitles(model, titles);
    QTableView* grid = readOnlyGrid(name, model, parent);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return grid;
}

GridFooter::GridFooter(const QString& name, QTableView* grid, QWidget* parent)
    : QTableView(parent), model_(new QStandardItemModel(1, grid->model()->columnCount(), this)), grid_(grid) {
    setObjectName(name);
    setModel(model_);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(verticalHeader()->defaultSectionSize() + 2 * frameWidth());
    QHeaderView* header = grid->horizontalHeader();
    for (int c = 0; c < model_->columnCount(); ++c) setColumnWidth(c, header->sectionSize(c));
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) { setColumnWidth(column, size); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

void GridFooter::setSum(int column, const QString& text) {
    auto* item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model_->setItem(0, column, item);
    // A sum wider than its column widens the grid's column (the footer follows it), so a total is
    // never wrapped or cut.
    const int needed = QFontMetrics(font()).horizontalAdvance(text) + 4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    if (grid_->horizontalHeader()->sectionSize(column) < needed) grid_->horizontalHeader()->resizeSection(column, needed);
}

QString GridFooter::sum(int column) const { return model_->index(0, column).data().toString(); }

void GridFooter::clearSums() {
    for (int c = 0; c < model_->columnCount(); ++c) model_->setItem(0, c, nullptr);
}

void addColumnChooser(QTableView* grid, const std::vector<int>& columns) {
    QHeaderView* header = grid->horizontalHeader();
    header->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const int column : columns) {
        auto* shown = new QAction(grid->model()->headerData(column, Qt::Horizontal).toString(), header);
        shown->setObjectName(grid->objectName() + QStringLiteral("Column%1").arg(column));
        shown->setCheckable(true);
        shown->setChecked(!grid->isColumnHidden(column));
        QObject::connect(shown, &QAction::toggled, grid, [grid, column](bool on) { grid->setColumnHidden(column, !on); });
        header->addAction(shown);
    }
}

void addOverviewGridMenu(QTableView* grid, const char* excelName, const std::function<void()>& excel, const QString& title,
                         const std::function<QStringList()>& summary) {
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* toExcel = new QAction(QStringLiteral("->Excel"), grid);
    toExcel->setObjectName(QString::fromLatin1(excelName));
    QObject::connect(toExcel, &QAction::triggered, grid, excel);
    grid->addAction(toExcel);
    auto* print = new QAction(GetCaption(kPrintCaption), grid);
    print->setObjectName(grid->objectName() + QStringLiteral("Print"));
    QObject::connect(print, &QAction::triggered, grid, [grid, title, summary] {
        TableReport report = TableReportOf(*grid->model(), title);
        if (summary) report.summary = summary();
        PreviewTableReport(report, grid->objectName() + QStringLiteral("Report"), grid->window());
    });
    grid->addAction(print);
}

}  // namespace vd
