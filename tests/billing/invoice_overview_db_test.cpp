// The invoices overview of the back office: which documents a filter lists, the fields each
// shows, whether it may be paid from the list, a document's payments and a member's unbooked
// payments.
#include "billing/invoice_overview.h"
#include "billing/unbooked_list.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "ledger/booked_payments.h"
#include "ledger/unbooked_payments.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

const QDate kToday(2008, 11, 20);

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

TEST(InvoiceOverviewTest, TheYearIsAWholeNumberOrBlank) {
    struct Case {
        const char* text;
        bool ok;
        std::optional<int> year;
    } cases[] = {{"2008", true, 2008},   {" 2008 ", true, 2008}, {"", true, std::nullopt},    {"  ", true, std::nullopt},
                 {"20x8", false, {}},    {"2008 OR 1=1", false, {}}, {"2008'--", false, {}}, {"8.5", false, {}}};
    for (const Case& c : cases) {
        std::optional<int> year = 1;
        EXPECT_EQ(ParseInvoiceYear(QString::fromLatin1(c.text), &year), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(year, c.year) << c.text;
    }
}

TEST(InvoiceOverviewTest, TheSearchFindsTheFirstNumberAtOrAfterTheText) {
    std::vector<InvoiceOverviewRow> rows(4);
    const char* numbers[] = {"2008-0012", "2008-0003", "C2008-0001", "2008-0007"};
    for (size_t i = 0; i < rows.size(); ++i) rows[i].invNoStr = QString::fromLatin1(numbers[i]);
    struct Case {
        const char* text;
        int row;
    } cases[] = {{"2008-0003", 1}, {"2008-0004", 3}, {"2008", 1}, {"c", 2}, {"2008-01", 2}, {"D", -1}, {"  ", -1}};
    for (const Case& c : cases) EXPECT_EQ(FindInvoiceByNumber(rows, QString::fromLatin1(c.text)), c.row) << c.text;
}

class InvoiceOverviewDbTest : public DataTest {
protected:
    struct Doc {
        const char* number;
        int type = 2;
        int year = 2008;
        QDate regDate;
        QDate payDate;
        int status = 0;
        const char* amount = "100";
        const char* paid = "0";
        int cliType = 0;
        int client = 10;
        QDate printDate;
    };
    int doc(const Doc& d) {
        execSql(this->d(),
                "INSERT INTO Invoices (InvNoStr, InvType, \"year\", RegDate, PayDate, Status, Amount, AmountPaid, CliType, ClientID, "
                "printdate, InvCompany) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Jan Jansen')",
                {QString::fromLatin1(d.number), d.type, d.year, d.regDate, d.payDate.isValid() ? QVariant(d.payDate) : QVariant(QMetaType(QMetaType::QDate)), d.status,
                 m(d.amount).toVariant(), m(d.paid).toVariant(), d.cliType, d.client,
                 d.printDate.isValid() ? QVariant(d.printDate) : QVariant(QMetaType(QMetaType::QDate))});
        return scalar(this->d(), "SELECT ID FROM Invoices WHERE InvNoStr = ?", {QString::fromLatin1(d.number)}).toInt();
    }
    int payment(int invoice, int method, const QDate& date, const QVariant& paid) {
        NewBookedPayment b;
        b.PersNo = 10;
        b.Date = date;
        b.Name = QStringLiteral("Invoice");
        b.PaymentStatus = 1;
        b.PaymentMethod = method;
        b.AmountInclVat = m("100");
        b.UserID = 7;
        b.Pos = 1;
        const int id = AppendBookedPayment(*data_, b);
        execSql(d(), "UPDATE BookedPayments SET Invoice = ?, AmountPaid = ? WHERE ID = ?", {invoice, paid, id});
        return id;
    }
    std::vector<QString> numbers(const InvoiceOverviewFilter& f) {
        std::vector<QString> out;
        for (const InvoiceOverviewRow& r : SelectInvoiceOverview(*data_, f, {})) out.push_back(r.invNoStr);
        return out;
    }
    static std::vector<QString> list(std::initializer_list<const char*> l) {
        std::vector<QString> out;
        for (const char* s : l) out.push_back(QString::fromLatin1(s));
        return out;
    }
};

TEST_P(InvoiceOverviewDbTest, TheFilterListsTheKindPeriodYearQuarterAndOverdueDocuments) {
    doc({"A", 2, 2008, {2008, 5, 10}});
    doc({"B", 9, 2008, {2008, 4, 1}});
    doc({"C", 3, 2008, {2008, 6, 30}});
    doc({"D", 2, 2008, {2008, 7, 1}});
    doc({"E", 2, 2007, {2008, 3, 31}});
    doc({"F", 1, 2008, {2008, 5, 5}});   // an order is never listed
    doc({"G", 0, 2008, {2008, 5, 6}});   // nor an offer
    doc({"H", 2, 2009, {2009, 1, 1}});   // after the period
    doc({"I", 2, 2008, {2007, 12, 31}}); // before it
    doc({"J", 2, 2008, {2008, 11, 1}, kToday.addDays(-1)});                  // open, due yesterday
    doc({"K", 2, 2008, {2008, 11, 2}, kToday});                              // open, due today
    doc({"L", 2, 2008, {2008, 11, 3}, kToday.addDays(-30), 1, "100", "100"}); // paid, long due
    doc({"M", 9, 2008, {2008, 11, 4}, kToday.addDays(-2)});                  // an open slip, overdue

    struct Case {
        int kinds;
        std::optional<int> year;
        int quarter;
        bool expired;
        QDate from, until;
        std::vector<QString> listed;
    } cases[] = {
        {1, 2008, 2, false, {2008, 1, 1}, {2008, 12, 31}, list({"A", "B"})},
        {0, 2008, 2, false, {2008, 1, 1}, {2008, 12, 31}, list({"C", "A", "B"})},
        {2, std::nullopt, 0, false, {2008, 1, 1}, {2008, 12, 31}, list({"C"})},
        {0, std::nullopt, 3, false, {2008, 1, 1}, {2008, 12, 31}, list({"D"})},
        {0, 2007, 0, false, {2008, 1, 1}, {2008, 12, 31}, list({"E"})},
        {0, std::nullopt, 0, false, {2008, 4, 1}, {2008, 6, 30}, list({"C", "A", "B"})},  // both ends in
        {0, std::nullopt, 0, true, {2008, 1, 1}, {2008, 12, 31}, list({"M", "J"})},
        {1, 2008, 4, true, {2008, 1, 1}, {2008, 12, 31}, list({"M", "J"})},
        {2, std::nullopt, 0, true, {2008, 1, 1}, {2008, 12, 31}, list({})},
        {0, std::nullopt, 1, false, {2007, 1, 1}, {2009, 12, 31}, list({"H", "E"})},
    };
    for (const Case& c : cases) {
        InvoiceOverviewFilter f;
        f.kinds = InvoiceKindChoice(c.kinds);
        f.year = c.year;
        f.quarter = c.quarter;
        f.expiredOnly = c.expired;
        f.from = c.from;
        f.until = c.until;
        f.today = kToday;
        EXPECT_EQ(numbers(f), c.listed) << "kinds " << c.kinds << " year " << c.year.value_or(0) << " quarter " << c.quarter
                                        << " expired " << c.expired;
    }
}

TEST_P(InvoiceOverviewDbTest, EachDocumentShowsWhatIsDueHowLateAndItsReminders) {
    struct Case {
        int status;
        const char* amount;
        const char* paid;
        QDate payDate;
        int reminders;
        Money due;
        std::optional<int> delayed;
        int statusCaption;
        QString remindersStr;
    } cases[] = {
        {1, "100", "30", kToday.addDays(-10), 0, Money(), std::nullopt, 198, GetCaption(730)},
        {0, "100", "40", kToday.addDays(-1), 1, m("60"), 1, 168, QStringLiteral("1")},
        {0, "100", "40", kToday, 2, m("60"), std::nullopt, 168, QStringLiteral("2")},
        {0, "100", "0", kToday.addDays(3), 3, m("100"), std::nullopt, 168, QStringLiteral("3")},
        {0, "99.995", "0", kToday.addDays(-40), 4, m("100"), 40, 168, GetCaption(1051)},
        {0, "100", "0", QDate(), 5, m("100"), std::nullopt, 168, GetCaption(730)},
        {2, "100", "0", kToday.addDays(-2), -1, m("100"), 2, 198, GetCaption(730)},
    };
    for (const Case& c : cases) {
        InvoiceFieldFacts f;
        f.status = c.status;
        f.amount = m(c.amount);
        f.amountPaid = m(c.paid);
        f.payDate = c.payDate;
        f.reminders = c.reminders;
        f.exclVat = m("82.645");
        f.purchasePrice = m("50");
        const InvoiceFields out = InvoiceShownFields(f, kToday);
        SCOPED_TRACE(c.reminders);
        EXPECT_EQ(out.amountDue, c.due);
        EXPECT_EQ(out.delayed, c.delayed);
        EXPECT_EQ(out.statusStr, GetCaption(c.statusCaption));
        EXPECT_EQ(out.remindersStr, c.remindersStr);
        EXPECT_EQ(out.margin, m("32.64"));
        EXPECT_TRUE(out.paymethod.isEmpty());
        EXPECT_TRUE(out.paidDate.isEmpty());
    }
}

TEST_P(InvoiceOverviewDbTest, TheFirstPaymentTheCountryAndTheBookkeepingColumnsComeWithTheRow) {
    // Eleven numbers marked for the overview and a deleted one: the first ten that stand get a
    // column, in number order.
    for (int n = 8000; n <= 8011; ++n)
        execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Deleted, Type, UseInDebt) VALUES (?, ?, ?, 0, ?)",
                {n, QStringLiteral("Account %1").arg(n), n == 8001, true});
    execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Deleted, Type, UseInDebt) VALUES (7000, 'Not shown', ?, 0, ?)",
            {false, false});
    const std::vector<InvoiceBookkeepingColumn> columns = InvoiceOverviewColumns(*data_);
    ASSERT_EQ(columns.size(), 10u);
    EXPECT_EQ(columns.front().bkNr, 8000);
    EXPECT_EQ(columns[1].bkNr, 8002);
    EXPECT_EQ(columns.back().bkNr, 8010);
    EXPECT_EQ(columns.back().description, QStringLiteral("Account 8010"));

    execSql(d(), "DELETE FROM Countries WHERE ID = 31");
    execSql(d(), "INSERT INTO Countries (ID, English) VALUES (31, 'Netherlands')");
    const int paid = doc({"P1", 2, 2008, {2008, 10, 1}, {2008, 10, 15}});
    const int open = doc({"P2", 2, 2008, {2008, 10, 2}, {2008, 10, 16}});
    execSql(d(), "UPDATE Invoices SET InvCountryCode = 31 WHERE ID = ?", {paid});
    payment(paid, 1, {2008, 10, 3}, m("40").toVariant());
    payment(paid, 2, {2008, 10, 9}, m("60").toVariant());
    execSql(d(), "INSERT INTO InvBkNrSplit (InvNo, BkNr, AmountIncl) VALUES (?, 8000, 70), (?, 8003, 30), (?, 8011, 5), (?, 8002, 9)",
            {paid, paid, paid, open});

    InvoiceOverviewFilter f;
    f.from = {2008, 1, 1};
    f.until = {2008, 12, 31};
    f.today = kToday;
    const std::vector<InvoiceOverviewRow> rows = SelectInvoiceOverview(*data_, f, columns);
    ASSERT_EQ(rows.size(), 2u);
    const InvoiceOverviewRow& p = rows[1];
    ASSERT_EQ(p.id, paid);
    EXPECT_EQ(p.shown.paymethod, GetCaption(142));  // cash, the first booked
    EXPECT_EQ(p.shown.paidDate, QLocale().toString(QDate(2008, 10, 3), QLocale::ShortFormat));
    EXPECT_EQ(p.shown.ctyinv, QStringLiteral("Netherlands"));
    EXPECT_EQ(p.shown.b[0], m("70"));
    EXPECT_EQ(p.shown.b[1], std::nullopt);  // no split row for 8002 on this document
    EXPECT_EQ(p.shown.b[2], m("30"));
    for (size_t k = 3; k < 10; ++k) EXPECT_EQ(p.shown.b[k], std::nullopt) << k;  // 8011 has no column
    const InvoiceOverviewRow& o = rows[0];
    EXPECT_TRUE(o.shown.paymethod.isEmpty());
    EXPECT_TRUE(o.shown.paidDate.isEmpty());
    EXPECT_TRUE(o.shown.ctyinv.isEmpty());
    EXPECT_EQ(o.shown.b[1], m("9"));
    // The workbook carries the paid date as a date, not as text.
    const Sheet sheet = InvoiceOverviewSheet(rows, columns);
    EXPECT_EQ(sheet.columns[9].kind, SheetCellKind::Date);
    EXPECT_EQ(sheet.rows[1][9], QVariant(QDate(2008, 10, 3)));
    EXPECT_FALSE(sheet.rows[0][9].isValid());
}

TEST_P(InvoiceOverviewDbTest, ALineShowsItsProductsArticleNumber) {
    execSql(d(), "INSERT INTO Products (ID, Name, Code) VALUES (5, 'Water', 'AQ-05')");
    EXPECT_EQ(InvoiceLineArticleNo(*data_, 0, 5), QStringLiteral("AQ-05"));
    EXPECT_TRUE(InvoiceLineArticleNo(*data_, 1, 5).isEmpty());  // an inscription line
    EXPECT_TRUE(InvoiceLineArticleNo(*data_, 3, 5).isEmpty());
    EXPECT_TRUE(InvoiceLineArticleNo(*data_, 0, 6).isEmpty());  // no such product
}

TEST_P(InvoiceOverviewDbTest, PayingFromTheListIsRefusedForAMembersInscriptionAndAnUnprintedDocument) {
    const QDate printed(2008, 10, 5);
    const auto line = [this](int invoice, int prodType) {
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, ProdName, Qty) VALUES (?, ?, 1, 'Line', 1)",
                {invoice, prodType});
    };
    struct Case {
        const char* number;
        int cliType;
        int prodType;
        QDate printDate;
        int status;
        const char* paid;
        bool pay;
        int message;
    } cases[] = {
        {"R1", 0, 1, printed, 0, "0", false, 221},   // a member's inscription invoice, even printed
        {"R2", 0, 1, QDate(), 0, "0", false, 221},
        {"R3", 2, 1, QDate(), 0, "0", false, 220},   // a company's, never printed
        {"R4", 0, 0, QDate(), 0, "0", false, 220},
        {"R5", 2, 1, printed, 0, "25", true, 0},     // printed and open: the screen for what is due
        {"R6", 0, 0, printed, 1, "100", false, 0},   // paid: silently nothing
        {"R7", 0, -1, printed, 0, "0", true, 0},     // no line at all
    };
    for (const Case& c : cases) {
        Doc x{c.number, 2, 2008, {2008, 10, 1}, {2008, 10, 30}, c.status, "100", c.paid, c.cliType, 10, c.printDate};
        const int id = doc(x);
        if (c.prodType >= 0) {
            line(id, c.prodType);
            line(id, c.prodType == 1 ? 0 : 1);  // the first line decides
        }
        const std::optional<OverviewPayment> p = CheckOverviewPayment(*data_, id);
        ASSERT_TRUE(p) << c.number;
        EXPECT_EQ(p->check.pay, c.pay) << c.number;
        EXPECT_EQ(p->check.message, c.message) << c.number;
        EXPECT_EQ(p->clientNo, 10) << c.number;
        EXPECT_EQ(p->company, c.cliType == 2) << c.number;
        if (c.pay) EXPECT_EQ(p->amountDue, m("100") - m(c.paid)) << c.number;
    }
    EXPECT_FALSE(CheckOverviewPayment(*data_, 999));
}

TEST_P(InvoiceOverviewDbTest, ADocumentsPaymentsAreThoseWithAPaidAmount) {
    const int id = doc({"2008-0001", 2, 2008, {2008, 10, 1}});
    const int other = doc({"2008-0002", 2, 2008, {2008, 10, 1}});
    setFixedPayMethod(d(), 4, "Maestro");
    payment(id, 4, {2008, 10, 2}, m("40").toVariant());
    payment(id, 1, {2008, 10, 3}, m("0").toVariant());
    payment(id, 1, {2008, 10, 4}, QVariant(QMetaType(QMetaType::Double)));
    payment(id, 1, {2008, 10, 5}, m("60").toVariant());
    payment(other, 1, {2008, 10, 5}, m("7").toVariant());
    const std::vector<DocumentPaymentRow> rows = ListDocumentPayments(*data_, id);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].date, QDate(2008, 10, 2));
    EXPECT_EQ(rows[0].amountPaid, m("40"));
    EXPECT_EQ(rows[0].paymethodStr, QStringLiteral("Maestro"));
    EXPECT_EQ(rows[1].paymethodStr, GetCaption(142));
    EXPECT_EQ(DocumentPaymentsTotal(rows), m("100"));
    EXPECT_EQ(DocumentNumberText(*data_, id), QStringLiteral("2008-0001"));
    EXPECT_TRUE(ListDocumentPayments(*data_, 999).empty());
}

TEST_P(InvoiceOverviewDbTest, AMembersUnbookedPaymentsShowWhoUndidThemAndWhy) {
    execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (7, 'anna', 'Anna Back')");
    CurrentUser().Number = 7;
    const auto booked = [this](int member, const char* name, const char* amount, int status) {
        NewBookedPayment b;
        b.PersNo = member;
        b.Date = QDate(2008, 9, 1);
        b.Name = QString::fromLatin1(name);
        b.PaymentStatus = status;
        b.PaymentMethod = 3;
        b.AmountInclVat = m(amount);
        b.AmountPaid = status == 1 ? m(amount) : Money();
        b.UserID = 7;
        b.Pos = 1;
        return AppendBookedPayment(*data_, b);
    };
    LogUnbookedPayment(*data_, booked(10, "Fitness September", "35", 1), QStringLiteral("Insufficient funds"));
    LogUnbookedPayment(*data_, booked(10, "Fitness October", "35", 0));
    LogUnbookedPayment(*data_, booked(11, "Squash", "12", 1));
    const std::vector<UnbookedPaymentRow> rows = ListUnbookedPayments(*data_, 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Fitness September"));
    EXPECT_EQ(rows[0].amount, m("35"));
    EXPECT_EQ(rows[0].tDate, QDate(2008, 9, 1));
    EXPECT_EQ(rows[0].uDate, QDate::currentDate());
    EXPECT_EQ(rows[0].userName, QStringLiteral("Anna Back"));
    EXPECT_EQ(rows[0].commentStr, QStringLiteral("Insufficient funds"));
    EXPECT_EQ(rows[1].name, QStringLiteral("Fitness October"));
    EXPECT_TRUE(rows[1].commentStr.isEmpty());
    EXPECT_TRUE(ListUnbookedPayments(*data_, 12).empty());
    CurrentUser().Number = 0;
}

VELDESK_INSTANTIATE_ENGINES(InvoiceOverviewDbTest);

}  // namespace
