#include "core/ui/xlsx_export.h"

#include "core/ui/message_boxes.h"

#include <QFileDialog>

namespace vd {

namespace {
constexpr int kMsgSpreadsheetFailed = 5323;  // %1: why
}

QString AskXlsxPath(QWidget* parent) {
    QString path = QFileDialog::getSaveFileName(parent, QString(), QString(), QStringLiteral("Excel (*.xlsx)"));
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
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
