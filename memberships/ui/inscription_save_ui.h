#pragma once
// The standard save of the inscription form: what btOk of TfrmInscr runs.
namespace vd {

class TData;
class TfrmInscr;

// Sets the form's save handler to the standard save of a new or edited inscription.
void attachStandardInscriptionSave(TfrmInscr& form, TData& data);

}  // namespace vd
