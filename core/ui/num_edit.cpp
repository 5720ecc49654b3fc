#include "core/ui/num_edit.h"

#include <QKeyEvent>
#include <QValidator>

namespace vd {

// Runs on every change before the edit announces it. A change by the user leaves the edit
// modified; setText resets that flag before it validates, so the program's text stands.
class NumberTextFilter : public QValidator {
public:
    explicit NumberTextFilter(TNumEdit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& input, int& pos) const override {
        if (edit_->isModified()) edit_->filterEdit(input, pos);
        return Acceptable;
    }

private:
    TNumEdit* edit_;
};

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new NumberTextFilter(this));
    // Text the program sets is taken as it is; it is where the next edit starts from.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
}

void TNumEdit::setRealType(bool on) {
    if (keys_.realType == on) return;
    keys_.realType = on;
    update();
}

void TNumEdit::setPhoneType(bool on) {
    if (keys_.phoneType == on) return;
    keys_.phoneType = on;
    update();
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Shortcuts (copy, paste, select all) and keys without a character (arrows, Delete) work as
    // in any edit; a paste is filtered when it lands (NumberTextFilter).
    // Escape closes the dialog in every field, a telephone field too.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (text.size() == 1 && !shortcut && event->key() != Qt::Key_Escape && text.at(0).unicode() != 127 && !NumberKeyKept(text.at(0), this->text(), keys_)) {
        event->accept();  // discarded, also Enter in a telephone field: no default button fires
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TNumEdit::filterEdit(QString& edited, int& cursor) const {
    // The part the user's change put in: what lies between the text both share at the start
    // and at the end.
    const QString& before = shown_;
    qsizetype head = 0;
    while (head < before.size() && head < edited.size() && before.at(head) == edited.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < edited.size() - head &&
           before.at(before.size() - 1 - tail) == edited.at(edited.size() - 1 - tail))
        ++tail;
    const QString inserted = edited.mid(head, edited.size() - head - tail);
    if (inserted.isEmpty()) return;
    const QString rest = edited.left(head) + edited.right(tail);
    const QString kept = FilterNumberText(inserted, rest, keys_);
    if (kept == inserted) return;
    edited = edited.left(head) + kept + edited.right(tail);
    cursor = int(head + kept.size());
}

}  // namespace vd
