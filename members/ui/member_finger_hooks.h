#pragma once
// The member page's fingerprint buttons (SBFingers enrol, sbReFinger enrol again, sbDelfinger
// delete) reach the fingerprint readers of the desk through these, filled in by the desk's
// fingerprint module (data.hooks().get<MemberFingerHooks>()); an empty one answers 501.
#include <functional>

class QWidget;

namespace vd {

struct MemberFingerHooks {
    std::function<void(QWidget* owner, int member)> enrol;
    std::function<void(QWidget* owner, int member)> reEnrol;
    // Asks first; the member's fingers are forgotten at the reader and in the database.
    std::function<void(QWidget* owner, int member)> remove;
};

}  // namespace vd
