// The whole round on each engine and in each bank file format: three members' instalments made
// into a batch, its file written, the bank's return made from that file collecting two; the two
// are paid and owe nothing, the third is open and owed again (counted as returned where the
// format's return says so). What is open is then moved into a new batch, whose file holds only
// the third's debit, and the return made from that file collects it.
#include "billing/avtalegiro.h"
#include "billing/bank_batches.h"
#include "billing/bank_fields.h"
#include "billing/bank_returns_import.h"
#include "billing/batch_generation.h"
#include "billing/batch_regeneration.h"
#include "billing/clieop03.h"
#include "billing/dom80.h"
#include "billing/lsv.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "ledger/account_checks.h"
#include "ledger/dues.h"
#include "memberships/inscription_page.h"
#include "tests/billing/bank_file_reader.h"
#include "tests/billing/due_instalments.h"
#include "tests/billing/return_files.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kToday(2026, 3, 20);

// One debit as its file names it: the key the bank's return gives back and the amount.
struct FileDebit {
    QString key;
    Money amount;
};

// The debits of a ClieOP03 file: each posting record's amount with the "VM+*" number of the
// description that follows it.
std::vector<FileDebit> clieOp03Debits(const QByteArray& bytes) {
    std::vector<FileDebit> out;
    Money amount;
    for (const QString& line : QString::fromLatin1(bytes).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("0100A"))) amount = Money::fromCents(line.mid(9, 12).toLongLong());
        const auto m = QRegularExpression(QStringLiteral("^0160AVM\\+\\*(\\d+) ")).match(line);
        if (m.hasMatch()) out.push_back({m.captured(1), amount});
    }
    return out;
}

// The debit records of a fixed-width file read back through its layouts.
std::vector<FileDebit> recordDebits(const QByteArray& bytes, const std::vector<const RecordLayout*>& layouts, const QByteArray& lineEnd,
                                    const RecordLayout& debitLayout, const std::function<FileDebit(const ReadBackRecord&)>& of) {
    std::vector<FileDebit> out;
    for (const ReadBackRecord& r : ReadBankFile(bytes, layouts, lineEnd))
        if (r.layout == debitLayout.name) out.push_back(of(r));
    return out;
}

// The LSV+ reference carries the debit's number (five digits) and its batch (four).
QString lsvKey(int recNo, int batchId) { return digits(recNo % 100000, 5) + QLatin1Char('/') + digits(batchId % 10000, 4); }

struct Debit {
    int recNo = 0;
    int batchId = 0;
    QString incasso;
};

struct LoopCase {
    const char* name;
    int bankFile;
    ReturnFormat returnFormat;
    // The club's account, and each member's account and second reference for the format.
    QString clubAccount;
    std::function<void(TData&, int member)> member;
    std::function<std::vector<FileDebit>(const QByteArray&)> debitsOfFile;
    std::function<QString(const Debit&)> keyOf;
    // The bank's return of round `round` (0, 1, ...): `collected` taken, `returned` (if any)
    // given back.
    std::function<QByteArray(const std::vector<FileDebit>& collected, const FileDebit* returned, int round)> bankReturn;
    // A second file of the bank's that gives `returned` back after it was collected.
    std::function<QByteArray(const FileDebit& returned)> laterReturn;
    int rejectCount;  // what the third member's payment row shows after the return
};

void setMember(TData& data, int member, const QString& column, const QVariant& value) {
    execSql(data.database(), QStringLiteral("UPDATE Members SET %1 = ? WHERE Number = ?").arg(column), {value, member});
}

QString belgianAccount(int member) {
    const qint64 base = 1234500000LL + member;
    const qint64 rest = base % 97;
    return digits(base * 100 + (rest == 0 ? 97 : rest), 12);
}

std::vector<LoopCase> loopCases() {
    const auto byAmount = [](const ReadBackRecord& r, const char* key, const char* cents) {
        return FileDebit{r[key].trimmed(), Money::fromCents(r[cents].toLongLong())};
    };
    return {
        {"ClieOP03 and MT940", kBankFileClieOp03, ReturnFormat::Mt940, QStringLiteral("123456789"), [](TData&, int) {},
         clieOp03Debits, [](const Debit& d) { return QString::number(d.recNo); },
         [](const std::vector<FileDebit>& collected, const FileDebit* returned, int round) {
             Mt940File file(QStringLiteral("STMT000%1").arg(round + 1));
             for (const FileDebit& d : collected) file.entry(QStringLiteral("C"), d.key.toInt(), d.amount);
             if (returned)
                 file.entry(QStringLiteral("D"), returned->key.toInt(), returned->amount)
                     .line(QStringLiteral("STORNO"))
                     .line(QStringLiteral("MD06 TERUGBOEKING"));
             return file.bytes();
         },
         nullptr, 1},
        {"DOM80 and its return files", kBankFileDom80, ReturnFormat::Dom80, QStringLiteral("001-0000001-77"),
         [](TData& data, int member) { setMember(data, member, QStringLiteral("IncassoNo"), belgianAccount(member)); },
         [=](const QByteArray& bytes) {
             return recordDebits(bytes, {&Dom80HeaderLayout(), &Dom80DebitLayout(), &Dom80TrailerLayout()}, "\r\n", Dom80DebitLayout(),
                                 [=](const ReadBackRecord& r) { return byAmount(r, "domiciliation", "cents"); });
         },
         [](const Debit& d) { return d.incasso; },
         // The bank lists what it collected; the third one too, which a later file gives back.
         [](const std::vector<FileDebit>& collected, const FileDebit* returned, int round) {
             QStringList refs;
             for (const FileDebit& d : collected) refs << d.key;
             if (returned) refs << returned->key;
             return dom80Return(refs, QStringLiteral("00000271226%1").arg(round + 1, 5, 10, QLatin1Char('0')));
         },
         [](const FileDebit& returned) { return dom80Return({returned.key}, QStringLiteral("0000027122699999")); }, 1},
        {"AvtaleGiro and OCR", kBankFileAvtaleGiro, ReturnFormat::Ocr, QStringLiteral("001-0000001-77"),
         [](TData& data, int member) {
             setMember(data, member, QStringLiteral("IncassoNo"), AppendKidCheckDigit(QString::number(member * 10)));
             setMember(data, member, QStringLiteral("IDMethod"), QString::number(member * 7));
         },
         [=](const QByteArray& bytes) {
             return recordDebits(bytes,
                                 {&AvtaleGiroTransmissionStartLayout(), &AvtaleGiroAssignmentStartLayout(), &AvtaleGiroAmountItem1Layout(),
                                  &AvtaleGiroAmountItem2Layout(), &AvtaleGiroPayerTextLayout(), &AvtaleGiroAssignmentEndLayout(),
                                  &AvtaleGiroTransmissionEndLayout()},
                                 "\r\n", AvtaleGiroAmountItem1Layout(), [=](const ReadBackRecord& r) { return byAmount(r, "kid", "ore"); });
         },
         [](const Debit& d) { return d.incasso; },
         // The OCR file holds only what was collected: the third one stays open.
         [](const std::vector<FileDebit>& collected, const FileDebit*, int) {
             QList<OcrItem> items;
             for (const FileDebit& d : collected) items.append({d.key, d.amount});
             return ocrReturn(items);
         },
         nullptr, 0},
        {"LSV+ and its return records", kBankFileSwiss, ReturnFormat::Lsv, QStringLiteral("001-0000001-77"),
         [](TData& data, int member) {
             setMember(data, member, QStringLiteral("AccountNo"), QStringLiteral("CH12 3456 7890 1234 5678 9"));
             setMember(data, member, QStringLiteral("IncassoNo"), QStringLiteral("8123"));
             setMember(data, member, QStringLiteral("IDMethod"), QString::number(member * 7));
         },
         [](const QByteArray& bytes) {
             return recordDebits(bytes, {&LsvDebitLayout(), &LsvTotalLayout()}, "", LsvDebitLayout(), [](const ReadBackRecord& r) {
                 const QString ref = r["reference"];
                 const QString amount = r["amount"];
                 return FileDebit{ref.mid(15, 5) + QLatin1Char('/') + ref.mid(20, 4),
                                  Money::fromCents(amount.left(9).toLongLong() * 100 + amount.right(2).toLongLong())};
             });
         },
         [](const Debit& d) { return lsvKey(d.recNo, d.batchId); },
         [](const std::vector<FileDebit>& collected, const FileDebit*, int) {
             QList<LsvItem> items;
             for (const FileDebit& d : collected) items.append({d.key.left(5).toInt(), d.key.mid(6, 4).toInt()});
             return lsvReturn(items);
         },
         nullptr, 0},
    };
}

class BankReturnLoopTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "DELETE FROM Registration");
        execSql(d(), "INSERT INTO Registration (ID, Name, CompanyName, CompanyAddress, CompanyZip, CompanyCity, IncassoNo, "
                     "InstCode, RegNo, DOMID, CustomerUnitID, IBAN, LSVRefType, LSVRefNr9, ESRPartyNumber, DDAccountNo) "
                     "VALUES (1, 'De Brug', 'Sportclub De Brug', 'Dorpstraat 1', '1234AB', 'Utrecht', '123456789', '001', "
                     "'REG7', '86011117947', '12345678', 'CH93 0076 2011 6238 5295 7', 'A', '123456789', '010012345', '412345')");
    }

    std::vector<Debit> debitsOf(int batchId) {
        std::vector<Debit> out;
        QSqlQuery q = execSql(d(), "SELECT RecNo, BatchID, Incasso FROM BankExport WHERE BatchID = ? ORDER BY RecNo", {batchId});
        while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
        return out;
    }
    int statusOf(int recNo) { return scalar(d(), "SELECT Status FROM BankExport WHERE RecNo = ?", {recNo}).toInt(); }

    // The batch's file as the bank gets it, its debits read back.
    std::vector<FileDebit> writeAndRead(const LoopCase& c, int batchId) {
        BankFileOptions options = BankFileOptions::fromSettings(kToday, "Contributie");
        options.dueDate = kToday;
        const BankFileResult written = WriteBatchBankFile(*data_, batchId, c.bankFile, 1, options, data_->DataDir + "OUT/",
                                                          data_->DataDir + "Excel_OUT/");
        EXPECT_EQ(written.message, 0);
        EXPECT_TRUE(written.refused.isEmpty());
        return c.debitsOfFile(readFile(written.path));
    }
    void import(const LoopCase& c, const QByteArray& bytes, bool unbookByReference = false) {
        ReturnImportOptions options;
        options.today = kToday;
        options.unbookByReference = unbookByReference;
        const ReturnImportResult r = ImportBankReturn(*data_, c.returnFormat, bytes, options);
        EXPECT_TRUE(r.imported()) << r.message;
        EXPECT_TRUE(r.ambiguousLines.empty());
        EXPECT_TRUE(r.unknownKids.isEmpty());
    }

    void runLoop(const LoopCase& c, int firstMember) {
        ws().BankFile = c.bankFile;
        ws().UseReadbackClieOP = true;
        execSql(d(), "UPDATE Registration SET CompanyBankAccount = ?", {c.clubAccount});
        const std::vector<int> members{firstMember, firstMember + 1, firstMember + 2};
        std::vector<int> inscriptions;
        for (size_t i = 0; i < members.size(); ++i) {
            inscriptions.push_back(
                seedDueInstalment(*data_, members[i], QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2026, 3, 1), 30 + 5 * int(i)));
            c.member(*data_, members[i]);
        }
        BatchRequest request;
        request.payUntil = kToday;
        request.today = kToday;
        request.bankFile = c.bankFile;
        const BatchResult batch = GenerateBatch(*data_, request);
        ASSERT_EQ(batch.transactions, 3);
        const std::vector<Debit> debits = debitsOf(batch.batchId);
        ASSERT_EQ(debits.size(), 3u);

        // The file names each debit by the key its return gives back, with its amount.
        const std::vector<FileDebit> inFile = writeAndRead(c, batch.batchId);
        ASSERT_EQ(inFile.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(inFile[i].key, c.keyOf(debits[i]));
            EXPECT_EQ(inFile[i].amount, Money::fromUnits(30 + 5 * int(i)));
        }
        import(c, c.bankReturn({inFile[0], inFile[1]}, &inFile[2], 0));
        if (c.laterReturn) import(c, c.laterReturn(inFile[2]), true);

        const QDateTime now(kToday, QTime(12, 0));
        EXPECT_EQ(statusOf(debits[0].recNo), kTransactionSettled);
        EXPECT_EQ(statusOf(debits[1].recNo), kTransactionSettled);
        EXPECT_EQ(statusOf(debits[2].recNo), kTransactionOpen);
        EXPECT_EQ(GetClientAmountDue(*data_, members[0], now), Money());
        EXPECT_EQ(GetClientAmountDue(*data_, members[1], now), Money());
        EXPECT_EQ(GetClientAmountDue(*data_, members[2], now), Money::fromUnits(40));
        const auto third = readInscriptionPaymentRows(*data_, inscriptions[2]);
        ASSERT_EQ(third.size(), 1u);
        EXPECT_EQ(third[0].RejectCnt, c.rejectCount);
        EXPECT_EQ(readInscriptionPaymentRows(*data_, inscriptions[0]).at(0).RejectCnt, 0);

        // What is open goes into a new batch: its file holds the third's debit alone.
        const RegenerateResult moved = RegenerateBatches(*data_, RegenerateRequest::fromSettings(*data_, {batch.batchId}, kToday));
        ASSERT_EQ(moved.message, 0);
        ASSERT_EQ(moved.moved, 1);
        EXPECT_EQ(moved.total, Money::fromUnits(40));
        EXPECT_EQ(statusOf(debits[2].recNo), kTransactionMoved);
        const std::vector<Debit> copies = debitsOf(moved.batchId);
        ASSERT_EQ(copies.size(), 1u);
        if (c.bankFile == kBankFileAvtaleGiro) EXPECT_NE(copies[0].incasso, debits[2].incasso);
        const std::vector<FileDebit> again = writeAndRead(c, moved.batchId);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].key, c.keyOf(copies[0]));
        EXPECT_EQ(again[0].amount, Money::fromUnits(40));

        // The bank collects it from the new file: paid, nothing owed, its count kept.
        import(c, c.bankReturn(again, nullptr, 1));
        EXPECT_EQ(statusOf(copies[0].recNo), kTransactionSettled);
        EXPECT_EQ(statusOf(debits[2].recNo), kTransactionMoved);
        EXPECT_EQ(GetClientAmountDue(*data_, members[2], now), Money());
        EXPECT_EQ(readInscriptionPaymentRows(*data_, inscriptions[2]).at(0).RejectCnt, c.rejectCount);
    }
};

}  // namespace

// Debit Direct files go back through the LSV return records, whose reference places the debit's
// number where a Debit Direct reference has another field: no return reads them, so the round
// has no return step for that format.
TEST_P(BankReturnLoopTest, EveryFormatsRoundPaysTheCollectedAndMovesTheOpenOneIntoAFileOfItsOwn) {
    int firstMember = 101;
    for (const LoopCase& c : loopCases()) {
        SCOPED_TRACE(c.name);
        runLoop(c, firstMember);
        firstMember += 10;
    }
}

VELDESK_INSTANTIATE_ENGINES(BankReturnLoopTest);
