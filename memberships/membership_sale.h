#pragma once
// Selling and editing a membership as the membership form does it: the type choice that fills a
// membership from its type, and the save that writes the membership with its edit-log lines,
// loyalty points, hand-out rows and payment row in one transaction. The form and the callers
// that drive it without a window (group linking, the cash register) share these.
#include "core/db/table_rows.h"
#include "memberships/membership_records.h"

#include <vector>

namespace vd {

class TData;

// A new membership of the owner (member number, or company number + 1000000 for a company):
// active, starting and paying from today, not renewed.
MembershipRecord NewMembershipDraft(int clientId, const QDate& today = QDate::currentDate());

// The type choice on a membership being sold or edited, from the start date it shows: period,
// renewal point, prices, visits, renewal, the type and the start of payment. Returns the payment
// item the type preselects (-1 for none). A type of one period unit without Expdays leaves the
// renewal point as it was.
int ApplyMembershipType(MembershipRecord& m, const MembershipTypeRecord& type);

// What an edit compares to tell the edit log what changed.
struct MembershipSnapshot {
    QDate StartDate, EndDate, ExpirDate, StartPayDate;
    std::optional<int> MaxVisits;
    bool Restart = false;
    std::optional<Money> OrigPrice;
    static MembershipSnapshot of(const MembershipRecord& m);
};

struct MembershipSave {
    bool isNew = true;
    MembershipRecord loaded;  // as opened (an edit); unused for a new one
    MembershipRecord edited;
    int paymentItem = -1;     // the payment list's item; -1 none
    bool caution = false;
    bool priceChanged = false;
    QDate oldEndDate;         // the end before the user's changes
    double pointsPurchaseIns = 0;  // money per loyalty point; 0 none
    QDate today = QDate::currentDate();
};

enum class MembershipSaveStatus { Saved, NoPaymentChoice, Conflict, Gone };

struct MembershipSaveResult {
    MembershipSaveStatus status = MembershipSaveStatus::Saved;
    int id = 0;
    int points = 0;
    std::vector<ColumnConflict> conflicts;
    bool saved() const { return status == MembershipSaveStatus::Saved; }
};

// Loyalty points of a new membership: the type's points, else the whole part of the total per
// `pointsPurchaseIns`, else 0.
int MembershipSalePoints(const MembershipTypeRecord& type, Money total, double pointsPurchaseIns);

// The save of the membership form. Message 222 (NoPaymentChoice) writes nothing. Points go to
// the owner of the membership (a member, or the company), with the type name and the start
// date as their reason.
MembershipSaveResult SaveMembership(TData& data, MembershipSave save);

// Sells a membership of `typeId` to the owner from `start` as the form would with the type's
// preselected payment choice (group linking): nothing when the type does not exist or
// preselects no payment choice. The new membership's ID or 0.
int SellMembership(TData& data, int clientId, int typeId, const QDate& start, double pointsPurchaseIns,
                   const QDate& today = QDate::currentDate());

}  // namespace vd
