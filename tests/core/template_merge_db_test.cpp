// The values the letter merge gives the rows of a letter: the shipped tag names, amounts split
// into units and hundredths, days since printing, the client's identification and address, and
// templates found by number in the member's language folder or the interface language's.
#include "billing/document_print.h"
#include "core/letters/template_merge.h"

#include "core/letters/rtf_reader.h"

#include "core/base/text_routines.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QLocale>

using namespace vd;
using namespace vd::test;

namespace {

class TemplateMergeTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        execSql(d(), "INSERT INTO Registration (ID, Name) VALUES (?, 'Racket Club')", {data_->registrationRowId()});
        execSql(d(), "INSERT INTO Members (Number, Lastname, Interjection, Name, IDMethod) VALUES (12, 'Vries', 'de', 'Anna', 5001)");
        execSql(d(), "INSERT INTO Companies (Number, ID, Name) VALUES (4, 77, 'Sport BV')");
    }
    int invoice(int cliType, int client, double amount, const QVariant& printed, int month = 0) {
        execSql(d(), "INSERT INTO Invoices (InvNoStr, InvType, CliType, ClientID, Amount, printdate, InvAddress1, InvAddress2, InvMonth, InvYear) "
                     "VALUES (' 7/2026', 2, ?, ?, ?, ?, 'Dijk 1', 'Hal 2', ?, 2026)",
                {cliType, client, amount, printed, month});
        return scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
    }
    QString merge(const char* text, const MergeContext& c) { return ReplaceTemplatePlaceholders(*data_, QString::fromUtf8(text), c); }
    QDate today_{2026, 3, 9};
};

}  // namespace

TEST_P(TemplateMergeTest, ShippedTagsGiveTheValuesOfTheLettersRows) {
    MergeContext c;
    c.today = today_;
    c.memberNumber = 12;
    c.invoiceId = invoice(0, 12, 123.45, today_);
    c.balance = [](bool company, int client) { return Money::fromString(company || client != 12 ? "0" : "7.05"); };
    EXPECT_EQ(merge("@[ClubName]@: @[ memberfullname ]@ (@[InvoiceClientId]@)", c), "Racket Club: Anna de Vries (5001)");
    EXPECT_EQ(merge("@[AmountUnits]@,@[AmountCents]@ @[BalanceUnits]@.@[BalanceCents]@", c), "123,45 7.5");
    EXPECT_EQ(merge("[@[InvoiceAddress]@] @[InvoiceNumber]@", c), "[Dijk 1 Hal 2  ]  7/2026");
    EXPECT_EQ(merge("@[InvoiceMonth]@ @[NoSuchTag]@", c), "~[InvoiceMonth]~ ~[NoSuchTag]~");

    struct Days {
        QVariant printed;
        const char* shown;
    } days[] = {{today_, "0"}, {today_.addDays(-1), "1"}, {today_.addDays(2), "-1"}, {QVariant(QMetaType(QMetaType::QDate)), ""}};
    for (const Days& day : days) {
        MergeContext printed = c;
        printed.invoiceId = invoice(0, 12, 7.05, day.printed);
        EXPECT_EQ(merge("@[DaysSincePrinted]@", printed), day.shown);
        EXPECT_EQ(merge("@[AmountCents]@", printed), "05");
    }

    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (3, 'Tennis year')");
    execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, ClientID, StartDate, AdvancedPayment, AdvancedPayment1) VALUES (40, 3, 12, ?, 25, 5)",
                 {QDate(2026, 1, 5)});
    MergeContext contract = c;
    contract.inscriptionId = 40;
    EXPECT_EQ(merge("@[InscriptionType]@ @[InscriptionStart]@ @[AdvancePayments]@", contract),
              "Tennis year " + QLocale::system().toString(QDate(2026, 1, 5), QLocale::ShortFormat) + " " + FormatMoney(30.0));
    EXPECT_EQ(merge("@[InscriptionType]@", c), "");  // no inscription: its fields are empty

    MergeContext company;
    company.invoiceId = invoice(2, 4, 10, QVariant(), 3);
    EXPECT_EQ(merge("@[InvoiceClientId]@ @[BalanceUnits]@", company), "77 ~[BalanceUnits]~");  // no balance given
    EXPECT_TRUE(merge("@[InvoiceMonth]@", company).endsWith(" 2026"));
    execSql(d(), "INSERT INTO payRules (ID, Name, days) VALUES (5, 'Thirty days', 30)");
    execSql(d(), "UPDATE Companies SET PayRule = 5 WHERE Number = 4");
    company.companyNumber = 4;
    company.today = QDate(2026, 12, 20);
    EXPECT_EQ(merge("@[CompanyPayRule]@ @[ThisMonth]@ @[NextMonth]@", company),
              "Thirty days " + GetCaption(705 + 12) + " " + GetCaption(705 + 1));
}

TEST_P(TemplateMergeTest, MemberFieldsOfStatusCountryFederationAndBirth) {
    execSql(d(), "INSERT INTO Countries (ID, English) VALUES (31, 'Netherlands')");
    execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (4, 'Student')");
    execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo) VALUES (12, 880123)");
    execSql(d(), "UPDATE Members SET Country = 31, Status = 4, BirthDate = ? WHERE Number = 12", {QDate(1990, 5, 17)});
    MergeContext c;
    c.memberNumber = 12;
    EXPECT_EQ(merge("@[MemberCountry]@|@[MemberStatus]@|@[MemberFederationNo]@|@[MemberBirthDate]@", c),
              "Netherlands|Student|880123|" + QLocale::system().toString(QDate(1990, 5, 17), QLocale::ShortFormat));
    EXPECT_EQ(merge("@[MemberCountry]@|@[MemberStatus]@|@[MemberFederationNo]@", MergeContext{}), "||");

    // The first instalment not booked of the inscription itself, not of a membership of that number.
    execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ActDate, Booked) VALUES "
                 "(1, 40, ?, true), (1, 40, ?, false), (1, 40, ?, false), (3, 40, ?, false)",
            {QDate(2026, 1, 1), QDate(2026, 4, 1), QDate(2026, 5, 1), QDate(2026, 2, 1)});
    c.inscriptionId = 40;
    EXPECT_EQ(merge("@[FirstOpenInstalmentMonth]@", c), GetCaption(705 + 4));
    c.inscriptionId = 41;
    EXPECT_EQ(merge("@[FirstOpenInstalmentMonth]@", c), "");
}

// A member's own text in an RTF letter is text: a brace or backslash in it neither closes the
// letter's groups (losing what follows) nor starts a control word; a plain template takes it as is.
TEST_P(TemplateMergeTest, ValuesGoIntoAnRtfLetterAsText) {
    execSql(d(), "UPDATE Members SET Lastname = ?, Address = ? WHERE Number = 12",
            {QStringLiteral("Vries} {\\b0 x\\par"), QStringLiteral("Straße 1\nFloor 2")});
    MergeContext c;
    c.memberNumber = 12;
    const QString rtf = merge("{\\rtf1\\ansi {\\b Dear @[MemberFullName]@,}\\par @[MemberAddress]@\\par Kind regards}", c);
    EXPECT_EQ(RtfToPlainText(rtf), QStringLiteral("Dear Anna de Vries} {\\b0 x\\par,\nStraße 1\nFloor 2\nKind regards"));
    EXPECT_EQ(merge("Dear @[MemberLastName]@", c), QStringLiteral("Dear Vries} {\\b0 x\\par"));
}

TEST_P(TemplateMergeTest, PaymentFormPiecesCarryTheirCheckDigitAndOneReferencePerLetter) {
    execSql(d(), "UPDATE Registration SET LSVRefNr = '123'");
    MergeContext c;
    c.memberNumber = 12;
    c.invoiceId = invoice(0, 12, 123.45, QVariant());
    const QString block = merge("@[EsrAmountBlock]@", c);
    ASSERT_EQ(block.size(), 13);
    EXPECT_TRUE(block.startsWith("010000012345"));
    EXPECT_EQ(block.right(1), GetMod10RecursiveDigit(block.left(12)));

    const QStringList refs = merge("@[EsrReference]@|@[EsrReferenceGrouped]@", c).split('|');
    ASSERT_EQ(refs.size(), 2);
    const QString ref = refs[0];
    ASSERT_EQ(ref.size(), 27);
    EXPECT_TRUE(ref.startsWith("123000000005001"));
    EXPECT_EQ(ref.right(1), GetMod10RecursiveDigit(ref.left(26)));
    for (QChar random : ref.mid(15, 11)) EXPECT_NE(random, QChar('9'));
    EXPECT_EQ(refs[1], ref.left(2) + " " + ref.mid(2, 5) + " " + ref.mid(7, 5) + " " + ref.mid(12, 5) + " " + ref.mid(17, 5) + " " + ref.mid(22, 5));

    execSql(d(), "INSERT INTO BankExport (BatchID, ClientID, Amount) VALUES (7, 12, 10)");
    c.bankExportRecNo = scalar(d(), "SELECT MAX(RecNo) FROM BankExport").toInt();
    const QString debit = merge("@[EsrReference]@", c);
    EXPECT_EQ(debit.mid(15, 9), QString::number(c.bankExportRecNo).rightJustified(5, '0') + "0007");
}

TEST_P(TemplateMergeTest, TemplatesAreFoundByNumberInTheLanguageFolder) {
    const QString english = QDir(data_->AppDir).filePath(data_->UILanguage), dutch = QDir(data_->AppDir).filePath("Dutch");
    QDir().mkpath(english);
    QDir().mkpath(dutch);
    auto write = [](const QString& path, const char* text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(english + "/12_welcome.rtf", "english\r\nletter\r\n");
    write(english + "/125_other.rtf", "other");
    write(dutch + "/125_andere.rtf", "dutch");
    QString text;
    EXPECT_TRUE(LoadTemplateFile(*data_, 12, "Dutch", text));  // not in Dutch: the interface language's
    EXPECT_EQ(text, "english\nletter");
    EXPECT_TRUE(LoadTemplateFile(*data_, 125, "Dutch", text));
    EXPECT_EQ(text, "dutch");
    text = "kept";
    EXPECT_FALSE(LoadTemplateFile(*data_, 1, "Dutch", text));
    EXPECT_EQ(text, "kept");
}

VELDESK_INSTANTIATE_ENGINES(TemplateMergeTest);

// The amounts of inscription and membership together, the reduction, the salutations, the
// contract and reservation tags, and the portal password only on paper.
// A printed letter that names no amounts of its own gets those the owners compute: the price
// of the inscription is the sum of its payment rows.
TEST_P(TemplateMergeTest, APrintedLetterTakesTheInscriptionsPriceFromItsOwner) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (3, 'Tennis year')");
    execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, ClientID, StartDate, EndDate) VALUES (40, 3, 12, ?, ?)",
            {today_.addDays(-100), today_.addDays(70)});
    execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, PeriodVisit, AmountInclVAT) VALUES (1, 40, 0, 10), (1, 40, 2, 12.5)");
    MergeContext c;
    c.today = today_;
    c.memberNumber = 12;
    c.inscriptionId = 40;
    EXPECT_EQ(merge("[@[InscriptionPrice]@]", c), "[]");  // nobody told the merge
    EXPECT_EQ(merge("[@[InscriptionPrice]@]", WithOwnersAmounts(*data_, c)), "[" + FormatMoney(22.5) + "]");
}

TEST_P(TemplateMergeTest, InscriptionMembershipContractAndReservationTags) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (3, 'Tennis year')");
    execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, ClientID, StartDate, EndDate) VALUES (40, 3, 12, ?, ?)",
            {today_.addDays(-100), today_.addDays(70)});
    execSql(d(), "INSERT INTO MemberShips (ID, ClientID, PriceInclVat) VALUES (8, 12, 50)");
    execSql(d(), "INSERT INTO InsTypeStatusReductions (InsID, Status, Reduction) VALUES (3, 4, 15)");
    execSql(d(), "UPDATE Members SET Sex = '0', Status = 4, Reduction = 0, Password = 'Secret9' WHERE Number = 12");
    execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, PeriodVisit, AmountInclVAT) VALUES (1, 40, 0, 10), (1, 40, 2, 12.5)");
    MergeContext c;
    c.today = today_;
    c.memberNumber = 12;
    c.inscriptionId = 40;
    c.membershipId = 8;
    c.inscriptionTotal = [](int id) { return Money::fromString(id == 40 ? "100" : "0"); };
    c.amountDue = [](bool membership, int id) { return Money::fromString(membership ? (id == 8 ? "20" : "0") : (id == 40 ? "30" : "0")); };
    EXPECT_EQ(merge("@[InscriptionPrice]@|@[TotalPrice]@|@[AmountPaid]@|@[AmountDue]@|@[LastInstalment]@", c),
              FormatMoney(100.0) + "|" + FormatMoney(150.0) + "|" + FormatMoney(100.0) + "|" + FormatMoney(50.0) + "|" + FormatMoney(12.5));
    MergeContext inscriptionOnly = c;
    inscriptionOnly.membershipId = 0;
    EXPECT_EQ(merge("@[TotalPrice]@|@[AmountDue]@", inscriptionOnly), FormatMoney(100.0) + "|" + FormatMoney(30.0));
    EXPECT_EQ(merge("@[MemberReduction]@", c), "15");  // none of his own: his status's of the type
    execSql(d(), "UPDATE Members SET Reduction = 7.5 WHERE Number = 12");
    EXPECT_EQ(merge("@[MemberReduction]@", c), "7.5");
    EXPECT_EQ(merge("@[Salutation]@/@[Title]@", c), GetCaption(1614) + "/" + GetCaption(1612));
    execSql(d(), "UPDATE Members SET Sex = '1' WHERE Number = 12");
    EXPECT_EQ(merge("@[Salutation]@/@[Title]@", c), GetCaption(1615) + "/" + GetCaption(1613));

    // The password: never the stored one (a printed letter of a member with one stored gets
    // nothing); a first one drawn in the same run only on paper, never in a stored or e-mailed text.
    MergeContext printed = c;
    printed.purpose = MergePurpose::PrintedLetter;
    EXPECT_EQ(merge("[@[MemberPortalPassword]@]", printed), "[]");
    c.drawnPortalPassword = printed.drawnPortalPassword = "48213";
    EXPECT_EQ(merge("[@[MemberPortalPassword]@]", c), "[]");
    EXPECT_EQ(merge("[@[MemberPortalPassword]@]", printed), "[48213]");

    EXPECT_EQ(merge("@[ContractRate]@|@[ContractTimes]@", c), "|");
    c.contract = MergeContract{Money::fromString("22.50"), 4, QTime(9, 0), QTime(13, 0), today_};
    EXPECT_EQ(merge("@[ContractRate]@|@[ContractHours]@|@[ContractTimes]@", c), FormatMoney(22.5) + "|4|09:00 - 13:00");

    // Without a reservation on screen the reservation tags are blocks; with one, its values and
    // the age code: first inscription 101 days ago (4 months: band 3), 71 days left (2 months).
    EXPECT_EQ(merge("@[ReservationResource]@", c), "~[ReservationResource]~");
    c.reservation = MergeReservation{today_, QTime(18, 30), "Tennis", "Court 2", 12, 40};
    EXPECT_EQ(merge("@[ReservationTime]@ @[ReservationActivity]@ @[ReservationResource]@ @[MembershipAgeCode]@", c),
              "18:30 Tennis Court 2 302");
    EXPECT_EQ(MembershipAgeCode(*data_, 99, 99, today_), "00000");
}
