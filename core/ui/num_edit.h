#pragma once
// The edit in which an amount, a quantity or a count is typed: keys that cannot belong to a
// number are discarded (core/base/number_keys.h), and so are such characters in pasted or
// dropped text: the edit's validator takes them out before the change is announced, so
// textEdited and textChanged carry the text as it stands. Text set by the program is shown as
// given.
#include "core/base/number_keys.h"

#include <QLineEdit>

namespace vd {

class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool RealType READ RealType WRITE setRealType)
    Q_PROPERTY(bool PhoneType READ PhoneType WRITE setPhoneType)
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    bool RealType() const { return keys_.realType; }
    void setRealType(bool on);
    bool PhoneType() const { return keys_.phoneType; }
    void setPhoneType(bool on);
    // The decimal separator typed here; null (the default): the program's.
    void setDecimalSeparator(QChar separator) { keys_.separator = separator; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class NumberTextFilter;
    // `edited` with what the user's change put in filtered; the cursor behind the kept part.
    void filterEdit(QString& edited, int& cursor) const;

    NumberKeys keys_;
    QString shown_;  // the text before the user's last change
};

}  // namespace vd
