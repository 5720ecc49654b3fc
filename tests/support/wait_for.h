#pragma once
// Waiting in a window test for work another thread does: the window's events keep running (its
// progress, the signals the thread's end sends) until `done` holds or the time is up.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace vd::test {

inline bool waitFor(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

}  // namespace vd::test
