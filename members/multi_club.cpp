#include "members/multi_club.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "members/member_store.h"

#include <QSqlQuery>

namespace vd {

namespace {
const QString kLinks = QStringLiteral("ClubClient");
const QString kRequests = QStringLiteral("clubrequest");
constexpr int kFetchMember = 0;  // reqType

std::set<int> storedLinks(const TData& data, int member) {
    std::set<int> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ClubID FROM ClubClient WHERE ID = ?"), {member});
    while (q.next()) out.insert(q.value(0).toInt());
    return out;
}

// The member's mother club; nothing when he is not stored.
std::optional<int> motherClubOf(const TData& data, int member) {
    const QVariant club = scalar(data.database(), QStringLiteral("SELECT ClubID FROM Members WHERE Number = ?"), {member});
    if (!club.isValid()) return std::nullopt;
    return club.toInt();
}

bool linksEditable(int motherClub, int ownClub) { return motherClub == 0 || motherClub == ownClub; }
}  // namespace

bool MultiClubLinksOffered(bool groupClubsPresent, int member, int ownClub) {
    return groupClubsPresent && member > 0 && ownClub > 0;
}

QVector<ClubChoice> ReadGroupClubs(const TData& data) {
    QVector<ClubChoice> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM clubs ORDER BY ID"));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString(), false});
    return out;
}

MemberClubLinks ReadMemberClubLinks(const TData& data, int member, int ownClub) {
    MemberClubLinks out;
    out.member = member;
    const std::set<int> linked = storedLinks(data, member);
    out.clubs = ReadGroupClubs(data);
    for (ClubChoice& c : out.clubs) c.ticked = c.id == ownClub || linked.count(c.id) > 0;
    const int mother = motherClubOf(data, member).value_or(0);
    out.editable = linksEditable(mother, ownClub);
    const int shownClub = mother == 0 ? ownClub : mother;
    for (const ClubChoice& c : out.clubs)
        if (c.id == shownClub) out.motherClub = c.name;
    return out;
}

bool SaveMemberClubLinks(TData& data, int member, int ownClub, const QVector<ClubChoice>& shown) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // Two desks saving one member's links wait for each other, so each sees the other's rows.
    claimInTransaction(data, QStringLiteral("ClubClient:member:%1").arg(member));
    const std::optional<int> mother = motherClubOf(data, member);
    if (!mother || !linksEditable(*mother, ownClub)) return false;
    const std::set<int> stored = storedLinks(data, member);
    std::set<int> clubs;
    for (const ClubChoice& c : ReadGroupClubs(data)) clubs.insert(c.id);

    // Only the clubs the form showed are decided on: a link to a club it did not list (one added
    // to the group since it was read) is not the user's unticking, and a club gone from the
    // group since is linked no more.
    bool addedToOtherClub = false, changed = false;
    std::set<int> done;
    for (const ClubChoice& choice : shown) {
        const int club = choice.id;
        if (clubs.count(club) == 0 || !done.insert(club).second) continue;
        const bool wanted = choice.ticked || club == ownClub;
        const bool linked = stored.count(club) > 0;
        if (wanted && !linked) {
            insertRow(data, kLinks,
                      {{QStringLiteral("ID"), member},
                       {QStringLiteral("ClubID"), club},
                       {QStringLiteral("ToUpload"), kUploadLinkChanged},
                       {QStringLiteral("WasAdded"), 1}});
            changed = true;
            if (club != ownClub) addedToOtherClub = true;
        } else if (!wanted && linked && club != ownClub) {
            deleteRows(data, kLinks, QStringLiteral("ID = ? AND ClubID = ?"), {member, club});
            changed = true;
        }
    }
    if (!changed) return false;
    if (addedToOtherClub) {
        MemberStore(data).setToUpload(member, kUploadCopyMember);
        const MultiClubHooks& hooks = data.hooks().get<MultiClubHooks>();
        requireHook(hooks.flagInscriptionsForCopy, "flagInscriptionsForCopy")(data, member);
        requireHook(hooks.flagVisitsForCopy, "flagVisitsForCopy")(data, member);
    }
    updateRows(data, kLinks, {{QStringLiteral("ToUpload"), kUploadLinkChanged}}, QStringLiteral("ID = ?"), {member});
    tx.commit();
    data.notifyChanged(kLinks);
    return true;
}

int RequestClubMember(TData& data, int ownClub, int club, const QString& numberText) {
    if (club < 0) return kMsgImportNoClub;
    if (club == ownClub) return kMsgImportOwnClub;
    bool whole = false;
    const int number = numberText.trimmed().toInt(&whole);
    if (!whole) return kMsgImportNoNumber;
    const QSqlDatabase db = data.database();
    const QString known = data.dialect().limit(QStringLiteral("SELECT Number FROM Members WHERE ClubID = ? AND ClubIDmethod = ?"), 1);
    if (scalar(db, known, {club, number}).isValid()) return kMsgImportKnownHere;
    Transaction tx(db);
    // The check and the insert under one claim: two desks asking at once store one request.
    claimInTransaction(data, QStringLiteral("clubrequest:%1:%2").arg(club).arg(number));
    const QString asked = data.dialect().limit(QStringLiteral("SELECT 1 FROM clubrequest WHERE ClubID = ? AND reqType = ? AND Number = ?"), 1);
    if (!scalar(db, asked, {club, kFetchMember, number}).isValid()) {
        insertRow(data, kRequests,
                  {{QStringLiteral("ClubID"), club}, {QStringLiteral("reqType"), kFetchMember}, {QStringLiteral("Number"), number}});
        tx.commit();
        data.notifyChanged(kRequests);
    }
    return kMsgImportRequested;
}

}  // namespace vd
