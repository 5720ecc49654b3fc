#include "core/settings/master_settings.h"

#include "core/settings/workstation_settings.h"

namespace vd {

bool QuikfitMasterSetting(const TData&) { return ws().Quikfit; }

}  // namespace vd
