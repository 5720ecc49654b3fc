/*
 * Turns a grid into a sheet, asks for a path and writes the workbook. SheetOfView() reads the
 * view's model, and ExportSheetAsked() takes the path question as a function, so a caller can pass
 * AskXlsxPath() or another source.
 */
#include "core/ui/xlsx_export.h"

#include "core/ui/message_boxes.h"

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QTableView>

namespace vd {

namespace {
constexpr int kMsgSpreadsheetFailed = 5323;  // %1: why
}

QString AskXlsxPath(QWidget* parent, const QString& proposed, const QString& title) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The program's own dialog: the same on every desktop, and one the tests can drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("Excel (*.xlsx)"));
    // The suffix is added before the dialog checks the name, so replacing a workbook is asked.
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (!proposed.isEmpty()) dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    QString path = dialog.selectedFiles().constFirst();
    // "List.XLSX" stays as it is, while "list.xls" becomes "list.xls.xlsx".
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
    return path;
}

bool ExportSheetAsked(const std::function<QString()>& ask, const Sheet& sheet) {
    // A missing ask function counts as a cancelled dialog.
    const QString path = ask ? ask() : QString();
    if (path.isEmpty()) return true;  // cancelled: nothing written
    QString why;
    if (WriteXlsx(path, {sheet}, &why)) return true;
    MessageBoxPlan plan = planErrorMessage(kMsgSpreadsheetFailed);
    plan.text = plan.text.arg(why);
    ShowMessagePlan(plan);
    return false;
}

Sheet SheetOfView(const QTableView& view, const QString& name) {
    Sheet sheet;
    sheet.name = name;
    const QAbstractItemModel* model = view.model();
    // A view without a model gives a sheet with a name but no columns or rows.
    if (!model) return sheet;
    // Model indexes of the visible columns: with column 1 of four hidden it holds 0, 2, 3, which
    // keeps cells under their headers.
    std::vector<int> shown;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view.isColumnHidden(c)) continue;
        shown.push_back(c);
        sheet.columns.push_back({model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), SheetCellKind::Text});
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        std::vector<QVariant> row;
        // Numbers and dates become text too, matching the Text kind of the columns.
        for (int c : shown) row.push_back(model->index(r, c).data(Qt::DisplayRole).toString());
        sheet.rows.push_back(std::move(row));
    }
    return sheet;
}

}  // namespace vd
