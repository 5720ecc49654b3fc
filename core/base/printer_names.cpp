/*
 * Matches printers by names stripped of their session part and holds two process-wide indexes, for
 * the current printer and the ticket printer. SelectTicketPrinter moves the current printer and
 * returns the index that RestorePrinter needs once the ticket is done, so the two are called as a
 * pair.
 */
#include "core/base/printer_names.h"

namespace vd {

QString NormalizePrinterName(const QString& name) {
    QString out = name;
    // The longer marker goes first: cutting "Receipt in session 12" at "SESS" alone would leave
    // "Receipt in".
    for (const QLatin1String marker : {QLatin1String("IN SESS"), QLatin1String("SESS")}) {
        const qsizetype at = out.indexOf(marker, 0, Qt::CaseInsensitive);
        if (at >= 0) out.truncate(at);
    }
    while (out.endsWith(QLatin1Char(' '))) out.chop(1);
    return out;
}

int IndexOfPrinterName(const QString& name, const QStringList& printers) {
    if (name.isEmpty()) return -1;
    const QString wanted = NormalizePrinterName(name);
    for (int i = 0; i < printers.size(); ++i)
        if (NormalizePrinterName(printers.at(i)) == wanted) return i;
    return -1;
}

namespace {

int g_currentPrinter = -1;
int g_ticketPrinterIndex = -1;

bool inList(int index, const QStringList& printers) { return index >= 0 && index < printers.size(); }

}  // namespace

int CurrentPrinterIndex() { return g_currentPrinter; }

QString CurrentPrinterName(const QStringList& printers) {
    return inList(g_currentPrinter, printers) ? printers.at(g_currentPrinter) : QString();
}

void SetCurrentPrinterIndex(int index, const QStringList& printers) { g_currentPrinter = inList(index, printers) ? index : -1; }

bool SelectPrinterByName(const QString& name, const QStringList& printers) {
    const int at = int(printers.indexOf(name));  // exact and case-sensitive
    if (at < 0) return false;
    g_currentPrinter = at;
    return true;
}

int SelectTicketPrinter(int p, const TicketPrinterChoice& choice, const QStringList& printers) {
    if (!choice.terminalServer) return 0;
    // Read before the current printer moves below; afterwards the old index would be lost.
    const int r = choice.ticketPrinter >= 0 ? choice.ticketPrinter : g_currentPrinter;
    int away;
    // Without a default printer, p = 3 steps to 2 and p = 0 to 1, while p = -5 with r = 3 steps to
    // 2.
    if (choice.defaultPrinter >= 0) away = choice.defaultPrinter;
    else if (p == -5) away = r < 1 ? r + 1 : r - 1;
    else away = p > 0 ? p - 1 : p + 1;
    SetCurrentPrinterIndex(away, printers);
    SelectPrinterByName(CurrentPrinterName(printers), printers);
    return r;
}

void RestorePrinter(int r, const TicketPrinterChoice& choice, const QStringList& printers) {
    if (!choice.terminalServer) return;
    // Two printers may share a name and the search stops at the first, so the index set afterwards
    // has the last word; an r outside the list ends as -1.
    if (inList(r, printers)) SelectPrinterByName(printers.at(r), printers);
    SetCurrentPrinterIndex(r, printers);
}

int TicketPrinterIndex() { return g_ticketPrinterIndex; }
void SetTicketPrinterIndex(int index) { g_ticketPrinterIndex = index; }

QString TicketPrinterNameFor(int r, int p, const QStringList& printers) {
    const int target = p != -5 && p != -1 && inList(p, printers) ? p : r;
    return inList(target, printers) ? printers.at(target) : QString();
}

}  // namespace vd
