#pragma once
// The handheld order server: a TCP text server on a thread of its own, with its own connection
// to the club database and a copy of the workstation's settings. Each connection has its own
// entry (its login ends with it); requests of all connections run one at a time on the server
// thread, each command in its own transaction. Printing runs after the reply on a print worker,
// a second thread with a connection of its own, so a long print never holds up ALIVE.
#include "online/handheld_protocol.h"

#include <QObject>
#include <QString>
#include <memory>

class QTcpSocket;

namespace vd {
class TData;
struct WorkstationSettings;
}  // namespace vd

namespace vd::online {

class HandheldServerLog;
struct HandheldServerState;

class HandheldServer : public QObject {
public:
    // `logFile`: the log's file (empty: in memory only). Stopped (or destroyed) before the data
    // module closes.
    HandheldServer(TData& data, const WorkstationSettings& settings, const QString& logFile, QObject* parent = nullptr);
    ~HandheldServer() override;

    // The printers the print jobs use (the settings' printers unless set); before start().
    void setPrinters(std::shared_ptr<const HandheldPrinters> printers);

    // Starts the threads when they are not running, empties the provisional bills and listens on
    // `port` of every address (0: a free port, which port() then holds; `address` for the tests'
    // loopback). False with the reason, which the log also gets, when the port cannot be opened;
    // listen() tries again.
    bool start(int port, QString* error = nullptr, const QString& address = QString());
    bool listen(QString* error = nullptr);
    bool listening() const;
    int port() const;
    // Closes the connections, lets the print worker finish its jobs and ends both threads.
    void stop();

    HandheldServerLog& log();
    // The connections open now.
    int connectionCount() const;
    // Hands a job to the print worker, as a command's afterReply does once its reply is out.
    void print(HandheldContext::PrintJob job);
    // Returns once the print worker has run every job queued so far.
    void waitForPrints();

private:
    std::unique_ptr<HandheldServerState> impl_;
};

// Whether the peer of a connection is still there, asked of the system: the socket's own state
// is brought up to date only by the event loop, which does not run during a command. A closed or
// reset connection is gone; one with bytes waiting is not.
bool HandheldPeerConnected(QTcpSocket* socket);

// The login form's label: "PDA module on. Port =" + port, + " not connected" while shut.
QString HandheldLabelText(int port, bool listening);

}  // namespace vd::online
