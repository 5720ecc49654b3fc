// A member's card data on the generated chain itself (CHAIN_DIR on SQLite, CHAIN_PG_DATABASE on
// the server VELDESK_BENCH_PG names; nothing is written), on SQLite and PostgreSQL: the one
// statement of ReadMemberCardData (the member, his club's code, his federation number and the
// inscription valid today with its type, by the member page's rule: his own, visits left, a
// kind-1 type first) beside the bare indexed selects of the member, his running inscription with
// its type and the club's code, each prepared once, interleaved iteration by iteration
// (goal 3).
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "memberships/card_print.h"

#include <QSqlError>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    QDate today = QDate::currentDate();
    int members = 0;
};

// A member for iteration i: spread over the whole chain, never the same twice in a row.
int memberFor(const Club& c, qint64 i) { return int((quint64(i) * 7919ULL) % quint64(c.members)) + 1; }

void fill(Club& c) { c.members = scalar(c.data->database(), QStringLiteral("SELECT MAX(Number) FROM Members")).toInt(); }

Step job(Club& c) {
    return [&c](Iteration& it) {
        const std::optional<MemberCardData> card = ReadMemberCardData(*c.data, memberFor(c, it.index()), c.today);
        if (!card) throw std::runtime_error("a member of the chain is missing");
        benchmark::DoNotOptimize(card->inscriptionType);
    };
}

std::shared_ptr<QSqlQuery> prepared(const QSqlDatabase& db, const QString& sql) {
    auto q = std::make_shared<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) throw std::runtime_error(q->lastError().text().toStdString());
    return q;
}

int readAll(QSqlQuery& q) {
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    int values = 0;
    while (q.next())
        for (int k = 0; k < q.record().count(); ++k) values += q.value(k).isNull() ? 0 : 1;
    q.finish();
    return values;
}

// The member by his number, his own inscription running today with its type name (the one
// ending last), and the code of the company his ClubID names.
Step bare(Club& c) {
    const QSqlDatabase db = c.data->database();
    auto member = prepared(db, QStringLiteral("SELECT Number, Name, Interjection, Lastname, IDMethod, Status, BirthDate, ClubID "
                                              "FROM Members WHERE Number = ?"));
    auto inscription = prepared(db, c.data->dialect().limit(
                                        QStringLiteral("SELECT i.ID, t.Name, i.StartDate, i.EndDate FROM Inscriptions i "
                                                       "LEFT JOIN InscrTypes t ON t.ID = i.SubscrID "
                                                       "WHERE i.ClientID = ? AND i.StartDate <= ? AND i.EndDate >= ? "
                                                       "AND i.Status <> 2 AND i.Status <> 3 ORDER BY i.EndDate DESC"),
                                        1));
    auto club = prepared(db, QStringLiteral("SELECT ID FROM Companies WHERE Number = ?"));
    return [&c, member, inscription, club](Iteration& it) {
        const int number = memberFor(c, it.index());
        member->bindValue(0, number);
        if (!member->exec()) throw std::runtime_error(member->lastError().text().toStdString());
        int clubId = 0, values = 0;
        if (member->next()) {
            clubId = member->value(7).toInt();
            for (int k = 0; k < 8; ++k) values += member->value(k).isNull() ? 0 : 1;
        }
        member->finish();
        inscription->bindValue(0, number);
        inscription->bindValue(1, c.today);
        inscription->bindValue(2, c.today);
        values += readAll(*inscription);
        club->bindValue(0, clubId);
        values += readAll(*club);
        benchmark::DoNotOptimize(values);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::Chain;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare card{"member card data"};
    card.jobStep = stepAs<Club>(job);
    card.bareStep = stepAs<Club>(bare);
    card.goal = 3;
    plan.runs.push_back(card);
    return runJobsAgainstBare(argc, argv, plan);
}
