// The club pages' statistics and member-data methods on a copy of the generated chain (CHAIN_DIR
// on SQLite, CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG names). The fill gives the chain's
// busiest visit day and all inscriptions to club 1 (the chain leaves their club empty), lets 300
// members change their inscription type on the busiest start day, and adds 40 mail groups of 250
// members each, every fourth not shown online. Each method's whole reply (read, names joined,
// JSON written) beside the bare SELECT of the same rows by the same statement, prepared once and
// read to its end, interleaved iteration by iteration; goal: within 2x. "orderlist" lists every
// order line of the largest club (all the chain's members are club 1's) in pieces that the
// writer drops; before the runs, one listing after a warm-up measures how far the process's
// anonymous memory rises while the reply is written: under 64 MiB, or the program fails.
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "online/member_data_methods.h"
#include "online/statistics_methods.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kClub = 1;
constexpr int kGroups = 40;
constexpr int kGroupMembers = 250;
constexpr int kChanges = 300;
constexpr qint64 kMemoryLimit = 64 * 1024 * 1024;

struct Club : BenchClub {
    QDate visitDay, inscriptionDay;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    c.visitDay = scalar(db, "SELECT VisitDate FROM Visits GROUP BY VisitDate ORDER BY COUNT(*) DESC, VisitDate LIMIT 1").toDate();
    c.inscriptionDay =
        scalar(db, "SELECT StartDate FROM Inscriptions GROUP BY StartDate ORDER BY COUNT(*) DESC, StartDate LIMIT 1").toDate();
    if (!c.visitDay.isValid() || !c.inscriptionDay.isValid()) throw std::runtime_error("the chain has no visits or inscriptions");
    const QString group = c.data->dialect().ident(QStringLiteral("Group"));
    Transaction tx(db);
    execSql(db, "UPDATE Visits SET ClubTs = ? WHERE VisitDate = ?", {kClub, c.visitDay});
    execSql(db, "UPDATE Inscriptions SET ClubTS = ?", {kClub});
    const int members = scalar(db, "SELECT COUNT(*) FROM Members").toInt();
    // The chain changes no member's type from one day to the next: kChanges members change type
    // on the inscription day (an inscription of one type ending the day before, one of another
    // starting on it).
    const QVariantList types = [&] {
        QVariantList ids;
        QSqlQuery q = execSql(db, "SELECT ID FROM InscrTypes ORDER BY ID");
        while (q.next()) ids.append(q.value(0));
        return ids;
    }();
    if (types.size() < 2) throw std::runtime_error("the chain has fewer than two inscription types");
    PreparedStatement addInscription(db, QStringLiteral("INSERT INTO Inscriptions (SubscrID, ClientID, StartDate, EndDate, ClubTS, "
                                                        "AmountInclVat2) VALUES (?, ?, ?, ?, ?, 100)"));
    for (int k = 0; k < kChanges; ++k) {
        const int member = 1 + (k * 97) % std::max(members, 1);
        addInscription.exec({types.at(k % types.size()), member, c.inscriptionDay.addYears(-1), c.inscriptionDay.addDays(-1), kClub});
        addInscription.exec({types.at((k + 1) % types.size()), member, c.inscriptionDay, c.inscriptionDay.addYears(1), kClub});
    }
    PreparedStatement addGroup(db, QStringLiteral("INSERT INTO mailgroups (Name, ShowOnline) VALUES (?, ?)"));
    PreparedStatement addMember(db, QStringLiteral("INSERT INTO mailgrmembers (%1, ClientID) VALUES (?, ?)").arg(group));
    for (int g = 0; g < kGroups; ++g) {
        addGroup.exec({QStringLiteral("Group %1").arg(g, 2, 10, QLatin1Char('0')), g % 4 != 3});
        const int id = scalar(db, "SELECT MAX(ID) FROM mailgroups").toInt();
        for (int m = 0; m < kGroupMembers; ++m) addMember.exec({id, 1 + (g * kGroupMembers + m * 7) % std::max(members, 1)});
    }
    tx.commit();
    execSql(db, "ANALYZE");
}

QHash<QString, QString> dayRequest(const char* method, const QDate& day) {
    return {{QStringLiteral("method"), QString::fromLatin1(method)},
            {QStringLiteral("club_id"), QString::number(kClub)},
            {QStringLiteral("date"), day.toString(Qt::ISODate)},
            {QStringLiteral("id"), QStringLiteral("1")}};
}

using Handler = QString (*)(online::MethodContext&);

// A method's whole reply; the first one must list rows.
StepMaker reply(Handler handler, std::function<QHash<QString, QString>(Club&)> values) {
    return stepAs<Club>([handler, values](Club& c) -> Step {
        auto request = std::make_shared<online::JsonRequest>(online::JsonRequest::fromValues(values(c)));
        online::MethodContext context{*c.data, *request, 0, QDateTime::currentDateTime(), {}};
        const QString first = handler(context);
        if (!first.contains(QStringLiteral("\"1\"")))
            std::fprintf(stderr, "%s: the reply lists nothing: %s\n", c.engine.toStdString().c_str(), first.left(200).toStdString().c_str());
        return [&c, request, handler](Iteration&) {
            online::MethodContext ctx{*c.data, *request, 0, QDateTime::currentDateTime(), {}};
            benchmark::DoNotOptimize(handler(ctx).size());
        };
    });
}

// The bare side: the statement the method's read runs, with its values.
StepMaker bareRead(QString sql, std::function<QVariantList(Club&)> values) {
    return stepAs<Club>([sql, values](Club& c) -> Step {
        auto reads = std::make_shared<BareReads>();
        reads->add(c.data->database(), sql, values(c));
        return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
    });
}

// The process's anonymous memory now (the heap, not the mapped files), in bytes. (The file's
// size reads as 0, so it is read as a stream.)
qint64 anonymousMemory() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) throw std::runtime_error("/proc/self/status cannot be read");
    char line[256];
    long long kib = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "RssAnon: %lld kB", &kib) == 1) break;
    }
    std::fclose(status);
    if (kib < 0) throw std::runtime_error("no RssAnon in /proc/self/status");
    return qint64(kib) * 1024;
}

// One order listing whose pieces are dropped; the highest rise of anonymous memory seen at any
// piece. `bytes` gets the reply's length.
qint64 orderListing(Club& c, const online::JsonRequest& request, qint64* bytes) {
    online::MethodContext context{*c.data, request, 0, QDateTime::currentDateTime(), {}};
    const qint64 before = anonymousMemory();
    qint64 peak = 0, length = 0;
    online::WebOrderList(context, [&](const QString& piece) {
        length += piece.size();
        peak = std::max(peak, anonymousMemory() - before);
        return true;
    });
    if (bytes) *bytes = length;
    return peak;
}

Step orderList(Club& c) {
    auto request = std::make_shared<online::JsonRequest>(online::JsonRequest::fromValues(
        {{QStringLiteral("method"), QStringLiteral("orderlist")}, {QStringLiteral("club_id"), QString::number(kClub)},
         {QStringLiteral("id"), QStringLiteral("1")}}));
    orderListing(c, *request, nullptr);  // the warm-up: the database's own cache filled
    qint64 length = 0;
    const qint64 rise = orderListing(c, *request, &length);
    std::printf("%s orderlist: reply of %lld characters, anonymous memory rose at most %.1f MiB while it was written (limit 64)\n",
                c.engine.toStdString().c_str(), static_cast<long long>(length), double(rise) / (1024 * 1024));
    if (rise >= kMemoryLimit) throw std::runtime_error("orderlist: the memory grows with the club");
    // A refusal or an empty list would pass the memory check with nothing listed.
    if (length < 1000) throw std::runtime_error("orderlist: the club's order lines were not listed");
    return [&c, request](Iteration&) { benchmark::DoNotOptimize(orderListing(c, *request, nullptr)); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    const auto visitDay = [](Club& c) { return QVariantList{c.visitDay, kClub}; };
    const auto addRun = [&](const char* name, StepMaker job, StepMaker bare, benchmark::TimeUnit unit) {
        JobAgainstBare run{name};
        run.unit = unit;
        run.goal = 2;
        run.jobStep = std::move(job);
        run.bareStep = std::move(bare);
        plan.runs.push_back(run);
    };
    addRun("visits of the busiest day", reply(online::StatVisits, [](Club& c) { return dayRequest("visits", c.visitDay); }),
           bareRead(QStringLiteral("SELECT V.ClientID, V.Checkin, V.InscrID, T.Name, V.ResID, R.Name "
                                   "FROM Visits V LEFT JOIN InscrTypes T ON T.ID = V.InscrID LEFT JOIN Resourses R ON R.ID = V.ResID "
                                   "WHERE V.VisitDate = ? AND V.ClubTs = ? ORDER BY V.Checkin, V.ID"),
                    visitDay),
           benchmark::kMillisecond);
    addRun("new inscriptions of a day",
           reply(online::StatNewInscriptions, [](Club& c) { return dayRequest("new_inscr", c.inscriptionDay); }),
           bareRead(QStringLiteral("SELECT I.ClientID, I.SubscrID, T.Name, I.StartDate, I.EndDate, I.AmountInclVat2, I.AdvancedPayment, "
                                   "I.AdvancedPayment1 FROM Inscriptions I LEFT JOIN InscrTypes T ON T.ID = I.SubscrID "
                                   "WHERE I.StartDate = ? AND I.ClubTS = ? AND NOT EXISTS (SELECT 1 FROM Inscriptions P "
                                   "WHERE P.ClientID = I.ClientID AND P.EndDate = ?) ORDER BY I.ClientID, I.ID"),
                    [](Club& c) { return QVariantList{c.inscriptionDay, kClub, c.inscriptionDay.addDays(-1)}; }),
           benchmark::kMillisecond);
    addRun("changed inscriptions of a day",
           reply(online::StatChangedInscriptions, [](Club& c) { return dayRequest("changed_inscr", c.inscriptionDay); }),
           bareRead(QStringLiteral("SELECT I.ClientID, P.SubscrID, PT.Name, I.SubscrID, T.Name, I.StartDate "
                                   "FROM Inscriptions I JOIN Inscriptions P ON P.ClientID = I.ClientID AND P.EndDate = ? "
                                   "AND P.SubscrID <> I.SubscrID "
                                   "LEFT JOIN InscrTypes T ON T.ID = I.SubscrID LEFT JOIN InscrTypes PT ON PT.ID = P.SubscrID "
                                   "WHERE I.StartDate = ? AND I.ClubTS = ? ORDER BY I.ClientID, I.ID, P.ID"),
                    [](Club& c) { return QVariantList{c.inscriptionDay.addDays(-1), c.inscriptionDay, kClub}; }),
           benchmark::kMillisecond);
    addRun("mailing, 40 groups of 250",
           reply(online::WebMailing, [](Club&) { return QHash<QString, QString>{{QStringLiteral("method"), QStringLiteral("mailing")}}; }),
           // "group" is quoted as each engine spells it, so the statement is made with the club.
           stepAs<Club>([](Club& c) -> Step {
               auto reads = std::make_shared<BareReads>();
               reads->add(c.data->database(),
                          QStringLiteral("SELECT G.ID, G.Name, M.EMail, M.Name, M.Lastname, M.Interjection FROM mailgroups G "
                                         "JOIN mailgrmembers GM ON GM.%1 = G.ID JOIN Members M ON M.Number = GM.ClientID "
                                         "WHERE G.ShowOnline = ? AND M.EMail LIKE '%@%' ORDER BY G.Name, G.ID, GM.ClientID, GM.ID")
                              .arg(c.data->dialect().ident(QStringLiteral("Group"))),
                          {true});
               return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
           }),
           benchmark::kMillisecond);
    addRun("orderlist of the largest club, in pieces", stepAs<Club>(orderList),
           bareRead(QStringLiteral("SELECT O.OrderNo, O.PersNo, O.ProductName, O.Amount, O.PriceExclVAT, O.VAT, O.PriceInclVAT, O.Price "
                                   "FROM OrdersList O JOIN Members M ON M.Number = O.PersNo WHERE M.Number > 0 AND M.ClubTS = ? "
                                   "ORDER BY O.OrderNo, O.IDN"),
                    [](Club&) { return QVariantList{kClub}; }),
           benchmark::kMillisecond);
    return runJobsAgainstBare(argc, argv, plan);
}
