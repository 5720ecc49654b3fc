#include "members/member_card.h"

#include "core/settings/workstation_settings.h"
#include "members/member_store.h"
#include "platform/chip_card.h"

namespace vd {

QByteArray MemberCardHeader(int number, int clubId) {
    const char low = char(number & 0xFF);
    const char high = char((number >> 8) & 0xFF);
    QByteArray h;
    h.append(low).append(high).append(low).append(high);
    h.append(char(0)).append(char(clubId & 0xFF)).append(char(8)).append(char(3));
    h.append(low).append(high);
    return h;
}

bool WriteMemberCardHeader(ChipCardReader* reader, int number, int clubId) {
    if (!reader) return false;
    const int club = clubId == 0 ? ws().ClubID : clubId;
    // The header holds 16 bits of number and 8 of club: a card that names somebody else is worse
    // than no card.
    if (number < 0 || number > 0xFFFF || club < 0 || club > 0xFF) return false;
    return reader->write(kMemberCardHeaderAddress, MemberCardHeader(number, club));
}

bool CreateMemberCard(MemberStore& store, ChipCardReader* reader, int number) {
    if (!reader) return false;
    const auto member = store.loadMember(number);
    if (!member) return false;
    const int clubId = member->value(QStringLiteral("ClubID")).toInt();
    const int clubNumber = member->value(QStringLiteral("ClubNumber")).toInt();
    const bool otherClub = ws().ClubID > 0 && clubId > 0 && clubId != ws().ClubID && clubNumber > 0;
    const bool written = otherClub ? WriteMemberCardHeader(reader, clubNumber, clubId) : WriteMemberCardHeader(reader, number, 0);
    if (reader->isPcsc()) reader->shutdown();
    if (written) store.setCardState(number, QStringLiteral("HasCard"), true);
    return written;
}

}  // namespace vd
