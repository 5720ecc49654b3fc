// The ClieOP03 direct-debit file and its tab-separated variant written from a batch: the bytes
// against the files kept in golden/, the records read back by their positions, what the batch
// records, and the payment numbers behind the payment KIDs.
#include "ledger/account_checks.h"
#include "billing/bank_batches.h"
#include "billing/bank_fields.h"
#include "billing/clieop03.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "tests/billing/bank_file_reader.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace vd;
using namespace vd::test;

namespace {

namespace be = tbl::BankExport;
namespace bb = tbl::BankBatch;

const QDate kToday(2026, 12, 27);

// A missing file yields a text with its name instead of empty bytes, so the failed comparison says
// what is lacking and an empty output cannot match.
QByteArray golden(const QString& name) {
    QFile f(QStringLiteral(VELDESK_SOURCE_DIR "/tests/billing/golden/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file " + name.toUtf8());
}

// The records of a ClieOP03 file, each checked to be 50 characters and a CR LF.
struct ClieOpReader {
    // Splitting at LF leaves an empty piece after the last CR LF, which is skipped. A blank CR LF
    // line inside the file would leave a CR, so it is not skipped and fails the length check.
    explicit ClieOpReader(const QByteArray& bytes) {
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        for (const QByteArray& line : bytes.split('\n')) {
            if (line.isEmpty()) continue;
            EXPECT_TRUE(line.endsWith('\r'));
            const QByteArray record = line.chopped(1);
            EXPECT_EQ(record.size(), 50) << record.constData();
            records << QString::fromLatin1(record);
        }
    }
    // Positions count from 1.
    static QString field(const QString& record, int from, int length) { return record.mid(from - 1, length); }
    QStringList ofKind(const QString& kind) const {
        QStringList out;
        for (const QString& r : records)
            if (r.startsWith(kind)) out << r;
        return out;
    }
    QStringList kinds() const {
        QStringList out;
        for (const QString& r : records) out << r.left(5);
        return out;
    }
    // The trailer must hold what the debit records add up to.
    void checkTrailer() const {
        // Adds up the amounts in cents (positions 10 to 21) and both account numbers of each
        // debit, the payer's at 22 and the club's at 32. For the three debits of
        // threeDebitsOfTwoClients that is 7784 cents and 2 x 417164300 + 4 x 123456789 =
        // 1328155756.
        qint64 cents = 0, hash = 0;
        const QStringList debits = ofKind("0100A");
        for (const QString& d : debits) {
            cents += field(d, 10, 12).toLongLong();
            hash += field(d, 22, 10).toLongLong() + field(d, 32, 10).toLongLong();
        }
        const QStringList trailer = ofKind("9990A");
        ASSERT_EQ(trailer.size(), 1);
        EXPECT_EQ(field(trailer[0], 6, 18).toLongLong(), cents);
        // The trailer has ten digits for this sum, so higher digits are dropped: the remainder by
        // 10^10.
        EXPECT_EQ(field(trailer[0], 24, 10).toLongLong(), hash % 10000000000LL);
        EXPECT_EQ(field(trailer[0], 34, 7).toInt(), debits.size());
        EXPECT_EQ(field(trailer[0], 41, 10), QString(10, ' '));
    }
    QStringList records;
};

// Supplies a club with a valid account, three members and the helpers that build a batch, write it
// and read back what was recorded. A typical test makes a batch, adds debits, calls write(), then
// looks at three things: the file's bytes, the BankBatch row and the Status of the BankExport
// rows. The two formats go to separate folders below DataDir, which is known only after the base
// SetUp.
class ClieOpTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        folder_ = data_->DataDir + "ClieOP_OUT/";
        tabFolder_ = data_->DataDir + "Excel_OUT/";
        club("123456789", "NL91ABNA0417164300");
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, IDMethod) VALUES (101, 'Jansen', 'Jan', 5001), "
                     "(102, 'Heuvel', 'Annemarie', 5002), (103, 'Bos', 'Piet', 5003)");
    }
    // Replaces the one registration row, whose ID is fixed at 1, so a test can call it again to
    // change the club's accounts.
    void club(const QString& incasso, const QString& account) {
        execSql(d(), "DELETE FROM Registration");
        execSql(d(), "INSERT INTO Registration (ID, Name, CompanyName, IncassoNo, CompanyBankAccount) VALUES (1, 'De Brug', ?, ?, ?)",
                {"Sportclub De Brug", incasso, account});
    }
    // Returns the new batch's ID. Without raboNr the sequence number is stored as null, which
    // ProposeRaboNr treats as not numbered yet.
    int batch(int type = kBatchBank, const QVariant& raboNr = QVariant()) {
        return AppendBankBatch(*data_, {{bb::batchDate, kToday}, {bb::Type, type}, {bb::RaboNr, raboNr}});
    }
    // Returns the RecNo. The amount is passed on as given, so 12.345 keeps its half cent and the
    // rounding is left to the code under test. Status 0 is an open debit; a type 1 debit is
    // written by itself unless grouping is switched on.
    int debit(int batchId, int client, double amount, const QString& account, const QString& name, const QString& city,
              const QDate& due, const QString& text, int status = 0, int type = 1) {
        return AppendBankExport(*data_, {{be::BatchID, batchId}, {be::ClientID, client}, {be::Amount, amount},
                                         {be::CliAccount, account}, {be::Name, name}, {be::City, city},
                                         {be::Actdate, due}, {be::PName, text}, {be::Status, status}, {be::Type, type}});
    }
    // Three debits of two clients, one with a bad account, one held.
    int threeDebitsOfTwoClients() {
        const int id = batch();
        debit(id, 101, 25.00, "417164300", "Jansen J", "Utrecht", QDate(2026, 12, 1), "Fitness december");
        debit(id, 101, 12.345, "417164300", "Jansen J", "Utrecht", QDate(2027, 1, 1), "Sauna januari");
        debit(id, 102, 40.50, "12.34.56.789", "Van den Heuvel-Oosterhuis Annemarie Catharina", "'s-Hertogenbosch",
              QDate(2026, 12, 1), "Zwemmen");
        // Weighted 9 down to 1, the digits add up to 284, which 11 does not divide, so the account
        // fails the 11-test; 417164300 gives 154 = 14 x 11 and passes. The RecNo is kept in bad_
        // to look up its Status afterwards.
        bad_ = debit(id, 103, 10.00, "987654320", "Bos P", "Zeist", QDate(2026, 12, 1), "Fitness december");
        // Status 8 is the held debit: it is not written, and it is not counted in TransFailed
        // either.
        debit(id, 103, 10.00, "417164300", "Bos P", "Zeist", QDate(2026, 12, 1), "Fitness december", 8);
        return id;
    }
    // The options are taken from the settings at each call, so a ws() switch has to be set before
    // write().
    BankFileResult write(int batchId, int format = kBankFileClieOp03, int raboNr = 0) {
        return WriteBatchBankFile(*data_, batchId, format, raboNr, BankFileOptions::fromSettings(kToday, "Contributie 2026"),
                                  folder_, tabFolder_);
    }
    QVariantMap batchRow(int id) { return selectRows(*data_, bb::TABLE, "BatchID = ?", {id}).front(); }
    int status(int recNo) { return scalar(d(), "SELECT Status FROM BankExport WHERE RecNo = ?", {recNo}).toInt(); }

    // Two desks drawing `each` numbers at once get 1 to 2 * each, every number once.
    void twoDesksDrawEachNumberOnce(int each, const std::function<int(TData&)>& draw) {
        QString failures[2];
        std::vector<int> drawn[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            for (int i = 0; i < each; ++i) drawn[desk].push_back(draw(data));
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        QSet<int> all;
        for (const auto& desk : drawn)
            for (const int n : desk) all.insert(n);
        EXPECT_EQ(all.size(), 2 * each);
        for (int n = 1; n <= 2 * each; ++n) EXPECT_TRUE(all.contains(n)) << n;
    }

    QString folder_, tabFolder_;
    int bad_ = 0;
};

TEST_P(ClieOpTest, TheBanksSequenceNumber) {
    // With this setting the bank's sequence number, not the batch number, names the file and fills
    // the batch header: 7 gives clieop03.007 and 0007.
    ws().RaboBank = true;
    const int id = batch();
    debit(id, 101, 25.00, "417164300", "Jansen J", "Utrecht", QDate(2026, 12, 1), "Fitness december");
    const BankFileResult r = write(id, kBankFileClieOp03, 7);
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(QFileInfo(r.path).fileName(), "clieop03.007");
    const ClieOpReader file(readFile(r.path));
    // One debit yields the whole frame: the file and batch records that come first, then the
    // debit's own block from 0100A to 0160A, then the batch and file trailers.
    EXPECT_EQ(file.kinds(), QStringList({"0001A", "0010B", "0020A", "0030B", "0100A", "0110B", "0113B", "0150A", "0160A",
                                         "9990A", "9999A"}));
    EXPECT_EQ(ClieOpReader::field(file.records[0], 6, 6), "271226");
    EXPECT_EQ(ClieOpReader::field(file.records[1], 18, 4), "0007");
    // Dates are written ddMMyy: the file header holds kToday, while this record holds the day
    // after.
    EXPECT_EQ(ClieOpReader::field(file.records[3], 7, 6), "281226");
    file.checkTrailer();

    const QVariantMap b = batchRow(id);
    EXPECT_EQ(b.value(bb::generated).toInt(), 1);
    EXPECT_EQ(b.value(bb::Batchname).toString(), "clieop03.007");
    EXPECT_EQ(b.value(bb::RaboNr).toInt(), 7);
    EXPECT_EQ(b.value(bb::TransFailed).toInt(), 0);
    EXPECT_EQ(Money::fromVariant(b.value(bb::AmountGener)), Money::fromCents(2500));
    // The next file proposes the number after it.
    EXPECT_EQ(ProposeRaboNr(*data_), 8);
}

// Accounts that are no Dutch account are refused and listed, never written; a valid one is
// written as the number the check passed. A batch of nothing but refused (or no) debits gets no
// file and stays as it was, in both formats.
TEST_P(ClieOpTest, AccountsThatAreNoDutchAccountNeverReachTheFile) {
    struct Case {
        const char* account;
        const char* written;  // positions 22-31 of the debit; empty: refused
    };
    const Case cases[] = {
        {"41716430012", ""},  // eleven digits: its last ten are someone else's account
        {"0000000", ""},
        {"0", ""},
        {"12345678", ""},
        {"1234567890123", ""},
        {"00417164300", "0417164300"},  // leading zeros are no digits of the number
        {"1234567", "0001234567"},      // a giro account
        {"12.34.56.789", "0123456789"},
    };
    const int id = batch();
    std::vector<int> recNos;
    // Clients 101 to 108, one per case, so no two rows belong together; recNos[i] stays parallel
    // to cases[i].
    for (const Case& c : cases)
        recNos.push_back(debit(id, 101 + int(recNos.size()), 10.00, c.account, "Jansen J", "Utrecht", QDate(2026, 12, 1), "Fitness"));
    const BankFileResult r = write(id);
    ASSERT_EQ(r.message, 0);
    const ClieOpReader file(readFile(r.path));
    file.checkTrailer();
    QStringList written;
    for (const QString& debitRecord : file.ofKind("0100A")) written << ClieOpReader::field(debitRecord, 22, 10);
    QStringList expected;
    QList<int> refused;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const bool isRefused = *cases[i].written == 0;
        if (isRefused) refused << recNos[i];
        else expected << QString::fromLatin1(cases[i].written);
        EXPECT_EQ(status(recNos[i]), isRefused ? kTransactionRefused : kTransactionOpen) << cases[i].account;
    }
    EXPECT_EQ(written, expected);
    QList<int> listed;
    for (const RefusedDebit& rd : r.refused) listed << rd.recNo;
    EXPECT_EQ(listed, refused);
    EXPECT_EQ(r.refused.front().account, "41716430012");
    EXPECT_EQ(batchRow(id).value(bb::TransFailed).toInt(), refused.size());

    for (const int format : {kBankFileClieOp03, kBankFileTabText}) {
        for (const bool empty : {true, false}) {
            const int none = batch();
            if (!empty) {
                // The two formats refuse different things: the tab variant turns down short
                // accounts, so it gets 12345, while the ClieOP file refuses the eleven-digit one.
                // The account 0 is refused by both.
                debit(none, 101, 10.00, format == kBankFileTabText ? "12345" : "41716430012", "Jansen J", "Utrecht",
                      QDate(2026, 12, 1), "Fitness");
                debit(none, 102, 10.00, "0", "Heuvel A", "Zeist", QDate(2026, 12, 1), "Fitness");
            }
            const BankFileResult nothing = write(none, format);
            EXPECT_EQ(nothing.message, kMsgNoDebitForTheFile) << format << empty;
            EXPECT_TRUE(nothing.path.isEmpty());
            EXPECT_EQ(nothing.refused.size(), empty ? 0 : 2);
            const QVariantMap b = batchRow(none);
            EXPECT_EQ(b.value(bb::generated).toInt(), 0);
            EXPECT_TRUE(b.value(bb::Batchname).toString().isEmpty());
            // With no file written, the refused debits keep status 0, although the result lists
            // them. In the batch above, which did get a file, they were marked refused.
            EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BankExport WHERE BatchID = ? AND Status <> 0", {none}).toInt(), 0);
            EXPECT_FALSE(QFileInfo::exists(folder_ + "cli." + QString::number(none)));
            EXPECT_FALSE(QFileInfo::exists(tabFolder_ + QString::number(none) + ".txt"));
        }
    }
}

// The club's account goes into the batch header as the digits the check passed; a control
// character in a text, or one outside ISO-8859-1 such as the euro sign, becomes a blank, so that
// every record keeps its 50 characters and no byte of the C1 range reaches the bank.
TEST_P(ClieOpTest, TheHeaderAccountAndTheTextsHoldNoForeignCharacters) {
    club("73.45.12.007", "NL91ABNA0417164300");
    const int id = batch();
    // Each foreign character becomes one blank, so the lengths hold: CR and LF give Jansen, two
    // blanks, J; the tab and the euro sign give two blanks before the Ø, which ISO-8859-1 has and
    // which stays.
    debit(id, 101, 10.00, "417164300", "Jansen\r\nJ", "Utrecht\t\u20ac\u00d8", QDate(2026, 12, 1), "Fitness\x7f\u0085");
    const BankFileResult r = WriteBatchBankFile(*data_, id, kBankFileClieOp03, 0,
                                                BankFileOptions::fromSettings(kToday, "Dec\n2026"), folder_, tabFolder_);
    ASSERT_EQ(r.message, 0);
    const QByteArray bytes = readFile(r.path);
    const ClieOpReader file(bytes);
    ASSERT_EQ(file.records.size(), 11);
    file.checkTrailer();
    EXPECT_EQ(ClieOpReader::field(file.ofKind("0010B")[0], 8, 10), "0734512007");
    EXPECT_EQ(ClieOpReader::field(file.ofKind("0100A")[0], 32, 10), "0734512007");
    EXPECT_EQ(ClieOpReader::field(file.ofKind("0110B")[0], 6, 10), "Jansen  J ");
    EXPECT_EQ(ClieOpReader::field(file.ofKind("0113B")[0], 6, 10), QString::fromUtf8("Utrecht  Ø"));
    // The description is put together from the debit's RecNo after VM+*, the caption, the member's
    // IDMethod and the debit's text: here 1, Dec 2026, 5001 and Fitness.
    EXPECT_EQ(ClieOpReader::field(file.ofKind("0160A")[0], 6, 32).trimmed(), "VM+*1 Dec 2026 5001 Fitness");
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c != '\r' && c != '\n') {
            EXPECT_TRUE(u >= 0x20 && u != 0x7f && !(u >= 0x80 && u <= 0x9f)) << int(u);
        }
    }
    // One per record: the CR LF in the name has added none.
    EXPECT_EQ(bytes.count("\r\n"), 11);

    // The tab-separated variant keeps its twelve columns.
    const BankFileResult tab = write(id, kBankFileTabText);
    ASSERT_EQ(tab.message, 0);
    const QList<QByteArray> lines = readFile(tab.path).split('\n');
    ASSERT_EQ(lines.size(), 3);  // the column line, one debit, the empty end
    // Eleven tabs part twelve columns, so the tab in the city has not become a separator.
    EXPECT_EQ(lines[1].count('\t'), 11);
}

// The file identification counts the day's files: two files of one day never share one, and a
// new day starts at 01 again. Two desks writing at once draw different numbers.
TEST_P(ClieOpTest, EachFileOfADayHasItsOwnIdentification) {
    QStringList ids;
    for (const QDate& day : {kToday, kToday, kToday.addDays(1)}) {
        const int id = batch();
        debit(id, 101, 10.00, "417164300", "Jansen J", "Utrecht", QDate(2026, 12, 1), "Fitness");
        const BankFileResult r = WriteBatchBankFile(*data_, id, kBankFileClieOp03, 0, BankFileOptions::fromSettings(day, ""),
                                                    folder_, tabFolder_);
        ASSERT_EQ(r.message, 0);
        // The identification starts with the day of the month and the day's file count in two
        // digits: 27 and 02 for the second file of the 27th, 28 and 01 after the change of day.
        ids << ClieOpReader::field(ClieOpReader(readFile(r.path)).records[0], 25, 5);
    }
    EXPECT_EQ(ids, QStringList({"27011", "27021", "28011"}));

    execSql(d(), "UPDATE BankFileDays SET FileNo = 98");
    // 99 is the last number that fits the two digits. The draw after it returns 0, which
    // WriteBatchBankFile turns into a message, with the batch left as not generated.
    EXPECT_EQ(DrawClieOpFileNumber(*data_, kToday), 99);
    EXPECT_EQ(DrawClieOpFileNumber(*data_, kToday), 0);  // the day's numbers are used up
    const int late = batch();
    debit(late, 101, 10.00, "417164300", "Jansen J", "Utrecht", QDate(2026, 12, 1), "Fitness");
    EXPECT_EQ(write(late).message, kMsgClieOpFilesOfTheDayUsed);
    EXPECT_EQ(batchRow(late).value(bb::generated).toInt(), 0);

    // 1 March 2027 has had no file, so its counter starts at 1 as the helper expects.
    twoDesksDrawEachNumberOnce(6, [](TData& data) { return DrawClieOpFileNumber(data, QDate(2027, 3, 1)); });
}

// The batch number keeps its four digits and is never 0000: from 9999 it starts again at 0001.
TEST(ClieOpBatchNumber, KeepsFourDigitsAndNeverZero) {
    const std::vector<BankDebit> rows{{.recNo = 1, .clientId = 101, .cliAccount = "417164300", .amount = Money::fromCents(1000)}};
    ClubBankData club;
    club.companyName = "De Brug";
    club.incassoNo = "123456789";
    const std::pair<int, const char*> cases[] = {{1, "0001"},     {9999, "9999"},  {10000, "0001"},
                                                 {10001, "0002"}, {19998, "9999"}, {19999, "0001"}};
    for (const bool rabo : {false, true}) {
        BankFileOptions options;
        options.today = kToday;
        options.raboBank = rabo;
        for (const auto& [number, field] : cases) {
            // The number under test goes in as the sequence number when the raboBank option is on,
            // with batch number 3 beside it, and otherwise as the batch number.
            const BuiltBankFile f = rabo ? BuildClieOp03File(3, number, 1, rows, club, options)
                                         : BuildClieOp03File(number, 0, 1, rows, club, options);
            const QString header = QString::fromLatin1(f.bytes.split('\n').value(1));
            EXPECT_EQ(ClieOpReader::field(header, 18, 4), field) << number << rabo;
        }
    }
}

TEST_P(ClieOpTest, ThreeDebitsOfTwoClientsEachByItself) {
    const int id = threeDebitsOfTwoClients();
    const BankFileResult r = write(id);
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(QFileInfo(r.path).fileName(), "cli.1");
    const QByteArray bytes = readFile(r.path);
    // The whole file is compared first; the checks after it help to name the field that differs
    // when the bytes do not match.
    EXPECT_EQ(bytes, golden("clieop03_ungrouped.txt"));

    const ClieOpReader file(bytes);
    file.checkTrailer();
    const QStringList debits = file.ofKind("0100A");
    ASSERT_EQ(debits.size(), 3);
    // 12.345 is 1234 cents, half to even; a nine-digit account gets a leading zero; dots are dropped.
    const QStringList cents{"000000002500", "000000001234", "000000004050"};
    const QStringList accounts{"0417164300", "0417164300", "0123456789"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ClieOpReader::field(debits[i], 10, 12), cents[i]);
        EXPECT_EQ(ClieOpReader::field(debits[i], 22, 10), accounts[i]);
        EXPECT_EQ(ClieOpReader::field(debits[i], 32, 10), "0123456789");
    }
    // The name field has 35 characters, so Catharina is cut off; the description line below holds
    // 32 and ends in Fitn.
    EXPECT_EQ(ClieOpReader::field(file.ofKind("0110B")[2], 6, 35), "Van den Heuvel-Oosterhuis Annemarie");
    EXPECT_EQ(file.ofKind("0160A")[0].mid(5, 32), "VM+*1 Contributie 2026 5001 Fitn");

    const QVariantMap b = batchRow(id);
    EXPECT_EQ(b.value(bb::TransFailed).toInt(), 1);
    // 2500 + 1234 + 4050: the amounts as written in the file, without the refused and the held
    // debit.
    EXPECT_EQ(Money::fromVariant(b.value(bb::AmountGener)), Money::fromCents(7784));
    EXPECT_EQ(b.value(bb::Batchname).toString(), "cli.1");
    EXPECT_EQ(status(bad_), kTransactionRefused);

    // The file is the user's alone and nothing is left under a temporary name.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(r.path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList({"cli.1"}));
}

TEST_P(ClieOpTest, GroupedPerClient) {
    ws().GroupperClientClieop = true;
    const int id = threeDebitsOfTwoClients();
    const BankFileResult r = write(id);
    ASSERT_EQ(r.message, 0);
    const QByteArray bytes = readFile(r.path);
    EXPECT_EQ(bytes, golden("clieop03_grouped.txt"));
    const ClieOpReader file(bytes);
    file.checkTrailer();
    // 25.00 + 12.345 brought to cents: 37.34, with the second row's data and the caption.
    const QStringList debits = file.ofKind("0100A");
    // Client 101's two rows become one debit and client 102 keeps one. Client 103 has just a
    // refused and a held row, so nothing of that client reaches the file.
    ASSERT_EQ(debits.size(), 2);
    EXPECT_EQ(ClieOpReader::field(debits[0], 10, 12), "000000003734");
    EXPECT_EQ(ClieOpReader::field(file.ofKind("0150A")[0], 6, 16), "Vanaf 01-01-27  ");
    EXPECT_EQ(batchRow(id).value(bb::TransFailed).toInt(), 1);
}

TEST_P(ClieOpTest, ThreeInstalmentsOfOneClientWithGroupingOffAndOn) {
    for (const bool grouping : {false, true}) {
        ws().GroupperClientClieop = grouping;
        const int id = batch();
        debit(id, 101, 10.00, "417164300", "Jansen J", "Utrecht", QDate(2026, 12, 1), "Fitness december");
        debit(id, 101, 12.345, "417164300", "Jansen J", "Utrecht", QDate(2027, 1, 1), "Fitness januari");
        const int third = debit(id, 101, 5.00, "417164300", "Jansen J.", "Utrecht", QDate(2027, 2, 1), "Fitness februari");
        const BankFileResult r = WriteBatchBankFile(*data_, id, kBankFileClieOp03, 0,
                                                    BankFileOptions::fromSettings(kToday, "Dec"), folder_, tabFolder_);
        ASSERT_EQ(r.message, 0) << grouping;
        const ClieOpReader file(readFile(r.path));
        file.checkTrailer();
        const QStringList debits = file.ofKind("0100A");
        const QStringList texts = file.ofKind("0160A");
        if (!grouping) {
            ASSERT_EQ(debits.size(), 3);
            // Ungrouped, each debit carries its own RecNo and text; grouped, the RecNo is that of
            // the last row, third.
            EXPECT_EQ(ClieOpReader::field(texts[2], 6, 32).trimmed(), QString("VM+*%1 Dec 5001 Fitness februari").arg(third));
            continue;
        }
        // One debit: 10.00 + 12.345 brought to cents (22.34), + 5.00; the third row's data and
        // the payment caption in place of the instalment's text.
        ASSERT_EQ(debits.size(), 1);
        EXPECT_EQ(ClieOpReader::field(debits[0], 10, 12), "000000002734");
        EXPECT_EQ(ClieOpReader::field(file.ofKind("0110B")[0], 6, 35).trimmed(), "Jansen J.");
        EXPECT_EQ(ClieOpReader::field(file.ofKind("0150A")[0], 6, 16).trimmed(), "Vanaf 01-02-27");
        EXPECT_EQ(ClieOpReader::field(texts[0], 6, 32).trimmed(), QString("VM+*%1 Dec 5001 %2").arg(third).arg(GetCaption(170)));
        EXPECT_EQ(r.record.generatedAmount, Money::fromCents(2734));
    }
}

TEST_P(ClieOpTest, TheTabSeparatedVariant) {
    const QLocale before;
    // The output is compared with a golden file, so the locale is fixed to Dutch. It is put back
    // before the first ASSERT, which could otherwise return and leave it set for later tests.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    const int id = threeDebitsOfTwoClients();
    const BankFileResult r = write(id, kBankFileTabText);
    QLocale::setDefault(before);
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(r.path, QDir(tabFolder_).filePath("1.txt"));
    EXPECT_EQ(readFile(r.path), golden("tab_debits.txt"));
    // Only a short account is refused there; the nine-digit one that fails the 11-test goes in.
    EXPECT_EQ(batchRow(id).value(bb::TransFailed).toInt(), 0);
    // The 7784 cents of the ClieOP file plus 10.00 for the debit that fails the 11-test and is
    // written here.
    EXPECT_EQ(Money::fromVariant(batchRow(id).value(bb::AmountGener)), Money::fromCents(8784));
    EXPECT_EQ(batchRow(id).value(bb::generated).toInt(), 1);
}

TEST_P(ClieOpTest, TheTabVariantRefusesAShortAccount) {
    const int id = batch();
    const int shortAccount = debit(id, 101, 25.00, "12345", "Jansen J", "Utrecht", QDate(2026, 12, 1), "Fitness");
    const int zero = debit(id, 102, 0.0, "417164300", "Heuvel A", "Zeist", QDate(2026, 12, 1), "Fitness");
    const int good = debit(id, 103, 10.00, "417164300", "Bos P", "Zeist", QDate(2026, 12, 1), "Fitness");
    const BankFileResult r = WriteExcelDebitFile(*data_, id, BankFileOptions::fromSettings(kToday, QString()), tabFolder_);
    ASSERT_EQ(r.message, 0);
    EXPECT_EQ(readFile(r.path).count("\r\n"), 2);  // the column line and the good debit
    // The short account and the zero amount both count as failed, yet the zero amount keeps its
    // open status while the short account is marked refused.
    EXPECT_EQ(r.record.failed, 2);
    EXPECT_EQ(status(shortAccount), kTransactionRefused);
    EXPECT_EQ(status(zero), kTransactionOpen);
    EXPECT_EQ(status(good), kTransactionOpen);
}

TEST_P(ClieOpTest, ABadClubAccountGeneratesNothing) {
    const int id = threeDebitsOfTwoClients();
    // Both accounts are made bad in one call, so the refusal is due in both formats whichever of
    // the two a format reads.
    club("123456780", "12345");  // fails the 11-test; shorter than six characters
    for (const int format : {kBankFileClieOp03, kBankFileTabText}) {
        const BankFileResult r = write(id, format);
        EXPECT_EQ(r.message, kMsgClubAccountInvalid) << format;
        EXPECT_TRUE(r.path.isEmpty());
    }
    EXPECT_FALSE(QDir(folder_).exists() && !QDir(folder_).isEmpty());
    EXPECT_FALSE(QDir(tabFolder_).exists() && !QDir(tabFolder_).isEmpty());
    const QVariantMap b = batchRow(id);
    EXPECT_EQ(b.value(bb::generated).toInt(), 0);
    EXPECT_TRUE(b.value(bb::Batchname).toString().isEmpty());
    // Nothing was recorded on the debits either: the one that a written file marks refused is
    // still open.
    EXPECT_EQ(status(bad_), kTransactionOpen);
}

TEST_P(ClieOpTest, AFileThatCannotBeWrittenRecordsNothing) {
    const int id = threeDebitsOfTwoClients();
    // The folder's place is taken by a file.
    QTemporaryDir dir;
    // A plain file in the folder's path makes creating the folder fail for a privileged user too,
    // which removed write permissions would not.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    folder_ = dir.filePath("blocked/out/");
    EXPECT_ANY_THROW(write(id));
    EXPECT_EQ(batchRow(id).value(bb::generated).toInt(), 0);
    EXPECT_EQ(status(bad_), kTransactionOpen);
}

TEST_P(ClieOpTest, AStoppedExportWritesAndRecordsNothing) {
    const int id = threeDebitsOfTwoClients();
    // The last argument is a progress callback, and returning false stops the export. It does so
    // once done reaches 2, when the export is already under way.
    const BankFileResult r = WriteBatchBankFile(*data_, id, kBankFileClieOp03, 0, BankFileOptions::fromSettings(kToday, ""),
                                                folder_, tabFolder_, [](int done, int) { return done < 2; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_FALSE(QDir(folder_).exists() && !QDir(folder_).isEmpty());
    EXPECT_EQ(batchRow(id).value(bb::generated).toInt(), 0);
    EXPECT_EQ(status(bad_), kTransactionOpen);
}

TEST_P(ClieOpTest, AClientsGroupThatSumsToNothingStaysApart) {
    // Client 101 nets to nothing; its group must not take client 102's amount.
    const int id = batch();
    debit(id, 101, 10.00, "417164300", "Jansen J", "Utrecht", QDate(2026, 12, 1), "Fitness", 0, 0);
    // Type 0 rows of one client are added up although this test does not switch grouping on, so
    // client 101 comes to 10.00 - 10.00 = 0. Nothing is written for that, and the group counts as
    // one failure, not two.
    debit(id, 101, -10.00, "417164300", "Jansen J", "Utrecht", QDate(2026, 12, 1), "Correctie", 0, 0);
    debit(id, 102, 30.00, "123456789", "Heuvel A", "Zeist", QDate(2026, 12, 1), "Fitness", 0, 0);
    const BankFileResult r = write(id);
    const ClieOpReader file(readFile(r.path));
    file.checkTrailer();
    const QStringList debits = file.ofKind("0100A");
    ASSERT_EQ(debits.size(), 1);
    EXPECT_EQ(ClieOpReader::field(debits[0], 10, 12), "000000003000");
    EXPECT_EQ(ClieOpReader::field(debits[0], 22, 10), "0123456789");
    EXPECT_EQ(file.ofKind("0110B")[0].mid(5, 8), "Heuvel A");
    EXPECT_EQ(r.record.failed, 1);
}

TEST_P(ClieOpTest, TheProposedSequenceNumber) {
    // Without a batch the proposal is 1. Otherwise it follows the newest bank batch: its number +
    // 1 or, when that batch has none, 1 again.
    EXPECT_EQ(ProposeRaboNr(*data_), 1);
    batch(kBatchBank, 7);
    EXPECT_EQ(ProposeRaboNr(*data_), 8);
    batch(kBatchTest, 20);  // a test run has no file number of its own
    EXPECT_EQ(ProposeRaboNr(*data_), 8);
    batch(kBatchBank);  // the newest bank batch, not yet numbered
    EXPECT_EQ(ProposeRaboNr(*data_), 1);
}

TEST_P(ClieOpTest, PaymentKidsCountTheClientsPaymentsUp) {
    const QString first = MakePaymentKid(*data_, 101, "5001");
    EXPECT_EQ(first.size(), 20);
    // Characters 12 to 16 are the payment number, counted per client: 102 starts at 1 after 101
    // has had two.
    EXPECT_EQ(first.mid(11, 5), "00001");
    EXPECT_TRUE(first.startsWith("00500100000"));
    EXPECT_TRUE(IsKidValid(first));
    const QString second = MakePaymentKid(*data_, 101, "5001");
    EXPECT_EQ(second.mid(11, 5), "00002");
    EXPECT_TRUE(IsKidValid(second));
    EXPECT_EQ(MakePaymentKid(*data_, 102, "5002").mid(11, 5), "00001");
    // From 100000 on only the last five digits are used.
    execSql(d(), "UPDATE PayNr SET PayNr = 99999 WHERE ClientID = 101");
    // 99999 + 1 = 100000, whose last five digits are 00000: the digits in the KID start over while
    // the counter goes on.
    EXPECT_EQ(MakePaymentKid(*data_, 101, "5001").mid(11, 5), "00000");
}

TEST_P(ClieOpTest, TwoDesksNeverDrawOnePaymentNumber) {
    constexpr int kEach = 8;
    // Client 4711 has no payment number yet, so the draws run from 1 to 16, and the stored counter
    // ends on the last number drawn.
    twoDesksDrawEachNumberOnce(kEach, [](TData& data) { return DrawPaymentNumber(data, 4711); });
    EXPECT_EQ(scalar(d(), "SELECT PayNr FROM PayNr WHERE ClientID = 4711").toInt(), 2 * kEach);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(ClieOpTest);
