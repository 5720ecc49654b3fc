#pragma once
// What the handheld commands share about prices and tickets: the price of a product for a
// member named by his identification (the register's status and age-band reduction, one
// formula: StatusReducedPrice), and the two tests of whether a table-order ticket has anything
// to print.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct TableLine;
struct OrderLineInput;

// A member as the handhelds name him: by his identification number (Members.IDMethod).
struct HandheldMember {
    int number = 0;              // Members.Number
    int idMethod = 0;
    std::optional<int> status;   // empty: no status, so no reduction
    QDate birthDate;             // invalid: none (no age band applies)
    Money clubCard;              // Amount: the club-card balance
};

// The member with that identification; nothing for 0, a negative number or one no member has
// (the lowest member number when several share it, as the register reads it).
std::optional<HandheldMember> FindHandheldMember(const TData& data, int idMethod);
// The same for an identification as a handheld sends it: text that is not a whole number names
// nobody.
std::optional<HandheldMember> FindHandheldMember(const TData& data, const QString& idMethod);

// A product of the catalogue as the handheld commands price and place it.
struct HandheldProduct {
    int id = 0;
    QString name;
    std::optional<Money> priceInclVat;  // one unit; empty: an open price (the amount sent stands)
    std::optional<Money> price;         // one unit without VAT; empty when not stored
    double vat = 0;
    bool dish = false;
    int kitchenGroup = 0;
    bool addOn = false;                 // AddOnGroup: follows the course of the line before it
};
// The products of these IDs that are not deleted, by ID (IDs that name none are left out).
std::map<int, HandheldProduct> ReadHandheldProducts(const TData& data, const std::vector<int>& productIds);

// The price including VAT of one unit of the product for the member: the catalogue's
// PriceInclVAT reduced by the member's status row of the product (StatRed) and then by the first
// of its age bands that holds his age on `today`; the two reductions multiply, each held to
// 0-100 %, the result to cents. A member whose status has no row for the product pays the
// catalogue price. `fallback` comes back unchanged (not rounded) for an ID that is not a whole
// number, names no product or a deleted one, and for a product with an open price (no price in
// the catalogue: the amount the handheld sent stands, as at the register).
Money GetMemberPrice(const TData& data, const HandheldMember& member, int productId, Money fallback,
                     const QDate& today = QDate::currentDate());
Money GetMemberPrice(const TData& data, const HandheldMember& member, const QString& productId, Money fallback,
                     const QDate& today = QDate::currentDate());
// The same for a product already read (ReadHandheldProducts).
Money GetMemberPrice(const TData& data, const HandheldMember& member, const HandheldProduct& product, Money fallback,
                     const QDate& today = QDate::currentDate());

// A line of `quantity` units of the product as a handheld's command books or puts it on a table:
// a guest pays the catalogue's price (the catalogue's part without VAT kept), a member his member
// price, and only a product with an open price takes `amountSent` (the whole line) as the waiter
// typed it, the unit following from it.
OrderLineInput PriceHandheldLine(const TData& data, const HandheldProduct& product, int quantity, Money amountSent,
                                 const HandheldMember* member, const QDate& today = QDate::currentDate());

// Whether the lines of a table (as read, one table) include one not yet on a table-order ticket
// (Printed1 unset); with `notKitchenOrder` (the setting NotKitchenOrder: table-order tickets
// leave dishes out) only a line that is no dish counts.
bool HasUnprintedTableLines(const std::vector<TableLine>& tableLines, bool notKitchenOrder);

// Whether an order's table-order ticket has lines: always without `notKitchenOrder`, even for an
// order without lines; with it, when a line is no dish.
bool HasTableTicketLines(const std::vector<OrderLineInput>& orderLines, bool notKitchenOrder);

}  // namespace vd
