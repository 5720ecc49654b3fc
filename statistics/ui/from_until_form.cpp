#include "statistics/ui/from_until_form.h"

#include "billing/document_print.h"
#include "billing/ui/document_print_ui.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"
#include "statistics/confirmation_letters.h"
#include "statistics/statistics_log.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgNotInThisVersion = 501;

QDateEdit* datePicker(QWidget* owner, const char* name, const QDate& date) {
    auto* picker = new QDateEdit(date, owner);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    return picker;
}

}  // namespace

TfrmFromUntil::TfrmFromUntil(TData& data, int memberNumber, QWidget* owner, const QDate& today)
    : QDialog(owner), data_(data), member_(memberNumber), today_(today) {
    setObjectName(QStringLiteral("frmFromUntil"));
    setWindowTitle(GetCaption(1171));
    lbFrom = new QLabel(GetCaption(114), this);
    lbFrom->setObjectName(QStringLiteral("lbFrom"));
    dtpFrom = datePicker(this, "dtpFrom", today.addMonths(-1));
    lbFrom->setBuddy(dtpFrom);
    lbUntil = new QLabel(GetCaption(115), this);
    lbUntil->setObjectName(QStringLiteral("lbUntil"));
    dtpUntil = datePicker(this, "dtpUntil", today);
    lbUntil->setBuddy(dtpUntil);
    PrintBtn = namedButton(this, "PrintBtn", GetCaption(30));
    PrintBtn->setToolTip(GetCaption(30));
    btExp = namedButton(this, "btExp", GetCaption(285));
    bbClose = namedButton(this, "bbClose", GetCaption(92));
    auto* grid = new QGridLayout;
    grid->addWidget(lbFrom, 0, 0);
    grid->addWidget(dtpFrom, 0, 1);
    grid->addWidget(lbUntil, 1, 0);
    grid->addWidget(dtpUntil, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PrintBtn);
    buttons->addWidget(btExp);
    buttons->addStretch();
    buttons->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(buttons);
    connect(PrintBtn, &QPushButton::clicked, this, &TfrmFromUntil::PrintBtnClick);
    connect(btExp, &QPushButton::clicked, this, &TfrmFromUntil::btExpClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

void TfrmFromUntil::SetLetterMode() {
    setWindowTitle(QString());
    letterMode_ = true;
    btExp->hide();
}

void TfrmFromUntil::PrintBtnClick() {
    if (!letterMode_) {
        ShowInfoMessage(kMsgNotInThisVersion);
        return;
    }
    // The letter lists the member's inscriptions of exactly the period picked here.
    const QDate from = dtpFrom->date(), until = dtpUntil->date();
    bool printed = false;
    if (!guarded([&] {
            if (output) {
                printed = PrintConfirmationLetter(data_, *output, member_, from, until, today_);
            } else {
                WorkstationDocumentOutput printer = workstationDocumentOutput(data_, this);
                printed = PrintConfirmationLetter(data_, printer, member_, from, until, today_);
            }
        }, kMsgReadFailed, lcStatistics()))
        return;
    if (!printed) ShowErrorMessage(kMsgDocumentNotPrinted);
}

void TfrmFromUntil::btExpClick() {
    if (letterMode_) return;
    ShowInfoMessage(kMsgNotInThisVersion);
}

}  // namespace vd
