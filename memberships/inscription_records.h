#pragma once
// The inscription and inscription type as plain values, one field per stored column under the
// column's own name, so that the rules that decide validity, seasons, reductions and schedules
// work on values the caller already holds instead of asking the database per rule. An empty
// limit or an empty override that the rules tell apart from 0 is a std::optional.
#include "core/base/money.h"
#include "core/base/shared_codes.h"  // psOPENED, psCLOSED of Inscriptions.PaymentStatus

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariantMap>
#include <optional>

namespace vd {


// Inscriptions.Status
enum InscriptionStatus : int { kInscrActive = 1, kInscrClosed = 2, kInscrOnHold = 3, kInscrStopped = 4 };
// PeriodUnits and ExpPeriodUnits of a type
enum PeriodUnit : int { kUnitMonths = 0, kUnitDays = 1, kUnitWeeks = 2, kUnitYears = 3 };

struct InscriptionRecord {
    std::optional<int> ID;  // row id
    int Type = 0;  // kind code copied from the type
    int SubscrID = 0;  // inscription type (InscrTypes.ID)
    int ClientID = 0;  // member number or company number + 1000000
    QDate StartDate;  // first day of the inscription
    QDate EndDate;  // last day of the paid period
    QDate ExpirDate;  // warning date: running out / renewal from here
    int Visits = 0;  // not used by the inscription rules
    std::optional<int> MaxVisits;  // visits allowed in total; empty = unlimited
    int VisitsLastWeek = 0;  // visits counted in week WeekNr
    std::optional<int> MaxVisitsPerWeek;  // visits allowed per week; empty = no limit
    int VisitsDone = 0;  // visits used so far
    int VisitDuration = 0;  // not written by the inscription form
    Money PriceExclVat;  // price excl. VAT (not written by the form)
    double VATPercent = 0;  // VAT percentage of the main price part
    Money VAT;  // VAT amount (not written by the form)
    Money PriceInclVat;  // main price part incl. VAT after reduction
    int Status = 0;  // 1 active, 2 closed, 3 on hold, 4 stopped
    bool PaymentClosed = false;  // False at sale; unused
    int PaymentPeriods = 0;  // payment choice: index of the form's payment list
    Money AdvancedPayment;  // first advance payment incl. VAT
    QString Memo;  // free comments
    int TypeDef = 0;  // always 1: MonthlyPayments.Type of its rows
    int BonusDays = 0;  // days still valid after EndDate
    int Aerobics = 0;  // aerobics sessions per week included
    int Sunbench = 0;  // sun-bench sessions per week included
    int Wirpool = 0;  // whirlpool sessions per week included
    int PersTrainer = 0;  // personal-trainer sessions per week included
    int Massage = 0;  // massages per week included
    int perc1 = 0;  // unused
    int perc2 = 0;  // unused
    bool Restart = false;  // renew automatically at ExpirDate
    bool Fitness = false;  // fitness access included
    bool GroupLessons = false;  // group lessons included
    bool Sauna = false;  // sauna access included
    bool Sunbeds = false;  // sun-bed access included
    bool SplitVat = false;  // False at sale; unused
    double VAT1 = 0;  // VAT percentage of the second price part
    double VAT2 = 0;  // not written by the form
    double VAT3 = 0;  // VAT percentage of AdvancedPayment
    double VAT4 = 0;  // VAT percentage of AdvancedPayment1
    Money AdvancedPayment1;  // second advance payment incl. VAT
    Money AmountInclVat1;  // second price part incl. VAT
    Money AmountInclVat2;  // total price of the period
    QDate StartPayDate;  // date from which payment rows fall due
    QDate SellDate;  // day last saved on the inscription form
    int UserID = 0;  // user who sold it
    bool Restarted = false;  // already renewed
    QDate LastVisit;  // date of the last counted visit
    Money ActPrice;  // activity price (not written by the form)
    bool VIP = false;  // VIP inscription
    std::optional<Money> Month1;  // first partial month amount (or season deduction, negative)
    bool NoReduction = false;  // False at sale; unused
    std::optional<int> MaxStop;  // stop allowance (shift days) copied from the type; empty = no limit, 0 = none
    std::optional<int> MaxVisitsperMonth;  // visits allowed per calendar month; empty = no limit
    int VisitsperMonth = 0;  // visits counted in month LastMonth
    int LastMonth = 0;  // month of the VisitsperMonth count
    int WeekNr = 0;  // week of the VisitsLastWeek count
    std::optional<double> OrigVat1;  // VAT1 for the next renewal
    std::optional<double> OrigVatPrice;  // VATPercent for the next renewal
    std::optional<double> OrigVat3;  // VAT3 for the next renewal
    std::optional<double> OrigVat4;  // VAT4 for the next renewal
    std::optional<Money> OrigAdv1;  // AdvancedPayment for the next renewal
    std::optional<Money> OrigAdv2;  // AdvancedPayment1 for the next renewal
    std::optional<int> OrigMaxVisitsPerWeek;  // weekly visit limit for the next renewal
    std::optional<int> OrigMaxVisits;  // visit limit for the next renewal
    std::optional<int> OrigMaxVisitsPerMonth;  // monthly visit limit for the next renewal
    Money StopPayment;  // amount settled when closed/stopped
    int StopReason = 0;  // reason code of the stop (Returns.ID)
    std::optional<Money> OrigPrice;  // price without first month; price of the next renewal
    std::optional<Money> OrigPrice1;  // second price part of the next renewal
    QDate StopDate;  // stop-renewal date
    QString BarCode;  // card barcode
    int PaymentStatus = 0;  // 0 open, 1 closed (paid)
    int ClubID = 0;  // owning club on multi-club sites; 0 = this club
    int ClubNumber = 0;  // member's number in that club
    int ToUpload = 0;  // 1 = to send to the central club
    int V1 = 0;  // visits added for the first partial month
    std::optional<int> CompanyID;  // company paying a share; empty/0 = none
    std::optional<Money> PriceCompPart;  // company's share of the price; empty = no company share
    std::optional<Money> AdvCompPart;  // company's share of the advance payment; empty = none
    int ClubTS = 0;  // club of the inscription (multi-club)
    int Province = 0;  // province of the inscription (multi-club)
    bool operator==(const InscriptionRecord&) const = default;
};

struct InscriptionTypeRecord {
    std::optional<int> ID;  // row id (SubscrID of its inscriptions)
    int Type = 0;  // kind code 0 to 4
    QString Name;  // type name
    std::optional<int> MaxVisits;  // visits allowed per inscription; empty = unlimited
    std::optional<int> VisitsPerWeek;  // visits allowed per week
    int ExpPeriodUnits = 0;  // unit of Expdays: 0 months,1 days,2 weeks,3 years
    int MaxPeriod = 0;  // length of an inscription in PeriodUnits
    int PeriodIndex = 0;  // unused
    int VisitDuration = 0;  // visit length in minutes
    double VATPercent = 0;  // VAT percentage of AmountInclVAT
    bool Deleted = false;  // deleted type (hidden)
    int PaymentPeriod = 0;  // months per payment row
    Money AdvancedPayment;  // first advance payment incl. VAT
    Money AmountInclVAT;  // main price part incl. VAT
    double VAT1 = 0;  // unused by the inscription operations
    double VAT2 = 0;  // VAT percentage of AmountInclVat1
    double VAT3 = 0;  // VAT percentage of AdvancedPayment
    double VAT4 = 0;  // VAT percentage of AdvancedPayment1
    Money AdvancedPayment1;  // second advance payment
    Money AmountInclVat1;  // second price part incl. VAT
    Money AmountInclVat2;  // total price
    int Bonusdays = 0;  // days of validity after the end date
    int PeriodUnits = 0;  // unit of MaxPeriod: 0 months,1 days,2 weeks,3 years
    int Aerobics = 0;  // aerobics per week included
    int Sunbench = 0;  // sun-bench per week included
    int Wirpool = 0;  // whirlpool per week included
    int PersTrainer = 0;  // personal trainer per week included
    int Massage = 0;  // massages per week included
    int perc1 = 0;  // unused
    int perc2 = 0;  // unused
    bool Restart = false;  // new inscriptions renew automatically
    bool Fitness = false;  // fitness access included
    bool GroupLessons = false;  // group lessons included
    bool Sauna = false;  // sauna access included
    bool Sunbeds = false;  // sun-bed access included
    int Expdays = 0;  // warning distance before EndDate in ExpPeriodUnits
    bool Active = false;  // offered for new inscriptions
    int BkNr = 0;  // ledger number of price and first month
    int Minutes = 0;  // unused by inscription operations
    Money ActPrice;  // activity price for holders
    bool VIP = false;  // VIP type
    bool Month1 = false;  // compute a first partial month
    bool NoReduction = false;  // no client reductions apply
    std::optional<int> MaxStop;  // stop allowance (shift days); empty = no limit, 0 = none
    std::optional<int> MaxVisitsperMonth;  // visits allowed per calendar month
    int BookNr1 = 0;  // ledger number of the first advance payment
    int BookNr2 = 0;  // ledger number of the second advance payment
    bool Restart1 = false;  // renewal option
    bool FitnAct = false;  // counts fitness-activity visits
    int Season = 0;  // read by the log-in regeneration
    bool RecalcSeason = false;  // price a late-sold season for the part left
    bool Contract = false;  // needs contract reservations per booking group
    bool Student = false;  // student type
    bool WithoutMShip = false;  // read by the entitlement rules
    int PaymentMethod = 0;  // default payment choice (0/1 none, 2..6)
    int MaxResDays = 0;  // days ahead holders may book
    int GroupID = 0;  // analytic group (statistics)
    int BookNr3 = 0;  // ledger number of the second price part
    bool StartRenewedNow = false;  // renewal option
    bool UseAdvPaymRenewed = false;  // renewal option: advance payments on renewal
    bool AddVisitsToRestarted = false;  // renewal option: carry unused visits
    Money FreeMinutes;  // minutes credit given at the first sale
    std::optional<int> ClubID;  // owning club on multi-club sites; 0/empty = this club
    int ClubNumber = 0;  // unused by this subsystem
    int ToUpload = 0;  // 1 = to send to the central club
    bool RestartVisitsAfter = false;  // renew when the visits are used up
    bool ShowVisDone = false;  // check-in shows the visits done
    QString CODE;  // short code
    std::optional<int> Points;  // loyalty points at sale; empty = from price
    bool Once = false;  // a client may hold this type only once
    bool NotShowEndDate = false;  // check-in hides the end date
    int Months = 0;  // months of one period
    std::optional<int> CompanyID;  // company paying a share
    Money PriceCompPart;  // company's share of the price
    Money AdvCompPart;  // company's share of the advance payment
    QString SeasonsList;  // season IDs in 3-character groups; empty = no seasons
    bool Age18 = false;  // warn when sold to a client under 18
    bool Selected = false;  // mailing-search mark (never set by the type screens)
};

// A row as selectRows gives it (declared names, any case) and back; an empty ID is left out of
// the map so that an insert lets the database number the row.
InscriptionRecord readInscription(const QVariantMap& row);
QVariantMap columnValues(const InscriptionRecord& record);
InscriptionTypeRecord readInscriptionType(const QVariantMap& row);
QVariantMap columnValues(const InscriptionTypeRecord& record);

}  // namespace vd
