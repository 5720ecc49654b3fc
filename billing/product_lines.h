#pragma once
// Document lines from sold goods: the lines of a sale put on an invoice, and a free-text line
// typed in the editor.
#include "ledger/orders.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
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
// discount line (any negative line number) and lines of a product deleted meanwhile left out;
// a sale holding a line of an inscription or membership type is refused before it comes here
// (CompanyOrderRefusal), so that no charged line is lost; OrderNo is the editor's
// OrderRef. Each line keeps what the register charged, at the rate it was charged; on a document
// for another country every line carries no VAT (the line is the charge's part without VAT),
// whether its price came from the catalogue or was typed. The product's bookkeeping number and
// purchase price go with it, the quantity rounded to a whole number (a tie to the even one). A
// paid or blocked document, or a printed one that is not a month's collective document (whose
// later prints send the lines added since), takes no line: 0, nothing written
// (DocumentTakesRegisterLines). One transaction (the caller's when one is open); the number of
// lines added.
int AddCashRegisterLines(TData& data, int documentId, int orderRef, const std::vector<OrderLineInput>& charged);

// Whether the register's lines may go on the document as stored: not paid (Status 1), not
// blocked (Locked), and not printed unless it is a month's collective document
// (IsMonthlyCollectiveDocument). A month's collective invoice keeps taking the register's sales
// after its booking set its print date, until it is paid or blocked: the office blocks it to
// close the month early, and the month's next sale then starts another invoice.
bool DocumentTakesRegisterLines(const QVariantMap& header);

// AddProductLines: the lines of the product picked in the editor. A plain product gives one line
// (its price without VAT, quantity 1, its VAT, bookkeeping number and purchase price). A composite
// product gives a line per component instead, none for itself: a component product at its own
// price, or at 0 when the component is marked ZeroPrice, and an inscription type at 0 without VAT
// (ProdType 1); a component whose product or type is gone or deleted, and a membership type, give
// none. Every component line has quantity 1. On a credit note the prices are negative (the
// purchase price stays positive); on a document for another country no line carries VAT. The
// lines and the document's totals are recalculated in one transaction. 0, adding nothing, on a
// locked document (printed, paid or blocked: IsDocumentLocked) or for a product that is gone.
int AddProductLines(TData& data, int documentId, int productId);

// The free-line dialog's other price, as leaving a price edit fills it: from the price without
// VAT P (rounded to cents) the price with VAT P + its VAT; from the price with VAT I (rounded to
// cents) its part without VAT. An empty VAT text is 0 %. Formatted with two decimals
// (FormatMoney); nothing when the price text is empty or either text is no number.
std::optional<QString> FreeLineInclFromExcl(const QString& exclText, const QString& vatText);
std::optional<QString> FreeLineExclFromIncl(const QString& inclText, const QString& vatText);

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
// The first typed number that is not one, in the dialog's order (VAT, price, price with VAT,
// purchase price), for the dialog to put the cursor in; None when every one is a number.
enum class FreeLineField { None, Vat, Price, PriceIncl, Purchase };
FreeLineField FirstBadFreeLineField(const FreeLineInput& input);
// A free-text line (ProdNo -1): negative prices on a credit note; no VAT on a document addressed
// to another country than the club's (a document without a country, or a club without one,
// counts as at home). Throws DbError for a line CheckFreeLine refuses. The line's ID; 0, adding
// nothing, on a locked document (printed, paid or blocked: IsDocumentLocked).
int AddFreeProductLine(TData& data, int documentId, int docType, const FreeLineInput& input);

}  // namespace vd
