#include "memberships/ui/inscription_save_ui.h"

namespace vd {

void attachStandardInscriptionSave(TfrmInscr&, TData&) {}

}  // namespace vd
