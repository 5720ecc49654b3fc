// The printed lists of the pay control made from what the window holds: the batch list reads its
// fields from the transaction grid's tab-separated lines by their place, which shifts with the
// bank format; the payment control list carries the filter texts and the sum of what was paid.
#include "billing/batch_list_report.h"

#include "core/base/money.h"
#include "core/texts/captions.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vd;

namespace {

// Texts are not loaded here: each caption shows its number, so the tests see which one is used.
struct CaptionNumbers {
    CaptionNumbers() { setShowCaptionNumbers(true); }
    ~CaptionNumbers() { setShowCaptionNumbers(false); }
};

BatchTransactionRow debit(const char* name, const char* account, double amount, const char* idMethod) {
    BatchTransactionRow t;
    t.name = QString::fromUtf8(name);
    t.cliAccount = QString::fromLatin1(account);
    t.incasso = QStringLiteral("KID-9");
    t.amount = Money::fromDouble(amount);
    t.statusStr = QStringLiteral("Open");
    t.actDate = QDate(2026, 3, 5);
    t.closeDate = QDate(2026, 3, 9);
    t.pName = QStringLiteral("Yearly");
    t.idMethod = QString::fromLatin1(idMethod);
    t.phone = QStringLiteral("0229-123");
    t.phone1 = QStringLiteral("06-555");
    t.email = QStringLiteral("a@b.nl");
    t.year = 2026;
    t.recNo = 41;
    return t;
}

QString date(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

}  // namespace

TEST(BatchListFields, EachFieldIsTakenFromItsPlaceInTheLineByBankFormat) {
    const CaptionNumbers numbers;
    // Nine fields: with a direct-debit reference the account and everything after it sit one place on.
    const QString withRef = "Vries\tKID-1\tNL91ABNA\t12,34\tOpen\t09-03\t05-03\tYearly\t1007";
    const QString plain = "Vries\tNL91ABNA\t12,34\tOpen\t09-03\t05-03\tYearly\t1007";
    struct Case {
        const char* what;
        QString line;
        int bankFile;
        BatchListLine out;
    };
    const Case cases[] = {
        {"ClieOP03 (1)", withRef, 1, {"1007", "Vries", "NL91ABNA", "12,34", "Open", "05-03", "Yearly"}},
        {"BankFile 3", withRef, 3, {"1007", "Vries", "NL91ABNA", "12,34", "Open", "05-03", "Yearly"}},
        {"LSV+ (4)", withRef, 4, {"1007", "Vries", "NL91ABNA", "12,34", "Open", "05-03", "Yearly"}},
        {"no reference (0)", plain, 0, {"1007", "Vries", "NL91ABNA", "12,34", "Open", "05-03", "Yearly"}},
        {"no reference (2)", plain, 2, {"1007", "Vries", "NL91ABNA", "12,34", "Open", "05-03", "Yearly"}},
        // The same line read with the other layout: every field from its own place.
        {"plain line as format 1", plain, 1, {"", "Vries", "12,34", "Open", "09-03", "Yearly", "1007"}},
        // A short line leaves the missing fields empty.
        {"three fields", "Vries\tNL91ABNA\t12,34", 0, {"", "Vries", "NL91ABNA", "12,34", "", "", ""}},
        {"empty line", "", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BatchListLine l = BatchListLineFields(c.line, c.bankFile);
        EXPECT_EQ(l.id, c.out.id);
        EXPECT_EQ(l.name, c.out.name);
        EXPECT_EQ(l.account, c.out.account);
        EXPECT_EQ(l.amount, c.out.amount);
        EXPECT_EQ(l.status, c.out.status);
        EXPECT_EQ(l.date, c.out.date);
        EXPECT_EQ(l.payment, c.out.payment);
    }
}

TEST(BatchListFields, TheGridsLinesPrintTheRightFieldsInEverySetUp) {
    const CaptionNumbers numbers;
    const std::vector<BatchTransactionRow> rows = {debit("Vries", "NL91ABNA0417164300", 12.34, "1007"),
                                                   debit("Peeters", "BE68539007547034", 25.45, "")};
    BatchListRow batch;
    batch.batchId = 12;
    batch.batchDate = QDate(2026, 3, 1);
    batch.dateUntil = QDate(2026, 3, 31);
    batch.totalAmount = Money::fromDouble(37.79);
    batch.transactions = 2;
    batch.transFailed = 1;
    batch.batchName = QStringLiteral("clieop03.txt");
    batch.amountGener = Money::fromDouble(25.45);
    for (const int bankFile : {0, 1, 2, 3, 4, 6})
        for (const bool multiClub : {false, true}) {
            SCOPED_TRACE(testing::Message() << "BankFile " << bankFile << (multiClub ? " multi-club" : ""));
            const QStringList lines = BatchGridLines(rows, bankFile, multiClub);
            ASSERT_EQ(lines.size(), 3);
            // The header line has a title per shown column; the reference only where the format has
            // one, the year only with several clubs.
            EXPECT_EQ(lines[0].split('\t').size(), lines[1].split('\t').size());
            EXPECT_EQ(lines[1].split('\t').contains("KID-9"), BankFileHasIncasso(bankFile));
            EXPECT_EQ(lines[1].split('\t').contains("2026"), multiClub);
            EXPECT_EQ(lines[0].split('\t').contains(GetCaption(416)), BankFileHasIncasso(bankFile));
            EXPECT_EQ(lines[0].split('\t').contains(GetCaption(575)), multiClub);
            EXPECT_TRUE(lines[1].split('\t').contains("0229-123"));
            EXPECT_TRUE(lines[1].split('\t').contains("06-555"));
            EXPECT_TRUE(lines[1].split('\t').contains("a@b.nl"));
            const TableReport r = BatchListReport(batch, lines, bankFile);
            ASSERT_EQ(r.rows.size(), 2u);  // the header line is not printed
            EXPECT_EQ(r.rows[0], (QStringList{"1007", "Vries", "NL91ABNA0417164300", FormatMoney(12.34), "Open", date(QDate(2026, 3, 5)),
                                              "Yearly"}));
            EXPECT_EQ(r.rows[1][0], "");
            EXPECT_EQ(r.rows[1][1], "Peeters");
        }

    const TableReport r = BatchListReport(batch, BatchGridLines({}, 1, false), 1);
    EXPECT_EQ(r.title, GetCaption(314));
    EXPECT_EQ(r.subtitle, (QStringList{GetCaption(320) + ": 12", GetCaption(172) + ": " + date(QDate(2026, 3, 1)),
                                       GetCaption(321) + ": " + date(QDate(2026, 3, 31)), GetCaption(138) + ": " + FormatMoney(37.79),
                                       GetCaption(322) + ": 2", GetCaption(323) + ": 1", GetCaption(324) + ": clieop03.txt",
                                       GetCaption(339) + ": " + FormatMoney(25.45)}));
    EXPECT_EQ(r.headers, (QStringList{"ID", GetCaption(1), GetCaption(191), GetCaption(171), GetCaption(86), GetCaption(172), GetCaption(170)}));
    EXPECT_TRUE(r.rows.empty());  // only the header line: title and column header, no row

    // A tab inside a value cannot move the fields after it.
    BatchTransactionRow tabbed = debit("Van\tDam", "NL02", 1, "77");
    const TableReport t = BatchListReport(batch, BatchGridLines({tabbed}, 0, false), 0);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0][0], "77");
    EXPECT_EQ(t.rows[0][2], "NL02");
}

TEST(PayControlList, TheTitleCarriesTheFiltersAndTheSummaryWhatWasPaid) {
    const CaptionNumbers numbers;
    PayControlRow a;
    a.cliName = QStringLiteral("Vries, Anna");
    a.idMethod = QStringLiteral("1007");
    a.date = QDate(2026, 3, 20);
    a.name = QStringLiteral("Membership");
    a.amountInclVat = Money::fromDouble(50);
    a.amountPaid = Money::fromDouble(20);
    a.statusStr = QStringLiteral("Open");
    PayControlRow b = a;
    b.amountInclVat = Money::fromDouble(12.5);
    b.amountPaid = Money::fromDouble(12.5);
    for (const QString salesPerson : {QString(), QStringLiteral("Kees")}) {
        SCOPED_TRACE(salesPerson.toStdString());
        const TableReport r =
            PayControlListReport(BuildPayControlReport({a, b}, "All members", "01-03-2026", "31-03-2026", "Open", "Cash", salesPerson));
        EXPECT_EQ(r.title, GetCaption(228));
        QStringList subtitle{"All members", GetCaption(114) + ": 01-03-2026", GetCaption(115) + ": 31-03-2026",
                             GetCaption(86) + ": Open", GetCaption(231) + ": Cash"};
        if (!salesPerson.isEmpty()) subtitle << GetCaption(506) + ": Kees";
        EXPECT_EQ(r.subtitle, subtitle);
        EXPECT_EQ(r.headers, (QStringList{GetCaption(1), GetCaption(83), GetCaption(172), GetCaption(170), GetCaption(171),
                                          GetCaption(406), GetCaption(86)}));
        ASSERT_EQ(r.rows.size(), 2u);
        EXPECT_EQ(r.rows[0], (QStringList{"Vries, Anna", "1007", date(QDate(2026, 3, 20)), "Membership", FormatMoney(50.0),
                                          FormatMoney(20.0), "Open"}));
        EXPECT_EQ(r.summary, QStringList{GetCaption(166) + " " + FormatMoney(32.5)});  // what was paid, not what was due
    }
}
