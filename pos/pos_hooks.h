#pragma once
// What the point of sale asks of billing, which stands above it: printing the invoice its
// payment screen's invoice key made. billing's frame module fills it in.
#include <functional>

class QWidget;

namespace vd {

struct PosHooks {
    // Prints the document (the window, its ID, the booking type, whether its booking is skipped);
    // true when it printed.
    std::function<bool(QWidget* parent, int documentId, int bookingType, bool skipBooking)> printDocument;
};

}  // namespace vd
