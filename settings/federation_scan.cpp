#include "settings/federation_scan.h"

#include "core/settings/workstation_settings.h"
#include "settings/federation_exchange.h"
#include "settings/settings_log.h"

#include <QTimer>
#include <exception>

namespace vd {

QTime FederationTimer::now() const { return clock_ ? clock_() : QTime::currentTime(); }

bool FederationTimer::tick(const WorkstationSettings& settings, bool loginFormActive) {
    if (!run_) return false;
    const int hour = now().hour();
    if (!FederationRunDue(settings.InternetCompKRB, loginFormActive, hour, lastHour_, settings.ProcMails)) return false;
    run_(hour, lastHour_);
    return true;
}

FederationScanWatch::FederationScanWatch(FederationScanHooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            qCWarning(lcSettings).noquote() << "the federation mail-scan tool ended with status" << code
                                            << (status == QProcess::CrashExit ? "(crashed)" : "");
        end(status == QProcess::NormalExit && code == 0 ? End::Finished : End::Failed);
        dropWhenDone();
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;  // the others come with finished
        qCWarning(lcSettings).noquote() << "the federation mail-scan tool did not start:" << process_->errorString();
        end(End::Failed);
        dropWhenDone();
    });
    connect(timer_, &QTimer::timeout, this, [this] {
        qCWarning(lcSettings).noquote() << "the federation mail-scan tool did not end in time and is stopped";
        end(End::TimedOut);
        process_->kill();
    });
}

FederationScanWatch::~FederationScanWatch() {
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(2000);
    }
}

void FederationScanWatch::start(const QString& program, const QStringList& args, const QString& folder) {
    process_->setProgram(program);
    process_->setArguments(args);
    process_->setWorkingDirectory(folder);
    timer_->start(hooks_.timeoutMs);
    process_->start();
}

void FederationScanWatch::end(End how) {
    if (ended_) return;
    ended_ = true;
    how_ = how;
    timer_->stop();
    // The wait window goes whatever the hand-off does.
    try {
        if (hooks_.importReplies) hooks_.importReplies();
    } catch (const std::exception& e) {
        qCWarning(lcSettings).noquote() << "the federation replies could not be taken in:" << e.what();
    }
    if (hooks_.freeWait) hooks_.freeWait();
}

void FederationScanWatch::dropWhenDone() {
    if (ended_ && process_->state() == QProcess::NotRunning) deleteLater();
}

}  // namespace vd
