#pragma once
// The register's pay key with the sale paid in cash on the payment screen it opens: the amount
// handed over typed, the cash key, the screen closed. What the screen showed comes back.
#include "pos/ui/cash_register_form.h"
#include "pos/ui/payment_form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace vd::test {

struct CashPaid {
    bool booked = false;
    QString change;  // the change shown
};

inline CashPaid payInCashAtRegister(TfrmCashRegister& reg, const QString& received) {
    CashPaid out;
    QTimer::singleShot(0, [&out, received] {
        TfrmCashPay* pay = TfrmCashPay::current();
        if (!pay) return;
        pay->neAmountReceived->setText(received);
        QTest::mouseClick(pay->fcSBCash, Qt::LeftButton);
        out.booked = pay->screen().Booked;
        out.change = pay->neAmountReturn->text();
        if (pay->isVisible()) QTest::mouseClick(pay->sbClose, Qt::LeftButton);
    });
    QTest::mouseClick(reg.shbPay, Qt::LeftButton);
    return out;
}

}  // namespace vd::test
