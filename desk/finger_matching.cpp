/*
 * Feeds one FingerDispatch from two sources of fingerprint results. FingerProgramBridge runs an
 * outside program and forwards the numbers and busy notices that arrive through the
 * LocalMessageServer. BuiltInFingerMatching lets the matcher search each captured picture among
 * the stored templates and passes on what foundData reports, with firstSearch_ and told_
 * coordinating the two. An enrolment announced by beginEnrolment takes the next picture in place
 * of a search.
 */
#include "desk/finger_matching.h"

#include "core/db/data_module.h"
#include "core/db/error_log.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "desk/desk_log.h"
#include "members/finger_templates.h"
#include "platform/finger_reader.h"
#include "platform/local_messages.h"
#include "platform/secret_store.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace vd {

// Keeps ASCII digits only, leading zeros included: "M-00042" becomes "00042".
QString FingerDataDigits(const QString& data) {
    QString digits;
    for (const QChar c : data)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    return digits;
}

QString FingerProgramPath(const QString& appDir) {
    QString program = ws().FingerProgram;
    if (program.isEmpty()) program = QStringLiteral("Finger");
    // A relative name is resolved against appDir, not the current working directory.
    if (QFileInfo(program).isAbsolute()) return program;
    return QDir(appDir).filePath(program);
}

FingerProgramBridge::FingerProgramBridge(FingerDispatch& dispatch, LocalMessageServer* messages, QObject* parent)
    : QObject(parent), dispatch_(dispatch) {
    // Without a message server the program can still be started, but no results reach this object.
    if (messages) {
        connect(messages, &LocalMessageServer::fingerMemberReceived, this, &FingerProgramBridge::memberNumber);
        connect(messages, &LocalMessageServer::fingerBusyReceived, this, &FingerProgramBridge::busy);
    }
}

FingerProgramBridge::~FingerProgramBridge() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->terminate();
        // The program gets two seconds to end by itself before it is killed, so closing can take
        // about three seconds in all.
        if (!process_->waitForFinished(2000)) process_->kill();
        process_->waitForFinished(1000);
    }
}

bool FingerProgramBridge::start(const QString& program, const QString& handle) {
    if (!process_) process_ = new QProcess(this);
    process_->setProgram(program);
    process_->setArguments({handle});
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->start();
    // Blocks the caller for up to three seconds.
    const bool started = process_->waitForStarted(3000);
    if (!started) qCInfo(lcDesk) << "the fingerprint program did not start";
    return started;
}

bool FingerProgramBridge::running() const { return process_ && process_->state() == QProcess::Running; }

void FingerProgramBridge::memberNumber(qint64 number) {
    // Zero and negative numbers mean that nobody was identified.
    if (number >= 1) dispatch_.found(QString::number(number), FingerSource::Program);
    else dispatch_.notFound(FingerSource::Program);
}

void FingerProgramBridge::busy() { dispatch_.showBusy(GetCaption(744)); }

BuiltInFingerMatching::BuiltInFingerMatching(TData& data, SecretStore& store, FingerCapture& capture, FingerMatcher& matcher,
                                             FingerDispatch& dispatch, BuiltInMatchingHooks hooks, QObject* parent)
    : QObject(parent), data_(data), store_(store), capture_(capture), matcher_(matcher), dispatch_(dispatch), hooks_(std::move(hooks)) {
    connect(&capture_, &FingerCapture::imageCaptured, this,
            [this](const QByteArray& picture, int index, const QString&) { imageCaptured(picture, index); });
    connect(&matcher_, &FingerMatcher::foundData, this, &BuiltInFingerMatching::foundData);
}

void BuiltInFingerMatching::events() const {
    if (hooks_.processEvents) hooks_.processEvents();
}

void BuiltInFingerMatching::reloadTemplates() {
    std::vector<MatcherTemplate> templates;
    try {
        // Member 42 becomes "M-00042". FingerDataDigits takes the number out of such a text again,
        // so the prefix must not contain digits.
        for (const FingerTemplate& t : ReadFingerTemplates(data_, store_))
            templates.push_back({QStringLiteral("M-%1").arg(t.memberNumber, 5, 10, QLatin1Char('0')), t.data});
    } catch (const DbError& e) {
        logError(e, lcDesk(), QStringLiteral("the fingerprint templates were not read"));
    }
    // Also runs after a failed read, so the matcher's previous set is replaced even then.
    matcher_.setTemplates(std::move(templates));
}

void BuiltInFingerMatching::start() {
    reloadTemplates();
    // Readers count from 1 here, while matcher_.search is given the index less one.
    for (int i = 1; i <= capture_.readerCount(); ++i) {
        const QString name = capture_.readerName(i);
        events();
        capture_.startCapture(name, i);
    }
}

// Only notes the request; the next picture handled completes it. A second call before that
// replaces the first, whose callback is then not called.
void BuiltInFingerMatching::beginEnrolment(int member, std::function<void(bool)> done) {
    enrolMember_ = member;
    enrolDone_ = std::move(done);
}

void BuiltInFingerMatching::enrolPicture(const QByteArray& picture) {
    const int member = enrolMember_;
    // Both fields are cleared before any work, so the callback may begin another enrolment without
    // its request being wiped.
    auto done = std::move(enrolDone_);
    enrolMember_ = 0;
    enrolDone_ = nullptr;
    bool stored = false;
    const QByteArray tmpl = matcher_.makeTemplate(picture);
    // An empty template stores nothing, and the callback gets false.
    if (!tmpl.isEmpty()) {
        try {
            StoreFingerTemplate(data_, store_, member, tmpl);
            stored = true;
        } catch (const SecretStoreError&) {
            // The key's problem is the installation's; the template itself is not logged.
            qCWarning(lcDesk) << "a fingerprint template was not stored: the installation's key cannot be used";
        } catch (const DbError& e) {
            logError(e, lcDesk(), QStringLiteral("a fingerprint template was not stored"));
        }
    }
    // The matcher searches its own set, so the new finger is found only after a reload.
    if (stored) reloadTemplates();
    if (done) done(stored);
}

void BuiltInFingerMatching::imageCaptured(const QByteArray& picture, int readerIndex) {
    // events() can deliver another picture while a search is under way; it is dropped, not queued.
    if (busy_) return;
    if (enrolMember_ > 0) {
        enrolPicture(picture);
        return;
    }
    busy_ = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{busy_};
    events();
    matcher_.setPicture(picture);
    // Both flags are set before search(), because foundData changes them while the search runs.
    firstSearch_ = true;
    told_ = false;
    events();
    dispatch_.showBusy(GetCaption(744));
    int r = matcher_.search(readerIndex - 1);
    firstSearch_ = false;
    // On a first miss foundData(0) only clears firstSearch_, so told_ is still false and the
    // second search runs. If that one misses through foundData(0), told_ becomes true and nobody
    // is reported there; if it returns 0 without a report, the notFound below does it. Either way
    // the screens hear of the miss once.
    if (r == 0 && !told_) {
        // The first search's miss was not told: the matcher looks once more.
        matcher_.refresh();
        matcher_.setPicture(picture);
        r = matcher_.search(readerIndex - 1);
        if (r == 0 && !told_) dispatch_.notFound(FingerSource::Program);
    }
    // One destination takes this result: the check-in screen, else the kiosk, else the text hook.
    if (r == -1) {
        if (dispatch_.screens().checkinRefusal.offer(1)) return;
        if (dispatch_.screens().kioskReset.offer()) return;
        if (hooks_.showText) hooks_.showText(GetCaption(628));
    }
}

void BuiltInFingerMatching::foundData(int count, const QString& data) {
    if (count > 0) {
        firstSearch_ = false;
        told_ = true;
        events();
        // A template text without a member number (no digits, or only zeros) names nobody.
        const QString number = FingerDataDigits(data);
        // Digits too long for a 64-bit number also convert to 0 and count as nobody.
        if (number.toLongLong() > 0)
            dispatch_.found(number, FingerSource::Program);
        else
            dispatch_.notFound(FingerSource::Program);
    } else if (firstSearch_) {
        // The first miss is kept quiet, which leaves told_ false and lets imageCaptured search
        // again.
        firstSearch_ = false;
    } else {
        told_ = true;
        dispatch_.notFound(FingerSource::Program);
    }
}

}  // namespace vd
