#include "platform/instance_guard.h"

#include <QDir>
#include <QStandardPaths>

namespace vd {

InstanceGuard::InstanceGuard(const QString& lockFile) : lock_(std::make_unique<QLockFile>(lockFile)) {
    lock_->setStaleLockTime(0);  // stale only when its process is gone
}

bool InstanceGuard::acquire() {
    if (lock_->tryLock(0)) return true;
    return lock_->error() != QLockFile::LockFailedError;
}

QString InstanceGuard::defaultLockFile() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + QStringLiteral("/VlmoRunning.lock");
}

}  // namespace vd
