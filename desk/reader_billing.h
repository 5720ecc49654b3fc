#pragma once
// What a pass at a self-service reader leaves behind once the reader access decision admitted
// the member: the visit counted on his inscription, or the attendance paid per visit at the
// price band of his paid attendances of the week (the week's earlier ones re-priced), a sun-bed
// or sauna session with its times, or the sale of the reader's product. The one write path of
// the pay-week rows (table InscrVisitAdd). Each registration is one transaction.
#include "core/base/money.h"
#include "desk/reader_time_slots.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>

namespace vd {

class TData;

// Kinds of a registration (payment-row types).
inline constexpr int kReaderProduct = 0;       // ptPRODUCT
inline constexpr int kReaderReservation = 5;   // ptRESERVATION

struct ReaderBillingSettings {
    int paymethodForKELVOproduct = 0;  // 0 instalment, 1 club card, else the basket
    int Pos = 0;
    int CRLocation = -1;
    int MaxCredit = 25;  // how far below zero a club card may go
};

// One admitted pass: the member, the inscription that passed the validity test (none for a
// pass paid per visit), the slot scheduled behind the reader and the reader's product.
struct ReaderPass {
    int member = 0;
    std::optional<int> inscriptionId;
    std::optional<ReaderSlot> slot;
    int productId = 0;
    QDateTime now = QDateTime::currentDateTime();
    ReaderBillingSettings settings;
};

// The two texts a sun-bed reader shows: the wait until the session starts and its length,
// each as minutes × 100 + seconds in eight zero-padded digits (hours of the wait dropped).
struct ReaderSessionTexts {
    QString wait;
    QString duration;
};
ReaderSessionTexts FormatReaderSessionTexts(int waitSeconds, int minutes);

// The payment method of the sale of a reader's product, as the setting pays it: 3 on the
// monthly instalments (0), 2 by club card (1), 777 left in the basket (any other value).
int ReaderProductPaymentMethod(int paymethodForKELVOproduct);

// The band price for the week's count of paid attendances: below 2 V1Price, 2 V2Price, else V3Price.
Money GetPayPerVisitPrice(const ReaderSlot& slot, int visitedDays);

// Kind 5: the visit counted on the inscription, its visit row and the attendance booked at no
// price (the member's pay weeks end). Kind 0: the visit counted only.
void RegisterReaderVisitOnInscription(TData& data, const ReaderPass& pass, int kind);
// Kind 0: the reader's product sold. Kind 5: the attendance booked at the week's band price,
// the visit row and the instalment, earlier attendances of the week re-priced.
void RegisterReaderVisitPayPerVisit(TData& data, const ReaderPass& pass, int kind);
// A pass that the registration's own checks refused inside its transaction: another desk or
// reader took the bed or the member's tanning of the day meanwhile. Nothing was written.
struct ReaderPassRefused {
    int caption = 0;
    QString why;
};

// A sun-bed or sauna session on the slot's resource (minutes 0: the member's own minutes on the
// bench, with the bench's activation and cool-down), the visit counted and its row written. The
// bed and the member's tanning are claimed inside the transaction and checked again there (the
// bed free now; on a bench, no session of the member today and his week's limit not reached):
// throws ReaderPassRefused when they no longer hold.
ReaderSessionTexts RegisterReaderTanningOnInscription(TData& data, const ReaderPass& pass, int minutes);
// The reader's product sold to the member and paid as the setting says; false (nothing
// written) when the product does not exist.
bool SellReaderProduct(TData& data, const ReaderPass& pass);

// The pay-week row of the member and booking group.
struct PayWeekRow {
    int ActGroup = 0;
    QDate PayWeekStart;
    int VisitedDays = 0;
    QDate LastVisit;
    int ResID1 = 0, MonthID1 = 0, ResID2 = 0, MonthID2 = 0;
};
std::optional<PayWeekRow> LocatePayWeekRow(const TData& data, int member, int bookingGroup);

// An attendance of the pay week starting `weekStart` was taken away: the member's row of the
// booking group, when it is of that week, counts `visitedDays` and names the first two that
// stay (booking line, instalment; 0 when there is none). A row of another week stays. Inside the
// caller's transaction.
void RelinkPayWeek(TData& data, int member, int bookingGroup, const QDate& weekStart, int visitedDays,
                   std::pair<int, int> first, std::pair<int, int> second);
// The member's row of the booking group removed when it is of the week starting `weekStart`
// (its last attendance was taken away).
void RemovePayWeek(TData& data, int member, int bookingGroup, const QDate& weekStart);

}  // namespace vd
