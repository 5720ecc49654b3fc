#include "members/federation_page.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/table_rows.h"
#include "members/member_store.h"
#include "members/members_hooks.h"
#include "members/portal_registration.h"

namespace vd {

ClubFederationState ReadClubFederationState(const TData& data) {
    namespace rg = tbl::Registration;
    ClubFederationState s;
    const auto rows = selectRows(data, rg::TABLE, QString(), {}, data.dialect().ident(rg::ID));
    if (rows.empty()) return s;
    s.clubId = valueOf(rows.front(), rg::ClubID).toInt();
    s.uplStatus = valueOf(rows.front(), rg::UplStatus).toInt();
    return s;
}

int FederationStatusCaption(bool centralLevel, const ClubFederationState& club) {
    if (centralLevel) return kCapFederationCentral;
    if (club.clubId > 0) return kCapFederationRegistered;
    if (club.uplStatus >= 2) return kCapFederationRequested;
    return kCapFederationUnregistered;
}

bool IsMemberDataComplete(const QVariantMap& member) {
    auto filled = [&](const char* column) {
        for (auto it = member.cbegin(); it != member.cend(); ++it)
            if (it.key().compare(QLatin1String(column), Qt::CaseInsensitive) == 0) {
                const QVariant& v = it.value();
                if (v.isNull() || !v.isValid()) return false;
                if (v.typeId() == QMetaType::QDate) return v.toDate().isValid();
                return !v.toString().trimmed().isEmpty();
            }
        return false;
    };
    for (const char* c : {"Name", "Lastname", "Address", "City", "ZipCode", "AccountNo", "BirthDate"})
        if (!filled(c)) return false;
    return true;
}

bool FederationButtonVisible(const FederationButtonFacts& f) {
    return f.federationModule && f.hasRecord && (!f.recordStart.isValid() || f.pvlNo == 0) &&
           (f.clubId > 0 || f.centralLevel) && f.dataComplete;
}

FederationRegisterResult RegisterMemberWithFederation(TData& data, int memberNumber, bool centralLevel, bool insurance,
                                                      const QDate& today, int computerNumber) {
    FederationRegisterResult r;
    if (centralLevel) {
        const auto& add = data.hooks().get<MembersHooks>().addMemberToFederation;
        if (!add) {
            r.message = kMsgFederationNotInThisVersion;
            return r;
        }
        r.registered = add(data, memberNumber, &r.error);
        return r;
    }
    MemberStore store(data);
    r.registered = store.markFederationRegistration(memberNumber, today, insurance);
    if (!r.registered) return r;
    const PortalRegisterResult portal = RegisterMemberAtPortal(data, memberNumber, computerNumber, kUploadPortalFederationMember);
    r.message = portal.message;
    r.portalQueued = portal.queued;
    return r;
}

}  // namespace vd
