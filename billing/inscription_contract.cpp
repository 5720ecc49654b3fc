#include "billing/inscription_contract.h"

#include "billing/document_print.h"

namespace vd {

int PrintInscriptionContract(TData& data, DocumentOutput& out, int memberNumber, int inscriptionId, int kind, int copies,
                             bool preview, bool showLogo, const QDate& today) {
    // Only the two contract documents: the kind comes from the page's own choice.
    if (kind != 3 && kind != 4) return 0;
    MergeContext context;
    context.memberNumber = memberNumber;
    context.inscriptionId = inscriptionId;
    context.today = today;
    int printed = 0;
    for (int k = 0; k < copies; ++k) {
        if (!PrintRtfDocument(data, out, kind, preview, showLogo, 0, context)) break;
        ++printed;
    }
    return printed;
}

}  // namespace vd
