#pragma once
// A throw-away print server: the system's cupsd, run in the foreground as the current user on
// 127.0.0.1 and a free port, with every folder (configuration, spool, cache, state, logs) in a
// temporary folder of its own; its queues print to /dev/null (FileDevice Yes). Queues are added
// and removed with lpadmin against it. `address()` is what CUPS_SERVER is set to.
//
// The print system's client library keeps the server it first talked to for the whole process,
// so a process points CUPS_SERVER at this server before anything asks for the printers.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vd::test {

class CupsServer {
public:
    CupsServer() = default;
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Starts the server and waits until it answers; false with `error()` when it cannot (no
    // cupsd or lpadmin on the machine, or it did not come up).
    bool start();
    QString error() const { return error_; }
    QString address() const;  // "127.0.0.1:<port>"

    // A raw queue on file:/dev/null, enabled and accepting; false when lpadmin refused it.
    bool addQueue(const QString& name);
    bool removeQueue(const QString& name);

private:
    bool runAdmin(const QStringList& args);

    QTemporaryDir dir_;
    QProcess cupsd_;
    quint16 port_ = 0;
    QString error_;
};

}  // namespace vd::test
