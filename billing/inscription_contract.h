#pragma once
// The contract of an inscription: document 3, or 4 for an inscription paid by the month from its
// second period on, merged for the member and the inscription and printed (or previewed) as many
// times as the workstation prints documents (setting NumPrints).
#include <QDate>

namespace vd {

class DocumentOutput;
class TData;

inline constexpr int kMsgInscriptionContractNotPrinted = 7303;

// Prints document `kind` (3 or 4) for the member's inscription `copies` times through the letter
// printer; nothing with 0 or less. The copies printed (a failed print ends the run).
int PrintInscriptionContract(TData& data, DocumentOutput& out, int memberNumber, int inscriptionId, int kind, int copies,
                             bool preview, bool showLogo, const QDate& today);

}  // namespace vd
