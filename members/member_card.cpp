#include "members/member_card.h"

#include "members/member_store.h"
#include "platform/chip_card.h"

#include <optional>

namespace vd {

namespace {

int numberAt(const QByteArray& h, int i) { return quint8(h.at(i)) + 256 * quint8(h.at(i + 1)); }

bool isOlderHeader(const QByteArray& h) {
    return quint8(h.at(4)) == 9 && quint8(h.at(5)) == 6 && quint8(h.at(6)) == 8 && quint8(h.at(7)) == 3;
}

bool isMemberHeader(const QByteArray& h) { return quint8(h.at(6)) == 8 && quint8(h.at(7)) == 3; }

std::optional<QByteArray> readHeader(ChipCardReader& reader) {
    auto h = reader.read(kMemberCardHeaderOffset, kMemberCardHeaderLength);
    if (!h || h->size() != kMemberCardHeaderLength) return std::nullopt;
    return h;
}

}  // namespace

QByteArray MemberCardHeader(int number, int clubId) {
    const char lo = char(number & 0xFF), hi = char((number >> 8) & 0xFF);
    const char bytes[kMemberCardHeaderLength] = {lo, hi, lo, hi, 0, char(clubId & 0xFF), 8, 3, lo, hi};
    return QByteArray(bytes, kMemberCardHeaderLength);
}

bool WriteMemberCardHeader(ChipCardReader* reader, int number, int clubId, int ownClubId) {
    if (!reader) return false;
    const int club = clubId == 0 ? ownClubId : clubId;
    if (number < 0 || number > 0xFFFF || club < 0 || club > 0xFF) return false;
    return reader->write(kMemberCardHeaderOffset, MemberCardHeader(number, club));
}

MemberCardRead ReadMemberCard(ChipCardReader* reader, int ownClubId, const std::vector<CardHolderLayout>& layouts) {
    MemberCardRead out;
    if (!reader || !reader->cardPresent()) return out;
    std::optional<QByteArray> h = readHeader(*reader);
    if (!h) return out;
    out.clubId = quint8(h->at(5));
    // An older header, or a member header without a club on a site that has one: written anew
    // with the number of its last copy and this site's club. A card that holds no member header
    // is never written over: its last bytes may be another program's data.
    if (isOlderHeader(*h) || (ownClubId > 0 && out.clubId == 0 && isMemberHeader(*h))) {
        WriteMemberCardHeader(reader, numberAt(*h, 8), ownClubId, ownClubId);
        h = readHeader(*reader);
        if (!h) return out;
        out.clubId = quint8(h->at(5));
    }
    if (isMemberHeader(*h)) {
        const int a = numberAt(*h, 0), b = numberAt(*h, 2), c = numberAt(*h, 8);
        // The majority of the three copies; with three different ones the middle copy wins.
        int number = b;
        if (a == b || a == c) number = a;
        // The rewrite keeps the club byte as read.
        if (!(a == b && b == c)) reader->write(kMemberCardHeaderOffset, MemberCardHeader(number, quint8(h->at(5))));
        if (out.clubId == ownClubId) out.clubId = 0;
        out.number = number;
        return out;
    }
    // A card of another kind: its holder, when one of the personal-data layouts names him.
    out.number = 0;
    out.clubId = 0;
    for (const CardHolderLayout& layout : layouts) {
        out.holderName = layout(*reader);
        if (!out.holderName.isEmpty()) break;
    }
    return out;
}

bool CreateMemberCard(MemberStore& store, ChipCardReader* reader, int memberNumber, int ownClubId) {
    if (!reader) return false;
    const auto member = store.loadMember(memberNumber);
    if (!member) return false;
    const int club = member->value(QStringLiteral("ClubID")).toInt();
    const int clubNumber = member->value(QStringLiteral("ClubNumber")).toInt();
    bool written;
    // A member of another club of the installation carries his number in that club.
    if (ownClubId > 0 && club > 0 && club != ownClubId && clubNumber > 0)
        written = WriteMemberCardHeader(reader, clubNumber, club, ownClubId);
    else
        written = WriteMemberCardHeader(reader, memberNumber, 0, ownClubId);
    if (reader->isPcsc()) reader->shutdown();
    if (written) store.setHasCard(memberNumber, true);
    return written;
}

}  // namespace vd
