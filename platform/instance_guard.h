#pragma once
// Marks a running copy of the program: a lock file in the user's private runtime folder that
// lives as long as the process holding it (a lock left by a crashed process is taken over).
// The folder is checked to be this user's alone, so no other account can plant a mark that
// keeps the program from starting.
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
    // "VlmoRunning.lock" in the private folder of the runtime folder (privateRuntimeFolder).
    // Empty, with the reason for the user, when that folder cannot be made private: the
    // program then refuses to start rather than fall back to a place that others share.
    static QString defaultLockFile(const QString& runtimeFolder, QString* reason = nullptr);
    // The support agent's own mark, "VelhelpRunning.lock" in the same private folder: a second
    // copy of the agent ends on it.
    static QString agentLockFile(const QString& runtimeFolder, QString* reason = nullptr);
    // Whether a running copy holds the mark now (without keeping it when nobody does).
    static bool heldElsewhere(const QString& lockFile);

private:
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace vd
