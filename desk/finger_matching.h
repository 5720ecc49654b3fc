#pragma once
// The two ways a workstation identifies members by fingerprint without the server, chosen at
// login by UseFingerPrints and Method2:
// - the fingerprint program bridge: a configured program, started with this user's local socket
//   as its only argument, tells its results on that socket (platform/local_messages.h);
// - the built-in matching: pictures from the capture device are searched by the matcher among
//   the members' sealed templates (members/finger_templates.h).
// Both hand their results to the open screens through the finger dispatch.
#include "desk/finger_dispatch.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QProcess;

namespace vd {

class FingerCapture;
class FingerMatcher;
class LocalMessageServer;
class SecretStore;
class TData;

class FingerProgramBridge : public QObject {
    Q_OBJECT
public:
    // `messages` is the desk program's own socket; `handle` its name as the program is told it.
    FingerProgramBridge(FingerDispatch& dispatch, LocalMessageServer* messages, QObject* parent = nullptr);
    // The fingerprint program is closed with the bridge.
    ~FingerProgramBridge() override;

    // Starts `program` (no shell) with `handle` as its only argument; false when it did not start.
    // A missing program is not reported: no results arrive then.
    bool start(const QString& program, const QString& handle);
    bool running() const;

    // The program's messages: a member number (below 1 nobody), and its busy notice.
    void memberNumber(qint64 number);
    void busy();

private:
    FingerDispatch& dispatch_;
    QProcess* process_ = nullptr;
};

// The program of the bridge: the setting FingerProgram (a name without a folder is looked for
// in the program folder `appDir`; default "Finger").
QString FingerProgramPath(const QString& appDir);

struct BuiltInMatchingHooks {
    // Lets the screens repaint between the steps of a search.
    std::function<void()> processEvents;
    // A plain message box with a caption (628: the picture cannot be used).
    std::function<void(const QString& text)> showText;
};

class BuiltInFingerMatching : public QObject {
    Q_OBJECT
public:
    BuiltInFingerMatching(TData& data, SecretStore& store, FingerCapture& capture, FingerMatcher& matcher, FingerDispatch& dispatch,
                          BuiltInMatchingHooks hooks = {}, QObject* parent = nullptr);

    // Hands the matcher the templates as stored now and starts capturing on every reader.
    void start();
    // Reads the templates again (after an enrolment or a delete).
    void reloadTemplates();

    // The next picture is enrolled for `member` instead of searched. `done` is told whether a
    // template was stored (false: the picture could not be used, or the key is damaged).
    void beginEnrolment(int member, std::function<void(bool stored)> done);
    bool enrolling() const { return enrolMember_ > 0; }

    // TUareU's OnImageCaptured and TFiss's OnFoundData.
    void imageCaptured(const QByteArray& picture, int readerIndex);
    void foundData(int count, const QString& data);

    bool busy() const { return busy_; }

private:
    void enrolPicture(const QByteArray& picture);
    void events() const;

    TData& data_;
    SecretStore& store_;
    FingerCapture& capture_;
    FingerMatcher& matcher_;
    FingerDispatch& dispatch_;
    BuiltInMatchingHooks hooks_;
    bool busy_ = false;         // Busy
    bool firstSearch_ = false;  // FirstSearch
    bool told_ = false;         // the search at hand has told its outcome
    int enrolMember_ = 0;
    std::function<void(bool)> enrolDone_;
};

// The digits of a matcher's text in their order ("M-00123x" gives "00123").
QString FingerDataDigits(const QString& data);

}  // namespace vd
