#include "core/settings/master_settings.h"

namespace vd {

bool QuikfitMasterSetting(const TData&) { return false; }

}  // namespace vd
