// The whole round on each engine: three members' instalments made into a batch, its ClieOP03
// file written, the bank's statement made from that file collecting two and returning the
// third; the two are paid and owe nothing, the third is open, owed again and counted as
// returned on the inscription page's payment row.
#include "billing/bank_returns_import.h"
#include "billing/batch_generation.h"
#include "billing/clieop03.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/dues.h"
#include "memberships/inscription_page.h"
#include "tests/billing/return_files.h"
#include "tests/billing/due_instalments.h"
#include "tests/support/test_db.h"

#include <QFile>
#include <QRegularExpression>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kToday(2026, 3, 20);

class BankReturnLoopTest : public DataTest {};

}  // namespace

TEST_P(BankReturnLoopTest, CollectedDebitsArePaidAndAReturnedOneIsOwedAgainWithItsCount) {
    seedDutchClub(d());
    std::vector<int> inscriptions;
    for (const int member : {101, 102, 103})
        inscriptions.push_back(seedDueInstalment(*data_, member, QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2026, 3, 1), 30));
    ws().UseReadbackClieOP = true;
    BatchRequest request;
    request.payUntil = kToday;
    request.today = kToday;
    const BatchResult batch = GenerateBatch(*data_, request);
    ASSERT_EQ(batch.transactions, 3);
    const BankFileResult written = WriteBatchBankFile(*data_, batch.batchId, kBankFileClieOp03, 1,
                                                      BankFileOptions::fromSettings(kToday, "Contributie"),
                                                      data_->DataDir + "ClieOP_OUT/", data_->DataDir + "Excel_OUT/");
    ASSERT_EQ(written.message, 0);
    QFile file(written.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));

    // The bank's statement names each debit by the number its description in the file carries.
    std::vector<int> recNos;
    auto it = QRegularExpression("VM\\+\\*(\\d+)").globalMatch(QString::fromLatin1(file.readAll()));
    while (it.hasNext()) recNos.push_back(it.next().captured(1).toInt());
    ASSERT_EQ(recNos.size(), 3u);
    const QByteArray statement = Mt940File()
                                     .entry("C", recNos[0], Money::fromUnits(30))
                                     .entry("C", recNos[1], Money::fromUnits(30))
                                     .entry("D", recNos[2], Money::fromUnits(30))
                                     .line("STORNO")
                                     .line("MD06 TERUGBOEKING")
                                     .bytes();
    ReturnImportOptions options;
    options.today = kToday;
    const ReturnImportResult r = ImportBankReturn(*data_, ReturnFormat::Mt940, statement, options);
    ASSERT_TRUE(r.imported()) << r.message;
    ASSERT_EQ(r.batches.size(), 1u);
    EXPECT_EQ(r.batches[0].count, 3);
    EXPECT_EQ(r.batches[0].amount, Money::fromUnits(60));

    const QDateTime now(kToday, QTime(12, 0));
    std::map<int, int> statusOf;
    QSqlQuery q = execSql(d(), "SELECT ClientID, Status FROM BankExport WHERE BatchID = ?", {batch.batchId});
    while (q.next()) statusOf[q.value(0).toInt()] = q.value(1).toInt();
    EXPECT_EQ(statusOf[101], 1);
    EXPECT_EQ(statusOf[102], 1);
    EXPECT_EQ(statusOf[103], 0);
    EXPECT_EQ(GetClientAmountDue(*data_, 101, now), Money());
    EXPECT_EQ(GetClientAmountDue(*data_, 102, now), Money());
    EXPECT_EQ(GetClientAmountDue(*data_, 103, now), Money::fromUnits(30));
    const auto rows = readInscriptionPaymentRows(*data_, inscriptions[2]);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].RejectCnt, 1);
    EXPECT_EQ(readInscriptionPaymentRows(*data_, inscriptions[0]).at(0).RejectCnt, 0);
}

VELDESK_INSTANTIATE_ENGINES(BankReturnLoopTest);
