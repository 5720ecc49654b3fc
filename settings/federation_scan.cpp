#include "settings/federation_scan.h"

#include "core/settings/workstation_settings.h"
#include "settings/federation_exchange.h"
#include "settings/settings_log.h"

#include <QTimer>
#include <exception>

namespace vd {

QTime FederationTimer::now() const { return clock_ ? clock_() : QTime::currentTime(); }

bool FederationTimer::tick(const WorkstationSettings& settings, bool loginFormShown) {
    if (!run_) return false;
    const int hour = now().hour();
    if (!FederationRunDue(settings.InternetCompKRB, loginFormShown, hour, lastHour_, settings.ProcMails)) return false;
    run_(hour, lastHour_);
    return true;
}

FederationScanWatch::FederationScanWatch(FederationScanHooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        timer_->stop();
        if (!timedOut_ && (status != QProcess::NormalExit || code != 0))
            qCWarning(lcSettings).noquote() << "the federation mail-scan tool ended with status" << code
                                            << (status == QProcess::CrashExit ? "(crashed)" : "");
        end(timedOut_ ? End::TimedOut : status == QProcess::NormalExit && code == 0 ? End::Finished : End::Failed);
        dropWhenDone();
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;  // the others come with finished
        timer_->stop();
        qCWarning(lcSettings).noquote() << "the federation mail-scan tool did not start:" << process_->errorString();
        end(End::Failed);
        dropWhenDone();
    });
    // The tool is stopped first; its end (finished) then ends the watch, so that nothing is taken
    // in while it may still write.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (process_->state() == QProcess::NotRunning) return;
        qCWarning(lcSettings).noquote() << "the federation mail-scan tool did not end in time and is stopped";
        timedOut_ = true;
        process_->kill();
    });
}

FederationScanWatch::~FederationScanWatch() {
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(2000);
    }
}

bool FederationScanWatch::start(const QString& program, const QStringList& args, const QString& folder) {
    process_->setProgram(program);
    process_->setArguments(args);
    process_->setWorkingDirectory(folder);
    timer_->start(hooks_.timeoutMs);
    process_->start();
    // Starting is quick (the tool runs or cannot be run); a failure ends the watch meanwhile.
    return process_->waitForStarted(5000);
}

bool FederationScanWatch::running() const { return !ended_ || process_->state() != QProcess::NotRunning; }

void FederationScanWatch::end(End how) {
    if (ended_) return;
    ended_ = true;
    how_ = how;
    // The wait window goes whatever the hand-off does.
    try {
        if (hooks_.importReplies) hooks_.importReplies();
    } catch (const std::exception& e) {
        qCWarning(lcSettings).noquote() << "the federation replies could not be taken in:" << e.what();
    }
    if (hooks_.freeWait) hooks_.freeWait();
}

void FederationScanWatch::dropWhenDone() {
    // Through the event queue: a tool that cannot start ends the watch inside start(), maybe
    // before any event loop runs, where a deferred delete would wait for one.
    if (ended_ && process_->state() == QProcess::NotRunning)
        QMetaObject::invokeMethod(this, &QObject::deleteLater, Qt::QueuedConnection);
}

bool FederationScans::start(const QString& program, const QStringList& args, const QString& folder) {
    if (running()) return false;
    started_ = true;
    auto* watch = new FederationScanWatch(makeHooks_ ? makeHooks_() : FederationScanHooks());
    watch_ = watch;
    return watch->start(program, args, folder);
}

FederationScans::Report FederationScans::reported() {
    if (watch_ && !watch_->ended()) {
        watch_->reported();
        return Report::EndedTheScan;
    }
    return started_ ? Report::Late : Report::Unwatched;
}

}  // namespace vd
