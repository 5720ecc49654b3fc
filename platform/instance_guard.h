#pragma once
// Marks a running copy of the program: a lock file in the runtime folder that lives as long
// as the process holding it (a lock left by a crashed process is taken over).
#include <QLockFile>
#include <QString>
#include <memory>

namespace vd {

class InstanceGuard {
public:
    explicit InstanceGuard(const QString& lockFile);
    // True when this process now holds the mark; false when another running copy holds it.
    // A lock that cannot be made for another reason lets the program start normally.
    bool acquire();
    static QString defaultLockFile();  // "VlmoRunning.lock" in the runtime folder

private:
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace vd
