#pragma once
// The billing side of the table screen TfrmStoly: the clock key with its running time, the split
// selection's + and - keys, and the pay keys (the whole table, or the selection), put on the
// screen through its billing hooks.
#include <QDate>
#include <QDialog>
#include <functional>

class QPushButton;

namespace vd {

class TData;
struct TableBill;

// The member/day-visitor question of the table clock: two wide keys, captions 1408 (1) and 443 (2),
// no title. Closed otherwise it answers 0, which charges as a day visitor.
class Tfrmmembdayvis : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmmembdayvis(QWidget* parent = nullptr);
    int choice() const { return choice_; }

    QPushButton *btMember = nullptr, *btDayVisitor = nullptr;

private:
    int choice_ = 0;
};

// How a bill is paid: the payment screen over `parent`, dated `payDate`; true when booked.
using TableBillPayer = std::function<bool(const TableBill& bill, const QDate& payDate, QWidget* parent)>;

// Fills the table screen's billing hooks for `data`: fcClock, Timer1, the selection keys, shbPay
// and fcPaysel (which pay through `pay`).
void InstallTableScreenBilling(TData& data, TableBillPayer pay);

}  // namespace vd
