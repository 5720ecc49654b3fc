// The program's print preview: a PDF printed from it is told with its path and an Open button;
// a printer that wrote nothing to a file tells nothing.
#include "core/ui/print_preview.h"

#include "core/ui/message_boxes.h"
#include "tests/support/test_db.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

class PrintedPdfTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown_.push_back(plan);
            return 7;  // OK: the file is not opened
        });
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    std::vector<MessageBoxPlan> shown_;
};

}  // namespace

TEST_P(PrintedPdfTest, APdfWrittenIsToldWithItsPathAndAnOpenButton) {
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("z-report.pdf"));
    EXPECT_FALSE(AnnouncePrintedPdf(printer)) << "nothing is told before the file exists";
    EXPECT_TRUE(shown_.empty());

    QFile(printer.outputFileName()).open(QIODevice::WriteOnly);
    EXPECT_TRUE(AnnouncePrintedPdf(printer));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_TRUE(shown_[0].text.contains(dir.filePath("z-report.pdf"))) << shown_[0].text.toStdString();
    EXPECT_TRUE(shown_[0].text.startsWith(GetMessageText(kMsgPdfWritten).section('%', 0, 0)));
    EXPECT_EQ(shown_[0].yesCaption, "Open");
}

TEST_P(PrintedPdfTest, APrintOnAPrinterTellsNoFile) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::NativeFormat);
    EXPECT_FALSE(AnnouncePrintedPdf(printer));
    EXPECT_TRUE(shown_.empty());
}

VELDESK_INSTANTIATE_ENGINES(PrintedPdfTest);
