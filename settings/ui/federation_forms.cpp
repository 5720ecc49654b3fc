#include "settings/ui/federation_forms.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/login.h"
#include "members/members_hooks.h"
#include "platform/local_messages.h"
#include "settings/federation_exchange.h"
#include "settings/federation_members.h"
#include "settings/federation_scan.h"
#include "settings/settings_log.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

namespace vd {

TfrmKRBWait::TfrmKRBWait(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmKRBWait"));
    setFixedSize(324, 125);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 128, 0));
    p.setColor(QPalette::WindowText, QColor(255, 255, 0));
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    const auto label = [this, layout](const char* name, int pixels, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(pixels);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
        return l;
    };
    ApplyLanguageCharset(this);
    Label1 = label("Label1", 24, QStringLiteral("KRB"));
    Label2 = label("Label2", 19, GetCaption(744));
    if (const QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

namespace {

// What lives between the runs: the timer with the hour of the last run, the wait window and the
// scan tool's watch.
struct FederationState {
    FederationTimer timer;
    QPointer<TfrmKRBWait> wait;
    std::unique_ptr<FederationScans> scans;
    FederationImportResult lastImport;
    QString runtimeFolder;
};

void takeInReplies(TData& data, FederationState& state);
void freeWait(FederationState& state);

FederationStation stationOf(TData& data, FederationState& state) {
    FederationStation station = federationStationFrom(ws(), data.AppDir, QDate::currentDate());
    station.toolFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    station.messageHandle = localMessageHandle(state.runtimeFolder, QString::fromLatin1(kDeskEndpoint));
    station.showWait = [&state] {
        // A scan still running keeps its own wait window (or freed it already): no second one.
        if (state.scans->running()) return;
        if (!state.wait) {
            state.wait = new TfrmKRBWait(QApplication::activeWindow());
            state.wait->setAttribute(Qt::WA_DeleteOnClose);
        }
        state.wait->show();
        state.wait->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // One scan at a time, counting a tool still alive after its report: a run meanwhile leaves
    // the running one to end and starts none.
    station.startScan = [&state](const QString& program, const QStringList& args, const QString& folder) {
        return state.scans->start(program, args, folder);
    };
    station.offerMembers = [] { return ConfirmMessage(kMsgSendFederationMembers) == 6; };
    station.processEvents = [] { QCoreApplication::processEvents(); };
    return station;
}

// `asked`: the user chose the menu entry, and is told when the run cannot happen here.
void runExchange(TData& data, FederationState& state, int hour, bool asked = false) {
    FederationStation station = stationOf(data, state);
    try {
        const FederationRunResult r = RunFederationExchange(data, station, hour, state.timer.lastHour());
        if (!r.ran && asked) ShowInfoMessage(kMsgFederationRunNotHere);
    } catch (const std::exception& e) {
        qCWarning(lcSettings).noquote() << "the federation exchange run failed:" << e.what();
        MessageBoxPlan plan = planErrorMessage(kMsgFederationRunFailed);
        plan.text = plan.text.arg(QString::fromUtf8(e.what()));
        ShowMessagePlan(plan);
    }
}

void takeInReplies(TData& data, FederationState& state) {
    FederationStation station = stationOf(data, state);
    state.lastImport = FederationImportResult();
    try {
        state.lastImport = ImportFederationReplies(data, station);
    } catch (const std::exception& e) {
        state.lastImport.failed = true;
        state.lastImport.error = QString::fromUtf8(e.what());
    }
}

// The wait window goes, whatever happened; then a failed hand-off is told.
void freeWait(FederationState& state) {
    if (state.wait) state.wait->close();
    state.wait = nullptr;
    if (state.lastImport.failed) {
        MessageBoxPlan plan = planErrorMessage(kMsgFederationHandOffFailed);
        plan.text = plan.text.arg(state.lastImport.error);
        state.lastImport = FederationImportResult();
        ShowMessagePlan(plan);
    }
}

void handOff(TData& data, FederationState& state) {
    takeInReplies(data, state);
    freeWait(state);
}

}  // namespace

void FederationFrameModule::install(AppContext& context) {
    auto state = std::make_shared<FederationState>();
    state->runtimeFolder = context.runtimeFolder;
    TData& data = context.data;
    // The scans live in the state: a plain pointer back, so that the two do not keep each other.
    FederationState* owner = state.get();
    state->scans = std::make_unique<FederationScans>([&data, owner] {
        FederationScanHooks hooks;
        hooks.importReplies = [&data, owner] { takeInReplies(data, *owner); };
        hooks.freeWait = [owner] { freeWait(*owner); };
        return hooks;
    });
    context.commands.setHandler(QStringLiteral("msKRB"),
                                [&data, state] { runExchange(data, *state, state->timer.now().hour(), true); });
    context.login.add(LoginMoment::NormalLogin, [&data, state] { runExchange(data, *state, state->timer.now().hour()); });
    state->timer.setRun([&data, owner](int hour, int&) { runExchange(data, *owner, hour); });
    context.login.federationTimer = [state](bool loginFormShown) { state->timer.tick(ws(), loginFormShown); };
    data.hooks().get<MembersHooks>().exportFederationRecords = [](TData& d, int company, QString* error) {
        return ExportFederationClubRecords(d, d.AppDir, company, error);
    };
    state_ = state;
}

void FederationFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    std::shared_ptr<FederationState> state = std::static_pointer_cast<FederationState>(state_);
    if (!state) return;
    TData& data = context.data;
    if (LocalMessageServer* messages = frame.localMessages())
        QObject::connect(messages, &LocalMessageServer::messageReceived, &frame, [&data, state](const QString& name) {
            if (name != QLatin1String(WM_KRB_MAIL)) return;
            // The watched tool's report ends its watch, and a late one takes nothing in again; only
            // a report while this program started no scan is taken in as it comes.
            if (state->scans->reported() == FederationScans::Report::Unwatched) handOff(data, *state);
        });
}

}  // namespace vd
