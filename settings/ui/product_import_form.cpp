/*
 * Lets the user pick a workbook and imports it as products of one supplier, in two stages that
 * each have their own cancellable progress window. The file is first read completely into a grid,
 * and only a successful read is passed on to the import. result_ keeps the outcome of the latest
 * run for lastResult(), and each run ends in a message unless the user cancelled the reading.
 */
#include "settings/ui/product_import_form.h"

#include "core/base/sheet_reader.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "memberships/ui/mass_change_progress.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kCapTitle = 1164;
constexpr int kCapFile = 324;
constexpr int kCapClose = 92;
constexpr int kCapReading = 6611;
constexpr int kCapImporting = 6612;
constexpr int kMsgImported = 7207;
constexpr int kMsgImportStopped = 7208;

// One chooser shared by all forms of the process, created on first use. While it is empty,
// btLoadClick() opens the real file dialog.
TfrmImpProd::FileChooser& chooser() {
    static TfrmImpProd::FileChooser c;
    return c;
}

// The plan supplies the look of the box; its text is replaced by one whose placeholders are
// already filled in.
void showText(MessageBoxPlan plan, const QString& text) {
    plan.text = text;
    ShowMessagePlan(plan);
}

}  // namespace

void TfrmImpProd::setFileChooser(FileChooser c) { chooser() = std::move(c); }

TfrmImpProd::TfrmImpProd(TData& data, int supplier, QWidget* parent) : QDialog(parent), data_(data), supplier_(supplier) {
    setObjectName(QStringLiteral("frmImpProd"));
    setWindowTitle(GetCaption(kCapTitle));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    lbFileName = new QLabel(GetCaption(kCapFile), this);
    lbFileName->setObjectName(QStringLiteral("lbFileName"));
    EdName = new QLineEdit(this);
    EdName->setObjectName(QStringLiteral("EdName"));
    EdName->setReadOnly(true);
    EdName->setMinimumWidth(320);
    lbFileName->setBuddy(EdName);
    btLoad = new QPushButton(QStringLiteral("..."), this);
    btLoad->setObjectName(QStringLiteral("btLoad"));
    btLoad->setDefault(true);
    row->addWidget(lbFileName);
    row->addWidget(EdName, 1);
    row->addWidget(btLoad);
    layout->addLayout(row);
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setVisible(false);
    layout->addWidget(Gauge);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbClose = new QPushButton(GetCaption(kCapClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addWidget(bbClose);
    layout->addLayout(buttons);
    setTabOrder(EdName, btLoad);
    setTabOrder(btLoad, bbClose);
    connect(btLoad, &QPushButton::clicked, this, &TfrmImpProd::btLoadClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
}

void TfrmImpProd::btLoadClick() {
    const QString path = chooser() ? chooser()(this)
                                   : QFileDialog::getOpenFileName(this, GetCaption(kCapTitle), QString(),
                                                                  QStringLiteral("Excel (*.xls *.xlsx)"));
    if (path.isEmpty()) return;
    importFile(path);
}

void TfrmImpProd::importFile(const QString& path) {
    // Cleared first, so that a failed or cancelled read does not leave the counts of an earlier
    // run in lastResult().
    result_ = ProductImportResult();
    EdName->setText(path);
    SheetReadResult read;
    {
        // The block ends the reading window's life before an error box or the import's own
        // progress window appears.
        RunProgress progress(this, GetCaption(kCapReading), 100);
        // The answer of step() is returned to the reader, which is how a Cancel in the progress
        // window reaches it.
        read = ReadSheetFile(path, [&](int percent) { return progress.step(percent, 100); });
    }
    if (!read.ok()) {
        // Stopped by the user's own Cancel: nothing to tell.
        if (read.error != SheetReadError::Cancelled)
            showText(planErrorMessage(read.message), GetMessageText(read.message).arg(path, read.detail));
        return;
    }
    {
        RunProgress progress(this, GetCaption(kCapImporting), 100);
        Gauge->setValue(0);
        Gauge->setVisible(true);
        result_ = ImportProducts(data_, read.grid, {supplier_, ws().VAT}, [&](int percent) {
            Gauge->setValue(percent);
            return progress.step(percent, 100);
        });
        Gauge->setVisible(false);
    }
    // A message number replaces the totals: the run is reported by that error alone.
    if (result_.message != 0) {
        ShowErrorMessage(result_.message);
        return;
    }
    // A cancelled import still reports its counts: with 40 rows imported and 2 refused, the
    // "stopped" text receives 40 and 2 in that order.
    const int number = result_.cancelled ? kMsgImportStopped : kMsgImported;
    showText(planInfoMessage(number), GetMessageText(number).arg(result_.imported()).arg(result_.refused.size()));
}

void ShowProductImport(TData& data, int supplier, QWidget* owner) {
    TfrmImpProd form(data, supplier, owner);
    form.exec();
}

}  // namespace vd
