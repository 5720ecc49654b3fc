/*
 * Builds a table for a week's entry windows and keeps the windows as the texts of its cells, with
 * no second copy beside them. Loading and clearing take all cells out, let the shared cell
 * functions change that copy and write the whole of it back, so the title row travels along. A
 * pick joins the two time edits belonging to the cell's row into one text. The button refreshes
 * those edits from the workstation settings.
 */
#include "memberships/ui/week_grid.h"

#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vd {

namespace {

constexpr int kDayTitleCaption = 248;  // Monday; Sunday is 254

// In the mask a 0 is a digit that may be left out and a 9 one that must be typed, so the hour may
// have one digit but the minutes need two.
QLineEdit* timeEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setInputMask(QStringLiteral("09:99;_"));
    e->setMaximumWidth(60);
    return e;
}

}  // namespace

TWeekGrid::TWeekGrid(QWidget* parent) : QWidget(parent) {
    sgWeek = new QTableWidget(kWeekGridRows, kWeekGridColumns, this);
    sgWeek->setObjectName(QStringLiteral("sgWeek"));
    sgWeek->horizontalHeader()->hide();
    sgWeek->verticalHeader()->hide();
    // With the built-in editor off, cell texts change through this class's code alone, and typing
    // over a cell does not open an editor.
    sgWeek->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgWeek->setSelectionMode(QAbstractItemView::SingleSelection);
    sgWeek->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgWeek->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgWeek->setMinimumHeight(90);
    sgWeek->setWordWrap(false);
    // A window reads on one line: every column is at least as wide as "00:00  ..  00:00".
    const int cellWidth = sgWeek->fontMetrics().horizontalAdvance(formatWindowCell(QTime(0, 0), QTime(0, 0))) + 16;
    sgWeek->horizontalHeader()->setMinimumSectionSize(cellWidth);
    sgWeek->setMinimumWidth(cellWidth * kWeekGridColumns + 4);
    for (int c = 0; c < kWeekGridColumns; ++c) {
        for (int r = 0; r < kWeekGridRows; ++r) {
            // Each cell gets its item here because the table returns null for a cell without one,
            // and the methods below use item() unchecked. The table owns the items once set.
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            if (r == 0) {  // the titles: shown like a header, never selected
                item->setFlags(Qt::ItemIsEnabled);
                // Captions follow the columns: column 2 takes 250.
                item->setText(GetCaption(kDayTitleCaption + c));
                item->setBackground(palette().button());
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            sgWeek->setItem(r, c, item);
        }
    }
    // Without a current cell the row and column read as -1, which the pick and clear handlers turn
    // away.
    sgWeek->setCurrentCell(-1, -1);
    sgWeek->installEventFilter(this);
    // A cell picked with the mouse takes the default window. Moving over the grid (the arrow
    // keys, the form putting the cursor on a refused cell) changes no cell: the windows loaded
    // from the inscription stay as they are until a cell is picked, typed with Space or Enter, or
    // emptied.
    connect(sgWeek, &QTableWidget::cellClicked, this, &TWeekGrid::sgWeekSelectCell);
    connect(sgWeek, &QTableWidget::cellDoubleClicked, this, &TWeekGrid::clearCell);

    edMFrom = timeEdit(this, "edMFrom");
    edMTo = timeEdit(this, "edMTo");
    edEFrom = timeEdit(this, "edEFrom");
    edETo = timeEdit(this, "edETo");
    bbDefault = new QPushButton(GetCaption(259), this);
    bbDefault->setObjectName(QStringLiteral("bbDefault"));
    connect(bbDefault, &QPushButton::clicked, this, &TWeekGrid::bbDefaultClick);

    auto* lbStart1 = new QLabel(GetCaption(271), this);
    lbStart1->setObjectName(QStringLiteral("lbStart1"));
    auto* lbStart2 = new QLabel(GetCaption(271), this);
    lbStart2->setObjectName(QStringLiteral("lbStart2"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(sgWeek, 0, 0, 1, 6);
    layout->addWidget(lbStart1, 1, 0);
    layout->addWidget(edMFrom, 1, 1);
    layout->addWidget(edMTo, 1, 2);
    layout->addWidget(lbStart2, 2, 0);
    layout->addWidget(edEFrom, 2, 1);
    layout->addWidget(edETo, 2, 2);
    layout->addWidget(bbDefault, 1, 4, 2, 1);
    // Column 3 holds no edit or button and takes the spare width, which keeps the edits together
    // on the left.
    layout->setColumnStretch(3, 1);
    setTabOrder(sgWeek, edMFrom);
    setTabOrder(edMFrom, edMTo);
    setTabOrder(edMTo, edEFrom);
    setTabOrder(edEFrom, edETo);
    setTabOrder(edETo, bbDefault);
}

// The result is indexed column first, the table row first. Row 0, the titles, is included.
WeekGridCells TWeekGrid::cells() const {
    WeekGridCells out;
    for (int c = 0; c < kWeekGridColumns; ++c)
        for (int r = 0; r < kWeekGridRows; ++r) out[c][r] = sgWeek->item(r, c)->text();
    return out;
}

// Row 0 is written as well, so the titles survive only if the given cells carry them. That is why
// callers here start from cells().
void TWeekGrid::setCells(const WeekGridCells& cells) {
    for (int c = 0; c < kWeekGridColumns; ++c)
        for (int r = 0; r < kWeekGridRows; ++r) sgWeek->item(r, c)->setText(cells[c][r]);
}

void TWeekGrid::loadWindows(const std::vector<WeeklyWindow>& windows) {
    WeekGridCells c = cells();
    putWindows(c, windows);
    setCells(c);
}

void TWeekGrid::clearWindows() {
    WeekGridCells c = cells();
    // The qualifier is needed: the method of the same name hides the namespace function.
    vd::clearWindows(c);
    setCells(c);
}

bool TWeekGrid::isEmpty() const { return windowsEmpty(cells()); }

void TWeekGrid::bbDefaultClick() {
    edMFrom->setText(ws().MornFrom);
    edMTo->setText(ws().MornTo);
    edEFrom->setText(ws().EvenFrom);
    edETo->setText(ws().EvenTo);
}

// Row 1 reads the first pair of edits, row 2 the second. With 08:00 and 12:00 in the first pair, a
// pick at row 1, column 2 writes those two times around the separator as Wednesday's first window.
// The guard matters because title cells are enabled and still report clicks.
void TWeekGrid::sgWeekSelectCell(int row, int column) {
    if (row < 1 || column < 0) return;
    const bool first = row == 1;
    const QString from = (first ? edMFrom : edEFrom)->text();
    const QString to = (first ? edMTo : edETo)->text();
    sgWeek->item(row, column)->setText(from + kWeekCellSeparator + to);
}

void TWeekGrid::clearCell(int row, int column) {
    if (row < 1 || column < 0) return;
    sgWeek->item(row, column)->setText(QString());
}

// Returning true ends the key press here, so the table does not act on it too. Arrow keys and the
// rest go on to the table.
bool TWeekGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sgWeek && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Delete:
            clearCell(sgWeek->currentRow(), sgWeek->currentColumn());
            return true;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            sgWeekSelectCell(sgWeek->currentRow(), sgWeek->currentColumn());
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vd
