#pragma once
// The contract page (tsContract) of the inscription form: the booking-group rights of the
// inscription's type, the contract reservations of the group chosen among them with their
// counts, and the buttons that book the group's series (the series booking window, reached
// through ContractPageHooks) or undo it. The rows come from memberships/inscription_contract.h.
#include "memberships/inscription_contract.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

// The series booking of one group for a contract inscription, as the page asks for it.
struct ContractBookRequest {
    int memberNumber = 0;
    int groupId = 0;
    int inscriptionId = 0;
    QDate from, to;  // the inscription's period
};
// What the page asks of the screens above memberships, installed by the reservations side.
struct ContractPageHooks {
    // Opens the series booking window on the group's resources in contract mode for the
    // inscription, its period set, modally; true when it booked something. Empty: 501.
    std::function<bool(TData&, QWidget* owner, const ContractBookRequest&)> bookGroupSeries;
};

class TContractPage : public QWidget {
    Q_OBJECT
public:
    explicit TContractPage(TData& data, QWidget* parent = nullptr);

    // The inscription shown; its type's rights are read anew.
    void setInscription(int inscriptionId, int typeId, int memberNumber, const QDate& start, const QDate& end);
    // The rights and the current group's rows read again (tInsTypeResAfterOpen).
    void tInsTypeResAfterOpen();
    void btBookClick();
    // Question 106, then the group's contract reservations undone.
    void btUnbookClick();
    const ContractPageView& view() const { return view_; }
    // The clock of the unbooking; tests set their own.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    QTableWidget* dbgInsTypeRes = nullptr;  // the rights
    QTableWidget* dbgResContr = nullptr;    // the current group's contract reservations
    QLabel* lbBooked = nullptr;
    QLabel* lbNotBooked = nullptr;
    QPushButton* btBook = nullptr;
    QPushButton* btUnbook = nullptr;

private:
    void show(const ContractPageView& v);
    int currentGroup() const;

    TData& data_;
    std::function<QDateTime()> clock_;
    int inscriptionId_ = 0;
    int typeId_ = 0;
    int memberNumber_ = 0;
    QDate from_, to_;
    ContractPageView view_;
};

}  // namespace vd
