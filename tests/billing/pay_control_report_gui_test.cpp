// The payment control list as the pay control prints it: previewed from its print button, its
// page read back from the PDF with the filter texts in the title, the list's own columns and the
// sum of what was paid.
#include "billing/ui/pay_control_form.h"

#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/booked_payments.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/preview_probe.h"
#include "tests/support/test_db.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// Rows go in through AppendBookedPayment, and the list is read back as the text of a PDF made from
// the form's own report, so the checks see what stands on the page.
class PayControlReportTest : public DataTest {
protected:
    // The amount due and the amount paid are given apart, so that a total can show which of the
    // two was summed.
    void paid(int member, const char* name, double amount, double paidAmount, int user) {
        NewBookedPayment row;
        row.PersNo = member;
        row.Date = QDate::currentDate();
        row.Type = 1;
        row.Name = QString::fromUtf8(name);
        row.AmountInclVat = Money::fromDouble(amount);
        row.AmountPaid = Money::fromDouble(paidAmount);
        row.UserID = user;
        row.Pos = 1;
        AppendBookedPayment(*data_, row);
    }
    QString printed(const TfrmPayControl& form) {
        // Each call writes a new file, list1.pdf and then list2.pdf, so a print that fails cannot
        // be mistaken for the one before it.
        const QString pdf = dir_.filePath(QStringLiteral("list%1.pdf").arg(++pdfs_));
        EXPECT_TRUE(WriteTableReportPdf(form.payControlListReport(), pdf));
        return PdfText(pdf);
    }
    QTemporaryDir dir_;
    int pdfs_ = 0;
};

}  // namespace

TEST_P(PayControlReportTest, TheListPrintsTheFiltersItsColumnsAndWhatWasPaid) {
    execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (5, 'kees', 'Kees Kassa'), (6, 'ria', 'Ria')");
    // The two IDMethod numbers appear on the page and tell the members' rows apart.
    execSql(d(), "INSERT INTO Members (Number, Lastname, Name, IDMethod) VALUES (12, 'Vries', 'Anna', 4711), (13, 'Bos', 'Piet', 4712)");
    paid(12, "Lidmaatschap", 50.00, 20.00, 5);
    // Paid in all: 20.00 + 12.25 = 32.25. The amounts due come to 50.00 + 12.50 = 62.50, which
    // must not be printed.
    paid(13, "Inschrijving", 12.50, 12.25, 6);
    TfrmPayControl form(*data_);
    form.show();
    form.cbStatus->setCurrentIndex(0);  // every state
    form.bbSelect->click();

    QString previewed;
    // Arranged before the click, because the preview opens during it. The name of the report
    // previewed comes back in the string.
    closeNextPreview(previewed);
    form.bbPrint->click();
    EXPECT_EQ(previewed, "TQRPayControl");

    const QString all = printed(form);
    // On an empty text the checks below for what must be absent would pass for nothing.
    ASSERT_FALSE(all.isEmpty()) << "pdftotext read nothing";
    for (const QString& text : {GetCaption(228), GetCaption(229), GetCaption(114), GetCaption(231), GetCaption(83), GetCaption(406),
                                QStringLiteral("4711"), QStringLiteral("4712"), QStringLiteral("Lidmaatschap"), FormatMoney(12.25),
                                GetCaption(166) + " " + FormatMoney(32.25)})
        EXPECT_TRUE(all.contains(text)) << text.toStdString() << "\n" << all.toStdString();
    EXPECT_FALSE(all.contains(GetCaption(506) + ":")) << "no salesperson chosen";
    EXPECT_FALSE(all.contains(FormatMoney(62.50))) << "the total is what was paid";

    // One salesperson: his line in the title, his rows summed.
    form.dbcbuser->setCurrentIndex(form.dbcbuser->findData(5));
    form.bbSelect->click();
    const QString kees = printed(form);
    EXPECT_TRUE(kees.contains(GetCaption(506) + ": Kees Kassa")) << kees.toStdString();
    EXPECT_TRUE(kees.contains(GetCaption(166) + " " + FormatMoney(20.0))) << kees.toStdString();
    // 4712 belongs to the row of user 6, which the choice leaves out.
    EXPECT_FALSE(kees.contains("4712"));
}

VELDESK_INSTANTIATE_ENGINES(PayControlReportTest);
