#include "supporttool/velhelp_agent.h"

#include "core/base/startup_options.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "online/support_requests.h"
#include "platform/instance_guard.h"
#include "platform/local_messages.h"
#include "supporttool/supporttool_log.h"
#include "supporttool/upload_queue.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QNetworkInformation>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSqlQuery>
#include <QUrl>
#include <exception>

namespace vd::support {

bool IsCommunicatorAmong(int computerNumber, const std::vector<SupportHeartbeat>& rows) {
    const SupportHeartbeat* own = nullptr;
    for (const SupportHeartbeat& r : rows)
        if (r.idVelm == computerNumber) own = &r;
    if (!own) return false;
    if (own->fresh) return true;
    for (const SupportHeartbeat& r : rows)
        if (r.fresh) return false;
    return true;
}

std::vector<SupportHeartbeat> ReadSupportHeartbeats(TData& data) {
    const Dialect& sql = data.dialect();
    const QString clock = sql.clockTimestamp();
    // A heartbeat a day or more ahead is a clock gone wrong, not a live communicator.
    const QString fresh = QStringLiteral("CASE WHEN LastLogin >= %1 AND LastLogin < %2 THEN 1 ELSE 0 END")
                              .arg(sql.addMilliseconds(clock, -10 * 60 * 1000), sql.addMilliseconds(clock, 24 * 3600 * 1000));
    std::vector<SupportHeartbeat> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT IdVelm, %1 FROM SuppComp").arg(fresh));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toInt() == 1});
    return out;
}

AgentArguments ParseAgentArguments(const QStringList& args) {
    auto number = [&](int i) {
        bool ok = false;
        const int n = args.value(i).trimmed().toInt(&ok);
        return ok ? n : 0;
    };
    return {number(0), number(1)};
}

namespace {

bool systemConnected() {
    // Where the system tells its network state, "disconnected" stops the cycle; without a
    // backend that can tell, the computer counts as connected.
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    if (!loaded || !QNetworkInformation::instance()) return true;
    return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString hostOf(const QString& url) { return QUrl(url).host(); }

}  // namespace

VelhelpAgent::VelhelpAgent(TData* data, Config config, QObject* parent)
    : QObject(parent), data_(data), config_(std::move(config)) {
    agentId_ = QStringLiteral("%1:%2:%3")
                   .arg(config_.computerNumber)
                   .arg(QCoreApplication::applicationPid())
                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    clock = [] { return QDateTime::currentDateTime(); };
    internetConnected = [] { return systemConnected(); };
    poster = [this](const QString& url, const QString& body) {
        online::PostOptions options;
        options.allowLoopbackHttp = true;
        options.cancelled = [this] { return abort_ || terminating_; };
        // A file of certificates to trust in place of the system's (a test's own server);
        // every check stays on.
        const QString caFile = qEnvironmentVariable("VELHELP_CA_FILE");
        if (!caFile.isEmpty()) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.setCaCertificates(QSslCertificate::fromPath(caFile));
            options.ssl = ssl;
        }
        showStatus(QStringLiteral("About to send"));
        const QString answer = online::PostForm(url, body, options);
        showStatus(hostOf(url) + (answer.isEmpty() ? QStringLiteral(": Post failed") : QStringLiteral(" Post Succeeded")));
        return answer;
    };
    startProcess = [](const QString& program, const QStringList& args, const QString& folder) {
        return QProcess::startDetached(program, args, folder);
    };
    mainProgramRunning = [this] { return deskRunning(); };
    closeMainProgram = [this] {
        log(StampedLine(clock(), QStringLiteral(" Closing the desk program")));
        sendLocalMessage(config_.runtimeFolder, QString::fromLatin1(kDeskEndpoint), QString::fromLatin1(WM_CLOSE_VELM));
        QEventLoop wait;
        QTimer::singleShot(5000, &wait, &QEventLoop::quit);
        wait.exec();
    };
    uploadTasks = [this](AgentContext& ctx) {
        UploadQueueOptions o;
        o.agent = agentId_;
        o.now = clock();
        o.settings = &ws();
        o.photosFolder = config_.photosFolder;
        o.stop = [this] { return backOffTicks_ > 0 || abort_ || terminating_; };
        return ProcessUploadTasks(ctx, o);
    };
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &VelhelpAgent::tick);
}

void VelhelpAgent::start() { timer_.start(); }

void VelhelpAgent::end() {
    busy_ = false;
    terminating_ = true;
    abort_ = true;
    timer_.stop();
}

void VelhelpAgent::showStatus(const QString& text) {
    status_ = text;
    emit statusChanged(text);
    if (trace_) log(text);
}

void VelhelpAgent::log(const QString& line) {
    log_ += online::MaskedRequestText(line);
    log_ += QLatin1Char('\n');
    emit logChanged();
}

void VelhelpAgent::clearLog() {
    log_.clear();
    request_.clear();
    emit logChanged();
    emit requestChanged(request_);
}

bool VelhelpAgent::saveLog(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    file.write(log_.toUtf8());
    return file.commit();
}

bool VelhelpAgent::judgeAnswer(const QString& url, const QString& answer) {
    if (online::IsValidServerAnswer(answer)) return true;
    showStatus(hostOf(url) + QStringLiteral(": Wrong server answer"));
    ++wrongAnswers_;
    if (wrongAnswers_ > 2) backOffTicks_ = kBackOffTicks;
    return false;
}

bool VelhelpAgent::deskRunning() const {
    const QString lock = InstanceGuard::defaultLockFile(config_.runtimeFolder);
    if (!lock.isEmpty() && InstanceGuard::heldElsewhere(lock)) return true;
    const QString socket = localMessageSocket(config_.runtimeFolder, QString::fromLatin1(kDeskEndpoint));
    if (socket.isEmpty()) return false;
    QLocalSocket probe;
    probe.connectToServer(socket);
    const bool answers = probe.waitForConnected(500);
    probe.abort();
    return answers;
}

bool VelhelpAgent::startMainProgram(const QStringList& parameters) {
    const QDateTime now = clock();
    QStringList dropped;
    const QStringList args = KnownStartArguments(parameters, &dropped);
    if (!dropped.isEmpty())
        log(StampedLine(now, QStringLiteral(" Unknown start options left out: ")) + dropped.join(QLatin1Char(' ')));
    if (mainProgramRunning && mainProgramRunning()) {
        log(StampedLine(now, QStringLiteral(" The desk program runs already")));
        return false;
    }
    const QString folder = QDir(config_.programFolder).absolutePath();
    const QString program = folder + QStringLiteral("/veldesk");
    if (!QFileInfo(program).isExecutable()) {
        log(StampedLine(now, QStringLiteral(" Error: no desk program at ")) + program);
        return false;
    }
    if (!startProcess(program, args, folder)) {
        log(StampedLine(now, QStringLiteral(" Error: starting the desk program failed")));
        return false;
    }
    log(StampedLine(now, QStringLiteral(" Started ")) + program);
    return true;
}

AgentContext VelhelpAgent::context() {
    AgentContext ctx;
    ctx.data = data_;
    ctx.computerNumber = config_.computerNumber;
    ctx.registrationId = config_.registrationId;
    ctx.programFolder = QDir(config_.programFolder).absolutePath();
    ctx.iniPath = config_.iniPath;
    ctx.post = [this](const QString& url, const QString& body) {
        if (terminating_ || abort_) return QString();
        return poster(url, body);
    };
    ctx.validAnswer = [this](const QString& url, const QString& answer) { return judgeAnswer(url, answer); };
    ctx.log = [this](const QString& line) { log(line); };
    ctx.showRequest = [this](const QString& text) {
        request_ = online::MaskedRequestText(text);
        emit requestChanged(request_);
    };
    ctx.terminating = [this] { return terminating_ || abort_; };
    ctx.mainProgramRunning = [this] { return mainProgramRunning && mainProgramRunning(); };
    ctx.closeMainProgram = [this] {
        if (closeMainProgram) closeMainProgram();
    };
    return ctx;
}

bool VelhelpAgent::isCommunicator() {
    return IsCommunicatorAmong(config_.computerNumber, ReadSupportHeartbeats(*data_));
}

void VelhelpAgent::tick() {
    if (terminating_) return;
    // Started without both arguments: the agent idles.
    if (config_.computerNumber == 0 || config_.registrationId == 0 || !data_) return;
    if (busy_) {
        // A tick that arrived while the cycle waits for the network.
        if (++hangTicks_ >= kHangTicks) {
            busy_ = false;
            hangTicks_ = 0;
            abort_ = true;  // the waiting post ends at its next look
            log(StampedLine(clock(), QStringLiteral(" The request hung and was aborted")));
            return;
        }
    }
    const bool online = internetConnected();
    if (online != connected_) {
        connected_ = online;
        emit connectionChanged(online);
    }
    if (!online) {
        busy_ = false;
        return;
    }
    if (backOffTicks_ > 0) {
        if (--backOffTicks_ == 0) wrongAnswers_ = 0;
        return;
    }
    if (busy_ || depth_ > 0) return;
    runCycle(clock());
}

void VelhelpAgent::runCycle(const QDateTime& now) {
    busy_ = true;
    ++depth_;
    abort_ = false;
    // The hang guard counts the ticks of this cycle's wait only.
    hangTicks_ = 0;
    struct Unwind {
        VelhelpAgent* a;
        ~Unwind() {
            a->busy_ = false;
            --a->depth_;
        }
    } unwind{this};
    AgentContext ctx = context();
    try {
        if (isCommunicator()) {
            if (log_.size() > kLogLimit) clearLog();
            if (uploadTasks && uploadTasks(ctx)) TouchSupportLogin(*data_, config_.computerNumber);
            if (++cycles_ >= kCommandListCycles) {
                cycles_ = 0;
                if (commandList && backOffTicks_ == 0 && !ctx.terminating() && commandList(ctx))
                    TouchSupportLogin(*data_, config_.computerNumber);
            }
        }
        if (downTasks && !ctx.terminating()) downTasks(ctx);
        if (ctx.startRequested && !ctx.terminating()) {
            ctx.startRequested = false;
            startMainProgram(ctx.startParameters);
        }
    } catch (const std::exception& e) {
        // A cycle never ends the agent: the next tick tries again.
        qCWarning(lcSupporttool).noquote() << "a cycle of the support agent failed:" << e.what();
        log(StampedLine(now, QStringLiteral(" Error: ")) + QString::fromUtf8(e.what()));
    }
}

}  // namespace vd::support
