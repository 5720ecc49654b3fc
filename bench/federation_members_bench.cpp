// A club's member set applied at the central station, on a copy of the chain (CHAIN_DIR on
// SQLite, CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG names): a set of
// VELDESK_BENCH_FEDERATION_MEMBERS new members (5,000) of one club, each looked up among the
// station's members of that club, created with his federation record and a federation number
// of the series, his federation inscription booked as the inscription form's unshown save books
// it (one booker for the set) and its end date put on his record, the club's records awaiting an answer read back, in one
// transaction; beside the bare inserts of the same rows as prepared statements (the member, his
// record, the inscription and the payment rows the booking stored), committed once. Each
// iteration sends members the station does not know yet. Goal: within 3x. The same set with no
// federation type set (no bookings) beside the bare inserts of the members and their records
// shows what the bookings take (measured only).
#include "bench/bench_support.h"

#include "core/db/dialect.h"
#include "core/db/schema.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "settings/federation_members.h"
#include "settings/ui/federation_members_module.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kKrbNo = 97531;

struct Club : BenchClub {
    QDate today;
    int company = 0;
    int typeId = 0;
    qint64 members = 0;
    FederationSetData set;
    // What one booking stored, as the bare side inserts it again for each member.
    QVariantMap inscription;
    struct Follower {
        QString table;
        QString memberColumn;  // keyed to the member by
        QVariantMap row;
    };
    std::vector<Follower> followers;  // the inscription's payment rows, the edit log's rows
    QVariantMap member, record;  // the rows the job made of one member
    int bareNumber = 0;          // the bare side's member numbers, where the table does not number them
};

// The set's rows with club numbers the station does not know yet.
void numberSet(Club& c, qint64 round) {
    for (qint64 i = 0; i < c.members; ++i) c.set.rows[size_t(i)][0] = int(1000000 + round * c.members + i);
}

QVariantMap rowOf(TData& data, const QString& table, const QString& where, const QVariantList& params) {
    const auto rows = selectRows(data, table, where, params);
    if (rows.empty()) throw std::runtime_error(("no row in " + table).toStdString());
    return rows.front();
}

// The tables besides the member, his record and the inscription that a booking writes rows of
// the member into, and the column that names him.
const char* followerColumn(const QString& table) {
    if (table == QLatin1String("MonthlyPayments")) return "ClientID";
    if (table == QLatin1String("EditAccess")) return "ClientNo";
    return nullptr;
}

void fill(Club& c) {
    TData& data = *c.data;
    const QSqlDatabase db = data.database();
    c.today = QDate::currentDate();
    CurrentUser() = TUser();
    CurrentUser().Number = 1;
    CurrentUser().AccessLevel = kFullAccessLevel;
    ws().CentralLevel = true;
    c.members = sizeFromEnvironment("VELDESK_BENCH_FEDERATION_MEMBERS", 5000);
    c.size = QString::number(c.members);

    c.company = scalar(db, QStringLiteral("SELECT COALESCE(MAX(Number), 0) + 1 FROM Companies")).toInt();
    execSql(db, QStringLiteral("INSERT INTO Companies (Number, ID, Company, KRBNo) VALUES (?, ?, 'Federation club', ?)"),
            {c.company, kKrbNo, kKrbNo});
    execSql(db, QStringLiteral("INSERT INTO InscrTypes (Name, Active, Deleted, Type, PeriodUnits, MaxPeriod, AmountInclVAT, "
                               "AmountInclVat2, PaymentMethod, PaymentPeriod, VATPercent, Expdays, ExpPeriodUnits) "
                               "VALUES ('Federation year', true, false, 1, 0, 12, 25, 25, 2, 12, 0, 2, 1)"));
    c.typeId = scalar(db, QStringLiteral("SELECT MAX(ID) FROM InscrTypes")).toInt();
    execSql(db, QStringLiteral("DELETE FROM KRBInscr"));
    execSql(db, QStringLiteral("INSERT INTO KRBInscr (Inscr, Insur) VALUES (?, 0)"), {c.typeId});
    installFederationInscriptionBooking(data);

    c.set.columns = QStringList{"Number", "ClubID"} + FederationMemberFields() +
                    QStringList{"PersNoKRB", "FedNo", "StartDate", "Insurance", "CommercUse", "news", "KRBCard", "Valid", "UplStatus"};
    for (qint64 i = 0; i < c.members; ++i) {
        const QString n = QString::number(i);
        c.set.rows.push_back({0, c.company, "Name" + n, "van", "Last" + n, QDate(1970, 1, 1).addDays(i % 15000), int(i % 2),
                              "Street " + n, QVariant(), "1234 AB", "Town", "010" + n, "06" + n, "m" + n + "@example.org",
                              "NL91ABNA0417164300", "Owner " + n, int(i + 1), QVariant(), c.today.addDays(-int(i % 30)), false,
                              true, false, false, false, 1});
    }

    // One member through the job, to learn the rows a booking stores; the bare side inserts
    // into the tables it grew, and a table it does not know stops the program.
    std::map<QString, int> counts;
    const auto countRows = [&] {
        std::map<QString, int> out;
        for (const TableDef& t : data.catalogue().tables())
            if (!t.scratch) out[t.name] = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + data.dialect().ident(t.name)).toInt();
        return out;
    };
    counts = countRows();
    FederationSetData one = c.set;
    one.rows.resize(1);
    one.rows[0][0] = 999999;
    {
        Transaction tx(db);
        if (!ImportFederationMemberList(data, FederationSetHead{1, 1, kKrbNo}, one, c.today).applied)
            throw std::runtime_error("the sample set was not applied");
        tx.commit();
    }
    for (const auto& [table, rows] : countRows()) {
        if (rows == counts[table]) continue;
        if (table != "Members" && table != "KRB" && table != "Inscriptions" && !followerColumn(table))
            throw std::runtime_error(("the booking wrote into " + table + ", which the bare side leaves out").toStdString());
        std::fprintf(stderr, "one member: %d row(s) into %s\n", rows - counts[table], qPrintable(table));
    }
    const int number = scalar(db, QStringLiteral("SELECT Number FROM Members WHERE ClubNumber = 999999 AND ClubID = ?"), {c.company}).toInt();
    c.member = rowOf(data, QStringLiteral("Members"), QStringLiteral("Number = ?"), {number});
    c.record = rowOf(data, QStringLiteral("KRB"), QStringLiteral("PersNoKRB = ?"), {number});
    c.record.insert(QStringLiteral("UplStatus"), 2);  // the bare side's records never wait for an answer
    c.inscription = rowOf(data, QStringLiteral("Inscriptions"), QStringLiteral("ClientID = ?"), {number});
    for (const auto& [table, rows] : countRows()) {
        const char* column = followerColumn(table);
        if (!column || rows == counts[table]) continue;
        for (const QVariantMap& row : selectRows(data, table, QLatin1String(column) + QStringLiteral(" = ?"), {number}))
            c.followers.push_back({table, QLatin1String(column), row});
    }
    execSql(db, QStringLiteral("UPDATE KRB SET UplStatus = 2 WHERE ClubID = ?"), {c.company});
    if (!data.MembersNumberIsAutoInc) c.bareNumber = scalar(db, QStringLiteral("SELECT MAX(Number) FROM Members")).toInt() + 1000000;
}

// The federation type the set's members are booked with; 0 while a run leaves the bookings out.
void setFederationType(Club& c, int typeId) {
    execSql(c.data->database(), QStringLiteral("UPDATE KRBInscr SET Inscr = ?"), {typeId});
}

Step job(Club& c, bool booked, qint64 offset) {
    return [&c, booked, offset](Iteration& it) {
        it.pause();
        numberSet(c, offset + 2 * it.index());
        setFederationType(c, booked ? c.typeId : 0);
        it.resume();
        const QSqlDatabase db = c.data->database();
        Transaction tx(db);
        const FederationMemberListResult r = ImportFederationMemberList(*c.data, FederationSetHead{2, 1, kKrbNo}, c.set, c.today);
        if (!r.applied || qint64(r.answer.rows.size()) != c.members) throw std::runtime_error("the set was not applied whole");
        tx.commit();
        it.pause();
        // The answer is written (another job): the next set's answer holds only its own members.
        execSql(db, QStringLiteral("UPDATE KRB SET UplStatus = 2 WHERE ClubID = ? AND UplStatus = -1"), {c.company});
        it.resume();
    };
}

// A prepared insert of a row's columns but `skip`; `returning`: the autoinc key it made.
struct Insert {
    Insert(TData& data, const QString& table, const QVariantMap& row, const QStringList& skip, const QString& returning) {
        const Dialect& dialect = data.dialect();
        QStringList marks, names;
        for (auto i = row.begin(); i != row.end(); ++i) {
            if (skip.contains(i.key(), Qt::CaseInsensitive)) continue;
            columns << i.key();
            names << dialect.ident(i.key());
            marks << QStringLiteral("?");
        }
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(dialect.ident(table), names.join(", "), marks.join(", "));
        postgres = dialect.isPostgres() && !returning.isEmpty();
        if (postgres) sql += QStringLiteral(" RETURNING ") + dialect.ident(returning);
        statement = std::make_unique<PreparedStatement>(data.database(), sql);
    }
    int run(const QVariantMap& row) {
        QVariantList values;
        for (const QString& c : columns) values << row.value(c);
        QSqlQuery& q = statement->exec(values);
        if (postgres) return q.next() ? q.value(0).toInt() : 0;
        return q.lastInsertId().toInt();
    }
    QStringList columns;
    bool postgres = false;
    std::unique_ptr<PreparedStatement> statement;
};

Step bare(Club& c, bool booked, qint64 offset) {
    TData& data = *c.data;
    const bool autoNumber = data.MembersNumberIsAutoInc;
    auto members = std::make_shared<Insert>(data, QStringLiteral("Members"), c.member,
                                            autoNumber ? QStringList{"Number"} : QStringList{}, autoNumber ? "Number" : "");
    auto records = std::make_shared<Insert>(data, QStringLiteral("KRB"), c.record, QStringList{}, QString());
    auto inscriptions = std::make_shared<Insert>(data, QStringLiteral("Inscriptions"), c.inscription, QStringList{"ID"}, "ID");
    std::vector<std::shared_ptr<Insert>> followers;
    for (const Club::Follower& f : c.followers) followers.push_back(std::make_shared<Insert>(data, f.table, f.row, QStringList{"ID"}, ""));
    return [&c, members, records, inscriptions, followers, autoNumber, booked, offset](Iteration& it) {
        it.pause();
        numberSet(c, offset + 2 * it.index() + 1);
        it.resume();
        const QSqlDatabase db = c.data->database();
        Transaction tx(db);
        QVariantMap member = c.member, record = c.record, inscription = c.inscription;
        std::vector<QVariantMap> followerRows;
        for (const Club::Follower& f : c.followers) followerRows.push_back(f.row);
        for (qint64 i = 0; i < c.members; ++i) {
            const QVariantList& row = c.set.rows[size_t(i)];
            for (int f = 0; f < FederationMemberFields().size(); ++f) member.insert(FederationMemberFields().at(f), row.at(2 + f));
            member.insert(QStringLiteral("ClubNumber"), row.at(0));
            int number = 0;
            if (autoNumber) {
                number = members->run(member);
            } else {
                number = ++c.bareNumber;
                member.insert(QStringLiteral("Number"), number);
                members->run(member);
            }
            record.insert(QStringLiteral("PersNoKRB"), number);
            record.insert(QStringLiteral("OrigNo"), row.at(0));
            records->run(record);
            if (!booked) continue;
            inscription.insert(QStringLiteral("ClientID"), number);
            const int id = inscriptions->run(inscription);
            for (size_t f = 0; f < followers.size(); ++f) {
                followerRows[f].insert(c.followers[f].memberColumn, number);
                if (followerRows[f].contains(QStringLiteral("OrderNoSubscrID"))) followerRows[f].insert(QStringLiteral("OrderNoSubscrID"), id);
                followers[f]->run(followerRows[f]);
            }
        }
        tx.commit();
    };
}

}  // namespace

int main(int argc, char** argv) {
    // The bookings go through the inscription form, which needs the widgets' application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare run{"member set of a club applied"};
    run.goal = 3;
    run.unit = benchmark::kMillisecond;
    run.jobStep = stepAs<Club>([](Club& c) { return job(c, true, 0); });
    run.bareStep = stepAs<Club>([](Club& c) { return bare(c, true, 0); });
    plan.runs.push_back(run);
    // The same set with no federation type to book: the members and their records alone, beside
    // their bare inserts (measured only: where the set's time goes).
    JobAgainstBare unbooked{"member set without bookings"};
    unbooked.unit = benchmark::kMillisecond;
    unbooked.jobStep = stepAs<Club>([](Club& c) { return job(c, false, 1000); });
    unbooked.bareStep = stepAs<Club>([](Club& c) { return bare(c, false, 1000); });
    plan.runs.push_back(unbooked);
    return runJobsAgainstBare(argc, argv, plan);
}
