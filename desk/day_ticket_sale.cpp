#include "desk/day_ticket_sale.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "desk/key_links.h"
#include "desk/visit_rows.h"
#include "desk/visits.h"

namespace vd {

namespace v = tbl::Visits;

namespace {

// Key holders who are not members carry no age: their visits count in the unknown age zone.
constexpr int kUnknownAgeZone = 10;
constexpr int kHolderNotMember = 1;

struct TicketType {
    QString name;
    Money amountInclVat;
    double vatPercent = 0;
};

TicketType readTicketType(const TData& data, int typeId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name, AmountInclVat2, VATPercent FROM InscrTypes WHERE ID = ?"),
                          {typeId});
    if (!q.next()) throw DbError(QStringLiteral("The day ticket's inscription type %1 is gone.").arg(typeId));
    return {q.value(0).toString(), Money::fromVariant(q.value(1)), q.value(2).toDouble()};
}

// The visit of a key holder who is not a member, named by his key, on his day ticket.
int appendKeyHolderVisit(TData& data, const QString& key, const QString& ticketName, const QDate& visitDate, int userId,
                         const QDateTime& now) {
    QVariantMap visit;
    visit.insert(QString(v::ClientID), 0);
    visit.insert(QString(v::CliName), key.left(32));
    visit.insert(QString(v::VisitDate), visitDate);
    visit.insert(QString(v::Checkin), now.time());
    visit.insert(QString(v::LastCheckin), now.time());
    visit.insert(QString(v::SubscrID), 0);
    visit.insert(QString(v::Status), 1);
    visit.insert(QString(v::Gender), 0);
    visit.insert(QString(v::Inscription), ticketName.left(32));
    visit.insert(QString(v::AgeZone), kUnknownAgeZone);
    visit.insert(QString(v::TimeZone), now.time().hour());
    visit.insert(QString(v::VisitType), kVisitStaff);
    visit.insert(QString(v::UserID), userId);
    return insertVisit(data, visit);
}

}  // namespace

DayTicketKey CheckDayTicketKey(const TData& data, std::int64_t keyCode, const std::vector<DayTicketVisitor>& sale, int* linkId) {
    if (linkId) *linkId = 0;
    for (const DayTicketVisitor& v : sale)
        if (v.keyCode == keyCode) return DayTicketKey::InThisSale;
    const std::optional<KeyLinkRow> link = FindKeyLinkByTrNo(data, QString::number(keyCode));
    if (!link) return DayTicketKey::Free;
    if (linkId) *linkId = link->idLink;
    return KeyLinkHasOpenTab(data, link->idLink) ? DayTicketKey::OpenTab : DayTicketKey::Linked;
}

DayTicketSale SellDayTickets(TData& data, const std::vector<DayTicketVisitor>& visitors, const QDate& visitDate, int userId,
                             const QDateTime& now) {
    DayTicketSale sale;
    if (visitors.empty()) return sale;
    Transaction tx(data.database());
    for (const DayTicketVisitor& visitor : visitors) {
        const QString key = QString::number(visitor.keyCode);
        const TicketType ticket = readTicketType(data, visitor.ticketTypeId);
        const int visitId = appendKeyHolderVisit(data, key, ticket.name, visitDate, userId, now);

        KeyLinkValues link;
        link.trNo = key;
        link.clType = kHolderNotMember;
        link.clientId = 0;
        link.name = key;
        link.status = visitor.identKind;
        link.groupNo = visitor.groupNo;
        link.inscription = ticket.name;
        link.visitId = visitId;
        link.subscrId = visitor.ticketTypeId;
        // Only the link staff agreed to replace goes, and never while its holder has consumption
        // on it; a key linked at another desk meanwhile is not taken over. A refusal returns
        // before the commit: the guard rolls the whole sale back.
        const KeyLinkAdded added = AddKeyLinkOfKnownKey(data, link, visitor.replacesLink,
                                                        sale.groupLink > 0 ? sale.groupLink : kNewKeyLinkGroup, now);
        if (added.refused != KeyLinkRefused::None) {
            DayTicketSale refused;
            refused.refusedMessage =
                added.refused == KeyLinkRefused::OpenTab ? kMsgDayTicketKeyHasTab : kMsgDayTicketKeyLinkedMeanwhile;
            return refused;
        }
        const int linkId = added.idLink;
        if (sale.groupLink == 0) sale.groupLink = linkId;

        sale.linkIds.push_back(linkId);
        sale.visitIds.push_back(visitId);
        // The payment names the inscription type sold, as the sales statistics, the VAT breakdown
        // and the move of sales to their points of sale read it; the key link is given back later.
        sale.items.push_back({visitor.ticketTypeId, ticket.name, ticket.amountInclVat, ticket.vatPercent});
    }
    tx.commit();
    return sale;
}

int CheckinKeyHolder(TData& data, int idLink, const QDate& visitDate, int userId, const QDateTime& now) {
    Transaction tx(data.database());
    const std::optional<KeyLinkRow> link = FindKeyLink(data, idLink);
    if (!link) return 0;
    const QString ticket = inscriptionTypeName(data, link->values.subscrId);
    const int visitId = appendKeyHolderVisit(data, link->values.trNo, ticket, visitDate, userId, now);
    if (!SetKeyLinkCheckin(data, idLink, ticket, visitId)) return 0;
    tx.commit();
    return visitId;
}

}  // namespace vd
