#include "pos/ui/product_form.h"

#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/table_rows.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "pos/catalogue.h"
#include "pos/pos_log.h"
#include "pos/product_stock.h"
#include "pos/ui/cash_settings_form.h"
#include "pos/ui/product_picker_form.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace p = tbl::Products;

namespace {

constexpr int kMsgConfirmDeleteProduct = 4550;

QLineEdit* edit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength) e->setMaxLength(maxLength);
    return e;
}

std::optional<Money> moneyOf(const QLineEdit* e) {
    const auto v = parseDecimalNumber(e->text().trimmed());
    if (!v) return std::nullopt;
    return Money::fromDouble(*v);
}
std::optional<double> numberOf(const QLineEdit* e) { return parseDecimalNumber(e->text().trimmed()); }
QString moneyText(const QVariant& v) { return v.isNull() ? QString() : FormatMoney(Money::fromVariant(v)); }
QString moneyText(const std::optional<Money>& m) { return m ? FormatMoney(*m) : QString(); }
QVariant moneyValue(const std::optional<Money>& m) { return m ? m->toVariant() : QVariant(); }

// Whether the form still shows a column as it was loaded (numbers by their value).
bool sameValue(const QString& column, const QVariant& before, const QVariant& now) {
    if (before.isNull() || now.isNull()) return before.isNull() == now.isNull();
    for (const QString& numeric : {QString(p::Type), QString(p::Price), QString(p::PriceInclVAT), QString(p::Vat)})
        if (column.compare(numeric, Qt::CaseInsensitive) == 0) return Money::fromVariant(before) == Money::fromVariant(now);
    return before.toString() == now.toString();
}

}  // namespace

TfrmProduct::TfrmProduct(TData& data, int productId, int type, bool priceInclVat, double vatRate, int userNumber,
                         QWidget* parent)
    : QDialog(parent), data_(data), id_(productId), priceInclVat_(priceInclVat), userNumber_(userNumber) {
    setObjectName(QStringLiteral("frmProduct"));
    setWindowTitle(GetCaption(143));
    auto* root = new QHBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form, 1);
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    DBEdName = edit(this, "DBEdName", 48);
    DBEdCode = edit(this, "DBEdCode", 20);
    DBEdBarcode = edit(this, "DBEdBarcode", 20);
    DBEdPriceInclVat = edit(this, "DBEdPriceInclVat");
    DBEdVat = edit(this, "DBEdVat");
    DBEdPrice = edit(this, "DBEdPrice");
    form->addRow(GetCaption(146), cbType);
    form->addRow(GetCaption(223), DBEdName);
    form->addRow(GetCaption(861), DBEdCode);
    form->addRow(GetCaption(61), DBEdBarcode);
    form->addRow(GetCaption(148), DBEdPriceInclVat);
    form->addRow(GetCaption(118), DBEdVat);
    form->addRow(GetCaption(149), DBEdPrice);
    // Only the side the setting enters is typed; the other follows.
    DBEdPrice->setReadOnly(priceInclVat_);
    DBEdPriceInclVat->setReadOnly(!priceInclVat_);

    auto* side = new QVBoxLayout;
    root->addLayout(side);
    // The picture with its own keys, apart from the product's Delete below.
    auto* photo = new QGroupBox(GetCaption(23), this);
    auto* photoKeys = new QVBoxLayout(photo);
    imgPicture = new QLabel(this);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setFixedSize(66, 54);
    imgPicture->setFrameShape(QFrame::Box);
    imgPicture->setAlignment(Qt::AlignCenter);
    photoKeys->addWidget(imgPicture, 0, Qt::AlignHCenter);
    sbImport = new QPushButton(GetCaption(435), this);
    sbImport->setObjectName(QStringLiteral("sbImport"));
    sbDelPicture = new QPushButton(GetCaption(34), this);
    sbDelPicture->setObjectName(QStringLiteral("sbDelPicture"));
    photoKeys->addWidget(sbImport);
    photoKeys->addWidget(sbDelPicture);
    side->addWidget(photo);
    side->addStretch(1);
    side->addSpacing(12);
    sbDelete = new QPushButton(GetCaption(3456), this);
    sbDelete->setObjectName(QStringLiteral("sbDelete"));
    bbSave = new QPushButton(GetCaption(29), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbSave->setDefault(true);
    bbCancel = new QPushButton(GetCaption(31), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    side->addWidget(sbDelete);
    side->addWidget(bbSave);
    side->addWidget(bbCancel);

    connect(DBEdPriceInclVat, &QLineEdit::editingFinished, this, &TfrmProduct::deriveOtherPrice);
    connect(DBEdPrice, &QLineEdit::editingFinished, this, &TfrmProduct::deriveOtherPrice);
    connect(DBEdVat, &QLineEdit::editingFinished, this, &TfrmProduct::deriveOtherPrice);
    connect(DBEdCode, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int at = DBEdCode->cursorPosition();
            DBEdCode->setText(t.toUpper());
            DBEdCode->setCursorPosition(at);
        }
    });
    connect(sbImport, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, GetCaption(435), QString(), QStringLiteral("*.jpg *.jpeg"));
        if (!file.isEmpty()) importPicture(file);
    });
    connect(sbDelPicture, &QPushButton::clicked, this, [this] {
        DeleteProductPicture(data_, id_);
        showPicture();
    });
    connect(sbDelete, &QPushButton::clicked, this, &TfrmProduct::deleteProduct);
    connect(bbSave, &QPushButton::clicked, this, &TfrmProduct::bbSaveClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    guarded([&] {
        for (const ProductTypeNode& t : ReadProductTree(data_)) cbType->addItem(t.name, t.type);
        if (id_) {
            if (const auto row = ReadProduct(data_, id_)) loaded_ = *row;
        } else {
            loaded_ = NewProductDefaults(data_, type, vatRate);
        }
    }, kMsgReadFailed, lcPos());
    // A product whose type has gone keeps its number, so saving another field never drops it.
    const QVariant storedType = valueOf(loaded_, p::Type);
    if (!storedType.isNull() && cbType->findData(storedType.toInt()) < 0)
        cbType->addItem(QString::number(storedType.toInt()), storedType.toInt());
    cbType->setCurrentIndex(cbType->findData(storedType.toInt()));
    DBEdName->setText(valueOf(loaded_, p::Name).toString());
    DBEdCode->setText(valueOf(loaded_, p::Code).toString());
    DBEdBarcode->setText(valueOf(loaded_, p::Barcode).toString());
    DBEdPriceInclVat->setText(moneyText(valueOf(loaded_, p::PriceInclVAT)));
    DBEdPrice->setText(moneyText(valueOf(loaded_, p::Price)));
    const QVariant vat = valueOf(loaded_, p::Vat);
    DBEdVat->setText(vat.isNull() ? QString() : formatDecimalNumber(vat.toDouble()));
    sbDelete->setEnabled(id_ != 0);
    sbImport->setEnabled(id_ != 0);
    sbDelPicture->setEnabled(id_ != 0);
    showPicture();
    ApplyLanguageCharset(this);
    DBEdName->setFocus();
}

void TfrmProduct::deriveOtherPrice() {
    if (priceInclVat_) {
        if (const auto price = PriceExclFromIncl(moneyOf(DBEdPriceInclVat), numberOf(DBEdVat))) DBEdPrice->setText(moneyText(price));
    } else if (const auto incl = PriceInclFromExcl(moneyOf(DBEdPrice), numberOf(DBEdVat))) {
        DBEdPriceInclVat->setText(moneyText(incl));
    }
}

QVariantMap TfrmProduct::edited() const {
    QVariantMap row;
    row.insert(QString(p::Type), cbType->currentData());
    row.insert(QString(p::Name), DBEdName->text().trimmed());
    row.insert(QString(p::Code), DBEdCode->text().trimmed().toUpper());
    row.insert(QString(p::Barcode), DBEdBarcode->text().trimmed());
    row.insert(QString(p::PriceInclVAT), moneyValue(moneyOf(DBEdPriceInclVat)));
    row.insert(QString(p::Price), moneyValue(moneyOf(DBEdPrice)));
    const auto vat = numberOf(DBEdVat);
    row.insert(QString(p::Vat), vat ? QVariant(*vat) : QVariant());
    return row;
}

void TfrmProduct::bbSaveClick() {
    if (DBEdName->text().trimmed().isEmpty()) {
        ShowInfoMessage(11);
        DBEdName->setFocus();
        return;
    }
    const QVariantMap row = edited();
    bool saved = false;
    guarded([&] {
        if (id_ == 0) {
            QVariantMap values = loaded_;
            for (auto it = row.begin(); it != row.end(); ++it) values.insert(it.key(), it.value());
            id_ = InsertProduct(data_, values, priceInclVat_);
            saved = true;
            return;
        }
        // Only what the user changed is written, so another desk's change of the rest stays.
        QVariantMap changes;
        for (auto it = row.begin(); it != row.end(); ++it)
            if (!sameValue(it.key(), valueOf(loaded_, it.key()), it.value())) changes.insert(it.key(), it.value());
        saved = UpdateProduct(data_, id_, changes, priceInclVat_);
    }, kMsgSaveFailed, lcPos());
    if (saved) accept();
}

void TfrmProduct::importPicture(const QString& file) {
    if (!id_) return;
    if (!ImportProductPicture(data_, id_, file)) ShowErrorMessage(kMsgActionFailed);
    showPicture();
}

void TfrmProduct::deleteProduct() {
    if (!id_ || ConfirmDeleteMessage(kMsgConfirmDeleteProduct) != 6) return;
    bool deleted = false;
    guarded([&] { deleted = SoftDeleteProduct(data_, id_, userNumber_); }, kMsgSaveFailed, lcPos());
    if (deleted) accept();
}

void TfrmProduct::showPicture() {
    const QString path = id_ ? ProductPicturePath(data_, id_) : QString();
    if (path.isEmpty()) imgPicture->clear();
    else imgPicture->setPixmap(QPixmap(path));
}

void ProductFormFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    const WorkstationSettings& settings = context.settings;
    TUser& user = context.user;
    context.commands.setHandler(QStringLiteral("msSetProducts"), [&frame, &data, &settings, &user] {
        TfrmCashSettings form(data, DefaultCashSettingsScreens(data, settings, user.Number), user.Number, &frame);
        form.exec();
    });
}

}  // namespace vd
