#pragma once
// The current member of the main window: one explicit state object that the main window owns
// and hands to the screens that follow it. Moving it tells every screen that shows the member.
#include <QObject>

namespace vd {

class MemberContext : public QObject {
    Q_OBJECT
public:
    explicit MemberContext(QObject* parent = nullptr) : QObject(parent) {}
    // The member number; 0 when no member is current.
    int current() const { return current_; }
    // Emits currentChanged when the number differs from the current one.
    void setCurrent(int number);

signals:
    void currentChanged(int number);

private:
    int current_ = 0;
};

}  // namespace vd
