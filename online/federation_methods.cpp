// The sports federation's web service on "/FEDERATION": it posts its clubs, which are kept as
// companies. Its replies carry the result under "error_code", not "error".
#include "core/db/data_module.h"
#include "members/company_store.h"
#include "online/method_registry.h"

namespace vd::online {

namespace {

const QString kPostClub = QStringLiteral("21");
const QString kBadClubNumber = QStringLiteral("3");  // fed_club_no empty, 0 or not a number

// The federation's club number as sent: a whole number, 0 when it is none.
int clubNumber(const JsonRequest& request) {
    bool ok = false;
    const int n = request.text(QStringLiteral("fed_club_no")).trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString PostClub(MethodContext& context) {
    const JsonRequest& r = context.request;
    const QString id = r.id();
    FederationClub club;
    club.clubNo = clubNumber(r);
    if (club.clubNo == 0)
        return EnvelopeHead(kPostClub) + ReplyField(QStringLiteral("\"club_id\" :"), QString()) + FederationTail(kBadClubNumber, id);
    club.name = r.text(QStringLiteral("name"));
    club.officialName = r.text(QStringLiteral("official_name"));
    club.phone = r.text(QStringLiteral("phone"));
    club.fax = r.text(QStringLiteral("fax"));
    club.email = r.text(QStringLiteral("email"));
    club.bank = r.text(QStringLiteral("bank"));
    club.vatNo = r.text(QStringLiteral("vat_no"));
    club.collectionNo = r.text(QStringLiteral("incassono"));
    club.bankAccount = r.text(QStringLiteral("companybankaccount"));
    club.officialZip = r.text(QStringLiteral("official_zip"));
    club.officialCity = r.text(QStringLiteral("official_city"));
    club.officialAddress = r.text(QStringLiteral("official_address"));
    club.address = r.text(QStringLiteral("address"));
    club.city = r.text(QStringLiteral("city"));
    club.zip = r.text(QStringLiteral("zipcode"));
    const QDate today = context.now.isValid() ? context.now.date() : QDate::currentDate();
    StoreFederationClub(context.data, club, today);
    return EnvelopeHead(kPostClub) + FederationTail(QStringLiteral("0"), id);
}

// The federation asks for nothing here: an empty answer.
QString FedRequest(MethodContext&) { return QString(); }

}  // namespace

void installFederationMethods(MethodRegistry& registry) {
    registry.add(PathFamily::Federation, QStringLiteral("post_club"), kPostClub, PostClub);
    // Members with their federation records come later; until then the method says so.
    installPending(registry, PathFamily::Federation, QStringLiteral("post_client"), QStringLiteral("23"));
    registry.add(PathFamily::Federation, QStringLiteral("fed_request"), QString(), FedRequest);
}

}  // namespace vd::online
