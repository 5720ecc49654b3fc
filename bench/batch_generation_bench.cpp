// A direct-debit batch made and written as its ClieOP03 file, beside its bare reads and writes:
// the selection of the due instalments with their members and inscriptions (locked on
// PostgreSQL, as the job's), the club's account, the batch row, per debit exactly the three
// writes the job must make (the booking, with its key from the insert itself, RETURNING on
// PostgreSQL; the one update that claims the instalment, names the booking and adds what it
// moved; the transaction), the batch's totals and the commit, then the file's own bare reads and
// writes. The bare side writes the debits of the instalments the job takes (found by one batch
// made before the timing); which ones that is the job decides in C++, not in SQL.
//
// By default on a club of its own of 20,000 instalments of 10,000 clients. On a generated chain:
//   VELDESK_BENCH_BATCH_SQLITE=<a copy of the chain's program folder>
//   VELDESK_BENCH_BATCH_PG_DATABASE=<a copy of the chain's database on VELDESK_BENCH_PG's server>
// (copies: each run writes its batch and takes it back again outside the timing). The table at
// the end gives the ratio job / bare.
#include "bench/bench_support.h"
#include "app/logic_hooks.h"
#include "bench/chain_data.h"
#include "billing/batch_generation.h"
#include "billing/clieop03.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "platform/private_files.h"

#include <QSet>
#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

const qint64 g_rows = sizeFromEnvironment("VELDESK_BENCH_INSTALMENTS", 20000);
const QDate g_today(2026, 12, 27);

void fill(TData& data) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    execSql(db, "INSERT INTO Registration (ID, Name, CompanyName, IncassoNo, CompanyBankAccount) "
                "VALUES (1, 'Club', 'Sportclub De Brug', '123456789', '123456789')");
    PreparedStatement member(db, QStringLiteral("INSERT INTO Members (Number, Lastname, Name, IDMethod, AccountNo, City, ZipCode, Address) "
                                                "VALUES (?, 'Jansen', 'Jan', ?, '123456789', 'Utrecht', '1234AB', 'Dorpstraat 1')"));
    PreparedStatement row(db, QStringLiteral("INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, ActDate, "
                                             "AmountExclvat, AmountVAT, AmountInclVAT, AmountPaid, Booked) "
                                             "VALUES (3, ?, ?, 'Fitness', ?, ?, ?, 0, ?, 0, ?)"));
    for (qint64 n = 0; n < g_rows; ++n) {
        const int client = 1000 + int(n / 2);
        if (n % 2 == 0) member.exec({client, client + 5000});
        const double amount = 25.0 + double(n % 7);
        row.exec({client, client, int(n % 2), g_today.addDays(-int(n % 2) * 31), amount, amount, false});
    }
    tx.commit();
    gatherPlannerStatistics(db, data.dialect());
}

// A club with what a run leaves behind to be taken back: the highest keys before any batch, and
// the instalments the job takes.
struct DebitClub : BenchClub {
    int topBooking = 0, topBatch = 0;
    QSet<int> taken;
};

QString folderOf(BenchClub& club) { return club.folder->path() + QStringLiteral("/out/"); }

// Takes back what a batch wrote (outside the timing): its debits, its bookings and the
// instalments moved to them, its batch row, the file numbers drawn.
void reset(DebitClub& club) {
    const QSqlDatabase db = club.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("UPDATE MonthlyPayments SET Booked = ?, AmountPaid = AmountPaid - (SELECT b.AmountInclVat FROM "
                               "BookedPayments b WHERE b.ID = MonthlyPayments.BPID), BPID = NULL WHERE BPID > ?"),
            {false, club.topBooking});
    execSql(db, QStringLiteral("DELETE FROM BankExport WHERE BatchID > ?"), {club.topBatch});
    execSql(db, QStringLiteral("DELETE FROM BookedPayments WHERE ID > ?"), {club.topBooking});
    execSql(db, QStringLiteral("DELETE FROM BankBatch WHERE BatchID > ?"), {club.topBatch});
    execSql(db, QStringLiteral("DELETE FROM BankFileDays WHERE FileDate = ?"), {g_today});  // the day's file numbers
    tx.commit();
}

BatchRequest request() {
    BatchRequest r;
    r.choice = 2;
    r.payUntil = g_today;
    r.today = g_today;
    return r;
}

// The keys before any batch of the benchmark's day (one that a run stopped half-way left is
// taken back first), and the instalments one batch takes (made and taken back).
void prepare(DebitClub& club) {
    const QSqlDatabase db = club.data->database();
    club.topBatch = scalar(db, QStringLiteral("SELECT COALESCE(MAX(BatchID), 0) FROM BankBatch WHERE batchDate <> ?"), {g_today}).toInt();
    const QVariant left = scalar(db, QStringLiteral("SELECT MIN(IDBP) FROM BankExport WHERE BatchID > ?"), {club.topBatch});
    club.topBooking = left.isNull() ? scalar(db, QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM BookedPayments")).toInt() : left.toInt() - 1;
    reset(club);
    const BatchResult batch = GenerateBatch(*club.data, request());
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID FROM MonthlyPayments WHERE BPID > ?"), {club.topBooking});
    while (q.next()) club.taken.insert(q.value(0).toInt());
    reset(club);
    if (batch.transactions != club.taken.size() || club.taken.isEmpty())
        throw DbError(QStringLiteral("the batch took %1 instalments and booked %2").arg(batch.transactions).arg(club.taken.size()));
    std::fprintf(stderr, "%s: a batch of %d debits\n", qPrintable(club.engine), int(club.taken.size()));
}

// A generated chain's members pay at the desk: on the copy, the clients of the instalments due
// get a bank account and their inscriptions the direct debit, so that each instalment due is a
// debit of the batch.
void debitable(DebitClub& club) {
    const QSqlDatabase db = club.data->database();
    const QString due = QStringLiteral("SELECT %1 FROM MonthlyPayments WHERE Booked = ? AND ActDate <= ? AND AmountInclVAT > 0.001");
    Transaction tx(db);
    execSql(db, QStringLiteral("UPDATE Members SET AccountNo = '123456789' WHERE COALESCE(AccountNo, '') = '' AND Number IN (%1)")
                    .arg(due.arg(QStringLiteral("ClientID"))),
            {false, g_today});
    execSql(db, QStringLiteral("UPDATE Inscriptions SET PaymentPeriods = 0 WHERE PaymentPeriods <> 0 AND ID IN (%1)")
                    .arg(due.arg(QStringLiteral("OrderNoSubscrID")) + QStringLiteral(" AND Type = 1")),
            {false, g_today});
    execSql(db, QStringLiteral("UPDATE Registration SET CompanyName = COALESCE(CompanyName, Name, 'Club'), IncassoNo = '123456789', "
                               "CompanyBankAccount = '123456789' WHERE ID = ? AND COALESCE(CompanyBankAccount, '') = ''"),
            {club.data->registrationRowId()});
    tx.commit();
}

// The club on a copy of a chain when the environment names one, else on its own rows.
void open(DebitClub& club) {
    const bool pg = club.engine == QStringLiteral("PostgreSQL");
    const QString chain = qEnvironmentVariable(pg ? "VELDESK_BENCH_BATCH_PG_DATABASE" : "VELDESK_BENCH_BATCH_SQLITE");
    if (chain.isEmpty()) {
        fill(*club.data);
    } else {
        club.data.reset();
        club.data = std::make_unique<TData>();
        installLogicHooks(club.data->hooks());
        if (pg) {
            ChainTarget t;
            t.engine = Engine::PostgreSQL;
            t.conninfo = qEnvironmentVariable("VELDESK_BENCH_PG");
            t.database = chain;
            club.data->open(club.folder->path(), club.folder->path() + QStringLiteral("/Data"), settingsOf(t));
        } else {
            club.data->open(chain, chain + QStringLiteral("/Data"), DatabaseSettings());
        }
        debitable(club);
    }
    prepare(club);
}

BankFileOptions options() {
    BankFileOptions o;
    o.today = g_today;
    o.description = QStringLiteral("Contributie");
    return o;
}

void job(benchmark::State& state, DebitClub& club) {
    for (auto _ : state) {
        state.PauseTiming();
        reset(club);
        state.ResumeTiming();
        const BatchResult batch = GenerateBatch(*club.data, request());
        if (batch.transactions != club.taken.size()) {
            state.SkipWithError(QStringLiteral("the batch took %1 instalments").arg(batch.transactions).toStdString().c_str());
            break;
        }
        const BankFileResult f = WriteClieOPFile(*club.data, batch.batchId, 0, options(), folderOf(club));
        if (f.message != 0 || f.record.failed != 0) {
            state.SkipWithError(QStringLiteral("the file refused debits: message %1, %2 failed").arg(f.message).arg(f.record.failed).toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(f.record.generatedAmount);
    }
}

void bare(benchmark::State& state, DebitClub& club) {
    const QSqlDatabase db = club.data->database();
    const bool pg = club.data->dialect().isPostgres();
    makePrivateFolders(folderOf(club));
    const QString path = folderOf(club) + QStringLiteral("bare.1");
    // The key of a new row from the insert itself: RETURNING on PostgreSQL, SQLite's last rowid
    // (no statement) otherwise.
    const auto returning = [pg](const char* sql, const char* key) {
        return QLatin1String(sql) + (pg ? QStringLiteral(" RETURNING ") + QLatin1String(key) : QString());
    };
    const auto keyOf = [pg](QSqlQuery& q) { return pg ? (q.next() ? q.value(0) : QVariant()) : q.lastInsertId(); };
    QString select = QStringLiteral(
        "SELECT mp.ID, mp.ClientID, mp.Type, mp.Name, mp.ActDate, mp.AmountInclVAT, mp.AmountPaid, mp.PeriodVisit, mp.ClubTS, "
        "mp.Province, m.Number, m.AccountNo, m.IncassoNo, m.BankAcOwner, m.Lastname, m.Name, m.City, m.ZipCode, m.Address, "
        "m.IDMethod, m.VATNO, m.Aqiured, i.ID, i.Status, i.PaymentPeriods, mp.OrderNoSubscrID, mp.BPID, mp.BkNr, mp.Invoice, "
        "mp.AmountExclvat FROM MonthlyPayments mp LEFT JOIN Members m ON m.Number = mp.ClientID "
        "LEFT JOIN Inscriptions i ON mp.Type = 1 AND i.ID = mp.OrderNoSubscrID "
        "WHERE mp.ActDate <= ? AND mp.Booked = ? AND mp.AmountInclVAT > 0.001 ORDER BY mp.ClientID, mp.ID");
    if (pg) select += QStringLiteral(" FOR UPDATE OF mp");
    for (auto _ : state) {
        state.PauseTiming();
        reset(club);
        state.ResumeTiming();
        Transaction tx(db);
        QSqlQuery club0 = execSql(db, QStringLiteral("SELECT CompanyBankAccount, CompanyVatNo FROM Registration WHERE ID = ?"),
                                  {club.data->registrationRowId()});
        const bool clubFound = club0.next();
        const QVariant clubAccount = clubFound ? club0.value(0) : QVariant(), clubVat = clubFound ? club0.value(1) : QVariant();
        QSqlQuery head = execSql(db, returning("INSERT INTO BankBatch (batchDate, DateUntil, generated, Deleted, Type, ClubTS) "
                                               "VALUES (?, ?, 0, ?, 1, ?)", "BatchID"),
                                 {g_today, g_today, false, club.data->registrationRowId()});
        const int batch = keyOf(head).toInt();
        PreparedStatement book(db, returning("INSERT INTO BookedPayments (PersNo, Position, Date, Type, SubsOrderNo, Name, PaymentStatus, "
                                             "PaymentMethod, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, UserID, Pos, BookTime, "
                                             "ClubTS, Province, BkNr, PeriodVisit, Invoice, BatchID) "
                                             "VALUES (?, ?, ?, ?, ?, ?, 0, 3, ?, ?, ?, 0, 1, 1, ?, ?, ?, ?, ?, ?, ?)", "ID"));
        PreparedStatement claim(db, QStringLiteral("UPDATE MonthlyPayments SET Booked = ?, BPID = ?, AmountPaid = COALESCE(AmountPaid, 0) + ? "
                                                   "WHERE ID = ? AND Booked = ? AND COALESCE(BPID, 0) = 0"));
        PreparedStatement debit(db, QStringLiteral("INSERT INTO BankExport (BatchID, Batchdate, ClubAccount, IncassoS, CliAccount, Incasso, "
                                                   "Amount, IDBP, ClientID, City, ZIP, ADDRESS, Name, PName, ClubTS, Province, Actdate, "
                                                   "Status, PVis, ClubVAT, CliVAT, Type, Notify) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"));
        QSqlQuery q = execSql(db, select, {g_today, false});
        std::vector<QVariantList> rows;
        while (q.next()) {
            QVariantList v;
            for (int c = 0; c < 30; ++c) v.append(q.value(c));
            rows.push_back(std::move(v));
        }
        double total = 0;
        int debits = 0;
        for (const QVariantList& v : rows) {
            if (!club.taken.contains(v[0].toInt())) continue;
            const double open = v[5].toDouble() - v[6].toDouble();
            const QVariant client = v[1];
            const QVariant id = keyOf(book.exec({client, client.toInt() % 21, v[4], v[2], v[25], v[3], open, 0, open, QTime::currentTime(),
                                                 v[8], v[9], v[27], v[7], v[28], batch}));
            if (claim.exec({true, id, open, v[0], false}).numRowsAffected() != 1) throw DbError(QStringLiteral("an instalment was not claimed"));
            debit.exec({batch, g_today, clubAccount, v[12], v[11], v[12], open, id, client, v[16], v[17], v[18], v[14], v[3], v[8],
                        v[9], v[4], v[7], clubVat, v[20], v[2], v[21]});
            total += open;
            ++debits;
        }
        execSql(db, QStringLiteral("UPDATE BankBatch SET Transactions = ?, TotalAmount = ? WHERE BatchID = ?"), {debits, total, batch});
        tx.commit();
        // The file's own bare reads and writes.
        QByteArray bytes;
        QSqlQuery e = execSql(db, QStringLiteral("SELECT e.RecNo, e.BatchID, e.Status, e.Type, e.ClientID, e.CliAccount, "
                                                 "e.Incasso, e.Amount, e.Name, e.City, e.ZIP, e.ADDRESS, e.Actdate, e.PName, "
                                                 "m.IDMethod FROM BankExport e LEFT JOIN Members m ON m.Number = e.ClientID "
                                                 "WHERE e.BatchID = ? ORDER BY e.RecNo"),
                              {batch});
        int n = 0;
        while (e.next()) {
            for (int c = 0; c < 15; ++c) n += e.value(c).isNull() ? 0 : 1;
            bytes += QByteArray(260, 'x');
        }
        writeFileAtomically(path, bytes);
        Transaction tx2(db);
        execSql(db, QStringLiteral("UPDATE BankBatch SET TransFailed = 0, AmountGener = ?, generated = 1, Batchname = ? WHERE BatchID = ?"),
                {total, QStringLiteral("bare.1"), batch});
        tx2.commit();
        benchmark::DoNotOptimize(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_batch_generation");
    plan.make = makeClub<DebitClub>;
    plan.fill = fillAs<DebitClub>(open);
    JobAgainstBare batch{"direct-debit batch with its file", runAs<DebitClub>([](benchmark::State& s, DebitClub& c) { guarded(s, [&] { job(s, c); }); }),
                         runAs<DebitClub>([](benchmark::State& s, DebitClub& c) { guarded(s, [&] { bare(s, c); }); }), benchmark::kMillisecond, 3};
    batch.goal = 2;
    plan.runs.push_back(batch);
    return runJobsAgainstBare(argc, argv, plan);
}
