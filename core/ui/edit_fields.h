#pragma once
// What every edit field of the program does alike: a click in an empty masked field starts
// typing at the beginning of the mask, a time box takes a time typed with or without its colon,
// and an editor left with Escape while it holds changes asks before it drops them.
#include <QTime>

class QApplication;
class QLineEdit;
class QSpinBox;
class QVariant;
class QString;
class QWidget;

namespace vd {

inline constexpr int kMsgDropChanges = 1;  // unsaved changes: close anyway and drop them?

// Installs the program-wide behaviour of masked fields on `app`: a mouse click in a masked field
// that holds nothing typed yet puts the cursor at the start of the mask, so the first keys
// typed land in the first places instead of where the click fell. Installed once.
void installEditFieldBehaviour(QApplication& app);

// A typed time: "8", "08", "800", "0800", "8:00", "08:00" (hours 0 to 23, minutes 0 to 59);
// invalid for anything else and for an empty text.
QTime ParseTypedTime(const QString& text);

// A time box: shows `time` as HH:mm, takes what ParseTypedTime takes and shows it as HH:mm once
// left. Read it back with ParseTypedTime(edit->text()).
QLineEdit* makeTimeEdit(const QTime& time, QWidget* parent);

// A box of whole hours that may also be left empty (no limit), as a stored integer of hours
// that may be null: empty shows blank, 0 is zero hours. Read back with hoursOf (null when empty).
QSpinBox* makeHoursEdit(const QVariant& stored, QWidget* parent);
QVariant hoursOf(const QSpinBox* box);

// Leaving an editor without a save: true when nothing was changed, or when the user agrees to
// drop the changes (message 1).
bool MayDropChanges(bool changed);

}  // namespace vd
