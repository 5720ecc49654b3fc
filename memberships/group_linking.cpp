/*
 * Gives a list of members the same inscription type from the same start date, one transaction per
 * member. The type is checked once before the loop, and a type that cannot be linked ends the run
 * before a member is touched. For each member a claim is taken, the stored state is tested and the
 * caller's save is run; its answer decides between a commit and an entry in the refused list. The
 * result gathers the counts, so that a stopped run still tells how far it came.
 */
#include "memberships/group_linking.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/inscription_choice.h"

#include <QLoggingCategory>

namespace vd {

namespace {

Q_LOGGING_CATEGORY(lcGroupLinking, "veldesk.memberships.grouplinking")

bool memberStored(const TData& data, int number) {
    namespace m = tbl::Members;
    const Dialect& d = data.dialect();
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(d.ident(m::TABLE), d.ident(m::Number)),
                  {number})
               .toInt() > 0;
}

// The start date must match exactly: an inscription of the same type from another day does not
// count.
bool holdsTypeFrom(const TData& data, int number, int typeId, const QDate& start) {
    namespace i = tbl::Inscriptions;
    const Dialect& d = data.dialect();
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                      .arg(d.ident(i::TABLE), d.ident(i::ClientID), d.ident(i::SubscrID), d.ident(i::StartDate)),
                  {number, typeId, start})
               .toInt() > 0;
}

}  // namespace

GroupLinkTypeCheck checkGroupLinkType(const TData& data, int typeId, bool multiClubSite) {
    if (typeId <= 0) return GroupLinkTypeCheck::NoType;
    // Searching the offered types, rather than reading the type by its ID, applies the rules for
    // deleted, inactive and club-bound types in one place.
    for (const InscriptionTypeRecord& t : readOfferedTypes(data, true, multiClubSite)) {
        if (t.ID.value_or(0) != typeId) continue;
        return t.PaymentMethod <= 1 ? GroupLinkTypeCheck::PaidInCash : GroupLinkTypeCheck::Linkable;
    }
    return GroupLinkTypeCheck::NotOffered;
}

GroupLinkResult runGroupLinking(TData& data, const std::vector<int>& memberNumbers, int typeId, const QDate& start,
                                const GroupInscriptionSave& save, bool multiClubSite,
                                const GroupLinkProgress& progress) {
    GroupLinkResult result;
    result.found = int(memberNumbers.size());
    result.typeCheck = checkGroupLinkType(data, typeId, multiClubSite);
    if (result.typeCheck != GroupLinkTypeCheck::Linkable) return result;

    int walked = 0;
    for (const int number : memberNumbers) {
        try {
            // Opened inside the loop so that members linked earlier stay committed when a later
            // one fails. The claim has to come before both tests, or two runs could each find no
            // inscription and both save one.
            Transaction tx(data.database());
            // Two desks linking the same member to the same type and day: the second waits here
            // and then finds the first one's inscription.
            claimInTransaction(data, QStringLiteral("GroupLink:%1:%2:%3").arg(number).arg(typeId).arg(start.toJulianDay()));
            if (!memberStored(data, number)) {
                ++result.gone;
            } else if (holdsTypeFrom(data, number, typeId, start)) {
                ++result.alreadyLinked;
            } else {
                QString error;
                if (save(data, number, typeId, start, &error)) {
                    // The one path that commits. A refusal keeps the save's message with the
                    // member number, and the run goes on with the next member.
                    tx.commit();
                    ++result.linked;
                } else {
                    result.refused.emplace_back(number, error);
                }
            }
        } catch (const DbError& e) {
            // This handler is separate from the general one because a DbError also tells whether
            // the connection was lost. The break skips the count and the progress call for this
            // member.
            qCWarning(lcGroupLinking).noquote() << "group linking stopped at member" << number << e.logText();
            result.failed = true;
            result.connectionLost = e.connectionLost();
            result.error = e.text();
            break;
        } catch (const std::exception& e) {
            // Whatever else the save throws ends the run at this member as well.
            qCWarning(lcGroupLinking).noquote() << "group linking stopped at member" << number << e.what();
            result.failed = true;
            result.error = QString::fromUtf8(e.what());
            break;
        }
        // Members who were gone, already linked or refused count as walked too.
        ++walked;
        // With 5 members, a false after the third cancels the run; a false after the fifth does
        // not, as nothing is left to stop.
        if (progress && !progress(walked, result.found) && walked < result.found) {
            result.cancelled = true;
            break;
        }
    }
    return result;
}

}  // namespace vd
