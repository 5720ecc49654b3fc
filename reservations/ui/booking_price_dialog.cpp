#include "reservations/ui/booking_price_dialog.h"

#include "core/db/db_log.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "reservations/booking_price.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

TfrmEdReservPrice::TfrmEdReservPrice(TData& data, const DialogLine& line, QWidget* owner) : QDialog(owner), data_(data), line_(line) {
    setObjectName(QStringLiteral("frmEdReservPrice"));
    setWindowTitle(GetCaption(777));
    setMinimumWidth(260);
    auto* root = new QVBoxLayout(this);
    DBEdit1 = new QDoubleSpinBox(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setDecimals(2);
    DBEdit1->setRange(-999999.99, 999999.99);  // a discount line may stand below 0
    DBEdit1->setValue(line.price);
    root->addWidget(DBEdit1);
    auto* buttons = new QHBoxLayout;
    bbSave = new QPushButton(GetCaption(29), this);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbClose = new QPushButton(GetCaption(31), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    bbSave->setDefault(true);
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdReservPrice::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEdReservPrice::bbSaveClick() {
    int message = 0;
    const Money price = RoundToCents(DBEdit1->value());
    if (!guarded([&] { message = ChangeBookingLinePrice(data_, line_, price); }, kMsgSaveFailed, lcDb())) return;
    if (message != 0) {
        ShowInfoMessage(message);
        reject();
        return;
    }
    saved_ = true;
    accept();
}

}  // namespace vd
