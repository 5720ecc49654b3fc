#pragma once
// The master settings of the installation, as the screens read them. Kept by the master-settings
// screen (settings/module_settings.h) in the workstation's settings.
namespace vd {

class TData;

// The self-service fingerprint module (Quikfit): the master settings' switch, "`Quikfit".
bool QuikfitMasterSetting(const TData& data);

}  // namespace vd
