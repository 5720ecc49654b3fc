#pragma once
// Printers chosen by name. On a terminal server the session's printers carry the session in
// their names ("Bon printer (from PC12) in session 7") and their indexes shift from session to
// session, so a workstation keeps the printer's name and looks its index up again at login.
#include <QString>
#include <QStringList>

namespace vd {

// The name without its session part: cut at "IN SESS", then at "SESS" (any case), and without
// trailing blanks. "Receipt in session 12" gives "Receipt"; "Kitchen   " gives "Kitchen".
QString NormalizePrinterName(const QString& name);
// The index of the first printer of `printers` (the system's list, in its order) whose
// normalised name equals the normalised `name`; -1 for an empty name or no match.
int IndexOfPrinterName(const QString& name, const QStringList& printers);

}  // namespace vd
