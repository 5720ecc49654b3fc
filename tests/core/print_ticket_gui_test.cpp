// The one ticket printing: the preview with Preview1, the printer by index in normal mode, and on
// a terminal server the printer found by name, the ticket drawn in TicketFont as "CR ticket".
// The system's printers are a list of names each printing to a PDF file of its own.
#include "core/ui/print_ticket.h"

#include "core/letters/ticket_escpos.h"
#include "core/letters/ticket_layout.h"
#include "core/settings/workstation_settings.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "platform/ticket_printer.h"
#include "pos/ui/ticket_print.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

class PdfPrinters : public PrinterList {
public:
    PdfPrinters(QStringList names, QString folder, bool withDefault)
        : names_(std::move(names)), folder_(std::move(folder)), default_(withDefault) {}
    QStringList names() const override { return names_; }
    bool hasDefault() const override { return default_; }
    void setUp(QPrinter& printer, const QString& name) const override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileOf(name));
    }
    // The file printer `name` writes; the default printer's for an empty name.
    QString fileOf(const QString& name) const {
        return folder_ + (name.isEmpty() ? QStringLiteral("/default.pdf") : QStringLiteral("/printer%1.pdf").arg(names_.indexOf(name)));
    }

private:
    QStringList names_;
    QString folder_;
    bool default_;
};

class PrintTicketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ws() = WorkstationSettings();
        ws().TicketFont = QStringLiteral("DejaVu Sans");
        install(true);
        layout_.fontFamily = QStringLiteral("DejaVu Serif");
        layout_.bands.push_back({QStringLiteral("title"), {textLine(QStringLiteral("Morning swim")), textLine(QStringLiteral("Member 4711"))}});
    }
    void TearDown() override {
        setPrinterList({});
        SetCurrentPrinterIndex(-1, {});
        SetTicketPrinterIndex(-1);
        ws() = WorkstationSettings();
    }
    void install(bool withDefault, QStringList names = {"Bon in session 7", "Kitchen in session 7", "Office in session 7"}) {
        printers_ = std::make_shared<PdfPrinters>(std::move(names), dir_.path(), withDefault);
        setPrinterList(printers_);
    }
    QString file(int index) const { return index < 0 ? printers_->fileOf({}) : printers_->fileOf(printers_->names().at(index)); }
    // The PDF files the printers wrote.
    QStringList written() const {
        QStringList out;
        for (int i = -1; i < printers_->names().size(); ++i)
            if (QFile::exists(file(i))) out << QFileInfo(file(i)).fileName();
        return out;
    }

    QTemporaryDir dir_;
    std::shared_ptr<PdfPrinters> printers_;
    TicketLayout layout_;
};

}  // namespace

TEST_F(PrintTicketTest, WithPreview1TheTicketIsOnlyPreviewed) {
    ws().Preview1 = true;
    bool previewed = false;
    whenShown<QPrintPreviewDialog>([&previewed](QPrintPreviewDialog& preview) {
        previewed = true;
        preview.reject();
    });
    EXPECT_EQ(PrintTicketOn(pageTicket(layout_), 1), TicketOutcome::Previewed);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(TicketPrinterIndex(), 1);
    EXPECT_TRUE(written().isEmpty()) << written().join(' ').toStdString();

    // The desk's tickets too: they used to print whatever Preview1 said.
    ws().TicketPrinter = 0;
    previewed = false;
    whenShown<QPrintPreviewDialog>([&previewed](QPrintPreviewDialog& preview) {
        previewed = true;
        preview.reject();
    });
    FitnessTicket ticket;
    ticket.mainBand = {{QStringLiteral("Name :"), QStringLiteral("Meyer")}};
    EXPECT_TRUE(printOnTicketPrinter(ticket, WithoutPrinter::Preview));
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(written().isEmpty());
    // An unattended screen cannot wait on the preview: it prints.
    EXPECT_TRUE(printOnTicketPrinter(ticket, WithoutPrinter::Log));
    EXPECT_EQ(written(), QStringList{"printer0.pdf"});
}

TEST_F(PrintTicketTest, NormalModePrintsOnThePrinterOfItsIndex) {
    EXPECT_EQ(PrintTicketOn(pageTicket(layout_), 2), TicketOutcome::Printed);
    EXPECT_EQ(written(), QStringList{"printer2.pdf"});
    EXPECT_TRUE(PdfText(file(2)).contains("Morning swim"));
    // An index the list no longer has: the default printer.
    EXPECT_EQ(PrintTicketOn(pageTicket(layout_), 7), TicketOutcome::Printed);
    EXPECT_TRUE(QFile::exists(file(-1)));

    // No printer at all: the preview at a desk, nothing at an unattended screen.
    install(false, {});
    bool previewed = false;
    whenShown<QPrintPreviewDialog>([&previewed](QPrintPreviewDialog& preview) {
        previewed = true;
        preview.reject();
    });
    EXPECT_EQ(PrintTicketOn(pageTicket(layout_), 0), TicketOutcome::Previewed);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(PrintTicketOn(pageTicket(layout_), 0, {false, nullptr}), TicketOutcome::NotPrinted);
}

TEST_F(PrintTicketTest, OnATerminalServerThePrinterIsFoundByNameAndTheTicketIsInTheTicketFont) {
    ws().Terminalserver = true;
    ws().Preview1 = true;  // normal mode only
    EXPECT_EQ(PrintTicketOn(pageTicket(layout_), 1), TicketOutcome::Printed);
    ASSERT_EQ(written(), QStringList{"printer1.pdf"});
    const QString pdf = file(1);
    EXPECT_TRUE(RunPdfTool("pdfinfo", {pdf}).contains(QRegularExpression("Title:\\s+CR ticket"))) << RunPdfTool("pdfinfo", {pdf}).toStdString();
    const QString fonts = RunPdfTool("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains("DejaVuSans")) << fonts.toStdString();
    EXPECT_FALSE(fonts.contains("DejaVuSerif")) << fonts.toStdString();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Morning swim") && text.contains("Member 4711")) << text.toStdString();
    EXPECT_EQ(CurrentPrinterIndex(), -1) << "the printer current before the round is current again";

    // The desk's tickets as well, on TicketPrinter by its name (they used to go to the default
    // printer); P -5 prints on the restored printer, TicketPrinter.
    ws().TicketPrinter = 2;
    FitnessTicket ticket;
    ticket.mainBand = {{QStringLiteral("Name :"), QStringLiteral("Meyer")}};
    ticket.fontFamily = QStringLiteral("DejaVu Serif");
    EXPECT_TRUE(printOnTicketPrinter(ticket, WithoutPrinter::Log));
    EXPECT_TRUE(PdfText(file(2)).contains("Meyer"));
    EXPECT_TRUE(RunPdfTool("pdffonts", {file(2)}).contains("DejaVuSans"));
    EXPECT_FALSE(RunPdfTool("pdffonts", {file(2)}).contains("DejaVuSerif"));
    QFile::remove(file(2));
    EXPECT_EQ(PrintTicketOn(pageTicket(layout_), -5), TicketOutcome::Printed);
    EXPECT_EQ(written(), (QStringList{"printer1.pdf", "printer2.pdf"}));
    EXPECT_EQ(CurrentPrinterIndex(), 2);

    // A session printer list in another order: the name still finds it.
    QFile::remove(file(1));
    QFile::remove(file(2));
    install(true, {"Office in session 7", "Bon in session 7"});
    EXPECT_EQ(PrintTicket(pageTicket(layout_), 0, 1), TicketOutcome::Printed);
    EXPECT_EQ(written(), QStringList{"printer1.pdf"});
    EXPECT_EQ(CurrentPrinterName(printers_->names()), "Bon in session 7");
}

// A pre-printed form has only placed fields and no bands: its texts are on the page, at their
// places, and the page counts as printed only because it holds them.
TEST_F(PrintTicketTest, OnATerminalServerAFormOfPlacedFieldsIsPrintedWhole) {
    ws().Terminalserver = true;
    TicketLayout form;
    form.pageWidthMm = 148;
    form.pageHeightMm = 105;
    form.marginLeftMm = form.marginRightMm = form.marginTopMm = form.marginBottomMm = 0;
    form.fieldLineMm = 4.5;
    form.fields.push_back({10, 10, 80, 10, {QStringLiteral("Papadopoulos Nikos")}});
    form.fields.push_back({100, 40, 40, 20, {QStringLiteral("12,40"), QStringLiteral("7,60")}, TicketAlign::Right});
    EXPECT_EQ(PrintTicketOn(pageTicket(form), 0), TicketOutcome::Printed);
    ASSERT_EQ(written(), QStringList{"printer0.pdf"});
    const QString text = PdfText(file(0));
    EXPECT_TRUE(text.contains("Papadopoulos Nikos") && text.contains("12,40") && text.contains("7,60")) << text.toStdString();
    EXPECT_TRUE(RunPdfTool("pdfinfo", {file(0)}).contains(QRegularExpression("Title:\\s+CR ticket")));
    EXPECT_TRUE(RunPdfTool("pdffonts", {file(0)}).contains("DejaVuSans"));
    EXPECT_TRUE(RunPdfTool("pdfinfo", {file(0)}).contains(QRegularExpression("Page size:\\s+(419|420)")))
        << "the form's own page, " << RunPdfTool("pdfinfo", {file(0)}).toStdString();
}

TEST_F(PrintTicketTest, AnEscPosPrinterTakesTheBytesWhatever) {
    ws().Preview1 = true;
    ws().Terminalserver = true;
    auto jobs = std::make_shared<QList<QByteArray>>();
    struct Shared : TicketPrinter {
        std::shared_ptr<QList<QByteArray>> jobs;
        bool printJob(const QByteArray& bytes) override {
            jobs->append(bytes);
            return true;
        }
    };
    const TicketSink sink = PrinterSink([jobs] {
        auto p = std::make_unique<Shared>();
        p->jobs = jobs;
        return std::unique_ptr<TicketPrinter>(std::move(p));
    }, 0, true);
    EXPECT_TRUE(sink(layout_));
    ASSERT_EQ(jobs->size(), 1);
    EXPECT_EQ(jobs->at(0), encodeEscPos(layout_, ws().TicketPrinterChars));
    EXPECT_TRUE(written().isEmpty());
}
