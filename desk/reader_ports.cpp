#include "desk/reader_ports.h"
#include "desk/tgym_keys.h"

#include "core/settings/workstation_settings.h"
#include "desk/desk_log.h"
#include "desk/reader_dispatch.h"
#include "platform/feig_reader.h"
#include "platform/one_wire.h"
#include "platform/serial_handshake.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>
#include <QTimer>

namespace vd {

ReaderPortSettings ReaderPortSettings::workstation() {
    const WorkstationSettings& w = ws();
    ReaderPortSettings s;
    s.SwipePort = {w.SwipePort, w.SwipePort2, w.SwipePort3, w.SwipePort4};
    s.Barcodeport = w.Barcodeport;
    s.TransponderSerPort = w.TransponderSerPort;
    s.TransponderSerPort2 = w.TransponderSerPort2;
    s.TechnogymPort = w.TechnogymPort;
    s.DisplayPort = w.DisplayPort;
    s.TransponderPort = w.TransponderPort;
    s.TransReaderBr = w.TransReaderBr;
    s.Megalock = w.Megalock;
    s.SwipeAsKey = w.SwipeAsKey;
    s.DallasChipPort = w.DallasChipPort;
    s.DallasPortType = w.DallasPortType;
    return s;
}

int transponderBaudRate(int setting) {
    static const int rates[] = {2400, 4800, 9600, 19200, 38400};
    return setting >= 0 && setting <= 4 ? rates[setting] : 9600;
}

ReaderPorts::ReaderPorts(ReaderDispatch& dispatch, ReaderPortSettings settings, QObject* parent)
    : QObject(parent), dispatch_(dispatch), settings_(std::move(settings)) {
    if (!settings_.portName) settings_.portName = [](int n) { return ws().comPortDevice(n); };
}

ReaderPorts::~ReaderPorts() = default;

void ReaderPorts::setSettings(ReaderPortSettings settings) {
    settings_ = std::move(settings);
    if (!settings_.portName) settings_.portName = [](int n) { return ws().comPortDevice(n); };
}

QStringList ReaderPorts::heldDevices() const {
    QStringList out;
    for (const QSerialPort* p : ports_)
        if (p->isOpen()) out << p->property("device").toString();
    if (feig_ && feigOpen_ && settings_.TransponderPort > 0) out << settings_.portName(settings_.TransponderPort);
    return out;
}

void ReaderPorts::releaseDevice(const QString& device) {
    for (auto it = ports_.begin(); it != ports_.end();) {
        if ((*it)->property("device").toString() == device) {
            (*it)->close();
            (*it)->deleteLater();
            it = ports_.erase(it);
        } else {
            ++it;
        }
    }
}

QByteArray AskTransponderIdentity(const QString& device, int baudRate, int timeoutMs) {
    QSerialPort p(device);
    if (!p.open(QIODevice::ReadWrite)) {
        qCInfo(lcDesk) << "transponder reader port" << device << "not opened:" << p.errorString();
        return {};
    }
    p.setBaudRate(baudRate);
    p.setParity(QSerialPort::EvenParity);
    p.clear();
    p.write(TransponderIdentityRequest());
    p.waitForBytesWritten(100);
    QByteArray answer;
    QElapsedTimer t;
    t.start();
    while (answer.size() < 5 && t.elapsed() < timeoutMs && p.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - t.elapsed()))))
        answer += p.read(5 - answer.size());
    p.close();
    return answer;
}

QSerialPort* ReaderPorts::port(const QString& component) const {
    for (QSerialPort* p : ports_)
        if (p->objectName() == component) return p;
    return nullptr;
}

void ReaderPorts::closePort(const QString& component) {
    if (QSerialPort* old = port(component)) {
        old->close();
        ports_.erase(std::find(ports_.begin(), ports_.end(), old));
        old->deleteLater();
    }
}

QSerialPort* ReaderPorts::openPort(const QString& component, int comPort) {
    closePort(component);
    if (comPort <= 0) return nullptr;
    const QString device = settings_.portName(comPort);
    auto* p = new QSerialPort(device, this);
    p->setObjectName(component);
    p->setProperty("device", device);
    p->setBaudRate(component == QLatin1String("CommTGym") ? 57600 : 9600);
    if (!p->open(QIODevice::ReadWrite)) {
        qCWarning(lcDesk) << "reader port" << component << "COM" << comPort << "not opened:" << p->errorString();
        delete p;
        return nullptr;
    }
    // The line settings of each device (9600 baud, 8N1 unless said otherwise).
    // The serial code readers pace their output with XON/XOFF besides RTS/CTS.
    const bool codeReader = component.startsWith(QLatin1String("CommTrans"));
    const bool handshake = component.startsWith(QLatin1String("CommSwipe"), Qt::CaseInsensitive) ||
                           component == QLatin1String("CommBarcode") || codeReader;
    if (codeReader) {
        if (!setHardwareAndSoftwareHandshake(*p)) qCWarning(lcDesk) << "reader port" << component << "keeps its handshake: XON/XOFF not set";
    } else if (handshake) {
        p->setFlowControl(QSerialPort::HardwareControl);
    }
    if (component == QLatin1String("CommTGym") || component == QLatin1String("CommDisplay")) p->setDataTerminalReady(false);
    ports_.push_back(p);
    return p;
}

void ReaderPorts::OpenReaderPorts() {
    // The transponder timer keeps its port open between ticks: it is let go here, and its next
    // poll opens it again on the device and at the speed set now (or not at all without a port).
    closePort(QStringLiteral("COMM"));
    poll_ = TransponderPoll();
    reopenWait_ = 0;
    if (QSerialPort* p = openPort(QStringLiteral("CommTrans"), settings_.TransponderSerPort))
        connect(p, &QSerialPort::readyRead, this, [this, p] { dispatch_.transData(p->readAll()); });
    if (QSerialPort* p = openPort(QStringLiteral("CommDisplay"), settings_.DisplayPort); p && showPoleDisplayWelcome)
        showPoleDisplayWelcome(p);
    if (QSerialPort* p = openPort(QStringLiteral("CommTrans2"), settings_.TransponderSerPort2))
        connect(p, &QSerialPort::readyRead, this, [this, p] { dispatch_.trans2Data(p->readAll()); });
    if (QSerialPort* p = openPort(QStringLiteral("CommTGym"), settings_.TechnogymPort))
        connect(p, &QSerialPort::readyRead, this, [this, p] { dispatch_.tgymData(p->readAll(), &writePending); });
    static const char* swipeNames[] = {"CommSwipe", "CommSwipe2", "CommSwipe3", "COMMSwipe4"};
    for (int i = 0; i < 4; ++i) {
        if (QSerialPort* p = openPort(QLatin1String(swipeNames[i]), settings_.SwipePort[i]))
            connect(p, &QSerialPort::readyRead, this, [this, p, i] { dispatch_.swipeData(i + 1, p->readAll()); });
    }
    if (QSerialPort* p = openPort(QStringLiteral("CommBarcode"), settings_.Barcodeport))
        connect(p, &QSerialPort::readyRead, this, [this, p] { dispatch_.barcodeData(p->readAll()); });
    if (oneWire_ && settings_.DallasChipPort > 0 && !timerDallas_) {
        timerDallas_ = new QTimer(this);
        timerDallas_->setObjectName(QStringLiteral("TimerDallas"));
        connect(timerDallas_, &QTimer::timeout, this, &ReaderPorts::TimerDallasTimer);
        timerDallas_->start(1000);
    }
    if (settings_.Megalock) {
        DeleteTransponderReader();
        if (feig_ && settings_.TransponderPort > 0) feigOpen_ = feig_->open(settings_.TransponderPort);
    }
}

void ReaderPorts::DeleteTransponderReader() {
    if (feig_ && feigOpen_) feig_->close();
    feigOpen_ = false;
}

QByteArray ReaderPorts::transponderRequest(const QByteArray& request, int answerBytes) {
    QSerialPort* p = openPort(QStringLiteral("COMM"), settings_.TransponderPort);
    if (!p) return {};
    p->setBaudRate(transponderBaudRate(settings_.TransReaderBr));
    p->setParity(QSerialPort::EvenParity);
    // An answer to the timer's last ask may still wait in the line: it is not this request's.
    p->clear(QSerialPort::Input);
    p->write(WithXorChecksum(request));
    p->waitForBytesWritten(100);
    QThread::msleep(50);
    QByteArray answer;
    while (answer.size() < answerBytes && p->waitForReadyRead(100)) answer += p->read(answerBytes - answer.size());
    answer += p->read(answerBytes - answer.size());
    return answer;
}

std::int64_t ReaderPorts::ReadTransponderKey() {
    if (settings_.SwipeAsKey) return askForSwipe ? askForSwipe() : 0;
    if (!settings_.Megalock) {
        if (settings_.TransponderPort < 0) {
            if (noReader) noReader();
            return 0;
        }
        if (!TransponderSelectAccepted(transponderRequest(QByteArray::fromHex("060001000200"), 6))) return 0;
        return TransponderCodeFromAnswer(transponderRequest(QByteArray::fromHex("04000200"), 13));
    }
    if (!feig_ || !feigOpen_) {
        if (noReader) noReader();
        return 0;
    }
    return feigKey(true);
}

std::int64_t ReaderPorts::feigKey(bool logEmpty) {
    QByteArray state(64, '\0'), data(64, '\0');
    if (feig_->pollState(state) != 0) {
        if (logEmpty) qCInfo(lcDesk) << "FEIG reader:" << feig_->lastState();
        return 0;
    }
    if (const int error = feig_->pollData(data); error != 0) {
        qCInfo(lcDesk) << "FEIG reader error" << error;
        return 0;
    }
    megalock_ = DecodeMegalockKey(state);
    return FeigSerialNumber(data);
}

std::int64_t ReaderPorts::PollTransponderKey() {
    if (settings_.SwipeAsKey) return 0;  // a swipe reaches the screens through its own port
    // An empty reader is the usual state at every tick: not logged.
    if (settings_.Megalock) return feig_ && feigOpen_ ? feigKey(false) : 0;
    if (settings_.TransponderPort <= 0) {
        closePort(QStringLiteral("COMM"));  // no reader set: no device held for one
        return 0;
    }
    QSerialPort* p = port(QStringLiteral("COMM"));
    if (!p || !p->isOpen() || !p->property("polled").toBool()) {
        // The port is kept open between ticks; a port that cannot be opened is tried again
        // after a while rather than at every tick.
        if (reopenWait_ > 0) {
            --reopenWait_;
            return 0;
        }
        p = openPort(QStringLiteral("COMM"), settings_.TransponderPort);
        if (!p) {
            reopenWait_ = 30;
            return 0;
        }
        p->setBaudRate(transponderBaudRate(settings_.TransReaderBr));
        p->setParity(QSerialPort::EvenParity);
        p->setProperty("polled", true);
        poll_ = TransponderPoll();
        connect(p, &QSerialPort::readyRead, this, [this, p] {
            if (const QByteArray next = poll_.feed(p->readAll()); !next.isEmpty()) p->write(next);
        });
    }
    if (const QByteArray next = poll_.feed(p->readAll()); !next.isEmpty()) p->write(next);
    const std::int64_t code = poll_.take();
    p->write(poll_.start());
    return code;
}

void ReaderPorts::DropTransponderPoll() { poll_ = TransponderPoll(); }

void ReaderPorts::TimerDallasTimer() {
    if (settings_.DallasChipPort <= 0 || !oneWire_) return;
    if (!oneWire_->startSession(settings_.DallasChipPort, settings_.DallasPortType)) return;
    if (!buttonPresent_) {
        if (const auto rom = oneWire_->nextRom()) {
            if (const auto code = IButtonCode(*rom)) {
                buttonPresent_ = true;
                dispatch_.iButton(*code);
            }
        }
    } else if (oneWire_->stillPresent()) {
        buttonMissCount_ = 0;
    } else if (++buttonMissCount_ > 5) {
        buttonMissCount_ = 0;
        buttonPresent_ = false;
    }
    oneWire_->endSession();
}

bool ReaderPorts::tgymPortOpen() const {
    const QSerialPort* p = port(QStringLiteral("CommTGym"));
    return p && p->isOpen();
}

bool ReaderPorts::writeTGymKey(const QByteArray& key) {
    QSerialPort* p = port(QStringLiteral("CommTGym"));
    if (!p || !p->isOpen()) return false;
    const QByteArray frame = TGymWriteFrame(dispatch_.tgymStation(), key);
    if (p->write(frame) != frame.size()) return false;
    p->flush();
    writePending = true;
    return true;
}

}  // namespace vd
