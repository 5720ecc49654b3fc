// Test runner: a Qt application object for the whole run (widgets need QApplication).
#include "tests/support/pcsc_service.h"
#include "tests/support/test_db.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#ifdef VELDESK_GUI_TESTS
// The program's own application object, so that forms are tested under its exception guard.
#include "core/ui/application.h"
using TestApp = vd::VeldeskApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApp app(argc, argv);
    // The smart-card client reads the service's socket name once per process: it is pointed at
    // the tests' own service before any test (or a window's edit state) asks for a reader. Only
    // the name is set here; a test that starts the service makes its folder.
    vd::test::pointClientAtTestSocket();
    vd::test::useStandInSupportAgent();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // The process ends below without destructors: the service's folder goes here.
    vd::test::removeTestSocketFolder();
    // After tests in which several threads used the SQL module at once, Qt's SQL clean-up at
    // the application's end sometimes registers itself again for ever and the process never
    // ends (every connection is gone by then). The results are all written, so the run ends
    // here, after the leak check a sanitizer build would have made at exit.
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    std::fflush(nullptr);
    std::_Exit(rc);
}
