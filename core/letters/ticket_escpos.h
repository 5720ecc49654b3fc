#pragma once
// A ticket layout as the bytes of an ESC/POS ticket printer: the printer reset, the Windows-1252
// code page, each line laid out in the printer's fixed columns (bold where the layout says so),
// a feed and the cut.
#include "core/letters/ticket_layout.h"
#include "platform/ticket_printer.h"

#include <QByteArray>
#include <memory>

namespace vd {

namespace escpos {
inline const QByteArray kInit("\x1b\x40", 2);            // ESC @: reset
inline const QByteArray kCodePage1252("\x1b\x74\x10", 3); // ESC t 16: WPC1252
inline const QByteArray kBoldOn("\x1b\x45\x01", 3);       // ESC E 1
inline const QByteArray kBoldOff("\x1b\x45\x00", 3);      // ESC E 0
inline const QByteArray kFeedAndCut("\x1d\x56\x42\x03", 4); // GS V 66 3: feed three lines, cut
}  // namespace escpos

// One line of the layout in `columns` characters: every cell gets its share of the columns
// (the last cell the rest), is cut to it and padded by its alignment; a rule is a row of
// underscores; a single cell longer than the line goes on over further lines.
QStringList escPosLineTexts(const TicketLine& line, int columns);

// The whole ticket; `columns` is the printer's characters per line (48 on 80 mm paper).
QByteArray encodeEscPos(const TicketLayout& layout, int columns = 48);

struct WorkstationSettings;

// The ticket printer the workstation's settings name (TicketPrinterDevice: a COM or printer
// port through the section "Ports", a device file or a print queue, the serial line from
// TicketPrinterBaud and TicketPrinterEvenParity); none when the setting is empty.
std::unique_ptr<TicketPrinter> WorkstationTicketPrinter(const WorkstationSettings& settings);
// The same for the restaurant's kitchen printer (KitchenPrinterDevice) and bar printer
// (TablePrinterDevice).
std::unique_ptr<TicketPrinter> WorkstationKitchenPrinter(const WorkstationSettings& settings);
std::unique_ptr<TicketPrinter> WorkstationTablePrinter(const WorkstationSettings& settings);

}  // namespace vd
