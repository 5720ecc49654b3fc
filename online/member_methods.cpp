/*
 * Answers three portal requests about one member: his account, his bookings and his appointments.
 * Each method checks the member number, and that it agrees with the log-in, before reading
 * anything, and returns an error envelope at the first check that fails. The two calendar methods
 * share these checks through rangeError, which also judges their dates. A reply is then appended
 * as text: head, single fields or an object of numbered rows, its closing brace, and the tail.
 * Nothing is kept between calls; what a method needs comes from the context.
 */
#include "online/member_methods.h"

#include "agenda/member_appointments.h"
#include "core/base/money.h"
#include "memberships/current_inscriptions.h"
#include "members/portal_member_info.h"
#include "resources/member_booking_list.h"

namespace vd::online {

namespace {

const QString kError0 = QStringLiteral("0");
const QString kNoClient = QStringLiteral("3");     // no or invalid client_id, or no valid date
const QString kNoMember = QStringLiteral("4");
const QString kOtherMember = QStringLiteral("403");  // a client_id not of the member logged in

// Dates and times go out in one fixed form, whatever the workstation's settings.
QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")) : QString(); }
// Keeps "none stored" apart from zero: no value gives an empty text, a stored 0 gives "0".
QString optionalText(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }

// The earliest date a range may start or end on; a missing or malformed one reads earlier.
bool tooEarly(const QDate& d) { return !d.isValid() || d < QDate(2005, 1, 1); }

// A member reaches only his own data: the number asked for must be the one of the log-in.
bool otherMember(const MethodContext& context, int client) { return context.clientId > 0 && client != context.clientId; }

// The checks both calendar methods make, in order: a member number, then a start and an end
// date from 2005 on. The error to answer, or empty.
QString rangeError(const MethodContext& context, int client, const QDate& from, const QDate& until) {
    // Comes first, so a request without a number is answered "3" even when its dates are bad too.
    if (client == 0) return kNoClient;
    // The comparison counts when the context carries a clientId above 0.
    if (otherMember(context, client)) return kOtherMember;
    // Either end being unusable is enough. The first day of 2005 passes and the day before it is
    // refused, with the same "3" as a missing number.
    if (tooEarly(from) || tooEarly(until)) return kNoClient;
    return QString();
}

}  // namespace

// Two reads make the reply: the member's own row for the single fields, then his current
// inscriptions for the nested object.
QString ReqClientInfo(MethodContext& context) {
    const QString code = QStringLiteral("6");
    const QString id = context.request.id();
    const int client = context.request.integer(QStringLiteral("client_id"));
    if (client == 0) return WriteErrorReply(code, kNoClient, id);
    // Stands before the read, so another member's number gets "403" whether or not that member
    // exists.
    if (otherMember(context, client)) return WriteErrorReply(code, kOtherMember, id);
    const std::optional<PortalMemberInfo> m = ReadPortalMemberInfo(context.data, client);
    if (!m) return WriteErrorReply(code, kNoMember, id);
    // No stored sex counts as male, like 0; any other number goes out as "F".
    const bool male = m->sex.isNull() || m->sex.toInt() == 0;

    QString reply = EnvelopeHead(code);
    reply += ReplyField(QStringLiteral("\"client_name\" : "), m->name);
    reply += ReplyField(QStringLiteral("\"client_interjection\" : "), m->interjection);
    reply += ReplyField(QStringLiteral("\"client_lastname\" : "), m->lastName);
    reply += ReplyField(QStringLiteral("\"client_sex\" : "), male ? QStringLiteral("M") : QStringLiteral("F"));
    reply += ReplyField(QStringLiteral("\"client_email\" : "), m->email);
    reply += ReplyField(QStringLiteral("\"client_points\" : "), m->points);
    // The club card amount and the minutes both take the money format, while the points go out
    // just as the read returned them.
    reply += ReplyField(QStringLiteral("\"client_clubcard\" : "), FormatMoney(m->amount));
    reply += ReplyField(QStringLiteral("\"client_minutes\" : "), FormatMoney(m->minutes));
    reply += QStringLiteral(",\"client_inscription\" : {");
    // The context's time decides which inscriptions are current; the machine's date serves when
    // the context has no valid one.
    const QDate today = context.now.isValid() ? context.now.date() : QDate::currentDate();
    int n = 0;
    for (const CurrentInscription& i : ListCurrentInscriptions(context.data, client, today)) {
        if (n > 0) reply += QLatin1Char(',');
        // The type is "2" for an inscription limited in visits and "1" for any other. Maximum and
        // visits done are empty texts when none is stored, so a reader must not expect a number
        // there.
        reply += QuoteJsonValue(QString::number(++n)) + QStringLiteral(":{\"inscrtype_name\":") + QuoteJsonValue(i.typeName) +
                 QStringLiteral(",\"inscrtype_type\":") + QuoteJsonValue(i.visitLimited() ? QStringLiteral("2") : QStringLiteral("1")) +
                 QStringLiteral(",\"inscr_startdate\":") + QuoteJsonValue(ReplyDate(i.startDate)) +
                 QStringLiteral(",\"inscr_enddate\":") + QuoteJsonValue(ReplyDate(i.endDate)) +
                 QStringLiteral(",\"inscr_maxvisit\":") + QuoteJsonValue(optionalText(i.maxVisits)) +
                 QStringLiteral(",\"inscr_visitdone\":") + QuoteJsonValue(optionalText(i.visitsDone)) + QLatin1Char('}');
    }
    // The list closes with one brace; the envelope's tail closes the result.
    reply += QLatin1Char('}');
    return reply + EnvelopeTail(kError0, id);
}

QString ReqCurrentReservations(MethodContext& context) {
    const QString code = QStringLiteral("3");
    const QString id = context.request.id();
    const int client = context.request.integer(QStringLiteral("client_id"));
    // An unreadable date is not refused here but comes out invalid, which rangeError then catches.
    const QDate from = ParseRequestDate(context.request.value(QStringLiteral("start_date")));
    const QDate until = ParseRequestDate(context.request.value(QStringLiteral("end_date")));
    // The error lives only inside this statement; an empty one means all checks passed.
    if (const QString error = rangeError(context, client, from, until); !error.isEmpty()) return WriteErrorReply(code, error, id);

    QString reply = EnvelopeHead(code) + QStringLiteral(", \"activities\" :{");
    int n = 0;
    // A range without bookings is no error: the reply then has an empty "activities" object and
    // error "0".
    for (const MemberBookingListLine& l : ListMemberBookingLines(context.data, client, from, until)) {
        if (n > 0) reply += QLatin1Char(',');
        // The rows are numbered from "1" in the order they were read. The position is part of the
        // reply, as a JSON object promises no order of its keys.
        reply += QuoteJsonValue(QString::number(++n)) + QStringLiteral(": {\"activity_id\" :") + QuoteJsonValue(QString::number(l.resourceId)) +
                 QStringLiteral(",\"activity_id_name\" :") + QuoteJsonValue(l.resourceName) +
                 QStringLiteral(",\"res_date\" :") + QuoteJsonValue(ReplyDate(l.resDate)) +
                 QStringLiteral(",\"start\" :") + QuoteJsonValue(timeText(l.startTime)) +
                 QStringLiteral(",\"count\" :") + QuoteJsonValue(optionalText(l.qtyBooked)) + QLatin1Char('}');
    }
    reply += QLatin1Char('}');
    return reply + EnvelopeTail(kError0, id);
}

// Makes the same checks in the same order as the reservations; a range without appointments
// likewise gives an empty object.
QString ReqAppointments(MethodContext& context) {
    const QString code = QStringLiteral("22");
    const QString id = context.request.id();
    const int client = context.request.integer(QStringLiteral("client_id"));
    const QDate from = ParseRequestDate(context.request.value(QStringLiteral("start_date")));
    const QDate until = ParseRequestDate(context.request.value(QStringLiteral("end_date")));
    if (const QString error = rangeError(context, client, from, until); !error.isEmpty()) return WriteErrorReply(code, error, id);

    QString reply = EnvelopeHead(code) + QStringLiteral(", \"appointments\":{");
    int n = 0;
    for (const MemberAppointment& a : ListMemberAppointments(context.data, client, from, until)) {
        if (n > 0) reply += QLatin1Char(',');
        // The number carries the order of the list, so the rows must be written in the order
        // ListMemberAppointments returns them.
        reply += QuoteJsonValue(QString::number(++n)) + QStringLiteral(": {\"staffmember\":") + QuoteJsonValue(a.staffName) +
                 QStringLiteral(",\"date\" :") + QuoteJsonValue(ReplyDate(a.date)) +
                 QStringLiteral(",\"starttime\" :") + QuoteJsonValue(timeText(a.startTime)) +
                 QStringLiteral(",\"endtime\" :") + QuoteJsonValue(timeText(a.endTime)) +
                 QStringLiteral(",\"description\":") + QuoteJsonValue(a.description) + QLatin1Char('}');
    }
    // Ends "appointments" only; the result itself is closed by the tail.
    reply += QLatin1Char('}');
    return reply + EnvelopeTail(kError0, id);
}

}  // namespace vd::online
