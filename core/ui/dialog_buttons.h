#pragma once
// The OK and Cancel keys at the foot of a small dialog, right-aligned, OK the default.
#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace vd {

struct DialogButtons {
    QPushButton* ok = nullptr;      // object name "bbOK"
    QPushButton* cancel = nullptr;  // object name "bbCancel", caption 31
};

// Adds the row to `layout`; the keys belong to `owner`.
DialogButtons addOkCancelRow(QBoxLayout* layout, QWidget* owner, const QString& okText);

}  // namespace vd
