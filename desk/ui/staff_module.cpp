#include "desk/ui/staff_module.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/ui/users_list.h"
#include "core/users/login.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_frame_module.h"
#include "desk/ui/clock_overview_form.h"
#include "desk/ui/clocking_form.h"
#include "desk/ui/staff_forms.h"

#include <QCoreApplication>
#include <memory>

namespace vd {

namespace {
std::unique_ptr<TfrmClocking>& terminalInstance() {
    static std::unique_ptr<TfrmClocking> terminal;
    return terminal;
}
}  // namespace

TfrmClocking* programClockingTerminal() { return terminalInstance().get(); }

void RenewClockingTerminal(TData& data) {
    terminalInstance().reset();
    if (!ws().Clocking) return;
    terminalInstance() = std::make_unique<TfrmClocking>(data);
    terminalInstance()->showMinimized();
}

void StaffFrameModule::install(AppContext& context) {
    TData& data = context.data;
    if (ReaderDispatch* readers = deskReaderDispatch()) {
        readers->screens().clockingByCode = {[] {
                                                 TfrmClocking* t = programClockingTerminal();
                                                 return t && t->isVisible() && t->isActiveWindow();
                                             },
                                             [](QString code) { programClockingTerminal()->IdentifyByCode(code); }};
    }
    // At every login the terminal is made again with the settings of now.
    context.login.add(LoginMoment::MainWindow, [&data] { RenewClockingTerminal(data); });
    context.login.add(LoginMoment::ProgramEnd, [] { terminalInstance().reset(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { terminalInstance().reset(); });
}

void StaffFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    data.hooks().get<UsersListScreens>().schedule = [&data](QWidget* parent, const UserRecord& user) {
        TfrmUserShed screen(data, user, parent);
        screen.exec();
    };
    data.hooks().get<UsersListScreens>().departments = [&data](QWidget* parent) {
        TfrmDepartments screen(data, parent);
        screen.exec();
    };
    // What works on the data module goes with the main window, before the data module does.
    QObject::connect(&frame, &QObject::destroyed, [] {
        terminalInstance().reset();
    });
    context.commands.setHandler(QStringLiteral("clockover1"), [&data, owner] {
        TfrmOverClock screen(data, owner, CheckOverviewAccessCode());
        screen.exec();
    });
    // The main window brings the minimised terminal back whenever it is hidden.
    QObject::connect(&frame, &TfrmMain::activated, &frame, [] {
        if (TfrmClocking* t = programClockingTerminal(); t && t->isHidden()) t->showMinimized();
    });
}

}  // namespace vd
