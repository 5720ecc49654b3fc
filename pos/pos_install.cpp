/*
 * Connects the ledger, desk and guest table code to the point of sale's own functions by filling
 * the function slots those modules declare. Callers reach stock, basket and pole display through
 * the registry, without including the headers named here. The lambdas capture nothing, so they
 * hold no state, and the TData they work on, where one is needed, comes with the call.
 */
#include "pos/pos_install.h"

#include "core/db/hook_registry.h"
#include "desk/desk_hooks.h"
#include "ledger/ledger_hooks.h"
#include "reservations/guest_table_hooks.h"
#include "pos/basket.h"
#include "pos/guest_tables.h"
#include "pos/pole_drawer.h"
#include "pos/product_stock.h"

namespace vd {

void installPosHooks(HookRegistry& hooks) {
    // The reference reaches the registry's own LedgerHooks; assignments to a copy would be lost.
    LedgerHooks& ledger = hooks.get<LedgerHooks>();
    ledger.takeSoldStock = [](TData& data, int productId, int units, bool exact) {
        return TakeSoldStock(data, productId, units, exact);
    };
    ledger.changeProductStock = [](TData& data, int productId, int quantity) {
        return ChangeProductStock(data, productId, quantity);
    };
    ledger.claimProductStock = [](TData& data, int productId, int units) { return ClaimProductStock(data, productId, units); };
    ledger.bookBasketItems = [](TData& data, const std::vector<BasketLine>& lines, const BasketPaying& paying) {
        return BookBasketItems(data, lines, paying);
    };
    hooks.get<DeskHooks>().checkinPoleDisplay = [] { return programCheckinPoleDisplay(); };
    // The four reservation slots share one key, the booking line's ID.
    hooks.get<GuestTableHooks>().addReservation = [](TData& data, int bookingLineId) {
        return AddReservationToGuestTable(data, bookingLineId);
    };
    hooks.get<GuestTableHooks>().setReservationAmount = [](TData& data, int bookingLineId, Money unitPrice, int places) {
        return SetReservationGuestTableAmount(data, bookingLineId, unitPrice, places);
    };
    hooks.get<GuestTableHooks>().removeReservation = [](TData& data, int bookingLineId) {
        return RemoveReservationGuestTableLines(data, bookingLineId);
    };
    hooks.get<GuestTableHooks>().lowerReservation = [](TData& data, int bookingLineId) {
        return LowerReservationGuestTableLine(data, bookingLineId);
    };
}

}  // namespace vd
