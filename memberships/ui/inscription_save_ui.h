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

// Books a new inscription of a type for a member without showing the form: the form takes the
// type, makes its type choice, takes the start date (the choice alone would start the inscription
// today), picks the first payment choice and saves as its OK would. The row as stored (its ID and
// dates) when saved; nothing when the save refused, with the refusal's text in *error (a type the
// member already holds and may hold once: message 300).
std::optional<InscriptionRecord> CreateInscriptionOfType(TData& data, int memberNumber, int typeId, QDate start,
                                                         QString* error = nullptr);

// The save group linking gives each found member: the inscription form, never shown, takes the
// type, makes its type choice, then takes the start date (the choice alone would start the
// inscription today) and saves as its OK would. A refusal's text goes to *error.
GroupInscriptionSave unshownInscriptionFormSave();

}  // namespace vd
