#pragma once
// The point of sale's payment screen and product chooser as the screens below it open them (the
// inscription page, the desk, the booking dialog, the reservation settings). pos's frame module
// fills these in when the main window is made; a screen opened without them says that the
// payment is not part of this version (message 501).
#include "core/base/money.h"
#include "ledger/payment_booking.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vd {

class TData;

struct ChosenProduct {
    int id = 0;
    QString name;
};

// What the product chooser is kept to.
struct ProductChoiceFlags {
    bool addonGroupOnly = false;  // only add-on products
    bool serviceOnly = false;     // only service products
};

struct PosDialogHooks {
    // The member's instalment rows (payment-row IDs) on the payment screen; true when paid.
    std::function<bool(TData&, QWidget* parent, int member, Money amount, const std::vector<int>& rows, bool severalRows,
                       int transactionNo)>
        payInstalments;
    // A membership's amount due on the payment screen (kind 3); true when paid.
    std::function<bool(TData&, QWidget* parent, int member, int membershipId, Money amount, int transactionNo)> payMembership;
    // A top-up of the member's club-card credit on the payment screen.
    std::function<bool(TData&, QWidget* parent, int member, int transactionNo)> payCardTopUp;
    // The member's whole basket on the payment screen of this workstation's point of sale.
    std::function<bool(TData&, QWidget* parent, int member)> payBasket;
    // Day tickets sold on key links at the manual desk (one item per link) on the payment screen,
    // dated the open cash session's day; true when paid.
    std::function<bool(TData&, QWidget* parent, const std::vector<KeyLinkItem>& items)> payKeyLinks;
    // The pay key of a booking line.
    std::function<bool(TData&, QWidget* parent, int bookingLineId, bool force)> payReservationLine;
    // The sales day of this workstation's open cash session; with none open the cash count is
    // offered to open one. 0 when none is or gets open.
    std::function<int(TData&, QWidget* parent)> ensureSalesDay;
    // A new transaction number of the point of sale (what one desk action pays shares it).
    std::function<int(TData&)> newTransactionNumber;
    // The product chooser, kept to what the flags say; empty when nothing was chosen.
    std::function<std::optional<ChosenProduct>(TData&, QWidget* parent, ProductChoiceFlags flags)> chooseProduct;
    // This workstation is ready to take a payment: it has a point of sale (chosen now when it had
    // none) and that point of sale's cash session is open (opened now by a count when it was not).
    // False after the user was told why not, or cancelled.
    std::function<bool(TData&, QWidget* parent)> readyToTakePayment;
    // --- what a member bought today (the point of sale's list of his purchases), shown modally.
    std::function<void(TData&, QWidget* parent, int memberNo)> showTodaysPurchases;
};

}  // namespace vd
