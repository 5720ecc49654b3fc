#pragma once
// TfrmsellAgendaprod: the sale of an agenda item's products to its participants, one paying
// participant at a time. The participant is picked in the upper grid, units of the item's
// products (lower left) are moved into the participant's list (lower right) and the list is paid
// on the payment screen. One at a time: the form registers itself while it exists.
#include "agenda/agenda_sale.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmsellAgendaprod : public QDialog {
    Q_OBJECT
public:
    // CreateForItem: an appointment (its editor's count of participants who are not staff) or a
    // slot of the agenda-mode planner.
    TfrmsellAgendaprod(TData& data, bool isReservationItem, int itemId, int saleParticipantCount, QWidget* parent = nullptr);
    ~TfrmsellAgendaprod() override;
    static TfrmsellAgendaprod* current();

    AgendaSale& sale() { return *sale_; }
    // Asked to open the cash session when none is open; unset: the cash count opens it.
    std::function<bool()> openCashSession;

    QTableWidget* dbgpart = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* dxDBGridList = nullptr;
    QLabel* lbListTotal = nullptr;  // the footer sum of the list's Amount column
    QPushButton *btadd1 = nullptr, *btadditem = nullptr, *btaddall = nullptr, *btAddperClient = nullptr;
    QPushButton *btSubstr1 = nullptr, *btSubstrItem = nullptr, *btDelAll = nullptr;
    QPushButton *btpay = nullptr, *bbClose = nullptr;

    void btpayClick();

private:
    void buildUi();
    void showParticipants();
    void showProducts();
    void showList();
    void act(const std::function<void()>& step);

    TData& data_;
    std::unique_ptr<AgendaSale> sale_;
    bool showing_ = false;
};

// The item editor's sales key: the sale of the appointment's products, shown modally.
void RunAgendaSale(QWidget* parent, TData& data, int agendaId, int saleParticipantCount);

}  // namespace vd
