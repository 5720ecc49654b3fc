#include "desk/reader_dispatch.h"

#include "desk/checkin_support.h"
#include "desk/desk_log.h"

#include <limits>

namespace vd {

namespace {
// The self check-in screen takes a code as a 32-bit number: one beyond it is offered to no one
// there, never cut down to its low bits (which would name another card).
bool checkinCode(std::int64_t code) { return code > 0 && code <= std::numeric_limits<int>::max(); }
}  // namespace

ReaderDispatch::ReaderDispatch(ReaderScreens screens, SwipeSettings settings,
                               std::function<void(int, int)> checkCardAccess)
    : screens_(std::move(screens)), settings_(std::move(settings)), checkCardAccess_(std::move(checkCardAccess)) {}

void ReaderDispatch::swipeData(int entrance, const QByteArray& bytes) {
    if (entrance < 1 || entrance > 4) return;
    const auto line = swipe_[entrance - 1].feed(bytes);
    if (!line) return;
    const SwipeLine swipe = DecodeSwipeLine(*line, settings_.filterSwipe);
    const QString seen = QStringLiteral("swipecode=") + QString::fromLatin1(swipe.text) +
                         QStringLiteral(" reader=") + QString::number(entrance);
    WriteDebugSwipe(QString(35, QLatin1Char('-')));
    WriteDebugSwipe(seen);
    WriteDebugKELVO(seen);
    const QString toCheckin = QStringLiteral("To checkin with code=") + QString::number(swipe.code);
    WriteDebugSwipe(toCheckin);
    WriteDebugKELVO(toCheckin);
    if (swipe.code == 0) return;
    if (!SwipeCodeInRegisteredRange(swipe.text, settings_.registrationL1, settings_.registrationL2)) return;
    const int reader = settings_.readerOfEntrance[entrance - 1];
    WriteDebugSwipe(QStringLiteral("Entrance=") + QString::number(reader));
    if (reader > 0 && !screens_.cardLink.there() && !screens_.staffCardLink.there()) {
        if (checkCardAccess_) checkCardAccess_(entrance, swipe.code);
        return;
    }
    dispatchSwipeCode(swipe.code, entrance);
}

void ReaderDispatch::showMemberByCode(std::int64_t code) {
    if (memberEditing() && screens_.saveMember) screens_.saveMember();
    if (screens_.findMemberByCardCode) screens_.findMemberByCardCode(code);
}

void ReaderDispatch::dispatchSwipeCode(std::int64_t code, int entrance) {
    if (code <= 0) return;  // no code
    auto& s = screens_;
    if (checkinCode(code)) s.checkinByCode.offer(static_cast<int>(code), entrance);
    if (entrance != 1) return;  // the other screens listen to the first swipe port only
    if (mainActive()) showMemberByCode(code);
    const QString text = QString::number(code);
    s.loginByCode.offer(text);
    s.clockingByCode.offer(text);
    s.manualAccessByCode.offer(code);
    s.cardLink.offer(code);
    s.staffCardLink.offer(text);
    s.cashRegisterByCode.offer(code);
    s.cashPayByCode.offer(code);
    s.reservationKioskByCode.offer(code);
    s.sunbedKioskByCode.offer(code);
}

bool ReaderDispatch::transponderTick(bool transponderAuto, const std::function<std::int64_t()>& readKey,
                                     const std::function<void()>& dropKey) {
    if (!transponderAuto || mainActive() || screens_.cardLink.there() || screens_.staffCardLink.there() || !readKey) {
        if (dropKey) dropKey();
        return false;
    }
    const std::int64_t code = readKey();
    // A key left on the reader is read at every tick: it goes on once. Taking it away (no
    // code) does not count as another code.
    if (code == 0 || code == lastTransponderCode_) return false;
    lastTransponderCode_ = code;
    auto& s = screens_;
    if (checkinCode(code)) s.checkinByCode.offer(static_cast<int>(code), 1);
    s.manualAccessByCode.offer(code);
    s.cashRegisterByCode.offer(code);
    s.reservationKioskByCode.offer(code);
    return true;
}

void ReaderDispatch::barcodeData(const QByteArray& bytes) {
    const auto line = barcode_.feed(bytes);
    if (!line) return;
    // The scanner ends its line with CR LF; the screens take the code without them (a line end
    // left in would become digits of the code). A line of nothing but blanks is no code.
    const QByteArray code = WithoutLineEnd(*line);
    if (code.trimmed().isEmpty()) return;
    dispatchBarcodeLine(QString::fromLatin1(code));
}

void ReaderDispatch::dispatchBarcodeLine(const QString& line) {
    auto& s = screens_;
    s.staffCardLink.offer(line);
    s.clockingByCode.offer(line);
    s.loginByCode.offer(line);
    s.checkinBarcodeLine.offer(line);
    s.manualAccessBarcodeLine.offer(line);
    s.cashRegisterBarcodeLine.offer(line);
    s.reservationKioskBarcodeLine.offer(line);
}

namespace {
// A serial code reader's event is one code; an empty one, zeros alone, or more bytes than any
// code has (noise on the line) name nobody.
QString serialReaderCode(const QByteArray& bytes) {
    if (bytes.size() > kMaxReaderLine) {
        qCWarning(lcDesk) << "code reader event of" << bytes.size() << "bytes dropped";
        return {};
    }
    const QString code = DecodeSerialReaderCode(bytes);
    // Zeros alone are what a reader sends for a blank or unread tag: code 0, no code.
    for (QChar c : code)
        if (c != QLatin1Char('0')) return code;
    return {};
}
}  // namespace

void ReaderDispatch::transData(const QByteArray& bytes) {
    const QString code = serialReaderCode(bytes);
    if (!code.isEmpty()) dispatchBarcode(code);
}

void ReaderDispatch::trans2Data(const QByteArray& bytes) {
    const QString code = serialReaderCode(bytes);
    if (!code.isEmpty()) screens_.checkoutByBarcode.offer(code);
}

bool ReaderDispatch::codeToMemberBeingEdited(const QString& code) {
    if (!memberEditing()) return false;
    // A blank read is no code: the edited member keeps the bar code he has.
    if (!code.trimmed().isEmpty() && screens_.setMemberBarcode) screens_.setMemberBarcode(code);
    return true;
}

void ReaderDispatch::offerScannedCode(const QString& code) {
    auto& s = screens_;
    s.checkinByBarcode.offer(code);
    s.cashRegisterByBarcode.offer(code);
    s.reservationKioskByBarcode.offer(code);
    s.sunbedKioskByBarcode.offer(code);
    s.manualAccessBarcode.offer(code);
}

void ReaderDispatch::dispatchBarcode(const QString& code) {
    if (codeToMemberBeingEdited(code)) return;
    screens_.loginByCode.offer(code);
    screens_.staffCardLink.offer(code);
    offerScannedCode(code);
}

void ReaderDispatch::iButton(const QString& code) {
    if (codeToMemberBeingEdited(code)) return;
    offerScannedCode(code);
}

void ReaderDispatch::tgymData(const QByteArray& bytes, bool* writePending) {
    for (const TGymFrame& f : tgym_.feed(bytes)) {
        tgymStation_ = f.station;
        if (f.kind == TGymFrame::WriteStatus) {
            if (writePending && *writePending) {
                *writePending = false;
                if (!screens_.cardLinkWriteStatus.offer(f.status)) screens_.staffCardLinkWriteStatus.offer(f.status);
            }
        } else if (f.kind == TGymFrame::KeyData) {
            dispatchTGymKey(f.keyNumber, f.key);
        }
    }
}

void ReaderDispatch::dispatchTGymKey(std::int64_t number, const QByteArray& key) {
    if (number <= 0) return;  // no key
    auto& s = screens_;
    if (checkinCode(number) && s.checkinByCode.offer(static_cast<int>(number), 1) && s.checkinAccepted && s.checkinAccepted() &&
        s.keyAccepted)
        s.keyAccepted(number, key);
    if (mainActive()) showMemberByCode(number);
    s.manualAccessByCode.offer(number);
    s.cardLinkKey.offer(number);
    s.staffCardLinkKey.offer(number);
    s.cashRegisterByCode.offer(number);
}

void ReaderDispatch::keyMessage(std::int64_t number) {
    if (number <= 0) return;  // the key-reader program read no key
    auto& s = screens_;
    if (checkinCode(number)) s.checkinByCode.offer(static_cast<int>(number), 1);
    s.manualAccessByCode.offer(number);
    s.cardLink.offer(number);
    s.staffCardLink.offer(QString::number(number));
    s.cashRegisterByCode.offer(number);
    s.cashPayByCode.offer(number);
    s.reservationKioskByCode.offer(number);
    s.clockingByCode.offer(QString::number(number));
    s.sunbedKioskByCode.offer(number);
}

}  // namespace vd
