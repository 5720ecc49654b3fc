#pragma once
// A modal form a call is about to open, worked on once it shows: `work` runs on the next turn
// of the event loop on the visible top-level window of that class (the call's exec() runs that
// loop), so a test fills in and closes the form the call opened.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace vd::test {

template <class Form>
void whenShown(std::function<void(Form&)> work) {
    QTimer::singleShot(0, [work] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<Form*>(w); form && form->isVisible()) {
                work(*form);
                return;
            }
    });
}

}  // namespace vd::test
