#pragma once
// The inscription form's save as the desk uses it: btOk hands the form's row, type, payment
// choice and week grid to SaveInscription (memberships/inscription_save.h), tells the refusals
// and warnings by number, and closes the form once saved.
#include "memberships/group_linking.h"
#include "memberships/inscription_save.h"

#include <optional>

namespace vd {

class TData;
class TfrmInscr;

// What the form holds, ready for SaveInscription.
InscriptionSaveInput inscriptionSaveInput(const TfrmInscr& form);

// Sets the form's save handler to the real save.
void attachStandardInscriptionSave(TfrmInscr& form, TData& data);

// Books a new inscription of a type for a member without showing the form, as the form would
// (UnshownInscriptionBooker, memberships/unshown_booking.h): the type, its type choice, the start
// date (the choice alone would start the inscription today), the first payment choice, the save
// of its OK. The row as stored (its ID and
// dates) when saved; nothing when the save refused, with the refusal's text in *error (a type the
// member already holds and may hold once: message 300).
std::optional<InscriptionRecord> CreateInscriptionOfType(TData& data, int memberNumber, int typeId, QDate start,
                                                         QString* error = nullptr);

// The save group linking gives each found member: the inscription booked as the form, never
// shown, would book it (the type, its choice, the start date, the save of its OK), the payment
// choice as the type choice left it. A refusal's text goes to *error.
GroupInscriptionSave unshownInscriptionFormSave();

}  // namespace vd
