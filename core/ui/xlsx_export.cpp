#include "core/ui/xlsx_export.h"

#include "core/ui/message_boxes.h"

#include <QFileDialog>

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
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
    return path;
}

bool ExportSheetAsked(const std::function<QString()>& ask, const Sheet& sheet) {
    const QString path = ask ? ask() : QString();
    if (path.isEmpty()) return true;  // cancelled: nothing written
    QString why;
    if (WriteXlsx(path, {sheet}, &why)) return true;
    MessageBoxPlan plan = planErrorMessage(kMsgSpreadsheetFailed);
    plan.text = plan.text.arg(why);
    ShowMessagePlan(plan);
    return false;
}

}  // namespace vd
