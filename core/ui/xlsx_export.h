#pragma once
// "->Excel" of a list: the workbook's path asked for (".xlsx" added when missing) and
// the sheet written through the program's one writer; a failure shown by number.
#include "core/base/spreadsheet.h"

#include <QString>
#include <functional>

class QTableView;
class QWidget;

namespace vd {

// A save dialog for a workbook, on `proposed` when given; empty when cancelled.
QString AskXlsxPath(QWidget* parent, const QString& proposed = QString(), const QString& title = QString());
// Asks with `ask` and writes `sheet` there; nothing when cancelled. False when it could not be
// written (the message is shown).
bool ExportSheetAsked(const std::function<QString()>& ask, const Sheet& sheet);
// All rows of a grid as it shows them: its shown columns under their header texts, every cell's
// display text.
Sheet SheetOfView(const QTableView& view, const QString& name);

}  // namespace vd
