#pragma once
// The read-only list grid of the small windows: whole rows selected one at a time, titled
// columns, the last one stretched, no row numbers.
#include <QStringList>

class QTableWidget;
class QWidget;

namespace vd {

QTableWidget* makeReadOnlyGrid(QWidget* parent, const char* name, const QStringList& headers);

}  // namespace vd
