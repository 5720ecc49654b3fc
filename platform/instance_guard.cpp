#include "platform/instance_guard.h"

#include "platform/private_files.h"

namespace vd {

InstanceGuard::InstanceGuard(const QString& lockFile) : lock_(std::make_unique<QLockFile>(lockFile)) {
    lock_->setStaleLockTime(0);  // stale only when its process is gone
}

bool InstanceGuard::acquire() {
    if (lock_->tryLock(0)) return true;
    return lock_->error() != QLockFile::LockFailedError;
}

QString InstanceGuard::defaultLockFile(const QString& runtimeFolder, QString* reason) {
    const QString folder = privateRuntimeFolder(runtimeFolder, reason);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/VlmoRunning.lock");
}

QString InstanceGuard::agentLockFile(const QString& runtimeFolder, QString* reason) {
    const QString folder = privateRuntimeFolder(runtimeFolder, reason);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/VelhelpRunning.lock");
}

bool InstanceGuard::heldElsewhere(const QString& lockFile) {
    QLockFile probe(lockFile);
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
}

}  // namespace vd
