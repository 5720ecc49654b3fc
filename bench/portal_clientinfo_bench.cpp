// The member portal's account method under load: wrk at 64 connections posts "req_clientinfo"
// with a member's token to the program's HTTP server (token checked, request limited, handler
// run on a worker's own connection, the request logged in InternetLog), beside a bare
// cpp-httplib server on the same machine whose handler runs the same two statements (the member,
// his current inscriptions) on a connection of its worker and answers a fixed text. Each
// iteration runs wrk for a few seconds against one side; its time is the mean time per request
// (1 / requests per second), so the ratio is the bare server's rate over the program's. On a copy
// of the chain, SQLite and PostgreSQL. Goal: at most 2 (half the bare rate), and the 99th
// percentile of the program's latency under 50 ms (the median of the iterations' percentiles).
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/users.h"
#include "online/online_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <chrono>
#include <thread>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kConnections = 64;
constexpr int kWrkThreads = 2;
const char* const kPassword = "portal-secret";

int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("no free loopback port");
    return probe.serverPort();
}

struct WrkResult {
    double requestsPerSecond = 0;
    double p99Ms = 0;
    qint64 non2xx = 0;
};

double latencyMs(const QString& value, const QString& unit) {
    const double v = value.toDouble();
    if (unit == QLatin1String("us")) return v / 1000;
    if (unit == QLatin1String("s")) return v * 1000;
    if (unit == QLatin1String("m")) return v * 60000;
    return v;
}

WrkResult runWrk(const QString& url, const QString& script, int seconds) {
    QProcess wrk;
    wrk.start(QStringLiteral("wrk"), {QStringLiteral("-t%1").arg(kWrkThreads), QStringLiteral("-c%1").arg(kConnections),
                                      QStringLiteral("-d%1s").arg(seconds), QStringLiteral("--latency"), QStringLiteral("-s"), script, url});
    if (!wrk.waitForFinished(seconds * 1000 + 30000) || wrk.exitCode() != 0)
        throw std::runtime_error("wrk failed: " + wrk.readAllStandardError().toStdString());
    const QString out = QString::fromUtf8(wrk.readAllStandardOutput());
    WrkResult r;
    const QRegularExpressionMatch rps = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(out);
    const QRegularExpressionMatch p99 = QRegularExpression(QStringLiteral("\\s99%\\s+([0-9.]+)(us|ms|s|m)")).match(out);
    const QRegularExpressionMatch bad = QRegularExpression(QStringLiteral("Non-2xx or 3xx responses:\\s+([0-9]+)")).match(out);
    if (!rps.hasMatch() || !p99.hasMatch()) throw std::runtime_error("wrk's output was not understood: " + out.toStdString());
    r.requestsPerSecond = rps.captured(1).toDouble();
    r.p99Ms = latencyMs(p99.captured(1), p99.captured(2));
    if (bad.hasMatch()) r.non2xx = bad.captured(1).toLongLong();
    if (r.requestsPerSecond <= 0) throw std::runtime_error("wrk answered no request");
    return r;
}

// The bare side: the same two statements on a connection of the worker's own, a fixed answer.
class BareServer {
public:
    BareServer(TData& data, int member) : data_(data), member_(member) {
        server_.new_task_queue = [] { return new httplib::ThreadPool(8); };
        server_.set_keep_alive_max_count(1);  // one request per connection, as the program's server
        server_.Post("/reserv", [this](const httplib::Request&, httplib::Response& res) {
            const QSqlDatabase db = data_.connectionForThread(QStringLiteral("bare-portal"));
            QSqlQuery m = execSql(db, QStringLiteral("SELECT Number, Name, Interjection, Lastname, Sex, EMail, Points, Amount, Minutes "
                                                     "FROM Members WHERE Number = ?"),
                                  {member_});
            const int values = drain(std::move(m));
            QSqlQuery i = execSql(db, QStringLiteral("SELECT I.ID, T.Name, I.StartDate, I.EndDate, I.MaxVisits, I.VisitsDone FROM Inscriptions I "
                                                     "JOIN InscrTypes T ON T.ID = I.SubscrID "
                                                     "WHERE I.ClientID = ? AND %1 >= ? AND COALESCE(I.VisitsDone, 0) < COALESCE(I.MaxVisits, ?) "
                                                     "AND (I.Status IS NULL OR I.Status NOT IN (?, ?)) ORDER BY I.ID")
                                                      .arg(data_.dialect().addDays(QStringLiteral("I.EndDate"), QStringLiteral("COALESCE(I.BonusDays, 0)"))),
                                  {member_, QDate::currentDate(), 3000, 2, 3});
            const int rows = drain(std::move(i));
            res.set_content("{\"result\" :{\"json_code\" :\"6\",\"values\" :\"" + std::to_string(values + rows) + "\"},\"error\" : \"0\",\"id\" : \"1\"}",
                            "text/html");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~BareServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }

private:
    TData& data_;
    int member_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

struct PortalClub : BenchClub {
    int member = 0;
    QString token;
    std::unique_ptr<online::OnlineServer> server;
    std::unique_ptr<BareServer> bare;
    QString ourScript, bareScript;
};

// The program's 99th percentiles of the iterations and its answers other than 200, per engine.
struct Latency {
    std::vector<double> p99Ms;
    qint64 non2xx = 0;
    // The median of the iterations, as the table takes the medians of the times.
    double medianP99() const {
        std::vector<double> v = p99Ms;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
};
std::map<std::string, Latency> g_latency;

QString writeScript(const QDir& folder, const QString& name, const QString& body, const QString& token) {
    QFile f(folder.filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write the wrk script");
    QString lua = QStringLiteral("wrk.method = \"POST\"\nwrk.body = '%1'\nwrk.headers[\"Content-Type\"] = \"application/json\"\n").arg(body);
    if (!token.isEmpty()) lua += QStringLiteral("wrk.headers[\"Authorization\"] = \"Bearer %1\"\n").arg(token);
    f.write(lua.toUtf8());
    return f.fileName();
}

void fill(PortalClub& c) {
    if (QStandardPaths::findExecutable(QStringLiteral("wrk")).isEmpty()) throw std::runtime_error("wrk is not installed (scripts/setup)");
    // The member with the most inscriptions, so the list is not empty.
    c.member = scalar(c.data->database(), QStringLiteral("SELECT ClientID FROM Inscriptions GROUP BY ClientID ORDER BY COUNT(*) DESC, ClientID LIMIT 1"))
                   .toInt();
    if (c.member <= 0) throw std::runtime_error("the chain has no inscriptions");
    execSql(c.data->database(), QStringLiteral("UPDATE Members SET UserName = ?, Password = ? WHERE Number = ?"),
            {QStringLiteral("benchportal"), hashPassword(QString::fromLatin1(kPassword)), c.member});
    online::ServerLimits limits;
    limits.requestsPerSecond = 1e9;  // one caller at full speed: the limiter runs, never refuses
    limits.requestBurst = 1e9;
    c.server = std::make_unique<online::OnlineServer>(*c.data, online::StandardMethods(), limits);
    online::ServerBinding b;
    b.port = freePort();
    QString error;
    if (!c.server->start(b, &error)) throw std::runtime_error("the server did not start: " + error.toStdString());
    httplib::Client client("127.0.0.1", c.server->binding().port);
    const auto login = client.Post("/reserv",
                                   std::string("{\"method\":\"login\",\"username\":\"benchportal\",\"password\":\"") + kPassword + "\",\"id\":\"1\"}",
                                   "application/json");
    if (!login || login->status != 200) throw std::runtime_error("the bench member could not log in");
    const QRegularExpressionMatch t = QRegularExpression(QStringLiteral("\"token\" :\"([A-Za-z0-9_-]+)\"")).match(QString::fromStdString(login->body));
    if (!t.hasMatch()) throw std::runtime_error("no token in the log-in reply: " + login->body);
    c.token = t.captured(1);
    c.bare = std::make_unique<BareServer>(*c.data, c.member);
    // Both sides answer what they should before they are timed.
    const QString body0 = QStringLiteral("{\"method\":\"req_clientinfo\",\"client_id\":\"%1\",\"id\":\"1\"}").arg(c.member);
    httplib::Headers auth{{"Authorization", "Bearer " + c.token.toStdString()}};
    const auto info = client.Post("/reserv", auth, body0.toStdString(), "application/json");
    if (!info || info->status != 200 || info->body.find("\"client_name\"") == std::string::npos)
        throw std::runtime_error("req_clientinfo did not answer the member: " + (info ? info->body : std::string("no answer")));
    httplib::Client bareClient("127.0.0.1", c.bare->port());
    const auto bareInfo = bareClient.Post("/reserv", body0.toStdString(), "application/json");
    if (!bareInfo || bareInfo->status != 200) throw std::runtime_error("the bare server did not answer");
    const QDir folder(c.folder->path());
    const QString body = QStringLiteral("{\"method\":\"req_clientinfo\",\"client_id\":\"%1\",\"id\":\"1\"}").arg(c.member);
    c.ourScript = writeScript(folder, QStringLiteral("ours.lua"), body, c.token);
    c.bareScript = writeScript(folder, QStringLiteral("bare.lua"), body, QString());
    c.size = QStringLiteral("%1 connections").arg(kConnections);
}

// A smoke run (BENCH_SMOKE) checks that both sides answer, one short iteration each; its
// latency on a loaded machine is no measure, so only the answers decide its exit code.
bool smokeRun() { return !qEnvironmentVariableIsEmpty("BENCH_SMOKE"); }

int seconds() { return int(sizeFromEnvironment("VELDESK_BENCH_PORTAL_SECONDS", smokeRun() ? 1 : 4)); }

Step ours(PortalClub& c) {
    return [&c](Iteration& it) {
        const WrkResult r = runWrk(QStringLiteral("http://127.0.0.1:%1/reserv").arg(c.server->binding().port), c.ourScript, seconds());
        std::fprintf(stderr, "%s: %.0f requests per second, 99th percentile %.2f ms\n", c.engine.toStdString().c_str(),
                     r.requestsPerSecond, r.p99Ms);
        Latency& l = g_latency[c.engine.toStdString()];
        l.p99Ms.push_back(r.p99Ms);
        l.non2xx += r.non2xx;
        it.setTime(1.0 / r.requestsPerSecond);
    };
}

Step bare(PortalClub& c) {
    return [&c](Iteration& it) {
        const WrkResult r = runWrk(QStringLiteral("http://127.0.0.1:%1/reserv").arg(c.bare->port()), c.bareScript, seconds());
        std::fprintf(stderr, "%s bare: %.0f requests per second, 99th percentile %.2f ms\n", c.engine.toStdString().c_str(),
                     r.requestsPerSecond, r.p99Ms);
        it.setTime(1.0 / r.requestsPerSecond);
    };
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_portal_clientinfo_bench");
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<PortalClub>;
    plan.fill = fillAs<PortalClub>(fill);
    JobAgainstBare run{"req_clientinfo with token and log row, wrk 64 connections"};
    run.jobStep = stepAs<PortalClub>(ours);
    run.bareStep = stepAs<PortalClub>(bare);
    run.unit = benchmark::kMicrosecond;
    run.iterations = smokeRun() ? 1 : 3;
    run.goal = 2;
    plan.runs.push_back(run);
    const int rc = runJobsAgainstBare(argc, argv, plan);
    bool latencyMet = true;
    for (const auto& [engine, l] : g_latency) {
        std::printf("%s: 99th percentile of req_clientinfo %.2f ms (median of the iterations; goal under 50 ms), answers other than 200: %lld\n",
                    engine.c_str(), l.medianP99(), static_cast<long long>(l.non2xx));
        latencyMet = latencyMet && (smokeRun() || l.medianP99() < 50) && l.non2xx == 0;
    }
    return rc == 0 && latencyMet ? 0 : 1 + rc;
}
