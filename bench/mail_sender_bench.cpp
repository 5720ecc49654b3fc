// The mail sender's run of 1,000 queued e-mails to an SMTP server on a loopback port (the tests'
// aiosmtpd server, tests/support/smtp_sink.py, with AUTH): each row claimed, its message built,
// handed over on the run's one connection and marked, beside a bare libcurl send of the same
// 1,000 messages, built beforehand, on one reused handle. The server counts its connections: a
// run must use one. On SQLite and on PostgreSQL on the server VELDESK_BENCH_PG names. The goal
// is at most 3.
#include "bench/bench_support.h"

#include "agenda/mail_message.h"
#include "agenda/mail_queue.h"
#include "agenda/mail_sender.h"
#include "core/db/sql.h"
#include "platform/smtp_client.h"
#include "tests/support/smtp_sink.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kMessages = 1000;
const QString kUser = QStringLiteral("bench-mailer");
const QString kPassword = QStringLiteral("bench-pw");

test::SmtpSink& sink() {
    static test::SmtpSink s(QStringLiteral(VELDESK_SOURCE_DIR "/tests/support/smtp_sink.py"), kUser, kPassword);
    return s;
}

QueuedMail mailOf(int i) {
    QueuedMail m;
    m.email = QStringLiteral("member%1@members.example").arg(i);
    m.subject = QStringLiteral("Club news %1: the new timetable").arg(i);
    m.body = QStringLiteral("Dear member %1,\n\nThe timetable changes next week.\n.\nSee you at the club.\n").arg(i).repeated(4);
    m.member = 10000 + i;
    return m;
}

void fill(BenchClub& c) {
    c.size = QStringLiteral("%1 messages").arg(kMessages);
    if (sink().port() == 0) throw std::runtime_error("the loopback SMTP server (python3-aiosmtpd) did not start");
}

int jobConnections = -1;  // the most connections one job run used

Step senderRun(BenchClub& c) {
    return [&c](Iteration& it) {
        it.pause();
        {
            Transaction tx(c.data->database());
            for (int i = 0; i < kMessages; ++i) EnqueueMail(*c.data, mailOf(i));
            tx.commit();
        }
        const int before = sink().connections();
        it.resume();
        CurlSmtpClient client({sink().url(), kUser, kPassword, 60});
        MailSenderSettings s;
        s.returnAddress = QStringLiteral("info@club.example");
        s.batch = kMessages;
        s.claimer = QStringLiteral("bench run %1").arg(it.index());
        s.host = QStringLiteral("bench");
        const MailSenderReport r = RunMailSender(*c.data, client, s, c.data->database());
        it.pause();
        if (r.sent != kMessages) throw std::runtime_error("the run sent " + std::to_string(r.sent) + ": " + r.problem.toStdString());
        // The client's connection closes with it; the server has counted it by now.
        jobConnections = std::max(jobConnections, sink().connections() - before);
        it.resume();
    };
}

Step bareSend(BenchClub&) {
    std::vector<QByteArray> messages;
    for (int i = 0; i < kMessages; ++i) {
        const QueuedMail m = mailOf(i);
        MailMessageParts p;
        p.fromAddress = QStringLiteral("info@club.example");
        p.toAddress = m.email;
        p.subject = m.subject;
        p.body = m.body;
        p.date = QDateTime::currentDateTime();
        p.messageId = MailQueueMessageId(i, m.member, p.fromAddress, QStringLiteral("bench"));
        messages.push_back(BuildMailMessage(p).bytes);
    }
    return [messages](Iteration&) {
        struct Upload {
            const QByteArray* data;
            qsizetype pos;
        };
        CURL* c = curl_easy_init();
        const QByteArray url = sink().url().toUtf8(), user = kUser.toUtf8(), pw = kPassword.toUtf8();
        for (int i = 0; i < kMessages; ++i) {
            const QByteArray to = QStringLiteral("<member%1@members.example>").arg(i).toUtf8();
            curl_slist* rcpt = curl_slist_append(nullptr, to.constData());
            Upload up{&messages[size_t(i)], 0};
            curl_easy_setopt(c, CURLOPT_URL, url.constData());
            curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<info@club.example>");
            curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
            curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, pw.constData());
            curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(c, CURLOPT_READDATA, &up);
            curl_easy_setopt(c, CURLOPT_READFUNCTION, +[](char* b, size_t s, size_t n, void* u) -> size_t {
                auto* up = static_cast<Upload*>(u);
                const qsizetype k = std::min<qsizetype>(qsizetype(s * n), up->data->size() - up->pos);
                memcpy(b, up->data->constData() + up->pos, size_t(k));
                up->pos += k;
                return size_t(k);
            });
            const CURLcode rc = curl_easy_perform(c);
            curl_slist_free_all(rcpt);
            if (rc != CURLE_OK) {
                curl_easy_cleanup(c);
                throw std::runtime_error(std::string("bare send: ") + curl_easy_strerror(rc));
            }
        }
        curl_easy_cleanup(c);
    };
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the server runs as a process of its own
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_mail_sender_bench");
    plan.fill = fill;
    JobAgainstBare run{"mail sender, 1,000 messages to a loopback SMTP server"};
    run.jobStep = senderRun;
    run.bareStep = bareSend;
    run.unit = benchmark::kMillisecond;
    run.iterations = 4;
    run.goal = 3;
    plan.runs.push_back(run);
    const int rc = runJobsAgainstBare(argc, argv, plan);
    std::printf("SMTP connections of one sender run of %d messages: %d\n", kMessages, jobConnections);
    return rc == 0 && jobConnections != 1 ? 1 : rc;
}
