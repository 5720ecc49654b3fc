#pragma once
// The blink of an open amount in the member page's and the desk's amount fields.
#include <QLineEdit>
#include <vector>

namespace vd {

// One step of the open-amount blink (every half second while an amount is open): each field
// toggles its background between the window colour and the blink red, from its own current
// colour; a field marked onlyWithText only while its trimmed text is not empty. Nothing happens
// while dueBlink is false or while the birth-date field is yellow.
struct DueBlinkField {
    QLineEdit* field = nullptr;
    bool onlyWithText = false;
};
void timerBlinkTimer(bool dueBlink, const QWidget* birthday, const std::vector<DueBlinkField>& fields);
// The field's background back to the window colour, when the blink stops.
void clearDueBlink(QLineEdit* field);

}  // namespace vd
