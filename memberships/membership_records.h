#pragma once
// Memberships: the product-based subscriptions of members and companies (table MemberShips),
// their types (MShipsTypes) with the products a type hands out (MShipProducts), and the
// hand-out rows of each membership (MShipProdCli). The records as the program reads them and
// the rules on dates and amounts that the form, the renewal and the type screens share.
#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "memberships/inscription_records.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace vd {

// Period units of MaxPeriod / Expdays: those of inscription types (kUnitMonths ...).

// A membership's payment choice (PaymentPeriods): the index of the payment list. Only choice 0
// gets a payment row.
inline constexpr int kMembershipPaymentRowChoice = 0;
inline constexpr int kPaymentChoiceCount = 4;

// Points-history type of a membership sale.
inline constexpr int kPointsMembership = 3;

struct MembershipRecord {
    int ID = 0;
    QVariant Type;  // never written here
    int MShipID = 0;
    int ClientID = 0;
    QDate StartDate;
    QDate EndDate;
    QDate ExpirDate;  // null: no renewal point
    std::optional<int> MaxVisits;
    std::optional<int> VisitsDone;
    double VATPercent = 0;
    Money PriceInclVat;
    int Status = 1;
    int PaymentPeriods = 0;
    QString Memo;
    bool Restart = false;
    bool Restarted = false;
    double VAT1 = 0;
    Money AmountInclVat1;
    Money AmountInclVat2;
    QDate StartPayDate;
    QDate SellDate;
    int UserID = 0;
    std::optional<int> Locker;
    int Caution = 0;
    int Trans = 0;
    int PaymentStatus = 0;
    std::optional<Money> OrigPrice;

    static MembershipRecord fromRow(const QVariantMap& row);
    // The columns this program writes (ID and the never-written ones left out).
    QVariantMap toRow() const;
};

struct MembershipTypeRecord {
    int ID = 0;
    QString Name;
    std::optional<int> MaxVisits;
    int ExpPeriodUnits = 0;
    std::optional<int> MaxPeriod;
    double VATPercent = 0;
    bool Deleted = false;
    Money AmountInclVAT;
    std::optional<double> VAT2;
    Money AmountInclVat2;
    int PeriodUnits = 0;
    int Expdays = 0;
    Money AmountInclVat1;
    std::optional<int> BkNr;
    bool Restart = false;
    int PaymentMethod = 0;  // 0 none, 1..4 = payment list index + 1
    std::optional<int> Points;
    bool Active = true;

    static MembershipTypeRecord fromRow(const QVariantMap& row);
    QVariantMap toRow() const;  // without ID
};

struct TypeProductRecord {
    int MSID = 0;
    int ProdNo = 0;
    QString ProdName;
    int QTY = 1;
};

struct HandOutRecord {
    int IDMS = 0;
    int ClientID = 0;
    int ProdNo = 0;
    QString ProdName;
    bool Given = false;
    QDate GivDate;
};


// `date` moved by `count` units (months and years keep the day, clamped to the month's end;
// weeks are seven days). Negative counts go back.
QDate MoveByUnits(const QDate& date, int count, int units);

// The end of a period started on `start` as a type gives it: start plus MaxPeriod units.
QDate MembershipPeriodEnd(const QDate& start, const MembershipTypeRecord& type);

// The renewal point of a period ending on `end`. With Expdays 0 it lies a month before the end
// for a type of more than one period unit, and there is none (nullopt) otherwise; else Expdays
// ExpPeriodUnits before the end.
std::optional<QDate> MembershipRenewalPoint(const QDate& end, const MembershipTypeRecord& type);

// The payment list item a type preselects (PaymentMethod - 2); -1 for none.
int PreselectedPaymentItem(const MembershipTypeRecord& type);

// The follow-up period of a membership being renewed.
struct MembershipRenewalDates {
    QDate StartDate;
    QDate EndDate;
    QDate ExpirDate;  // null: none
    QDate StartPayDate;
};
// Starts the day after the old end and runs exactly its length, in every unit (a month ending
// 1 February renews to 2 February - 1 March; a one-year period ending 1 January 2027 renews to
// 2 January 2027 - 1 January 2028), so that periods abut and never slide a day later with every
// renewal.
// Payment starts at the old distance from the start; `alignPayStart` (fixed payment days) gives
// the start's aligned date instead.
MembershipRenewalDates RenewalDates(const MembershipRecord& old, const MembershipTypeRecord& type,
                                    const std::function<QDate(const QDate&)>& alignPayStart = {});

// The amounts of a membership's payment row: price part A and second amount B, each rounded to
// cents, the net amount (each part loses its own VAT) and the VAT.
struct MembershipPaymentAmounts {
    Money A;
    Money B;
    Money InclVat;
    Money ExclVat;
    Money Vat;
    bool written() const { return !InclVat.isZero(); }
};
MembershipPaymentAmounts MembershipPaymentRowAmounts(Money price, Money second, double vat, double vat1);

// What the grid shows beside the stored amounts. `paid`: the sum paid of the membership's closed
// booked payments; `open`: the open amount of its open ones.
Money MembershipAmountDue(const MembershipRecord& m, Money paid, bool inserting = false);
Money MembershipBookedButNotPaid(const MembershipRecord& m, Money open, bool inserting = false);

}  // namespace vd
