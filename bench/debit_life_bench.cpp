// Regenerating a batch of 20,000 open debits into a new one, and unbooking 20,000 debits one by
// one, each beside the bare statements of the same work: for the regeneration the batch's open
// rows read, each marked moved and copied, the new batch's totals written, in one transaction;
// for the unbooking, per debit in its own transaction, the debit and its booking read, the
// instalment opened, the booking logged and deleted, the debit deleted and the batch lowered.
// Each iteration starts from the same fresh batch, made while the clock is paused.
#include "bench/bench_support.h"
#include "billing/bank_batches.h"
#include "billing/batch_regeneration.h"
#include "billing/debit_unbooking.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

// Sets the size of the batch and also the count both job checks expect. It is cast to int for IDs
// and counts, so it has to fit in one.
const qint64 g_debits = sizeFromEnvironment("VELDESK_BENCH_DEBITS", 20000);
const QDate g_today(2026, 12, 27);

// A fresh batch of open debits, each with its booking and its instalment; the batch's ID.
int freshBatch(TData& data) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // Both sides change these tables, so all five are emptied first. That also frees the IDs from
    // 1 up, which are given explicitly to the bookings and instalments below.
    execSql(db, QStringLiteral("DELETE FROM BankExport"));
    execSql(db, QStringLiteral("DELETE FROM BankBatch"));
    execSql(db, QStringLiteral("DELETE FROM BookedPayments"));
    execSql(db, QStringLiteral("DELETE FROM MonthlyPayments"));
    execSql(db, QStringLiteral("DELETE FROM UnBook"));
    // The totals are written ahead of the debits and must agree with them: at 25 a debit, 20,000
    // debits make 500,000. Unbooking lowers these figures step by step.
    const int batch = AppendBankBatch(data, {{QStringLiteral("batchDate"), g_today},
                                             {QStringLiteral("DateUntil"), g_today},
                                             {QStringLiteral("TotalAmount"), double(g_debits) * 25.0},
                                             {QStringLiteral("Transactions"), int(g_debits)}});
    PreparedStatement booking(db, QStringLiteral("INSERT INTO BookedPayments (ID, PersNo, Type, SubsOrderNo, PaymentStatus, "
                                                 "AmountInclVat, AmountPaid, MonthlyID) VALUES (?, ?, 1, ?, 0, 25, 0, ?)"));
    // AmountPaid starts at the full 25 and Booked at true, the state that unbooking has to turn
    // back.
    PreparedStatement instalment(db, QStringLiteral("INSERT INTO MonthlyPayments (ID, Type, OrderNoSubscrID, ClientID, ActDate, "
                                                    "AmountInclVAT, AmountPaid, Booked, BPID, FineCnt) VALUES (?, 1, ?, ?, ?, 25, 25, ?, ?, 0)"));
    PreparedStatement debit(db, QStringLiteral("INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, CliAccount, Name, City, "
                                               "Actdate, PName, Status, Type, Incasso) VALUES (?, ?, ?, 25, '417164300', 'Jansen J', "
                                               "'Utrecht', ?, 'Fitness', 0, 1, 'REF')"));
    for (qint64 n = 1; n <= g_debits; ++n) {
        // Integer division gives most clients two debits: n = 1 is client 1000, n = 2 and 3 are
        // client 1001, n = 4 and 5 client 1002.
        const int id = int(n), client = 1000 + int(n / 2);
        // Booking and instalment n share the ID n and point at each other through MonthlyID and
        // BPID, so either can be found from the other. The debit refers to the booking by IDBP;
        // its own RecNo is left to the database.
        booking.exec({id, client, client, id});
        instalment.exec({id, client, client, g_today, true, id});
        debit.exec({batch, id, client, g_today});
    }
    tx.commit();
    return batch;
}

struct Club : BenchClub {
    int batch = 0;
};

// Each side starts from its own fresh batch, out of its time.
template <typename Work>
StepMaker fresh(Work work) {
    return [work](BenchClub& c) {
        // The cast holds because plan.make in main creates a Club. The step keeps a reference to
        // it, so the club must outlive the step, while the work is copied in.
        auto& club = static_cast<Club&>(c);
        return [&club, work](Iteration& it) {
            it.pause();
            club.batch = freshBatch(*club.data);
            // Gathered again after each refill, since the tables have just been emptied and
            // filled, and still within the pause so that neither side pays for it.
            gatherPlannerStatistics(club.data->database(), club.data->dialect());
            it.resume();
            work(club);
        };
    };
}

void regenerate(Club& c) {
    RegenerateRequest r;
    r.batchIds = {c.batch};
    r.today = g_today;
    const RegenerateResult done = RegenerateBatches(*c.data, r);
    // A run that moved fewer or more debits did other work than the bare side, so it fails instead
    // of giving a time.
    if (done.moved != int(g_debits)) throw DbError(QStringLiteral("the regeneration moved %1").arg(done.moved));
}

void regenerateBare(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    // The batch row comes first because the copies need its BatchID; its totals follow once the
    // rows have been added up.
    execSql(db, QStringLiteral("INSERT INTO BankBatch (batchDate, generated, Deleted) VALUES (?, 0, ?)"), {g_today, false});
    // This finds the row just inserted as long as BatchIDs grow and nothing else adds a batch in
    // between.
    const int batch = scalar(db, QStringLiteral("SELECT MAX(BatchID) FROM BankBatch")).toInt();
    PreparedStatement moved(db, QStringLiteral("UPDATE BankExport SET Status = 7 WHERE RecNo = ? AND Status = 0"));
    PreparedStatement copy(db, QStringLiteral("INSERT INTO BankExport (BatchID, Batchdate, IDBP, ClubAccount, CliAccount, Incasso, Amount, "
                                              "Name, City, ClientID, PName, Actdate, PVis, ClubVAT, CliVAT, Type, ZIP, ADDRESS, Notify, "
                                              "ClubTS, Province, Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    QSqlQuery q = execSql(db, QStringLiteral("SELECT RecNo, IDBP, ClubAccount, CliAccount, Incasso, Amount, Name, City, ClientID, PName, "
                                             "Actdate, PVis, ClubVAT, CliVAT, Type, ZIP, ADDRESS, Notify, ClubTS, Province FROM BankExport "
                                             "WHERE BatchID = ? AND COALESCE(Status, 0) = 0 ORDER BY ClientID, Type, RecNo"),
                          {c.batch});
    // The rows are held in memory until the read is finished, because the loop below updates and
    // extends the very table they come from.
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < 20; ++i) r << q.value(i);
        rows.push_back(std::move(r));
    }
    double total = 0;
    for (const QVariantList& r : rows) {
        moved.exec({r[0]});
        QVariantList values{batch, g_today};
        // Drops RecNo, the old row's key, and keeps the other 19 columns. With the new batch and
        // its date in front that makes the 21 values of the insert, so the column order of the
        // SELECT and the INSERT must stay the same.
        values += r.mid(1);
        copy.exec(values);
        // Column 5 of the SELECT is Amount; 20,000 rows of 25 add up to 500,000, the total of the
        // old batch.
        total += r[5].toDouble();
    }
    execSql(db, QStringLiteral("UPDATE BankBatch SET TotalAmount = ?, Transactions = ?, DateUntil = ? WHERE BatchID = ?"),
            {total, int(rows.size()), g_today, batch});
    tx.commit();
}

// Returns a complete list, so the callers can delete debits while going through it. Both unbooking
// sides call it inside their timed work, which puts its cost on each of them.
std::vector<int> recNos(Club& c) {
    std::vector<int> out;
    QSqlQuery q = execSql(c.data->database(), QStringLiteral("SELECT RecNo FROM BankExport WHERE BatchID = ? ORDER BY RecNo"), {c.batch});
    while (q.next()) out.push_back(q.value(0).toInt());
    return out;
}

void unbook(Club& c) {
    const UnbookRun run = UnbookDebits(*c.data, recNos(c), UnbookFines{}, [](int) { return false; });
    // The same guard as for the regeneration: a debit that was skipped would make the job look
    // faster than it is.
    if (run.unbooked != int(g_debits)) throw DbError(QStringLiteral("the run unbooked %1").arg(run.unbooked));
}

void unbookBare(Club& c) {
    const QSqlDatabase db = c.data->database();
    // The statements are prepared once, outside the loop, and executed again in each debit's
    // transaction, so preparing them is not paid per debit.
    PreparedStatement readDebit(db, QStringLiteral("SELECT IDBP, Amount, Status, Confirmed FROM BankExport WHERE RecNo = ?"));
    PreparedStatement readBooking(db, QStringLiteral("SELECT Type, SubsOrderNo, MonthlyID, Invoice, AmountPaid, Name, PersNo, "
                                                     "PaymentMethod, Date, PaymentStatus, AmountInclVat FROM BookedPayments WHERE ID = ?"));
    PreparedStatement openInscription(db, QStringLiteral("UPDATE Inscriptions SET PaymentStatus = 0 WHERE ID = ?"));
    // For a row of the fresh batch this takes 25 - 25 = 0 as paid, clears the link to the booking
    // and sets Booked back to false.
    PreparedStatement openInstalment(db, QStringLiteral("UPDATE MonthlyPayments SET AmountPaid = AmountPaid - ?, BPID = NULL, Booked = ? "
                                                        "WHERE ID = ?"));
    PreparedStatement log(db, QStringLiteral("INSERT INTO UnBook (BPID, Name, InsID, Type, Amount, CliID, PayMethod, TDate, UserID, "
                                             "UDate, UTime, ScreenID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0)"));
    PreparedStatement dropBooking(db, QStringLiteral("DELETE FROM BookedPayments WHERE ID = ?"));
    PreparedStatement dropDebit(db, QStringLiteral("DELETE FROM BankExport WHERE RecNo = ?"));
    PreparedStatement lower(db, QStringLiteral("UPDATE BankBatch SET TotalAmount = TotalAmount - ?, Transactions = Transactions - 1 "
                                               "WHERE BatchID = ?"));
    for (const int recNo : recNos(c)) {
        Transaction tx(db);
        QSqlQuery& d = readDebit.exec({recNo});
        // A debit that is gone is passed over before anything has been written; its transaction
        // ends without a commit.
        if (!d.next()) continue;
        const QVariant bp = d.value(0), amount = d.value(1);
        QSqlQuery& b = readBooking.exec({bp});
        if (b.next()) {
            openInscription.exec({b.value(1)});
            openInstalment.exec({amount, false, b.value(2)});
            // The indexes follow the SELECT of readBooking, not the order of the log's columns:
            // value 10 is AmountInclVat, logged as Amount, and value 1 is SubsOrderNo, logged as
            // InsID. The log is written before the booking is deleted, in the same transaction.
            log.exec({bp, b.value(5), b.value(1), b.value(0), b.value(10), b.value(6), b.value(7), b.value(8), g_today, QTime(12, 0)});
            dropBooking.exec({bp});
        }
        // Outside the condition, so a debit whose booking no longer exists is still deleted and
        // taken off its batch.
        dropDebit.exec({recNo});
        // The first debit brings the batch from 500,000 and 20,000 transactions to 499,975 and
        // 19,999; after the last both are 0. Sharing the transaction with the delete keeps the
        // totals equal to the debits that remain.
        lower.exec({amount, c.batch});
        tx.commit();
    }
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_debit_life");
    plan.make = [] { return std::make_unique<Club>(); };
    // Nothing to fill here, as fresh makes the rows anew before each iteration of either side.
    plan.fill = [](BenchClub&) {};
    JobAgainstBare regen{"regenerating 20,000 debits"};
    regen.unit = benchmark::kMillisecond;
    regen.goal = 3;
    regen.iterations = 3;
    regen.jobStep = fresh(regenerate);
    regen.bareStep = fresh(regenerateBare);
    plan.runs.push_back(regen);
    JobAgainstBare unbooking{"unbooking 20,000 debits"};
    unbooking.unit = benchmark::kMillisecond;
    unbooking.goal = 3;
    // A single iteration already holds one transaction per debit, 20,000 by default on either
    // side.
    unbooking.iterations = 1;
    unbooking.jobStep = fresh(unbook);
    unbooking.bareStep = fresh(unbookBare);
    plan.runs.push_back(unbooking);
    return runJobsAgainstBare(argc, argv, plan);
}
