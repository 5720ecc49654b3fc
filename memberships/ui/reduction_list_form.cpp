/*
 * Reads a member's granted reductions once, while the window is built, and shows them in a
 * read-only grid. The rows are kept in rows_, and both the grid and the exported sheet are made
 * from that list, so an export does not read the data again. Excel1Click gets a path through
 * askExportFile and passes it to exportTo, which can also be called directly with a path.
 */
#include "memberships/ui/reduction_list_form.h"
#include "core/ui/xlsx_export.h"

#include "core/base/spreadsheet.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"
#include "core/ui/message_boxes.h"
#include "memberships/memberships_log.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

  // %1: why

QTableWidgetItem* cell(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

TfrmReduc::TfrmReduc(TData& data, int memberNumber, QWidget* owner) : QDialog(owner), data_(data), member_(memberNumber) {
    setObjectName(QStringLiteral("frmReduc"));
    QString caption;
    // The caption is read before the rows and lives outside the lambda, so the window title can be
    // set after the guarded block.
    guarded([&] {
        caption = ReductionListCaption(data_, memberNumber);
        rows_ = GrantedReductions(data_, memberNumber);
    }, kMsgReadFailed, lcMemberships());
    setWindowTitle(caption);
    dxDB = makeReadOnlyGrid(this, "dxDB", ReductionListTitles());
    dxDB->setContextMenuPolicy(Qt::CustomContextMenu);
    const QLocale locale;
    for (const GrantedReduction& g : rows_) {
        // The row count before the insert is the index of the new row, so the grid follows the
        // order of rows_. The column numbers below must match the order of ReductionListTitles.
        const int row = dxDB->rowCount();
        dxDB->insertRow(row);
        // A reduction without a valid date gets an empty cell.
        dxDB->setItem(row, 0, cell(g.Date.isValid() ? g.Date.toString(QStringLiteral("dd-MM-yyyy")) : QString()));
        dxDB->setItem(row, 1, cell(g.Name));
        dxDB->setItem(row, 2, cell(FormatMoney(g.OrigPrice), true));
        // The percentage has two decimals in the default locale's notation: 12.5 shows as 12.50 or
        // 12,50.
        dxDB->setItem(row, 3, cell(locale.toString(g.Reduction, 'f', 2), true));
        dxDB->setItem(row, 4, cell(FormatMoney(g.price), true));
    }
    // An empty list has no cell to make current.
    if (!rows_.empty()) dxDB->setCurrentCell(0, 0);
    popexcel = new QMenu(this);
    popexcel->setObjectName(QStringLiteral("popexcel"));
    Excel1 = popexcel->addAction(QStringLiteral("->Excel"));
    Excel1->setObjectName(QStringLiteral("Excel1"));
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(dxDB, 1);
    lay->addLayout(buttons);
    // Excel1Click looks this function up at each click, so a replacement set after construction
    // takes effect.
    askExportFile = [this] { return AskXlsxPath(this); };
    connect(Excel1, &QAction::triggered, this, &TfrmReduc::Excel1Click);
    // The pop-up opens by the right mouse button and by the keyboard's menu key alike.
    connect(dxDB, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popexcel->popup(dxDB->viewport()->mapToGlobal(at)); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
    resize(640, 360);
}

bool TfrmReduc::exportTo(const QString& path) {
    // The path is known already, so the question is answered with it at once. An empty window
    // title falls back to Sheet1 as the title of the sheet.
    return ExportSheetAsked([&] { return path; }, ReductionListSheet(windowTitle().isEmpty() ? QStringLiteral("Sheet1") : windowTitle(), rows_));
}

void TfrmReduc::Excel1Click() {
    // An unset askExportFile counts as cancelled.
    const QString path = askExportFile ? askExportFile() : QString();
    if (path.isEmpty()) return;  // cancelled: nothing written
    exportTo(path);
}

}  // namespace vd
