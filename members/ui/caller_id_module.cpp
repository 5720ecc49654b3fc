#include "members/ui/caller_id_module.h"

#include "core/db/data_module.h"
#include "core/frame/app_context.h"
#include "core/frame/main_window_rules.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "members/ui/caller_id_form.h"
#include "platform/phone_calls.h"

#include <QPointer>

namespace vd {

namespace {

// The workstation names no PBX manager interface: what to set up and where.
constexpr int kMsgCallerLineNotSetUp = 7320;
// The PBX refused the log-in (%1 the user); the manager interface cannot be reached (%1 where,
// %2 why).
constexpr int kMsgCallerLoginRefused = 7321;
constexpr int kMsgCallerLineLost = 7322;

PbxSettings pbxSettings(const WorkstationSettings& s) {
    return {s.CallerPbxHost, s.CallerPbxPort, s.CallerPbxUser, s.CallerPbxSecret, PbxSettings::extensionList(s.CallerPbxExtensions)};
}

std::unique_ptr<PhoneCallSource> settingsLine(const WorkstationSettings& s) {
    const PbxSettings pbx = pbxSettings(s);
    if (!pbx.isSet()) return nullptr;
    return std::make_unique<PbxManagerCalls>(pbx);
}

}  // namespace

CallerIdFrameModule::CallerIdFrameModule(std::function<QString(int)> inscriptionStatusText)
    : statusText_(std::move(inscriptionStatusText)) {}

void CallerIdFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData* data = &context.data;
    const WorkstationSettings* settings = &context.settings;
    QObject::connect(&frame, &TfrmMain::activated, &frame, [this, &frame, data, settings] { ensureWindow(frame, *data, *settings); });
}

TfrmcallerID* CallerIdFrameModule::ensureWindow(TfrmMain& frame, TData& data, const WorkstationSettings& settings) {
    if (TfrmcallerID* w = TfrmcallerID::instance()) {
        // A refused log-in is tried again once the PBX settings have been changed (the main
        // window is active again when the settings dialog closes).
        if (auto* pbx = w->findChild<PbxManagerCalls*>(); pbx && pbx->refused()) {
            const PbxSettings now = pbxSettings(settings);
            if (now.isSet() && !(now == pbx->settings())) pbx->setSettings(now);
        }
        return w;
    }
    if (!settings.UseCallerID) return nullptr;
    std::unique_ptr<PhoneCallSource> line = lineFactory_ ? lineFactory_() : settingsLine(settings);
    CallerIdHooks hooks = data.hooks().get<CallerIdHooks>();
    if (statusText_) hooks.inscriptionStatusText = statusText_;
    TfrmMain* owner = &frame;
    auto showMember = [owner](int number, bool clientsPage) {
        owner->ShowMember(number);
        if (clientsPage) owner->showPage(pgClients);
    };
    // A window of its own, with its own taskbar button; it goes with the main window.
    auto* window = new TfrmcallerID(data, line.get(), std::move(hooks), showMember, line ? 0 : kMsgCallerLineNotSetUp);
    if (auto* pbx = qobject_cast<PbxManagerCalls*>(line.get())) {
        // The texts name the settings the line uses now: they may have been changed since.
        QObject::connect(pbx, &PbxManagerCalls::loginAnswered, window, [window, pbx](bool accepted, const QString&) {
            window->showLineState(accepted ? QString() : GetMessageText(kMsgCallerLoginRefused).arg(pbx->settings().user));
        });
        // After a refusal the line tries no more and the PBX closes it: the refusal stays shown.
        QObject::connect(pbx, &PbxManagerCalls::lineLost, window, [window, pbx](const QString& reason) {
            const PbxSettings& s = pbx->settings();
            window->showLineState(GetMessageText(kMsgCallerLineLost).arg(s.host + QLatin1Char(':') + QString::number(s.port), reason));
        });
    }
    if (line) line.release()->setParent(window);
    QPointer<TfrmcallerID> guard(window);
    QObject::connect(&frame, &QObject::destroyed, [guard] { delete guard.data(); });
    // Shown minimised, it leaves the main window the active one.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->showMinimized();
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    return window;
}

}  // namespace vd
