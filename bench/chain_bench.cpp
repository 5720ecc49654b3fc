// The desk's jobs on a generated club chain, each beside the bare SQL it needs, on the same data
// in the same run: the table at the end gives their times and the ratio job / bare.
//
// The chain comes from veldesk_generate_chain (scripts/generate-chain); scripts/bench runs this
// on SQLite and, when VELDESK_TEST_PG names a server, on PostgreSQL:
//   VELDESK_BENCH_SQLITE=<program folder of the chain>
//   VELDESK_BENCH_PG="host=... port=... user=... dbname=..."  VELDESK_BENCH_PG_DATABASE=<chain database>
//
// The saves commit, on both sides, as the desk commits them: run this on a copy of the chain.
// What they add (members, detail rows, log lines) is taken away after each run, untimed. The
// delete runs inside a transaction rolled back at the end of each iteration, on both sides.
#include "bench/bench_support.h"
#include "app/logic_hooks.h"
#include "bench/chain_data.h"

#include "ledger/dues.h"
#include "core/base/app_paths.h"
#include "core/base/shared_codes.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_handles.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "members/member_lookups.h"
#include "members/member_store.h"
#include "memberships/inscription_validity.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

// ---- the chain of one engine ----

struct Chain {
    QString engine;  // "SQLite", "PostgreSQL"
    std::unique_ptr<TData> data;
    int members = 0;
    QDate today;
};
std::vector<std::unique_ptr<Chain>> g_chains;

// A member number for iteration i: spread over the whole chain, never the same twice in a row.
int memberFor(const Chain& c, qint64 i) { return int((quint64(i) * 7919ULL) % quint64(c.members)) + 1; }

// Bare SQL: statements prepared once on the connection and run again with new values, read with
// nothing in between; what the job would cost if it sent only what it must.
class Bare {
public:
    explicit Bare(QSqlDatabase db) : db_(std::move(db)) {}
    QSqlQuery& run(const QString& sql, const QVariantList& values) {
        auto it = statements_.find(sql);
        if (it == statements_.end()) {
            auto q = std::make_unique<QSqlQuery>(db_);
            q->setForwardOnly(true);
            if (!q->prepare(sql)) throw std::runtime_error(q->lastError().text().toStdString() + " in " + sql.toStdString());
            it = statements_.emplace(sql, std::move(q)).first;
        }
        QSqlQuery& q = *it->second;
        if (q.isActive()) q.finish();
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values.at(i));
        if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString() + " in " + sql.toStdString());
        return q;
    }
    QVariant value(const QString& sql, const QVariantList& values) {
        QSqlQuery& q = run(sql, values);
        QVariant v = q.next() ? q.value(0) : QVariant();
        q.finish();
        return v;
    }
    void direct(const QString& sql) {
        QSqlQuery q(db_);
        if (!q.exec(sql)) throw std::runtime_error(q.lastError().text().toStdString() + " in " + sql.toStdString());
    }

private:
    QSqlDatabase db_;
    std::map<QString, std::unique_ptr<QSqlQuery>> statements_;
};

// A transaction of bare SQL, rolled back when it ends (the job's outer guard does the same).
class BareTransaction {
public:
    BareTransaction(Bare& bare, bool immediate = false) : bare_(bare) {
        bare_.direct(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    }
    ~BareTransaction() {
        try {
            bare_.direct(committed_ ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        } catch (const std::exception& e) {
            // A destructor must not throw; a failed end leaves the benchmark's figures in doubt.
            std::fprintf(stderr, "the bare transaction did not end: %s\n", e.what());
        }
    }
    void commit() { committed_ = true; }

private:
    Bare& bare_;
    bool committed_ = false;
};

// ---- member look-ups ----

void lookupJob(benchmark::State& state, Chain& c, int kind) {
    guarded(state, [&] {
        qint64 i = 0;
        for (auto _ : state) {
            const int n = memberFor(c, ++i);
            std::optional<int> found;
            if (kind == 0) found = FindMemberByNumber(*c.data, n);
            else if (kind == 1) found = FindMemberByCardCode(*c.data, chainCardCode(n));
            else found = FindMemberByBarcode(*c.data, chainBarcode(n));
            if (!found || *found != n) throw std::runtime_error("member not found");
        }
    });
}

void lookupBare(benchmark::State& state, Chain& c, int kind) {
    guarded(state, [&] {
        Bare bare(c.data->database());
        static const char* const kWhere[] = {"Number = ?", "FSNo = ?", "BarCode = ?"};
        const QString sql = QStringLiteral("SELECT Number FROM Members WHERE %1").arg(QLatin1String(kWhere[kind]));
        qint64 i = 0;
        for (auto _ : state) {
            const int n = memberFor(c, ++i);
            const QVariant key = kind == 0 ? QVariant(n) : kind == 1 ? QVariant(chainCardCode(n)) : QVariant(chainBarcode(n));
            if (bare.value(sql, {key}).toInt() != n) throw std::runtime_error("member not found");
        }
    });
}

// ---- the amount due ----

void duesJob(benchmark::State& state, Chain& c) {
    guarded(state, [&] {
        const QDateTime now(c.today, QTime(12, 0));
        qint64 i = 0;
        for (auto _ : state) benchmark::DoNotOptimize(GetClientAmountDue(*c.data, memberFor(c, ++i), now));
    });
}

// Every sum the job must read, in the round trips it takes: the member's row once with his two
// balances, his open booked payments and instalments, the memberships without and with a payment
// row and the bookings due in one statement; then, only while his minutes are a debt, what coming
// bookings borrowed. Each value fetched. The constant codes are literals, as the job writes them.
void duesBare(benchmark::State& state, Chain& c) {
    guarded(state, [&] {
        Bare bare(c.data->database());
        const QString sql = QStringLiteral(
            "SELECT m.Amount, m.Minutes, "
            "(SELECT SUM(AmountInclVat - COALESCE(AmountPaid, 0)) FROM BookedPayments WHERE PersNo = ? AND PaymentStatus = 0 AND Type <> 3), "
            "(SELECT SUM(AmountInclVAT - COALESCE(AmountPaid, 0)) FROM MonthlyPayments WHERE ClientID = ? AND Booked = false "
            " AND ActDate <= ? AND DateAfter = false), "
            "(SELECT SUM(AmountInclVat2 - COALESCE(Amountpaid, 0)) FROM MemberShips s WHERE ClientID = ? AND StartPayDate <= ? "
            " AND NOT EXISTS (SELECT 1 FROM MonthlyPayments p WHERE p.Type = 3 AND p.OrderNoSubscrID = s.ID)), "
            "(SELECT SUM(b.AmountInclVat - COALESCE(b.AmountPaid, 0)) FROM BookedPayments b WHERE b.PersNo = ? AND b.Type = 3 "
            " AND b.PaymentStatus = 0 AND EXISTS (SELECT 1 FROM MonthlyPayments p WHERE p.Type = 3 AND p.OrderNoSubscrID = b.SubsOrderNo)), "
            "(SELECT SUM(rd.QtyBooked * rd.Price) FROM ReservDetails rd WHERE rd.CliType = 0 AND rd.CliNum = ? AND rd.Status IN (2, 0, 3, 6) "
            " AND rd.Price <> 0 AND EXISTS (SELECT 1 FROM Resourses r WHERE r.ID = rd.ResID) AND ((rd.Status = 2 AND rd.TopayAfterCancel = 1) "
            " OR ((rd.Status = 0 OR rd.Status = 3 OR (rd.Status = 6 AND rd.ResType = 0)) AND (rd.ResDate < ? OR (rd.ResDate = ? AND rd.StartTime <= ?))))) "
            "FROM (SELECT 1 AS one) client LEFT JOIN Members m ON m.Number = ?");
        const QString borrowed = QStringLiteral("SELECT SUM(BorrMoney) FROM ReservDetails WHERE CliNum = ? AND ResDate > ?");
        const QDate today = c.today;
        const QTime deadline(12, 0);  // ConfirmResHours 0
        qint64 i = 0;
        for (auto _ : state) {
            const int n = memberFor(c, ++i);
            QSqlQuery& q = bare.run(sql, {n, n, today, n, today, n, n, today, today, deadline, n});
            if (!q.next()) throw std::runtime_error("no row of sums");
            for (int v = 0; v < 7; ++v) benchmark::DoNotOptimize(q.value(v));
            const bool creditDebt = q.value(1).toDouble() < 0;
            q.finish();
            if (creditDebt) benchmark::DoNotOptimize(bare.value(borrowed, {n, today}));
        }
    });
}

// ---- the inscription that entitles a member ----

void validInscriptionJob(benchmark::State& state, Chain& c) {
    guarded(state, [&] {
        qint64 i = 0;
        for (auto _ : state) benchmark::DoNotOptimize(HasValidInscription(*c.data, memberFor(c, ++i), c.today));
    });
}

// The member's inscriptions through the index of his list (ClientID, StartDate), every row read
// with the columns the validity rule looks at, and nothing decided.
void validInscriptionBare(benchmark::State& state, Chain& c) {
    guarded(state, [&] {
        Bare bare(c.data->database());
        const QString sql = QStringLiteral(
            "SELECT ID, Type, SubscrID, ClientID, StartDate, EndDate, ExpirDate, MaxVisits, VisitsDone, BonusDays, Status, Restart "
            "FROM Inscriptions WHERE ClientID = ? ORDER BY ClientID, StartDate");
        qint64 i = 0;
        for (auto _ : state) {
            QSqlQuery& q = bare.run(sql, {memberFor(c, ++i)});
            int rows = 0;
            while (q.next()) {
                for (int k = 0; k < 12; ++k) benchmark::DoNotOptimize(q.value(k));
                ++rows;
            }
            benchmark::DoNotOptimize(rows);
            q.finish();
        }
    });
}

// ---- member saves, committed as the desk commits them, and the delete, rolled back ----

// A transaction of bare SQL that takes the write lock first on SQLite, as the program's guard
// does, and commits when told (the saves) or else rolls back (the delete).
BareTransaction writeTransaction(Bare& bare, const Chain& c) { return BareTransaction(bare, !c.data->dialect().isPostgres()); }

// What a run of saves added to the chain, taken away after the run, untimed: the members above
// the chain's own, their detail rows and the log lines written since the run began. The phone
// numbers an edit run wrote stay (the chain is a copy).
class SavesUndone {
public:
    explicit SavesUndone(Chain& c) : c_(c) {
        lastLog_ = scalar(c.data->database(), QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM EditAccess")).toLongLong();
    }
    ~SavesUndone() {
        try {
            const QSqlDatabase db = c_.data->database();
            Transaction tx(db);
            for (const QString& component : MemberStore(*c_.data).memberDetailComponents()) {
                const TableHandle* h = c_.data->handle(component);
                execSql(db, QStringLiteral("DELETE FROM %1 WHERE %2 > ?").arg(h->table, h->detailColumns.first()), {c_.members});
            }
            execSql(db, QStringLiteral("DELETE FROM Members WHERE Number > ?"), {c_.members});
            execSql(db, QStringLiteral("DELETE FROM EditAccess WHERE ID > ?"), {lastLog_});
            tx.commit();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "what the saves added stays: %s\n", e.what());
        }
    }

private:
    Chain& c_;
    qint64 lastLog_ = 0;
};

// What the desk types for a new member i.
void fillNewMember(MemberDraft& m, const Chain& c, qint64 i) {
    m.set(QStringLiteral("Name"), QStringLiteral("Nora"));
    m.set(QStringLiteral("Lastname"), QStringLiteral("Benchmark %1").arg(i));
    m.set(QStringLiteral("Sex"), 1);
    m.set(QStringLiteral("BirthDate"), QDate(1980 + int(i % 30), 1 + int(i % 12), 1 + int(i % 28)));
    m.set(QStringLiteral("EMail"), QStringLiteral("nora.bench%1@mail.example").arg(i));
    m.set(QStringLiteral("IDMethod"), chainIdMethod(c.members + int(i)));  // no member's yet
    m.set(QStringLiteral("Phone"), QStringLiteral("0470123456"));
    m.set(QStringLiteral("City"), QStringLiteral("Gent"));
}

// The form opened and the member saved, committed.
void newMemberJob(benchmark::State& state, Chain& c) {
    guarded(state, [&] {
        SavesUndone undo(c);
        MemberStore store(*c.data);
        qint64 i = 0;
        for (auto _ : state) {
            MemberDraft m = store.newMember();
            fillNewMember(m, c, ++i);
            if (!store.save(m).saved) throw std::runtime_error("the new member was refused");
        }
    });
}

// The statements a new member needs at the least: the club's row his defaults come from; then in
// one transaction, committed, his two numbers drawn, the two duplicate tests (his e-mail is tested
// only with a portal password, which he has not typed), his row, the log line and the detail rows
// that hold something (his contract's tariff, the skin type of his identification number).
void newMemberBare(benchmark::State& state, Chain& c) {
    guarded(state, [&] {
        SavesUndone undo(c);
        const QSqlDatabase db = c.data->database();
        Bare bare(db);
        const Catalogue& cat = c.data->catalogue();
        QStringList memberCols, marks;
        for (const ColumnDef& col : cat.table(QStringLiteral("Members"))->columns) {
            memberCols << c.data->dialect().ident(col.name);
            marks << QStringLiteral("?");
        }
        const QString insertMember = QStringLiteral("INSERT INTO Members (%1) VALUES (%2)").arg(memberCols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        const int memberColumns = int(memberCols.size());
        const int registration = scalar(db, QStringLiteral("SELECT MIN(ID) FROM Registration")).toInt();
        qint64 i = 0;
        for (auto _ : state) {
            ++i;
            bare.run(QStringLiteral("SELECT ClubID, CountryCode, Province FROM Registration WHERE ID = ?"), {registration}).finish();
            BareTransaction tx = writeTransaction(bare, c);
            const int number = bare.value(QStringLiteral("UPDATE IDS SET membNumber = membNumber + 1 RETURNING membNumber"), {}).toInt();
            bare.value(QStringLiteral("UPDATE IDS SET maxNo = maxNo + 1 RETURNING maxNo"), {});
            bare.run(QStringLiteral("SELECT IDMethod, Name, Lastname FROM Members WHERE Number <> ? AND BirthDate = ? ORDER BY Number"),
                     {number, QDate(1980 + int(i % 30), 1 + int(i % 12), 1 + int(i % 28))}).finish();
            bare.value(QStringLiteral("SELECT Number FROM Members WHERE IDMethod = ? AND Number <> ?"), {chainIdMethod(c.members + int(i)), number});
            QVariantList row;
            row.reserve(memberColumns);
            for (int k = 0; k < memberColumns; ++k) row << QVariant();
            row[0] = number;
            bare.run(insertMember, row);
            bare.run(QStringLiteral("INSERT INTO EditAccess (ClientNo, EditDate, UserID, UserName, Operation) VALUES (?, ?, ?, ?, ?)"),
                     {number, QDateTime::currentDateTime(), 5, QStringLiteral("Clerk"), QStringLiteral("new")});
            bare.run(QStringLiteral("INSERT INTO MembContracts (ID, HTarif, SpecRisk) VALUES (?, ?, ?)"), {number, 7.5, false});
            bare.run(QStringLiteral("INSERT INTO Tanning (PersNo, SkinType) VALUES (?, ?)"), {number, 1});
            tx.commit();
        }
    });
}

// A changed phone number saved, committed.
void editJob(benchmark::State& state, Chain& c) {
    guarded(state, [&] {
        SavesUndone undo(c);
        MemberStore store(*c.data);
        qint64 i = 0;
        for (auto _ : state) {
            const int n = memberFor(c, ++i);
            std::optional<MemberDraft> m = store.editMember(n);
            if (!m) throw std::runtime_error("no such member");
            m->set(QStringLiteral("Phone"), QStringLiteral("0470%1").arg(i % 1000000, 6, 10, QLatin1Char('0')));
            if (m->value(QStringLiteral("Sex")).isNull()) m->set(QStringLiteral("Sex"), 0);
            const MemberSaveResult r = store.save(*m);
            // A generated member may share name and birth date with another: the save refuses, as
            // the desk would, after the same look-ups.
            benchmark::DoNotOptimize(r.saved);
        }
    });
}

// An edit at the least: the member and his detail rows read (the form shows them), the duplicate
// tests (his e-mail only with a portal password), and in one transaction, committed, the changed
// field and the edit date written and the log line.
void editBare(benchmark::State& state, Chain& c) {
    guarded(state, [&] {
        SavesUndone undo(c);
        Bare bare(c.data->database());
        // The detail rows an edit reads, as the member store lists them.
        QStringList detailReads;
        for (const QString& component : MemberStore(*c.data).memberDetailComponents()) {
            const TableHandle* h = c.data->handle(component);
            detailReads << QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(h->table, h->detailColumns.first());
        }
        qint64 i = 0;
        for (auto _ : state) {
            const int n = memberFor(c, ++i);
            QSqlQuery& m = bare.run(QStringLiteral("SELECT * FROM Members WHERE Number = ?"), {n});
            if (!m.next()) throw std::runtime_error("no such member");
            const QSqlRecord rec = m.record();
            const QVariant email = m.value(rec.indexOf(QStringLiteral("email"))), birth = m.value(rec.indexOf(QStringLiteral("birthdate")));
            const QVariant idMethod = m.value(rec.indexOf(QStringLiteral("idmethod")));
            const bool password = !m.value(rec.indexOf(QStringLiteral("password"))).toString().isEmpty();
            m.finish();
            for (const QString& sql : detailReads) bare.run(sql, {n}).finish();
            if (password && !email.toString().isEmpty())
                bare.run(QStringLiteral("SELECT Password FROM Members WHERE EMail = ? AND Number <> ?"), {email, n}).finish();
            bare.run(QStringLiteral("SELECT IDMethod, Name, Lastname FROM Members WHERE Number <> ? AND BirthDate = ? ORDER BY Number"), {n, birth}).finish();
            bare.value(QStringLiteral("SELECT Number FROM Members WHERE IDMethod = ? AND Number <> ?"), {idMethod, n});
            BareTransaction tx = writeTransaction(bare, c);
            bare.run(QStringLiteral("UPDATE Members SET Phone = ?, EditDate = ? WHERE Number = ?"), {QStringLiteral("0470%1").arg(i), c.today, n});
            bare.run(QStringLiteral("INSERT INTO EditAccess (ClientNo, EditDate, UserID, UserName, Operation) VALUES (?, ?, ?, ?, ?)"),
                     {n, QDateTime::currentDateTime(), 5, QStringLiteral("Clerk"), QStringLiteral("edit")});
            tx.commit();
        }
    });
}

void deleteJob(benchmark::State& state, Chain& c) {
    guarded(state, [&] {
        MemberStore store(*c.data);
        qint64 i = 0;
        for (auto _ : state) {
            Transaction outer(c.data->database());
            // A member who still owes or is expected is refused after the checks: that counts too.
            const MemberDeleteResult r = store.deleteMember(memberFor(c, ++i));
            if (!r.deleted && !r.open.any()) throw std::runtime_error("no such member");
        }
    });
}

// A delete at the least: each member detail table and the tables of his fingers and minutes
// card by his key, his copy among the prospects, his row.
void deleteBare(benchmark::State& state, Chain& c) {
    guarded(state, [&] {
        const Dialect& d = c.data->dialect();
        Bare bare(c.data->database());
        QStringList deletes;
        for (const TableHandle& h : tableHandles())
            if (h.master == QLatin1String("tMembers") && (h.tag == 1 || h.tag == 2) && !h.detailColumns.isEmpty())
                deletes << h.deleteForMasterSql(d);
        deletes << QStringLiteral("DELETE FROM KELVO WHERE Number = ?") << QStringLiteral("DELETE FROM MinuteCard WHERE ClientID = ?");
        qint64 i = 0;
        for (auto _ : state) {
            const int n = memberFor(c, ++i);
            BareTransaction tx(bare);
            QSqlQuery& m = bare.run(QStringLiteral("SELECT Number, Lastname, Name FROM Members WHERE Number = ?"), {n});
            if (!m.next()) throw std::runtime_error("no such member");
            const QVariant last = m.value(1), name = m.value(2);
            m.finish();
            for (const QString& sql : deletes) bare.run(sql, {n});
            bare.value(QStringLiteral("SELECT 1 FROM prospects WHERE Number = ?"), {n});
            bare.run(QStringLiteral("INSERT INTO prospects (Number, Lastname, Name) VALUES (?, ?, ?)"), {n, last, name});
            bare.run(QStringLiteral("DELETE FROM Members WHERE Number = ?"), {n});
        }
    });
}

// ---- number draws ----

// Every number the job draws, by chain: none may come twice, however many connections draw.
QMutex g_drawnMutex;
std::set<std::pair<const Chain*, int>> g_drawn;
bool g_duplicate = false;

void noteDrawn(const Chain& c, int n) {
    QMutexLocker lock(&g_drawnMutex);
    if (!g_drawn.insert({&c, n}).second) g_duplicate = true;
}

// The connection a draw runs on: the data module's own, or with several threads one of each
// thread's own from the data module, closed and removed when the thread's run ends (the
// benchmark starts new threads for every run).
class DrawConnection {
public:
    DrawConnection(benchmark::State& state, Chain& c)
        : shared_(state.threads() == 1), db_(shared_ ? c.data->database() : c.data->connectionForThread(QStringLiteral("bench-draw"))) {}
    ~DrawConnection() {
        if (shared_) return;
        const QString name = db_.connectionName();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    const QSqlDatabase& db() const { return db_; }

private:
    bool shared_;
    QSqlDatabase db_;
};

void drawJob(benchmark::State& state, Chain& c) {
    DrawConnection conn(state, c);
    guarded(state, [&] {
        for (auto _ : state) noteDrawn(c, GetNextMemberNumber(conn.db()));
        if (g_duplicate) state.SkipWithError("a number was drawn twice");
    });
}

void drawBare(benchmark::State& state, Chain& c) {
    DrawConnection conn(state, c);
    guarded(state, [&] {
        // The least a draw can be: one statement that raises the counter and returns it.
        Bare bare(conn.db());
        for (auto _ : state)
            benchmark::DoNotOptimize(bare.value(QStringLiteral("UPDATE IDS SET membNumber = membNumber + 1 RETURNING membNumber"), {}));
    });
}

// The first draw after an import: the counter stands `lag` numbers behind the members.
std::string laggingDrawName(const Chain& c) { return "first draw after an import, lag " + std::to_string(c.members); }

void laggingDrawJob(benchmark::State& state, Chain& c) {
    guarded(state, [&] {
        const QSqlDatabase db = c.data->database();
        const int lag = int(state.range(0));
        for (auto _ : state) {
            state.PauseTiming();
            const int top = scalar(db, QStringLiteral("SELECT MAX(Number) FROM Members")).toInt();
            execSql(db, QStringLiteral("UPDATE IDS SET membNumber = ?"), {top - lag});
            state.ResumeTiming();
            if (GetNextMemberNumber(db) != top + 1) throw std::runtime_error("the draw did not catch up");
        }
        execSql(db, QStringLiteral("UPDATE IDS SET membNumber = (SELECT MAX(Number) FROM Members)"));
    });
}

// ---- the report ----

// Collects the times of every run and prints the comparison table at the end.
class Collector : public benchmark::ConsoleReporter {
public:
    struct Result {
        double microseconds = 0;
        std::string error;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            Result& res = results[r.benchmark_name()];
            if (r.error_occurred) res.error = r.error_message;
            else res.microseconds = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1000.0
                                                              : r.time_unit == benchmark::kNanosecond ? 0.001 : 1.0);
        }
    }
    std::map<std::string, Result> results;
};

struct Job {
    const char* name;
    void (*job)(benchmark::State&, Chain&);
    void (*bare)(benchmark::State&, Chain&);
    int threads;
};

void lookupNumberJob(benchmark::State& s, Chain& c) { lookupJob(s, c, 0); }
void lookupNumberBare(benchmark::State& s, Chain& c) { lookupBare(s, c, 0); }
void lookupCardJob(benchmark::State& s, Chain& c) { lookupJob(s, c, 1); }
void lookupCardBare(benchmark::State& s, Chain& c) { lookupBare(s, c, 1); }
void lookupBarcodeJob(benchmark::State& s, Chain& c) { lookupJob(s, c, 2); }
void lookupBarcodeBare(benchmark::State& s, Chain& c) { lookupBare(s, c, 2); }

const Job kJobs[] = {
    {"member by number", lookupNumberJob, lookupNumberBare, 1},
    {"member by card code", lookupCardJob, lookupCardBare, 1},
    {"member by bar code", lookupBarcodeJob, lookupBarcodeBare, 1},
    {"amount due", duesJob, duesBare, 1},
    {"valid inscription", validInscriptionJob, validInscriptionBare, 1},
    {"new-member save", newMemberJob, newMemberBare, 1},
    {"edit save", editJob, editBare, 1},
    {"member delete", deleteJob, deleteBare, 1},
    {"number draw", drawJob, drawBare, 1},
    {"number draw, 8 connections", drawJob, drawBare, 8},
};

// The statements a save sends, counted by the sql layer, with the statement cache on (after a
// first save) and off (each statement prepared, run and given up); the new-member save (the form
// opened and saved) and the edit save (the member read, his phone changed, saved). With `trace`
// each statement of the second save with the cache on is printed. What the saves add is taken
// away afterwards.
void countSaveStatements(Chain& c, bool edit, qint64 counts[2], bool trace) {
    SavesUndone undo(c);
    MemberStore store(*c.data);
    const QString conn = c.data->database().connectionName();
    for (int pass = 0; pass < 2; ++pass) {
        setStatementCacheEnabled(pass == 0);
        for (int warm = 0; warm < 2; ++warm) {
            const StatementCounts before = statementCounts(conn);
            if (trace && pass == 0 && warm == 1)
                setStatementObserver([](const QSqlDatabase&, const QString& sql, const QVariantList& params) {
                    std::printf("    %s%s\n", qPrintable(sql.left(150)), params.isEmpty() ? " (direct)" : "");
                });
            if (edit) {
                std::optional<MemberDraft> m = store.editMember(memberFor(c, 1000 + warm));
                if (m) {
                    m->set(QStringLiteral("Phone"), QStringLiteral("0470%1").arg(pass * 2 + warm));
                    if (m->value(QStringLiteral("Sex")).isNull()) m->set(QStringLiteral("Sex"), 0);
                    store.save(*m);
                }
            } else {
                MemberDraft m = store.newMember();
                fillNewMember(m, c, 1000 + warm);
                store.save(m);
            }
            setStatementObserver({});
            counts[pass] = statementCounts(conn).roundTrips() - before.roundTrips();
        }
    }
    setStatementCacheEnabled(true);
}

void openChains(const QString& runtime) {
    setRuntimeFolder(runtime);
    const QString sqlite = qEnvironmentVariable("VELDESK_BENCH_SQLITE");
    if (!sqlite.isEmpty()) {
        auto c = std::make_unique<Chain>();
        c->engine = QStringLiteral("SQLite");
        setProgramFolder(sqlite);
        setIniFilePath(sqlite + QStringLiteral("/VLINI.INI"));
        c->data = std::make_unique<TData>();
        installLogicHooks(c->data->hooks());
        c->data->open(sqlite, sqlite + QStringLiteral("/Data"), DatabaseSettings());
        g_chains.push_back(std::move(c));
    }
    const QString pg = qEnvironmentVariable("VELDESK_BENCH_PG");
    if (!pg.isEmpty()) {
        ChainTarget t;
        t.engine = Engine::PostgreSQL;
        t.conninfo = pg;
        t.database = qEnvironmentVariable("VELDESK_BENCH_PG_DATABASE", QStringLiteral("veldesk_chain"));
        auto c = std::make_unique<Chain>();
        c->engine = QStringLiteral("PostgreSQL");
        c->data = std::make_unique<TData>();
        installLogicHooks(c->data->hooks());
        c->data->open(runtime, runtime + QStringLiteral("/Data"), settingsOf(t));
        g_chains.push_back(std::move(c));
    }
    for (auto& c : g_chains) {
        c->members = scalar(c->data->database(), QStringLiteral("SELECT MAX(Number) FROM Members")).toInt();
        c->today = QDate::currentDate();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir runtime;
    try {
        openChains(runtime.path());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the chain cannot be opened: %s\n", e.what());
        return 1;
    }
    if (g_chains.empty()) {
        std::fprintf(stderr, "no chain: set VELDESK_BENCH_SQLITE and/or VELDESK_BENCH_PG (see scripts/bench)\n");
        return 2;
    }
    ws() = WorkstationSettings();
    CurrentUser().Number = 5;
    CurrentUser().Name = QStringLiteral("Clerk");
    CurrentUser().AccessLevel = 3;

    for (auto& c : g_chains) {
        Chain* chain = c.get();
        for (const Job& j : kJobs) {
            for (int bare = 0; bare < 2; ++bare) {
                const std::string name = chain->engine.toStdString() + "/" + j.name + (bare ? "/bare" : "/job");
                auto fn = bare ? j.bare : j.job;
                auto* b = benchmark::RegisterBenchmark(name.c_str(), [fn, chain](benchmark::State& s) { fn(s, *chain); });
                b->Unit(benchmark::kMicrosecond)->UseRealTime();
                if (j.threads > 1) b->Threads(j.threads);
            }
        }
        // The counter as an import of the whole chain leaves it: as far behind as there are members.
        const std::string lag = chain->engine.toStdString() + "/" + laggingDrawName(*chain) + "/job";
        benchmark::RegisterBenchmark(lag.c_str(), [chain](benchmark::State& s) { laggingDrawJob(s, *chain); })
            ->Arg(chain->members)->Iterations(5)->Unit(benchmark::kMicrosecond)->UseRealTime();
    }

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\n%-12s %-40s %12s %12s %8s\n", "engine", "job", "job us", "bare us", "ratio");
    for (auto& c : g_chains) {
        const std::string e = c->engine.toStdString();
        auto show = [&](const std::string& name, const Collector::Result* job, const Collector::Result* bare) {
            if (!job) return;
            if (!job->error.empty() || (bare && !bare->error.empty())) {
                std::printf("%-12s %-40s failed: %s\n", e.c_str(), name.c_str(), (job->error.empty() ? bare->error : job->error).c_str());
                return;
            }
            if (bare && bare->microseconds > 0)
                std::printf("%-12s %-40s %12.1f %12.1f %8.2f\n", e.c_str(), name.c_str(), job->microseconds, bare->microseconds,
                            job->microseconds / bare->microseconds);
            else
                std::printf("%-12s %-40s %12.1f %12s %8s\n", e.c_str(), name.c_str(), job->microseconds, "", "");
        };
        auto find = [&](const std::string& name) -> const Collector::Result* {
            for (const auto& [key, r] : collector.results)
                if (key.rfind(name, 0) == 0) return &r;  // with a /threads:8 or /iterations suffix
            return nullptr;
        };
        for (const Job& j : kJobs)
            show(j.name, find(e + "/" + j.name + "/job"), find(e + "/" + j.name + "/bare"));
        show(laggingDrawName(*c), find(e + "/" + laggingDrawName(*c) + "/job"), nullptr);
    }
    for (auto& c : g_chains) {
        for (const bool edit : {false, true}) {
            const char* what = edit ? "edit save" : "new-member save";
            qint64 counts[2] = {0, 0};
            try {
                if (qEnvironmentVariableIsSet("VELDESK_BENCH_TRACE")) std::printf("%s, %s:\n", qPrintable(c->engine), what);
                countSaveStatements(*c, edit, counts, qEnvironmentVariableIsSet("VELDESK_BENCH_TRACE"));
            } catch (const std::exception& e) {
                std::printf("%s: the statements of a %s cannot be counted: %s\n", qPrintable(c->engine), what, e.what());
                continue;
            }
            std::printf("%-12s %s: %lld statements sent to the database (prepare, run, give up), %lld with each "
                        "statement prepared anew; %d members\n",
                        qPrintable(c->engine), what, counts[0], counts[1], c->members);
        }
    }
    g_chains.clear();  // before Qt's own data of the connections goes at exit
    return 0;
}
