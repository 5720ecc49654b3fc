#pragma once
// The sale of an agenda item's products to its participants (TfrmsellAgendaprod without its
// window): the item's paying participants and its products, the list of what the current
// participant buys (the workstation's scratch table prlist, emptied whenever the participant
// changes), its prices with the member's status and age reductions, the buttons that move
// units between the item and the list, and the list as the payment books it. The item is a
// staff appointment (AgendaParticipants, AgendaProducts) or a slot of the agenda-mode planner
// (ResAgendaParticipants, ResAgendaproducts); a slot's participants are brought in line with its
// booking lines when the sale opens.
#include "agenda/agenda_fields.h"
#include "core/base/money.h"
#include "pos/catalogue.h"
#include "pos/payment_service.h"
#include "pos/sale_lines.h"

#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>
#include <vector>

namespace vd {

class TData;

constexpr int kCapAgendaSale = 1933;           // the sale form's title
constexpr int kMsgAgendaSoldMeanwhile = 6070;  // units were sold meanwhile at another desk: nothing was booked

struct AgendaSaleParticipant {
    int id = 0;  // the participation's ID
    int partType = 0;
    int partId = 0;
    Money amountPaid;
    ParticipantFields fields;
};

struct AgendaSaleProduct {
    int lineId = 0;  // the product line of the item
    int productId = 0;
    QString name;
    int qty = 0;     // booked on the item
    int sold = 0;    // sold to participants already
    QTime serviceTime;
    QVariant price;  // the product's price including VAT, shown
    int timeblocks = 0;
    int remaining() const { return qty - sold; }
};

struct AgendaSaleListRow {
    int id = 0;
    int productId = 0;
    QString name;
    int qty = 0;
    Money amountExclVat;
    Money amountVat;
    double vatProc = 0;
    Money amount;
    Money price;  // unit price for this participant
};

// A list row's amounts: Amount = Price x Qty to cents, the part without VAT to cents from it,
// the VAT the rest.
struct AgendaSaleAmounts {
    Money amount, exclVat, vat;
};
AgendaSaleAmounts AgendaSaleLineAmounts(Money price, int qty, double vatProc);

// What a participant pays for one unit: a member with a status reduction of the product pays
// the price less the reduction and then less the first age band that holds his age; anybody
// else pays the price.
struct AgendaSaleBuyer {
    int partType = 0;
    std::optional<ProductStatusReduction> reduction;  // the member's status row for the product
    std::optional<int> age;
};
Money AgendaSaleUnitPrice(Money priceInclVat, const AgendaSaleBuyer& buyer);

// The appointment's participants who are not staff: who may buy its products.
int CountSaleParticipants(const TData& data, int agendaId);

class AgendaSale {
public:
    // CreateForItem: the item's participants and products; `saleParticipantCount` (the item
    // editor's count of its participants who are not staff) divides the per-participant split of
    // an appointment, a slot divides by its participants once they are in line with its booking
    // lines. The list starts empty on the first participant.
    AgendaSale(TData& data, bool reservationItem, int itemId, int saleParticipantCount);

    const bool IsReservationItem;
    int ParticipantCount = 0;

    const std::vector<AgendaSaleParticipant>& participants() const { return participants_; }
    const std::vector<AgendaSaleProduct>& products() const { return products_; }
    std::vector<AgendaSaleListRow> list() const;

    int currentParticipant() const { return participant_; }
    // Another participant: the list is emptied.
    void setCurrentParticipant(int row);
    int currentProduct() const { return product_; }
    void setCurrentProduct(int row);

    // Empties the list.
    void CreateProductListTable();
    // Up to `count` units of the current product into the list, within what the item has unsold;
    // the units added (none for a staff participant, a sold-out product, one no longer stored).
    int AddProductToList(int count);
    // The current product's unit price for the current participant.
    Money ParticipantUnitPrice() const;
    Money listTotal() const;
    QString ListTotalText() const;

    void btadd1Click();
    void btadditemClick();
    void btaddallClick();
    void btAddperClientClick();
    void btSubstr1Click(int listRow);
    void btSubstrItemClick(int listRow);
    void btDelAllClick();

    // The list as the payment books it: its lines, total and payer, and the claim of the units
    // and the paid amount in the booking's transaction. `soldMeanwhile` is set when that claim
    // found units sold at another desk.
    AgendaSaleToPay toPay(bool* soldMeanwhile = nullptr) const;
    // After a payment: the participants and products read anew, the list emptied.
    void reload();

private:
    void readParticipants();
    void readProducts();
    std::optional<AgendaSaleListRow> listRowOf(int productId) const;

    TData& data_;
    int itemId_ = 0;
    std::vector<AgendaSaleParticipant> participants_;
    std::vector<AgendaSaleProduct> products_;
    int participant_ = -1;
    int product_ = -1;
};

}  // namespace vd
