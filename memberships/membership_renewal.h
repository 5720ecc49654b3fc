#pragma once
// The automatic renewal of memberships: every due membership that renews automatically gets a
// follow-up membership for the next period. Each membership is renewed in a transaction of its
// own that first claims it, so two workstations running the renewal at once never renew one
// membership twice, and a run that is cancelled keeps what it finished.
#include "memberships/inscription_rules.h"

#include <QDate>
#include <functional>
#include <vector>

namespace vd {

class TData;

struct MembershipRenewalOptions {
    QDate today = QDate::currentDate();
    PaymentDaySettings paymentDays;  // fixed payment days move the new start of payment
};

struct MembershipRenewalSummary {
    int total = 0;             // due memberships selected
    int done = 0;              // looked at before the end or a cancel
    int renewed = 0;           // follow-up memberships made
    int alreadyRenewed = 0;    // a follow-up existed already, or another workstation renewed it
    int skippedCompanies = 0;  // company memberships are not renewed
    int skippedNoOwner = 0;    // the member no longer exists
    int skippedNoType = 0;     // the type no longer exists
    std::vector<int> noOwnerIds, noTypeIds;  // the memberships of those two, for the report
    bool cancelled = false;
};

// Called after each membership with the number done and the total; false cancels the run
// before the next membership.
using MembershipRenewalProgress = std::function<bool(int done, int total)>;

MembershipRenewalSummary RenewMemberships(TData& data, const MembershipRenewalOptions& options = {},
                                          const MembershipRenewalProgress& progress = {});

// The run's closing text: the count with caption 669, the skipped company memberships, the
// memberships skipped for a missing member or type (by number), and a cancel.
QString MembershipRenewalReport(const MembershipRenewalSummary& summary);

}  // namespace vd
