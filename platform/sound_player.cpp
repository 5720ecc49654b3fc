#include "platform/sound_player.h"

namespace vd {

SoundPlayer::~SoundPlayer() = default;

}  // namespace vd
