#pragma once
// A company's own inscriptions (client number: the company's Number + 1000000), the links of its
// members to one of them (ClientsLinkToCompInscr) and the payment rules (payRules) that companies
// refer to for the payment term of their documents. Each change is one transaction.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Messages.
inline constexpr int kMsgPayRuleNameEmpty = 5460;    // a rule needs a name
inline constexpr int kMsgPayRuleDaysInvalid = 5461;  // days: a whole number from 0 to 3650
inline constexpr int kMsgPayRuleInUse = 5462;        // companies refer to the rule: not deleted
inline constexpr int kMsgPayRuleChanged = 5463;      // another desk changed or deleted the rule
inline constexpr int kMsgNoValidCompanyInscription = 5464;  // the chosen inscription is not valid today (any more)

// --- Links of members to company inscriptions ---

// One inscription the link window offers.
struct LinkableInscription {
    int ID = 0;
    int SubscrID = 0;
    QString InsName;  // the type's name
    QDate StartDate;
    QDate EndDate;
    std::optional<int> MaxVisits;
    int VisitsDone = 0;
    int Status = 0;
};
// The company's inscriptions valid on `day` by the desk's validity rule (started, not past its end
// and bonus days, visits left, neither closed nor on hold), by start date.
std::vector<LinkableInscription> LinkableCompanyInscriptions(const TData& data, int companyNumber, const QDate& day);

enum class LinkOutcome { Linked, AlreadyLinked, NotValid };
// Links the member to the company's inscription in one transaction, the inscription locked so that
// two desks linking the same pair write one row: AlreadyLinked when the pair is stored (nothing
// written), NotValid when the inscription is not the company's or not valid on `day`.
LinkOutcome LinkMemberToCompanyInscription(TData& data, int companyNumber, int memberNumber, int inscriptionId,
                                           const QDate& day);

// --- Payment rules ---

struct PayRule {
    int ID = 0;  // 0: a new rule
    QString Name;
    int days = 0;
};
// Every rule by name.
std::vector<PayRule> readPayRules(const TData& data);
std::optional<PayRule> readPayRule(const TData& data, int id);

// The days as typed: a whole number from 0 to 3650; nothing when refused.
std::optional<int> parsePayRuleDays(const QString& text);

struct PayRuleSave {
    bool saved = false;
    int id = 0;
    int message = 0;  // refusal
};
// Saves a new rule (ID 0) or the edit of `loaded` into `edited`: a blank name is refused
// (kMsgPayRuleNameEmpty), the name is kept to 32 characters; a field another desk changed since
// the edit began, or a rule gone meanwhile, refuses with kMsgPayRuleChanged and writes nothing.
PayRuleSave SavePayRule(TData& data, const PayRule& loaded, const PayRule& edited);

// Deletes the rule unless a company refers to it (kMsgPayRuleInUse, nothing written); the check
// is part of the delete statement. 0 when deleted or already gone.
int DeletePayRule(TData& data, int id);

}  // namespace vd
