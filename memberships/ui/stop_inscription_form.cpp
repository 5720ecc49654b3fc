/*
 * Asks for a stop date and, when the caller turns it on with setPayChoiceShown, for one of two
 * pay-back answers. Nothing is stored here: after the dialog is accepted the caller reads stopDate
 * and the state of the radio buttons.
 */
#include "memberships/ui/stop_inscription_form.h"

#include "core/ui/dialog_buttons.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vd {

TfrmStopInscr::TfrmStopInscr(const QDate& stopDate, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStopInscr"));
    setWindowTitle(GetCaption(760));
    auto* layout = new QVBoxLayout(this);
    auto* dateRow = new QHBoxLayout;
    lbStopdate = new QLabel(GetCaption(761), this);
    lbStopdate->setObjectName(QStringLiteral("lbStopdate"));
    DTP = new QDateEdit(stopDate, this);
    DTP->setObjectName(QStringLiteral("DTP"));
    DTP->setCalendarPopup(true);
    DTP->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    lbStopdate->setBuddy(DTP);
    dateRow->addWidget(lbStopdate);
    dateRow->addWidget(DTP, 1);
    layout->addLayout(dateRow);
    rgPay = new QGroupBox(GetCaption(759), this);
    rgPay->setObjectName(QStringLiteral("rgPay"));
    auto* pay = new QVBoxLayout(rgPay);
    // Neither button starts checked, so a shown choice has to be made on purpose before OK
    // accepts.
    rbPayBack = new QRadioButton(GetCaption(757), rgPay);
    rbNoPayBack = new QRadioButton(GetCaption(758), rgPay);
    pay->addWidget(rbPayBack);
    pay->addWidget(rbNoPayBack);
    rgPay->hide();
    layout->addWidget(rgPay);
    const DialogButtons keys = addOkCancelRow(layout, this, QStringLiteral("OK"));
    bbOK = keys.ok;
    bbCancel = keys.cancel;
    connect(bbOK, &QPushButton::clicked, this, &TfrmStopInscr::bbOKClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

QDate TfrmStopInscr::stopDate() const { return DTP->date(); }

void TfrmStopInscr::setPayChoiceShown(bool shown) { rgPay->setVisible(shown); }

void TfrmStopInscr::bbOKClick() {
    // isHidden tells whether the group itself was hidden, whatever the state of the dialog around
    // it; isVisible would also be false while the dialog is not on screen. A hidden group asks for
    // no answer.
    if (!rgPay->isHidden() && !rbPayBack->isChecked() && !rbNoPayBack->isChecked()) {
        ShowInfoMessage(117);
        return;
    }
    accept();
}

}  // namespace vd
