#pragma once
// The confirmation letter of a member for a period: letter template 44, whose block 137 lists his
// inscriptions that overlap the period. The period travels in the letter's merge context, so the
// letter lists exactly the period it was printed for.
#include "core/letters/template_merge.h"

#include <QDate>

namespace vd {

class DocumentOutput;
class TData;

inline constexpr int kTplConfirmationLetter = 44;

// What the confirmation letter of the member for from..until is about.
MergeContext ConfirmationLetterContext(int memberNumber, const QDate& from, const QDate& until,
                                       const QDate& today = QDate::currentDate());

// Prints the letter straight to the output (no preview), with the logo by UseInvLogo. False when
// nothing was printed.
bool PrintConfirmationLetter(TData& data, DocumentOutput& out, int memberNumber, const QDate& from, const QDate& until,
                             const QDate& today = QDate::currentDate());

}  // namespace vd
