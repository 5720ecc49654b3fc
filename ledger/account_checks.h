#pragma once
// Check digits of bank accounts and payer references, as the member page and the bank files
// test them. Invalid input is answered with false, never with an error; nothing here touches
// the database.
#include <QString>

namespace vd {

// Norwegian payer reference (KID): modulus 11 with the weights 1, 2, 3, 4, 5, 6, 7, 2, 3, ...
// from the rightmost character; a "-" in the rightmost place counts 10, any other non-digit 0.
// Empty is invalid.
bool IsKidValid(const QString& text);
// The digits followed by their modulus-11 check character (weights 2, 3, 4, 5, 6, 7, 2, ... from
// the right, a non-digit counting 0): "0" for a remainder of 0, "-" for 1, else 11 minus the
// remainder. Empty stays empty.
QString AppendKidCheckDigit(const QString& digits);
// Exactly 11 characters weighted 5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1 (a non-digit counts 0); the
// sum divisible by 11.
bool IsNorwegianAccountValid(const QString& text);
// The digits of the text (blanks and dashes between the groups are passed over) must be
// exactly 12; the last two equal the first ten modulo 97, a remainder of 0 being written 97.
bool IsBelgianAccountValid(const QString& text);
// A Dutch account number: its digits (blanks, dots and dashes between the groups are passed
// over) without leading zeros. A bank account has 9 or 10 digits and passes the 11-test (each
// digit weighted with its place counted from the right); a giro account has 1 to 7 digits,
// except the length `dutchBankLength`, which the club refuses. Anything else (no digits, all
// zeros, 8 digits, 11 or more) is not an account: a bank file would have to cut it to ten
// digits and debit someone else.
bool IsDutchAccountValid(const QString& text, int dutchBankLength);
// The same with the workstation's setting DutchBankLength.
bool IsDutchAccountValid(const QString& text);
// The digits a bank file writes for a valid Dutch account (without leading zeros, at most ten);
// empty when the account is not valid.
QString DutchAccountDigits(const QString& text, int dutchBankLength);
QString DutchAccountDigits(const QString& text);
// A Swiss account of more than six characters and, when `checkClearing` is set, a bank clearing
// number of more than one.
bool IsSwissAccountValid(const QString& account, const QString& clearing, bool checkClearing);

}  // namespace vd
