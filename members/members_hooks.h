#pragma once
// What the member and Companies pages ask of the subsystems above members: the validity label of
// a member or company, whether he has inscriptions, ending his stop period (memberships), a
// company's or member's follow-ups (agenda). They fill these in at start (app/logic_hooks.cpp).
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace vd {

class TData;

// The member's standing today as the member page's label shows it.
enum class ValidityLevel { Valid, Expiring, Invalid, Stopped };
struct MemberValidity {
    int caption = 125;  // 14 valid, 125 not valid, 1177 stopped, 0 nothing to show
    ValidityLevel level = ValidityLevel::Invalid;
};

struct MembersHooks {
    std::function<MemberValidity(const TData&, int member)> memberValidity;
    // The company's standing today (caption 0: no inscription at all, an empty label).
    std::function<MemberValidity(const TData&, int company)> companyValidity;
    std::function<bool(const TData&, int member)> hasInscriptions;
    // The company's and the member's follow-ups and the delete of one (agenda).
    std::function<std::vector<QVariantMap>(const TData&, int company)> companyFollowUps;
    std::function<std::vector<QVariantMap>(const TData&, int member)> memberFollowUps;
    std::function<bool(TData&, int id)> deleteFollowUp;
    // Ends the member's stop period that waits for his check-in. False when there is none.
    std::function<bool(TData&, int member)> endStopPeriodAtCheckin;
    // The Companies page's sbExportKRB: the club's federation records into their export file.
    // The file written; empty when none was (no linked members, or `error` says why).
    std::function<QString(TData&, int company, QString* error)> exportFederationRecords;
    // The central station makes or completes the member's federation record (his federation
    // number, UplStatus 3, IDMethod := the number). False, with the reason in *error when it has
    // one, when it did not. Empty: the central register button answers 501.
    std::function<bool(TData&, int memberNumber, QString* error)> addMemberToFederation;
};

}  // namespace vd
