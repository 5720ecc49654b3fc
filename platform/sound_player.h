#pragma once
// The sounds of the gates and check-in screens, by number. Qt Multimedia is not part of this
// build, so the layer records what it was asked to play; a player that makes sound plugs in
// behind the same interface.
#include <vector>

namespace vd {

class SoundPlayer {
public:
    virtual ~SoundPlayer();
    virtual void play(int soundNumber) = 0;
};

// Plays nothing; keeps the numbers asked for, in order.
class RecordingSoundPlayer : public SoundPlayer {
public:
    void play(int soundNumber) override { played.push_back(soundNumber); }
    std::vector<int> played;
};

}  // namespace vd
