#pragma once
// The one VAT split of an amount including VAT. Every figure a sale, a payment row, an
// instalment, a product price or a report splits into its part without VAT and its VAT comes
// from here, so the three always add up: the gross is rounded to cents, each line's VAT is
// rounded to cents (halves to the even cent, as RoundToCents), and the part without VAT is the
// rest of that line.
#include "core/base/money.h"

#include <vector>

namespace vd {

struct InclVatSplit {
    Money excl;
    Money vat;
    Money incl;  // the gross, rounded to cents: excl + vat
};

// One gross amount at one VAT percentage. Negative amounts (returns, credits) split to
// negative parts, mirroring the positive amount.
InclVatSplit SplitInclVat(Money gross, double vatPercent);

// A line of a gross amount split over several lines: its own amount including VAT (its share
// of the gross) and its VAT percentage.
struct VatLine {
    Money incl;
    double vatPercent = 0;
};

// The gross amount spread over the lines in proportion to their amounts, each line's share
// rounded to cents and the rest on the last line, so that the lines' parts add up exactly to
// the gross; each share is then split at its own percentage. Lines whose amounts add up to the
// gross keep their amounts (rounded to cents). With all lines at zero the gross goes to the
// last line. No lines: nothing.
std::vector<InclVatSplit> SplitInclVat(Money gross, const std::vector<VatLine>& lines);

// The lines' parts added: the split of their gross as a whole.
InclVatSplit SumOfSplits(const std::vector<InclVatSplit>& parts);

// A part of an amount whose split is stored (a part payment of a booked payment, an
// instalment's open rest): the part's VAT in the stored proportion, the rest without VAT.
// The whole part gives the stored split itself; a stored gross of zero gives the part
// without VAT.
InclVatSplit SplitInclVatLike(Money part, const InclVatSplit& whole);

// The gross amount spread over lines whose splits are stored (a part payment of a sale over
// the sale's lines), as the lines above are spread, each share split like its line.
std::vector<InclVatSplit> SplitInclVatLike(Money gross, const std::vector<InclVatSplit>& lines);

// A booked payment's share of the lines of the sale it paid, as the statistics spread it: the
// lines as above, and nothing on any line when the payment's price (its AmountInclVat) is
// nothing, so that every page counts such a payment alike.
std::vector<InclVatSplit> PaidShareOfLines(Money paid, Money paymentPrice, const std::vector<InclVatSplit>& lines);

}  // namespace vd
