#pragma once
// The desk program between start and end, made in the order its parts need: the login dialog,
// the workstation settings, the main window (which, with its pages, reads the settings as it is
// made), the context and the frame modules, and the ties between the login and the main window.
#include "core/frame/frame_module.h"

#include <QString>
#include <memory>

namespace vd {

class StartupError;
class TData;
class TfrmLogin;
class TfrmMain;
struct StartupOptions;

// The end of a start that failed: the data module is closed (the message then comes from the
// shipped texts, never from a database that cannot be read), the failure is logged with its
// detail, the user is shown its message by number with the place it names, and the status the
// program ends with (not 0) is returned.
int failedStart(TData& data, const StartupError& error);

// For a run with nobody at the screen (a smoke test under the offscreen platform): when
// $VELDESK_UNATTENDED_BOX_MS names a time, each message box is logged with its number and text
// and closed that long after it shows, as Escape would close it. The boxes are the ones a user
// sees; only nobody has to press a key. Without the variable nothing changes.
void closeMessageBoxesUnattended();

struct ReaderScreens;
// The readers' entries of the screens this program has: the self check-in screen while it is
// open (its code, bar code and check-out entries, its code edit), the manual access desk while
// it is the active window (its card-code search, its bar-code field).
void connectReaderScreens(ReaderScreens& screens);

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
    void connectReaders();
    bool showMainWindow();

    std::unique_ptr<TfrmLogin> login_;
    std::unique_ptr<TfrmMain> main_;
    std::unique_ptr<AppContext> context_;
    FrameModules modules_;
};

}  // namespace vd
