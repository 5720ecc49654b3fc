#include "online/handheld_commands.h"

#include "online/handheld_bills.h"
#include "online/handheld_lists.h"
#include "online/handheld_order.h"
#include "online/handheld_session.h"
#include "online/handheld_table_lines.h"
#include "online/handheld_tables.h"

#include <exception>

namespace vd::online {

namespace {
constexpr HandheldFieldRule none() { return {}; }
constexpr HandheldFieldRule blank(int a) { return {' ', {a, 0, 0, 0}, 1, false}; }
constexpr HandheldFieldRule blank(int a, int b) { return {' ', {a, b, 0, 0}, 2, false}; }
constexpr HandheldFieldRule blank(int a, int b, int c) { return {' ', {a, b, c, 0}, 3, false}; }
constexpr HandheldFieldRule withText(HandheldFieldRule r) {
    r.freeText = true;
    return r;
}
constexpr HandheldFieldRule freeTextOnly() { return {' ', {0, 0, 0, 0}, 0, true}; }
}  // namespace

const std::vector<HandheldCommand>& HandheldCommands() {
    // The order of testing; the first equal word decides.
    static const std::vector<HandheldCommand> table = {
        {"ALIVE", false, none(), &HandheldAlive},
        {"LOGIN", false, blank(2, 3), &HandheldLogin},
        {"STATUS", true, none(), &HandheldStatus},
        {"GETPRODUCTLIST", true, blank(2), &HandheldGetProductList},
        {"GETPOSLIST", true, none(), &HandheldGetPosList},
        {"GETTABLELIST", true, none(), &HandheldGetTableList},
        {"GETUSERLIST", false, none(), &HandheldGetUserList},
        {"GETPOSTYPE", true, blank(2), &HandheldGetPosType},
        {"GETADDONLIST", true, blank(2), &HandheldGetAddonList},
        {"GETTABLE", true, blank(2), &HandheldGetTable},
        {"TABLEPLUS", true, withText(blank(2, 3)), &HandheldTablePlus},
        {"ADDCLIENTTOTABLE", true, blank(2, 3), &HandheldAddClientToTable},
        {"DELETECLIENTFROMTABLE", true, blank(2, 3), &HandheldDeleteClientFromTable},
        {"EMPTYTABLE", true, blank(2), &HandheldEmptyTable},
        {"MOVECLIENT", true, blank(2, 3, 4), &HandheldMoveClient},
        {"MOVEALL", true, blank(2, 3), &HandheldMoveAll},
        {"TABLEUPDATE", true, withText(blank(2)), &HandheldTableUpdate},
        {"GETORDERSLIST", true, none(), &HandheldGetOrdersList},
        {"GETORDER", true, blank(2), &HandheldGetOrder},
        {"GETPAYMENTMETHODS", true, none(), &HandheldGetPaymentMethods},
        {"ORDER", true, {' ', {2, 3, 4, 5}, 4, true}, &HandheldOrder},
        {"CALCULATEDISCOUNT", true, {' ', {2, 3, 4, 5}, 4, true}, &HandheldCalculateDiscount},
        {"PRINT", true, withText(blank(2, 3)), &HandheldPrint},
        {"REPRINTTICKET", true, blank(2), &HandheldReprintTicket},
        {"GETMEMBERNAME", true, blank(2), &HandheldGetMemberName},
        {"GETCLIENTSONTABLE", true, blank(2), &HandheldGetClientsOnTable},
        {"SEARCH", true, freeTextOnly(), &HandheldSearch},
        {"CHECKCLUBCARD", true, blank(2, 3), &HandheldCheckClubCard},
        {"SERVE", true, blank(2, 3), &HandheldServe},
        {"LOGOUT", true, none(), &HandheldLogout},
        {"GETLOCATIONLIST", true, none(), &HandheldGetLocationList},
        {"ADDGUESTTABLE", true, {';', {2, 3, 0, 0}, 2, false}, &HandheldAddGuestTable},
    };
    return table;
}

const HandheldCommand* FindHandheldCommand(const QString& word) {
    for (const HandheldCommand& c : HandheldCommands())
        if (word == QLatin1String(c.word)) return &c;
    return nullptr;
}

namespace {
// The text the blank-separated fields are taken from: the request before its free text, so a
// field written right before the 02 is read without it.
QString blankPart(const QString& request) {
    const qsizetype text = request.indexOf(QLatin1Char(kHandheldFreeText));
    return text < 0 ? request : request.left(text);
}
}  // namespace

QStringList HandheldFields(const HandheldFieldRule& rule, const QString& request) {
    QStringList out;
    const QString source = rule.separator == ' ' ? blankPart(request) : request;
    for (int i = 0; i < rule.count; ++i) out.append(GetToken(QLatin1Char(rule.separator), source, rule.fields[i]));
    if (rule.freeText) out.append(HandheldFreeText(request));
    return out;
}

QString HandheldLogText(const QString& request) {
    const QString fields = blankPart(request);
    const QString word = GetToken(QLatin1Char(' '), fields, 1);
    // A text that is no command is not shown: it may be the rest of a LOGIN whose password was
    // cut by a pause, or anything else a handheld should not have sent.
    if (!FindHandheldCommand(word)) return QStringLiteral("(no command, %1 characters)").arg(request.size());
    if (word != QLatin1String("LOGIN")) return request;
    // The user name as the command reads it; whatever follows it is masked, whole and by a fixed
    // number of asterisks, so the log tells neither the password nor its length.
    const QString user = GetToken(QLatin1Char(' '), fields, 2);
    const QString shown = QStringLiteral("LOGIN ") + user;
    return request.size() > shown.size() + 1 ? shown + QStringLiteral(" ******") : request;
}

QString ExecuteHandheldCommand(HandheldContext& context, HandheldClient& client, const QByteArray& request, bool* failed) {
    if (failed) *failed = false;
    const QString text = HandheldDecode(request);
    const QString word = GetToken(QLatin1Char(' '), blankPart(text), 1);
    const HandheldCommand* command = FindHandheldCommand(word);
    if (!command) return {};
    if (command->needsLogin && !client.loggedIn()) return QStringLiteral("Please log in");
    try {
        const QStringList fields = HandheldFields(command->fields, text);
        if (word == QLatin1String("GETPRODUCTLIST")) client.Pos = HandheldRequireInt(fields.value(0), "point of sale");
        QString reply = command->handler(context, client, fields);
        // A stored text holding the end mark (a product's name, say) would cut the reply short
        // on the handheld: one 03 a reply, the one the server adds.
        reply.replace(QLatin1Char(kHandheldEnd), QLatin1Char(' '));
        return reply;
    } catch (const std::exception& e) {  // DbError, HandheldFieldError and the others
        if (failed) *failed = true;
        context.log(QString::fromLatin1(command->word) + QStringLiteral(": ") + QString::fromStdString(e.what()));
    }
    return {};
}

}  // namespace vd::online
