#include "online/online_server.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "online/caller_keys.h"
#include "online/internet_log.h"
#include "online/nutrition_methods.h"
#include "online/online_log.h"
#include "online/photo_request.h"
#include "online/portal_access.h"

#include <QFile>
#include <QHostAddress>
#include <QTimer>

#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vd::online {

namespace {

qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isLoopback(const QString& address) {
    if (address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress host(address);
    return !host.isNull() && host.isLoopback();
}

// The worker threads of the server. Each works with a copy of the settings taken when the
// server started and as user 0, and closes the club connection it opened when it ends (a
// stopped server leaves no session behind on the database server).
class WorkerPool : public httplib::TaskQueue {
public:
    WorkerPool(int count, const TData& data, const WorkstationSettings& settings) : data_(data) {
        for (int i = 0; i < count; ++i) threads_.emplace_back([this, settings] { work(settings); });
    }
    ~WorkerPool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(fn));
        }
        wake_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            if (stopping_ && threads_.empty()) return;
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
        threads_.clear();
    }

private:
    void work(const WorkstationSettings& settings) {
        ThreadSettingsScope settingsScope(settings);
        ThreadUserScope userScope;
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
        releaseConnection();
    }

    void releaseConnection() {
        if (usedDatabase()) data_.releaseThreadConnection();
    }

public:
    static bool& usedDatabase() {
        thread_local bool used = false;
        return used;
    }

private:
    const TData& data_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

const char* const kHtml = "text/html";

// The caller's address, the key of the per-address limits. A reverse proxy on this computer
// passes on the address it was called from in X-Real-IP; only a proxy on the loopback address is
// believed. A caller on this computer without that header is the portal's own front-end, through
// which every member comes: it gets no address key (empty), and only the limits per user name
// and per token hold for it, so that one member's typing errors never lock the others out.
QString peerAddress(const httplib::Request& req) {
    const QString peer = QString::fromStdString(req.remote_addr);
    if (!isLoopback(peer)) return peer;
    if (req.has_header("X-Real-IP")) return QString::fromStdString(req.get_header_value("X-Real-IP")).trimmed().left(64);
    return QString();
}

// A path or method as it goes into the log: no control characters (a NUL would make the row
// unwritable on PostgreSQL).
QString loggable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f) out += c;
    return out;
}

// The key a caller sent as "Authorization: Bearer <key>"; empty when none.
QString bearerKey(const httplib::Request& req) {
    const std::string auth = req.get_header_value("Authorization");
    // The scheme's name is compared without case, as HTTP has it.
    const QString text = QString::fromStdString(auth);
    const QLatin1String scheme("Bearer ");
    if (text.size() <= scheme.size() || !text.startsWith(scheme, Qt::CaseInsensitive)) return QString();
    return text.mid(scheme.size()).trimmed();
}

// The value of a request parameter (URL query or form), its name compared without case.
QString parameter(const httplib::Request& req, const char* name) {
    for (const auto& [key, value] : req.params)
        if (QString::fromStdString(key).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromStdString(value);
    return QString();
}

// What of a long reply goes into the request log: its head, marked as cut.
const int kLoggedReplyChars = 4000;

// The pieces of a streamed reply as the request log keeps them: the first characters, and " ..."
// when there was more.
class LoggedHead {
public:
    void add(const QString& piece) {
        if (cut_) return;
        const qsizetype room = kLoggedReplyChars - text_.size();
        if (piece.size() <= room) {
            text_ += piece;
            return;
        }
        text_ += piece.left(room);
        cut_ = true;
    }
    QString text() const { return cut_ ? text_ + QStringLiteral(" ...") : text_; }

private:
    QString text_;
    bool cut_ = false;
};

}  // namespace

ServerBinding BindingFromSettings(const WorkstationSettings& settings) {
    ServerBinding b;
    b.address = settings.ListenIP;
    b.port = settings.ListenPort;
    b.certificateFile = settings.InternetCertFile;
    b.keyFile = settings.InternetKeyFile;
    return b;
}

struct OnlineServer::Impl {
    Impl(OnlineServer& o, TData& d, MethodRegistry m, const ServerLimits& l)
        : owner(o),
          data(d),
          methods(std::move(m)),
          limits(l),
          tokens(qint64(l.tokenIdleSeconds) * 1000),
          loginThrottle(l.failedLogins, qint64(l.failedLoginWindowSeconds) * 1000),
          rate(l.requestsPerSecond, l.requestBurst) {}

    OnlineServer& owner;
    TData& data;
    MethodRegistry methods;
    ServerLimits limits;
    ServerBinding binding;
    WorkstationSettings settings;
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    std::atomic<bool> active{false};
    std::atomic<bool> listening{false};
    std::atomic<int> requestCount{0};
    PortalTokens tokens;
    LoginThrottle loginThrottle;
    RequestRateLimiter rate;
    QTimer purgeTimer;
    QDate purgedOn;
    std::unique_ptr<InternetLogWriter> logWriter;

    void purgeLog() {
        const QDate today = QDate::currentDate();
        if (purgedOn == today) return;
        try {
            PurgeInternetLog(data, today);
            purgedOn = today;
        } catch (const std::exception& e) {
            qCWarning(lcOnline).noquote() << "the request log cannot be purged:" << e.what();
        }
    }

    void send(httplib::Response& res, int status, const QString& text) {
        res.status = status;
        res.set_content(text.toStdString(), kHtml);
    }

    QString crossDomainText() const {
        QFile file(data.AppDir + QStringLiteral("crossdomain.xml"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
        QString out;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i == lines.size() - 1 && lines[i].isEmpty()) break;
            out += lines[i] + QStringLiteral("\r\n");
        }
        return out;
    }

    void log(const QString& path, const QString& method, const JsonRequest& request, const QString& response) {
        if (method.isEmpty()) return;
        try {
            InternetLogRow row{0, QDateTime::currentDateTime(), loggable(path), loggable(method), request.loggedText(), response};
            if (logWriter) {
                logWriter->add(std::move(row));
            } else {
                WorkerPool::usedDatabase() = true;
                LogRequests(data, {row});
            }
        } catch (const std::exception& e) {
            qCWarning(lcOnline).noquote() << "a request cannot be logged:" << e.what();
        }
    }

    // The stored hash of the key that opens a family's paths: the club's pages (statistics,
    // mailing, payments, the service id, the photos) have one, the federation another. Nothing
    // for the paths that need no key (the portal's, whose members log in, and the others) and for
    // the nutrition service, which the club's key or a member's token opens (servePost).
    std::optional<QString> keyHashOf(PathFamily family) const {
        switch (family) {
        case PathFamily::Statistics:
        case PathFamily::Service:
        case PathFamily::GivePhoto: return settings.StatisticsKeyHash;
        case PathFamily::Federation: return settings.FederationKeyHash;
        case PathFamily::Reserv:
        case PathFamily::Menues:
        case PathFamily::CrossDomain: return std::nullopt;
        }
        return std::nullopt;
    }

    // Whether the caller's key opens the family's paths (always for a family without a key).
    bool keyAccepted(const httplib::Request& req, PathFamily family) const {
        const std::optional<QString> hash = keyHashOf(family);
        return !hash || CallerKeyMatches(bearerKey(req), *hash);
    }

    // A member photo, asked by GET or POST with the parameter "filename"; an empty body when
    // there is no such photo.
    void servePhoto(const httplib::Request& req, httplib::Response& res) {
        const QString path = QString::fromStdString(req.path);
        const QString address = peerAddress(req);
        if (!address.isEmpty() && !rate.admit(QStringLiteral("a:") + address, steadyMs())) {
            send(res, 429, QString());
            return;
        }
        const QString name = parameter(req, "filename");
        const JsonRequest logged = JsonRequest::fromValues({{QStringLiteral("filename"), loggable(name).left(255)}});
        const QString method = QStringLiteral("photo");
        if (!keyAccepted(req, PathFamily::GivePhoto)) {
            log(path, method, logged, QString());
            send(res, 401, QString());
            return;
        }
        PhotoReply photo;
        try {
            photo = ReadPhoto(data.PhotosDir, name);
        } catch (const std::exception& e) {
            qCWarning(lcOnline).noquote() << "a photo cannot be read:" << e.what();
        }
        log(path, method, logged, QStringLiteral("<%1 bytes>").arg(photo.bytes.size()));
        emit owner.requestServed(method);
        res.status = 200;
        if (photo.found) res.set_content(photo.bytes.constData(), size_t(photo.bytes.size()), photo.contentType.constData());
        else res.set_content(std::string(), kHtml);
    }

    // A method that writes its reply in pieces: it runs while the answer is sent, on this worker
    // thread, and each piece goes to the caller as it comes. A failure before the first piece
    // answers "Internal error"; after it the connection is cut, so that the caller never takes
    // a part of a list for the whole.
    void serveStream(httplib::Response& res, const MethodEntry& entry, const QString& path, const QString& method,
                     const JsonRequest& request, int clientId) {
        struct Call {
            QString path, method;
            JsonRequest request;
            int clientId = 0;
            StreamHandler stream;
        };
        auto call = std::make_shared<Call>(Call{path, method, request, clientId, entry.stream});
        res.status = 200;
        const qint64 deadlineMs = steadyMs() + qint64(limits.streamSeconds) * 1000;
        auto ran = std::make_shared<bool>(false);
        // When the caller leaves before the answer's head is sent, the method never runs; the
        // request is still logged.
        auto releaser = [this, call, ran](bool) {
            if (*ran) return;
            log(call->path, call->method, call->request, QStringLiteral("the caller left before the reply"));
            emit owner.requestServed(call->method);
        };
        res.set_chunked_content_provider(kHtml, [this, call, ran, deadlineMs](size_t, httplib::DataSink& sink) {
            *ran = true;
            WorkerPool::usedDatabase() = true;
            LoggedHead head;
            bool written = false;
            bool gone = false;
            bool late = false;
            const ReplyWriter writer = [&](const QString& piece) {
                if (gone) return false;
                if (steadyMs() > deadlineMs) {
                    gone = late = true;
                    return false;
                }
                if (piece.isEmpty()) return true;
                const QByteArray bytes = piece.toUtf8();
                if (!sink.is_writable() || !sink.write(bytes.constData(), size_t(bytes.size()))) {
                    gone = true;
                    return false;
                }
                written = true;
                head.add(piece);
                return true;
            };
            MethodContext ctx{data, call->request, call->clientId, QDateTime::currentDateTime(), {}};
            QString failure;
            try {
                call->stream(ctx, writer);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            } catch (...) {
                failure = QStringLiteral("unknown exception");
            }
            if (!failure.isEmpty()) {
                qCWarning(lcOnline).noquote() << "method" << call->method << "on" << call->path << "failed"
                                              << (written ? "while its reply was sent; the connection is cut:" : ":")
                                              << failure;
                log(call->path, call->method, call->request, QStringLiteral("Internal error"));
                emit owner.requestServed(call->method);
                if (written || gone) return false;
                const QByteArray text = QByteArrayLiteral("Internal error");
                sink.write(text.constData(), size_t(text.size()));
                sink.done();
                return true;
            }
            log(call->path, call->method, call->request, head.text());
            emit owner.requestServed(call->method);
            if (gone) {
                qCInfo(lcOnline).noquote() << "the reply of" << call->method
                                           << (late ? "took longer than its time and was cut" : "was left by its caller before it ended");
                return false;
            }
            sink.done();
            return true;
        }, releaser);
    }

    void serveGet(const httplib::Request& req, httplib::Response& res) {
        ++requestCount;
        const std::optional<PathFamily> family = PathFamilyOf(QString::fromStdString(req.path));
        if (family == PathFamily::GivePhoto) {
            servePhoto(req, res);
            return;
        }
        if (family == PathFamily::CrossDomain) {
            send(res, 200, crossDomainText());
            return;
        }
        if (!family) {
            send(res, 200, QStringLiteral("Unknown request"));
            return;
        }
        res.set_header("Allow", "POST");
        send(res, 405, WriteErrorReply(QString(), QStringLiteral("405"), QString()));
    }

    void servePost(const httplib::Request& req, httplib::Response& res) {
        ++requestCount;
        const qint64 nowMs = steadyMs();
        const QString path = QString::fromStdString(req.path);
        const QString address = peerAddress(req);
        const QString peer = address.isEmpty() ? QString() : QStringLiteral("a:") + address;
        if (PathFamilyOf(path) == PathFamily::GivePhoto) {  // a form or a query, not a JSON object
            servePhoto(req, res);
            return;
        }

        ReadProblem problem = ReadProblem::None;
        const JsonRequest request =
            JsonRequest::read(QByteArray::fromStdString(req.body), &problem, limits.request);
        if (problem != ReadProblem::None) {
            const int status = problem == ReadProblem::TooLarge ? 413 : 400;
            send(res, status, WriteErrorReply(QString(), QString::number(status), QString()));
            return;
        }
        const QString method = request.method();
        const QString id = request.id();
        const std::optional<PathFamily> family = PathFamilyOf(path);
        const MethodEntry* entry = family ? methods.find(*family, method) : nullptr;
        const QString jsonCode = entry ? entry->jsonCode : QString();

        if (!peer.isEmpty() && !rate.admit(peer, nowMs)) {
            send(res, 429, family ? RefusalReply(*family, jsonCode, QStringLiteral("429"), id)
                                  : WriteErrorReply(jsonCode, QStringLiteral("429"), id));
            return;
        }
        if (!family || (family == PathFamily::Statistics && !settings.InternetStatistics)) {
            const QString text = QStringLiteral("Unknown request");
            log(path, method, request, text);
            send(res, 200, text);
            return;
        }
        if (family == PathFamily::CrossDomain) {
            const QString text = crossDomainText();
            log(path, method, request, text);
            send(res, 200, text);
            return;
        }
        // The club's pages and the federation open their paths with their own keys; a member's
        // token opens none of them.
        if (!keyAccepted(req, *family)) {
            const QString text = RefusalReply(*family, jsonCode, QStringLiteral("401"), id);
            log(path, method, request, text);
            send(res, 401, text);
            return;
        }
        if (!entry) {
            const QString text = QStringLiteral("Unknown command");
            log(path, method, request, text);  // nothing when no method was named
            send(res, 200, text);
            return;
        }

        const bool isLogin = family == PathFamily::Reserv && method.compare(QLatin1String("login"), Qt::CaseInsensitive) == 0;
        int clientId = 0;
        if (family == PathFamily::Reserv && !isLogin) {
            std::optional<int> member;
            if (const QString token = bearerKey(req); !token.isEmpty()) member = tokens.use(token, nowMs);
            if (!member) {
                const QString text = WriteErrorReply(jsonCode, QStringLiteral("401"), id);
                log(path, method, request, text);
                send(res, 401, text);
                return;
            }
            if (!rate.admit(QStringLiteral("m:") + QString::number(*member), nowMs)) {
                send(res, 429, WriteErrorReply(jsonCode, QStringLiteral("429"), id));
                return;
            }
            // Another member's number is refused before anything is read; a missing or unreadable
            // one (0) is the method's own error.
            const int asked = request.integer(QStringLiteral("client_id"));
            if (asked != 0 && asked != *member) {
                const QString text = WriteErrorReply(jsonCode, QStringLiteral("403"), id);
                log(path, method, request, text);
                send(res, 403, text);
                return;
            }
            clientId = *member;
        }
        if (family == PathFamily::Menues) {
            // The club's pages (its key) reach every member's nutrition data. A member's token
            // opens his own data only: another member's number is refused before anything is
            // read, a missing or unreadable one (0) is the method's own error. The methods that
            // name other members (add_client, find_client) are the club's alone; while the club
            // has made no key they are open to nobody.
            const QString key = bearerKey(req);
            if (!CallerKeyMatches(key, settings.StatisticsKeyHash)) {
                std::optional<int> member;
                if (!key.isEmpty()) member = tokens.use(key, nowMs);
                int status = 0;
                if (NutritionMethodNamesOtherMembers(jsonCode)) status = member || settings.StatisticsKeyHash.isEmpty() ? 403 : 401;
                else if (!member) status = 401;
                if (status == 0 && !rate.admit(QStringLiteral("m:") + QString::number(*member), nowMs)) {
                    send(res, 429, RefusalReply(*family, jsonCode, QStringLiteral("429"), id));
                    return;
                }
                if (status == 0) {
                    const int asked = request.integer(QStringLiteral("unique_id"));
                    if (asked != 0 && asked != *member) status = 403;
                }
                if (status != 0) {
                    const QString text = RefusalReply(*family, jsonCode, QString::number(status), id);
                    log(path, method, request, text);
                    send(res, status, text);
                    return;
                }
                clientId = *member;
            }
        }
        const QString userKey = QStringLiteral("u:") + request.value(QStringLiteral("username")).toUpper();
        if (isLogin && (loginThrottle.refused(userKey, nowMs) || (!peer.isEmpty() && loginThrottle.refused(peer, nowMs)))) {
            const QString text = WriteErrorReply(QStringLiteral("0"), QStringLiteral("429"), id);
            log(path, method, request, text);
            send(res, 429, text);
            return;
        }

        if (entry->stream) {
            serveStream(res, *entry, path, method, request, clientId);
            return;
        }

        bool issued = false;
        MethodContext ctx{data, request, clientId, QDateTime::currentDateTime(), {}};
        if (isLogin) {
            ctx.issueToken = [&](int member) {
                issued = true;
                return tokens.issue(member, nowMs);
            };
        }
        WorkerPool::usedDatabase() = true;
        QString text;
        QString logged;
        int status = 200;
        try {
            text = entry->handler(ctx);
            logged = text;
        } catch (const std::exception& e) {
            status = 500;
            logged = QString::fromUtf8(e.what());
        } catch (...) {
            status = 500;
            logged = QStringLiteral("unknown exception");
        }
        if (status == 500) {
            // What failed (a statement's text, say) goes to the program's log only; the request
            // log, which staff read, and the caller get the same plain answer.
            qCWarning(lcOnline).noquote() << "method" << method << "on" << path << "failed:" << logged;
            text = QStringLiteral("Internal error");
            logged = text;
        }
        if (isLogin && status == 200) {
            if (issued) {
                loginThrottle.succeeded(userKey);
            } else {
                loginThrottle.failed(userKey, nowMs);
                if (!peer.isEmpty()) loginThrottle.failed(peer, nowMs);
            }
        }
        log(path, method, request, logged);
        emit owner.requestServed(method);
        send(res, status, text);
    }

    bool start(const ServerBinding& b, QString* error) {
        auto fail = [&](const QString& why) {
            if (error) *error = why;
            qCWarning(lcOnline).noquote() << "the HTTP server cannot start:" << why;
            return false;
        };
        binding = b;
        const bool tls = !b.certificateFile.isEmpty() || !b.keyFile.isEmpty();
        if (!tls && !isLoopback(b.address))
            return fail(QStringLiteral("plain HTTP is served on a loopback address only; %1 needs a certificate and key")
                            .arg(b.address));
        if (tls) {
            if (b.certificateFile.isEmpty() || b.keyFile.isEmpty())
                return fail(QStringLiteral("TLS needs both the certificate file and the key file"));
            struct stat st {};
            if (::stat(QFile::encodeName(b.keyFile).constData(), &st) != 0)
                return fail(QStringLiteral("the key file %1 cannot be read").arg(b.keyFile));
            if ((st.st_mode & 077) != 0)
                return fail(QStringLiteral("the key file %1 is open to others than its owner (mode must be 0600)")
                                .arg(b.keyFile));
            auto ssl = std::make_unique<httplib::SSLServer>(QFile::encodeName(b.certificateFile).constData(),
                                                            QFile::encodeName(b.keyFile).constData());
            if (!ssl->is_valid())
                return fail(QStringLiteral("the certificate %1 or its key cannot be used").arg(b.certificateFile));
            server = std::move(ssl);
        } else {
            server = std::make_unique<httplib::Server>();
        }
        settings = ws();
        logWriter = std::make_unique<InternetLogWriter>(data);
        const int workers = std::max(1, limits.workers);
        const WorkstationSettings copy = settings;
        TData& d = data;
        server->new_task_queue = [workers, &d, copy] { return new WorkerPool(workers, d, copy); };
        // A body a little over the limit is read to its end and answered 413 by the request
        // reader: refused unread, the caller still writing it would see its connection reset
        // instead of the answer. Only a body announced past this bound is refused unread.
        const size_t unreadBound = std::max<size_t>(size_t(limits.request.maxBodyBytes), size_t(1) << 20);
        server->set_payload_max_length(unreadBound);
        server->set_keep_alive_max_count(1);  // one request per connection
        server->set_read_timeout(limits.readTimeoutSeconds, 0);
        server->set_write_timeout(limits.readTimeoutSeconds, 0);
        server->set_tcp_nodelay(true);
        // Address reuse only: with port reuse a second server would share a port in use.
        server->set_socket_options([](int sock) {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        // A body announced far larger than a request may be is refused before it is read.
        server->set_pre_routing_handler([this, unreadBound](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value<uint64_t>("Content-Length") <= unreadBound) return httplib::Server::HandlerResponse::Unhandled;
            ++requestCount;
            send(res, 413, WriteErrorReply(QString(), QStringLiteral("413"), QString()));
            return httplib::Server::HandlerResponse::Handled;
        });
        const std::string any = R"([\s\S]*)";
        server->Post(any, [this](const httplib::Request& req, httplib::Response& res) { servePost(req, res); });
        server->Get(any, [this](const httplib::Request& req, httplib::Response& res) { serveGet(req, res); });
        const httplib::Server::Handler refuse = [this](const httplib::Request&, httplib::Response& res) {
            ++requestCount;
            res.set_header("Allow", "POST");
            send(res, 405, WriteErrorReply(QString(), QStringLiteral("405"), QString()));
        };
        server->Put(any, refuse);
        server->Patch(any, refuse);
        server->Delete(any, refuse);
        server->Options(any, refuse);
        server->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
            // A refused photo stays an empty body: its callers show what they get as a picture.
            if (!res.body.empty() || PathFamilyOf(QString::fromStdString(req.path)) == PathFamily::GivePhoto)
                return httplib::Server::HandlerResponse::Unhandled;
            res.set_content(WriteErrorReply(QString(), QString::number(res.status), QString()).toStdString(), kHtml);
            return httplib::Server::HandlerResponse::Handled;
        }));
        const std::string host = b.address.toStdString();
        if (b.port == 0) {
            const int port = server->bind_to_any_port(host);
            if (port <= 0) {
                server.reset();
                return fail(QStringLiteral("no free port on %1").arg(b.address));
            }
            binding.port = port;
        } else if (!server->bind_to_port(host, b.port)) {
            server.reset();
            return fail(QStringLiteral("cannot listen on %1:%2").arg(b.address).arg(b.port));
        }
        purgedOn = QDate();
        purgeLog();
        active = true;
        httplib::Server* s = server.get();
        listening = true;
        listener = std::thread([this, s] {
            s->listen_after_bind();
            active = false;
            listening = false;
        });
        // stop() only reaches a server whose loop runs: wait for it, so that a stop right after
        // the start cannot miss it.
        while (listening && !s->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        purgeTimer.start();
        qCInfo(lcOnline).noquote() << "listening on" << binding.address + QLatin1Char(':') + QString::number(binding.port)
                                   << (tls ? "with TLS" : "");
        return true;
    }

    void stop() {
        purgeTimer.stop();
        if (server) server->stop();
        if (listener.joinable()) listener.join();
        server.reset();
        logWriter.reset();  // what the last requests left is written first
        active = false;
    }
};

OnlineServer::OnlineServer(TData& data, QObject* parent) : OnlineServer(data, StandardMethods(), ServerLimits(), parent) {}

OnlineServer::OnlineServer(TData& data, MethodRegistry methods, const ServerLimits& limits, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(*this, data, std::move(methods), limits)) {
    impl_->purgeTimer.setInterval(60 * 60 * 1000);  // the log is trimmed when the date has changed
    connect(&impl_->purgeTimer, &QTimer::timeout, this, [this] { impl_->purgeLog(); });
}

OnlineServer::~OnlineServer() { stop(); }

bool OnlineServer::start(const ServerBinding& binding, QString* error) {
    stop();
    return impl_->start(binding, error);
}

void OnlineServer::stop() { impl_->stop(); }

bool OnlineServer::active() const { return impl_->active; }

const ServerBinding& OnlineServer::binding() const { return impl_->binding; }

void OnlineServer::flushLog() {
    if (impl_->logWriter) impl_->logWriter->flush();
}

int OnlineServer::takeRequestCount() { return impl_->requestCount.exchange(0); }

QString InternetLabelText(const ServerBinding& binding, bool active) {
    const QString head = QStringLiteral("Internet module on. ");
    if (binding.address.isEmpty()) return active ? head : head + QStringLiteral("Not connected");
    QString text = head + binding.address + QLatin1Char(':') + QString::number(binding.port);
    if (!active) text += QStringLiteral(" not connected");
    return text;
}

}  // namespace vd::online
