#pragma once
// The fingers a member has enrolled at the KELVO fingerprint server (table KELVO): whether he has
// any, who owns a finger or a person id, and the one write path of the table. A finger id and a
// person id belong to one member only: an enrolment takes them away from everybody else.
#include <QString>
#include <optional>

namespace vd {

class TData;

bool HasKelvoFingers(const TData& data, int memberNumber);
// Forgets the member's enrolled fingers (a member being deleted, or his fingers removed).
void DeleteKelvoFingers(const TData& data, int memberNumber);

// The member an enrolled finger id belongs to; nothing when no row has it.
std::optional<int> KelvoFingerOwner(const TData& data, const QString& finger);
// The member the server's identification names: by the finger id, else by the person id; 0 for
// nobody.
int FindKelvoMember(const TData& data, const QString& finger, const QString& person);
// The member's person id at the server (his first row's); empty when he has none.
QString KelvoIdOfMember(const TData& data, int memberNumber);

// Stores one enrolled finger for the member, in one transaction: the rows of anybody (him too)
// that hold the finger id and the rows of other members with the person id are deleted, then
// the new row is added; a finger enrolled again stays one row. With `refuseOtherOwner` (the
// server said the finger exists) a finger that another member holds is left with him, decided
// inside the same transaction: nothing is written and his number is given back.
std::optional<int> EnrolKelvoFinger(const TData& data, int memberNumber, const QString& finger, const QString& person,
                                    bool refuseOtherOwner = false);

}  // namespace vd
