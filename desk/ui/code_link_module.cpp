/*
 * Opens the dialogs that link a card or key to a member or staff member, and routes what the
 * desk's readers deliver to the dialog that is open. install sets the staff list's hook and the
 * dispatch entries, and installWindow gives the member page its link screen. Both build the
 * dialogs with a CodeLinkDesk from programDesk.
 */
#include "desk/ui/code_link_module.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/error_log.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/ui/users_list.h"
#include "desk/desk_log.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_frame_module.h"
#include "desk/reader_ports.h"
#include "desk/ui/swipe_forms.h"
#include "members/ui/member_page.h"

namespace vd {

namespace {
// The ports are looked up at each call, not captured. Without ports, reading gives 0 and writing
// gives false, so the dialogs need no check of their own.
CodeLinkDesk programDesk() {
    CodeLinkDesk desk;
    desk.readKey = []() -> std::int64_t {
        ReaderPorts* ports = deskReaderPorts();
        return ports ? ports->ReadTransponderKey() : 0;
    };
    desk.keys.writeKey = [](const QByteArray& key) {
        ReaderPorts* ports = deskReaderPorts();
        return ports && ports->writeTGymKey(key);
    };
    desk.keys.confirm = [](int question) { return ConfirmMessage(question) == mrYes; };
    desk.keys.today = [] { return QDate::currentDate(); };
    return desk;
}
}  // namespace

void connectCodeLinkScreens(ReaderScreens& s, TData& data) {
    // These tests guard the handlers below, which use current() unchecked; the dispatch has to ask
    // the test before calling the handler.
    const auto member = [] { return TfrmSwipe::current() != nullptr; };
    const auto staff = [] { return TfrmSwipeUser::current() != nullptr; };
    s.cardLink = {member, [](std::int64_t code) { TfrmSwipe::current()->LinkCode(code); }};
    s.staffCardLink = {staff, [](QString code) { TfrmSwipeUser::current()->LinkCode(code); }};
    s.cardLinkKey = {member, [](std::int64_t) { TfrmSwipe::current()->WriteKey(); }};
    s.staffCardLinkKey = {staff, [](std::int64_t) { TfrmSwipeUser::current()->WriteKey(); }};
    s.cardLinkWriteStatus = {member, [](int status) { TfrmSwipe::current()->ShowWriteStatus(status); }};
    s.staffCardLinkWriteStatus = {staff, [](int status) { TfrmSwipeUser::current()->ShowWriteStatus(status); }};
    // The screens keep this pointer, so data must outlive them.
    TData* d = &data;
    s.keyAccepted = [d](std::int64_t number, const QByteArray& key) {
        try {
            RenewMemberKeyAtCheckin(*d, number, key, QDate::currentDate(), [](const QByteArray& k) {
                ReaderPorts* ports = deskReaderPorts();
                return ports && ports->writeTGymKey(k);
            });
        } catch (const DbError& e) {
            // A database error ends here as a log entry with the number, so a failed renewal
            // doesn't break off the check-in that reported the key.
            logError(e, lcDesk(), QStringLiteral("the key %1 was not renewed").arg(number));
        }
    };
}

void CodeLinkFrameModule::install(AppContext& context) {
    TData& data = context.data;
    data.hooks().get<UsersListScreens>().linkCode = [&data](QWidget* owner, int userNumber) {
        TfrmSwipeUser dialog(data, userNumber, programDesk(), owner);
        dialog.exec();
    };
    // Without a dispatch the reader entries stay unset, but the staff list can still open its
    // dialog.
    if (ReaderDispatch* dispatch = deskReaderDispatch()) connectCodeLinkScreens(dispatch->screens(), data);
}

void CodeLinkFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TMemberPage* page = frame.findChild<TMemberPage*>();
    // A frame without a member page has no link buttons to serve.
    if (!page) return;
    TfrmMain* owner = &frame;
    page->setCardLinkScreen([&data, owner](int member, bool second) {
        TfrmSwipe dialog(data, member, second, programDesk(), owner);
        dialog.exec();
    });
}

}  // namespace vd
