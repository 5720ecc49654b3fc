// The bank's return files read: what each record names, where the MT940 marks and STORNO lines
// are looked for, and that a cut-off or foreign file is refused as a whole.
#include "billing/bank_returns.h"
#include "tests/billing/return_files.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

const Money k1250 = Money::fromCents(1250);

// Flattens a file's records into one string, so whole results compare in a single expectation. The
// order is action, line, recNo, reference, raw amount, recNoPart, batchPart and reason, with "-"
// for a reason that is absent. Line numbers are included, so a record found on another line counts
// as a difference.
QString recordsText(const ReturnFile& file) {
    QStringList out;
    for (const ReturnRecord& r : file.records)
        out << QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8")
                   .arg(int(r.action))
                   .arg(r.line)
                   .arg(r.recNo)
                   .arg(r.reference)
                   .arg(r.amount.raw())
                   .arg(r.recNoPart)
                   .arg(r.batchPart)
                   .arg(r.reason ? *r.reason : QStringLiteral("-"));
    return out.join(QLatin1Char('|'));
}

}  // namespace

TEST(BankReturns, Mt940EntryLineIsLookedForUpToSixLinesAbove) {
    for (int distance = 1; distance <= 8; ++distance) {
        // The entry line stands `distance` lines above the line that names the debit, so distance
        // - 1 lines lie between them.
        const ReturnFile file = ReadMt940Return(Mt940File().entry("C", 123, k1250, distance - 1).bytes());
        ASSERT_TRUE(file.read());
        if (distance <= 6) {
            ASSERT_EQ(file.records.size(), 1u) << distance;
            EXPECT_EQ(file.records[0].action, ReturnAction::Confirm);
            EXPECT_EQ(file.records[0].recNo, 123);
        } else {
            // Too far away is no refusal: the file still reads, the debit is just not named.
            EXPECT_TRUE(file.records.empty()) << distance;
        }
    }
}

TEST(BankReturns, Mt940MarkStandsAfterTheValueDateAndAnOptionalEntryDate) {
    // RC and RD must not pass for the C or D they contain; they give a Note, which neither
    // confirms nor reverses.
    const struct {
        const char* mark;
        bool entryDate;
        ReturnAction action;
    } cases[] = {
        {"C", true, ReturnAction::Confirm}, {"C", false, ReturnAction::Confirm}, {"D", true, ReturnAction::Reverse},
        {"D", false, ReturnAction::Reverse}, {"RC", true, ReturnAction::Note},  {"RD", false, ReturnAction::Note},
    };
    for (const auto& c : cases) {
        const ReturnFile file = ReadMt940Return(Mt940File().entry(c.mark, 77, k1250, 1, c.entryDate).bytes());
        // A Note is a record too; through it an import can list the batch of a debit it did not
        // change.
        ASSERT_EQ(file.records.size(), 1u) << c.mark;
        EXPECT_EQ(file.records[0].action, c.action) << c.mark << " entry date " << c.entryDate;
        EXPECT_FALSE(file.records[0].reason.has_value());  // no STORNO line anywhere
    }
    // After the tag come six digits of value date, 150105, then four of entry date, 0105, and then
    // the mark. In the next line the entry date is left out and the mark follows the value date
    // directly.
    EXPECT_EQ(Mt940Mark(":61:1501050105C12,50N"), QLatin1Char('C'));
    EXPECT_EQ(Mt940Mark(":61:150105D12,50N"), QLatin1Char('D'));
    // A value date cut short, and below it a line that ends after its dates: both give a null
    // character instead of a wrong mark.
    EXPECT_EQ(Mt940Mark(":61:15010"), QChar());
    EXPECT_EQ(Mt940Mark(":61:1501050105"), QChar());
}

TEST(BankReturns, StornoLineIsLookedForFromTheLineUp) {
    // Line 10 is where the search starts; a STORNO line at `at` with the reason after it.
    const struct {
        int at;
        const char* text;
        bool found;
    } cases[] = {
        {10, "STORNO", true},       {9, "storno", true},          {5, "STORNO 123", true},
        {4, "STORNO", true},        {4, "RETOUR STORNO", true},   {5, "RETOUR STORNO", false},
        {3, "STORNO", false},       {11, "STORNO", false},        {8, " STORNO", false},
    };
    for (const auto& c : cases) {
        QStringList lines;
        for (int i = 0; i < 14; ++i) lines << QStringLiteral("line %1").arg(i);
        lines[c.at] = QString::fromLatin1(c.text);
        const auto reason = StornoReasonNear(lines, 10);
        EXPECT_EQ(reason.has_value(), c.found) << c.at << " " << c.text;
        if (reason) {
            EXPECT_EQ(*reason, QStringLiteral("line %1").arg(c.at + 1));
        }
    }
    // Lines outside the file are not looked at; a STORNO line at the end has an empty reason.
    EXPECT_FALSE(StornoReasonNear({QStringLiteral("a")}, 5).has_value());
    // An optional without a value does not equal an empty string, so this also shows that STORNO
    // was found, just with no reason after it.
    EXPECT_EQ(StornoReasonNear({QStringLiteral("a"), QStringLiteral("STORNO")}, 1), QString());
}

TEST(BankReturns, Mt940DebitEntryCarriesTheReasonOfANearStorno) {
    const ReturnFile file = ReadMt940Return(Mt940File()
                                                .entry("D", 5, k1250)
                                                .line("STORNO")
                                                .line("MD06 TERUGBOEKING KLANT")
                                                .bytes());
    ASSERT_EQ(file.records.size(), 1u);
    EXPECT_EQ(file.records[0].action, ReturnAction::Reverse);
    EXPECT_EQ(file.records[0].reason, QStringLiteral("MD06 TERUGBOEKING KLANT"));
}

TEST(BankReturns, Mt940StornoBlockNamesItsDebitOnce) {
    const ReturnFile file = ReadMt940Return(Mt940File().entry("C", 4, k1250).storno(9, k1250, "AC04 REKENING OPGEHEVEN").bytes());
    ASSERT_TRUE(file.read());
    // The identity is the whole :20: line, tag included; a statement made without a name is
    // STMT0001.
    EXPECT_EQ(file.identity, ":20:STMT0001");
    // Two debits, two records: the storno block must not also give a plain Reverse for debit 9, or
    // that debit would be handled twice.
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(file.records[0].action, ReturnAction::Confirm);
    EXPECT_EQ(file.records[0].recNo, 4);
    EXPECT_EQ(file.records[1].action, ReturnAction::Storno);
    EXPECT_EQ(file.records[1].recNo, 9);
    EXPECT_EQ(file.records[1].reason, QStringLiteral("AC04 REKENING OPGEHEVEN"));
}

TEST(BankReturns, ReferenceAndTagDigits) {
    // Two spellings lead to the number, "VM *" and "VM+*". With both present "VM *" wins wherever
    // it stands, so 45 is found in either order.
    EXPECT_EQ(RecNoFromReference("X VM+*123 Y"), 123);
    EXPECT_EQ(RecNoFromReference("VM *45 VM+*67"), 45);
    EXPECT_EQ(RecNoFromReference("VM+*67 VM *45"), 45);
    // The search minds upper and lower case, and 0 stands for no number found.
    EXPECT_EQ(RecNoFromReference("vm+*67"), 0);
    EXPECT_EQ(RecNoFromReference("VM+*"), 0);
    // Eleven digits do not fit an int; the result is 0 and not some other debit's number.
    EXPECT_EQ(RecNoFromReference("VM+*99999999999"), 0);
    // The second argument is where the tag begins. Dots and leading spaces are passed over and the
    // first space after a digit ends the number, so 04.17 gives 0417 and 1643 is left out.
    EXPECT_EQ(DigitsAfterTag(":86:04.17 1643 00", 0), "0417");
    EXPECT_EQ(DigitsAfterTag("X:86: 04.17 1643", 1), "0417");
    EXPECT_EQ(DigitsAfterTag(":86: ABC", 0), "");
}

TEST(BankReturns, Dom80OcrAndLsvRecordsGiveWhatNamesTheirDebit) {
    const ReturnFile dom = ReadDom80Return(dom80Return({"539007547034", "000000000017"}));
    ASSERT_TRUE(dom.read());
    EXPECT_EQ(dom.identity, "0000027122600001");
    EXPECT_EQ(recordsText(dom), "0:2:0:539007547034:0:0:0:-|0:3:0:000000000017:0:0:0:-");

    const QByteArray ocr = ocrReturn({{"00471100000000010006", Money::fromCents(12345)}, {"1234567", Money::fromCents(1)}});
    const ReturnFile o = ReadOcrReturn(ocr);
    ASSERT_TRUE(o.read());
    // An OCR file is recognised by a digest of its bytes, so the same file read again has the same
    // identity.
    EXPECT_EQ(o.identity, ReturnFileDigest(ocr));
    EXPECT_EQ(recordsText(o), "0:3:0:00471100000000010006:1234500:0:0:-|0:5:0:1234567:100:0:0:-");

    const ReturnFile lsv = ReadLsvReturn(lsvReturn({{100005, 12}, {7, 10012}}));
    ASSERT_TRUE(lsv.read());
    // LSV has no header line and carries parts of both numbers: 100005 is read as 5 and batch
    // 10012 as 12, so recNo stays 0 and the debit has to be looked up.
    EXPECT_EQ(recordsText(lsv), "0:1:0::0:5:12:-|0:2:0::0:7:12:-");
}

// Every copy of a file cut short is refused or gives all of the file's records: a cut never
// loses records unnoticed. A file of foreign or binary bytes is refused.
TEST(BankReturns, CutOffAndForeignFilesAreRefusedWhole) {
    using Reader = std::function<ReturnFile(const QByteArray&)>;
    const struct {
        const char* name;
        Reader read;
        QByteArray file;
    } cases[] = {
        {"mt940", ReadMt940Return, Mt940File().entry("C", 1, k1250).entry("D", 2, k1250).storno(3, k1250, "R").bytes()},
        {"dom80", ReadDom80Return, dom80Return({"539007547034", "000000000017"})},
        {"ocr", ReadOcrReturn, ocrReturn({{"1", k1250}, {"2", k1250}})},
        {"lsv", ReadLsvReturn, lsvReturn({{1, 1}, {2, 1}, {3, 1}})},
    };
    for (const auto& c : cases) {
        const ReturnFile whole = c.read(c.file);
        ASSERT_TRUE(whole.read()) << c.name;
        ASSERT_FALSE(whole.records.empty()) << c.name;
        // Tries each shorter length, from the empty file to one byte missing. A cut that takes
        // nothing but the end of the last line may still read, and then the records must match in
        // full.
        for (qsizetype cut = 0; cut < c.file.size(); ++cut) {
            const ReturnFile part = c.read(c.file.left(cut));
            if (part.read()) {
                EXPECT_EQ(recordsText(part), recordsText(whole)) << c.name << " cut at " << cut;
            }
        }
        QByteArray binary = c.file;
        // One zero byte in the middle makes the file binary. The refusal must say so and not
        // complain about a line's length, as the size has not changed.
        binary[binary.size() / 2] = '\0';
        EXPECT_EQ(c.read(binary).refusal, kMsgNotAReturnFile) << c.name;
        // Printable text and a proper line end after the first bytes do not make it a return file.
        EXPECT_FALSE(c.read("PK\x03\x04 not a bank file\r\n").read()) << c.name;
        EXPECT_FALSE(c.read(QByteArray()).read()) << c.name;
    }
}

TEST(BankReturns, ALineOfAnotherLengthIsNamed) {
    QByteArray dom = dom80Return({"539007547034", "000000000017"});
    dom.replace(130 + 10, 1, "");  // the second line loses a character
    const ReturnFile d = ReadDom80Return(dom);
    EXPECT_EQ(d.refusal, kMsgReturnLineLength);
    // refusalLine counts from 1, as the lines of the records do.
    EXPECT_EQ(d.refusalLine, 2);

    QByteArray ocr = ocrReturn({{"1", k1250}});
    ocr.insert(82 + 82 + 5, "X");  // the third line gains one
    const ReturnFile o = ReadOcrReturn(ocr);
    EXPECT_EQ(o.refusal, kMsgReturnLineLength);
    EXPECT_EQ(o.refusalLine, 3);
}
