#pragma once
// The main window's renewal of memberships: refused below access level 3 (message 48), asked
// with message 95, run with a progress dialog that can be cancelled between memberships, and
// ended with the count of renewals.
class QWidget;

namespace vd {

class TData;

void sbRestMembershipsClick(TData& data, QWidget* owner);

}  // namespace vd
