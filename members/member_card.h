#pragma once
// The member header of a memory chip card: ten bytes at the end of the card's 2048 bytes that
// name the member (three copies of his number) and his club. Writing a card for the current
// member, reading one back with a majority vote over the copies, and bringing headers of the
// older form up to date. The reader is the workstation's (platform/chip_card.h); without one
// every operation does nothing and reports failure.
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace vd {

class ChipCardReader;
class MemberStore;

constexpr int kMemberCardHeaderOffset = 2038;
constexpr int kMemberCardHeaderLength = 10;

// The header bytes: number twice, 0, club, 8, 3, number again (each number low byte first).
QByteArray MemberCardHeader(int number, int clubId);
// Writes the header; `clubId` 0 means this site's club (`ownClubId`). False without a reader,
// when the write fails, or when the number (above 65535) or the club (above 255) does not fit:
// a cut-down number would name another member.
bool WriteMemberCardHeader(ChipCardReader* reader, int number, int clubId, int ownClubId);

// The personal-data layouts at the start of the card (the desk's): each gives the holder's name,
// or an empty text when the card does not hold that layout.
using CardHolderLayout = std::function<QString(ChipCardReader&)>;

struct MemberCardRead {
    int number = -1;    // -1: no reader, no card or the read failed; 0: no member header
    int clubId = 0;     // 0: this site's own club
    QString holderName; // a card of another kind: the holder the personal data names
};
// Reads the header; an older header, or one without a club on a site that has one, is written
// anew first; a damaged copy of the number is outvoted and written over.
MemberCardRead ReadMemberCard(ChipCardReader* reader, int ownClubId, const std::vector<CardHolderLayout>& layouts = {});

// The card of a member: a member of another club of the installation is written with his number
// in that club. On success his row gets HasCard. A PC/SC reader gives its connection back first.
bool CreateMemberCard(MemberStore& store, ChipCardReader* reader, int memberNumber, int ownClubId);

}  // namespace vd
