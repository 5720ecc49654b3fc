#pragma once
// Document lines from sold goods: the lines of a sale put on an invoice, and a free-text line
// typed in the editor.
#include "ledger/orders.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace vd {

class TData;

// One line per line of the sale (OrdersList of `orderNo`), in their order: the unit price
// without VAT from the line's total with VAT and its quantity, the sale's VAT percentage, the
// product's bookkeeping number. No credit-note sign and no other-country rule. One transaction;
// the number of lines added.
int AddOrderLines(TData& data, int documentId, int orderNo);

// Whether the document goes to another country than the club's: both are known and differ (a
// document or a club without a country counts as at home). Throws DbError when it is gone.
bool DocumentForOtherCountry(const TData& data, int documentId);

// AddCashRegisterLines: the register's lines as charged (PriceOrderLines) onto the document, the
// discount line and lines of a product deleted meanwhile left out; OrderNo is the editor's
// OrderRef. Each line keeps what the register charged; on a document for another country a
// product of a catalogue price carries no VAT (the line is the charge's part without VAT) while an
// open price keeps its VAT. The product's bookkeeping number and purchase price go with it, the
// quantity rounded to a whole number (a tie to the even one). A line that charges something opens
// the document again (Status 0, its paid amount kept). One transaction (the caller's when one is
// open); the number of lines added.
int AddCashRegisterLines(TData& data, int documentId, int orderRef, const std::vector<OrderLineInput>& charged);

// The free-line dialog's values as typed.
struct FreeLineInput {
    QString name;
    QString vatText;        // empty: no VAT
    QString priceText;      // without VAT; empty: 0
    QString priceInclText;  // with VAT: only checked, the line derives it from the price and rate
    QString purchaseText;   // empty: none
    QVariant bkNr;          // none: no bookkeeping number
};
// Message 5070 when a typed number is not one; 0 when the line can be added.
inline constexpr int kMsgFreeLineNotANumber = 5070;
int CheckFreeLine(const FreeLineInput& input);
// A free-text line (ProdNo -1): negative prices on a credit note; no VAT on a document addressed
// to another country than the club's (a document without a country, or a club without one,
// counts as at home). Throws DbError for a line CheckFreeLine refuses. The line's ID; 0, adding
// nothing, on a locked document (printed, paid or blocked: IsDocumentLocked).
int AddFreeProductLine(TData& data, int documentId, int docType, const FreeLineInput& input);

}  // namespace vd
