#include "platform/finger_reader.h"

namespace vd {

SimulatedFingerCapture::SimulatedFingerCapture(QStringList readers, QObject* parent) : FingerCapture(parent), readers_(std::move(readers)) {}

QString SimulatedFingerCapture::readerName(int index) const {
    return index >= 1 && index <= readers_.size() ? readers_.at(index - 1) : QString();
}

void SimulatedFingerCapture::startCapture(const QString& name, int index) {
    if (readerName(index) == name && !started_.contains(name)) started_ << name;
}

void SimulatedFingerCapture::present(const QByteArray& picture, int index) {
    const QString name = readerName(index);
    if (name.isEmpty() || !started_.contains(name)) return;
    emit imageCaptured(picture, index, name);
}

namespace {
bool unusable(const QByteArray& picture) { return picture.isEmpty() || picture.startsWith("BAD"); }
}  // namespace

QByteArray SimulatedFingerMatcher::makeTemplate(const QByteArray& picture) { return unusable(picture) ? QByteArray() : picture; }

int SimulatedFingerMatcher::search(int) {
    ++searches_;
    if (unusable(picture_)) return -1;
    if (missesBeforeMatch > 0) {
        --missesBeforeMatch;
        emit foundData(0, QString());
        return 0;
    }
    for (const MatcherTemplate& t : templates_) {
        if (t.tmpl == picture_) {
            emit foundData(1, t.data);
            return 1;
        }
    }
    emit foundData(0, QString());
    return 0;
}

}  // namespace vd
