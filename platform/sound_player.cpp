/*
 * Asks the supplied function for the file of a sound number and plays it through one QSoundEffect
 * that is kept for later sounds.
 */
#include "platform/sound_player.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace vd {

SoundPlayer::~SoundPlayer() = default;

FileSoundPlayer::FileSoundPlayer(std::function<QString(int)> fileOf) : fileOf_(std::move(fileOf)) {}

FileSoundPlayer::~FileSoundPlayer() = default;

void FileSoundPlayer::play(int soundNumber) {
    // An unset function makes the call silent, and so does a blank name or missing file, as
    // playFile's result is dropped here.
    if (fileOf_) playFile(fileOf_(soundNumber));
}

bool FileSoundPlayer::playFile(const QString& file) {
    const QString name = file.trimmed();
    if (name.isEmpty() || !QFileInfo(name).isFile()) return false;
    // Made on first use, on the thread of the screens that play.
    if (!effect_) effect_ = std::make_unique<QSoundEffect>();
    effect_->stop();
    const QUrl url = QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath());
    if (effect_->source() != url) effect_->setSource(url);
    effect_->play();
    return true;
}

QString FileSoundPlayer::source() const { return effect_ ? effect_->source().toLocalFile() : QString(); }

}  // namespace vd
