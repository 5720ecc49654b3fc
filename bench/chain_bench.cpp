// The desk's jobs on a copy of the generated club chain, each beside the bare SQL it needs, the
// two run one after the other in every iteration (the order changing each time): the table at the
// end gives their times, the ratio job / bare and the job's goal.
//
// The chain comes from veldesk_generate_chain (scripts/generate-chain); scripts/bench runs this
// on SQLite (CHAIN_DIR) and, when VELDESK_BENCH_PG names a server, on PostgreSQL
// (CHAIN_PG_DATABASE), each on a copy made for the run and dropped after it.
//
// The saves and the delete commit, on both sides, as the desk commits them. What the saves add
// (members, detail rows, log lines) is taken away after the run, untimed; a deleted member is put
// back, untimed, after each delete. Before the runs the statements of the two saves are counted
// (and, with VELDESK_BENCH_TRACE, the second save's are printed).
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "ledger/dues.h"
#include "core/base/shared_codes.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_handles.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "members/member_lookups.h"
#include "members/member_store.h"

#include <QMutex>
#include <QSqlError>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

using namespace vd;
using namespace vd::bench;

namespace {

// ---- the chain of one engine ----

struct ChainClub : BenchClub {
    int members = 0;
    QDate today = QDate::currentDate();
    std::vector<int> deletable;  // members with nothing open, whom a delete takes
};

// A member number for iteration i: spread over the whole chain, never the same twice in a row.
int memberFor(const ChainClub& c, qint64 i) { return int((quint64(i) * 7919ULL) % quint64(c.members)) + 1; }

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

StepMaker lookupJob(int kind) {
    return stepAs<ChainClub>([kind](ChainClub& c) -> Step {
        return [&c, kind](Iteration& it) {
            const int n = memberFor(c, it.index() + 1);
            std::optional<int> found;
            if (kind == 0) found = FindMemberByNumber(*c.data, n);
            else if (kind == 1) found = FindMemberByCardCode(*c.data, chainCardCode(n));
            else found = FindMemberByBarcode(*c.data, chainBarcode(n));
            if (!found || *found != n) throw std::runtime_error("member not found");
        };
    });
}

StepMaker lookupBare(int kind) {
    return stepAs<ChainClub>([kind](ChainClub& c) -> Step {
        auto bare = std::make_shared<Bare>(c.data->database());
        static const char* const kWhere[] = {"Number = ?", "FSNo = ?", "BarCode = ?"};
        const QString sql = QStringLiteral("SELECT Number FROM Members WHERE %1").arg(QLatin1String(kWhere[kind]));
        return [&c, kind, bare, sql](Iteration& it) {
            const int n = memberFor(c, it.index() + 1);
            const QVariant key = kind == 0 ? QVariant(n) : kind == 1 ? QVariant(chainCardCode(n)) : QVariant(chainBarcode(n));
            if (bare->value(sql, {key}).toInt() != n) throw std::runtime_error("member not found");
        };
    });
}

// ---- the amount due ----

Step duesJob(ChainClub& c) {
    return [&c](Iteration& it) {
        benchmark::DoNotOptimize(GetClientAmountDue(*c.data, memberFor(c, it.index() + 1), QDateTime(c.today, QTime(12, 0))));
    };
}

// Every sum the job must read, in the round trips it takes: the member's row once with his two
// balances, his open booked payments and instalments, the memberships without and with a payment
// row and the bookings due in one statement; then, only while his minutes are a debt, what coming
// bookings borrowed. Each value fetched. The constant codes are literals, as the job writes them.
// Its values: the member four times, the day twice, the member twice, the day twice, the
// deadline, the member.
QString duesSql() {
    return QStringLiteral(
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
}

Step duesBare(ChainClub& c) {
    auto bare = std::make_shared<Bare>(c.data->database());
    return [&c, bare](Iteration& it) {
        const QString borrowed = QStringLiteral("SELECT SUM(BorrMoney) FROM ReservDetails WHERE CliNum = ? AND ResDate > ?");
        const QDate today = c.today;
        const QTime deadline(12, 0);  // ConfirmResHours 0
        const int n = memberFor(c, it.index() + 1);
        QSqlQuery& q = bare->run(duesSql(), {n, n, today, n, today, n, n, today, today, deadline, n});
        if (!q.next()) throw std::runtime_error("no row of sums");
        for (int v = 0; v < 7; ++v) benchmark::DoNotOptimize(q.value(v));
        const bool creditDebt = q.value(1).toDouble() < 0;
        q.finish();
        if (creditDebt) benchmark::DoNotOptimize(bare->value(borrowed, {n, today}));
    };
}

// ---- member saves and the delete, committed as the desk commits them ----

// A transaction of bare SQL that takes the write lock first on SQLite, as the program's guard
// does, and commits when told.
BareTransaction writeTransaction(Bare& bare, const ChainClub& c) { return BareTransaction(bare, !c.data->dialect().isPostgres()); }

// What a run of saves added to the chain, taken away when the run's step goes (after its last
// iteration, untimed): the members above the chain's own, their detail rows and the log lines
// written since the run began. The phone numbers an edit run wrote stay (the chain is a copy).
class SavesUndone {
public:
    explicit SavesUndone(ChainClub& c) : c_(c) {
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
    SavesUndone(const SavesUndone&) = delete;
    SavesUndone& operator=(const SavesUndone&) = delete;

private:
    ChainClub& c_;
    qint64 lastLog_ = 0;
};

// What the desk types for a new member i.
void fillNewMember(MemberDraft& m, const ChainClub& c, qint64 i) {
    m.set(QStringLiteral("Name"), QStringLiteral("Nora"));
    m.set(QStringLiteral("Lastname"), QStringLiteral("Benchmark %1").arg(i));
    m.set(QStringLiteral("Sex"), 1);
    m.set(QStringLiteral("BirthDate"), QDate(1980 + int(i % 30), 1 + int(i % 12), 1 + int(i % 28)));
    m.set(QStringLiteral("EMail"), QStringLiteral("nora.bench%1@mail.example").arg(i));
    m.set(QStringLiteral("IDMethod"), chainIdMethod(c.members + int(i)));  // no member's yet
    m.set(QStringLiteral("Phone"), QStringLiteral("0470123456"));
    m.set(QStringLiteral("City"), QStringLiteral("Gent"));
}

// The form opened and the member saved, committed. The job's new members are numbered 1, 3, 5 ...
// and the bare side's 2, 4, 6 ... in their texts, so that no two share an identification.
Step newMemberJob(ChainClub& c) {
    auto undo = std::make_shared<SavesUndone>(c);
    auto store = std::make_shared<MemberStore>(*c.data);
    return [&c, undo, store](Iteration& it) {
        MemberDraft m = store->newMember();
        fillNewMember(m, c, 2 * it.index() + 1);
        if (!store->save(m).saved) throw std::runtime_error("the new member was refused");
    };
}

// The statements a new member needs at the least: the club's row his defaults come from; then in
// one transaction, committed, his two numbers drawn, the two duplicate tests (his e-mail is tested
// only with a portal password, which he has not typed), his row, the log line and the detail rows
// that hold something (his contract's tariff, the skin type of his identification number).
Step newMemberBare(ChainClub& c) {
    auto undo = std::make_shared<SavesUndone>(c);
    const QSqlDatabase db = c.data->database();
    auto bare = std::make_shared<Bare>(db);
    const Catalogue& cat = c.data->catalogue();
    QStringList memberCols, marks;
    for (const ColumnDef& col : cat.table(QStringLiteral("Members"))->columns) {
        memberCols << c.data->dialect().ident(col.name);
        marks << QStringLiteral("?");
    }
    const QString insertMember = QStringLiteral("INSERT INTO Members (%1) VALUES (%2)").arg(memberCols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const int memberColumns = int(memberCols.size());
    const int registration = scalar(db, QStringLiteral("SELECT MIN(ID) FROM Registration")).toInt();
    return [&c, undo, bare, insertMember, memberColumns, registration](Iteration& it) {
        const qint64 i = 2 * it.index() + 2;
        bare->run(QStringLiteral("SELECT ClubID, CountryCode, Province FROM Registration WHERE ID = ?"), {registration}).finish();
        BareTransaction tx = writeTransaction(*bare, c);
        const int number = bare->value(QStringLiteral("UPDATE IDS SET membNumber = membNumber + 1 RETURNING membNumber"), {}).toInt();
        bare->value(QStringLiteral("UPDATE IDS SET maxNo = maxNo + 1 RETURNING maxNo"), {});
        bare->run(QStringLiteral("SELECT IDMethod, Name, Lastname FROM Members WHERE Number <> ? AND BirthDate = ? ORDER BY Number"),
                  {number, QDate(1980 + int(i % 30), 1 + int(i % 12), 1 + int(i % 28))}).finish();
        bare->value(QStringLiteral("SELECT Number FROM Members WHERE IDMethod = ? AND Number <> ?"), {chainIdMethod(c.members + int(i)), number});
        QVariantList row;
        row.reserve(memberColumns);
        for (int k = 0; k < memberColumns; ++k) row << QVariant();
        row[0] = number;
        bare->run(insertMember, row);
        bare->run(QStringLiteral("INSERT INTO EditAccess (ClientNo, EditDate, UserID, UserName, Operation) VALUES (?, ?, ?, ?, ?)"),
                  {number, QDateTime::currentDateTime(), 5, QStringLiteral("Clerk"), QStringLiteral("new")});
        bare->run(QStringLiteral("INSERT INTO MembContracts (ID, HTarif, SpecRisk) VALUES (?, ?, ?)"), {number, 7.5, false});
        bare->run(QStringLiteral("INSERT INTO Tanning (PersNo, SkinType) VALUES (?, ?)"), {number, 1});
        tx.commit();
    };
}

// A changed phone number saved, committed.
Step editJob(ChainClub& c) {
    auto undo = std::make_shared<SavesUndone>(c);
    auto store = std::make_shared<MemberStore>(*c.data);
    return [&c, undo, store](Iteration& it) {
        const qint64 i = it.index() + 1;
        std::optional<MemberDraft> m = store->editMember(memberFor(c, i));
        if (!m) throw std::runtime_error("no such member");
        m->set(QStringLiteral("Phone"), QStringLiteral("0470%1").arg(i % 1000000, 6, 10, QLatin1Char('0')));
        if (m->value(QStringLiteral("Sex")).isNull()) m->set(QStringLiteral("Sex"), 0);
        // A generated member may share name and birth date with another: the save refuses, as
        // the desk would, after the same look-ups.
        benchmark::DoNotOptimize(store->save(*m).saved);
    };
}

// An edit at the least: the member and his detail rows read (the form shows them), the duplicate
// tests (his e-mail only with a portal password), and in one transaction, committed, the changed
// field and the edit date written and the log line.
Step editBare(ChainClub& c) {
    auto undo = std::make_shared<SavesUndone>(c);
    auto bare = std::make_shared<Bare>(c.data->database());
    // The detail rows an edit reads, as the member store lists them.
    QStringList detailReads;
    for (const QString& component : MemberStore(*c.data).memberDetailComponents()) {
        const TableHandle* h = c.data->handle(component);
        detailReads << QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(h->table, h->detailColumns.first());
    }
    return [&c, undo, bare, detailReads](Iteration& it) {
        const qint64 i = it.index() + 1;
        const int n = memberFor(c, i);
        QSqlQuery& m = bare->run(QStringLiteral("SELECT * FROM Members WHERE Number = ?"), {n});
        if (!m.next()) throw std::runtime_error("no such member");
        const QSqlRecord rec = m.record();
        const QVariant email = m.value(rec.indexOf(QStringLiteral("email"))), birth = m.value(rec.indexOf(QStringLiteral("birthdate")));
        const QVariant idMethod = m.value(rec.indexOf(QStringLiteral("idmethod")));
        const bool password = !m.value(rec.indexOf(QStringLiteral("password"))).toString().isEmpty();
        m.finish();
        for (const QString& sql : detailReads) bare->run(sql, {n}).finish();
        if (password && !email.toString().isEmpty())
            bare->run(QStringLiteral("SELECT Password FROM Members WHERE EMail = ? AND Number <> ?"), {email, n}).finish();
        bare->run(QStringLiteral("SELECT IDMethod, Name, Lastname FROM Members WHERE Number <> ? AND BirthDate = ? ORDER BY Number"), {n, birth}).finish();
        bare->value(QStringLiteral("SELECT Number FROM Members WHERE IDMethod = ? AND Number <> ?"), {idMethod, n});
        BareTransaction tx = writeTransaction(*bare, c);
        bare->run(QStringLiteral("UPDATE Members SET Phone = ?, EditDate = ? WHERE Number = ?"), {QStringLiteral("0470%1").arg(i), c.today, n});
        bare->run(QStringLiteral("INSERT INTO EditAccess (ClientNo, EditDate, UserID, UserName, Operation) VALUES (?, ?, ?, ?, ?)"),
                  {n, QDateTime::currentDateTime(), 5, QStringLiteral("Clerk"), QStringLiteral("edit")});
        tx.commit();
    };
}

// The tables a member's delete takes rows of, each with its column of the member's number: his
// row, his detail tables, his fingers and minutes card, his copy among the prospects.
std::vector<std::pair<QString, QString>> memberTables() {
    std::vector<std::pair<QString, QString>> out{{QStringLiteral("Members"), QStringLiteral("Number")}};
    for (const TableHandle& h : tableHandles())
        if (h.master == QLatin1String("tMembers") && (h.tag == 1 || h.tag == 2) && !h.detailColumns.isEmpty())
            out.emplace_back(h.table, h.detailColumns.first());
    out.emplace_back(QStringLiteral("KELVO"), QStringLiteral("Number"));
    out.emplace_back(QStringLiteral("MinuteCard"), QStringLiteral("ClientID"));
    out.emplace_back(QStringLiteral("prospects"), QStringLiteral("Number"));
    return out;
}

// A member's rows as they stand, read before a delete and written back after it (untimed), so
// that every iteration deletes a member of the chain as it was.
class MemberKept {
public:
    MemberKept(ChainClub& c, int number) : c_(c), number_(number) {
        for (const auto& [table, key] : memberTables()) {
            QSqlQuery q = execSql(c.data->database(), QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key), {number});
            std::vector<QSqlRecord> rows;
            while (q.next()) rows.push_back(q.record());
            rows_.emplace_back(table, key, std::move(rows));
        }
    }
    void putBack() {
        const QSqlDatabase db = c_.data->database();
        const Dialect& d = c_.data->dialect();
        Transaction tx(db);
        for (const auto& [table, key, rows] : rows_) {
            execSql(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key), {number_});
            for (const QSqlRecord& r : rows) {
                QStringList columns, marks;
                QVariantList values;
                for (int i = 0; i < r.count(); ++i) {
                    columns << d.ident(r.fieldName(i));
                    marks << QStringLiteral("?");
                    values << r.value(i);
                }
                execSql(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                        values);
            }
        }
        tx.commit();
    }

private:
    ChainClub& c_;
    int number_;
    std::vector<std::tuple<QString, QString, std::vector<QSqlRecord>>> rows_;
};

// The member a delete takes in iteration i: one with nothing open (the delete refuses the others
// after the checks), put back after.
int deletedFor(const ChainClub& c, qint64 i) { return c.deletable[std::size_t(i) % c.deletable.size()]; }

Step deleteJob(ChainClub& c) {
    auto store = std::make_shared<MemberStore>(*c.data);
    return [&c, store](Iteration& it) {
        const int n = deletedFor(c, it.index());
        it.pause();
        MemberKept kept(c, n);
        it.resume();
        if (!store->deleteMember(n).deleted) throw std::runtime_error("the member was not deleted");
        it.pause();
        kept.putBack();
        it.resume();
    };
}

// A delete at the least, committed: in one transaction the member's row read (locked where the
// engine locks rows), the checks that he has nothing open (what he owes, his open invoices, his
// running inscriptions, his coming bookings), each member detail table and the tables of his
// fingers and minutes card by his key, his copy among the prospects, his row.
Step deleteBare(ChainClub& c) {
    const Dialect& d = c.data->dialect();
    auto bare = std::make_shared<Bare>(c.data->database());
    QStringList deletes;
    for (const TableHandle& h : tableHandles())
        if (h.master == QLatin1String("tMembers") && (h.tag == 1 || h.tag == 2) && !h.detailColumns.isEmpty())
            deletes << h.deleteForMasterSql(d);
    deletes << QStringLiteral("DELETE FROM KELVO WHERE Number = ?") << QStringLiteral("DELETE FROM MinuteCard WHERE ClientID = ?");
    const QString lock = QStringLiteral("SELECT Number, Lastname, Name FROM Members WHERE Number = ?") + d.lockRows();
    return [&c, bare, deletes, lock](Iteration& it) {
        const int n = deletedFor(c, it.index());
        it.pause();
        MemberKept kept(c, n);
        it.resume();
        {
            const QDate today = c.today;
            BareTransaction tx = writeTransaction(*bare, c);
            QSqlQuery& m = bare->run(lock, {n});
            if (!m.next()) throw std::runtime_error("no such member");
            const QVariant last = m.value(1), name = m.value(2);
            m.finish();
            QSqlQuery& due = bare->run(duesSql(), {n, n, today, n, today, n, n, today, today, QTime(12, 0), n});
            for (int v = 0; due.next() && v < 7; ++v) benchmark::DoNotOptimize(due.value(v));
            due.finish();
            bare->value(QStringLiteral("SELECT COUNT(*) FROM Invoices WHERE ClientID = ? AND CliType = ? AND Status = ? AND InvType IN (2, 3)"),
                        {n, 0, psOPENED});
            bare->value(QStringLiteral("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = ? AND Status IN (1, ?) AND (EndDate IS NULL OR EndDate >= ?)"),
                        {n, isHold, today});
            bare->value(QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE COALESCE(CliType, 0) = 0 AND CliNum = ? AND resDate >= ? "
                                       "AND Status IN (?, ?, ?)"),
                        {n, today, srRESERVED, srRESERVEDINSCR, srBOOKED});
            for (const QString& sql : deletes) bare->run(sql, {n});
            bare->value(QStringLiteral("SELECT 1 FROM prospects WHERE Number = ?"), {n});
            bare->run(QStringLiteral("INSERT INTO prospects (Number, Lastname, Name) VALUES (?, ?, ?)"), {n, last, name});
            bare->run(QStringLiteral("DELETE FROM Members WHERE Number = ?"), {n});
            tx.commit();
        }
        it.pause();
        kept.putBack();
        it.resume();
    };
}

// ---- number draws ----

// Every number the job draws, by chain: none may come twice, however many connections draw.
QMutex g_drawnMutex;
std::set<std::pair<const BenchClub*, int>> g_drawn;
bool g_duplicate = false;

void noteDrawn(const BenchClub& c, int n) {
    QMutexLocker lock(&g_drawnMutex);
    if (!g_drawn.insert({&c, n}).second) g_duplicate = true;
}

Step drawJob(ChainClub& c) {
    return [&c](Iteration&) {
        noteDrawn(c, GetNextMemberNumber(c.data->database()));
        if (g_duplicate) throw std::runtime_error("a number was drawn twice");
    };
}

// The least a draw can be: one statement that raises the counter and returns it.
Step drawBare(ChainClub& c) {
    auto bare = std::make_shared<Bare>(c.data->database());
    return [bare](Iteration&) {
        benchmark::DoNotOptimize(bare->value(QStringLiteral("UPDATE IDS SET membNumber = membNumber + 1 RETURNING membNumber"), {}));
    };
}

// The connection a draw runs on: the data module's own, or with several threads one of each
// thread's own from the data module, closed and removed when the thread's run ends (the
// benchmark starts new threads for every run).
class DrawConnection {
public:
    DrawConnection(benchmark::State& state, ChainClub& c)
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

// Eight desks drawing at once, each on its own connection: whole runs (threads), measured only.
void drawsAtOnceJob(benchmark::State& state, ChainClub& c) {
    DrawConnection conn(state, c);
    guarded(state, [&] {
        for (auto _ : state) noteDrawn(c, GetNextMemberNumber(conn.db()));
        if (g_duplicate) state.SkipWithError("a number was drawn twice");
    });
}

void drawsAtOnceBare(benchmark::State& state, ChainClub& c) {
    DrawConnection conn(state, c);
    guarded(state, [&] {
        Bare bare(conn.db());
        for (auto _ : state)
            benchmark::DoNotOptimize(bare.value(QStringLiteral("UPDATE IDS SET membNumber = membNumber + 1 RETURNING membNumber"), {}));
    });
}

// The first draw after an import of the whole chain: the counter stands as many numbers behind
// the members as there are members (set untimed before each draw). The bare side does what a
// catch-up must at the least: the top member number read by its key and the counter set past it.
// The counter set behind for one draw (untimed), and put back where it stood when the draw is
// done (untimed), so that no number is drawn twice over the runs.
struct Lagging {
    explicit Lagging(ChainClub& c) : db(c.data->database()) {
        top = scalar(db, QStringLiteral("SELECT MAX(Number) FROM Members")).toInt();
        counter = scalar(db, QStringLiteral("SELECT membNumber FROM IDS"));
        execSql(db, QStringLiteral("UPDATE IDS SET membNumber = ?"), {top - c.members});
    }
    void putBack(Iteration& it) const {
        it.pause();
        execSql(db, QStringLiteral("UPDATE IDS SET membNumber = ?"), {counter});
        it.resume();
    }
    QSqlDatabase db;
    int top = 0;
    QVariant counter;
};

Step laggingDrawJob(ChainClub& c) {
    return [&c](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        it.pause();
        const Lagging lag(c);
        it.resume();
        if (GetNextMemberNumber(db) != lag.top + 1) throw std::runtime_error("the draw did not catch up");
        lag.putBack(it);
    };
}

Step laggingDrawBare(ChainClub& c) {
    auto bare = std::make_shared<Bare>(c.data->database());
    return [&c, bare](Iteration& it) {
        it.pause();
        const Lagging lag(c);
        it.resume();
        BareTransaction tx = writeTransaction(*bare, c);
        const int found = bare->value(QStringLiteral("SELECT MAX(Number) FROM Members"), {}).toInt();
        bare->run(QStringLiteral("UPDATE IDS SET membNumber = ?"), {found + 1});
        tx.commit();
        lag.putBack(it);
    };
}

// The statements a save sends, counted by the sql layer, with the statement cache on (after a
// first save) and off (each statement prepared, run and given up); the new-member save (the form
// opened and saved) and the edit save (the member read, his phone changed, saved). With `trace`
// each statement of the second save with the cache on is printed. What the saves add is taken
// away afterwards.
void countSaveStatements(ChainClub& c, bool edit, qint64 counts[2], bool trace) {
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


// The chain as the runs find it: its members, those a delete may take, and the statements of the
// two saves counted (printed with VELDESK_BENCH_TRACE).
void fill(ChainClub& c) {
    c.members = scalar(c.data->database(), QStringLiteral("SELECT MAX(Number) FROM Members")).toInt();
    const QDateTime now = QDateTime::currentDateTime();  // as the delete asks
    for (qint64 i = 1; i <= c.members && c.deletable.size() < 500; ++i) {
        const int n = memberFor(c, i);
        if (!OpenItemsOfMember(*c.data, n, now).any()) c.deletable.push_back(n);
    }
    if (c.deletable.empty()) throw std::runtime_error("every member of the chain has something open: none can be deleted");
    const bool trace = qEnvironmentVariableIsSet("VELDESK_BENCH_TRACE");
    for (const bool edit : {false, true}) {
        const char* what = edit ? "edit save" : "new-member save";
        qint64 counts[2] = {0, 0};
        if (trace) std::printf("%s, %s:\n", qPrintable(c.engine), what);
        countSaveStatements(c, edit, counts, trace);
        std::printf("%-12s %s: %lld statements sent to the database (prepare, run, give up), %lld with each "
                    "statement prepared anew; %d members\n",
                    qPrintable(c.engine), what, counts[0], counts[1], c.members);
    }
    std::fflush(stdout);
}

JobAgainstBare pair(const char* name, StepMaker job, StepMaker bare, double goal) {
    JobAgainstBare run;
    run.name = name;
    run.jobStep = std::move(job);
    run.bareStep = std::move(bare);
    run.goal = goal;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    CurrentUser().Number = 5;
    CurrentUser().Name = QStringLiteral("Clerk");
    CurrentUser().AccessLevel = 3;
    BenchPlan plan;
    plan.make = makeClub<ChainClub>;
    plan.fill = fillAs<ChainClub>(fill);
    plan.data = ClubData::ChainCopy;
    plan.runs = {
        pair("member by number", lookupJob(0), lookupBare(0), 2),
        pair("member by card code", lookupJob(1), lookupBare(1), 2),
        pair("member by bar code", lookupJob(2), lookupBare(2), 2),
        pair("amount due", stepAs<ChainClub>(duesJob), stepAs<ChainClub>(duesBare), 3),
        pair("new-member save", stepAs<ChainClub>(newMemberJob), stepAs<ChainClub>(newMemberBare), 3),
        pair("edit save", stepAs<ChainClub>(editJob), stepAs<ChainClub>(editBare), 3),
        pair("member delete", stepAs<ChainClub>(deleteJob), stepAs<ChainClub>(deleteBare), 3),
        pair("number draw", stepAs<ChainClub>(drawJob), stepAs<ChainClub>(drawBare), 2),
        pair("first draw after an import", stepAs<ChainClub>(laggingDrawJob), stepAs<ChainClub>(laggingDrawBare), 0),
    };
    JobAgainstBare atOnce;
    atOnce.name = "number draw, 8 connections";
    atOnce.job = runAs<ChainClub>(drawsAtOnceJob);
    atOnce.bare = runAs<ChainClub>(drawsAtOnceBare);
    atOnce.threads = 8;
    plan.runs.push_back(atOnce);
    return runJobsAgainstBare(argc, argv, plan);
}
