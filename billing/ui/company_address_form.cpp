#include "billing/ui/company_address_form.h"
#include "members/ui/company_page.h"

#include "billing/billing_log.h"
#include "billing/document_editor.h"
#include "core/texts/lookups.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "members/company_store.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kAnswerYes = 6;
const char* const kColumns[] = {"CompName", "Addr1", "Addr2", "Addr3", "Zip", "City"};
}  // namespace

TfrmAddrInvoice::TfrmAddrInvoice(TData& data, int companyNumber, bool invoiceAddresses, QWidget* owner)
    : QDialog(owner), data_(data), company_(companyNumber), invoice_(invoiceAddresses) {
    setObjectName(QStringLiteral("frmAddrInvoice"));
    setWindowTitle(GetCaption(invoice_ ? 877 : 881));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto tool = [this, bar](const char* name, int hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(GetCaption(hint));
        b->setToolTip(GetCaption(hint));
        b->setFocusPolicy(Qt::StrongFocus);
        bar->addWidget(b);
        return b;
    };
    sbNew = tool("sbNew", 27);
    sbEdit = tool("sbEdit", 26);
    sbDelete = tool("sbDelete", 34);
    sbSave = tool("sbSave", 29);
    bar->addStretch(1);
    root->addLayout(bar);

    dbgAddr = new QTableWidget(0, 3, this);
    dbgAddr->setObjectName(QStringLiteral("dbgAddr"));
    dbgAddr->setHorizontalHeaderLabels({GetCaption(48), GetCaption(49), GetCaption(50)});
    dbgAddr->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgAddr->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgAddr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAddr->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(dbgAddr);

    auto* form = new QFormLayout;
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("ed") + QLatin1String(name));
        return e;
    };
    edCompName = edit("CompName");
    edAddr1 = edit("Addr1");
    edAddr2 = edit("Addr2");
    edAddr3 = edit("Addr3");
    edZip = edit("Zip");
    edCity = edit("City");
    lbCompany_ = new QLabel(GetCaption(860), this);
    form->addRow(lbCompany_, edCompName);
    form->addRow(GetCaption(48), edAddr1);
    form->addRow(QString(), edAddr2);
    form->addRow(QString(), edAddr3);
    auto* zipCity = new QHBoxLayout;
    zipCity->addWidget(edZip);
    zipCity->addWidget(edCity, 1);
    form->addRow(GetCaption(49) + QStringLiteral(" , ") + GetCaption(50), zipCity);
    cbCountry = new QComboBox(this);
    cbCountry->setObjectName(QStringLiteral("cbCountry"));
    form->addRow(GetCaption(192), cbCountry);
    root->addLayout(form);
    // Invoice addresses carry no delivery name.
    lbCompany_->setVisible(!invoice_);
    edCompName->setVisible(!invoice_);

    bbClose = new QPushButton(GetCaption(176), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    root->addWidget(bbClose, 0, Qt::AlignRight);

    connect(sbNew, &QToolButton::clicked, this, &TfrmAddrInvoice::sbNewClick);
    connect(sbEdit, &QToolButton::clicked, this, &TfrmAddrInvoice::sbEditClick);
    connect(sbDelete, &QToolButton::clicked, this, &TfrmAddrInvoice::sbDeleteClick);
    connect(sbSave, &QToolButton::clicked, this, &TfrmAddrInvoice::sbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgAddr, &QTableWidget::currentCellChanged, this, [this] {
        if (!editing_) showRow();
    });

    guarded([&] {
        cbCountry->addItem(QString(), 0);
        for (const auto& [id, name] : CountryChoices(data_, GetLanguageIndex() - 1)) cbCountry->addItem(name, id);
        refresh();
    }, kMsgReadFailed, lcBilling());
    setEditing(false);
    ApplyLanguageCharset(this);
}

std::vector<QLineEdit*> TfrmAddrInvoice::edits() const { return {edCompName, edAddr1, edAddr2, edAddr3, edZip, edCity}; }

void TfrmAddrInvoice::refresh(int keepId) {
    rows_ = CompanyStore(data_).addresses(company_, invoice_);
    dbgAddr->setRowCount(int(rows_.size()));
    int select = rows_.empty() ? -1 : 0;
    for (int r = 0; r < int(rows_.size()); ++r) {
        dbgAddr->setItem(r, 0, new QTableWidgetItem(valueOf(rows_[r], QStringLiteral("Addr1")).toString()));
        dbgAddr->setItem(r, 1, new QTableWidgetItem(valueOf(rows_[r], QStringLiteral("Zip")).toString()));
        dbgAddr->setItem(r, 2, new QTableWidgetItem(valueOf(rows_[r], QStringLiteral("City")).toString()));
        if (keepId && valueOf(rows_[r], QStringLiteral("ID")).toInt() == keepId) select = r;
    }
    if (select >= 0) dbgAddr->selectRow(select);
    showRow();
}

void TfrmAddrInvoice::showRow() {
    const int r = dbgAddr->currentRow();
    const QVariantMap row = r >= 0 && r < int(rows_.size()) ? rows_[r] : QVariantMap{};
    int i = 0;
    for (QLineEdit* e : edits()) e->setText(valueOf(row, QLatin1String(kColumns[i++])).toString());
    const int at = cbCountry->findData(valueOf(row, QStringLiteral("Country")).toInt());
    cbCountry->setCurrentIndex(at < 0 ? 0 : at);
}

void TfrmAddrInvoice::setEditing(bool on) {
    editing_ = on;
    // View mode: read-only on the light blue; edit mode: writable, the list held still.
    const QString look = on ? QString() : QStringLiteral("background: rgb(203, 225, 252);");
    for (QLineEdit* e : edits()) {
        e->setReadOnly(!on);
        e->setStyleSheet(look);
    }
    cbCountry->setEnabled(on);
    cbCountry->setStyleSheet(look);
    dbgAddr->setEnabled(!on);
    sbSave->setEnabled(on);
    sbNew->setEnabled(!on);
    sbEdit->setEnabled(!on);
    sbDelete->setEnabled(!on);
}

void TfrmAddrInvoice::sbNewClick() {
    if (editing_) return;
    loaded_.clear();
    for (QLineEdit* e : edits()) e->clear();
    cbCountry->setCurrentIndex(0);
    setEditing(true);
    (invoice_ ? edAddr1 : edCompName)->setFocus();
}

void TfrmAddrInvoice::sbEditClick() {
    const int r = dbgAddr->currentRow();
    if (editing_ || r < 0 || r >= int(rows_.size())) return;
    loaded_ = rows_[r];
    setEditing(true);
    (invoice_ ? edAddr1 : edCompName)->setFocus();
}

void TfrmAddrInvoice::sbSaveClick() {
    if (!editing_) return;
    QVariantMap row = loaded_;
    row.insert(QStringLiteral("IDComp"), company_);
    int i = 0;
    for (QLineEdit* e : edits()) {
        const QString column = QLatin1String(kColumns[i++]);
        if (invoice_ && column == QLatin1String("CompName")) continue;
        setValueOf(row, column, e->text().trimmed());
    }
    setValueOf(row, QStringLiteral("Country"), cbCountry->currentData().toInt());
    guarded([&] {
        const CompanyRowSave r = CompanyStore(data_).saveAddress(invoice_, row, loaded_);
        if (!r.saved()) {
            ShowCompanyRowRefusal(r);
            return;
        }
        setEditing(false);
        refresh(r.id);
    }, kMsgSaveFailed, lcBilling());
}

void TfrmAddrInvoice::sbDeleteClick() {
    const int r = dbgAddr->currentRow();
    if (editing_ || r < 0 || r >= int(rows_.size())) return;
    if (ConfirmDeleteMessage(kMsgDeleteAddress) != kAnswerYes) return;
    guarded([&] {
        CompanyStore(data_).deleteAddress(invoice_, valueOf(rows_[r], QStringLiteral("ID")).toInt());
        refresh();
    }, kMsgSaveFailed, lcBilling());
}

// ---- the address picker ----------------------------------------------------------------------

TfrmCompAddr::TfrmCompAddr(const std::vector<CompanyAddressRow>& rows, int kind, QWidget* owner)
    : QDialog(owner), rows_(rows) {
    setObjectName(QStringLiteral("frmCompAddr"));
    setWindowTitle(GetCaption(48));
    setProperty("kind", kind);
    auto* layout = new QVBoxLayout(this);
    dbgAddresses = new QTableView(this);
    dbgAddresses->setObjectName(QStringLiteral("dbgAddresses"));
    auto* model = new QStandardItemModel(0, 5, dbgAddresses);
    model->setHorizontalHeaderLabels({GetCaption(48), QString(), QString(), GetCaption(49), GetCaption(50)});
    for (const CompanyAddressRow& a : rows_) {
        QList<QStandardItem*> items{new QStandardItem(a.addr1), new QStandardItem(a.addr2), new QStandardItem(a.addr3),
                                    new QStandardItem(a.zip), new QStandardItem(a.city)};
        for (QStandardItem* i : items) i->setEditable(false);
        model->appendRow(items);
    }
    dbgAddresses->setModel(model);
    dbgAddresses->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgAddresses->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgAddresses->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAddresses->horizontalHeader()->setStretchLastSection(true);
    if (model->rowCount() > 0) dbgAddresses->setCurrentIndex(model->index(0, 0));
    layout->addWidget(dbgAddresses);
    auto* keys = new QHBoxLayout;
    bbSelect = new QPushButton(GetCaption(176), this);
    bbSelect->setObjectName(QStringLiteral("bbSelect"));
    bbClose = new QPushButton(GetCaption(31), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setAutoDefault(false);
    keys->addStretch(1);
    keys->addWidget(bbSelect);
    keys->addWidget(bbClose);
    layout->addLayout(keys);
    connect(bbSelect, &QPushButton::clicked, this, &TfrmCompAddr::select);
    connect(dbgAddresses, &QTableView::doubleClicked, this, &TfrmCompAddr::select);
    connect(bbClose, &QPushButton::clicked, this, [this] { done(kClosed); });
    ApplyLanguageCharset(this);
    resize(560, 300);
}

void TfrmCompAddr::select() {
    const int r = dbgAddresses->currentIndex().isValid() ? dbgAddresses->currentIndex().row() : -1;
    if (r < 0 || r >= int(rows_.size())) return;  // nothing to choose: the picker stays open
    chosen_ = rows_[size_t(r)].id;
    done(kChosen);
}

}  // namespace vd
