#include "online/ui/online_frame_module.h"

#include "core/db/data_module.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/ui/login_form.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/base/app_paths.h"
#include "members/ui/member_page.h"
#include "online/faq_search.h"
#include "online/ui/about_form.h"
#include "online/ui/online_search_form.h"
#include "online/ui/portal_duplicates_form.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace vd {

namespace {
Q_LOGGING_CATEGORY(lcOnlineModule, "veldesk.online.module")

constexpr int kMsgServerNotListening = 6240;  // the server cannot listen on %1: %2

bool sameBinding(const online::ServerBinding& a, const online::ServerBinding& b) {
    return a.address == b.address && a.port == b.port && a.certificateFile == b.certificateFile && a.keyFile == b.keyFile;
}

QString place(const online::ServerBinding& b) { return b.address + QLatin1Char(':') + QString::number(b.port); }

// What the module keeps between its timers' ticks; the frame owns the server and the timers.
struct ServerState {
    TData& data;
    QPointer<online::OnlineServer> server;
    online::ServerBinding binding;
    bool statistics = false;       // the paths served: the statistics ones too
    QString keyHashes;             // the callers' keys it was started with
    QTimer* timer1 = nullptr;      // retries with a report
    QTimer* timerRecon = nullptr;  // the label, and a silent retry
    QTimer* timer1Min = nullptr;   // the requests of the last minute
    bool failureShown = false;     // one report per run of failures

    explicit ServerState(TData& d) : data(d) {}

    void showInternet(const QString& text) const {
        if (const auto* h = data.hooks().find<LoginStatusLabels>(); h && h->showInternet) h->showInternet(text);
    }
    void showRequests(const QString& text) const {
        if (const auto* h = data.hooks().find<LoginStatusLabels>(); h && h->showRequests) h->showRequests(text);
    }
    void showLabel() const { showInternet(online::InternetLabelText(binding, server && server->active())); }

    // Binds the server; a failure is logged each time and, when `report`, shown once until the
    // server listens again.
    bool bind(bool report) {
        QString error;
        if (server->start(binding, &error)) {
            failureShown = false;
            qCInfo(lcOnlineModule).noquote() << QStringLiteral("the internet module listens on %1").arg(place(binding));
            return true;
        }
        qCWarning(lcOnlineModule).noquote() << QStringLiteral("the internet module cannot listen on %1: %2").arg(place(binding), error);
        if (report && !failureShown) {
            failureShown = true;
            MessageBoxPlan plan = planErrorMessage(kMsgServerNotListening);
            plan.text = GetMessageText(kMsgServerNotListening).arg(place(binding), error);
            ShowMessagePlan(plan);
        }
        return false;
    }

    // Brings the server in line with the settings: made and bound when wanted (again when its
    // address changed), stopped when not.
    void follow(QObject* owner) {
        const WorkstationSettings& s = ws();
        if (!online::ServerWanted(s)) {
            if (!server) return;
            server->stop();
            timer1->stop();
            timerRecon->stop();
            timer1Min->stop();
            showInternet(QString());
            showRequests(QString());
            qCInfo(lcOnlineModule) << "the internet module is switched off";
            return;
        }
        const online::ServerBinding wanted = online::BindingFromSettings(s);
        // The workers take their copy of the settings when the server starts: a change of what
        // it serves starts it again, as a new address does.
        const QString keys = s.StatisticsKeyHash + QLatin1Char('/') + s.FederationKeyHash;
        const bool moved = !sameBinding(wanted, binding) || statistics != s.InternetStatistics || keys != keyHashes;
        binding = wanted;
        statistics = s.InternetStatistics;
        keyHashes = keys;
        if (!server) server = new online::OnlineServer(data, owner);
        if (moved) failureShown = false;  // a new address is a new try
        if (moved || !server->active()) bind(true);
        if (!timer1->isActive()) timer1->start();
        if (!timerRecon->isActive()) timerRecon->start();
        if (!timer1Min->isActive()) timer1Min->start();
        showLabel();
    }
};

QTimer* namedTimer(QObject* owner, const char* name, int ms) {
    auto* t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(ms);
    return t;
}
}  // namespace

namespace online {

bool ServerWanted(const WorkstationSettings& s) { return s.InternetReservations || s.InternetStatistics; }

}  // namespace online

void OnlineFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    auto state = std::make_shared<ServerState>(context.data);
    state->timer1 = namedTimer(&frame, "Timer1", 10 * 1000);
    state->timerRecon = namedTimer(&frame, "TimerRecon", 5 * 1000);
    state->timer1Min = namedTimer(&frame, "Timer1Min", 60 * 1000);
    QObject::connect(state->timer1, &QTimer::timeout, &frame, [state] {
        if (state->server && !state->server->active()) state->bind(true);
    });
    QObject::connect(state->timerRecon, &QTimer::timeout, &frame, [state] {
        if (!state->server) return;
        if (!state->server->active()) state->bind(false);
        state->showLabel();
    });
    QObject::connect(state->timer1Min, &QTimer::timeout, &frame, [state] {
        if (state->server) state->showRequests(QStringLiteral("R=") + QString::number(state->server->takeRequestCount()));
    });
    // The workers end before the program closes its connections.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &frame, [state] {
        if (state->server) state->server->stop();
    });
    QObject* owner = &frame;
    state->follow(owner);
    // Saving the Internet settings takes effect at once.
    context.commands.addAfter(QStringLiteral("Inetmod1"), [state, owner] { state->follow(owner); });

    // The member page's portal panel opens the duplicates window for a member the portal refused.
    TData* data = &context.data;
    if (auto* members = frame.findChild<TMemberPage*>())
        members->setPortalDuplicatesScreen([data, members](int member) {
            TfrmDoubles form(*data, member, ws().ComputerNumber, members);
            form.exec();
        });
    // Help: the about box and the online FAQ search.
    TfrmMain* frm = &frame;
    context.commands.setHandler(QStringLiteral("About1"), [frm] {
        TfrmAbout form(programFolder(), frm);
        form.exec();
    });
    context.commands.setHandler(QStringLiteral("onlinesearch1"), [frm] {
        TfrmOnlineSearch form(online::FaqBaseAddress(), frm);
        form.exec();
    });
}

}  // namespace vd
