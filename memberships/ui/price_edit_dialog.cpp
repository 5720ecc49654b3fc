/*
 * Shows one payment row in a small modal form and hands the edited values to
 * SavePaymentRowPriceEdit. EditPaymentRowPrice tests for a refusal first, then builds the form.
 * The form fills its fields from its own copy of the row, and bbSaveClick sets the entered values
 * against that copy. Nothing is written before Save, and a refused value leaves the form open with
 * what was typed.
 */
#include "memberships/ui/price_edit_dialog.h"

#include "core/frame/edit_state.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "memberships/price_edit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kMsgNotAnAmount = 5481;
}

TfrmEdPrice::TfrmEdPrice(TData& data, int memberNumber, const InscriptionPaymentRow& row, QWidget* owner)
    : QDialog(owner), data_(data), member_(memberNumber), row_(row) {
    setObjectName(QStringLiteral("frmEdPrice"));
    setWindowTitle(GetCaption(777));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // A row without a valid date opens on today's date, and Save then sends that date even if
    // nobody touched the field.
    edDate = new QDateEdit(row.ActDate.isValid() ? row.ActDate : QDate::currentDate(), this);
    edDate->setObjectName(QStringLiteral("edDate"));
    edDate->setCalendarPopup(true);
    edDate->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    form->addRow(GetCaption(208), edDate);
    // Rounding comes before the cut, so the two characters dropped carry no cents: with four
    // decimals, 12.3456 becomes 12.3500 and shows as 12.35.
    edAmount = new QLineEdit(RoundToCents(row.AmountInclVAT).toString().chopped(2), this);
    edAmount->setObjectName(QStringLiteral("edAmount"));
    form->addRow(GetCaption(171), edAmount);
    chbBooked = new QCheckBox(GetCaption(203), this);
    chbBooked->setObjectName(QStringLiteral("chbBooked"));
    chbBooked->setChecked(row.Booked);
    chbBooked->setEnabled(mayMarkInstalmentBooked(CurrentUser()));
    form->addRow(QString(), chbBooked);
    lbInvoice = new QLabel(GetCaption(877), this);
    lbInvoice->setObjectName(QStringLiteral("lbInvoice"));
    edInvoice = new QLineEdit(row.InvoiceStr, this);
    edInvoice->setObjectName(QStringLiteral("edInvoice"));
    edInvoice->setMaxLength(24);
    form->addRow(lbInvoice, edInvoice);
    // A row with Invoice 0 hides the number field, and bbSaveClick tests the same value before it
    // sends the text.
    lbInvoice->setVisible(row.Invoice != 0);
    edInvoice->setVisible(row.Invoice != 0);
    layout->addLayout(form);
    const SaveCloseButtons keys = addSaveCloseRow(layout, this, 92);
    bbSave = keys.save;
    bbClose = keys.close;
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdPrice::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

void TfrmEdPrice::bbSaveClick() {
    bool ok = false;
    const Money amount = Money::fromString(edAmount->text().trimmed(), &ok);
    if (!ok || edAmount->text().trimmed().isEmpty()) {
        ShowInfoMessage(kMsgNotAnAmount);
        edAmount->setFocus();
        return;
    }
    PaymentRowPriceEdit e;
    e.memberNumber = member_;
    e.rowId = row_.ID;
    // This is the amount as read when the form opened, not the rounded text from the field.
    e.expectedAmount = row_.AmountInclVAT;
    e.actDate = edDate->date();
    e.amountInclVat = amount;
    // True only for a fresh tick by a user who may set it; a row that was booked already gives
    // false.
    e.markBooked = chbBooked->isEnabled() && chbBooked->isChecked() && !row_.Booked;
    if (row_.Invoice != 0) e.invoiceText = edInvoice->text();
    // Zero means saved; any other value is the number of the message to show.
    if (const int refusal = SavePaymentRowPriceEdit(data_, e)) {
        ShowInfoMessage(refusal);
        return;
    }
    accept();
}

bool EditPaymentRowPrice(TData& data, int memberNumber, const InscriptionPaymentRow& row, QWidget* owner) {
    // A refusal and a cancelled form both return false.
    if (const int refusal = priceEditRefusal(row.AmountPaid)) {
        ShowInfoMessage(refusal);
        return false;
    }
    TfrmEdPrice form(data, memberNumber, row, owner);
    return form.exec() == QDialog::Accepted;
}

}  // namespace vd
