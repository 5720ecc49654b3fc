#include "billing/federation_form.h"

#include "billing/document_print.h"

namespace vd {

int PrintFederationForm(TData& data, DocumentOutput& out, int memberNumber, int copies, bool preview, bool showLogo,
                        const QDate& today) {
    MergeContext context;
    context.memberNumber = memberNumber;
    context.today = today;
    int printed = 0;
    for (int k = 0; k < copies; ++k) {
        if (!PrintRtfDocument(data, out, kTplFederationForm, preview, showLogo, 0, context)) break;
        ++printed;
    }
    return printed;
}

}  // namespace vd
