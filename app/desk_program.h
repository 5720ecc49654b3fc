#pragma once
// The desk program between start and end, made in the order its parts need: the login dialog,
// the workstation settings, the main window (which, with its pages, reads the settings as it is
// made), the context and the frame modules, and the ties between the login and the main window.
#include "core/frame/frame_module.h"

#include <QString>
#include <memory>

namespace vd {

class TData;
class TfrmLogin;
class TfrmMain;
struct StartupOptions;

class DeskProgram {
public:
    // `data` is open; `runtimeFolder` is where the support agent's messages arrive.
    DeskProgram(TData& data, const StartupOptions& options, FrameModules modules, const QString& runtimeFolder);
    // The main window goes first; then the login dialog, which runs the jobs of program end.
    ~DeskProgram();
    DeskProgram(const DeskProgram&) = delete;
    DeskProgram& operator=(const DeskProgram&) = delete;

    // Shows the login dialog and prepares what must exist before anybody logs in. Errors of the
    // database are not caught here.
    void start();

    TfrmLogin& login() { return *login_; }
    TfrmMain& mainWindow() { return *main_; }
    AppContext& context() { return *context_; }

private:
    void prepareMainWindow(bool terminal);
    bool showMainWindow();

    std::unique_ptr<TfrmLogin> login_;
    std::unique_ptr<TfrmMain> main_;
    std::unique_ptr<AppContext> context_;
    FrameModules modules_;
};

}  // namespace vd
