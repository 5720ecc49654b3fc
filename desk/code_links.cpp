/*
 * Links a code to one member or staff user, or writes that person's number onto a key through
 * functions the caller supplies. For a key, the session shuts its read gate, stores the number as
 * the person's code, sends the key, and only then accepts a writer status. An empty outcome leaves
 * the dialog open; one with close set ends it, with a message or caption where there is one to
 * show. Renewal at check-in works apart from the session and links nothing.
 */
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

// The second-code flag is dropped for staff, so secondCode() is true only for a member.
CodeLinkSession::CodeLinkSession(TData& data, Person person, int number, bool secondCode)
    : data_(data), person_(person), number_(number), second_(person == Person::Member && secondCode) {}

CodeLinkOutcome CodeLinkSession::linkCode(std::int64_t code) {
    // The two overloads hand over to each other, but each only for the kind of person the other
    // one handles, so the calls end after one hop.
    if (person_ == Person::Staff) return linkCode(QString::number(code));
    CodeLinkOutcome out{true, 0, 0};
    MemberStore store(data_);
    const auto linked = store.linkCardCode(number_, second_ ? QStringLiteral("Par2") : QStringLiteral("FSNo"), code);
    if (linked == MemberStore::CardCodeLink::InUse) out.message = kMsgCodeInUse;
    return out;
}

CodeLinkOutcome CodeLinkSession::linkCode(const QString& code) {
    if (person_ == Person::Member) {
        bool ok = false;
        const qint64 n = code.trimmed().toLongLong(&ok);
        // Text such as "abc", "0" or "-5" links nothing and leaves the dialog open for another
        // try.
        if (!ok || n <= 0) return {};  // a member's card code is a number
        return linkCode(std::int64_t(n));
    }
    CodeLinkOutcome out{true, 0, 0};
    if (!linkUserCode(data_, number_, code)) out.message = kMsgCodeInUse;
    return out;
}

CodeLinkOutcome CodeLinkSession::readButtonCode(std::int64_t read) {
    // Only the low half counts, taken as signed: 0x100000005 gives 5, while 0xFFFFFFFF gives -1
    // and is ignored.
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(read & 0xFFFFFFFF));
    if (low <= 0) return {};
    return linkCode(std::int64_t(low));
}

CodeLinkOutcome CodeLinkSession::keyPresented(const KeyWriteDevices& devices) {
    if (!keyReadEnabled_) return {};
    // Taken before anything is asked or written: a key shown again meanwhile is not written.
    keyReadEnabled_ = false;
    const CodeLinkOutcome out = person_ == Person::Member ? writeMemberKey(devices) : writeStaffKey(devices);
    // A No to the replacement question ends here with an open dialog and no write, so the gate
    // opens again; a refusal that closes the dialog leaves it shut.
    if (!writeStarted_ && !out.close) keyReadEnabled_ = true;  // not written: the next key may be
    return out;
}

QByteArray MemberKeyFor(const TData& data, int memberNumber) {
    return BuildTGymKey(memberNumber, MemberKeyExpiryDate(data, memberNumber).value_or(QDate()));
}

CodeLinkOutcome CodeLinkSession::writeMemberKey(const KeyWriteDevices& devices) {
    MemberStore store(data_);
    const std::optional<QVariantMap> member = store.loadMember(number_);
    if (!member) return {true, 0, 0};
    const QVariant fsNo = member->value(QStringLiteral("FSNo"));
    // The key carries his number, which becomes his card code: a card code of another card he
    // holds is replaced only when the desk says so.
    if (!fsNo.isNull() && fsNo.toLongLong() != number_ && devices.confirm && !devices.confirm(kMsgKeyReplacesCardCode)) return {};
    // Linking comes before the write, so a number already in use as another code stops the key
    // from being sent.
    if (store.linkCardCode(number_, QStringLiteral("FSNo"), number_, true) != MemberStore::CardCodeLink::Linked)
        return {true, kMsgCodeInUse, 0};
    if (!devices.writeKey || !devices.writeKey(MemberKeyFor(data_, number_))) return {true, kMsgKeyPortClosed, 0};
    writeStarted_ = true;
    return {};
}

CodeLinkOutcome CodeLinkSession::writeStaffKey(const KeyWriteDevices& devices) {
    if (!linkUserCode(data_, number_, QString::number(number_), true)) return {true, kMsgCodeInUse, 0};
    const QDate today = devices.today ? devices.today() : QDate::currentDate();
    if (!devices.writeKey || !devices.writeKey(BuildTGymKey(number_, StaffKeyExpiry(today)))) return {true, kMsgKeyPortClosed, 0};
    writeStarted_ = true;
    return {};
}

CodeLinkOutcome CodeLinkSession::writeStatus(int status) {
    // A status that arrives before this session has sent a key is ignored and does not close the
    // dialog.
    if (!writeStarted_) return {};
    return {true, 0, TGymWriteStatusCaption(status)};
}

bool RenewMemberKeyAtCheckin(const TData& data, std::int64_t keyNumber, const QByteArray& key, const QDate& today,
                             const std::function<bool(const QByteArray&)>& writeKey) {
    const std::optional<int> member = FindMemberByCardCode(data, keyNumber);
    // The new key is built with the member's number, so key 500 found as the card code of member
    // 12 is left alone; writing it would turn it into key 12.
    if (!member || std::int64_t(*member) != keyNumber) return false;
    const std::optional<QDate> runs = MemberKeyExpiryDate(data, *member);
    if (!KeyNeedsRenewal(ReadKeyExpiryDate(key, today), runs)) return false;
    return writeKey && writeKey(BuildTGymKey(*member, *runs));
}

}  // namespace vd
