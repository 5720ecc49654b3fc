/*
 * Turns member, points, instalment, mailing and order data into JSON replies by appending text to
 * a string. Methods about one member start with lookUpMember, whose error text decides between a
 * keyed refusal and the normal reply. A normal reply is the envelope's head, then fields or
 * numbered elements, then the closing brace of an opened list, then the tail; nothing checks the
 * braces, so that order has to be kept by hand. Loops write the commas between elements and Fields
 * those inside one. The order list differs in handing its text to a writer piece by piece.
 */
#include "online/member_data_methods.h"

#include "agenda/online_mail_groups.h"
#include "core/base/money.h"
#include "ledger/member_web_ledger.h"
#include "members/web_member_detail.h"

#include <QLocale>

namespace vd::online {

namespace {

// Success: the error text in the tail of the normal replies.
const QString kError0 = QStringLiteral("0");
// The client_id or club_id asked with came out as 0.
const QString kBadParameter = QStringLiteral("3");
const QString kNoMember = QStringLiteral("4");
// The member exists but has no instalment; sent instead of an empty list.
const QString kNoInstalments = QStringLiteral("20");
const QString kNoOrders = QStringLiteral("21");

// A number as the workstation writes a number field: its decimal separator.
QString numberFieldText(const QVariant& v) { return v.isNull() ? QString() : FieldNumberText(std::optional<double>(v.toDouble())); }

// The refusal of these methods: the short envelope with an empty "client_id".
QString keyedError(const QString& code, const QString& error, const QString& id) {
    // The comma belongs to this text because the head stops right after the code; ReplyField
    // brings its own.
    return EnvelopeHead(code) + QStringLiteral(",\"client_id\" :\"\"") + EnvelopeTail(error, id);
}

// An element's fields appended to the reply: each key written as it stands (with its own blanks
// around the colon) and its quoted value; commas between them, the first right after the brace.
class Fields {
public:
    // Opens element `n`: its quoted number and `opener` (the colon and the brace).
    Fields(QString& out, int n, const char* opener) : out_(out) {
        // JSON keys are strings, so the number is quoted: n = 1 with the opener ":{" starts the
        // element as "1":{.
        AppendQuotedJsonValue(out_, QString::number(n));
        out_ += QLatin1String(opener);
    }
    // Closes the element when the object dies. The loops use unnamed objects, which die at the end
    // of their statement, so the brace is out before the next comma. A named object would hold the
    // element open until the end of its scope.
    ~Fields() { out_ += QLatin1Char('}'); }
    // A copy would write a second closing brace from its own destructor.
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;
    // Returns the object itself so that calls chain, and the fields come out in call order. Just
    // the value is quoted here; keyText must bring its own quotes and colon.
    Fields& add(const char* keyText, QStringView value) {
        if (!first_) out_ += QLatin1Char(',');
        first_ = false;
        out_ += QLatin1String(keyText);
        AppendQuotedJsonValue(out_, value);
        return *this;
    }

private:
    // A reference, so the string has to outlive the object; text already in it stays in front of
    // the element.
    QString& out_;
    bool first_ = true;
};

// The member number asked for and the member, or the refusal to send.
struct MemberLookup {
    // Kept beside the record because the points history and the instalments are read by it.
    int number = 0;
    std::optional<WebMemberDetail> member;
    // Empty exactly when member holds a value. Callers test this text and then use member without
    // a further check.
    QString error;
};
MemberLookup lookUpMember(MethodContext& context) {
    MemberLookup l;
    l.number = context.request.integer(QStringLiteral("client_id"));
    // A number of 0 is refused before any read. Any other number goes to the database, and one
    // without a member becomes "4".
    if (l.number == 0) {
        l.error = kBadParameter;
        return l;
    }
    l.member = ReadWebMemberDetail(context.data, l.number);
    if (!l.member) l.error = kNoMember;
    return l;
}

// The shared body of "client_detail" and "members"; they differ in the code and in whether the
// log-in fields are added.
QString memberKeys(MethodContext& context, const QString& code, bool withLogin) {
    const QString id = context.request.id();
    const MemberLookup l = lookUpMember(context);
    if (!l.error.isEmpty()) return keyedError(code, l.error, id);
    const WebMemberDetail& m = *l.member;
    // No stored sex counts as male: null and 0 give "M", while 1 gives "F".
    const bool male = m.sex.isNull() || m.sex.toInt() == 0;
    QString reply = EnvelopeHead(code);
    reply += ReplyField(QStringLiteral("\"club_id\" : "), ReplyValue(m.clubTs));
    reply += ReplyField(QStringLiteral("\"members_name\" : "), m.name);
    reply += ReplyField(QStringLiteral("\"members_interjection\" : "), m.interjection);
    reply += ReplyField(QStringLiteral("\"members_lastname\" : "), m.lastName);
    reply += ReplyField(QStringLiteral("\"members_sex\" : "), male ? QStringLiteral("M") : QStringLiteral("F"));
    reply += ReplyField(QStringLiteral("\"members_address\" : "), m.address);
    reply += ReplyField(QStringLiteral("\"members_zipcode\" : "), m.zipCode);
    reply += ReplyField(QStringLiteral("\"members_city\" : "), m.city);
    reply += ReplyField(QStringLiteral("\"members_phone\" : "), m.phone);
    if (withLogin) {
        reply += ReplyField(QStringLiteral("\"members_username\" : "), m.userName);
        // The stored password is a one-way hash: nothing of it leaves the program.
        reply += ReplyField(QStringLiteral("\"members_password\" : "), QString());
    }
    reply += ReplyField(QStringLiteral("\"members_email\" : "), m.email);
    return reply + EnvelopeTail(kError0, id);
}

}  // namespace

QString WebClientDetail(MethodContext& context) { return memberKeys(context, QStringLiteral("14"), false); }

QString WebMembers(MethodContext& context) { return memberKeys(context, QStringLiteral("18"), true); }

// The total is sent whether or not details are asked for, but the history is read only when
// "details" is exactly "1".
QString WebGetPoints(MethodContext& context) {
    const QString code = QStringLiteral("24");
    const QString id = context.request.id();
    const MemberLookup l = lookUpMember(context);
    if (!l.error.isEmpty()) return keyedError(code, l.error, id);
    QString reply = EnvelopeHead(code);
    // A whole number always: none stored counts as 0.
    reply += ReplyField(QStringLiteral("\"total_points\":"), QString::number(l.member->points.toLongLong()));
    // Opened and closed outside the test, so a reply without details still has the key, with an
    // empty object.
    reply += QStringLiteral(", \"history\" :{");
    if (context.request.value(QStringLiteral("details")) == QLatin1String("1")) {
        int n = 0;
        for (const PointsHistoryRow& r : ListPointsHistory(context.data, l.number)) {
            // n is 0 only before the first row, so no comma leads the list; the increment below
            // then numbers that row "1".
            if (n > 0) reply += QLatin1Char(',');
            Fields(reply, ++n, ":{")
                // A row without a time reads as midnight, as an empty time field does.
                .add("\"datetime\":", r.date.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char(' ') +
                                         (r.time.isValid() ? r.time : QTime(0, 0)).toString(QStringLiteral("hh:mm")))
                .add("\"points_before\":", ReplyValue(r.before))
                .add("\"points_change\":", ReplyValue(r.change))
                .add("\"points_after\":", ReplyValue(r.after))
                .add("\"description\":", r.reason);
        }
    }
    reply += QLatin1Char('}');
    return reply + EnvelopeTail(kError0, id);
}

QString WebMonthlyPayments(MethodContext& context) {
    const QString code = QStringLiteral("17");
    const QString id = context.request.id();
    const MemberLookup l = lookUpMember(context);
    if (!l.error.isEmpty()) return keyedError(code, l.error, id);
    const std::vector<MemberInstalment> rows = ListMemberInstalments(context.data, l.number);
    // Decided before the head is begun, because the refusal is a complete envelope of its own.
    if (rows.empty()) return keyedError(code, kNoInstalments, id);
    QString reply = EnvelopeHead(code) + ReplyField(QStringLiteral("\"client_id\" : "), QString::number(l.number)) +
                    QStringLiteral(",\"payments\" :{");
    int n = 0;
    for (const MemberInstalment& r : rows) {
        if (n > 0) reply += QLatin1Char(',');
        Fields(reply, ++n, ": {")
            .add("\"payment_ordernosubscrid\" :", ReplyValue(r.orderNoSubscrId))
            .add("\"payment_name\" :", r.name)
            .add("\"payment_actdate\" :", FieldDateText(r.actDate))
            .add("\"payment_amountexclvat\" :", FormatMoney(r.amountExclVat))
            .add("\"payment_amountvat\" :", FormatMoney(r.amountVat))
            .add("\"payment_amountinclvat\" :", FormatMoney(r.amountInclVat))
            .add("\"payment_status\" :", r.open() ? QStringLiteral("opened") : QStringLiteral("closed"));
    }
    reply += QLatin1Char('}');
    return reply + EnvelopeTail(kError0, id);
}

// Needs no member and refuses nothing: without any group the reply holds an empty "mailinggroups"
// object and error "0".
QString WebMailing(MethodContext& context) {
    const QString id = context.request.id();
    // Only the exact value "1" leaves the members out; a missing or different value lists them.
    const bool details = context.request.value(QStringLiteral("suppress_details")) != QLatin1String("1");
    QString reply = EnvelopeHead(QStringLiteral("15")) + QStringLiteral(", \"mailinggroups\" :{");
    int written = 0;
    for (const OnlineMailGroup& g : ListOnlineMailGroups(context.data, context.request.integer(QStringLiteral("group")))) {
        if (written > 0) reply += QLatin1Char(',');
        // Written by hand and not with Fields, because "group_values" has to stay open while the
        // members are added. With the details suppressed it remains as an empty object.
        reply += QuoteJsonValue(QString::number(++written)) + QStringLiteral(":{\"group_id\":") + QuoteJsonValue(QString::number(g.id)) +
                 QStringLiteral(",\"group_name\":") + QuoteJsonValue(g.name) + QStringLiteral(",\"group_values\" :{");
        if (details) {
            int n = 0;
            for (const OnlineMailMember& m : g.members) {
                if (n > 0) reply += QLatin1Char(',');
                Fields(reply, ++n, ":{")
                    .add("\"mailing_email\" : ", m.email)
                    .add("\"mailing_name\" : ", m.name)
                    .add("\"mailing_lastname\" : ", m.lastName)
                    .add("\"mailing_interjection\" : ", m.interjection);
            }
        }
        // The first brace ends "group_values", the second the group.
        reply += QStringLiteral("}}");
    }
    reply += QLatin1Char('}');
    return reply + EnvelopeTail(kError0, id);
}

// The pieces are valid JSON only when joined in the order written. A refusal is a single write of
// a whole envelope.
void WebOrderList(MethodContext& context, const ReplyWriter& write) {
    const QString code = QStringLiteral("19");
    const QString id = context.request.id();
    const int club = context.request.integer(QStringLiteral("club_id"));
    if (club == 0) {
        write(keyedError(code, kBadParameter, id));
        return;
    }
    // The head goes out with the first line, so that a club without lines is refused instead.
    QString piece;
    int n = 0;
    // Tells a read that was broken off from one that reached its end, as both continue after the
    // loop call. Without it the tail would still be written to a caller who has left.
    bool gone = false;
    ForEachClubOrderLine(context.data, club, [&](const ClubOrderLine& l) {
        // The count marks the first line, not an empty piece: the piece is emptied after each
        // write, and testing that would put a second head into the reply.
        if (n == 0) {
            piece = EnvelopeHead(code) + ReplyField(QStringLiteral("\"club_id\" : "), QString::number(club)) +
                    QStringLiteral(",\"orders\" :{");
        } else {
            // After a write the piece is empty, so the next one begins with this comma.
            piece += QLatin1Char(',');
        }
        Fields(piece, ++n, ": {")
            .add("\"order_orderno\" :", ReplyValue(l.orderNo))
            .add("\"order_persno\" :", ReplyValue(l.persNo))
            .add("\"order_productname\" :", l.productName)
            .add("\"order_amount\" :", numberFieldText(l.amount))
            .add("\"order_pricexclvat\" :", FormatMoney(l.priceExclVat))
            .add("\"order_vat\" :", FormatMoney(l.vat))
            .add("\"order_priceinclvat\" :", FormatMoney(l.priceInclVat))
            .add("\"order_price\" :", FormatMoney(l.price));
        // Tested after a whole line, so a piece ends between two elements and may pass the limit
        // of 65536 characters. A piece at 65500 still takes the next line in full and goes out
        // with it.
        if (piece.size() >= kOrderListPiece) {
            if (!write(piece)) {
                gone = true;  // the caller left: stop reading
                return false;
            }
            piece.resize(0);  // the room stays for the next piece
        }
        return true;
    });
    if (gone) return;
    // With n still 0 the callback never ran, so nothing has been written and the refusal can be
    // the entire reply.
    if (n == 0) {
        write(keyedError(code, kNoOrders, id));
        return;
    }
    // The piece may be empty here, when the last line filled one up; the closing brace and the
    // tail are still owed.
    write(piece + QLatin1Char('}') + EnvelopeTail(kError0, id));
}

QString WebBodyInfo(MethodContext& context) { return keyedError(QStringLiteral("16"), QStringLiteral("501"), context.request.id()); }

}  // namespace vd::online
