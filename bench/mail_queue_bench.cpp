// The e-mail run of a mail group of 5,000 members with an address (QueueMailRun: per member the
// check of his record, the merge of the body and of an RTF attachment, his record and his queue
// row in one transaction), beside the bare INSERTs of the same rows: the record and the queue row
// of each member, already merged, by two statements prepared once, each member's pair in a
// transaction of its own as the run's. The attachment file is moved away once the first member
// is queued: a run that read it again would fail. The rows of both sides are taken back after
// each iteration, outside its time. On a club of the chain's members (VELDESK_BENCH_MEMBERS), on
// SQLite and PostgreSQL, interleaved iteration by iteration. The goal is at most 2.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "agenda/mail_email_run.h"
#include "agenda/mail_queue.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const qint64 g_members = sizeFromEnvironment("VELDESK_BENCH_MEMBERS", 50000);
const qint64 g_queued = sizeFromEnvironment("VELDESK_BENCH_MAIL_QUEUED", 5000);

struct Club : BenchClub {
    QTemporaryDir appDir;
    int group = 0, document = 0;
    QString attachmentPath, awayPath;
    std::vector<std::pair<int, QString>> members;  // number, address
};

const char* kAttachment = "1_newsletter.rtf";

// A letter of about four kilobytes with the member's name twice.
QByteArray letter() {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 Dear @[MemberFullName]@,\\par ";
    for (int i = 0; i < 40; ++i) rtf += "This season the club opens its new courts and the sauna stays open late. \\par ";
    rtf += "See you soon, @[MemberFullName]@.\\par }";
    return rtf;
}

void fill(Club& c) {
    generateChain(*c.data, ChainSize::membersOnly(int(g_members)), QDate::currentDate(), {});
    const QSqlDatabase db = c.data->database();
    if (!c.appDir.isValid() || !QDir(c.appDir.path()).mkdir(QStringLiteral("MailDocs"))) throw std::runtime_error("no folder");
    c.data->AppDir = c.appDir.path() + QLatin1Char('/');
    c.attachmentPath = QDir(c.appDir.path()).filePath(QStringLiteral("MailDocs/") + QLatin1String(kAttachment));
    c.awayPath = QDir(c.appDir.path()).filePath(QStringLiteral("away.rtf"));
    QFile f(c.attachmentPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(letter()) < 0) throw std::runtime_error("the attachment was not written");
    f.close();
    Transaction tx(db);
    // The first members get an address where the chain gave them none.
    execSql(db, QStringLiteral("UPDATE Members SET EMail = 'm' || CAST(Number AS VARCHAR(12)) || '@mail.example' "
                               "WHERE (EMail IS NULL OR EMail = '') AND Number IN (SELECT Number FROM Members ORDER BY Number LIMIT ?)"),
            {g_queued});
    QSqlQuery q = execSql(db, QStringLiteral("SELECT Number, EMail FROM Members WHERE COALESCE(EMail, '') <> '' ORDER BY Number LIMIT ?"),
                          {g_queued});
    while (q.next()) c.members.emplace_back(q.value(0).toInt(), q.value(1).toString());
    c.group = insertRow(*c.data, QStringLiteral("mailgroups"), {{QStringLiteral("Name"), QStringLiteral("newsletter")}}).toInt();
    for (const auto& m : c.members)
        insertRow(*c.data, QStringLiteral("mailgrmembers"), {{QStringLiteral("Group"), c.group}, {QStringLiteral("ClientID"), m.first}});
    c.document = insertRow(*c.data, QStringLiteral("maildocs"),
                           {{QStringLiteral("Group"), c.group},
                            {QStringLiteral("Subject"), QStringLiteral("The club's news of this season")},
                            {QStringLiteral("Body"), QStringLiteral("Dear @[MemberFullName]@,\nthe news of the club is attached.")},
                            {QStringLiteral("attachment"), QString::fromLatin1(kAttachment)}})
                     .toInt();
    // The club has mailed the group before: the records of its four earlier documents stand,
    // as they do at a club that uses its mailing, and the planner knows them.
    for (int earlier = 1; earlier <= 4; ++earlier) {
        const int doc = insertRow(*c.data, QStringLiteral("maildocs"),
                                  {{QStringLiteral("Group"), c.group},
                                   {QStringLiteral("Subject"), QStringLiteral("Earlier news %1").arg(earlier)},
                                   {QStringLiteral("Body"), QStringLiteral("Dear @[MemberFullName]@,")}})
                            .toInt();
        execSql(db, QStringLiteral("INSERT INTO mailmembdoc (ClientID, DocID) SELECT ClientID, ? FROM mailgrmembers WHERE %1 = ?")
                        .arg(c.data->dialect().ident(QStringLiteral("Group"))),
                {doc, c.group});
    }
    tx.commit();
    gatherPlannerStatistics(db, c.data->dialect());
    GetCaption(1);
    c.size = QStringLiteral("%1 members, %2 queued").arg(g_members).arg(c.members.size());
}

void takeBack(Club& c) {
    Transaction tx(c.data->database());
    execSql(c.data->database(), QStringLiteral("DELETE FROM mailqueue"));
    execSql(c.data->database(), QStringLiteral("DELETE FROM mailmembdoc WHERE DocID = ?"), {c.document});
    tx.commit();
}

Step queueJob(Club& c) {
    return [&c](Iteration& it) {
        MailRun run;
        run.group = c.group;
        run.document = c.document;
        run.progress = [&c](int position, int) {
            if (position == 1 && !QFile::rename(c.attachmentPath, c.awayPath)) throw std::runtime_error("the attachment was not moved");
            return true;
        };
        const MailRunResult r = QueueMailRun(*c.data, run, {});
        it.pause();
        QFile::rename(c.awayPath, c.attachmentPath);
        if (r.count != int(c.members.size())) throw std::runtime_error("the run did not queue every member");
        takeBack(c);
        it.resume();
    };
}

Step queueBare(Club& c) {
    const QSqlDatabase db = c.data->database();
    auto record = std::make_shared<PreparedStatement>(db, QStringLiteral("INSERT INTO mailmembdoc (ClientID, DocID) VALUES (?, ?)"));
    auto row = std::make_shared<PreparedStatement>(
        db, QStringLiteral("INSERT INTO mailqueue (email, Subject, Body, Fname, parsed, attachment, MemberNo, DocID, SendState, Tries) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"));
    QString attachment = QString::fromLatin1(letter());
    attachment.replace(QStringLiteral("@[MemberFullName]@"), QStringLiteral("Anna de Vries"));
    const QString body = QStringLiteral("Dear Anna de Vries,\nthe news of the club is attached.");
    return [&c, record, row, attachment, body](Iteration& it) {
        for (const auto& [number, address] : c.members) {
            Transaction tx(c.data->database());
            record->exec({number, c.document});
            row->exec({address, QStringLiteral("The club's news of this season"), body, QString::fromLatin1(kAttachment), true, attachment,
                       number, c.document});
            tx.commit();
        }
        it.pause();
        takeBack(c);
        it.resume();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_mail_queue");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare queue{"e-mail run of a group into the queue"};
    queue.unit = benchmark::kMillisecond;
    queue.goal = 2;
    queue.jobStep = stepAs<Club>(queueJob);
    queue.bareStep = stepAs<Club>(queueBare);
    plan.runs.push_back(queue);
    return runJobsAgainstBare(argc, argv, plan);
}
