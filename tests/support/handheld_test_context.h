#pragma once
// Handheld commands without a socket: a context over a test data module whose send() collects
// the messages, whose print jobs run once the command returned (or wait to be run), and whose
// printers record the ESC/POS bytes of every job.
#include "core/settings/workstation_settings.h"
#include "online/handheld_commands.h"
#include "online/handheld_session.h"
#include "platform/ticket_printer.h"

#include <QMutex>
#include <QMutexLocker>
#include <set>
#include <vector>

namespace vd::test {

// The printers of the tests: each job is kept with the kind of printer it went to. A kind can be
// made absent (open gives nullptr) or refusing (the printer does not take the job).
class RecordingHandheldPrinters : public online::HandheldPrinters {
public:
    struct Job {
        online::HandheldPrinterKind kind;
        QByteArray bytes;
    };
    std::unique_ptr<TicketPrinter> open(online::HandheldPrinterKind kind) const override {
        QMutexLocker lock(&mutex_);
        if (missing_.count(kind)) return nullptr;
        return std::make_unique<Printer>(const_cast<RecordingHandheldPrinters&>(*this), kind);
    }
    std::vector<Job> jobs() const {
        QMutexLocker lock(&mutex_);
        return jobs_;
    }
    QList<QByteArray> jobsOf(online::HandheldPrinterKind kind) const {
        QMutexLocker lock(&mutex_);
        QList<QByteArray> out;
        for (const Job& j : jobs_)
            if (j.kind == kind) out.append(j.bytes);
        return out;
    }
    void setMissing(online::HandheldPrinterKind kind, bool missing = true) {
        QMutexLocker lock(&mutex_);
        if (missing) missing_.insert(kind); else missing_.erase(kind);
    }
    void setRefusing(bool refusing) {
        QMutexLocker lock(&mutex_);
        refusing_ = refusing;
    }
    void clear() {
        QMutexLocker lock(&mutex_);
        jobs_.clear();
    }

private:
    class Printer : public TicketPrinter {
    public:
        Printer(RecordingHandheldPrinters& owner, online::HandheldPrinterKind kind) : owner_(owner), kind_(kind) {}
        bool printJob(const QByteArray& bytes) override {
            QMutexLocker lock(&owner_.mutex_);
            if (owner_.refusing_) {
                lastError_ = QStringLiteral("the printer is off line");
                return false;
            }
            owner_.jobs_.push_back({kind_, bytes});
            return true;
        }

    private:
        RecordingHandheldPrinters& owner_;
        online::HandheldPrinterKind kind_;
    };
    mutable QMutex mutex_;
    std::vector<Job> jobs_;
    std::set<online::HandheldPrinterKind> missing_;
    bool refusing_ = false;
};

class HandheldTestContext : public online::HandheldContext {
public:
    explicit HandheldTestContext(TData& data, const WorkstationSettings& settings = ws())
        : data_(data), settings_(settings) {}

    TData& data() override { return data_; }
    const WorkstationSettings& settings() const override { return settings_; }
    WorkstationSettings& editSettings() { return settings_; }
    void send(const QByteArray& message) override {
        QByteArray m = message;
        m.replace(online::kHandheldEnd, ' ');  // as the server sends it
        wire.append(m + online::kHandheldEnd);
    }
    void afterReply(PrintJob printJob) override { pendingJobs.push_back(std::move(printJob)); }
    void log(const QString& text) override { logLines.append(text); }
    bool connectionOpen() const override { return open; }
    std::shared_ptr<const online::HandheldPrinters> printers() const override { return sink; }
    online::HandheldLoginGuard& loginGuard() override { return guard; }
    void closeAfterReply() override { closeRequested = true; }

    // One request as the server runs it: the command, its reply (with 03) onto the wire when not
    // empty, then its print jobs (when runJobsAtOnce; a failed command's jobs are dropped).
    // Returns the reply without 03.
    QString execute(online::HandheldClient& client, const QByteArray& request) {
        bool failed = false;
        const QString reply = online::ExecuteHandheldCommand(*this, client, request, &failed);
        if (failed) {
            pendingJobs.clear();
            return reply;
        }
        if (!reply.isEmpty()) wire.append(online::HandheldEncode(reply) + online::kHandheldEnd);
        if (runJobsAtOnce) runJobs();
        return reply;
    }
    // Runs the waiting print jobs in order.
    void runJobs() {
        std::vector<PrintJob> jobs;
        jobs.swap(pendingJobs);
        for (PrintJob& job : jobs) job(data_);
    }
    // A connection's entry logged in as that user, without a LOGIN.
    static online::HandheldClient loggedIn(const QString& userName, int userNumber, int pos = 0) {
        online::HandheldClient c;
        c.connectionId = 1;
        c.RemoteAddress = QStringLiteral("127.0.0.1");
        c.ConnectedAt = QDateTime::currentDateTime();
        c.UserName = userName;
        c.UserNumber = userNumber;
        c.Pos = pos;
        return c;
    }

    // Every message and reply written to the connection, each with its 03, in order.
    QList<QByteArray> wire;
    QStringList logLines;
    std::vector<PrintJob> pendingJobs;
    bool runJobsAtOnce = true;
    bool open = true;            // false: the connection is gone (connectionOpen())
    bool closeRequested = false;  // closeAfterReply() was called
    std::shared_ptr<RecordingHandheldPrinters> sink = std::make_shared<RecordingHandheldPrinters>();
    online::HandheldLoginGuard guard;

private:
    TData& data_;
    WorkstationSettings settings_;
};

}  // namespace vd::test
