// The field tables of the bank files: every table tiles its record exactly, a record is built
// to its length from them, and no character outside printable ISO-8859-1 reaches a file.
#include "billing/avtalegiro.h"
#include "billing/bank_records.h"
#include "billing/debit_direct.h"
#include "billing/dom80.h"
#include "billing/lsv.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// Plain checks on pure functions, no database involved: allLayouts gathers the tables that the
// first test puts through LayoutProblem and then fills with BuildRecord, which takes its values in
// field order. The other tests build small layouts, amounts and dates of their own and compare
// with results worked out by hand. The list is kept by hand, so a new layout goes unchecked until
// it is added here.
std::vector<const RecordLayout*> allLayouts() {
    return {&Dom80HeaderLayout(),
            &Dom80DebitLayout(),
            &Dom80TrailerLayout(),
            &AvtaleGiroTransmissionStartLayout(),
            &AvtaleGiroAssignmentStartLayout(),
            &AvtaleGiroAmountItem1Layout(),
            &AvtaleGiroAmountItem2Layout(),
            &AvtaleGiroPayerTextLayout(),
            &AvtaleGiroAssignmentEndLayout(),
            &AvtaleGiroTransmissionEndLayout(),
            &LsvDebitLayout(),
            &LsvTotalLayout(),
            &DebitDirectHeaderLayout(),
            &DebitDirectDebitLayout(),
            &DebitDirectTotalLayout()};
}

TEST(BankRecords, EveryTableTilesItsRecord) {
    const std::map<QString, int> lengths = {{"DOM80", 128}, {"AvtaleGiro", 80}, {"LSV+ debit", 588},
                                            {"LSV+ total", 43}, {"Debit Direct", 700}};
    for (const RecordLayout* l : allLayouts()) {
        EXPECT_EQ(LayoutProblem(*l), "") << l->name.toStdString();
        // A table whose name starts with none of these prefixes gets no length check and still
        // passes, so a new format needs its own entry.
        for (const auto& [prefix, length] : lengths)
            if (l->name.startsWith(prefix)) {
                EXPECT_EQ(l->length, length) << l->name.toStdString();
            }
        // Every value-taking field filled with "x"/"1" gives a record of the stated length.
        QStringList values;
        // Fixed fields take no value, so they are left out of the list. Each value is three
        // characters too long, which shows that an overlong value is cut and doesn't push the
        // later fields along.
        for (const RecordField& f : l->fields)
            if (f.kind != FieldKind::Fixed) values << QString(f.length + 3, f.kind == FieldKind::Numeric ? '1' : 'x');
        EXPECT_EQ(BuildRecord(*l, values).size(), l->length) << l->name.toStdString();
    }
}

TEST(BankRecords, TheTilingCheckFindsGapsOverlapsAndWrongEnds) {
    // Positions count from 1. In "ok" the constant fills 1-2 and the number 3-5. "gap" leaves 3
    // uncovered and "overlap" uses 2 twice, though both end where the record does; "short" stops
    // at 5 of 6.
    const struct {
        RecordLayout layout;
        bool tiles;
    } cases[] = {
        {{"ok", 5, {FixedField(1, "AB"), NumericField(3, 3, "n")}}, true},
        {{"gap", 6, {FixedField(1, "AB"), NumericField(4, 3, "n")}}, false},
        {{"overlap", 4, {FixedField(1, "AB"), NumericField(2, 3, "n")}}, false},
        {{"short", 6, {FixedField(1, "AB"), NumericField(3, 3, "n")}}, false},
        {{"constant longer than its field", 5, {{1, 1, FieldKind::Fixed, "c", "AB"}, NumericField(2, 3, "n")}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(LayoutProblem(c.layout).isEmpty(), c.tiles) << c.layout.name.toStdString();
}

TEST(BankRecords, FieldsArePaddedCutAndCleaned) {
    const RecordLayout l{"t", 12, {FixedField(1, "X"), NumericField(2, 4, "n"), TextField(6, 7, "t")}};
    EXPECT_EQ(BuildRecord(l, {"12", "ab"}), "X0012ab     ");
    // Numbers keep their last digits (123456 gives 3456), texts their first characters.
    EXPECT_EQ(BuildRecord(l, {"123456", "abcdefghij"}), "X3456abcdefg");
    // A line break, a tab, a C1 control and a character outside ISO-8859-1 each become a blank.
    EXPECT_EQ(BuildRecord(l, {"1", "a\r\nb\t\u0085\u20ac"}), "X0001a  b   ");
    EXPECT_EQ(BankRecordText(QString::fromUtf8("Søren Økland ÿ")), QString::fromUtf8("Søren Økland ÿ"));
    // The layout takes two values; a missing one throws instead of leaving a blank field.
    EXPECT_THROW(BuildRecord(l, {"1"}), std::logic_error);
    const QByteArray bytes = BankFileBytes({QString::fromUtf8("Ø€\u0092")}, "\r\n");
    EXPECT_EQ(bytes, QByteArray("\xd8  \r\n"));
}

TEST(BankRecords, AmountsAndReferences) {
    EXPECT_EQ(LsvAmountText(Money::fromCents(12345)), "000000123,45");
    EXPECT_EQ(LsvAmountText(Money::fromCents(99999999999LL)), "999999999,99");
    // Nine digits fit before the comma; 1234567890,12 needs ten.
    EXPECT_EQ(LsvAmountText(Money::fromCents(123456789012LL)), "");  // would be cut: refused
    // Raw money counts ten-thousandths: 123450 is 1234.5 cents, and the tie goes to the even 1234.
    EXPECT_EQ(AmountInCents(Money::fromRaw(123450)), 1234);          // 12.345: half to even
    BankFileOptions o;
    // A fixed digit makes the two filler positions after the 24 given ones predictable.
    o.randomDigit = [] { return 8; };
    const QString ref = SwissReference(QString(24, '1'), 2, o);
    EXPECT_EQ(ref.size(), 27);
    EXPECT_EQ(ref.mid(24, 2), "88");
}

TEST(BankRecords, AvtaleGiroDueDates) {
    const QDate today(2015, 2, 20);
    EXPECT_FALSE(AvtaleGiroDueDateAccepted(today, today.addDays(7)));
    EXPECT_TRUE(AvtaleGiroDueDateAccepted(today, today.addDays(8)));
    EXPECT_FALSE(AvtaleGiroDueDateAccepted(today, QDate()));
    BankDebit row;
    row.actDate = QDate(2015, 3, 20);
    EXPECT_EQ(AvtaleGiroClaimDueDate(row, QDate(2015, 3, 1)), QDate(2015, 3, 20));
    // The later of the two dates wins, until notify is set: then the second argument is returned
    // even when actDate is later.
    EXPECT_EQ(AvtaleGiroClaimDueDate(row, QDate(2015, 3, 25)), QDate(2015, 3, 25));
    row.notify = true;
    EXPECT_EQ(AvtaleGiroClaimDueDate(row, QDate(2015, 3, 1)), QDate(2015, 3, 1));
    // Month and day, then the number's last three digits, so numbers 1000 apart give the same text
    // on one day.
    EXPECT_EQ(AvtaleGiroTransmissionNumber(QDate(2015, 1, 5), 12345), "0105345");
    EXPECT_EQ(AvtaleGiroTransmissionNumber(QDate(2015, 3, 14), 5123), "0314123");
}

}  // namespace
