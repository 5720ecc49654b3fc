#pragma once
// The OK and Cancel keys at the foot of a small dialog, right-aligned, OK the default.
#include <QString>

class QBoxLayout;
class QPushButton;
class QToolButton;
class QWidget;

namespace vd {

struct DialogButtons {
    QPushButton* ok = nullptr;      // object name "bbOK"
    QPushButton* cancel = nullptr;  // object name "bbCancel", caption 31
};

// Adds the row to `layout`; the keys belong to `owner`.
DialogButtons addOkCancelRow(QBoxLayout* layout, QWidget* owner, const QString& okText);

// The Save (caption 29, "bbSave", the default) and Close ("bbClose", caption `closeCaption`)
// keys of an editor, right-aligned, added to `layout`.
struct SaveCloseButtons {
    QPushButton* save = nullptr;
    QPushButton* close = nullptr;
};
SaveCloseButtons addSaveCloseRow(QBoxLayout* layout, QWidget* owner, int closeCaption);

// A key of `owner` with its component name as object name and `hint` as its tooltip, which Enter
// in another control does not press.
QPushButton* namedButton(QWidget* owner, const char* name, const QString& text = QString(), const QString& hint = QString());

// A list's tool key (new, edit, delete ...): its component name as object name, the caption as
// text and hint, reached with Tab.
QToolButton* captionToolButton(QWidget* owner, const char* name, int caption);

}  // namespace vd
