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

// The printer choices of a workstation that decide where its tickets go.
struct TicketPrinterChoice {
    bool terminalServer = false;  // Terminalserver: printers are found by name
    int ticketPrinter = -1;       // TicketPrinter; -1 none
    int defaultPrinter = -1;      // DefaultPrinter; -1 none
};

// The program's current printer, one for the whole process: an index of the system's list, or
// -1 for the system's default printer (where every run starts).
int CurrentPrinterIndex();
// Its name in `printers`; empty for the default printer or an index the list no longer has.
QString CurrentPrinterName(const QStringList& printers);
// Makes printer `index` current (-1 or an index outside `printers`: the default printer).
void SetCurrentPrinterIndex(int index, const QStringList& printers);
// Makes the first printer named exactly `name` (case counts) current; false, and no change,
// when none is.
bool SelectPrinterByName(const QString& name, const QStringList& printers);

// Before a ticket for printer `p` is built: on a terminal server the current printer steps
// aside (to DefaultPrinter, else to a neighbour of `p`, of the ticket printer for p = -5) and is
// chosen again by its name, so the session's printer is really taken up; gives the printer to
// restore afterwards (TicketPrinter when set, else the current one). Off a terminal server:
// nothing, 0.
int SelectTicketPrinter(int p, const TicketPrinterChoice& choice, const QStringList& printers);
// After the ticket: on a terminal server printer `r` is made current by its name, then by its
// index. Off a terminal server: nothing.
void RestorePrinter(int r, const TicketPrinterChoice& choice, const QStringList& printers);

// The printer index the last ticket was given; a ticket built later may read it.
int TicketPrinterIndex();
void SetTicketPrinterIndex(int index);

// The name of the printer a ticket for printer `p` prints on by name on a terminal server:
// printer `p`, or printer `r` (the one SelectTicketPrinter gave) when p is -5 or -1 or names no
// printer of the list; empty when that names none either.
QString TicketPrinterNameFor(int r, int p, const QStringList& printers);

}  // namespace vd
