/*
 * Splits gross amounts into VAT and the rest using integer arithmetic on raw money. The list
 * versions first spread the gross over the lines, then split each share by its rate or in its
 * stored proportion. The part without VAT is found by subtraction, so rounding never breaks the
 * sum.
 */
#include "ledger/vat_split.h"

#include <cmath>

namespace vd {

namespace {

constexpr int64_t kCentRaw = Money::kScale / 100;

// numerator ÷ denominator to whole cents of raw money, halves to the even cent, exact.
Money centsOf(__int128 numerator, __int128 denominator) {
    // A stored gross below zero arrives here as the divisor; the tie test further down needs it
    // positive.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Enlarging the divisor makes the quotient count whole cents.
    denominator *= kCentRaw;
    __int128 q = numerator / denominator;
    __int128 r = numerator % denominator;
    if (r < 0) r = -r;
    // Division truncates toward zero, so rounding moves away from it. The sign comes from the
    // numerator because -0.6 cent truncates to 0 yet must become -1. 2.5 cents stays 2, 3.5
    // becomes 4.
    if (2 * r > denominator || (2 * r == denominator && q % 2 != 0)) q += numerator < 0 ? -1 : 1;
    return Money::fromCents(int64_t(q));
}

// A percentage as an exact count of ten-thousandths (21 → 210000, 5.5 → 55000).
int64_t rateUnits(double vatPercent) { return std::llround(vatPercent * 10000.0); }

}  // namespace

InclVatSplit SplitInclVat(Money gross, double vatPercent) {
    InclVatSplit s;
    s.incl = RoundToCents(gross);
    // 121.00 at 21 gives 121.00 × 210000 ÷ 1210000 = 21.00 VAT, leaving 100.00.
    const int64_t rate = rateUnits(vatPercent);
    // VAT = gross × rate ÷ (100 + rate); a rate of -100 has no split.
    s.vat = rate == -1000000 ? Money() : centsOf(__int128(s.incl.raw()) * rate, __int128(1000000) + rate);
    s.excl = s.incl - s.vat;
    return s;
}

namespace {

// The gross to cents spread over the amounts: each share in proportion, to cents, the rest on
// the last; amounts adding up to the gross are kept.
std::vector<Money> spread(Money gross, const std::vector<Money>& amounts) {
    std::vector<Money> out;
    if (amounts.empty()) return out;
    const Money total = RoundToCents(gross);
    Money weights;
    for (Money a : amounts) weights += RoundToCents(a);
    Money given;
    out.reserve(amounts.size());
    for (size_t i = 0; i < amounts.size(); ++i) {
        Money share;
        // 10.00 over three lines of 1.00 gives 3.33, 3.33 and, as the rest, 3.34. When the weights
        // add up to zero but the gross does not, earlier lines stay at zero.
        if (i + 1 == amounts.size()) share = total - given;
        else if (weights == total) share = RoundToCents(amounts[i]);
        else if (!weights.isZero()) share = centsOf(__int128(total.raw()) * RoundToCents(amounts[i]).raw(), weights.raw());
        given += share;
        out.push_back(share);
    }
    return out;
}

}  // namespace

std::vector<InclVatSplit> SplitInclVat(Money gross, const std::vector<VatLine>& lines) {
    std::vector<Money> amounts;
    for (const VatLine& l : lines) amounts.push_back(l.incl);
    const std::vector<Money> shares = spread(gross, amounts);
    std::vector<InclVatSplit> out;
    for (size_t i = 0; i < lines.size(); ++i) out.push_back(SplitInclVat(shares[i], lines[i].vatPercent));
    return out;
}

InclVatSplit SumOfSplits(const std::vector<InclVatSplit>& parts) {
    InclVatSplit s;
    for (const InclVatSplit& p : parts) {
        s.excl += p.excl;
        s.vat += p.vat;
        s.incl += p.incl;
    }
    return s;
}

InclVatSplit SplitInclVatLike(Money part, const InclVatSplit& whole) {
    InclVatSplit s;
    s.incl = RoundToCents(part);
    // The full amount takes the stored VAT as it is, since recalculating could differ from it.
    if (s.incl == RoundToCents(whole.incl)) {
        s.vat = RoundToCents(whole.vat);
    } else if (!whole.incl.isZero()) {
        // For 6.05 of a stored 12.10 with 2.10 VAT: 6.05 × 2.10 ÷ 12.10 = 1.05, leaving 5.00.
        s.vat = centsOf(__int128(s.incl.raw()) * whole.vat.raw(), whole.incl.raw());
    }
    s.excl = s.incl - s.vat;
    return s;
}

std::vector<InclVatSplit> SplitInclVatLike(Money gross, const std::vector<InclVatSplit>& lines) {
    std::vector<Money> amounts;
    for (const InclVatSplit& l : lines) amounts.push_back(l.incl);
    const std::vector<Money> shares = spread(gross, amounts);
    std::vector<InclVatSplit> out;
    for (size_t i = 0; i < lines.size(); ++i) out.push_back(SplitInclVatLike(shares[i], lines[i]));
    return out;
}

std::vector<InclVatSplit> PaidShareOfLines(Money paid, Money paymentPrice, const std::vector<InclVatSplit>& lines) {
    // Still one zero split per line, so callers can match results to lines by index.
    if (paymentPrice.isZero()) return std::vector<InclVatSplit>(lines.size());
    return SplitInclVatLike(paid, lines);
}

}  // namespace vd
