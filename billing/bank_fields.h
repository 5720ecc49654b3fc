#pragma once
// Fixed-width fields of the bank files and the payer references (KIDs) built for members and
// payments. Texts are handled character by character; the bank files write them in
// ISO-8859-1, one byte a character.
#include <QString>

namespace vd {

class TData;

// n blanks; nothing for n <= 0.
QString Spaces(int n);
// Zeros keep the right end of a long text (amounts, accounts, references): a shorter text gets
// zeros in front / appended, a longer one keeps its last n characters.
QString PadZerosLeft(const QString& text, int n);
QString PadZerosRight(const QString& text, int n);
// Blanks keep the left end (names, addresses): a shorter text gets blanks in front / appended,
// a longer one keeps its first n characters.
QString PadSpacesLeft(const QString& text, int n);
QString PadSpacesRight(const QString& text, int n);

// The member's 20-character KID: the last six digits of the identification number, "00000",
// "00001", "00", a counter digit and the check character (never "-").
QString MakeMemberKid(const QString& idMethod);
// A 20-character KID for one payment of the client: draws the client's next payment number
// (PayNr, starting at 1) in its own transaction, claimed so that two workstations never draw
// the same number; the number's last five digits stand in positions 12 to 16. Every call uses
// up a number, also when the caller does not keep the KID. Database errors reach the caller.
QString MakePaymentKid(TData& data, int clientId, const QString& idMethod);
// The payment number MakePaymentKid draws, on its own (inside the caller's transaction when one
// is open).
int DrawPaymentNumber(TData& data, int clientId);

}  // namespace vd
