#include "desk/reader_frame_module.h"

#include "core/db/data_module.h"
#include "core/db/error_log.h"
#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "desk/booking_entitlement.h"
#include "desk/desk_log.h"
#include "desk/finger_server.h"
#include "desk/reader_access.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_ports.h"
#include "desk/relay_pulses.h"
#include "platform/feig_reader.h"

#include <QSqlQuery>
#include <QTimer>
#include <memory>

namespace vd {

namespace {
std::unique_ptr<ReaderDispatch>& dispatchInstance() {
    static std::unique_ptr<ReaderDispatch> d;
    return d;
}
std::unique_ptr<ReaderPorts>& portsInstance() {
    static std::unique_ptr<ReaderPorts> p;
    return p;
}
// The transponder timer (timerTrr): every second the key at the desk, read without waiting,
// goes to the open screens (ReaderDispatch::transponderTick).
std::unique_ptr<QTimer>& transponderTimer() {
    static std::unique_ptr<QTimer> t;
    return t;
}
void startTransponderTimer() {
    if (!transponderTimer()) {
        transponderTimer() = std::make_unique<QTimer>();
        transponderTimer()->setObjectName(QStringLiteral("timerTrr"));
        transponderTimer()->setInterval(1000);
        QObject::connect(transponderTimer().get(), &QTimer::timeout, [] {
            ReaderDispatch* dispatch = deskReaderDispatch();
            ReaderPorts* ports = deskReaderPorts();
            if (!dispatch || !ports) return;
            dispatch->transponderTick(
                ws().TransponderAuto, [ports] { return ports->PollTransponderKey(); }, [ports] { ports->DropTransponderPoll(); });
        });
    }
    transponderTimer()->start();
}

SwipeSettings swipeSettings(const TData& data) {
    const WorkstationSettings& w = ws();
    SwipeSettings s;
    s.filterSwipe = w.FilterSwipe;
    s.readerOfEntrance = {w.Entrance1, w.Entrance2, w.Entrance3, w.Entrance4};
    try {
        QSqlQuery q = execSql(data.database(), data.dialect().limit(QStringLiteral("SELECT L1, L2 FROM Registration ORDER BY ID"), 1));
        if (q.next()) {
            s.registrationL1 = q.value(0).isNull() ? QString() : q.value(0).toString();
            s.registrationL2 = q.value(1).isNull() ? QString() : q.value(1).toString();
        }
    } catch (const DbError& e) {
        logError(e, lcDesk(), QStringLiteral("the registered range of card codes was not read"));
    }
    return s;
}
}  // namespace

ReaderAccessHooks programReaderAccessHooks(const TData& data, std::function<NetworkRelay*()> relay) {
    ReaderAccessHooks hooks;
    // The inscription must entitle the member to the booking group behind the reader, by the
    // same search every booking makes.
    hooks.findInscriptionForBooking = [](TData& d, int member, int bookGroup, int inscriptionId, bool, const QDate& day) {
        return FindInscriptionForBooking(d, member, bookGroup, inscriptionId, day);
    };
    // The pulses are sent by the relay's worker; the decision does not wait for their answers.
    hooks.pulseRelayByID = [&data, relay](int relayId) {
        if (NetworkRelay* r = relay ? relay() : nullptr) PulseRelayByID(data, *r, relayId);
    };
    hooks.pulseSecondRelayOutput = [&data, relay](int resId) {
        if (NetworkRelay* r = relay ? relay() : nullptr) PulseSecondRelayOutput(data, *r, resId);
    };
    // The answer and the reader's display go to the fingerprint server whose request is decided.
    hooks.sendAnswer = [](const QByteArray& body) {
        if (FingerServerClient* client = programFingerServer()) client->sendPermissionAnswer(body);
    };
    hooks.sendDisplayText = [&data](int readerId, const QString& text) {
        if (FingerServerClient* client = programFingerServer()) client->SendReaderDisplayText(ReaderDisplayPort(data, readerId), text);
    };
    return hooks;
}

ReaderFrameModule::ReaderFrameModule(std::function<NetworkRelay*()> relay) : relay_(std::move(relay)) {}

ReaderDispatch* deskReaderDispatch() { return dispatchInstance().get(); }
ReaderPorts* deskReaderPorts() { return portsInstance().get(); }
QTimer* deskTransponderTimer() { return transponderTimer().get(); }

void ReopenDeskReaderPorts(const TData& data) {
    if (!dispatchInstance() || !portsInstance()) return;
    dispatchInstance()->setSettings(swipeSettings(data));
    portsInstance()->setSettings(ReaderPortSettings::workstation());
    portsInstance()->OpenReaderPorts();
}

void ReaderFrameModule::install(AppContext& context) {
    TData& data = context.data;
    // The screens' modules list their entries in the dispatch when they are installed.
    transponderTimer().reset();
    portsInstance().reset();
    dispatchInstance() = std::make_unique<ReaderDispatch>(ReaderScreens{}, SwipeSettings{}, [&data, relay = relay_](int entrance, int code) {
        try {
            CheckCardAccess(data, entrance, code, ReaderAccessSettings::workstation(), programReaderAccessHooks(data, relay));
        } catch (const DbError& e) {
            logError(e, lcDesk(), QStringLiteral("the card at entrance %1 was not decided").arg(entrance));
        }
    });
    context.login.add(LoginMoment::MainWindow, [&data] {
        dispatchInstance()->setSettings(swipeSettings(data));
        portsInstance() = std::make_unique<ReaderPorts>(*dispatchInstance(), ReaderPortSettings::workstation());
        portsInstance()->setFeigReader(feigReader());
        portsInstance()->OpenReaderPorts();
        startTransponderTimer();
    });
    context.login.add(LoginMoment::ProgramEnd, [] {
        if (transponderTimer()) transponderTimer()->stop();
        if (portsInstance()) portsInstance()->DeleteTransponderReader();
    });
}

}  // namespace vd
