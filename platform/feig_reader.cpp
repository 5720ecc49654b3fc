#include "platform/feig_reader.h"

namespace vd {

namespace {
constexpr int kNoTransponder = 0x01;  // what the reader answers when no key lies on it
std::unique_ptr<FeigReader>& installed() {
    static std::unique_ptr<FeigReader> reader;
    return reader;
}
QByteArray block(const QByteArray& bytes) {
    QByteArray out = bytes.left(64);
    out.resize(64, '\0');
    return out;
}
}  // namespace

void SimulatedFeigReader::placeKey(const QByteArray& stateBlock, const QByteArray& dataBlock) {
    state_ = stateBlock;
    data_ = dataBlock;
    present_ = true;
}

bool SimulatedFeigReader::open(int comPort) {
    if (failOpen_ || comPort <= 0) return false;
    port_ = comPort;
    open_ = true;
    return true;
}

int SimulatedFeigReader::pollState(QByteArray& stateBlock) {
    if (!open_ || !present_) return kNoTransponder;
    stateBlock = block(state_);
    return 0;
}

int SimulatedFeigReader::pollData(QByteArray& dataBlock) {
    if (!open_ || !present_) return kNoTransponder;
    dataBlock = block(data_);
    return 0;
}

QString SimulatedFeigReader::lastState() const { return present_ ? QString() : QStringLiteral("no transponder"); }

FeigReader* feigReader() { return installed().get(); }
void setFeigReader(std::unique_ptr<FeigReader> reader) { installed() = std::move(reader); }

}  // namespace vd
