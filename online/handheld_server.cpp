#include "online/handheld_server.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "online/handheld_bills.h"
#include "online/handheld_commands.h"
#include "online/handheld_framer.h"
#include "online/handheld_log.h"
#include "online/handheld_session.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <map>
#include <sys/socket.h>
#include <vector>

namespace vd::online {

namespace {
Q_LOGGING_CATEGORY(lcHandheld, "veldesk.online.handheld")

// The connection name of the server thread's and the print worker's scratch connections.
const QString kScratch = QStringLiteral("handheld");

// Gives back the calling thread's connections (the club's and the scratch one) before it ends.
void releaseThreadConnections(TData& data) {
    data.releaseThreadConnection();
    try {
        const QString name = data.scratchForThread(kScratch).connectionName();
        forgetStatements(name);
        { QSqlDatabase db = QSqlDatabase::database(name, false); db.close(); }
        QSqlDatabase::removeDatabase(name);
    } catch (const std::exception&) {
        // No scratch database: nothing to give back.
    }
}

// The peer's address as the log and the login lock name it: an IPv4 peer of a dual-stack server
// in its own form ("10.0.0.9", not "::ffff:10.0.0.9"), any other whole.
QString peerText(const QHostAddress& address) {
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : address.toString();
}

// An open connection and its entry.
struct Connection {
    QTcpSocket* socket = nullptr;
    HandheldClient client;
    HandheldFramer framer;
    QTimer* silence = nullptr;
};

}  // namespace

bool HandheldPeerConnected(QTcpSocket* socket) {
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return false;
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0) return false;
    char c = 0;
    const ssize_t n = ::recv(int(fd), &c, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0) return false;  // the peer's orderly close
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    return true;
}

QString HandheldLabelText(int port, bool listening) {
    QString text = QStringLiteral("PDA module on. Port =") + QString::number(port);
    if (!listening) text += QStringLiteral(" not connected");
    return text;
}

class PrintWorker : public QObject {};

class ServerWorker;

struct HandheldServerState {
    TData& data;
    WorkstationSettings settings;
    std::shared_ptr<const HandheldPrinters> printers;
    std::unique_ptr<HandheldServerLog> log;
    HandheldLoginGuard guard;
    QThread serverThread;
    QThread printThread;
    ServerWorker* worker = nullptr;
    PrintWorker* printWorker = nullptr;
    std::atomic<bool> listening{false};
    std::atomic<int> port{0};
    std::atomic<int> connections{0};
    int wantedPort = 0;
    QHostAddress address = QHostAddress::Any;
    QString lastProblem;  // the last failure logged, so a retry every second does not fill the log
    bool started = false;

    HandheldServerState(TData& d, const WorkstationSettings& s, const QString& logFile)
        : data(d), settings(s), log(std::make_unique<HandheldServerLog>(logFile)) {}

    void queuePrint(HandheldContext::PrintJob job) {
        QMetaObject::invokeMethod(printWorker, [this, job = std::move(job)] {
            try {
                job(data);
            } catch (const std::exception& e) {
                log->add(QStringLiteral("Printing failed: ") + QString::fromStdString(e.what()));
            }
        }, Qt::QueuedConnection);
    }
};

// What one command works with on the server thread.
class ConnectionContext : public HandheldContext {
public:
    ConnectionContext(HandheldServerState& impl, Connection& c) : impl_(impl), c_(c) {}
    TData& data() override { return impl_.data; }
    const WorkstationSettings& settings() const override { return impl_.settings; }
    void send(const QByteArray& message) override {
        if (!c_.socket) return;
        QByteArray m = message;
        m.replace(kHandheldEnd, ' ');  // one 03 a message, the one added here
        c_.socket->write(m + kHandheldEnd);
        c_.socket->flush();
    }
    void afterReply(PrintJob printJob) override { jobs.push_back(std::move(printJob)); }
    void log(const QString& text) override { impl_.log->add(text); }
    bool connectionOpen() const override { return HandheldPeerConnected(c_.socket); }
    std::shared_ptr<const HandheldPrinters> printers() const override { return impl_.printers; }
    HandheldLoginGuard& loginGuard() override { return impl_.guard; }
    void closeAfterReply() override { close = true; }

    std::vector<PrintJob> jobs;
    bool close = false;

private:
    HandheldServerState& impl_;
    Connection& c_;
};

class ServerWorker : public QObject {
public:
    explicit ServerWorker(HandheldServerState& impl) : impl_(impl) {}

    bool listen(QString* error) {
        if (!tcp_) {
            tcp_ = new QTcpServer(this);
            connect(tcp_, &QTcpServer::newConnection, this, [this] { accept(); });
        }
        if (tcp_->isListening()) return true;
        if (tcp_->listen(impl_.address, quint16(impl_.wantedPort))) {
            impl_.port = tcp_->serverPort();
            impl_.listening = true;
            impl_.lastProblem.clear();
            return true;
        }
        QString why = tcp_->errorString();
        if (tcp_->serverError() == QAbstractSocket::SocketAccessError && impl_.wantedPort > 0 && impl_.wantedPort < 1024)
            why += QStringLiteral(" (a port below 1024 needs the right CAP_NET_BIND_SERVICE for this program)");
        const QString text = QStringLiteral("The server cannot listen on port %1: %2").arg(impl_.wantedPort).arg(why);
        if (text != impl_.lastProblem) {
            impl_.lastProblem = text;
            impl_.log->add(text);
        }
        if (error) *error = text;
        impl_.listening = false;
        return false;
    }

    void emptyProvisionalBills() {
        // A new run starts without the provisional bills of an earlier one.
        ClearHandheldRequestOrders(impl_.data);
    }

    void shutdown() {
        if (tcp_) tcp_->close();
        impl_.listening = false;
        for (auto& [socket, c] : connections_) {
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
        connections_.clear();
        impl_.connections = 0;
        releaseThreadConnections(impl_.data);
    }

private:
    void accept() {
        while (QTcpSocket* socket = tcp_->nextPendingConnection()) {
            auto c = std::make_unique<Connection>();
            c->socket = socket;
            // A handheld that leaves the network without closing is noticed by the system in
            // time, so its connection and entry do not stay for the rest of the run.
            socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
            c->client.connectionId = nextId_++;
            c->client.RemoteAddress = peerText(socket->peerAddress());
            c->client.ConnectedAt = QDateTime::currentDateTime();
            c->silence = new QTimer(socket);
            c->silence->setSingleShot(true);
            c->silence->setInterval(kHandheldSilenceMs);
            Connection* raw = c.get();
            connections_[socket] = std::move(c);
            impl_.connections = int(connections_.size());
            impl_.log->add(QStringLiteral("Client connected : ") + raw->client.RemoteAddress);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(raw->silence, &QTimer::timeout, this, [this, socket] { silent(socket); });
            // Queued: a write that finds the peer gone ends the socket inside the command that
            // writes, and the connection's entry must outlive that command and the requests
            // read with it.
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); }, Qt::QueuedConnection);
            connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError e) {
                if (e == QAbstractSocket::RemoteHostClosedError) return;  // an ordinary end
                impl_.log->add(QStringLiteral("Client error : ") + socket->errorString());
            });
        }
    }

    Connection* find(QTcpSocket* socket) {
        const auto it = connections_.find(socket);
        return it == connections_.end() ? nullptr : it->second.get();
    }

    void read(QTcpSocket* socket) {
        Connection* c = find(socket);
        if (!c) return;
        const QList<QByteArray> requests = c->framer.feed(socket->readAll());
        for (const QByteArray& r : requests) {
            if (!run(*c, r)) return;  // the connection was closed or is gone
        }
        if (c->framer.pending()) c->silence->start();
        else c->silence->stop();
    }

    void silent(QTcpSocket* socket) {
        Connection* c = find(socket);
        if (!c) return;
        if (const std::optional<QByteArray> r = c->framer.flush()) run(*c, *r);
    }

    // A lost connection takes its entry, its login and any request it had not ended with it.
    void drop(QTcpSocket* socket) {
        const auto it = connections_.find(socket);
        if (it == connections_.end()) return;
        impl_.log->add(QStringLiteral("Client disconnected : ") + it->second->client.RemoteAddress);
        it->second->framer.clear();
        it->second->silence->stop();
        connections_.erase(it);
        impl_.connections = int(connections_.size());
        socket->deleteLater();
    }

    // One request; false when the connection is closed after it or was lost while it ran (what
    // else it sent then is not run: nobody would hear the answers).
    bool run(Connection& c, const QByteArray& request) {
        impl_.log->add(c.client.RemoteAddress + QStringLiteral(" : ") + HandheldLogText(HandheldDecode(request)));
        ConnectionContext context(impl_, c);
        bool failed = false;
        const QString reply = ExecuteHandheldCommand(context, c.client, request, &failed);
        QTcpSocket* socket = c.socket;
        if (!reply.isEmpty()) {
            socket->write(HandheldEncode(reply) + kHandheldEnd);
            socket->flush();
        }
        // The command's transaction has committed when it returned without failing.
        if (!failed)
            for (HandheldContext::PrintJob& job : context.jobs) impl_.queuePrint(std::move(job));
        if (context.close) {
            socket->disconnectFromHost();  // sends what is written first
            return false;
        }
        return socket->state() == QAbstractSocket::ConnectedState;
    }

    HandheldServerState& impl_;
    QTcpServer* tcp_ = nullptr;
    std::map<QTcpSocket*, std::unique_ptr<Connection>> connections_;
    quint64 nextId_ = 1;
};

HandheldServer::HandheldServer(TData& data, const WorkstationSettings& settings, const QString& logFile, QObject* parent)
    : QObject(parent), impl_(std::make_unique<HandheldServerState>(data, settings, logFile)) {
    impl_->printers = SettingsHandheldPrinters(settings);
    impl_->serverThread.setObjectName(QStringLiteral("handheld server"));
    impl_->printThread.setObjectName(QStringLiteral("handheld printing"));
}

HandheldServer::~HandheldServer() { stop(); }

void HandheldServer::setPrinters(std::shared_ptr<const HandheldPrinters> printers) { impl_->printers = std::move(printers); }

bool HandheldServer::start(int port, QString* error, const QString& address) {
    HandheldServerState& d = *impl_;
    d.wantedPort = port;
    d.address = address.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(address);
    if (!d.started) {
        // The scratch tables are made at the data module's first use of them, on its own thread.
        if (QThread::currentThread() == d.data.thread()) d.data.scratch();
        d.worker = new ServerWorker(d);
        d.worker->moveToThread(&d.serverThread);
        d.printWorker = new PrintWorker;
        d.printWorker->moveToThread(&d.printThread);
        QObject::connect(&d.serverThread, &QThread::finished, d.worker, &QObject::deleteLater);
        QObject::connect(&d.printThread, &QThread::finished, d.printWorker, &QObject::deleteLater);
        d.serverThread.start();
        d.printThread.start();
        d.started = true;
        QString problem;
        QMetaObject::invokeMethod(d.worker, [&] {
            try {
                d.worker->emptyProvisionalBills();
            } catch (const std::exception& e) {
                problem = QString::fromStdString(e.what());
            }
        }, Qt::BlockingQueuedConnection);
        if (!problem.isEmpty()) d.log->add(QStringLiteral("The provisional bills cannot be emptied: ") + problem);
    }
    const bool ok = listen(error);
    if (ok) d.log->add(QStringLiteral("Server started"));
    return ok;
}

bool HandheldServer::listen(QString* error) {
    HandheldServerState& d = *impl_;
    if (!d.started) return false;
    bool ok = false;
    QString why;
    QMetaObject::invokeMethod(d.worker, [&] { ok = d.worker->listen(&why); }, Qt::BlockingQueuedConnection);
    if (!ok) qCWarning(lcHandheld).noquote() << why;
    if (error) *error = why;
    return ok;
}

bool HandheldServer::listening() const { return impl_->listening; }
int HandheldServer::port() const { return impl_->listening ? impl_->port.load() : impl_->wantedPort; }

void HandheldServer::stop() {
    HandheldServerState& d = *impl_;
    if (!d.started) return;
    QMetaObject::invokeMethod(d.worker, [&] { d.worker->shutdown(); }, Qt::BlockingQueuedConnection);
    d.serverThread.quit();
    d.serverThread.wait();
    // The jobs queued so far are printed, then the worker's connection is given back.
    QMetaObject::invokeMethod(d.printWorker, [&] { releaseThreadConnections(d.data); }, Qt::BlockingQueuedConnection);
    d.printThread.quit();
    d.printThread.wait();
    d.worker = nullptr;
    d.printWorker = nullptr;
    d.started = false;
}

HandheldServerLog& HandheldServer::log() { return *impl_->log; }
int HandheldServer::connectionCount() const { return impl_->connections; }

void HandheldServer::print(HandheldContext::PrintJob job) {
    if (impl_->started) impl_->queuePrint(std::move(job));
}

void HandheldServer::waitForPrints() {
    if (!impl_->started) return;
    QMetaObject::invokeMethod(impl_->printWorker, [] {}, Qt::BlockingQueuedConnection);
}

}  // namespace vd::online
