#include "online/schedule_methods.h"

#include "core/db/stored_values.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/lookups.h"
#include "members/member_lookups.h"
#include "memberships/entitlement.h"
#include "resources/portal_slots.h"
#include "resources/resource_lists.h"

namespace vd::online {

namespace {

const QString kGroupsCode = QStringLiteral("1");
const QString kDetailsCode = QStringLiteral("2");

// Requests dated before this are refused, as is a date that cannot be read.
const QDate kFirstRequestDate(2005, 1, 1);

bool isRequestDate(const QDate& date) { return date.isValid() && date >= kFirstRequestDate; }

QDateTime servedAt(const MethodContext& context) {
    return context.now.isValid() ? context.now : QDateTime::currentDateTime();
}


QString quotedNumber(qsizetype n) { return QuoteJsonValue(QString::number(n)); }

}  // namespace

QString ReqActivityGroups(MethodContext& context) {
    const JsonRequest& request = context.request;
    const QString id = request.id();
    const int clientNumber = request.integer(QStringLiteral("client_id"));
    const QDate date = ParseRequestDate(request.value(QStringLiteral("date")));
    if (clientNumber == 0 || !isRequestDate(date)) return WriteErrorReply(kGroupsCode, QStringLiteral("3"), id);
    if (!IsNotHoliday(context.data, date)) return WriteErrorReply(kGroupsCode, QStringLiteral("17"), id);
    if (!FindMemberByNumber(context.data, clientNumber)) return WriteErrorReply(kGroupsCode, QStringLiteral("4"), id);
    if (IsInStopPeriod(context.data, clientNumber, date)) return WriteErrorReply(kGroupsCode, QStringLiteral("2"), id);

    const QDateTime now = servedAt(context);
    const std::vector<PortalGroup> groups = BookableGroupsOn(context.data, date, now.date(), now.time());
    QString reply = EnvelopeHead(kGroupsCode) + QStringLiteral(", \"groups\" :{");
    for (size_t i = 0; i < groups.size(); ++i) {
        if (i > 0) reply += QLatin1Char(',');
        reply += quotedNumber(qsizetype(i) + 1) + QStringLiteral(":{\"group_id\" :") + QuoteJsonValue(QString::number(groups[i].id)) +
                 QStringLiteral(",\"group_name\" :") + QuoteJsonValue(groups[i].name) + QLatin1Char('}');
    }
    return reply + QLatin1Char('}') + EnvelopeTail(QStringLiteral("0"), id);
}

QString ReqActivityGroupDetails(MethodContext& context) {
    const JsonRequest& request = context.request;
    const QString id = request.id();
    const int groupId = request.integer(QStringLiteral("group_id"));
    const QDate date = ParseRequestDate(request.value(QStringLiteral("date")));
    if (groupId == 0 || !isRequestDate(date)) return WriteErrorReply(kDetailsCode, QStringLiteral("3"), id);
    const QVariantMap group = BookingGroupRow(context.data, groupId);
    if (group.isEmpty()) return WriteErrorReply(kDetailsCode, QStringLiteral("5"), id);

    QString reply = EnvelopeHead(kDetailsCode) + QStringLiteral(", \"activities\" :{");
    if (IsNotHoliday(context.data, date)) {
        const QDateTime now = servedAt(context);
        const auto listed = GroupDaySlots(context.data, ReadGroupDayRows(context.data, groupId, date),
                                          storedTime(group.value(QStringLiteral("Tick"))), date, now.date(), now.time(),
                                          ws().MaxPrecisionCount);
        for (size_t i = 0; i < listed.size(); ++i) {
            const PortalResourceSlots& r = listed[i];
            if (i > 0) reply += QLatin1Char(',');
            reply += quotedNumber(qsizetype(i) + 1) + QStringLiteral(":{\"activity_id\":") + QuoteJsonValue(QString::number(r.resId)) +
                     QStringLiteral(",\"activity_id_name\":") + QuoteJsonValue(r.name) + QStringLiteral(",\"schedule\" :{");
            for (size_t k = 0; k < r.times.size(); ++k) {
                if (k > 0) reply += QLatin1Char(',');
                reply += quotedNumber(qsizetype(k) + 1) + QStringLiteral(":{\"start\" : ") +
                         QuoteJsonValue(r.times[k].start.toString(QStringLiteral("HH:mm:ss"))) + QStringLiteral(",\"available\" :") +
                         QuoteJsonValue(r.times[k].available) + QLatin1Char('}');
            }
            reply += QStringLiteral("}}");
        }
    }
    return reply + QLatin1Char('}') + EnvelopeTail(QStringLiteral("0"), id);
}

}  // namespace vd::online
