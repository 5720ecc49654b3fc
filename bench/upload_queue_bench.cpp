// The support agent's queue of 1,000 send_computer tasks drained by the communicator's pass
// (each task read, claimed, its records read, its request built, posted with PostForm, the
// answer written back and the task removed) beside the same 1,000 posts, the same bodies, sent
// one after the other by a bare QNetworkAccessManager loop to the same cpp-httplib server on
// loopback (plain http: the agent's loopback rule). Goal: at most 1.5 times the bare posts.
// VELDESK_BENCH_UPLOAD_TASKS sets another number of tasks.
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "core/users/users.h"
#include "online/support_requests.h"
#include "supporttool/upload_queue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <thread>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kFirstPc = 1000;

// The support site: every post answered with a workstation id.
class SupportSite {
public:
    SupportSite() {
        server_.Post("/api", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"result":{"error":"0","computer_id":"55"},"id":"1"})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SupportSite() {
        server_.stop();
        thread_.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

struct Club : BenchClub {
    std::unique_ptr<SupportSite> site;
    int tasks = 0;
    QStringList bodies;  // what the pass posts, built once for the bare loop
};

void fill(Club& c) {
    c.site = std::make_unique<SupportSite>();
    c.tasks = int(sizeFromEnvironment("VELDESK_BENCH_UPLOAD_TASKS", 1000));
    c.size = QString::number(c.tasks) + QStringLiteral(" tasks");
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("INSERT INTO Registration (ID, Name, SupNo) VALUES (12, 'Club', '4711')"));
    execSql(db, QStringLiteral("INSERT INTO Sites (SupportPage) VALUES (?)"), {c.site->url()});
    PreparedStatement add(db, QStringLiteral("INSERT INTO SuppComp (IdVelm, Name, Ini) VALUES (?, ?, ?)"));
    for (int pc = kFirstPc; pc < kFirstPc + c.tasks; ++pc)
        add.exec({pc, QStringLiteral("desk-%1").arg(pc), QStringLiteral("[Settings]\r\nCompNo=%1\r\nLanguage=English\r\n").arg(pc)});
    tx.commit();
    for (int pc = kFirstPc; pc < kFirstPc + c.tasks; ++pc) {
        const auto computer = online::ReadSupportComputer(*c.data, pc);
        c.bodies << online::SupportBody(online::SendComputerRequest(QStringLiteral("4711"), *computer));
    }
}

Step job(Club& c) {
    return [&c](Iteration& it) {
        it.pause();
        const QSqlDatabase db = c.data->database();
        execSql(db, QStringLiteral("DELETE FROM uploadtasks"));
        {
            Transaction tx(db);
            PreparedStatement add(db, QStringLiteral("INSERT INTO uploadtasks (command, ID, RequestPC) VALUES (103, ?, 1)"));
            for (int pc = kFirstPc; pc < kFirstPc + c.tasks; ++pc) add.exec({pc});
            tx.commit();
        }
        support::AgentContext ctx;
        ctx.data = c.data.get();
        ctx.computerNumber = 1;
        ctx.registrationId = 12;
        online::PostOptions options;
        options.allowLoopbackHttp = true;
        ctx.post = [options](const QString& url, const QString& body) { return online::PostForm(url, body, options); };
        support::UploadQueueOptions o;
        o.agent = QStringLiteral("bench");
        o.now = QDateTime::currentDateTime();
        it.resume();
        support::ProcessUploadTasks(ctx, o);
        it.pause();
        if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM uploadtasks")).toInt() != 0)
            throw std::runtime_error("the queue was not drained");
        it.resume();
    };
}

// Each post on a connection of its own, as the agent's posts are: a connection kept open for
// the next POST waits on the peer's delayed acknowledgement (tens of milliseconds a post on
// loopback), which would make the bare side the slow one.
Step bare(Club& c) {
    return [&c](Iteration&) {
        const QUrl url(c.site->url());
        for (const QString& body : c.bodies) {
            QNetworkAccessManager fresh;
            QNetworkAccessManager* manager = &fresh;
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            QNetworkReply* reply = manager->post(request, online::FormDecodeBody(body.toUtf8()));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            if (!reply->isFinished()) loop.exec();
            benchmark::DoNotOptimize(reply->readAll());
            delete reply;
        }
    };
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_upload_queue");
    plan.make = [] { return std::make_unique<Club>(); };
    plan.fill = [](BenchClub& c) { fill(static_cast<Club&>(c)); };
    JobAgainstBare drain{"1,000 upload tasks drained"};
    drain.unit = benchmark::kMillisecond;
    drain.iterations = 3;
    drain.goal = 1.5;
    drain.jobStep = [](BenchClub& c) { return job(static_cast<Club&>(c)); };
    drain.bareStep = [](BenchClub& c) { return bare(static_cast<Club&>(c)); };
    plan.runs.push_back(drain);
    return runJobsAgainstBare(argc, argv, plan);
}
