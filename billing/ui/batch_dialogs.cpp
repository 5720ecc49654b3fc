#include "billing/ui/batch_dialogs.h"

#include "billing/billing_log.h"
#include "billing/pay_control.h"
#include "billing/ui/due_date_dialog.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vd {

TfrmSelbatch::TfrmSelbatch(TData& data, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelbatch"));
    setWindowTitle(GetCaption(1146));
    multiClub_ = data.TSMultiClub && data.TSClubID > 0;
    const QList<BatchClub> clubs = LoadBatchClubs(data);
    const int ownId = data.registrationRowId();
    ownId_ = ownId;
    BatchClub own;
    for (const BatchClub& c : clubs)
        if (c.id == ownId) own = c;

    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(GetCaption(1145), this);
    box->setObjectName(QStringLiteral("rg"));
    auto* boxLayout = new QVBoxLayout(box);
    rg = new QButtonGroup(this);
    QList<int> items{1147, 1148, 1140, 1141};
    if (own.countryCode == 3 || own.countryCode == 13) items << 1610 << 1611;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(GetCaption(items[i]), box);
        button->setObjectName(QStringLiteral("rgItem%1").arg(i));
        rg->addButton(button, i);
        boxLayout->addWidget(button);
    }
    rg->button(2)->setChecked(true);
    layout->addWidget(box);

    cbgenOffice = new QCheckBox(GetCaption(1833), this);
    cbgenOffice->setObjectName(QStringLiteral("cbgenOffice"));
    const bool headOffice = multiClub_ && own.central;
    cbgenOffice->setVisible(headOffice);
    cbgenOffice->setChecked(headOffice);
    layout->addWidget(cbgenOffice);

    auto* clubRow = new QHBoxLayout;
    lbClub = new QLabel(GetCaption(1423), this);
    lbClub->setObjectName(QStringLiteral("lbClub"));
    dbcbclubs = new QComboBox(this);
    dbcbclubs->setObjectName(QStringLiteral("dbcbclubs"));
    for (const BatchClub& c : clubs) dbcbclubs->addItem(c.name, c.id);
    dbcbclubs->setCurrentIndex(std::max(0, dbcbclubs->findData(ownId)));
    // Without several clubs the batch is always the own club's: the box only shows it.
    dbcbclubs->setEnabled(multiClub_);
    lbClub->setBuddy(dbcbclubs);
    clubRow->addWidget(lbClub);
    clubRow->addWidget(dbcbclubs, 1);
    layout->addLayout(clubRow);
    connect(cbgenOffice, &QCheckBox::toggled, this, [this] { showClubBox(); });

    auto* buttons = new QHBoxLayout;
    bbSave = new QPushButton(GetCaption(2201), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbSave->setDefault(true);
    bbCancel = new QPushButton(GetCaption(31), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);
    connect(bbSave, &QPushButton::clicked, this, [this] { save(); });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    showClubBox();
    ApplyLanguageCharset(this);
}

void TfrmSelbatch::showClubBox() {
    const bool show = !cbgenOffice->isChecked();
    lbClub->setVisible(show);
    dbcbclubs->setVisible(show);
}

int TfrmSelbatch::choice() const { return rg->checkedId(); }

int TfrmSelbatch::clubId() const { return multiClub_ ? dbcbclubs->currentData().toInt() : ownId_; }

void TfrmSelbatch::save() {
    ClubOnly = multiClub_ && !cbgenOffice->isChecked();
    accept();
}

TfrmRaboNr::TfrmRaboNr(int proposed, QWidget* parent) : QDialog(parent), proposed_(proposed) {
    setObjectName(QStringLiteral("frmRaboNr"));
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    lbNr = new QLabel(GetCaption(1594), this);
    lbNr->setObjectName(QStringLiteral("lbNr"));
    neNR = new QLineEdit(QString::number(proposed), this);
    neNR->setObjectName(QStringLiteral("neNR"));
    neNR->setValidator(new QIntValidator(0, 999999, neNR));
    lbNr->setBuddy(neNR);
    BitBtn1 = new QPushButton(GetCaption(2201), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    layout->addWidget(lbNr);
    layout->addWidget(neNR);
    layout->addWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
}

int TfrmRaboNr::number() const {
    bool ok = false;
    const int n = neNR->text().trimmed().toInt(&ok);
    return ok ? n : proposed_;
}

int getRaboNR(TData& data, QWidget* parent) {
    if (!ws().RaboBank) return 0;
    TfrmRaboNr dialog(ProposeRaboNr(data), parent);
    dialog.exec();
    return dialog.number();
}

BankFileResult ExportBatchBankFile(TData& data, int batchId, QWidget* parent, const QDate& today) {
    BankFileResult result;
    const int format = ws().BankFile;
    QString description;
    // The Norwegian and Swiss files carry no typed description; AvtaleGiro asks its due date.
    if (format != kBankFileAvtaleGiro && format != kBankFileSwiss) {
        QInputDialog ask(parent);
        ask.setObjectName(QStringLiteral("frmDescription"));
        ask.setWindowTitle(QString());
        ask.setLabelText(GetCaption(590));
        ask.setOkButtonText(GetCaption(2201));
        ask.setCancelButtonText(GetCaption(31));
        description = ask.exec() == QDialog::Accepted ? ask.textValue() : QString();
    }
    BankFileOptions options = BankFileOptions::fromSettings(today, description);
    if (format == kBankFileAvtaleGiro) {
        const std::optional<QDate> due = AskAvtaleGiroDueDate(today, parent);
        if (!due) {
            result.cancelled = true;
            return result;
        }
        options.dueDate = *due;
    }
    const int raboNr = format == kBankFileClieOp03 ? getRaboNR(data, parent) : 0;

    QProgressDialog progress(GetCaption(178), GetCaption(31), 0, 100, parent);
    progress.setObjectName(QStringLiteral("Gauge"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    const WalkProgressFn step = [&progress](int done, int total) {
        progress.setValue(total > 0 ? (done * 100) / total : 100);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    guarded(
        [&] {
            result = WriteBatchBankFile(data, batchId, format, raboNr, options, step);
        },
        kMsgActionFailed, lcBilling());
    progress.close();
    const QString refused = RefusedDebitsText(result.refused);
    if (result.message == kMsgNoDebitForTheFile || (result.message == 0 && !result.refused.isEmpty())) {
        MessageBoxPlan plan = planInfoMessage(result.message != 0 ? result.message : RefusedDebitsMessage(result.refused));
        plan.text = plan.text.arg(refused);
        ShowMessagePlan(plan);
    } else if (result.message != 0) {
        ShowInfoMessage(result.message);
    }
    return result;
}

TfrmUndelBatch::TfrmUndelBatch(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmUndelBatch"));
    setWindowTitle(GetCaption(1149));
    auto* model = new QStandardItemModel(this);
    const std::vector<int> captions{320, 172, 115, 138, 322, 324, 323, 1144, 1145};
    model->setColumnCount(int(captions.size()));
    for (int i = 0; i < int(captions.size()); ++i) model->setHeaderData(i, Qt::Horizontal, GetCaption(captions[size_t(i)]));
    std::vector<BatchListRow> rows;
    guarded([&] { rows = ListDeletedBankBatches(data_); }, kMsgReadFailed, lcBilling());
    const auto date = [](const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); };
    for (const BatchListRow& b : rows) {
        ids_.push_back(b.batchId);
        QList<QStandardItem*> line;
        for (const QString& text : {QString::number(b.batchId), date(b.batchDate), date(b.dateUntil), FormatMoney(b.totalAmount),
                                    QString::number(b.transactions), b.batchName, QString::number(b.transFailed),
                                    FormatMoney(b.amountGener), b.typeStr})
            line << new QStandardItem(text);
        model->appendRow(line);
    }
    DBGdates = new QTableView(this);
    DBGdates->setObjectName(QStringLiteral("DBGdates"));
    DBGdates->setModel(model);
    DBGdates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGdates->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGdates->setSelectionMode(QAbstractItemView::SingleSelection);
    if (!ids_.empty()) DBGdates->setCurrentIndex(model->index(0, 0));
    btRestore = new QPushButton(GetCaption(1149), this);
    btRestore->setObjectName(QStringLiteral("btRestore"));
    btRestore->setAutoDefault(false);
    connect(btRestore, &QPushButton::clicked, this, [this] { btRestoreClick(); });
    bbClose = new QPushButton(GetCaption(92), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGdates, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btRestore);
    buttons->addWidget(bbClose);
    layout->addLayout(buttons);
    ApplyLanguageCharset(this);
}

void TfrmUndelBatch::btRestoreClick() {
    const int row = DBGdates->currentIndex().row();
    if (row >= 0 && row < int(ids_.size()) &&
        guarded([&] { RestoreBankBatch(data_, ids_[size_t(row)]); }, kMsgSaveFailed, lcBilling()))
        restored_ = ids_[size_t(row)];
    accept();
}

}  // namespace vd
