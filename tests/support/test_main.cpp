// Test runner: a Qt application object for the whole run (widgets need QApplication).
#include <gtest/gtest.h>

#ifdef VELDESK_GUI_TESTS
// The program's own application object, so that forms are tested under its exception guard.
#include "core/ui/application.h"
using TestApp = vd::VeldeskApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
