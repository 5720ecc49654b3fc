#pragma once
// The mailing screen's letter and label buttons: the run with a progress dialog whose cancel
// button stops it, then the count of members handled.
#include "agenda/mail_runs.h"

class QWidget;

namespace vd {

class DocumentOutput;
class TData;

// The letter run of `run` (its progress callback is the dialog's) to the workstation's printer,
// all letters in one job; `out` replaces it (tests: a PDF output).
void OpenMailLetterRun(TData& data, QWidget* owner, const MailRun& run, DocumentOutput* out = nullptr);
// The group's address labels: previewed with Preview1, else printed; with `pdfPath` written to
// that PDF file instead (tests). Without a usable label layout: message 6142, nothing printed.
void OpenMailLabels(TData& data, QWidget* owner, const MailRun& run, const QString& pdfPath = QString());

}  // namespace vd
