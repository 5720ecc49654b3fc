#pragma once
// Orders written from the lines a sale was parked on before it was paid: a key's or a client's
// tab, a restaurant table (whole, or a selection of its quantities), the basket's table line.
// Each line is booked as it was charged (its own amounts), and the order's totals are its lines'
// totals. Counted products lose the units sold through the catalogue's stock owner (the ledger's
// takeSoldStock hook, as every order). The parked rows themselves belong to the point of sale:
// the caller hands their claim in (`claimLines`), which runs first in the order's transaction.
#include "core/base/money.h"
#include "ledger/orders.h"

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

namespace vd {

class TData;

// One parked line as it stands on its tab (ClientList) or table (TableList): the three amounts are
// line totals, Price the unit price including VAT.
struct ParkedLine {
    int lineId = 0;          // the row's key (TableList.ID), what the claim names
    int ProductsNo = -1;     // the product; -1 (or 0, or empty) a line that stands for no product
    QString ProductName;
    double Amount = 1;       // quantity; negative on a return
    Money PriceExclVAT;
    Money VAT;
    Money PriceInclVAT;
    Money Price;
    double VATproc = 0;
    bool Dish = false;
    int KitchenGroup = 0;
    int PType = 0;           // a table line: 0 a product; anything else (5 a reservation) takes no stock
};

// A parked line read from a stored TableList or ClientList row (column names in any letter case:
// ID, ProductsNo, ProductName, Amount, PriceExclVat, Vat, PriceInclVat, Price, VatProc, Dish,
// KitchenGroup, PType).
ParkedLine ParkedLineFromRow(const QVariantMap& row);

// The order the parked lines make, and who pays it.
struct ParkedOrder {
    int client = 0;          // the tab's ClientID / the table's CliNum
    QString payerName;       // the payment screen's name field: empty (after trimming) makes client 0
    int paymentMethod = 0;   // 0: not set here (the caller sets it after the booked payment)
    int salesDay = 0;        // 0: the open cash session of this workstation's point of sale
    int pos = -1;            // -1: this workstation's point of sale
    int userId = -1;         // -1: the logged-in user
    QDate saleDate;          // empty: today
    bool booked = true;      // false: an order left on the basket (paid later through it)
    bool takeStock = true;   // false: the lines' stock was taken when they were put on
    std::vector<ParkedLine> lines;
    // Claims the parked rows inside the order's transaction before anything is written (an update
    // or delete whose rows affected must match). False: another desk took them first; nothing is
    // written and ParkedLinesTaken is thrown. Empty: nothing to claim.
    std::function<bool(TData& data)> claimLines;
};

// The lines were paid or moved at another desk meanwhile: the payment's booking refuses with
// message 4820 (kMsgPaidAtAnotherDesk) and writes nothing.
struct ParkedLinesTaken : std::runtime_error {
    ParkedLinesTaken() : std::runtime_error("the parked lines were taken at another desk") {}
};

// The client of the order: 0 when the payer's name is empty after trimming, else `client`.
int ParkedOrderClient(const QString& payerName, int client);

// The whole units a quantity takes from stock: the nearest integer, a tie to the even one
// (2.5 takes 2, 3.5 takes 4, -2 gives 2 back).
int SoldStockUnits(double amount);

// The part of a line that a selection of `quantity` units pays: that many units at the line's
// unit share of each amount, rounded to cents; `quantity` at or above the line's takes it whole.
ParkedLine SelectedPartOf(const ParkedLine& line, int quantity);
// What stays on the line once `quantity` of it was paid: the line less SelectedPartOf.
ParkedLine RemainderAfter(const ParkedLine& line, int quantity);

// The order's input (no database read but the defaults of pos, user, sales day): each line as
// charged, PType other than 0 and lines without a product taking no stock.
NewOrder ParkedOrderInput(TData& data, const ParkedOrder& order);

// Writes the order of a tab's lines (the key link's or the client's tab being paid) in one
// transaction (the caller's when one is open: the payment's booking), after `claimLines`.
WrittenOrder WriteTabOrder(TData& data, const ParkedOrder& order);
// The same for a restaurant table's lines, the whole table or a selection's parts; the paying
// method is usually set after the booked payment (SetOrderPaymentMethod). The basket's table
// line is booked through it.
WrittenOrder WriteTableOrder(TData& data, const ParkedOrder& order);

}  // namespace vd
