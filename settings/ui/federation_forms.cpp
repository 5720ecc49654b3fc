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

// What lives between the runs: the hour of the last run and the wait window.
struct FederationState {
    int lastHour = 0;
    QPointer<TfrmKRBWait> wait;
    QString runtimeFolder;
};

FederationStation stationOf(TData& data, FederationState& state) {
    FederationStation station = federationStationFrom(ws(), data.AppDir, QDate::currentDate());
    station.toolFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    station.messageHandle = localMessageHandle(state.runtimeFolder, QString::fromLatin1(kDeskEndpoint));
    station.showWait = [&state] {
        if (!state.wait) {
            state.wait = new TfrmKRBWait(QApplication::activeWindow());
            state.wait->setAttribute(Qt::WA_DeleteOnClose);
        }
        state.wait->show();
        state.wait->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    station.offerMembers = [] { return ConfirmMessage(kMsgSendFederationMembers) == 6; };
    station.processEvents = [] { QCoreApplication::processEvents(); };
    return station;
}

// `asked`: the user chose the menu entry, and is told when the run cannot happen here.
void runExchange(TData& data, FederationState& state, bool asked = false) {
    FederationStation station = stationOf(data, state);
    try {
        const FederationRunResult r = RunFederationExchange(data, station, QTime::currentTime().hour(), state.lastHour);
        if (!r.ran && asked) ShowInfoMessage(kMsgFederationRunNotHere);
    } catch (const std::exception& e) {
        qCWarning(lcSettings).noquote() << "the federation exchange run failed:" << e.what();
        MessageBoxPlan plan = planErrorMessage(kMsgFederationRunFailed);
        plan.text = plan.text.arg(QString::fromUtf8(e.what()));
        ShowMessagePlan(plan);
    }
}

void handOff(TData& data, FederationState& state) {
    FederationStation station = stationOf(data, state);
    FederationImportResult result;
    try {
        result = ImportFederationReplies(data, station);
    } catch (const std::exception& e) {
        result.failed = true;
        result.error = QString::fromUtf8(e.what());
    }
    // The wait window goes, whatever happened.
    if (state.wait) state.wait->close();
    state.wait = nullptr;
    if (result.failed) {
        MessageBoxPlan plan = planErrorMessage(kMsgFederationHandOffFailed);
        plan.text = plan.text.arg(result.error);
        ShowMessagePlan(plan);
    }
}

}  // namespace

void FederationFrameModule::install(AppContext& context) {
    auto state = std::make_shared<FederationState>();
    state->runtimeFolder = context.runtimeFolder;
    TData& data = context.data;
    context.commands.setHandler(QStringLiteral("msKRB"), [&data, state] { runExchange(data, *state, true); });
    context.login.add(LoginMoment::NormalLogin, [&data, state] { runExchange(data, *state); });
    context.login.federationTimer = [&data, state](bool loginFormActive) {
        if (FederationRunDue(ws().InternetCompKRB, loginFormActive, QTime::currentTime().hour(), state->lastHour, ws().ProcMails))
            runExchange(data, *state);
    };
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
            if (name == QLatin1String(WM_KRB_MAIL)) handOff(data, *state);
        });
}

}  // namespace vd
