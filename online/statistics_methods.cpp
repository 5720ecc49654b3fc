#include "online/statistics_methods.h"

#include "core/base/money.h"
#include "core/users/club_registrations.h"
#include "desk/club_day_visits.h"
#include "memberships/inscription_day_lists.h"
#include "online/member_data_methods.h"
#include "online/method_registry.h"
#include "resources/online_activities.h"

#include <algorithm>

namespace vd::online {

namespace {

const QString kError0 = QStringLiteral("0");
const QString kBadParameter = QStringLiteral("3");


// A whole number's digits held on the stack: a list of thousands of rows writes its keys and
// numbers without a string made for each.
class Digits {
public:
    explicit Digits(qint64 value) {
        const bool negative = value < 0;
        quint64 v = negative ? quint64(-(value + 1)) + 1 : quint64(value);
        int i = kSize;
        do {
            text_[--i] = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v > 0);
        if (negative) text_[--i] = u'-';
        start_ = i;
    }
    QStringView view() const { return QStringView(text_ + start_, kSize - start_); }

private:
    static constexpr int kSize = 24;
    char16_t text_[kSize];
    int start_ = kSize;
};

// A numbered list of the statistics layout: `, "key" :{`, then `"n": {fields}` for each written
// row (n its place among all rows read), commas between them, and `}`. Each field is its name in
// double quotes, a blank, a colon and the quoted value; the first stands right after the brace.
class NumberedList {
public:
    NumberedList(QString& out, const char* key) : out_(out) {
        out_ += QStringLiteral(", \"") + QLatin1String(key) + QStringLiteral("\" :{");
    }
    // The next row read: false when it is left out, else its element is opened.
    bool row(bool written) {
        ++position_;
        if (!written) return false;
        if (open_) out_ += QLatin1Char('}');
        if (any_) out_ += QLatin1Char(',');
        any_ = open_ = true;
        first_ = true;
        AppendQuotedJsonValue(out_, Digits(position_).view());
        out_ += QStringLiteral(": {");
        return true;
    }
    NumberedList& field(const char* name, const QString& value) { return field(name, QStringView(value)); }
    NumberedList& field(const char* name, QStringView value) {
        if (!first_) out_ += QLatin1Char(',');
        first_ = false;
        out_ += QLatin1Char('"');
        out_ += QLatin1String(name);
        out_ += QStringLiteral("\" :");
        AppendQuotedJsonValue(out_, value);
        return *this;
    }
    // A stored value: empty when null, whole numbers by their digits.
    NumberedList& field(const char* name, const QVariant& value) {
        if (value.isNull()) return field(name, QStringView());
        const int type = value.metaType().id();
        if (type == QMetaType::Int || type == QMetaType::LongLong) return field(name, Digits(value.toLongLong()).view());
        const QString text = value.toString();
        return field(name, QStringView(text));
    }
    void close() { out_ += open_ ? QStringLiteral("}}") : QStringLiteral("}"); }

private:
    QString& out_;
    int position_ = 0;
    bool any_ = false, open_ = false, first_ = true;
};

// The checks of the day methods: a club number, then a day from 1990 on. The error, or empty.
QString dayError(const MethodContext& context, int* club, QDate* day) {
    *club = context.request.integer(QStringLiteral("club_id"));
    if (*club == 0) return kBadParameter;
    *day = ParseRequestDatePrefix(context.request.value(QStringLiteral("date")));
    if (!day->isValid() || *day < QDate(1990, 1, 1)) return kBadParameter;
    return QString();
}

template <typename Rows, typename Write>
QString dayList(MethodContext& context, const QString& code, const char* key, Rows read, Write write) {
    const QString id = context.request.id();
    int club = 0;
    QDate day;
    if (const QString error = dayError(context, &club, &day); !error.isEmpty()) return WriteErrorReply(code, error, id);
    const auto rows = read(club, day);
    QString reply = EnvelopeHead(code);
    // Room for the whole list at once: a busy day's reply is megabytes, grown step by step it
    // would be copied over and over.
    reply.reserve(qsizetype(rows.size()) * 192 + 256);
    NumberedList list(reply, key);
    for (const auto& row : rows) {
        list.row(true);
        write(list, row);
    }
    list.close();
    reply += EnvelopeTail(kError0, id);
    return reply;
}

}  // namespace

QString StatVisits(MethodContext& context) {
    return dayList(
        context, QStringLiteral("7"), "visits", [&](int club, const QDate& day) { return ListClubDayVisits(context.data, club, day); },
        // Every row is of the one day: its text is made once.
        [day = QDate(), dayText = QString()](NumberedList& e, const ClubDayVisit& v) mutable {
            if (v.visitDate != day) {
                day = v.visitDate;
                dayText = ReplyDate(day) + QLatin1Char(' ');
            }
            char16_t dateTime[24] = {};
            qsizetype n = std::min<qsizetype>(dayText.size(), 16);
            std::copy_n(dayText.utf16(), n, dateTime);
            {
                // A visit without a check-in time reads as midnight, as an empty time field does.
                const int hour = v.checkin.isValid() ? v.checkin.hour() : 0, minute = v.checkin.isValid() ? v.checkin.minute() : 0;
                for (const char16_t c : {char16_t(u'0' + hour / 10), char16_t(u'0' + hour % 10), char16_t(u':'),
                                         char16_t(u'0' + minute / 10), char16_t(u'0' + minute % 10)})
                    dateTime[n++] = c;
            }
            e.field("client_id", v.clientId)
                .field("datetime", QStringView(dateTime, n))
                .field("inscr_id", v.inscrTypeId)
                .field("inscr_name", v.inscrTypeName)
                .field("activity_id", v.resourceId)
                .field("activity_name", v.resourceName);
        });
}

QString StatNewInscriptions(MethodContext& context) {
    return dayList(
        context, QStringLiteral("8"), "new_inscr", [&](int club, const QDate& day) { return ListNewInscriptions(context.data, club, day); },
        [](NumberedList& e, const DayInscription& i) {
            e.field("client_id", ReplyValue(i.clientId))
                .field("inscr_id", ReplyValue(i.typeId))
                .field("inscr_name", i.typeName)
                .field("start_date", ReplyDate(i.startDate))
                .field("end_date", ReplyDate(i.endDate))
                .field("price_incvat", FormatMoney(i.price));
        });
}

QString StatStoppedInscriptions(MethodContext& context) {
    return dayList(
        context, QStringLiteral("9"), "stopped_inscr",
        [&](int club, const QDate& day) { return ListStoppedInscriptions(context.data, club, day); },
        [](NumberedList& e, const DayInscription& i) {
            e.field("client_id", ReplyValue(i.clientId))
                .field("inscr_id", ReplyValue(i.typeId))
                .field("inscr_name", i.typeName)
                .field("stopped_date", ReplyDate(i.endDate));
        });
}

QString StatChangedInscriptions(MethodContext& context) {
    return dayList(
        context, QStringLiteral("10"), "changed_inscr",
        [&](int club, const QDate& day) { return ListChangedInscriptions(context.data, club, day); },
        [](NumberedList& e, const ChangedInscription& c) {
            e.field("client_id", ReplyValue(c.clientId))
                .field("old_inscr_id", ReplyValue(c.oldTypeId))
                .field("old_inscr_name", c.oldTypeName)
                .field("new_inscr_id", ReplyValue(c.newTypeId))
                .field("new_inscr_name", c.newTypeName)
                .field("changed_date", ReplyDate(c.changedDate));
        });
}

QString StatInscriptionTypes(MethodContext& context) {
    QString reply = EnvelopeHead(QStringLiteral("11"));
    NumberedList list(reply, "inscrtypes");
    for (const InscriptionTypeRow& t : ListInscriptionTypesForOffer(context.data)) {
        if (list.row(t.offered))
            list.field("id", QString::number(t.id)).field("type", ReplyValue(t.type)).field("name", t.name).field("price", FormatMoney(t.price));
    }
    list.close();
    return reply + EnvelopeTail(kError0, context.request.id());
}

QString StatActivities(MethodContext& context) {
    QString reply = EnvelopeHead(QStringLiteral("12"));
    NumberedList list(reply, "activities");
    for (const OnlineActivityRow& a : ListOnlineActivities(context.data)) {
        if (list.row(a.shown)) list.field("id", QString::number(a.id)).field("name", a.name);
    }
    list.close();
    return reply + EnvelopeTail(kError0, context.request.id());
}

QString StatClubs(MethodContext& context) {
    QString reply = EnvelopeHead(QStringLiteral("13"));
    NumberedList list(reply, "clubs");
    for (const ClubRegistration& c : ListClubRegistrations(context.data)) {
        if (list.row(true)) list.field("id", QString::number(c.id)).field("name", c.name);
    }
    list.close();
    return reply + EnvelopeTail(kError0, context.request.id());
}

void installStatisticsMethods(MethodRegistry& registry) {
    const PathFamily f = PathFamily::Statistics;
    registry.add(f, QStringLiteral("visits"), QStringLiteral("7"), StatVisits);
    registry.add(f, QStringLiteral("new_inscr"), QStringLiteral("8"), StatNewInscriptions);
    registry.add(f, QStringLiteral("stopped_inscr"), QStringLiteral("9"), StatStoppedInscriptions);
    registry.add(f, QStringLiteral("changed_inscr"), QStringLiteral("10"), StatChangedInscriptions);
    registry.add(f, QStringLiteral("inscrtypes_list"), QStringLiteral("11"), StatInscriptionTypes);
    registry.add(f, QStringLiteral("activity_list"), QStringLiteral("12"), StatActivities);
    registry.add(f, QStringLiteral("club_list"), QStringLiteral("13"), StatClubs);
    registry.add(f, QStringLiteral("client_detail"), QStringLiteral("14"), WebClientDetail);
    registry.add(f, QStringLiteral("mailing"), QStringLiteral("15"), WebMailing);
    // Body tests are not kept yet: refused in the form of the member methods' refusals.
    registry.add(f, QStringLiteral("bodyinfo"), QStringLiteral("16"), WebBodyInfo);
    registry.add(f, QStringLiteral("monthlypayments"), QStringLiteral("17"), WebMonthlyPayments);
    registry.add(f, QStringLiteral("members"), QStringLiteral("18"), WebMembers);
    registry.addStream(f, QStringLiteral("orderlist"), QStringLiteral("19"), WebOrderList);
    registry.add(f, QStringLiteral("get_points"), QStringLiteral("24"), WebGetPoints);
}

}  // namespace vd::online
