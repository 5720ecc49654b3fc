#pragma once
// The master settings of the installation, as the screens read them. Kept by the master-settings
// screen, which this program does not have yet: until it does, each reads as off.
namespace vd {

class TData;

// The self-service fingerprint module (Quikfit): off.
bool QuikfitMasterSetting(const TData& data);

}  // namespace vd
