// The monthly renewal run beside the bare writes of the rows it writes, on a copy of the
// generated ten-year chain (bench/chain_data.*, veldesk_generate_chain):
//   CHAIN_DIR=<program folder of the chain>   the SQLite chain, copied into a temporary folder
//   CHAIN_PG_DATABASE=<database>              the PostgreSQL chain (default veldesk_chain), copied
//                                             with CREATE DATABASE ... TEMPLATE into the database
//                                             VELDESK_BENCH_PG_DATABASE names (default
//                                             veldesk_renewal_bench) on the server VELDESK_BENCH_PG
//                                             names; without VELDESK_BENCH_PG SQLite only.
// Before the first run (not timed) the latest inscription of every n-th member is made due on
// the run day (Restart set, ExpirDate that day; VELDESK_BENCH_DUE of them, default 5,000, or as
// many members as have one) and the chain's types get a yearly period paid by the month. The
// job is the run as the renewal window starts it: a transaction per chunk of 200 inscriptions.
// The bare side writes the same rows the job wrote (the claim's update of the old inscription,
// the new inscription, its payment rows, the member's days and reduction) on statements
// prepared once, committed per 200 inscriptions like the job; it reads nothing and decides
// nothing. Between two iterations (not timed) the renewals are taken back.
//
// The contract renewal: the chain's contract inscriptions (kChainContracts, a quarter each with
// one or two weekly slots booked) made due on the run day and renewed by the run for contract
// types: each new inscription with its payment rows, its weekly slots booked again over the new
// quarter (a slot, a booking line and a contract row per date) and its invoice, queued. The bare
// side inserts the same rows (every column as the job stored it) and makes the same updates of
// the old inscriptions and members, in as many transactions as the job's chunks.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_records.h"
#include "memberships/inscription_renewal.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace vd;
using namespace vd::bench;

namespace {

const QDate kRunDay = QDate::currentDate();
constexpr int kChunk = 200;

// A row the job wrote, for the bare side: its columns (the key and empty values left out) and
// values.
struct WrittenRow {
    QStringList columns;
    QVariantList values;
};

struct Club : BenchClub {
    int due = 0;
    int lastInscriptionId = 0;
    qint64 lastPaymentId = 0;
    // What the first run wrote, per renewed inscription in the order of the run.
    struct Renewed {
        int oldId = 0;
        WrittenRow inscription;
        std::vector<WrittenRow> payments;
        int member = 0;
        QVariant days, reduction;
    };
    std::vector<Renewed> renewed;
    // The contract renewal.
    int contractsDue = 0;
    qint64 lastAtom = 0, lastLine = 0, lastInvoice = 0, lastInvoiceLine = 0, lastQueue = 0;
    struct Table {
        QString name;
        std::vector<WrittenRow> rows;
    };
    std::vector<Table> contractRows;  // what the contract run wrote, table by table
    std::vector<int> contractOld;     // the old inscriptions it marked
    std::vector<std::pair<int, std::pair<QVariant, QVariant>>> contractMembers;  // member, days and reduction
};

QString maxId(const char* table) { return QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(QString::fromLatin1(table)); }

QString chainDatabase() { return qEnvironmentVariable("CHAIN_PG_DATABASE", QStringLiteral("veldesk_chain")); }

ChainTarget postgresTarget() {
    ChainTarget t;
    t.engine = Engine::PostgreSQL;
    t.conninfo = qEnvironmentVariable("VELDESK_BENCH_PG");
    t.database = qEnvironmentVariable("VELDESK_BENCH_PG_DATABASE", QStringLiteral("veldesk_renewal_bench"));
    return t;
}

void copySqliteChain(const QString& chain, const QString& dataDir) {
    for (const char* suffix : {"", "-wal"}) {
        const QString from = chain + QStringLiteral("/Data/club.db") + QLatin1String(suffix);
        const QString to = dataDir + QStringLiteral("/club.db") + QLatin1String(suffix);
        QFile::remove(to);
        if (QFile::exists(from) && !QFile::copy(from, to)) throw std::runtime_error("the chain cannot be copied");
    }
    QFile::remove(dataDir + QStringLiteral("/club.db-shm"));
}

// Opens the club on a copy of the chain and makes the due inscriptions (not timed).
void fill(Club& c) {
    const QString dir = c.folder->path();
    const bool postgres = c.data->dialect().isPostgres();
    c.data->close();
    if (postgres) {
        recreatePostgresDatabase(postgresTarget(), chainDatabase());
        c.data->open(dir, dir + QStringLiteral("/Data"), settingsOf(postgresTarget()));
    } else {
        const QString chain = qEnvironmentVariable("CHAIN_DIR");
        if (chain.isEmpty()) throw std::runtime_error("CHAIN_DIR names no chain");
        copySqliteChain(chain, dir + QStringLiteral("/Data"));
        c.data->open(dir, dir + QStringLiteral("/Data"), DatabaseSettings());
    }
    const QSqlDatabase db = c.data->database();
    const int members = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Members")).toInt();
    const int wanted = int(sizeFromEnvironment("VELDESK_BENCH_DUE", 5000));
    const int step = std::max(1, members / wanted);
    Transaction tx(db);
    // A year paid by the month (VELDESK_BENCH_PAYMENT_MONTHS, default 1: twelve payment rows; 12:
    // one row a year).
    const int paymentMonths = int(sizeFromEnvironment("VELDESK_BENCH_PAYMENT_MONTHS", 1));
    execSql(db, QStringLiteral("UPDATE InscrTypes SET MaxPeriod = 12, PeriodUnits = ?, Expdays = 7, ExpPeriodUnits = ?, "
                               "PaymentPeriod = ?, Restart = ?"),
            {int(kUnitMonths), int(kUnitDays), paymentMonths, true});
    // Only the inscriptions made due here renew: a chain with retention data has renewing ones
    // of its own.
    execSql(db, QStringLiteral("UPDATE Inscriptions SET Restart = ? WHERE SubscrID <> ?"), {false, kChainContractType});
    // The latest inscription of every step-th member.
    execSql(db, QStringLiteral("UPDATE Inscriptions SET Restart = ?, Restarted = ?, Status = 1, ExpirDate = ? WHERE ID IN ("
                               "SELECT MAX(ID) FROM Inscriptions WHERE ClientID < 1000000 AND ClientID % ? = 0 AND SubscrID <> ? "
                               "GROUP BY ClientID)"),
            {true, false, kRunDay, step, kChainContractType});
    // The contract type a quarter, and its inscriptions due on the run day.
    execSql(db, QStringLiteral("UPDATE InscrTypes SET MaxPeriod = 3, PeriodUnits = ?, Expdays = 7, ExpPeriodUnits = ?, PaymentPeriod = 1, "
                               "Restart = ?, Contract = ? WHERE ID = ?"),
            {int(kUnitMonths), int(kUnitDays), true, true, kChainContractType});
    execSql(db, QStringLiteral("UPDATE Inscriptions SET Restart = ?, Restarted = ?, Status = 1, ExpirDate = ? WHERE SubscrID = ?"),
            {true, false, kRunDay, kChainContractType});
    execSql(db, QStringLiteral("UPDATE Members SET Days = 0, Reduction = 0"));
    tx.commit();
    c.due = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Inscriptions WHERE Restart = ? AND SubscrID <> ?"), {true, kChainContractType}).toInt();
    c.contractsDue = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Inscriptions WHERE SubscrID = ?"), {kChainContractType}).toInt();
    c.lastAtom = scalar(db, maxId("Reservations")).toLongLong();
    c.lastLine = scalar(db, maxId("ReservDetails")).toLongLong();
    c.lastInvoice = scalar(db, maxId("Invoices")).toLongLong();
    c.lastInvoiceLine = scalar(db, maxId("InvoiceList")).toLongLong();
    c.lastQueue = scalar(db, maxId("printQueue")).toLongLong();
    c.lastInscriptionId = scalar(db, QStringLiteral("SELECT MAX(ID) FROM Inscriptions")).toInt();
    c.lastPaymentId = scalar(db, QStringLiteral("SELECT MAX(ID) FROM MonthlyPayments")).toLongLong();
    execSql(db, QStringLiteral("ANALYZE Inscriptions"));
    std::fprintf(stderr, "%s: %d members, %d inscriptions and %d contracts due on %s\n", qPrintable(c.engine), members, c.due,
                 c.contractsDue, qPrintable(kRunDay.toString(Qt::ISODate)));
}

// Takes the renewals (or the bare rows) back, so that the next iteration finds the same club.
void reset(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("DELETE FROM Inscriptions WHERE ID > ?"), {c.lastInscriptionId});
    execSql(db, QStringLiteral("DELETE FROM MonthlyPayments WHERE ID > ?"), {c.lastPaymentId});
    execSql(db, QStringLiteral("DELETE FROM ContractReserv WHERE InscrID > ?"), {c.lastInscriptionId});
    execSql(db, QStringLiteral("DELETE FROM ReservDetails WHERE ID > ?"), {c.lastLine});
    execSql(db, QStringLiteral("DELETE FROM Reservations WHERE ID > ?"), {c.lastAtom});
    execSql(db, QStringLiteral("DELETE FROM InvoiceList WHERE ID > ?"), {c.lastInvoiceLine});
    execSql(db, QStringLiteral("DELETE FROM Invoices WHERE ID > ?"), {c.lastInvoice});
    execSql(db, QStringLiteral("DELETE FROM printQueue WHERE ID > ?"), {c.lastQueue});
    execSql(db, QStringLiteral("UPDATE Inscriptions SET Restarted = ? WHERE Restart = ? AND Restarted = ?"), {false, true, true});
    execSql(db, QStringLiteral("UPDATE Members SET Days = 0, Reduction = 0 WHERE Days <> 0 OR Reduction <> 0"));
    tx.commit();
}

// The row as stored, without its key and empty values.
WrittenRow written(const QSqlQuery& q, const QString& key) {
    WrittenRow row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
        if (r.fieldName(i).compare(key, Qt::CaseInsensitive) == 0 || q.value(i).isNull()) continue;
        row.columns << r.fieldName(i);
        row.values << q.value(i);
    }
    return row;
}

// Every row as stored, its key included.
std::vector<WrittenRow> storedRows(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    std::vector<WrittenRow> out;
    QSqlQuery q = execSql(db, sql, params);
    while (q.next()) out.push_back(written(q, QString()));
    return out;
}

// What the first contract run wrote: the rows of every table, the old inscriptions it marked and
// the members' days and reduction.
void keepWhatTheContractRunWrote(Club& c) {
    const QSqlDatabase db = c.data->database();
    const QVariantList insAfter{c.lastInscriptionId};
    c.contractRows = {
        {QStringLiteral("Inscriptions"), storedRows(db, QStringLiteral("SELECT * FROM Inscriptions WHERE ID > ? ORDER BY ID"), insAfter)},
        {QStringLiteral("MonthlyPayments"), storedRows(db, QStringLiteral("SELECT * FROM MonthlyPayments WHERE ID > ? ORDER BY ID"), {c.lastPaymentId})},
        {QStringLiteral("Reservations"), storedRows(db, QStringLiteral("SELECT * FROM Reservations WHERE ID > ? ORDER BY ID"), {c.lastAtom})},
        {QStringLiteral("ReservDetails"), storedRows(db, QStringLiteral("SELECT * FROM ReservDetails WHERE ID > ? ORDER BY ID"), {c.lastLine})},
        {QStringLiteral("ContractReserv"), storedRows(db, QStringLiteral("SELECT * FROM ContractReserv WHERE InscrID > ?"), insAfter)},
        {QStringLiteral("Invoices"), storedRows(db, QStringLiteral("SELECT * FROM Invoices WHERE ID > ? ORDER BY ID"), {c.lastInvoice})},
        {QStringLiteral("InvoiceList"), storedRows(db, QStringLiteral("SELECT * FROM InvoiceList WHERE ID > ? ORDER BY ID"), {c.lastInvoiceLine})},
        {QStringLiteral("printQueue"), storedRows(db, QStringLiteral("SELECT * FROM printQueue WHERE ID > ? ORDER BY ID"), {c.lastQueue})},
    };
    c.contractOld.clear();
    c.contractMembers.clear();
    for (QSqlQuery q = execSql(db, QStringLiteral("SELECT ID FROM Inscriptions WHERE SubscrID = ? AND Restarted = ? AND ID <= ?"),
                               {kChainContractType, true, c.lastInscriptionId});
         q.next();)
        c.contractOld.push_back(q.value(0).toInt());
    for (QSqlQuery q = execSql(db, QStringLiteral("SELECT Number, Days, Reduction FROM Members WHERE Number IN (SELECT ClientID FROM "
                                                  "Inscriptions WHERE ID > ?)"),
                               insAfter);
         q.next();)
        c.contractMembers.push_back({q.value(0).toInt(), {q.value(1), q.value(2)}});
    QStringList counts;
    for (const Club::Table& t : c.contractRows) counts << QStringLiteral("%1 %2").arg(t.rows.size()).arg(t.name);
    std::fprintf(stderr, "%s: the contract run wrote %s\n", qPrintable(c.engine), qPrintable(counts.join(QStringLiteral(", "))));
}

// What the first run wrote: each new inscription (by the old one it renews), its payment rows
// and its member's days and reduction.
void keepWhatTheRunWrote(Club& c) {
    const QSqlDatabase db = c.data->database();
    std::map<int, size_t> byNew;
    std::map<int, int> oldOf;  // client -> the due inscription renewed
    QSqlQuery o = execSql(db, QStringLiteral("SELECT ClientID, ID FROM Inscriptions WHERE Restart = ? AND Restarted = ? AND ID <= ?"),
                          {true, true, c.lastInscriptionId});
    while (o.next()) oldOf[o.value(0).toInt()] = o.value(1).toInt();
    QSqlQuery q = execSql(db, QStringLiteral("SELECT * FROM Inscriptions WHERE ID > ? ORDER BY ID"), {c.lastInscriptionId});
    while (q.next()) {
        Club::Renewed r;
        r.member = q.value(QStringLiteral("ClientID")).toInt();
        r.oldId = oldOf[r.member];
        r.inscription = written(q, QStringLiteral("ID"));
        byNew[q.value(QStringLiteral("ID")).toInt()] = c.renewed.size();
        c.renewed.push_back(std::move(r));
    }
    QSqlQuery p = execSql(db, QStringLiteral("SELECT * FROM MonthlyPayments WHERE ID > ? ORDER BY ID"), {c.lastPaymentId});
    while (p.next()) {
        const auto it = byNew.find(p.value(QStringLiteral("OrderNoSubscrID")).toInt());
        if (it == byNew.end()) throw std::runtime_error("a payment row of no new inscription");
        c.renewed[it->second].payments.push_back(written(p, QStringLiteral("ID")));
    }
    size_t payments = 0;
    for (const Club::Renewed& r : c.renewed) payments += r.payments.size();
    std::fprintf(stderr, "%s: the run wrote %zu inscriptions and %zu payment rows\n", qPrintable(c.engine), c.renewed.size(), payments);
    for (Club::Renewed& r : c.renewed) {
        QSqlQuery m = execSql(db, QStringLiteral("SELECT Days, Reduction FROM Members WHERE Number = ?"), {r.member});
        if (m.next()) {
            r.days = m.value(0);
            r.reduction = m.value(1);
        }
    }
}

void job(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        WorkstationSettings s;
        for (auto _ : state) {
            RenewalRequest r;
            r.Date = r.today = kRunDay;
            r.chunk = kChunk;
            const RenewalResult out = RenewInscriptions(*c.data, r, s);
            if (out.newInscriptions != c.due) throw std::runtime_error("not every due inscription was renewed");
            state.PauseTiming();
            if (c.renewed.empty()) keepWhatTheRunWrote(c);
            reset(c);
            state.ResumeTiming();
        }
        state.counters["renewed"] = c.due;
    });
}

// The same rows on statements prepared once, a transaction per chunk; nothing read, nothing
// decided. The payment rows point at the new inscription as its insert numbered it.
void bare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        if (c.renewed.empty()) throw std::runtime_error("the job runs first");
        const QSqlDatabase db = c.data->database();
        const Dialect& d = c.data->dialect();
        std::map<QString, std::unique_ptr<PreparedStatement>> inserts;
        auto insertOf = [&](const char* table, const WrittenRow& row, bool returning) -> PreparedStatement& {
            QStringList cols;
            for (const QString& col : row.columns) cols << d.ident(col);
            QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(d.ident(QString::fromLatin1(table)), cols.join(QStringLiteral(", ")),
                                   QStringList(int(cols.size()), QStringLiteral("?")).join(QStringLiteral(", ")));
            if (returning && d.isPostgres()) sql += QStringLiteral(" RETURNING ") + d.ident(QStringLiteral("ID"));
            auto& s = inserts[sql];
            if (!s) s = std::make_unique<PreparedStatement>(db, sql);
            return *s;
        };
        PreparedStatement claim(db, QStringLiteral("UPDATE Inscriptions SET Restarted = ? WHERE ID = ?"));
        PreparedStatement member(db, QStringLiteral("UPDATE Members SET Days = ?, Reduction = ? WHERE Number = ?"));
        // The statements are prepared and the values laid out before the clock runs.
        struct Planned {
            PreparedStatement* inscription = nullptr;
            std::vector<std::pair<PreparedStatement*, QVariantList>> payments;
            int keyAt = 0;  // where the payment rows take the new inscription's key
        };
        std::vector<Planned> plans;
        for (const Club::Renewed& r : c.renewed) {
            Planned p;
            p.inscription = &insertOf("Inscriptions", r.inscription, true);
            for (const WrittenRow& w : r.payments) {
                p.keyAt = int(w.columns.indexOf(QRegularExpression(QStringLiteral("^OrderNoSubscrID$"),
                                                                   QRegularExpression::CaseInsensitiveOption)));
                if (p.keyAt < 0) throw std::runtime_error("a payment row without its inscription");
                p.payments.emplace_back(&insertOf("MonthlyPayments", w, false), w.values);
            }
            plans.push_back(std::move(p));
        }
        for (auto _ : state) {
            for (size_t from = 0; from < c.renewed.size(); from += kChunk) {
                Transaction tx(db);
                for (size_t i = from; i < std::min(c.renewed.size(), from + kChunk); ++i) {
                    const Club::Renewed& r = c.renewed[i];
                    Planned& p = plans[i];
                    claim.exec({true, r.oldId});
                    QSqlQuery& q = p.inscription->exec(r.inscription.values);
                    QVariant id;
                    if (d.isPostgres()) {
                        if (q.next()) id = q.value(0);
                    } else {
                        id = q.lastInsertId();
                    }
                    for (auto& [statement, values] : p.payments) {
                        values[p.keyAt] = id;
                        statement->exec(values);
                    }
                    member.exec({r.days, r.reduction, r.member});
                }
                tx.commit();
            }
            state.PauseTiming();
            reset(c);
            state.ResumeTiming();
        }
    });
}

// The contract run as the renewal window starts it for contract types: every question answered
// yes (none is asked of the chain's slots, all still offered).
void contractJob(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        WorkstationSettings s;
        RenewalHooks hooks;
        hooks.ask = [](int, const QStringList&) { return true; };
        for (auto _ : state) {
            RenewalRequest r;
            r.ContractsOnly = true;
            r.Date = r.today = kRunDay;
            r.chunk = kChunk;
            const RenewalResult out = RenewInscriptions(*c.data, r, s, hooks);
            if (out.newInscriptions != c.contractsDue) throw std::runtime_error(QStringLiteral("%1 of the %2 contract inscriptions were renewed (%3 selected, %4 refused)").arg(out.newInscriptions).arg(c.contractsDue).arg(out.selected).arg(out.refused.size()).toStdString());
            state.PauseTiming();
            if (c.contractRows.empty()) keepWhatTheContractRunWrote(c);
            reset(c);
            state.ResumeTiming();
        }
        state.counters["renewed"] = c.contractsDue;
    });
}

// The same rows inserted as stored, on statements prepared once, and the same updates; as many
// transactions as the job's chunks, each a like share of the rows.
void contractBare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        if (c.contractRows.empty()) throw std::runtime_error("the contract job runs first");
        const QSqlDatabase db = c.data->database();
        const Dialect& d = c.data->dialect();
        std::map<QString, std::unique_ptr<PreparedStatement>> statements;
        std::vector<std::pair<PreparedStatement*, QVariantList>> writes;
        for (const Club::Table& t : c.contractRows)
            for (const WrittenRow& row : t.rows) {
                QStringList cols;
                for (const QString& col : row.columns) cols << d.ident(col);
                const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(d.ident(t.name), cols.join(QStringLiteral(", ")),
                                             QStringList(int(cols.size()), QStringLiteral("?")).join(QStringLiteral(", ")));
                auto& st = statements[sql];
                if (!st) st = std::make_unique<PreparedStatement>(db, sql);
                writes.emplace_back(st.get(), row.values);
            }
        PreparedStatement claim(db, QStringLiteral("UPDATE Inscriptions SET Restarted = ? WHERE ID = ?"));
        PreparedStatement member(db, QStringLiteral("UPDATE Members SET Days = ?, Reduction = ? WHERE Number = ?"));
        for (int id : c.contractOld) writes.emplace_back(&claim, QVariantList{true, id});
        for (const auto& [number, values] : c.contractMembers) writes.emplace_back(&member, QVariantList{values.first, values.second, number});
        const size_t chunks = std::max<size_t>(1, (size_t(c.contractsDue) + kChunk - 1) / kChunk);
        const size_t per = std::max<size_t>(1, (writes.size() + chunks - 1) / chunks);
        for (auto _ : state) {
            for (size_t from = 0; from < writes.size(); from += per) {
                Transaction tx(db);
                for (size_t i = from; i < std::min(writes.size(), from + per); ++i) writes[i].first->exec(writes[i].second);
                tx.commit();
            }
            state.PauseTiming();
            reset(c);
            state.ResumeTiming();
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_renewal_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare run{"monthly renewal", runAs<Club>(job), runAs<Club>(bare), benchmark::kMillisecond, 3};
    run.goal = 3;
    plan.runs.push_back(run);
    JobAgainstBare contracts{"contract renewal", runAs<Club>(contractJob), runAs<Club>(contractBare), benchmark::kMillisecond, 3};
    contracts.goal = 3;
    plan.runs.push_back(contracts);
    return runJobsAgainstBare(argc, argv, plan);
}
