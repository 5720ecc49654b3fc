// The DOM80, AvtaleGiro, LSV+ and Debit Direct files written from a batch: the bytes against the
// files kept in golden/, every record read back through the writers' field tables, the totals
// against the debits, the references and accounts checked by python-stdnum, what the batch
// records, and the day's Debit Direct order numbers.
#include "billing/avtalegiro.h"
#include "billing/bank_fields.h"
#include "billing/bank_batches.h"
#include "billing/clieop03.h"
#include "billing/debit_direct.h"
#include "billing/dom80.h"
#include "billing/lsv.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "ledger/account_checks.h"
#include "tests/billing/bank_file_reader.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <iostream>

using namespace vd;
using namespace vd::test;

namespace {

namespace be = tbl::BankExport;
namespace bb = tbl::BankBatch;

// A fixed day, since the files carry their creation date and are compared byte for byte with the
// golden ones.
const QDate kToday(2015, 2, 20);

// The bytes must be the golden file's; VELDESK_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const QByteArray& bytes, const QString& name) {
    // Points into the source tree, so an update changes the golden files themselves and not a copy
    // in the build folder.
    const QString path = QStringLiteral(VELDESK_SOURCE_DIR "/tests/billing/golden/") + name;
    // In an update run the bytes are written and not compared, so this check proves nothing in
    // that run.
    if (qEnvironmentVariableIsSet("VELDESK_UPDATE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return;
    }
    EXPECT_EQ(bytes, readFile(path)) << name.toStdString();
}

// No byte of the C1 range, no control character but the line ends.
void expectPrintableLatin1(const QByteArray& bytes, bool lineEnds) {
    for (const char ch : bytes) {
        // Plain char may be signed: 0xD8 would then be negative and fall outside both ranges.
        const auto b = static_cast<unsigned char>(ch);
        // Line ends are let through only for formats that have them. The LSV file is checked
        // without this, so a stray line break in it fails.
        if (lineEnds && (b == '\r' || b == '\n')) continue;
        EXPECT_TRUE((b >= 0x20 && b <= 0x7e) || b >= 0xa0) << int(b);
    }
}

// The first python3 with python-stdnum, or nothing.
QString stdnumPython() {
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        // Importing both modules is the test for the library; a python without it ends with a
        // non-zero exit code. One that cannot be started makes waitForFinished return false.
        p.start(python, {"-c", "import stdnum.ch.esr, stdnum.no.kontonr"});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return python;
    }
    return QString();
}

// Whether python-stdnum's `module` finds each of `numbers` valid; skipped when it is missing.
void expectStdnumValid(const char* module, const QStringList& numbers) {
    const QString python = stdnumPython();
    // A machine without the library does not fail the test; the line printed tells that the
    // numbers were not cross-checked.
    if (python.isEmpty()) {
        std::cout << "python3-stdnum missing: " << module << " not cross-checked\n";
        return;
    }
    QProcess p;
    // With -c the first entry of sys.argv is "-c" itself, so the numbers start at 1. Each is
    // printed with True or False after it, which is what the check below looks for.
    QStringList args{"-c", QStringLiteral("import sys, %1 as m\nfor n in sys.argv[1:]: print(n, m.is_valid(n))").arg(module)};
    args << numbers;
    p.start(python, args);
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& n : numbers) EXPECT_TRUE(out.contains(n + " True")) << module << ": " << out.toStdString();
}

// A test makes a batch, adds debits to it and writes it, then looks at the file and at what was
// recorded. The club row holds what all four formats need, so a single batch type and bank file
// choose the format.
class BankFilesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // Ends in a slash because file names are simply appended to it.
        folder_ = data_->DataDir + "OUT/";
        // The accounts pass their own checks: 0010000001 modulo 97 is 77, the last two digits of
        // the Belgian one. DOMID serves twice, as the DOM80 creditor and as the Norwegian
        // assignment account.
        execSql(d(), "INSERT INTO Registration (ID, Name, CompanyName, CompanyAddress, CompanyZip, CompanyCity, "
                     "CompanyBankAccount, InstCode, RegNo, DOMID, CustomerUnitID, IBAN, LSVRefType, LSVRefNr9, "
                     "ESRPartyNumber, DDAccountNo) VALUES (1, 'Club', 'Sportklubb Fjord', 'Bryggen 1', '5003', "
                     "'Bergen', '001-0000001-77', '001', 'REG7', '86011117947', '12345678', "
                     "'CH93 0076 2011 6238 5295 7', 'A', '123456789', '010012345', '412345')");
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, IDMethod) VALUES (101, 'Økland', 'Søren', 1234567), "
                     "(102, 'Berg', 'Ane', 5002)");
    }
    void clubField(const char* column, const QVariant& value) {
        // A column name cannot be a bound parameter, so it is put into the statement's text; the
        // value is bound.
        execSql(d(), QStringLiteral("UPDATE Registration SET %1 = ?").arg(column), {value});
    }
    int batch(int type = kBatchBank) {
        return AppendBankBatch(*data_, {{bb::batchDate, kToday}, {bb::Type, type}});
    }
    // Returns the RecNo, which the tests need to read the status and to work out references. The
    // row's own date, 20 March, lies after the chosen due date of 1 March, so a test can tell
    // which of the two was used.
    int debit(int batchId, int client, qint64 cents, const QString& account, const QString& incasso,
              const QString& name, const QString& text = "Fitness", int type = 1, bool notify = false) {
        return AppendBankExport(*data_, {{be::BatchID, batchId}, {be::ClientID, client},
                                         {be::Amount, Money::fromCents(cents).toVariant()}, {be::CliAccount, account},
                                         {be::Incasso, incasso}, {be::Name, name}, {be::City, "Bergen"},
                                         {be::ZIP, "5003"}, {be::ADDRESS, "Strandgaten 2"},
                                         {be::Actdate, QDate(2015, 3, 20)}, {be::PName, text}, {be::Status, 0},
                                         {be::Type, type}, {be::Notify, notify}});
    }
    BankFileOptions options(const QDate& today = kToday) {
        BankFileOptions o = BankFileOptions::fromSettings(today, "Lid");
        o.dueDate = QDate(2015, 3, 1);
        // The references contain random digits. A constant 4 makes them, and with them the golden
        // files, the same on each run.
        o.randomDigit = [] { return 4; };
        return o;
    }
    BankFileResult write(int batchId, int bankFile, const QDate& today = kToday) {
        return WriteBatchBankFile(*data_, batchId, bankFile, 0, options(today), folder_, folder_);
    }
    QVariantMap batchRow(int id) { return selectRows(*data_, bb::TABLE, "BatchID = ?", {id}).front(); }
    int status(int recNo) { return scalar(d(), "SELECT Status FROM BankExport WHERE RecNo = ?", {recNo}).toInt(); }
    // Needs a test that has put no other file in the folder, since it looks at the whole folder
    // and not at one batch's file. A folder that was not created is as good as an empty one.
    void expectNothingRecorded(int id) {
        const QVariantMap b = batchRow(id);
        EXPECT_EQ(b.value(bb::generated).toInt(), 0);
        EXPECT_EQ(b.value(bb::Batchname).toString(), "");
        EXPECT_TRUE(!QDir(folder_).exists() || QDir(folder_).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    }

    QString folder_;
};

// The order of the layouts plays no part: the reader tries each one and fails when two match.
std::vector<const RecordLayout*> dom80Layouts() {
    return {&Dom80HeaderLayout(), &Dom80DebitLayout(), &Dom80TrailerLayout()};
}

TEST_P(BankFilesTest, Dom80) {
    const int id = batch();
    // Two rows of type 0 of one client are one debit; a line break in a name stays in its field.
    debit(id, 101, 2500, "", "539-0075470-34", "Økland\r\nSøren", "Januar", 0);
    // Same client and type 0 as the row before, so the two become one debit of 25.00 + 10.00, with
    // the text of the last row.
    debit(id, 101, 1000, "", "539-0075470-34", "Økland\r\nSøren", "Februar", 0);
    // 5390075470 modulo 97 is 34, so this account ending in 35 fails the check.
    const int bad = debit(id, 102, 4000, "", "539-0075470-35", "Berg Ane");
    // The euro sign has no place in ISO-8859-1; the check on printable bytes below covers what is
    // written for it.
    debit(id, 102, 1234, "", "063012345610", "Berg Ane", "Sauna \u20ac");
    const BankFileResult r = write(id, kBankFileDom80);
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(QFileInfo(r.path).fileName(), QString("dom.%1").arg(id));
    const QByteArray bytes = readFile(r.path);
    expectGolden(bytes, "dom80.txt");
    expectPrintableLatin1(bytes, true);
    const auto records = ReadBankFile(bytes, dom80Layouts(), "\r\n");
    // The header, two debits and the trailer: five rows less one merged and one refused.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0]["created"], "200215");
    EXPECT_EQ(records[0]["clubAccount"], "001000000177");
    EXPECT_EQ(records[0]["domId"], "86011117947");
    EXPECT_EQ(records[1]["domiciliation"], "539007547034");
    EXPECT_EQ(records[1]["cents"], "000000003500");
    EXPECT_EQ(records[1]["sequence"], "0001");
    EXPECT_EQ(records[1]["description"].trimmed(), "Lid 1234567 Februar");
    EXPECT_EQ(records[2]["domiciliation"], "063012345610");
    EXPECT_EQ(records[2]["sequence"], "0002");
    EXPECT_EQ(records[3]["count"], "0002");
    // 35.00 + 12.34; the refused 40.00 is not counted.
    EXPECT_EQ(records[3]["cents"], "000000004734");
    // The trailer also sums the account numbers. The second is written without its leading zero
    // here, as 063012345610 would be an octal literal in C++.
    EXPECT_EQ(records[3]["domiciliationSum"].toLongLong(), 539007547034LL + 63012345610LL);
    EXPECT_EQ(status(bad), kTransactionRefused);
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_EQ(r.refused[0].recNo, bad);
    const QVariantMap b = batchRow(id);
    // The batch counts the refused debit as failed, and its generated amount is that of the file's
    // trailer.
    EXPECT_EQ(b.value(bb::TransFailed).toInt(), 1);
    EXPECT_EQ(Money::fromVariant(b.value(bb::AmountGener)), Money::fromCents(4734));
    EXPECT_EQ(b.value(bb::Batchname).toString(), QString("dom.%1").arg(id));
}

TEST_P(BankFilesTest, Dom80RefusesWhatItWouldHaveToCut) {
    ClubBankData club = LoadClubBankData(*data_, 0);
    // An empty trailer: "9", 62 zeros, 65 blanks.
    const BuiltBankFile empty = BuildDom80File(5, {}, club, options());
    ASSERT_EQ(empty.message, 0);
    EXPECT_TRUE(empty.bytes.endsWith("9" + QByteArray(62, '0') + QByteArray(65, ' ') + "\r\n"));
    // The sequence field counts to 9,999: a batch of more is refused, not numbered round again.
    std::vector<BankDebit> rows(10000);
    // Type 1 keeps these rows apart. With type 0, rows of one client are merged, and the batch
    // would not reach the limit.
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].recNo = int(i) + 1;
        rows[i].type = 1;
        rows[i].incasso = "063012345610";
        rows[i].amount = Money::fromCents(100);
    }
    EXPECT_EQ(BuildDom80File(5, rows, club, options()).message, kMsgBatchTooLargeForTheFile);
    // 9,999 is the largest number four digits hold, so this batch still fits.
    rows.resize(9999);
    EXPECT_EQ(BuildDom80File(5, rows, club, options()).message, 0);
    // A club account failing the Belgian check: 16, nothing recorded.
    clubField("CompanyBankAccount", "001-0000001-78");
    const int id = batch();
    debit(id, 102, 1234, "", "063012345610", "Berg Ane");
    // The club's account is checked before a file is made, so a good debit does not help.
    EXPECT_EQ(write(id, kBankFileDom80).message, kMsgClubAccountInvalid);
    expectNothingRecorded(id);
}

std::vector<const RecordLayout*> avtaleGiroLayouts() {
    return {&AvtaleGiroTransmissionStartLayout(), &AvtaleGiroAssignmentStartLayout(), &AvtaleGiroAmountItem1Layout(),
            &AvtaleGiroAmountItem2Layout(),       &AvtaleGiroPayerTextLayout(),   &AvtaleGiroAssignmentEndLayout(),
            &AvtaleGiroTransmissionEndLayout()};
}

TEST_P(BankFilesTest, AvtaleGiro) {
    const int id = batch();
    // The check digit is appended by the program's own function, so the KID is valid by
    // construction.
    const QString kid = AppendKidCheckDigit("123456");
    debit(id, 101, 12345, "", kid, "Søren Økland", "Trening mars");
    // The last argument makes this payer a notified one: his records have type 21 instead of 02.
    // He also has no text, so no payer text record is written for him.
    debit(id, 102, 5000, "", AppendKidCheckDigit("98765432"), "Berg\nAne", "", 1, true);
    // 7 is no check digit of 123456: modulus 10 gives 6 and modulus 11 gives 0. The row is
    // refused.
    const int bad = debit(id, 102, 5000, "", "1234567", "Berg Ane");
    const BankFileResult r = write(id, kBankFileAvtaleGiro);
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(r.path, QString("%1%2/kontdata.bbs").arg(folder_).arg(id));
    const QByteArray bytes = readFile(r.path);
    expectGolden(bytes, "avtalegiro.txt");
    expectPrintableLatin1(bytes, true);
    const auto rec = ReadBankFile(bytes, avtaleGiroLayouts(), "\r\n");
    // Two start records, three for the first debit, two for the second, which has no text, and two
    // end records.
    ASSERT_EQ(rec.size(), 9u);
    const QString transmission = AvtaleGiroTransmissionNumber(kToday, id);
    EXPECT_EQ(rec[0]["dataSender"], "12345678");
    EXPECT_EQ(rec[0]["transmission"], transmission);
    EXPECT_EQ(rec[1]["assignment"], transmission);
    EXPECT_EQ(rec[1]["account"], "86011117947");
    // The later of the row's date and the chosen one; the notified payer's always the chosen.
    EXPECT_EQ(rec[2]["type"], "02");
    // The row's 20 March is later than the chosen 1 March, so it wins.
    EXPECT_EQ(rec[2]["due"], "200315");
    EXPECT_EQ(rec[2]["ore"], "00000000000012345");
    // The KID stands at the right end of a field of 25, here 18 blanks and 7 digits.
    EXPECT_EQ(rec[2]["kid"], QString(18, ' ') + kid);
    // The short name is in capitals and cut at ten characters, Ø included. A shorter name is
    // filled with blanks, and a line break in it becomes one.
    EXPECT_EQ(rec[3]["shortName"], QString::fromUtf8("SØREN ØKLA"));
    EXPECT_EQ(rec[4].layout, AvtaleGiroPayerTextLayout().name);
    EXPECT_EQ(rec[4]["text"].trimmed(), "Trening mars");
    EXPECT_EQ(rec[5]["type"], "21");
    EXPECT_EQ(rec[5]["due"], "010315");
    EXPECT_EQ(rec[6]["shortName"], "BERG ANE  ");
    EXPECT_EQ(rec[7]["count"], "00000002");
    // The assignment counts its own start and end: 1 + 3 + 2 + 1. The transmission's count of 9
    // adds its two outer records.
    EXPECT_EQ(rec[7]["records"], "00000007");
    EXPECT_EQ(rec[7]["ore"], "00000000000017345");
    // The two debits fall due on different days, so earliest and latest cannot be mixed up
    // unnoticed.
    EXPECT_EQ(rec[7]["earliest"], "010315");
    EXPECT_EQ(rec[7]["latest"], "200315");
    EXPECT_EQ(rec[8]["records"], "00000009");
    // Ø must be the single byte 0xD8 of ISO-8859-1, not the two bytes of UTF-8.
    EXPECT_TRUE(bytes.contains("S\xd8REN \xd8KLA"));
    EXPECT_EQ(status(bad), kTransactionRefused);
    EXPECT_EQ(batchRow(id).value(bb::Batchname).toString(), QString("%1/kontdata.bbs").arg(id));
    expectStdnumValid("stdnum.no.kontonr", {rec[1]["account"]});

    // The next batch's file goes beside it, never over it.
    const int next = batch();
    debit(next, 101, 999, "", kid, "Søren Økland");
    const BankFileResult second = write(next, kBankFileAvtaleGiro);
    ASSERT_EQ(second.message, 0);
    EXPECT_NE(second.path, r.path);
    // The file name is the same for each batch, so it is the batch's own folder that keeps the
    // first file intact.
    EXPECT_EQ(readFile(r.path), bytes);

    // A club assignment account failing the Norwegian check: 16, nothing recorded.
    clubField("DOMID", "86011117948");
    const int third = batch();
    debit(third, 101, 999, "", kid, "Søren Økland");
    EXPECT_EQ(write(third, kBankFileAvtaleGiro).message, kMsgClubAccountInvalid);
    EXPECT_EQ(batchRow(third).value(bb::generated).toInt(), 0);
    // The refusal comes before the batch's folder is made.
    EXPECT_FALSE(QDir(folder_ + QString::number(third)).exists());
}

TEST_P(BankFilesTest, Lsv) {
    // A test batch, which the file marks with a T.
    const int id = batch(kBatchTest);
    const int first = debit(id, 101, 12345, "CH12 3456 7890 1234 5678 9", "81234", "Økland\r\nSøren", "Training");
    debit(id, 102, 5000, "1234567890", "8123", "Berg Ane");
    const int cut = debit(id, 102, 123456789012LL, "1234567890", "8123", "Berg Ane");
    const int bad = debit(id, 102, 5000, "123456", "8123", "Berg Ane");
    const BankFileResult r = write(id, kBankFileSwiss);
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(QFileInfo(r.path).fileName(), QString("lsv.%1").arg(id));
    const QByteArray bytes = readFile(r.path);
    expectGolden(bytes, "lsv.txt");
    expectPrintableLatin1(bytes, false);
    EXPECT_EQ(bytes.size(), 1219);
    // Records follow each other without line ends, so the reader gets an empty one and goes by the
    // record lengths alone.
    const auto rec = ReadBankFile(bytes, {&LsvDebitLayout(), &LsvTotalLayout()}, "");
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0]["kind"], "T");
    EXPECT_EQ(rec[0]["amount"], "000000123,45");
    EXPECT_EQ(rec[0]["sequence"], "0000001");
    // The IBAN is written without its blanks and filled up to 34 characters.
    EXPECT_EQ(rec[0]["clubAccount"], "CH9300762011623852957" + QString(13, ' '));
    EXPECT_EQ(rec[0]["payerAccount"].trimmed(), "CH1234567890123456789");
    // Carriage return and line feed each become a blank, which leaves two between the names.
    EXPECT_EQ(rec[0]["payerName"].trimmed(), QString::fromUtf8("Økland  Søren"));
    const QString ref = rec[0]["reference"];
    // The club's nine digits, 123456789, followed by the last six of the member's 1234567.
    EXPECT_EQ(ref.left(15), "123456789234567");
    // The record number in five digits and the batch number in four; then come two random digits
    // and a check digit, 27 in all.
    EXPECT_EQ(ref.mid(15, 9), PadZerosLeft(QString::number(first), 5) + PadZerosLeft(QString::number(id), 4));
    EXPECT_EQ(ref.mid(24, 2), "44");
    EXPECT_EQ(rec[1]["sequence"], "0000002");
    // The total record goes on with the sequence: two debits, then number 3.
    EXPECT_EQ(rec[2]["sequence"], "0000003");
    // 123.45 + 50.00; neither of the two debits left out is part of the total.
    EXPECT_EQ(rec[2]["amount"], "000000173,45");
    expectStdnumValid("stdnum.ch.esr", {rec[0]["reference"], rec[1]["reference"]});
    // 1,234,567,890.12 would lose its first digit: left out and listed; the bad account marked.
    EXPECT_EQ(status(cut), kTransactionOpen);
    EXPECT_EQ(status(bad), kTransactionRefused);
    ASSERT_EQ(r.refused.size(), 2);
    EXPECT_EQ(r.refused[0].recNo, cut);
    EXPECT_FALSE(r.refused[0].reason.isEmpty());
    // The list at the end says not only accounts were the cause.
    EXPECT_EQ(RefusedDebitsMessage(r.refused), kMsgDebitsLeftOut);
    // The same list cut down to the bad account gets the other message, the one for accounts only.
    EXPECT_EQ(RefusedDebitsMessage({r.refused[1]}), kMsgDebitsRefused);
    EXPECT_TRUE(RefusedDebitsText(r.refused).contains(QString::number(bad) + " Berg Ane (123456)"));
    // Both count as failed for the batch, although only one of them changed its status.
    EXPECT_EQ(batchRow(id).value(bb::TransFailed).toInt(), 2);

    // A batch of another kind is processed for real.
    const int real = batch();
    debit(real, 102, 5000, "1234567890", "8123", "Berg Ane");
    const BankFileResult p = write(real, kBankFileSwiss);
    ASSERT_EQ(p.message, 0);
    // The fifth byte tells a real file from a test one.
    EXPECT_EQ(readFile(p.path).mid(4, 1), "P");
}

TEST_P(BankFilesTest, SwissFilesNeedTheClubsOwnData) {
    // One column is spoiled per case. An IBAN of a single blank counts as missing, and a Debit
    // Direct account of five digits is refused like an empty one.
    const struct {
        const char* column;
        const char* value;
        int bankFile;
        int batchType;
    } cases[] = {
        {"IBAN", " ", kBankFileSwiss, kBatchBank},
        {"CustomerUnitID", "", kBankFileSwiss, kBatchBank},
        {"DDAccountNo", "41234", kBankFileSwiss, kBatchDebitDirect},
        {"DDAccountNo", "", kBankFileSwiss, kBatchDebitDirect},
    };
    for (const auto& c : cases) {
        clubField(c.column, c.value);
        const int id = batch(c.batchType);
        debit(id, 102, 5000, "123456789", "8123", "Berg Ane");
        EXPECT_EQ(write(id, c.bankFile).message, kMsgClubAccountInvalid) << c.column;
        expectNothingRecorded(id);
        // Puts all three columns back, so that the next case fails on its own column and not on
        // the one before.
        execSql(d(), "UPDATE Registration SET IBAN = 'CH9300762011623852957', CustomerUnitID = '12345678', "
                     "DDAccountNo = '412345'");
    }
}

std::vector<const RecordLayout*> debitDirectLayouts() {
    return {&DebitDirectHeaderLayout(), &DebitDirectDebitLayout(), &DebitDirectTotalLayout()};
}

TEST_P(BankFilesTest, DebitDirect) {
    const int id = batch(kBatchDebitDirect);
    const int first = debit(id, 101, 12345, "123456789", "8123", "Økland\r\nSøren", "Training");
    // Eight characters and no amount: refused once, its status kept.
    const int eight = debit(id, 102, 0, "12345678", "8123", "Berg Ane");
    const BankFileResult r = write(id, kBankFileSwiss);
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(QFileInfo(r.path).fileName(), QString("bad.%1").arg(id));
    const QByteArray bytes = readFile(r.path);
    expectGolden(bytes, "debit_direct.txt");
    expectPrintableLatin1(bytes, true);
    // The header, one debit and the total, each of 700 characters and a line end.
    EXPECT_EQ(bytes.size(), 3 * 702);
    const auto rec = ReadBankFile(bytes, debitDirectLayouts(), "\r\n");
    ASSERT_EQ(rec.size(), 3u);
    // Each record repeats the date, the customer and the order number, so all three are checked in
    // each. The date runs year, month, day here, unlike the DOM80 file's.
    for (const auto& x : rec) {
        EXPECT_EQ(x["created"], "150220");
        EXPECT_EQ(x["customer"], "412345");
        EXPECT_EQ(x["order"], "01");
    }
    EXPECT_EQ(rec[1]["centimes"], "0000000012345");
    EXPECT_EQ(rec[1]["account"], "123456789");
    // The member's number in eight digits, the record in six, the batch in four and eight random
    // digits make 26; the 27th is the check digit.
    EXPECT_EQ(rec[1]["reference"].left(26), "01234567" + PadZerosLeft(QString::number(first), 6) +
                                                PadZerosLeft(QString::number(id), 4) + "44444444");
    EXPECT_EQ(rec[1]["name"].trimmed(), QString::fromUtf8("Økland  Søren"));
    // The total counts only the debit that was written.
    EXPECT_EQ(rec[2]["count"], "000001");
    EXPECT_EQ(rec[2]["centimes"], "0000000012345");
    expectStdnumValid("stdnum.ch.esr", {rec[1]["reference"]});
    EXPECT_EQ(status(eight), kTransactionOpen);
    EXPECT_EQ(batchRow(id).value(bb::TransFailed).toInt(), 1);
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_EQ(r.refused[0].recNo, eight);
}

// The day's files are 01, 02, ...; the next day starts at 01 again; a file that is not written
// uses up no number.
TEST_P(BankFilesTest, DebitDirectOrderNumbersOfADay) {
    // Writes a good batch of its own on the given day and returns the order number in its header.
    // It uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
    auto fileOf = [&](const QDate& day) {
        const int id = batch(kBatchDebitDirect);
        debit(id, 101, 1000, "123456789", "8123", "Berg Ane");
        const BankFileResult r = write(id, kBankFileSwiss, day);
        EXPECT_EQ(r.message, 0);
        return ReadBankFile(readFile(r.path), debitDirectLayouts(), "\r\n").front()["order"];
    };
    EXPECT_EQ(fileOf(kToday), "01");
    // Nothing to write: no file, no number.
    const int empty = batch(kBatchDebitDirect);
    // The only debit has an account of eight characters and is left out, so nothing remains for a
    // file.
    debit(empty, 101, 1000, "12345678", "8123", "Berg Ane");
    EXPECT_EQ(write(empty, kBankFileSwiss).message, kMsgNoDebitForTheFile);
    // A file that cannot be put in place records nothing and gives its number back.
    const int blocked = batch(kBatchDebitDirect);
    debit(blocked, 101, 1000, "123456789", "8123", "Berg Ane");
    QFile::remove(folder_ + QString("bad.%1").arg(blocked));
    // A folder now has the name the file would get. The "/x" inside keeps it from being empty, so
    // it cannot simply be removed or replaced.
    ASSERT_TRUE(QDir().mkpath(folder_ + QString("bad.%1").arg(blocked) + "/x"));
    EXPECT_ANY_THROW(write(blocked, kBankFileSwiss));
    EXPECT_EQ(batchRow(blocked).value(bb::generated).toInt(), 0);
    // Would be 03 or 04 if the empty or the blocked batch had kept a number.
    EXPECT_EQ(fileOf(kToday), "02");
    EXPECT_EQ(fileOf(kToday.addDays(1)), "01");
}

// The file is built before anything is held: another desk writes while it is being built, and a
// build cancelled halfway uses up no number.
TEST_P(BankFilesTest, ADebitDirectFileBeingBuiltHoldsNoOtherDesk) {
    const int id = batch(kBatchDebitDirect);
    debit(id, 101, 1000, "123456789", "8123", "Berg Ane");
    debit(id, 102, 2000, "123456789", "8123", "Berg Ane");
    QString failures[1];
    bool wrote = false;
    // The last argument of the writer is called as the build goes on, and returning false from it
    // stops the build. On its first call a second desk inserts a batch; if the build held the
    // database, that insert would have to wait or fail.
    const auto buildWhileAnotherDeskWrites = [&](bool cancel) {
        return WriteBatchBankFile(*data_, id, kBankFileSwiss, 0, options(), folder_, folder_, [&](int, int) {
            if (!wrote) {
                runOnDesks(db(), 1, failures, [](TData& data, int) {
                    execSql(data.database(), "INSERT INTO BankBatch (batchDate, Type, Deleted) VALUES (?, 0, ?)", {kToday, false});
                });
                // One insert is enough: later calls, and the whole second build, skip it.
                wrote = true;
            }
            return !cancel;
        });
    };
    EXPECT_TRUE(buildWhileAnotherDeskWrites(true).cancelled);
    EXPECT_EQ(failures[0], "");
    EXPECT_TRUE(wrote);
    // The other desk's row is there although the build was cancelled, so it was not part of
    // anything rolled back.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BankBatch WHERE Type = 0").toInt(), 1);
    expectNothingRecorded(id);
    const BankFileResult r = buildWhileAnotherDeskWrites(false);
    ASSERT_EQ(r.message, 0);
    // The cancelled build gave its number back, so the first file of the day is still 01.
    EXPECT_EQ(ReadBankFile(readFile(r.path), debitDirectLayouts(), "\r\n").front()["order"], "01");
    for (const auto& record : ReadBankFile(readFile(r.path), debitDirectLayouts(), "\r\n")) EXPECT_EQ(record["order"], "01");
}

TEST_P(BankFilesTest, TwoDesksWritingDebitDirectFilesOfADayGetOneAndTwo) {
    const int first = batch(kBatchDebitDirect), second = batch(kBatchDebitDirect);
    debit(first, 101, 1000, "123456789", "8123", "Berg Ane");
    debit(second, 102, 2000, "123456789", "8123", "Berg Ane");
    // One slot for each desk, so the two do not write to the same element.
    QString failures[2];
    BankFileResult results[2];
    const QString folder = folder_;
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        BankFileOptions o = BankFileOptions::fromSettings(kToday, QString());
        // Each desk uses the data object it is handed and writes its own batch; the only thing
        // they compete for is the day's order number.
        results[desk] = WriteBatchBankFile(data, desk == 0 ? first : second, kBankFileSwiss, 0, o, folder, folder);
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // Which desk gets 01 is not fixed, so the numbers are compared as a set. If both got the same
    // one, the set would hold a single entry and the check would fail.
    QSet<QString> orders;
    for (const BankFileResult& r : results) {
        ASSERT_EQ(r.message, 0);
        orders.insert(ReadBankFile(readFile(r.path), debitDirectLayouts(), "\r\n").front()["order"]);
    }
    EXPECT_EQ(orders, QSet<QString>({"01", "02"}));
}

}  // namespace

// TEST_P cases run only for the parameters an instantiation supplies.
VELDESK_INSTANTIATE_ENGINES(BankFilesTest);
