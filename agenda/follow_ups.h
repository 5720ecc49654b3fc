#pragma once
// Follow-ups (table Relations) of a company (CliType 0) or a member (CliType 1): the lists the
// Companies and member pages show, and the one delete of a follow-up.
#include <QVariantMap>
#include <vector>

namespace vd {

class TData;

constexpr int kMsgDeleteFollowUp = 175;  // question before a follow-up is deleted

// The company's follow-ups (CliType 0), newest planned first.
std::vector<QVariantMap> CompanyFollowUps(const TData& data, int companyNumber);
// Deletes one follow-up; false when it is gone.
bool DeleteFollowUp(TData& data, int id);
// The follow-ups planned on a deleted agenda item lose the link (AgendaID 0); they stay.
void UnlinkFollowUpsFromAgenda(TData& data, int agendaId);

}  // namespace vd
