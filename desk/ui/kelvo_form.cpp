#include "desk/ui/kelvo_form.h"

#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "desk/desk_log.h"
#include "desk/kelvo_settings.h"
#include "desk/light_config.h"
#include "ledger/pos_dialogs.h"
#include "ledger/product_reads.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vd {

namespace {

constexpr int kCaptionReader = 1578;
constexpr int kCaptionHasDisplay = 1579;
constexpr int kCaptionSunbench = 262;
constexpr int kCaptionSauna = 6749;
constexpr int kCaptionPort = 686;
constexpr int kCaptionProduct = 143;
constexpr int kCaptionRelay = 1586;
constexpr int kCaptionSave = 29;
constexpr int kCaptionClose = 92;
constexpr int kCaptionAddress = 1220;
constexpr int kCaptionServerPort = 1255;
constexpr int kCaptionBBModule = 6746;
constexpr int kCaptionScanner = 1256;
constexpr int kCaptionModuleName = 6747;
constexpr int kCaptionKioskPosition = 1500;
constexpr int kCaptionCheckinPosition = 1508;
constexpr int kCaptionBANotNeeded = 6748;
constexpr int kCaptionProductPaidBy = 1949;
constexpr int kCaptionPayMonthly = 1140;
constexpr int kCaptionPayClubCard = 129;
constexpr int kCaptionPayBasket = 1135;
constexpr int kHintNew = 27;
constexpr int kHintEdit = 26;
constexpr int kHintDelete = 34;
constexpr int kMessageNotWholeNumber = 4000;
constexpr int kMessageNotAvailable = 501;

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

void showNotWholeNumber(const QString& field) {
    MessageBoxPlan plan = planErrorMessage(kMessageNotWholeNumber);
    plan.text = plan.text.arg(field);
    ShowMessagePlan(plan);
}

QHBoxLayout* pair(QWidget* a, QWidget* b) {
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b);
    return row;
}

}  // namespace

// ------------------------------------------------------------------------------------------------

TfrmEdKELVOReader::TfrmEdKELVOReader(TData& data, const KelvoReaderRow& row, QWidget* parent)
    : QDialog(parent), data_(data), row_(row) {
    setObjectName(QStringLiteral("frmEdKELVOReader"));
    setWindowTitle(GetCaption(kCaptionReader));
    DBEdit1 = edit(this, "DBEdit1", row.name);
    DBEdit2 = edit(this, "DBEdit2", row.comPort.isNull() ? QString() : QString::number(row.comPort.toInt()));
    dbCBhasDisplay = new QCheckBox(GetCaption(kCaptionHasDisplay), this);
    dbCBhasDisplay->setObjectName(QStringLiteral("dbCBhasDisplay"));
    dbCBhasDisplay->setChecked(row.display);
    dbcbSunbench = new QCheckBox(GetCaption(kCaptionSunbench), this);
    dbcbSunbench->setObjectName(QStringLiteral("dbcbSunbench"));
    dbcbSunbench->setChecked(row.sunbench);
    DBCheckBox1 = new QCheckBox(GetCaption(kCaptionSauna), this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setChecked(row.sauna);
    edprod = edit(this, "edprod", QString());
    edprod->setReadOnly(true);
    btSelSubgroup = button(this, "btSelSubgroup", QStringLiteral("..."));
    btClearProduct = button(this, "btClearProduct", QStringLiteral("X"));
    dbCbIn = new QComboBox(this);
    dbCbIn->setObjectName(QStringLiteral("dbCbIn"));
    BitBtn4 = button(this, "BitBtn4", QStringLiteral("X"));
    btnSave = button(this, "btnSave", GetCaption(kCaptionSave));
    bbClose = button(this, "bbClose", GetCaption(kCaptionClose));

    guarded([&] {
        std::vector<RelayView> relays = RelaysForList(data_);
        std::stable_sort(relays.begin(), relays.end(), [](const RelayView& a, const RelayView& b) {
            return a.row.name.localeAwareCompare(b.row.name) < 0;
        });
        for (const RelayView& r : relays) dbCbIn->addItem(r.row.name, r.row.id);
        dbCbIn->setCurrentIndex(row.tcpipDevice > 0 ? dbCbIn->findData(row.tcpipDevice) : -1);
        if (row.productId > 0) setProduct(row.productId, PickerProductName(data_, row.productId));
    }, kMsgReadFailed, lcDesk());

    auto* productRow = new QHBoxLayout;
    productRow->addWidget(edprod, 1);
    productRow->addWidget(btSelSubgroup);
    productRow->addWidget(btClearProduct);
    auto* relayRow = new QHBoxLayout;
    relayRow->addWidget(dbCbIn, 1);
    relayRow->addWidget(BitBtn4);
    auto* form = new QFormLayout;
    form->addRow(GetCaption(kCaptionReader), DBEdit1);
    form->addRow(GetCaption(kCaptionPort), DBEdit2);
    form->addRow(QString(), dbCBhasDisplay);
    form->addRow(QString(), dbcbSunbench);
    form->addRow(QString(), DBCheckBox1);
    form->addRow(GetCaption(kCaptionProduct), productRow);
    form->addRow(GetCaption(kCaptionRelay), relayRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btSelSubgroup, &QPushButton::clicked, this, [this] {
        const auto& choose = data_.hooks().get<PosDialogHooks>().chooseProduct;
        if (!choose) {
            ShowInfoMessage(kMessageNotAvailable);
            return;
        }
        if (const std::optional<ChosenProduct> p = choose(data_, this, ProductChoiceFlags{})) setProduct(p->id, p->name);
    });
    connect(btClearProduct, &QPushButton::clicked, this, [this] { setProduct(0, QString()); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { dbCbIn->setCurrentIndex(-1); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEdKELVOReader::setProduct(int productId, const QString& name) {
    FProductID = productId;
    edprod->setText(name);
}

void TfrmEdKELVOReader::btnSaveClick() {
    KelvoReaderRow r = row_;
    if (!ParseKelvoComPort(DBEdit2->text(), &r.comPort)) {
        showNotWholeNumber(GetCaption(kCaptionPort));
        DBEdit2->setFocus();
        return;
    }
    r.name = DBEdit1->text().trimmed();
    r.display = dbCBhasDisplay->isChecked();
    r.sunbench = dbcbSunbench->isChecked();
    r.sauna = DBCheckBox1->isChecked();
    r.productId = FProductID;
    r.tcpipDevice = dbCbIn->currentIndex() >= 0 ? dbCbIn->currentData().toInt() : 0;
    int id = 0;
    if (!guarded([&] { id = SaveKelvoReader(data_, r); }, kMsgSaveFailed, lcDesk())) return;
    savedId_ = id;
    accept();
}

// ------------------------------------------------------------------------------------------------

TfrmKELVO::TfrmKELVO(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmKELVO"));
    setWindowTitle(QStringLiteral("KELVO"));
    const KelvoSettingsInput in = KelvoSettingsFromWorkstation();
    EdIP = edit(this, "EdIP", in.IPAddress);
    nePORT = edit(this, "nePORT", in.Port);
    edCS = edit(this, "edCS", in.SC);
    edScan = edit(this, "edScan", in.ScannerName);
    edModuleName = edit(this, "edModuleName", in.KELVOModuleName);
    neX = edit(this, "neX", in.XKELVORes);
    neY = edit(this, "neY", in.YKELVORes);
    neX1 = edit(this, "neX1", in.XKELVOCheckin);
    ney1 = edit(this, "ney1", in.YKELVOCheckin);
    cbBA = new QCheckBox(GetCaption(kCaptionBANotNeeded), this);
    cbBA->setObjectName(QStringLiteral("cbBA"));
    cbBA->setChecked(in.notCheckBAKELVO);
    cbProdPay = new QComboBox(this);
    cbProdPay->setObjectName(QStringLiteral("cbProdPay"));
    for (int c : {kCaptionPayMonthly, kCaptionPayClubCard, kCaptionPayBasket}) cbProdPay->addItem(GetCaption(c));
    cbProdPay->setCurrentIndex(std::clamp(in.paymethodForKELVOproduct, 0, 2));
    DBGrid1 = new QListWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    btnNew = button(this, "btnNew", GetCaption(kHintNew));
    btnNew->setToolTip(GetCaption(kHintNew));
    btnEdit = button(this, "btnEdit", GetCaption(kHintEdit));
    btnEdit->setToolTip(GetCaption(kHintEdit));
    btnDel = button(this, "btnDel", GetCaption(kHintDelete));
    btnDel->setToolTip(GetCaption(kHintDelete));
    bbSave = button(this, "bbSave", GetCaption(kCaptionSave));
    bbClose = button(this, "bbClose", GetCaption(kCaptionClose));

    auto* form = new QFormLayout;
    form->addRow(GetCaption(kCaptionAddress), EdIP);
    form->addRow(GetCaption(kCaptionServerPort), nePORT);
    form->addRow(GetCaption(kCaptionBBModule), edCS);
    form->addRow(GetCaption(kCaptionScanner), edScan);
    form->addRow(GetCaption(kCaptionModuleName), edModuleName);
    form->addRow(GetCaption(kCaptionKioskPosition), pair(neX, neY));
    form->addRow(GetCaption(kCaptionCheckinPosition), pair(neX1, ney1));
    form->addRow(QString(), cbBA);
    form->addRow(GetCaption(kCaptionProductPaidBy), cbProdPay);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(btnNew);
    listButtons->addWidget(btnEdit);
    listButtons->addWidget(btnDel);
    listButtons->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(listButtons);
    layout->addLayout(buttons);

    refreshReaders();
    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(DBGrid1, &QListWidget::itemDoubleClicked, this, [this] { btnEditClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(bbSave, &QPushButton::clicked, this, [this] { bbSaveClick(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmKELVO::refreshReaders(int selectId) {
    DBGrid1->clear();
    guarded([&] {
        for (const KelvoReader& r : ReadKelvoReaders(data_)) {
            auto* item = new QListWidgetItem(r.name, DBGrid1);
            item->setData(Qt::UserRole, r.id);
            if (r.id == selectId) DBGrid1->setCurrentItem(item);
        }
    }, kMsgReadFailed, lcDesk());
    if (!DBGrid1->currentItem() && DBGrid1->count() > 0) DBGrid1->setCurrentRow(0);
}

int TfrmKELVO::selectedReader() const {
    const QListWidgetItem* item = DBGrid1->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void TfrmKELVO::openReader(const KelvoReaderRow& row) {
    TfrmEdKELVOReader dialog(data_, row, this);
    if (dialog.exec() == QDialog::Accepted) refreshReaders(dialog.savedId());
}

void TfrmKELVO::btnNewClick() { openReader(KelvoReaderRow{}); }

void TfrmKELVO::btnEditClick() {
    const int id = selectedReader();
    if (id == 0) return;
    std::optional<KelvoReaderRow> row;
    if (!guarded([&] { row = ReadKelvoReaderRow(data_, id); }, kMsgReadFailed, lcDesk())) return;
    if (!row) {
        refreshReaders();  // another desk deleted it meanwhile
        return;
    }
    openReader(*row);
}

void TfrmKELVO::btnDelClick() {
    const int id = selectedReader();
    if (id == 0) return;
    guarded([&] { DeleteKelvoReader(data_, id); }, kMsgSaveFailed, lcDesk());
    refreshReaders();
}

void TfrmKELVO::bbSaveClick() {
    KelvoSettingsInput in;
    in.IPAddress = EdIP->text();
    in.Port = nePORT->text();
    in.SC = edCS->text();
    in.ScannerName = edScan->text();
    in.KELVOModuleName = edModuleName->text();
    in.XKELVORes = neX->text();
    in.YKELVORes = neY->text();
    in.XKELVOCheckin = neX1->text();
    in.YKELVOCheckin = ney1->text();
    in.notCheckBAKELVO = cbBA->isChecked();
    in.paymethodForKELVOproduct = std::max(0, cbProdPay->currentIndex());
    if (!SaveKelvoSettings(in)) {
        showNotWholeNumber(GetCaption(kCaptionServerPort));
        nePORT->setFocus();
        return;
    }
    accept();
}

}  // namespace vd
