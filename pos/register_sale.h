#pragma once
// The cash register's sale as the pay keys hand it to the payment screen: the grid's lines with
// who the sale is for and who rings it up. The register keeps no other copy of the sale, so the
// payment books exactly these lines.
#include "core/base/money.h"
#include "ledger/orders.h"
#include "pos/sale_lines.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

struct RegisterSale {
    const SaleLines* lines = nullptr;  // the grid, the discount line and the composite sub-items included
    SaleClient client;                 // the member's price rules (empty for a company or a walk-in)
    int memberNo = 0;                  // the selected member, 0 none (PersNo)
    int companyNo = 0;                 // the selected company, 0 none
    int userNo = 0;                    // the staff member at the register
    QDateTime sessionDate;             // the open session's opening: the sale date
    int returnReason = 0;
    bool returnMode = false;
    int tokens = 0;                    // what the sale costs in tokens; 0 when it cannot be paid so
    Money tokenRate;                   // Rate of the tokens payment method
};

// What the payment screen answers the register.
struct RegisterPayResult {
    bool booked = false;   // the amount due is covered and the order is booked
    int orderNo = 0;
    Money clubCardBefore;  // CCbefore of the payment's booked row, for the pole display
    bool invoiced = false; // the invoice key put the sale's order on an invoice: it is sold
};

}  // namespace vd

// ---- the booking of the register's sale -------------------------------------------------------

namespace vd {

class TData;
struct InscriptionTypeRecord;

// What the catalogue says of a line's product when the sale is booked.
struct BookingProduct {
    QString name;
    Money price;           // PriceInclVAT to cents; 0 for an open price
    double vat = 0;
    bool dish = false;
    int kitchenGroup = 0;
    int tokens = 0;        // Getons
    bool dailyFree = false;
};

// How the lines are priced for the order. Without a catalogue the lines are booked as charged.
struct OrderPricing {
    // The product of a positive line number; none: the product is gone and the line is left out.
    std::function<std::optional<BookingProduct>(int productId)> product;
    // The order line's name of an inscription type sold on a composite (a negative number);
    // empty when no type carries the number (the grid's name stays).
    std::function<QString(int typeId)> inscriptionLineName;
    SaleClient client;         // the member the sale is for
    bool payWithTokens = false;
    Money tokenRate;
};

// The one pricing of the sale's lines for the order: every line keeps the amount the grid charged
// (the amount the member saw and paid; the catalogue gives the name, VAT, dish and kitchen
// group), tokens price by the product's token value, product-less lines are left out, and a
// discount is spread so that the lines add up to the sale's total.
std::vector<OrderLineInput> PriceOrderLines(const SaleLines& lines, const OrderPricing& pricing);

// The period and visits of an inscription type sold today: "start end" in the short date format
// (the end a day earlier unless `plus1day`), and "visits caption 196" (empty without a visit limit).
QString InscriptionPeriodText(const InscriptionTypeRecord& type, const QDate& today, bool plus1day);
QString InscriptionVisitsText(const InscriptionTypeRecord& type);

// A composite's inscription or membership given free to its member (the price is the composite's):
// the new row's ID, 0 when the member or the type is not stored or the type may not be sold to
// him. Runs in the caller's transaction.
int SellCompositeInscription(TData& data, int memberNo, int typeId, bool forCompany, const QDate& today, int userNo,
                             int salesDay);
int SellCompositeMembership(TData& data, int clientId, int typeId, const QDate& today);

// The pricing the register's sale is booked with: the catalogue (every product of the sale's
// lines, read when the pricing is made), the member, tokens.
OrderPricing RegisterOrderPricing(const TData& data, const RegisterSale& sale, bool payWithTokens);

// The order writer of the register's sale (the booking's writeOrder): the composite sub-items
// sold, then the order with its lines priced for the order, in the caller's transaction.
WrittenOrder sbCashClick(TData& data, const RegisterSale& sale, int paidMethod, int salesDay, bool payWithTokens);

}  // namespace vd
