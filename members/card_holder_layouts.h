#pragma once
// The two personal-data layouts at the start of a memory chip card that is not one of our member
// cards: each reads the card and names its holder, or gives an empty text when the card does
// not hold that layout. Both keep a copy of the first 16 bytes at bytes 1808..1823 and repair the
// start of the card from it when the start fails its check.
#include "members/member_card.h"

#include <vector>

namespace vd {

// Bytes 0..86: a text (shorter than 50 characters, ended by 00) whose bytes 01..04 open the
// fields A..D, and a check byte (the sum of bytes 0..85). The holder is "A D".
QString ReadNewLayoutCardHolder(ChipCardReader& reader);
// Bytes 0..69: first name (0..15) and last name (16..31), valid when bytes 0..47 XOR to 0. The
// holder is "First Last", the names in their stored capital first, the rest in lower case.
QString ReadOldLayoutCardHolder(ChipCardReader& reader);
// The new layout first, then the old one: what ReadMemberCard tries on a card of another kind.
std::vector<CardHolderLayout> StandardCardHolderLayouts();

}  // namespace vd
