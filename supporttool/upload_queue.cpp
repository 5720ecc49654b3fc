#include "supporttool/upload_queue.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "core/users/users.h"
#include "members/member_store.h"
#include "members/parvolo_members.h"
#include "online/support_requests.h"
#include "supporttool/supporttool_log.h"

#include <QSet>
#include <QUrl>
#include <exception>

namespace vd::support {

using namespace vd::online;

QString StampedLine(const QDateTime& when, const QString& text) {
    return when.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")) + text;
}

char UploadTaskSubject(int command) {
    switch (command) {
    case 1: case 2: case 5: case 6: return 'M';
    case 3: case 4: return 'C';
    case 102: return 'U';
    case 103: return 'P';
    default: return 0;
    }
}

namespace {

bool stopped(const AgentContext& ctx, const UploadQueueOptions& o) {
    return (ctx.terminating && ctx.terminating()) || (o.stop && o.stop());
}

void log(AgentContext& ctx, const QString& line) {
    if (ctx.log) ctx.log(MaskedRequestText(line));
}

// Shows the request, posts it and logs the answer; the answer is judged by the agent's counter.
// Empty when the answer is not one to read. A post cut off because the agent ends or its hang
// guard aborted it sets `cancelled`: that is neither a wrong answer nor a failed try.
QString postAndJudge(AgentContext& ctx, const QString& requestText, const QString& url, const QString& body, bool* cancelled) {
    *cancelled = false;
    if (ctx.showRequest) ctx.showRequest(MaskedRequestText(requestText));
    const QString answer = ctx.post ? ctx.post(url, body) : QString();
    if (answer.isEmpty() && ctx.terminating && ctx.terminating()) {
        *cancelled = true;
        return {};
    }
    log(ctx, answer);
    const bool valid = ctx.validAnswer ? ctx.validAnswer(url, answer) : IsValidServerAnswer(answer);
    return valid ? answer : QString();
}

UploadQueueOptions::PassRecords readPassRecords(AgentContext& ctx) {
    UploadQueueOptions::PassRecords r;
    const ServiceAddresses services = ReadServiceAddresses(*ctx.data);
    r.supportPage = services.supportPage.trimmed();
    r.portalBase = services.portalBase.trimmed();
    r.supportNumber = ReadSupportNumber(*ctx.data);
    r.clubExists = scalar(ctx.data->database(), QStringLiteral("SELECT 1 FROM Registration WHERE ID = ?"), {ctx.registrationId}).isValid();
    return r;
}

UploadQueueOptions::PassRecords records(AgentContext& ctx, const UploadQueueOptions& o) {
    return o.records ? *o.records : readPassRecords(ctx);
}

bool readsAsPositive(const QString& text, int* value) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n <= 0) return false;
    *value = n;
    return true;
}

}  // namespace

TaskOutcome PostClient(AgentContext& ctx, const UploadQueueOptions& o, int memberNumber, bool skipDuplicateCheck, bool withFederation) {
    TData& data = *ctx.data;
    const WorkstationSettings& settings = o.settings ? *o.settings : ws();
    const std::optional<PortalClient> client =
        ReadPortalClient(data, memberNumber, skipDuplicateCheck, withFederation, settings, o.photosFolder);
    if (!client) return TaskOutcome::Vanished;
    const QString base = records(ctx, o).portalBase;
    if (base.isEmpty() || stopped(ctx, o)) return TaskOutcome::NotSent;
    const QString request = PostClientRequest(*client);
    log(ctx, StampedLine(o.now, withFederation ? QStringLiteral(" Registering member at PVL and squash fed. Member:")
                                               : QStringLiteral(" Registering member at PVL .Member:")) +
                 client->idMethod);
    const QString url = base + QLatin1String(kPortalStoreUserPath);
    bool cancelled = false;
    const QString answer = postAndJudge(ctx, request, url, PortalBody(request), &cancelled);
    if (cancelled) return TaskOutcome::NotSent;
    if (answer.isEmpty()) return TaskOutcome::Retry;
    const QString code = JsonValue(QStringLiteral("error_code"), answer);
    // "Try again later": nothing of this answer is kept.
    if (code == QLatin1String("24")) return TaskOutcome::Retry;
    const QString clientId = JsonValue(QStringLiteral("client_id"), answer);
    Transaction tx(data.database());
    if (code == QLatin1String("0") && !clientId.isEmpty()) {
        int pvlNo = 0;
        if (readsAsPositive(clientId, &pvlNo)) StoreParvoloRegistered(data, memberNumber, pvlNo);
        else log(ctx, StampedLine(o.now, QStringLiteral(" The portal's member id is not a number: ")) + clientId);
    }
    if (code == QLatin1String("1")) StoreParvoloRefused(data, memberNumber, answer);
    if (withFederation) {
        QVariantMap record;
        // A federation number the answer does not give (or not as a number) keeps the one stored.
        int fedNo = 0;
        if (readsAsPositive(JsonValue(QStringLiteral("fed_no"), answer), &fedNo)) record.insert(QStringLiteral("FedNo"), fedNo);
        const std::pair<const char*, const char*> dates[] = {{"inscription_start", "StartDate"},
                                                             {"inscription_end", "EndDate"},
                                                             {"insurance_start", "InsurStart"},
                                                             {"insurance_end", "InsurEnd"}};
        for (const auto& [key, column] : dates) {
            const QString value = JsonValue(QLatin1String(key), answer, true);
            if (!value.isEmpty()) record.insert(QLatin1String(column), ReadPortalDate(value));
        }
        if (!record.isEmpty()) MemberStore(data).setFederationRecord(memberNumber, record, false);
    }
    // Another agent took the task over meanwhile: its answer is the one written.
    if (o.finish && !o.finish()) return TaskOutcome::Lost;
    tx.commit();
    return TaskOutcome::Done;
}

TaskOutcome PostClub(AgentContext& ctx, const UploadQueueOptions& o, int registrationId, bool withFederation) {
    TData& data = *ctx.data;
    const WorkstationSettings& settings = o.settings ? *o.settings : ws();
    const std::optional<PortalClub> club = ReadPortalClub(data, registrationId, withFederation, settings);
    if (!club) return TaskOutcome::Vanished;
    const QString base = records(ctx, o).portalBase;
    if (base.isEmpty() || stopped(ctx, o)) return TaskOutcome::NotSent;
    const QString request = PostClubRequest(*club);
    log(ctx, StampedLine(o.now, withFederation ? QStringLiteral(" Registering club at PVL and squash federation .Club:")
                                               : QStringLiteral(" Registering club at PVL .Club:")) +
                 club->name);
    const QString url = base + QLatin1String(kPortalStoreClubPath);
    bool cancelled = false;
    const QString answer = postAndJudge(ctx, request, url, PortalBody(request), &cancelled);
    if (cancelled) return TaskOutcome::NotSent;
    if (answer.isEmpty()) return TaskOutcome::Retry;
    const QString code = JsonValue(QStringLiteral("error_code"), answer);
    std::optional<int> federationClub;
    if (withFederation && club->federation) {
        int groupNr = 0;
        federationClub = readsAsPositive(club->federation->clubGroupNr, &groupNr) ? groupNr : 0;
    }
    ClubPortalAnswer stored;
    stored.federationClubId = federationClub;
    bool store = false;
    if (code == QLatin1String("0") && readsAsPositive(JsonValue(QStringLiteral("club_id"), answer), &stored.pvlNo)) {
        stored.userName = JsonValue(QStringLiteral("user_name"), answer);
        if (!stored.userName.isEmpty()) stored.password = JsonValue(QStringLiteral("password"), answer, true);
        store = true;
    } else if (code == QLatin1String("1") && readsAsPositive(JsonValue(QStringLiteral("clid"), answer), &stored.pvlNo)) {
        store = true;
    }
    Transaction tx(data.database());
    if (store) StoreClubPortalAnswer(data, registrationId, stored);
    // Another agent took the task over meanwhile: its answer is the one written.
    if (o.finish && !o.finish()) return TaskOutcome::Lost;
    tx.commit();
    return TaskOutcome::Done;
}

TaskOutcome ProcesUsers(AgentContext& ctx, const UploadQueueOptions& o, int userNumber) {
    TData& data = *ctx.data;
    const std::optional<SupportUser> user = ReadSupportUser(data, userNumber);
    if (!user) return TaskOutcome::Vanished;
    const UploadQueueOptions::PassRecords r = records(ctx, o);
    if (r.supportPage.isEmpty() || stopped(ctx, o)) return TaskOutcome::NotSent;
    const QString& url = r.supportPage;
    const QString request = ProcesUsersRequest(r.supportNumber, *user);
    log(ctx, StampedLine(o.now, QStringLiteral(" Registering user at support .User:")) + user->name);
    bool cancelled = false;
    const QString answer = postAndJudge(ctx, request, url, SupportBody(request), &cancelled);
    if (cancelled) return TaskOutcome::NotSent;
    if (answer.isEmpty()) return TaskOutcome::Retry;
    const QString error = JsonValue(QStringLiteral("error"), answer);
    Transaction tx(data.database());
    // Refused for good: the user is not offered again. "11": known there already.
    if (error != QLatin1String("0") && error != QLatin1String("11")) ClearUserSupportFlag(data, userNumber);
    // Another agent took the task over meanwhile: its answer is the one written.
    if (o.finish && !o.finish()) return TaskOutcome::Lost;
    tx.commit();
    return TaskOutcome::Done;
}

TaskOutcome SendComputer(AgentContext& ctx, const UploadQueueOptions& o, int workstationNumber) {
    TData& data = *ctx.data;
    const std::optional<SupportComputer> pc = ReadSupportComputer(data, workstationNumber);
    if (!pc) return TaskOutcome::Vanished;
    const UploadQueueOptions::PassRecords r = records(ctx, o);
    // Without the club's own record nothing can be sent for any workstation: it waits.
    if (!r.clubExists) return TaskOutcome::Retry;
    if (r.supportPage.isEmpty() || stopped(ctx, o)) return TaskOutcome::NotSent;
    const QString& url = r.supportPage;
    log(ctx, StampedLine(o.now, QStringLiteral(" Registering PC at support .PC:")) + QString::number(pc->idVelm) +
                 QStringLiteral("; ") + pc->name);
    const QString request = SendComputerRequest(r.supportNumber, *pc);
    bool cancelled = false;
    const QString answer = postAndJudge(ctx, request, url, SupportBody(request), &cancelled);
    if (cancelled) return TaskOutcome::NotSent;
    if (answer.isEmpty()) return TaskOutcome::Retry;
    int computerId = 0;
    Transaction tx(data.database());
    if (readsAsPositive(JsonValue(QStringLiteral("computer_id"), answer), &computerId))
        StoreSupportComputerId(data, workstationNumber, QString::number(computerId));
    // Another agent took the task over meanwhile: its answer is the one written.
    if (o.finish && !o.finish()) return TaskOutcome::Lost;
    tx.commit();
    return TaskOutcome::Done;
}

bool ProcessUploadTasks(AgentContext& ctx, const UploadQueueOptions& options) {
    TData& data = *ctx.data;
    const std::vector<UploadTask> queue = ReadUploadQueue(data);
    if (queue.empty()) return false;
    const UploadQueueOptions::PassRecords passRecords = readPassRecords(ctx);
    UploadQueueOptions o = options;
    o.records = &passRecords;
    bool anyDone = false;
    // Subjects that wait: a task of theirs failed, is not due, or another agent holds it.
    QSet<QString> waiting;
    for (const UploadTask& task : queue) {
        if (stopped(ctx, o)) break;
        const char kind = UploadTaskSubject(task.command);
        const QString subject = QString(QLatin1Char(kind ? kind : '?')) + QString::number(task.id);
        if (kind && waiting.contains(subject)) continue;
        if (!ClaimUploadTask(data, task.queueNo, o.agent, o.staleClaimSeconds)) {
            // Not due yet, held by another agent, or already done by one.
            if (kind) waiting.insert(subject);
            continue;
        }
        if (!kind) {
            FinishUploadTask(data, task.queueNo, o.agent);
            log(ctx, StampedLine(o.now, QStringLiteral(" Unknown task %1 for %2 removed").arg(task.command).arg(task.id)));
            continue;
        }
        TaskOutcome outcome = TaskOutcome::Retry;
        bool finished = false;
        o.finish = [&] { return finished = FinishUploadTask(data, task.queueNo, o.agent); };
        try {
            switch (task.command) {
            case 1: case 2: case 5: case 6:
                outcome = PostClient(ctx, o, task.id, task.command == 2 || task.command == 6, task.command == 5 || task.command == 6);
                break;
            case 3: case 4: outcome = PostClub(ctx, o, task.id, task.command == 4); break;
            case 102: outcome = ProcesUsers(ctx, o, task.id); break;
            case 103: outcome = SendComputer(ctx, o, task.id); break;
            }
        } catch (const std::exception& e) {
            qCWarning(lcSupporttool).noquote() << "upload task" << task.command << "for" << task.id << "failed:" << e.what();
            log(ctx, StampedLine(o.now, QStringLiteral(" Task %1 for %2 failed: ").arg(task.command).arg(task.id)) +
                         QString::fromUtf8(e.what()));
            outcome = TaskOutcome::Retry;
        }
        switch (outcome) {
        case TaskOutcome::Done:
            if (!finished) FinishUploadTask(data, task.queueNo, o.agent);
            anyDone = true;
            break;
        case TaskOutcome::Vanished:
            FinishUploadTask(data, task.queueNo, o.agent);
            log(ctx, StampedLine(o.now, QStringLiteral(" Task %1 dropped: %2 no longer exists").arg(task.command).arg(task.id)));
            qCInfo(lcSupporttool).noquote() << "upload task" << task.command << "dropped, its subject" << task.id << "is gone";
            break;
        case TaskOutcome::Retry:
            PostponeUploadTask(data, task.queueNo, o.agent);
            waiting.insert(subject);
            break;
        case TaskOutcome::NotSent:
            ReleaseUploadTask(data, task.queueNo, o.agent);
            waiting.insert(subject);
            break;
        case TaskOutcome::Lost:
            log(ctx, StampedLine(o.now, QStringLiteral(" Task %1 for %2 was taken over by another agent: its answer is not kept")
                                            .arg(task.command)
                                            .arg(task.id)));
            qCInfo(lcSupporttool).noquote() << "upload task" << task.command << "for" << task.id << "taken over by another agent";
            waiting.insert(subject);
            break;
        }
    }
    return anyDone;
}

}  // namespace vd::support
