// The price label from the main window under the offscreen platform: the settings menu's labels
// editor opens a new white label of 86.5 x 55.3 mm, a name and a barcode are banded in (the
// barcode taking no alignment nor font), a fixed text left empty, a size that is no number
// refused, a dragged border shown in millimetres, and the design saved; opened again, the loaded
// objects survive the Delete key but not the delete button. Then the product editor's label key
// prints the labels, caught from the print preview into a PDF.
#include "app/desk_program.h"
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/active_panel.h"
#include "core/ui/main_window.h"
#include "pos/product_labels.h"
#include "pos/ui/label_editor_form.h"
#include "pos/ui/product_form.h"
#include "pos/ui/product_label_print.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"

#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vd;
using namespace vd::test;

namespace {

class LabelEditorGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3);
        recordBoxes(boxes_);
    }
    void TearDown() override {
        ws().Orientation = 0;
        DeskWindowTest::TearDown();
    }
    static void band(QWidget* viewport, QPoint from, QPoint to) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, (from + to) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }
    int count(const char* sql) const { return scalar(d(), sql).toInt(); }

    QList<int> boxes_;
};

}  // namespace

TEST_F(LabelEditorGuiTest, ALabelIsDesignedSavedAndPrintedFromTheProductEditor) {
    startProgram();
    TfrmMain& main = program_->mainWindow();
    bool designed = false;
    whenShown<TfrmLabelEditor>([&](TfrmLabelEditor& editor) {
        designed = true;
        EXPECT_EQ(editor.windowTitle(), GetCaption(1094));
        DesignCanvas& c = editor.rst->canvas();
        EXPECT_EQ(c.objectCount(), 0);
        EXPECT_EQ(c.screenWidth(), 327);
        EXPECT_EQ(c.screenHeight(), 209);
        EXPECT_EQ(editor.rst->color(), QColor(Qt::white));
        EXPECT_EQ(editor.edWidth->text(), "86.5");
        EXPECT_EQ(editor.edHeight->text(), "55.3");

        QTest::mouseClick(editor.sbName, Qt::LeftButton);
        band(editor.rst->viewport(), {150, 30}, {10, 10});
        ASSERT_EQ(c.objectCount(), 1);
        EXPECT_EQ(c.object(0)->bounds(), (CanvasRect{10, 10, 150, 30}));
        EXPECT_EQ(c.object(0)->Key, kLabelName);
        EXPECT_EQ(c.object(0)->Text, GetCaption(217));
        EXPECT_EQ(c.object(0)->Color, QColor(Qt::white));
        EXPECT_FALSE(c.object(0)->Required);
        int asked = 0;
        editor.chooseAlignment = [&](int current) {
            ++asked;
            EXPECT_EQ(current, 0);
            return std::optional<int>(2);
        };
        editor.chooseFont = [&](const QFont&) {
            ++asked;
            QFont f("DejaVu Sans");
            f.setPointSize(12);
            f.setBold(true);
            return std::optional<QFont>(f);
        };
        QTest::mouseClick(editor.sbAlign, Qt::LeftButton);
        QTest::mouseClick(editor.sbFont, Qt::LeftButton);
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(c.object(0)->Value, 2);

        QTest::mouseClick(editor.sbBarcode, Qt::LeftButton);
        band(editor.rst->viewport(), {20, 60}, {300, 150});
        ASSERT_EQ(c.objectCount(), 2);
        EXPECT_EQ(c.object(1)->Key, kLabelBarcode);
        EXPECT_EQ(c.object(1)->Text, GetCaption(61));
        EXPECT_EQ(c.itemIndex(), 1);
        // A barcode takes no alignment nor font.
        QTest::mouseClick(editor.sbAlign, Qt::LeftButton);
        QTest::mouseClick(editor.sbFont, Qt::LeftButton);
        EXPECT_EQ(asked, 2);

        QTest::mouseClick(editor.sbPrice, Qt::LeftButton);
        band(editor.rst->viewport(), {160, 35}, {300, 55});
        ASSERT_EQ(c.objectCount(), 3);
        EXPECT_EQ(c.object(2)->Key, kLabelPrice);
        EXPECT_EQ(c.object(2)->bounds(), (CanvasRect{160, 35, 300, 55}));

        // A size that is no number: said by number, the canvas keeps its size.
        editor.edWidth->setText("wide");
        editor.sizeEdited();
        EXPECT_EQ(boxes_, QList<int>{kMsgLabelSizeNotNumber});
        EXPECT_EQ(c.screenWidth(), 327);
        EXPECT_EQ(editor.edWidth->text(), "86.5");
        boxes_.clear();
        editor.edWidth->setText("90");
        editor.sizeEdited();
        EXPECT_EQ(c.screenWidth(), 340);  // 90 mm at 96 per inch

        // The right border dragged to 378 px: 100 mm.
        QWidget* view = editor.rst->viewport();
        QTest::mousePress(view, Qt::LeftButton, {}, {340, 180});
        QTest::mouseMove(view, {360, 180});
        QTest::mouseMove(view, {378, 180});
        QTest::mouseRelease(view, Qt::LeftButton, {}, {378, 180});
        QTest::mouseMove(view, {320, 190});
        EXPECT_EQ(c.screenWidth(), 378);
        EXPECT_EQ(editor.edWidth->text(), "100");
        EXPECT_DOUBLE_EQ(editor.widthMm(), 100);

        // A fixed text confirmed empty (last: a press soon after a double click would make another).
        QTest::mouseClick(editor.sbFixedText, Qt::LeftButton);
        band(editor.rst->viewport(), {160, 10}, {300, 30});
        ASSERT_EQ(c.objectCount(), 4);
        EXPECT_EQ(c.object(3)->Text, GetCaption(668));
        editor.askFixedText = [] { return std::optional<QString>(QString()); };
        QTest::mouseDClick(editor.rst->viewport(), Qt::LeftButton, {}, {200, 20});
        EXPECT_EQ(c.object(3)->Text, "");
        EXPECT_EQ(c.object(3)->bounds(), (CanvasRect{160, 10, 300, 30}));
        QTest::mouseClick(editor.sbSave, Qt::LeftButton);
    });
    main.runCommand("msLabelseditor");
    ASSERT_TRUE(designed);
    EXPECT_EQ(boxes_, QList<int>{});

    // The label's row, then the name, the barcode, the price and the fixed text.
    QSqlQuery q = execSql(d(), QStringLiteral("SELECT Type, X1, Y1, X2, Y2, Width, Height, Alignment, FSize, FBold, Text FROM labellayout ") +
                                   data_->dialect().storedOrder());
    std::vector<int> types;
    while (q.next()) {
        types.push_back(q.value(0).toInt());
        if (types.size() == 1) {
            EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 100);
            EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 55.3);
        }
        if (types.size() == 2) {
            EXPECT_EQ(q.value(1).toInt(), 10);
            EXPECT_EQ(q.value(4).toInt(), 30);
            EXPECT_EQ(q.value(7).toInt(), 2);
            EXPECT_EQ(q.value(8).toInt(), 12);
            EXPECT_TRUE(q.value(9).toBool());
        }
        if (types.size() == 5) EXPECT_EQ(q.value(10).toString(), "");
    }
    EXPECT_EQ(types, (std::vector<int>{1, 3, 2, 4, 10}));

    // Opened again: loaded objects survive the Delete key, not the delete button.
    bool reopened = false;
    whenShown<TfrmLabelEditor>([&](TfrmLabelEditor& editor) {
        reopened = true;
        DesignCanvas& c = editor.rst->canvas();
        ASSERT_EQ(c.objectCount(), 4);
        EXPECT_TRUE(c.object(0)->Required);
        EXPECT_EQ(c.screenWidth(), 378);
        c.setItemIndex(0);
        editor.rst->setFocus();
        QTest::keyClick(editor.rst, Qt::Key_Delete);
        EXPECT_EQ(c.objectCount(), 4);
        EXPECT_EQ(boxes_, QList<int>{kCanvasRequiredObjectMessage});
        boxes_.clear();
        QTest::mouseClick(editor.sbDelete, Qt::LeftButton);
        EXPECT_EQ(c.objectCount(), 3);
        EXPECT_EQ(c.object(0)->Key, kLabelBarcode);
        QTest::mouseClick(editor.sbCancel, Qt::LeftButton);
    });
    main.runCommand("msLabelseditor");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(count("SELECT COUNT(*) FROM labellayout"), 5);  // cancelled: nothing changed

    // The product editor's label key: two labels in one job, caught from the preview.
    execSql(d(), "INSERT INTO Products (Type, Name, Code, Barcode, Price, PriceInclVAT, Vat, BkNr) "
                 "VALUES (1, 'Cola', 'C1', '5449000000996', 2.07, 2.5, 21.0, 8000)");
    const int product = scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    TfrmEdProd form(*data_, product, 0, true, 21.0, 3, &main);
    QTemporaryDir dir;
    int previews = 0;
    const auto catchPdf = [&](const QString& pdf) {
        whenShown<QPrintPreviewDialog>([&, pdf](QPrintPreviewDialog& preview) {
            ++previews;
            EXPECT_EQ(preview.objectName(), "labelPreview");
            preview.printer()->setOutputFormat(QPrinter::PdfFormat);
            preview.printer()->setOutputFileName(pdf);
            if (auto* pages = preview.findChild<QPrintPreviewWidget*>()) pages->print();
            preview.reject();
        });
    };
    const QString pdf = dir.filePath("labels.pdf");
    catchPdf(pdf);
    form.edLabelCount->setText("2");
    QTest::mouseClick(form.sbLabelPrint, Qt::LeftButton);
    EXPECT_EQ(previews, 1);
    const QString text = PdfText(pdf);
    EXPECT_EQ(text.count("Cola"), 2) << text.toStdString();
    EXPECT_EQ(text.count(FormatMoney(Money::fromCents(250))), 2);
    EXPECT_EQ(text.count("5449000000996"), 2);
    const QString info = RunPdfTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Pages:\s+2\b)"))) << info.toStdString();

    // The label shows the product as the editor shows it, before it is saved.
    form.fields->DBEdName->setText("Cola Zero");
    form.fields->DBEdPriceInclVat->setText("2.75");
    const QString edited = dir.filePath("edited.pdf");
    catchPdf(edited);
    form.edLabelCount->setText("1");
    QTest::mouseClick(form.sbLabelPrint, Qt::LeftButton);
    EXPECT_EQ(previews, 2);
    const QString editedText = PdfText(edited);
    EXPECT_TRUE(editedText.contains("Cola Zero")) << editedText.toStdString();
    EXPECT_TRUE(editedText.contains(FormatMoney(Money::fromCents(275)))) << editedText.toStdString();
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Products WHERE ID = ?", {product}).toString(), "Cola");

    // A count of 0 prints nothing; nor does a product without barcode. A preview shown by mistake
    // is counted and closed.
    auto wrong = std::make_shared<int>(0);
    whenShown<QPrintPreviewDialog>([wrong](QPrintPreviewDialog& preview) {
        ++*wrong;
        preview.reject();
    });
    EXPECT_FALSE(PrintProductLabels(*data_, product, "0", &form));
    form.fields->DBEdBarcode->setText("");
    form.edLabelCount->setText("");
    QTest::mouseClick(form.sbLabelPrint, Qt::LeftButton);
    execSql(d(), "UPDATE Products SET Barcode = '' WHERE ID = ?", {product});
    EXPECT_FALSE(PrintProductLabels(*data_, product, "", &form));
    EXPECT_EQ(*wrong, 0);
    EXPECT_EQ(boxes_, QList<int>{});
}

namespace {

// The widget Tab goes to from `w`, the parts of `w` itself (the canvas's viewport) passed over.
QWidget* nextTabStop(QWidget* w) {
    QWidget* next = w->nextInFocusChain();
    while (next != w && (!(next->focusPolicy() & Qt::TabFocus) || w->isAncestorOf(next))) next = next->nextInFocusChain();
    return next;
}

}  // namespace

TEST_F(LabelEditorGuiTest, TabWalksTheSizeTheKindsTheCanvasAndTheKeysInTurn) {
    TfrmLabelEditor editor(*data_);
    EXPECT_EQ(nextTabStop(editor.edWidth), editor.edHeight);
    EXPECT_EQ(nextTabStop(editor.edHeight), editor.sbBarcode);
    EXPECT_EQ(nextTabStop(editor.sbFixedText), editor.sbAlign);
    EXPECT_EQ(nextTabStop(editor.sbDelete), editor.rst);
    EXPECT_EQ(nextTabStop(editor.rst), editor.sbSave);
    EXPECT_EQ(nextTabStop(editor.sbSave), editor.sbCancel);
}

// A design that could not be read says so and is never saved over the stored one: Save only
// tells why.
TEST_F(LabelEditorGuiTest, ADesignNotReadWholeIsNeverSaved) {
    execSql(d(), "ALTER TABLE labellayout RENAME TO labellayout_away");
    TfrmLabelEditor editor(*data_);
    EXPECT_TRUE(editor.loadFailed());
    EXPECT_EQ(boxes_, QList<int>{523});
    EXPECT_EQ(editor.rst->canvas().objectCount(), 0);
    boxes_.clear();
    QTest::mouseClick(editor.sbSave, Qt::LeftButton);
    // Refused before any write: no "could not be saved" (522).
    EXPECT_EQ(boxes_, QList<int>{kMsgLabelNotReadWhole});
    EXPECT_TRUE(editor.isVisible() || editor.result() != QDialog::Accepted);
}
