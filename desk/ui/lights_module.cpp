#include "desk/ui/lights_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "desk/entrance_doors.h"
#include "desk/light_driver.h"
#include "desk/relay_pulses.h"
#include "desk/ui/doors_module.h"
#include "desk/ui/light_config_form.h"
#include "desk/ui/turnstile_monitor_form.h"

#include <QCoreApplication>

namespace vd {

namespace {
LightDriver* gDriver = nullptr;
}

LightDriver* programLightDriver() { return gDriver; }

void ShowRelayPulseLine(const QString& line) {
    MessageBoxPlan plan;
    plan.show = true;
    plan.kind = MessageBoxKind::Information;
    plan.text = line;
    ShowMessagePlan(plan);
}

LightsFrameModule::LightsFrameModule() = default;

LightsFrameModule::~LightsFrameModule() {
    if (gDriver == driver_.get()) gDriver = nullptr;
}

void LightsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    if (gDriver == driver_.get()) gDriver = nullptr;
    driver_ = std::make_unique<LightDriver>(data);
    LightDriver* driver = driver_.get();
    gDriver = driver;
    driver->ApplyLightControlSetting();
    QObject::connect(&frame, &TfrmMain::activated, driver, [driver] { driver->ApplyLightControlSetting(); });

    TfrmMain* owner = &frame;
    context.commands.setHandler(QStringLiteral("msLight"), [&data, owner] {
        {
            TfrmConfLight screen(data, owner);
            screen.exec();
        }
        // The door menu names the turnstile relays as they are now.
        owner->FillDoorMenu();
        if (gDriver) gDriver->ApplyLightControlSetting();
    });
    // The older general settings switch the light control on or off.
    context.commands.addAfter(QStringLiteral("gsOld"), [] {
        if (gDriver) gDriver->ApplyLightControlSetting();
    });
    // A monitor's door button pulses its turnstile over the doors' network relay.
    const OpenTurnstile open = [&data](int idAct) {
        if (EntranceDoors* doors = programDoors()) PulseRelayByIDAct(data, doors->networkRelay(), idAct, ShowRelayPulseLine);
    };
    // The launch button and the menu entries run one command; its step before clears the passes
    // of earlier days (DeskFrameModule).
    context.commands.setHandler(QStringLiteral("Ccheckin1"), [&data, open] { OpenTurnstileMonitors(data, open); });
    // A logout closes the monitors (they store their places); so does an end of the program
    // that does not pass through the main window's close.
    QObject::connect(&frame, &TfrmMain::mainWindowClosed, &frame, [] { CloseTurnstileMonitors(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &frame, [] { CloseTurnstileMonitors(); });
    if (!context.commands.hasHandler(QStringLiteral("Ccheckin2")))
        context.commands.setAlias(QStringLiteral("Ccheckin2"), QStringLiteral("Ccheckin1"));
    context.commands.setHandler(QStringLiteral("msCheckinScreen"), [&data, owner] {
        TFrmTgSetup setup(data, owner);
        setup.exec();
    });
}

}  // namespace vd
