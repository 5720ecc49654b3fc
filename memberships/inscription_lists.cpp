#include "memberships/inscription_lists.h"

#include "memberships/inscription_fields.h"
#include "memberships/inscriptions.h"
#include "core/db/columns.h"
#include "core/db/table_rows.h"
#include "members/member_fields.h"

namespace vd {

bool InscriptionInLetterPeriod(const QDate& start, const QDate& end, const QDate& from, const QDate& until) {
    if (!from.isValid() || !until.isValid()) return false;
    const auto inside = [&](const QDate& d) { return d.isValid() && from <= d && d <= until; };
    return inside(start) || inside(end) || (start.isValid() && end.isValid() && start < from && end > until);
}

std::vector<ConfirmationRow> ConfirmationInscriptions(const TData& data, int memberNumber, const QDate& from, const QDate& until) {
    std::vector<ConfirmationRow> out;
    if (memberNumber <= 0 || !from.isValid() || !until.isValid()) return out;
    for (const InscriptionRecord& r : readClientInscriptions(data, memberNumber)) {
        if (!InscriptionInLetterPeriod(r.StartDate, r.EndDate, from, until)) continue;
        const InscriptionShownFields f = loadInscriptionShownFields(data, r, InscriptionViewState{});
        out.push_back({f.InsType, r.StartDate, r.EndDate, f.AmountPaid});
    }
    return out;
}

ClientInscriptionList ClientInscriptions(const TData& data, int memberNumber) {
    namespace m = tbl::Members;
    ClientInscriptionList out;
    if (memberNumber <= 0) return out;
    const std::vector<QVariantMap> member = selectRows(data, m::TABLE, QStringLiteral("Number = ?"), {memberNumber});
    if (member.empty()) return out;
    out.FullName = MemberFullNameOf(data, memberNumber);
    out.NativeLang = valueOf(member.front(), QString(m::NativeLang)).toInt();
    for (const InscriptionRecord& r : readClientInscriptions(data, memberNumber)) {
        const InscriptionShownFields f = loadInscriptionShownFields(data, r, InscriptionViewState{});
        out.lines.push_back({f.InsType, r.StartDate, r.EndDate, r.VisitsDone, f.Visitsleft});
    }
    return out;
}

}  // namespace vd
