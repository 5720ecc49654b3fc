#pragma once
// The sounds of the gates and check-in screens, by number. The screens decide whether a sound
// may play (the workstation has a sound card, the event's switch is on); the player turns the
// number into its wave file and plays it. Without an audio device the file still loads and the
// playing is silent.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QSoundEffect;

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

// Plays wave files. `fileOf` names the file of a sound number (the settings' Sound<n>).
class FileSoundPlayer : public SoundPlayer {
public:
    explicit FileSoundPlayer(std::function<QString(int)> fileOf = {});
    ~FileSoundPlayer() override;

    void play(int soundNumber) override;
    // Plays `file`; false, with nothing done, when the name is blank after trimming or no
    // such file exists. A sound still playing is stopped first.
    bool playFile(const QString& file);
    // The file last handed to the player (empty before the first).
    QString source() const;

private:
    std::function<QString(int)> fileOf_;
    std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace vd
