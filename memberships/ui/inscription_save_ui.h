#pragma once
// The inscription form's save as the desk uses it: btOk hands the form's row, type, payment
// choice and week grid to SaveInscription (memberships/inscription_save.h), tells the refusals
// and warnings by number, and closes the form once saved.
#include "memberships/inscription_save.h"

namespace vd {

class TData;
class TfrmInscr;

// What the form holds, ready for SaveInscription.
InscriptionSaveInput inscriptionSaveInput(const TfrmInscr& form);

// Sets the form's save handler to the real save.
void attachStandardInscriptionSave(TfrmInscr& form, TData& data);

}  // namespace vd
