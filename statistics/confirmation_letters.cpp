/*
 * Packs a member, a period and the day's date into a merge context and passes it to the RTF
 * document printer, whose result it returns.
 */
#include "statistics/confirmation_letters.h"

#include "billing/document_print.h"
#include "core/settings/workstation_settings.h"

namespace vd {

// The dates go in as given: their order is not checked here.
MergeContext ConfirmationLetterContext(int memberNumber, const QDate& from, const QDate& until, const QDate& today) {
    MergeContext context;
    context.memberNumber = memberNumber;
    context.today = today;
    context.letterPeriodFrom = from;
    context.letterPeriodUntil = until;
    return context;
}

bool PrintConfirmationLetter(TData& data, DocumentOutput& out, int memberNumber, const QDate& from, const QDate& until,
                             const QDate& today) {
    return PrintRtfDocument(data, out, kTplConfirmationLetter, false, ws().UseInvLogo, 0,
                            ConfirmationLetterContext(memberNumber, from, until, today));
}

}  // namespace vd
