#include "billing/ui/due_date_dialog.h"

#include "billing/avtalegiro.h"
#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "core/ui/message_boxes.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

TfrmSetDate2::TfrmSetDate2(const QDate& today, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetDate2"));
    setWindowTitle(GetCaption(1601));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(GetCaption(5603), this);
    deDate = new QDateEdit(today.addDays(10), this);
    deDate->setObjectName(QStringLiteral("deDate"));
    deDate->setCalendarPopup(true);
    label->setBuddy(deDate);
    deDate->setFocus();
    btOk = new QPushButton(GetCaption(2201), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(GetCaption(31), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    layout->addWidget(label);
    layout->addWidget(deDate);
    layout->addLayout(buttons);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
}

QDate TfrmSetDate2::date() const { return deDate->date(); }

std::optional<QDate> AskAvtaleGiroDueDate(const QDate& today, QWidget* parent) {
    TfrmSetDate2 dialog(today, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (!AvtaleGiroDueDateAccepted(today, dialog.date())) {
        ShowInfoMessage(kMsgAvtaleGiroDueTooSoon);
        return std::nullopt;
    }
    return dialog.date();
}

}  // namespace vd
