// The print button's document on this workstation: a preview with Preview1 and when there is
// no printer, and the refusal of an unknown layout told by its message.
#include "billing/ui/document_print_ui.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/message_boxes.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/preview_probe.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Every test starts from one member and one unpaid invoice with a single line, and records message
// boxes instead of showing them.
class DocumentPrintHereTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // When the base setup leaves no database, seeding stops here and no presenter is
        // installed.
        if (!data_) return;
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name) VALUES (12, 'Vries', 'Anna')");
        // The figures agree with the invoice line below: 10 excluding VAT plus 2.1 VAT at 21
        // percent gives 12.1, with nothing paid yet.
        execSql(d(), "INSERT INTO Invoices (InvNoStr, InvType, CliType, ClientID, RegDate, Amount, Exclvat, vat, AmountPaid, Status) "
                     "VALUES (' 8/2026', 2, 0, 12, ?, 12.1, 10, 2.1, 0, 0)",
                {QDate(2026, 3, 2)});
        // The highest ID is the invoice just inserted; it must be read before the line is added,
        // because the line refers to it.
        doc_ = scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, ProdName, Qty, PricePerUnitExcl, PriceExclvatTot, "
                     "PriceInclVatTot, VatTot, VatPercent, SentToOrder) VALUES (?, 0, 0, 'Squash lesson', 1, 10, 10, 12.1, 2.1, 21, false)",
                {doc_});
        // Keeps each message number and answers 1 at once, so no box waits for a user.
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown_.push_back(plan.number);
            return 1;
        });
    }
    void TearDown() override {
        // The presenter captures this fixture, so it is removed before the fixture is destroyed.
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    int bookings() { return scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE Invoice = ?", {doc_}).toInt(); }
    int doc_ = 0;
    std::vector<int> shown_;
};

}  // namespace

TEST_P(DocumentPrintHereTest, PreviewsWithPreview1AndBooksThePrint) {
    ws().Preview1 = true;
    QString previewed;
    // Set up before the print call, because the preview opens and is closed while that call runs.
    closeNextPreview(previewed);
    const DocumentPrintResult r = PrintInvoiceDocumentHere(*data_, doc_, 0, false);
    EXPECT_EQ(previewed, QStringLiteral("documentPreview"));
    EXPECT_TRUE(r.printed);
    // Closing the preview still counts as printed, and exactly one payment row is booked for the
    // invoice.
    EXPECT_EQ(bookings(), 1);
    EXPECT_TRUE(shown_.empty());
}

TEST_P(DocumentPrintHereTest, WithoutAPrinterTheDocumentOpensInThePreview) {
    // The outcome depends on the host's printers, so the case runs only where none is installed.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    ws().Preview1 = false;
    QString previewed;
    closeNextPreview(previewed);
    const DocumentPrintResult r = PrintInvoiceDocumentHere(*data_, doc_, 0, false);
    EXPECT_EQ(previewed, QStringLiteral("documentPreview"));
    EXPECT_TRUE(r.printed);
    EXPECT_FALSE(QDir(QDir(data_->DataDir).filePath("Documents")).exists()) << "nothing is filed away unseen";
    EXPECT_EQ(bookings(), 1);
}

TEST_P(DocumentPrintHereTest, AnUnknownLayoutIsToldAndNothingIsBooked) {
    ws().InvLayout = 7;
    const DocumentPrintResult r = PrintInvoiceDocumentHere(*data_, doc_, 0, false);
    EXPECT_FALSE(r.printed);
    // Comparing the whole list also proves that no second message appeared.
    EXPECT_EQ(shown_, std::vector<int>{kMsgUnknownInvoiceLayout});
    EXPECT_EQ(bookings(), 0);
}

VELDESK_INSTANTIATE_ENGINES(DocumentPrintHereTest);
