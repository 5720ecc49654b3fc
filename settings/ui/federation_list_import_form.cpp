/*
 * Runs the dialog that applies a spreadsheet's rows to one company. The constructor only notes the
 * file, the company and the day and fills the type list; the sheet is not opened before Import is
 * pressed. btImportClick then works in two stages, reading first and applying second, and both
 * report to one RunProgress whose answer goes back to the reader or the importer. A sheet that
 * cannot be read leaves the dialog open for another try; once the rows have been started, the
 * dialog closes whatever the outcome.
 */
#include "settings/ui/federation_list_import_form.h"

#include "core/base/money.h"
#include "core/base/sheet_reader.h"
#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "memberships/ui/inscription_save_ui.h"
#include "memberships/ui/mass_change_progress.h"
#include "settings/federation_list_import.h"
#include "settings/general_settings.h"
#include "settings/settings_log.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCapImport = 435;
constexpr int kCapInscription = 41;
constexpr int kCapCheckAccounts = 989;
constexpr int kCapClose = 92;
constexpr int kMsgListsUnread = 523;    // the form's lists
constexpr int kMsgImportBroken = 522;  // an error that ended the run (the rows before it stay)

// The hourglass for as long as the import runs.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
    // gives it on the early return too.
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

TfrmInpKRB::TfrmInpKRB(TData& data, const QString& fileName, int company, QWidget* owner)
    : QDialog(owner), data_(data), fileName_(fileName), company_(company), today_(QDate::currentDate()) {
    setObjectName(QStringLiteral("frmInpKRB"));
    setWindowTitle(GetCaption(kCapImport));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lbInscr = new QLabel(GetCaption(kCapInscription), this);
    lbInscr->setObjectName(QStringLiteral("lbInscr"));
    DBLBCBInscr = new QComboBox(this);
    DBLBCBInscr->setObjectName(QStringLiteral("DBLBCBInscr"));
    lbInscr->setBuddy(DBLBCBInscr);
    // The blank entry is added before the guarded read and carries 0, so a failed read still
    // leaves a usable choice meaning no type.
    DBLBCBInscr->addItem(QString(), 0);
    guarded([&] {
        for (const auto& [id, name] : lookupRows(data_, LookupSource::InscriptionTypes)) DBLBCBInscr->addItem(name, id);
        // findData gives -1 when the preset type has no row: a preset of 12 against the rows 3 and
        // 7 ends at index 0, the blank entry.
        const int preset = DBLBCBInscr->findData(FederationInscriptionType(data_));
        DBLBCBInscr->setCurrentIndex(preset < 0 ? 0 : preset);
    }, kMsgListsUnread, lcSettings());
    grid->addWidget(lbInscr, 0, 0);
    grid->addWidget(DBLBCBInscr, 0, 1);
    cbValidBA = new QCheckBox(GetCaption(kCapCheckAccounts), this);
    cbValidBA->setObjectName(QStringLiteral("cbValidBA"));
    grid->addWidget(cbValidBA, 1, 1);
    layout->addLayout(grid);
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    Gauge->hide();
    layout->addWidget(Gauge);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btImport = new QPushButton(GetCaption(kCapImport), this);
    btImport->setObjectName(QStringLiteral("btImport"));
    btImport->setDefault(true);
    bbClose = new QPushButton(GetCaption(kCapClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addWidget(btImport);
    buttons->addWidget(bbClose);
    layout->addLayout(buttons);
    setTabOrder(DBLBCBInscr, cbValidBA);
    setTabOrder(cbValidBA, btImport);
    setTabOrder(btImport, bbClose);
    DBLBCBInscr->setFocus();
    connect(btImport, &QPushButton::clicked, this, &TfrmInpKRB::btImportClick);
    connect(bbClose, &QPushButton::clicked, this, &TfrmInpKRB::bbCloseClick);
}

void TfrmInpKRB::bbCloseClick() { reject(); }

void TfrmInpKRB::btImportClick() {
    // Only the unreadable-sheet path switches the buttons on again; the other paths end in
    // accept().
    bbClose->setEnabled(false);
    btImport->setEnabled(false);
    // Stays empty when ImportRows is ended by an exception, and then no summary is shown.
    std::optional<FederationListImportResult> result;
    {
        // The block ends the progress and the hourglass before the summary box comes up.
        WaitCursor wait;
        RunProgress progress(this, GetCaption(kCapImport), 100);
        progress.dialog()->setObjectName(QStringLiteral("pdImport"));
        const SheetReadResult read = ReadSheetFile(fileName_, [&](int percent) { return progress.step(percent, 100); });
        if (!read.ok()) {
            MessageBoxPlan plan = planErrorMessage(read.message);
            // Only a text with a place marker is filled in: the file goes to %1 and the reader's
            // detail to %2.
            if (plan.text.contains(QLatin1String("%1"))) plan.text = plan.text.arg(QDir::toNativeSeparators(fileName_), read.detail);
            // Hidden first, so that the progress does not stand in front of the message.
            progress.dialog()->hide();
            ShowMessagePlan(plan);
            bbClose->setEnabled(true);
            btImport->setEnabled(true);
            return;
        }
        Gauge->show();
        FederationListImportOptions options;
        options.company = company_;
        options.inscriptionType = DBLBCBInscr->currentData().toInt();
        options.checkBankAccount = cbValidBA->isChecked();
        options.today = today_;
        options.programFolder = data_.AppDir;
        options.book = [](TData& d, int member, int type, QDate start, QString* error) {
            return CreateInscriptionOfType(d, member, type, start, error);
        };
        options.progress = [&](int done, int total) {
            // The test keeps a total of 0 out of the division. Halves go to the even number: 1 of
            // 8 rows is 12.5 and shows 12, 3 of 8 is 37.5 and shows 38. The 64-bit product keeps
            // done * 100 from overflowing.
            if (total > 0) Gauge->setValue(int(divRoundHalfEven(int64_t(done) * 100, total)));
            return progress.step(done, total);
        };
        guarded([&] { result = ImportRows(data_, read.grid, options); }, kMsgImportBroken, lcSettings());
    }
    if (result) {
        MessageBoxPlan plan = planInfoMessage(result->clubFound ? kMsgFederationImportDone : kMsgFederationImportNoClub);
        plan.text = FederationImportSummary(*result);
        ShowMessagePlan(plan);
    }
    // Reached after a broken run as well, so the caller cannot tell the outcomes apart by the
    // dialog's result.
    accept();
}

void ShowFederationListImport(TData& data, QWidget* owner, const QString& fileName, int company) {
    TfrmInpKRB form(data, fileName, company, owner);
    form.exec();
}

}  // namespace vd
