/*
 * Checks the portal's booking and cancelling requests and passes the readable ones on to the
 * booking routines, whose result code becomes the reply. Both methods read the slot through the
 * same helper and apply the same test to it, but each has its own rule for the count.
 */
#include "online/booking_methods.h"

#include "core/db/data_module.h"
#include "members/member_lookups.h"
#include "reservations/online_booking.h"

namespace vd::online {

namespace {

const QString kReservationCode = QStringLiteral("4");
const QString kCancelCode = QStringLiteral("5");
const QString kBadParameter = QStringLiteral("3");
const QString kBookedWhole = QStringLiteral("22");
// Earlier dates are typing errors of the portal, not bookings.
const QDate kFirstDate(2005, 1, 1);

struct SlotParameters {
    QDate date;
    QTime start;
    int resId = 0;
    int count = 0;
};

SlotParameters readSlot(const JsonRequest& request) {
    const QString when = request.value(QStringLiteral("date_time"));
    // An unreadable time becomes a null QTime here, which slotReadable then refuses.
    return {ParseRequestDatePrefix(when), ReadRequestTime(when).value_or(QTime()), request.integer(QStringLiteral("activity_id")),
            request.integer(QStringLiteral("count"))};
}

// An invalid QDate sorts before every valid one, so the date comparison refuses it too.
bool slotReadable(const SlotParameters& p) { return p.date >= kFirstDate && p.start.isValid() && p.resId != 0; }

}  // namespace

QString ReqReservation(MethodContext& context) {
    const JsonRequest& request = context.request;
    auto reply = [&](const QString& code) { return WriteErrorReply(kReservationCode, code, request.id()); };
    const int client = request.integer(QStringLiteral("client_id"));
    const SlotParameters p = readSlot(request);
    if (client == 0 || !slotReadable(p) || p.count < 1) return reply(kBadParameter);
    const OnlineBookingResult r =
        BookOnline(context.data, client, p.resId, p.count, p.start, p.date, standardMemberBookingHooks(), context.now);
    // Only a successful booking is recoded; a refusal keeps its own code even when resComplete is
    // set.
    if (r.code == online_codes::kBooked && r.resComplete) return reply(kBookedWhole);
    return reply(r.code);
}

QString ReqCancel(MethodContext& context) {
    const JsonRequest& request = context.request;
    auto reply = [&](const QString& code) { return WriteErrorReply(kCancelCode, code, request.id()); };
    const int client = request.integer(QStringLiteral("client_id"));
    if (client == 0) return reply(kBadParameter);
    // The member is looked up before the slot is checked, so an unknown member with a bad date
    // gets kNoMember, not "3".
    if (!FindMemberByNumber(context.data, client)) return reply(online_codes::kNoMember);
    const SlotParameters p = readSlot(request);
    // The count is only tested, not passed on to the cancelling, so -1 is accepted as well as 1.
    if (!slotReadable(p) || p.count == 0) return reply(kBadParameter);
    return reply(CancelOnline(context.data, client, p.resId, p.start, p.date, context.now));
}

}  // namespace vd::online
