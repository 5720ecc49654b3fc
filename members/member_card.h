#pragma once
// The member header of a memory chip card: ten bytes at the end of the card's memory that name
// the member (three copies of his number) and his club, written by the Clients page.
#include <QByteArray>

namespace vd {

class ChipCardReader;
class MemberStore;

constexpr int kMemberCardHeaderAddress = 2038;
constexpr int kMemberCardHeaderSize = 10;

// The header bytes of a member number (0..65535) and a club identifier (0..255).
QByteArray MemberCardHeader(int number, int clubId);
// Writes the header with the reader; a club identifier of 0 means this site's ClubID setting.
// False without a reader, when the write fails, or when the number or the club does not fit the
// header (nothing is written then).
bool WriteMemberCardHeader(ChipCardReader* reader, int number, int clubId);
// Writes the card of a stored member: a member of another club of the installation (his ClubID
// set and not this site's, with his ClubNumber) by his number in that club, else by his own
// number and this site's club. A written card sets his HasCard. The PC/SC reader's connection is
// given back after the write. False when the card was not written.
bool CreateMemberCard(MemberStore& store, ChipCardReader* reader, int number);

}  // namespace vd
