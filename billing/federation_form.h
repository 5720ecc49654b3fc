#pragma once
// The member's federation form: letter 8 merged for the member, printed (or previewed) as many
// times as the workstation prints documents (setting NumPrints).
#include <QDate>

namespace vd {

class DocumentOutput;
class TData;

inline constexpr int kTplFederationForm = 8;

// Prints the federation form of the member `copies` times through the letter printer; nothing
// with 0 or less. The copies printed (a failed print ends the run).
int PrintFederationForm(TData& data, DocumentOutput& out, int memberNumber, int copies, bool preview, bool showLogo,
                        const QDate& today);

}  // namespace vd
