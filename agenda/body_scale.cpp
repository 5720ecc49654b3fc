/*
 * Builds a scale's start commands and sends them over a serial port one at a time, without
 * blocking. SendTanitaCommands opens the link if needed and stores the sequence; sendNext writes
 * one command and starts a timer, whose timeout calls sendNext again until the list ends. Incoming
 * bytes take a separate path, from the link through onBytes to the receiver. The fields commands_,
 * next_ and sending_ describe one sequence and are reset together.
 */
#include "agenda/body_scale.h"

#include "core/settings/workstation_settings.h"

#include <QLoggingCategory>

namespace vd {

namespace {
Q_LOGGING_CATEGORY(lcBodyScale, "veldesk.agenda.scale")

QByteArray line(const QByteArray& text) { return text + "\r\n"; }
}  // namespace

// For sex 0, age 9 and length 180 the variable commands are "D11", "D4 9" and "D300180".
std::vector<QByteArray> TanitaCommands(int sex, int age, int lengthCm) {
    return {
        line(QByteArray(1, char(0x1E))),
        line(sex == 0 ? "D11" : "D12"),
        line("D20"),
        line("D0001,0"),
        line("D4" + QByteArray::number(age).rightJustified(2, ' ')),
        line("D300" + QByteArray::number(lengthCm)),
        line("G1"),
        line("D?"),
    };
}

SerialLine tanitaLine() {
    SerialLine l;
    l.baudRate = kScaleBaudRate;
    l.parity = SerialLine::Parity::None;
    return l;
}

TanitaScale::TanitaScale(int port, LinkFactory makeLink, std::function<QString(int)> deviceOfPort, QObject* parent)
    : QObject(parent), port_(port), makeLink_(std::move(makeLink)), deviceOfPort_(std::move(deviceOfPort)) {
    if (!makeLink_)
        makeLink_ = [](const QString& device, const SerialLine& l) {
            return std::make_unique<SerialDevicePort>(device, l);
        };
    if (!deviceOfPort_) deviceOfPort_ = [](int n) { return ws().comPortDevice(n); };
    pause_.setSingleShot(true);
    pause_.setInterval(kScaleCommandPauseMs);
    connect(&pause_, &QTimer::timeout, this, &TanitaScale::sendNext);
}

TanitaScale::~TanitaScale() { close(); }

QString TanitaScale::device() const {
    return port_ >= 1 && port_ <= kScalePortCount ? deviceOfPort_(port_) : QString();
}

// An unfinished sequence is dropped before the port is checked, so a call that then fails has
// ended it too, with neither sent() nor failed().
int TanitaScale::SendTanitaCommands(const std::vector<QByteArray>& commands) {
    pause_.stop();
    commands_.clear();
    next_ = 0;
    sending_ = false;
    if (port_ < 1 || port_ > kScalePortCount) return kMsgScalePortNotSet;
    if (link_ && !link_->isOpen()) link_.reset();  // the line went away meanwhile
    if (!link_) {
        link_ = makeLink_(device(), tanitaLine());
        link_->setReceiver([this](const QByteArray& bytes) { onBytes(bytes); });
        if (!link_->open()) {
            // The reason is copied first because the link that holds it is destroyed below.
            reason_ = link_->errorString();
            qCWarning(lcBodyScale) << "scale port" << port_ << device() << "not opened:" << reason_;
            link_.reset();
            return kMsgScalePortNotOpened;
        }
        // What the line kept from before is no answer to these commands.
        link_->clearBuffers();
    }
    commands_ = commands;
    sending_ = true;
    // The first write happens inside this call: if it is refused, failed() is emitted and the
    // return value is still 0. An empty list emits sent() at once.
    sendNext();
    return 0;
}

void TanitaScale::sendNext() {
    if (next_ == commands_.size()) {  // the pause after the last command is over
        commands_.clear();
        next_ = 0;
        sending_ = false;
        // The state is cleared before the signal, so a connected slot can start a new sequence
        // directly.
        emit sent();
        return;
    }
    if (!link_ || !link_->write(commands_[next_])) {
        reason_ = link_ ? link_->errorString() : QString();
        qCWarning(lcBodyScale) << "scale port" << port_ << "refused a command:" << reason_;
        commands_.clear();
        next_ = 0;
        sending_ = false;
        emit failed(kMsgScaleNotSent);
        return;
    }
    ++next_;
    pause_.start();
}

// Emits no signal and may be called repeatedly; the receiver stays set for a later opening.
void TanitaScale::close() {
    pause_.stop();
    commands_.clear();
    next_ = 0;
    sending_ = false;
    if (link_) link_->close();
    link_.reset();
}

bool TanitaScale::isOpen() const { return link_ && link_->isOpen(); }

void TanitaScale::setReceiver(std::function<void(const QByteArray&)> receiver) { receiver_ = std::move(receiver); }

void TanitaScale::onBytes(const QByteArray& bytes) {
    if (!receiver_) return;  // no window shows the scale's text
    receiver_(bytes);
    emit replyArrived();
}

MessageBoxPlan TanitaScale::messagePlan(int number) const {
    MessageBoxPlan plan = planErrorMessage(number);
    // All three values are filled in by one arg() call, so a "%1" inside the system's reason is
    // not replaced in turn.
    if (number != kMsgScalePortNotSet) plan.text = plan.text.arg(QString::number(port_), device(), reason_);
    return plan;
}

}  // namespace vd
