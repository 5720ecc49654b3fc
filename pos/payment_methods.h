#pragma once
// The payment methods that the program itself keeps: the loyalty points method (Type 6) and
// the token system's method (Type 7). Each is added once, with its name from the captions and
// its fixed options, when the club has no method of that type yet; this is the write path of
// PaymentMethods for them.
#include <QVariantMap>
#include <optional>

namespace vd {

class TData;

constexpr int kLoyaltyPayMethodType = 6;
constexpr int kTokenPayMethodType = 7;

// A method the program keeps: its type, the caption of its name, and its options (column name
// to value) besides Type, Name, SubsFromMain and deleted.
struct KeptPayMethod {
    int type = 0;
    int nameCaption = 0;
    QVariantMap options;
};

// Adds the method when no row of its type exists (taken from main, not deleted, named by the
// caption's own text in the current language, without a caption-debugging prefix). The new
// row's ID, given by the insert; nothing when a method of the type was there. One transaction.
std::optional<int> EnsureKeptPayMethod(TData& data, const KeptPayMethod& method);

// Payment method 6, loyalty points (caption 1442): does not close the pay screen.
std::optional<int> EnsureLoyaltyPayMethod(TData& data);

// The token system's method (caption 1818): closes the pay screen, no ticket, no points. Only
// with `useTokenSystem` on; the caller may show the payment-method editor on the new ID.
std::optional<int> EnsureTokenPayMethod(TData& data, bool useTokenSystem);

}  // namespace vd
