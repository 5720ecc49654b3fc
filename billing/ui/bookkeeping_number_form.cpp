#include "billing/ui/bookkeeping_number_form.h"

#include "billing/billing_log.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "pos/points_of_sale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

TfrmEdBookKeepNo::TfrmEdBookKeepNo(TData& data, const BookkeepingNumber& defaults, QWidget* parent, int oldId)
    : QDialog(parent), data_(data), oldId_(oldId) {
    setObjectName(QStringLiteral("frmEdBookKeepNo"));
    setWindowTitle(GetCaption(463));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form);
    DBEdID = new QLineEdit(this);
    DBEdID->setObjectName(QStringLiteral("DBEdID"));
    DBEdID->setValidator(new QIntValidator(1, 999999999, DBEdID));
    if (defaults.id > 0) DBEdID->setText(QString::number(defaults.id));
    DBEdDescription = new QLineEdit(defaults.description, this);
    DBEdDescription->setObjectName(QStringLiteral("DBEdDescription"));
    DBEdDescription->setMaxLength(50);
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->addItems({QStringLiteral("Debit"), QStringLiteral("Credit")});
    cbType->setCurrentIndex(defaults.type);
    DBCBPos = new QComboBox(this);
    DBCBPos->setObjectName(QStringLiteral("DBCBPos"));
    DBCBPos->addItem(QString(), -1);
    guarded([&] {
        for (const PointOfSale& p : ReadPointsOfSale(data_)) DBCBPos->addItem(p.Name, p.Pos);
    }, kMsgReadFailed, lcBilling());
    // A stored point of sale that is no longer listed stays as stored: it is shown by its number.
    if (defaults.pos > 0 && DBCBPos->findData(defaults.pos) < 0) DBCBPos->addItem(QString::number(defaults.pos), defaults.pos);
    DBCBPos->setCurrentIndex(std::max(0, DBCBPos->findData(defaults.pos)));
    bbBroughtClear = new QPushButton(QStringLiteral("X"), this);
    bbBroughtClear->setObjectName(QStringLiteral("bbBroughtClear"));
    auto* posRow = new QHBoxLayout;
    posRow->addWidget(DBCBPos, 1);
    posRow->addWidget(bbBroughtClear);
    DBCBUse = new QCheckBox(GetCaption(1197), this);
    DBCBUse->setObjectName(QStringLiteral("DBCBUse"));
    DBCBUse->setChecked(defaults.useInDebt);
    cbprodType = new QComboBox(this);
    cbprodType->setObjectName(QStringLiteral("cbprodType"));
    for (int caption : {145, 101, 129, 399, 1858, 8, 719}) cbprodType->addItem(GetCaption(caption));
    // A stored kind beyond the known ones is kept as stored, shown by its number.
    for (int extra = cbprodType->count(); extra <= defaults.prodType; ++extra) cbprodType->addItem(QString::number(extra));
    cbprodType->setCurrentIndex(defaults.prodType);
    form->addRow(GetCaption(462), DBEdID);
    form->addRow(GetCaption(217), DBEdDescription);
    form->addRow(GetCaption(135), cbType);
    form->addRow(GetCaption(344), posRow);
    form->addRow(QString(), DBCBUse);
    form->addRow(GetCaption(1857), cbprodType);
    lbWait = new QLabel(GetCaption(5730), this);
    lbWait->setObjectName(QStringLiteral("lbWait"));
    lbWait->hide();
    root->addWidget(lbWait);
    const SaveCloseButtons keys = addSaveCloseRow(root, this, 31);
    bbSave = keys.save;
    bbClose = keys.close;
    connect(bbBroughtClear, &QPushButton::clicked, this, [this] { DBCBPos->setCurrentIndex(0); });
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdBookKeepNo::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
    DBEdID->setFocus();
}

void TfrmEdBookKeepNo::bbSaveClick() {
    BookkeepingNumber n;
    n.id = DBEdID->text().trimmed().toInt();  // 0 when it is no number
    n.description = DBEdDescription->text();
    n.type = cbType->currentIndex();
    n.pos = DBCBPos->currentData().toInt();
    n.useInDebt = DBCBUse->isChecked();
    n.prodType = cbprodType->currentIndex();
    BookkeepingNumberSave result;
    const bool renumbers = oldId_ > 0 && n.id != oldId_;
    if (renumbers) {
        lbWait->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const bool done = guarded(
        [&] {
            if (oldId_ > 0) result = UpdateBookkeepingNumber(data_, oldId_, n);
            else result = InsertBookkeepingNumber(data_, n);
        },
        kMsgSaveFailed, lcBilling());
    lbWait->hide();
    if (!done) return;
    if (!result.saved) {
        ShowInfoMessage(result.message);
        using Field = BookkeepingNumberSave::Field;
        if (result.field == Field::Number) DBEdID->setFocus();
        else if (result.field == Field::Type) cbType->setFocus();
        else if (result.field == Field::UseInDebt) DBCBUse->setFocus();
        return;
    }
    saved_ = n.id;
    accept();
}

int NewBookkeepingNumber(TData& data, QWidget* parent, int prodType) {
    BookkeepingNumber defaults;
    defaults.prodType = prodType;
    TfrmEdBookKeepNo form(data, defaults, parent);
    form.exec();
    return form.savedNumber();
}

int EditBookkeepingNumber(TData& data, QWidget* parent, int id) {
    std::optional<BookkeepingNumber> stored;
    if (!guarded([&] { stored = ReadBookkeepingNumber(data, id); }, kMsgReadFailed, lcBilling()) || !stored) return 0;
    TfrmEdBookKeepNo form(data, *stored, parent, id);
    form.exec();
    return form.savedNumber();
}

}  // namespace vd
