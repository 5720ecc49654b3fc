#include "desk/code_links.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/users/users.h"
#include "desk/desk_log.h"
#include "desk/tgym_keys.h"
#include "members/member_lookups.h"
#include "members/member_store.h"

#include <QSqlQuery>

namespace vd {

namespace {
int memberLinkMessage(MemberStore::CardCodeLink linked) {
    switch (linked) {
    case MemberStore::CardCodeLink::Linked: return 0;
    case MemberStore::CardCodeLink::InUse: return kMsgCodeInUse;
    case MemberStore::CardCodeLink::NoMember: return kMsgMemberDeletedElsewhere;
    case MemberStore::CardCodeLink::OutOfRange: return kMsgCardCodeOutOfRange;
    }
    return kMsgCodeInUse;
}

int userLinkMessage(UserCodeLink linked) {
    switch (linked) {
    case UserCodeLink::Linked: return 0;
    case UserCodeLink::InUse: return kMsgCodeInUse;
    case UserCodeLink::NoUser: return kMsgCodeHolderGone;
    }
    return kMsgCodeInUse;
}

bool keyPortOpen(const KeyWriteDevices& devices) {
    if (!devices.writeKey) return false;
    return !devices.keyPortOpen || devices.keyPortOpen();
}
}  // namespace

CodeLinkSession::CodeLinkSession(TData& data, Person person, int number, bool secondCode)
    : data_(data), person_(person), number_(number), second_(person == Person::Member && secondCode) {}

CodeLinkOutcome CodeLinkSession::linkCode(std::int64_t code) {
    if (person_ == Person::Staff) return linkCode(QString::number(code));
    MemberStore store(data_);
    return {true, memberLinkMessage(store.linkCardCode(number_, second_ ? QStringLiteral("Par2") : QStringLiteral("FSNo"), code)), 0};
}

CodeLinkOutcome CodeLinkSession::linkCode(const QString& code) {
    if (person_ == Person::Member) {
        bool ok = false;
        const qint64 n = code.trimmed().toLongLong(&ok);
        if (!ok || n <= 0) return {};  // a member's card code is a number
        return linkCode(std::int64_t(n));
    }
    return {true, userLinkMessage(linkUserCode(data_, number_, code)), 0};
}

CodeLinkOutcome CodeLinkSession::readButtonCode(std::int64_t read) {
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(read & 0xFFFFFFFF));
    if (low <= 0) return {};
    return linkCode(std::int64_t(low));
}

CodeLinkOutcome CodeLinkSession::keyPresented(const KeyWriteDevices& devices) {
    if (!keyReadEnabled_) return {};
    // Taken before anything is asked or written: a key shown again meanwhile is not written.
    keyReadEnabled_ = false;
    const CodeLinkOutcome out = person_ == Person::Member ? writeMemberKey(devices) : writeStaffKey(devices);
    if (!writeStarted_ && !out.close) keyReadEnabled_ = true;  // not written: the next key may be
    return out;
}

QByteArray MemberKeyFor(const TData& data, int memberNumber) {
    return BuildTGymKey(memberNumber, MemberKeyExpiryDate(data, memberNumber).value_or(QDate()));
}

CodeLinkOutcome CodeLinkSession::writeMemberKey(const KeyWriteDevices& devices) {
    if (!keyPortOpen(devices)) return {true, kMsgKeyPortClosed, 0};
    MemberStore store(data_);
    const std::optional<QVariantMap> member = store.loadMember(number_);
    if (!member) return {true, kMsgMemberDeletedElsewhere, 0};
    const QVariant fsNo = member->value(QStringLiteral("FSNo"));
    // The key carries his number, which becomes his card code: a card code of another card he
    // holds is replaced only when the desk says so.
    if (!fsNo.isNull() && fsNo.toLongLong() != number_ && devices.confirm && !devices.confirm(kMsgKeyReplacesCardCode)) return {};
    // The code and the key go together: a send that fails takes the code back.
    Transaction tx(data_.database());
    if (const int refused = memberLinkMessage(store.linkCardCode(number_, QStringLiteral("FSNo"), number_, true)))
        return {true, refused, 0};
    if (!devices.writeKey(MemberKeyFor(data_, number_))) return {true, kMsgKeyPortClosed, 0};
    tx.commit();
    writeStarted_ = true;
    return {};
}

CodeLinkOutcome CodeLinkSession::writeStaffKey(const KeyWriteDevices& devices) {
    if (!keyPortOpen(devices)) return {true, kMsgKeyPortClosed, 0};
    Transaction tx(data_.database());
    if (const int refused = userLinkMessage(linkUserCode(data_, number_, QString::number(number_), true))) return {true, refused, 0};
    const QDate today = devices.today ? devices.today() : QDate::currentDate();
    if (!devices.writeKey(BuildTGymKey(number_, StaffKeyExpiry(today)))) return {true, kMsgKeyPortClosed, 0};
    tx.commit();
    writeStarted_ = true;
    return {};
}

CodeLinkOutcome CodeLinkSession::writeStatus(int status) {
    if (!writeStarted_) return {};
    return {true, 0, TGymWriteStatusCaption(status)};
}

bool RenewMemberKeyAtCheckin(const TData& data, std::int64_t keyNumber, const QByteArray& key, const QDate& today,
                             const std::function<bool(const QByteArray&)>& writeKey) {
    const std::optional<int> member = FindMemberByCardCode(data, keyNumber);
    if (!member || std::int64_t(*member) != keyNumber) return false;
    const std::optional<QDate> runs = MemberKeyExpiryDate(data, *member);
    if (!KeyNeedsRenewal(ReadKeyExpiryDate(key, today), runs)) return false;
    return writeKey && writeKey(BuildTGymKey(*member, *runs));
}

}  // namespace vd
