#include "reservations/ui/kiosk_booking_hooks.h"
#include "reservations/ui/reservation_ticket_printer.h"

#include "core/ui/message_boxes.h"
#include "desk/manual_access.h"
#include "desk/ui/fitness_ticket_printer.h"
#include "reservations/ui/client_option_dialog.h"

#include <QPointer>

namespace vd {

namespace {

// The message in the member's language with its arguments in order; the program's text when his
// language has none. Message 111 speaks to the desk, in the workstation's language.
QString messageText(int message, const QStringList& args, int language) {
    QString text = message == kMsgClubCardNeedsCashSession ? QString() : GetMessageTextNative(message, language);
    if (text.isEmpty()) text = GetMessageText(message);
    for (const QString& a : args) text = text.arg(a);
    return text;
}

}  // namespace

KioskBookingHooks kioskScreenBookingHooks(const KioskSession& session, QWidget* owner, std::function<void()> reload,
                                          std::function<void(int lineId)> confirmAtOnce) {
    const int language = session.memberLanguage;
    QPointer<QWidget> parent(owner);
    KioskBookingHooks h;
    h.askYesNo = [language](int message, const QStringList& args) { return AskYesNo(messageText(message, args, language), false) == 6; };
    h.tell = [language](int message, const QStringList& args) { AskYesNo(messageText(message, args, language), true); };
    // The booking ticket of the kiosk's booking: the line's resource (the kiosk form's).
    h.printReservationTicket = [parent](TData& data, int lineId) {
        PrintBookingTicket(data, lineId, QString(), QDateTime::currentDateTime(), WithoutPrinter::Log, parent.data());
    };
    h.printTanningTicket = [parent](TData& data, int lineId) { PrintTanningTicketOfLine(data, lineId, WithoutPrinter::Log, parent.data()); };
    h.reloadClientList = std::move(reload);
    h.confirmAtOnce = std::move(confirmAtOnce);
    // The row the window closes on is the choice, however it is closed.
    h.chooseOption = [parent, language](int, const QStringList& options) -> std::optional<QString> {
        TfrmCliSelOpt form(options, language, parent.data());
        form.exec();
        return form.selectedOption();
    };
    return h;
}

}  // namespace vd
