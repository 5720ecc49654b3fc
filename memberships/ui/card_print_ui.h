#pragma once
// The member card printed from the Clients page: the checks by number (85 no card printer, 86
// no identification number), then the card on this workstation's card printer (`CardPrinter`,
// an index into the system's printers) in the orientation it asks (`Orientcard`), or, with
// `PreviewCards`, in the print preview only, from which it may be printed. A card printer that
// is not on this system any more shows the preview too, so the card is never dropped unseen.
#include <functional>

class QPrinter;
class QWidget;

namespace vd {

class TData;
struct MemberCardData;
struct WorkstationSettings;

// Prints the card of the member; false when a check refused it or the layout could not be
// read (each told by its message).
bool PrintMemberCard(const TData& data, const WorkstationSettings& settings, int memberNumber, QWidget* parent = nullptr);

// The card's page set on the printer (card size, no margins, the orientation) and the card
// drawn on it once. Reads the layout; throws DbError when it cannot.
bool PrintMemberCardOn(QPrinter& printer, const TData& data, const WorkstationSettings& settings, const MemberCardData& card);

}  // namespace vd
