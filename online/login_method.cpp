/*
 * Looks the member up by user name and password, has the context issue a token for the number
 * found, and puts both into the reply envelope.
 */
#include "online/login_method.h"

#include "members/member_lookups.h"

namespace vd::online {

QString MemberLogin(MethodContext& ctx) {
    const QString id = ctx.request.id();
    const std::optional<int> member = FindMemberByPortalLogin(ctx.data, ctx.request.value(QStringLiteral("username")),
                                                              ctx.request.value(QStringLiteral("password")));
    // A context without a token issuer gets the same refusal as a failed look-up, since the call
    // below uses the issuer unchecked.
    if (!member || !ctx.issueToken) return WriteErrorReply(QStringLiteral("0"), QStringLiteral("1"), id);
    const QString token = ctx.issueToken(*member);
    return EnvelopeHead(QStringLiteral("0")) + ReplyField(QStringLiteral("\"client_id\" :"), QString::number(*member)) +
           ReplyField(QStringLiteral("\"token\" :"), token) + EnvelopeTail(QStringLiteral("0"), id);
}

}  // namespace vd::online
