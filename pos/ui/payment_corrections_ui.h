#pragma once
// The desk's side of the corrections of a booked payment (ledger/payment_corrections.h): each
// asks what it must ask, checks the user's right, books through the ledger and tells the user
// why nothing was written. Each returns true when something was written.
class QWidget;

namespace vd {

class TData;
struct WorkstationSettings;

// The credit of a paid row: only with this workstation's cash session open; opens the payment
// screen in credit mode for minus what the credit pays out, and the method picked there books
// the credit.
bool AskAndCreditPayment(QWidget* parent, TData& data, const WorkstationSettings& settings, int bookedPaymentId);
// The unbooking of a paid top-up or subscription payment (message 106), for an access level
// above 1.
bool AskAndUnbookPayment(QWidget* parent, TData& data, const WorkstationSettings& settings, int bookedPaymentId);
// The close of an open row as a write-off (asked), for an access level above 1.
bool AskAndWriteOffPayment(QWidget* parent, TData& data, const WorkstationSettings& settings, int bookedPaymentId);

}  // namespace vd
