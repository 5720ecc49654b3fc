/*
 * Creates the handheld server as a child of the main window, starts it once, and then lets a
 * one-second timer retry and refresh the status label. The server is held through a QPointer that
 * the lambdas copy, so each of them can tell when the frame has already deleted it.
 */
#include "online/ui/handheld_frame_module.h"

#include "core/db/data_module.h"
#include "core/frame/app_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/login_form.h"
#include "core/ui/main_window.h"
#include "online/handheld_server.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace vd {

void HandheldFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    const WorkstationSettings& s = context.settings;
    if (!s.ModesVis12) return;
    TData& data = context.data;
    // The server works on a copy of the settings taken now, with the log beside the program.
    QPointer<online::HandheldServer> server = new online::HandheldServer(data, s, data.AppDir + QStringLiteral("log.txt"), &frame);
    server->setObjectName(QStringLiteral("TNet"));
    const int port = s.PDAPOrt;
    // The label hook is looked up on every call, so one registered after the start gets its text
    // at the next tick.
    const auto showLabel = [&data, server, port] {
        if (!server) return;
        if (const auto* h = data.hooks().find<LoginStatusLabels>(); h && h->showPda)
            h->showPda(online::HandheldLabelText(port, server->listening()));
    };
    server->start(port);
    showLabel();
    auto* timer = new QTimer(&frame);
    timer->setObjectName(QStringLiteral("TimerPda"));
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, &frame, [server, showLabel] {
        if (!server) return;
        if (!server->listening()) server->listen();
        showLabel();
    });
    timer->start();
    // The threads end before the program closes its connections.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &frame, [server, timer] {
        // The timer stops first, so that no later tick finds the server silent and makes it listen
        // again.
        timer->stop();
        if (server) server->stop();
    });
}

}  // namespace vd
