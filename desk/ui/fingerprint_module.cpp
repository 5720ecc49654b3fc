/*
 * Ties the fingerprint devices to the desk's screens, the login moments and the member page's
 * buttons. The KELVO setting uses a server client; UseFingerPrints uses a separate fingerprint
 * program when Method2 is set, else the built-in matching, and the two settings are independent.
 * All three ways get the same finger dispatch, whose screen entries are filled first. Installing
 * the window mainly registers callbacks; the devices start at the MainWindow login moment. The
 * module owns the client, the bridge and the matching, while other code reaches the client and the
 * matching through program-wide pointers that the destructor clears.
 */
#include "desk/ui/fingerprint_module.h"

#include "core/db/data_module.h"
#include "core/db/error_log.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/login.h"
#include "desk/checkin_support.h"
#include "desk/desk_log.h"
#include "desk/finger_dispatch.h"
#include "desk/finger_matching.h"
#include "desk/finger_server.h"
#include "desk/fingerprint_hooks.h"
#include "desk/reader_access.h"
#include "desk/reader_frame_module.h"
#include "desk/self_checkin.h"
#include "desk/ui/manual_access_form.h"
#include "desk/ui/search_by_finger_form.h"
#include "desk/ui/self_checkin_form.h"
#include "members/finger_templates.h"
#include "members/kelvo_fingers.h"
#include "members/ui/member_finger_hooks.h"
#include "members/ui/member_page.h"
#include "platform/finger_reader.h"
#include "platform/local_messages.h"
#include "platform/secret_store.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QToolButton>

namespace vd {

namespace {
constexpr int kCaptionSearchByFinger = 1661;
constexpr int kMsgFingerStored = 7264;
constexpr int kMsgFingerNotStored = 7265;
constexpr int kMsgDeleteFingers = 315;
constexpr int kMsgFingersNotDeleted = 7266;

// Does not own the matching: the module does. Null until the built-in matching is made at a login.
BuiltInFingerMatching* gMatching = nullptr;

// A static inside the function exists from its first use, so the factory can be set at any point
// of the start-up. It is returned by reference so that setProgramFingerDevices can assign to it.
std::function<std::unique_ptr<FingerCapture>()>& captureFactory() {
    static std::function<std::unique_ptr<FingerCapture>()> f;
    return f;
}
std::function<std::unique_ptr<FingerMatcher>()>& matcherFactory() {
    static std::function<std::unique_ptr<FingerMatcher>()> f;
    return f;
}

void showPlainText(const QString& text) {
    MessageBoxPlan plan;
    plan.show = true;
    plan.kind = MessageBoxKind::Information;
    plan.text = text;
    ShowMessagePlan(plan);
}

// The desk's own screens in the finger dispatch.
void listDeskScreens(FingerScreens& s) {
    // Each entry pairs a test with an action. The actions use the screen's pointer unchecked, so
    // `take` may be called only when `open` has just returned true. Screens are looked up at each
    // call, so one opened or closed later is handled too.
    s.checkinByNumber.open = [] { return TfrmCheckin::instance() != nullptr; };
    s.checkinByNumber.take = [](const QString& number) { TfrmCheckin::instance()->logic().CheckinByNumber(number, QString()); };
    s.checkinRefusal.open = s.checkinByNumber.open;
    s.checkinRefusal.take = [](int code) { TfrmCheckin::instance()->logic().ShowCheckinRefusal(code); };
    s.checkinBusyGreeting.open = s.checkinByNumber.open;
    // The next display of the screen writes its own greeting again, in its own colour.
    s.checkinBusyGreeting.take = [](const QString& text) {
        // The label shows rich text here, so the greeting is escaped first: "A & B" becomes "A
        // &amp; B" and a "<" is shown instead of starting a tag.
        if (auto* hello = TfrmCheckin::instance()->findChild<QLabel*>(QStringLiteral("LbHello")))
            hello->setText(QStringLiteral("<font color=\"#ff0000\">%1</font>").arg(text.toHtmlEscaped()));
    };
    // Being open is not enough: a desk behind another window does not take the finger, so its
    // member does not change unseen.
    s.manualAccessShowMember.open = [] {
        TfrmManAccess* desk = TfrmManAccess::instance();
        return desk && desk->isActiveWindow();
    };
    s.manualAccessShowMember.take = [](const QString& number) { TfrmManAccess::instance()->ShowMember(number); };
    s.searchByFinger.open = [] { return openSearchByFinger() != nullptr; };
    s.searchByFinger.take = [](int number) { openSearchByFinger()->ShowFingerMember(number); };
    s.searchByFingerNotFound.open = s.searchByFinger.open;
    s.searchByFingerNotFound.take = [] { openSearchByFinger()->ShowFingerNotFound(); };
}
}  // namespace

// Call this before the MainWindow login moment, where the factories are used once; a later call
// does not change a matching already made. An empty function selects the simulated device.
void setProgramFingerDevices(std::function<std::unique_ptr<FingerCapture>()> capture,
                             std::function<std::unique_ptr<FingerMatcher>()> matcher) {
    captureFactory() = std::move(capture);
    matcherFactory() = std::move(matcher);
}

BuiltInFingerMatching* programFingerMatching() { return gMatching; }

FingerprintFrameModule::FingerprintFrameModule(std::function<NetworkRelay*()> relay) : relay_(std::move(relay)) {}

// The two pointers are cleared only while they still point to this module's objects, so those of
// another module stay. The client hooks are emptied because their lambdas hold `this`; it happens
// here, before the members themselves are destroyed.
FingerprintFrameModule::~FingerprintFrameModule() {
    if (programFingerServer() == client_.get()) setProgramFingerServer(nullptr);
    if (gMatching == matching_.get()) gMatching = nullptr;
    FingerprintClientHooks& h = fingerprintClientHooks();
    h = FingerprintClientHooks{};
}

void FingerprintFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    MemberContext* member = &context.member;
    const QString runtimeFolder = context.runtimeFolder;
    listDeskScreens(programFingerDispatch().screens());

    // The identification requests of the desk's screens.
    FingerprintClientHooks& hooks = fingerprintClientHooks();
    // Both tests are needed: the client may not exist yet, and one made earlier stays alive after
    // KELVO is switched off.
    hooks.activateMatching = [this](int x, int y) {
        if (client_ && ws().KELVO) client_->ActivateFingerprintMatching(x, y);
    };
    hooks.deactivate = [this] {
        if (client_ && ws().KELVO) client_->DeactivateFingerprintReader();
    };

    // The refreshed buttons of the member page once a finger is stored for its member.
    const auto refreshMemberPage = [owner] {
        if (auto* page = owner->findChild<TMemberPage*>()) page->UpdateCardButtons();
    };

    // Makes the client and publishes it. It gets callbacks instead of the screens themselves, so
    // the current member and the member page are looked up when they are needed.
    auto makeClient = [this, &data, member, refreshMemberPage] {
        FingerServerHooks h;
        h.currentMember = [member] { return member->current(); };
        h.showMessage = [](const QString& text) { AskYesNo(text, true); };
        h.enrolled = [refreshMemberPage](int) { refreshMemberPage(); };
        h.accessHooks = [&data, relay = relay_] { return programReaderAccessHooks(data, relay); };
        h.raiseScreens = [] {
            // If a window of this program is already active, staff are working in it and keep the
            // focus. Only when the program is in the background does the check-in screen come
            // forward.
            if (QApplication::activeWindow()) return;
            if (TfrmCheckin* checkin = TfrmCheckin::instance()) {
                checkin->raise();
                checkin->activateWindow();
            }
        };
        h.debug = [](const QString& line) { WriteDebugKELVO(line); };
        client_ = std::make_unique<FingerServerClient>(data, FingerServerSettings::workstation(), programFingerDispatch(), std::move(h));
        setProgramFingerServer(client_.get());
    };

    // Connects with the settings as they are now, the client made the first time.
    connectClient_ = [this, makeClient] {
        if (!ws().KELVO) return;
        if (!client_) makeClient();
        else client_->setSettings(FingerServerSettings::workstation());
        client_->ConnectFingerprintServer();
    };
    hooks.reconnect = [this] { connectClient_(); };
    // The general settings may have changed the server's address or switched it on.
    context.commands.addAfter(QStringLiteral("gsOld"), [this] { connectClient_(); });

    // The search-by-finger button beside the screens' buttons, there while the server is used;
    // its command (the identification window, then the search window) is the KELVO module's.
    QToolButton* btKELVO = nullptr;
    // Without the panel or its layout no button is made and btKELVO stays null, which the login
    // step checks.
    if (auto* panel = frame.findChild<QFrame*>(QStringLiteral("anbHotScreens")); panel && panel->layout()) {
        btKELVO = new QToolButton(panel);
        btKELVO->setObjectName(QStringLiteral("btKELVO"));
        btKELVO->setText(GetCaption(kCaptionSearchByFinger));
        btKELVO->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        btKELVO->setMinimumHeight(48);
        btKELVO->setVisible(false);
        // Goes in before the last item: with 5 items the index is 4. An empty layout would give
        // -1, which qMax raises to 0.
        if (auto* box = qobject_cast<QBoxLayout*>(panel->layout())) box->insertWidget(qMax(0, box->count() - 1), btKELVO);
        else panel->layout()->addWidget(btKELVO);
        CommandTable* commands = &context.commands;
        QObject::connect(btKELVO, &QToolButton::clicked, owner, [commands] { commands->run(QStringLiteral("btKELVO")); });
    }

    context.login.add(LoginMoment::MainWindow, [this, &data, owner, btKELVO, runtimeFolder] {
        if (btKELVO) btKELVO->setVisible(ws().KELVO);
        connectClient_();
        // A further login must not start a second program or matching, so an existing one ends the
        // step here; the server connection above is still renewed each time.
        if (!ws().UseFingerPrints || bridge_ || matching_) return;
        if (ws().Method2) {
            bridge_ = std::make_unique<FingerProgramBridge>(programFingerDispatch(), owner->localMessages());
            bridge_->start(FingerProgramPath(data.AppDir), localMessageHandle(runtimeFolder, QString::fromLatin1(kDeskEndpoint)));
            return;
        }
        // The first pair of brackets fetches the stored factory, the second runs it. The matching
        // gets these objects without owning them, so the module makes them first and keeps them.
        capture_ = captureFactory() ? captureFactory()() : std::make_unique<SimulatedFingerCapture>(QStringList{});
        matcher_ = matcherFactory() ? matcherFactory()() : std::make_unique<SimulatedFingerMatcher>();
        BuiltInMatchingHooks mh;
        // Timers and repaints go on while the matching works, but clicks and keys wait, so staff
        // cannot start another action in the middle of it.
        mh.processEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
        mh.showText = showPlainText;
        matching_ = std::make_unique<BuiltInFingerMatching>(data, SecretStore::installation(), *capture_, *matcher_, programFingerDispatch(),
                                                            std::move(mh));
        gMatching = matching_.get();
        matching_->start();
    });
    context.login.add(LoginMoment::ProgramEnd, [this] {
        bridge_.reset();  // closes the fingerprint program
    });

    // The member page's buttons: the server when it is used, else the built-in matching.
    MemberFingerHooks& page = data.hooks().get<MemberFingerHooks>();
    // Tries the server first, then the built-in matching, and shows a message when neither is in
    // use. With the fingerprint program alone there is no enrolment from this page.
    const auto enrol = [this, &data, refreshMemberPage](QWidget*, int number, bool again) {
        if (client_ && ws().KELVO) {
            client_->setReEnrol(again, number);
            QString kelvoId;
            if (again) {
                // Only a repeated enrolment looks up the person's id. A failed read is logged and
                // the enrolment goes on with an empty id, as a first one does.
                try {
                    kelvoId = KelvoIdOfMember(data, number);
                } catch (const DbError& e) {
                    logError(e, lcDesk(), QStringLiteral("the member's fingerprint person was not read"));
                }
            }
            client_->ActivateFingerprintEnrolment(kelvoId);
            return;
        }
        if (matching_) {
            // The result arrives through this callback, so the message and the button refresh
            // belong inside it and not after the call.
            matching_->beginEnrolment(number, [refreshMemberPage](bool stored) {
                ShowInfoMessage(stored ? kMsgFingerStored : kMsgFingerNotStored);
                refreshMemberPage();
            });
            return;
        }
        ShowInfoMessage(501);
    };
    page.enrol = [enrol](QWidget* w, int number) { enrol(w, number, false); };
    page.reEnrol = [enrol](QWidget* w, int number) { enrol(w, number, true); };
    page.remove = [this, &data](QWidget*, int number) {
        // Checked before the question, so staff are not asked to confirm a deletion that nothing
        // here can carry out.
        if (!(client_ && ws().KELVO) && !matching_) {
            ShowInfoMessage(501);
            return;
        }
        if (ConfirmDeleteMessage(kMsgDeleteFingers) != 6) return;
        try {
            if (client_ && ws().KELVO) {
                // The id is read and the cleanup sent before the member's own records are deleted,
                // since the id may not be readable afterwards. An empty id sends nothing to the
                // server, but the deletion still runs.
                const QString kelvoId = KelvoIdOfMember(data, number);
                if (!kelvoId.isEmpty()) client_->SendFingerprintCleanup(kelvoId);
                DeleteKelvoFingers(data, number);
            }
            // Not an else: with both ways in use the fingers are deleted from both. The reload
            // follows the deletion so that the running matching drops the templates it had loaded;
            // if the deletion throws, the reload is skipped and the error message appears.
            if (matching_) {
                DeleteFingerTemplates(data, number);
                matching_->reloadTemplates();
            }
        } catch (const DbError& e) {
            logError(e, lcDesk(), QStringLiteral("the member's fingerprints were not deleted"));
            ShowErrorMessage(kMsgFingersNotDeleted);
        }
    };
}

}  // namespace vd
