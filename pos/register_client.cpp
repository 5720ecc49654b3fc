/*
 * Works out which client a register sale is for and keeps the answer in one view that the top band
 * reads. The searches end in showClient, showCompany, showClientInvalid or clearClient, and those
 * replace the view as a whole, so nothing of the previous client stays behind. The sums in the
 * view can be read again on their own after a payment. Apart from that, a poller turns the state
 * of the chip-card reader into a signal and touches neither the view nor the database.
 */
#include "pos/register_client.h"

#include "pos/guest_tables.h"

#include "ledger/dues.h"
#include "core/base/person_names.h"
#include "core/base/shared_codes.h"
#include "core/base/text_routines.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/users.h"
#include "memberships/entitlement.h"
#include "desk/manual_access.h"
#include "members/member_card.h"
#include "members/member_lookups.h"
#include "memberships/inscription_validity.h"
#include "platform/chip_card.h"
#include "ledger/client_numbers.h"

#include <QSqlQuery>

namespace vd {

std::optional<RegisterUser> CheckRegisterLogOn(TData& data, int number, const QString& password) {
    const std::optional<UserRecord> row = checkUserPassword(data, number, password);
    if (!row) return std::nullopt;
    return RegisterUser{row->Number, row->Name, row->AccessLevel};
}

// The settings are copied here, so a RegisterClient already built keeps the values it was given.
RegisterClient::Options RegisterClient::Options::workstation() {
    Options o;
    o.use2BarCode = ws().Use2BarCode;
    o.ownClubId = ws().ClubID;
    return o;
}

RegisterClient::RegisterClient(TData& data, Options options) : data_(data), options_(options) {}

// The company test comes first, so "Co 12" finds company 12 even where the field otherwise takes
// bar codes. The test is case-sensitive and accepts "Co" anywhere in the text.
bool RegisterClient::quickSearch(const QString& text) {
    if (text.contains(QLatin1String("Co"))) {
        const QString digits = KeepDigits(text);
        bool ok = false;
        const int code = digits.toInt(&ok);
        // Without digits, or with a number too large for an int, ok is false and no lookup is
        // made; the client is then cleared below.
        const std::optional<int> company = ok ? FindCompanyByCode(data_, code) : std::nullopt;
        if (company) showCompany(*company);
        else clearClient();  // a company code nobody has leaves no client selected
        return true;
    }
    if (options_.use2BarCode) return selectClientByBarcode(text);
    const QuickSearchResult found = QuickSearchByIDMethod(data_, text);
    // Nothing was searched, so the view must stay as it is and the caller is told so.
    if (!found.searched) return false;
    if (found.member) showClient(*found.member);
    else showClientInvalid();
    return true;
}

bool RegisterClient::selectClientByBarcode(const QString& code) {
    const QString key = code.trimmed();
    // A blank code is not looked up; it shows INVALID like an unknown one.
    const std::optional<int> member = key.isEmpty() ? std::nullopt : FindMemberByBarcode(data_, key);
    if (member) showClient(*member);
    else showClientInvalid();
    return true;
}

bool RegisterClient::selectClientByNumber(const QString& text, bool saleEmpty) {
    if (!saleEmpty) return false;
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    // Text that is no number is looked up as number 0.
    const std::optional<int> member = FindMemberByNumber(data_, ok ? number : 0);
    if (member) showClient(*member);
    else showClientInvalid();
    return true;
}

bool RegisterClient::selectClientByCardCode(qint64 code, bool saleEmpty) {
    if (!saleEmpty) return false;
    const std::optional<int> member = FindMemberByCardCode(data_, code);
    if (member) showClient(*member);
    else showClientInvalid();
    return true;
}

void RegisterClient::selectClientByChipCard(int number, int clubId) {
    // Numbers of 0 or less cover a failed read (-1) and an empty header (0). There is no
    // empty-sale test here as in the two searches above, so the caller decides when a card may
    // change the client.
    const std::optional<int> member = number > 0 ? FindMemberByNumber(data_, number, clubId) : std::nullopt;
    if (member) showClient(*member);
    else showClientInvalid();
}

void RegisterClient::showClient(int memberNo) {
    RegisterClientView v;
    v.kind = RegisterClientView::Kind::Member;
    v.clientNo = memberNo;
    QSqlQuery names = execSql(data_.database(), QStringLiteral("SELECT Name, Interjection, Lastname FROM Members WHERE Number = ?"), {memberNo});
    if (names.next()) v.name = GetFullName(names.value(0).toString(), names.value(1).toString(), names.value(2).toString());
    const bool valid = IsClientEntitledToday(data_, memberNo, true);
    v.validText = GetCaption(valid ? kCapRegisterValid : kCapRegisterNotValid);
    v.validColour = valid ? kDeskGreen : kDeskRed;
    v.tableCaption = kCapRegisterTable;
    // With several linked keys the one with the lowest IDLink is shown.
    QSqlQuery key = execSql(data_.database(), QStringLiteral("SELECT TrNo FROM TrLink WHERE ClientID = ? ORDER BY IDLink"), {memberNo});
    if (key.next()) v.keyNo = key.value(0).toString();
    // The view has to be in place before refreshAmounts(), which takes the kind and the client
    // number from view_.
    view_ = v;
    refreshAmounts();
    // A member chosen at the register opens his own guest table when the club works so.
    OpenMemberGuestTable(data_, memberNo);
}

void RegisterClient::showCompany(int companyNo) {
    RegisterClientView v;
    v.kind = RegisterClientView::Kind::Company;
    v.clientNo = companyNo;
    v.name = scalar(data_.database(), QStringLiteral("SELECT Company FROM Companies WHERE Number = ?"), {companyNo}).toString();
    // A company's inscriptions are looked up under the client number derived from its own number,
    // while view_.clientNo keeps the plain company number.
    const std::optional<int> inscription = HasValidInscription(data_, CompanyClientNumber(companyNo));
    v.validText = GetCaption(inscription ? kCapRegisterValid : kCapRegisterNotValid);
    // Red without a valid inscription, orange when it is expiring, else green. Orange still goes
    // with the caption for valid.
    v.validColour = !inscription ? kDeskRed : IsInscriptionExpiring(data_, *inscription) ? kDeskOrange : kDeskGreen;
    v.tableCaption = kCapRegisterCompanyOrder;
    view_ = v;
    refreshAmounts();
}

// clientNo falls back to -1 and neither memberSelected() nor companySelected() holds, so a later
// refreshAmounts() changes nothing. cardSeen_ is kept, unlike in clearClient().
void RegisterClient::showClientInvalid() {
    view_ = RegisterClientView{};
    view_.kind = RegisterClientView::Kind::Invalid;
    view_.validText = QStringLiteral("INVALID");
    view_.validColour = kDeskRed;
}

void RegisterClient::clearClient() {
    view_ = RegisterClientView{};
    cardSeen_ = false;
}

void RegisterClient::refreshAmounts() {
    if (companySelected()) {
        view_.amountDue = GetCompanyAmountDue(data_, view_.clientNo);
        view_.open = FormatMoney(view_.amountDue);
        // A company has no club card, so the balance and its text are emptied.
        view_.cardBalance = Money();
        view_.onCard.clear();
    } else if (memberSelected()) {
        view_.amountDue = GetClientAmountDue(data_, view_.clientNo);
        view_.open = FormatMoney(view_.amountDue);
        view_.cardBalance = Money::fromVariant(
            scalar(data_.database(), QStringLiteral("SELECT Amount FROM Members WHERE Number = ?"), {view_.clientNo}));
        view_.onCard = FormatMoney(view_.cardBalance);
    }
}

ChipCardPoller::ChipCardPoller(std::function<ChipCardReader*()> reader, int ownClubId)
    : reader_(std::move(reader)), ownClubId_(ownClubId) {
    // A queued signal can only carry a type that Qt's meta-type system knows by then.
    qRegisterMetaType<ChipCardPoll>();
}

void ChipCardPoller::poll() {
    ChipCardPoll r;
    ChipCardReader* reader = reader_ ? reader_() : nullptr;
    r.present = reader && reader->cardPresent();
    // This compares with the previous poll, so it must run before present_ is overwritten. Polls
    // that see no card, a card, the same card give newCard false, true, false. The contents are
    // therefore read once per insertion.
    r.newCard = r.present && !present_;
    present_ = r.present;
    if (r.newCard) {
        if (const auto staff = reader->read(kStaffCardOffset, kStaffCardLength))
            if (const auto number = staffCardUserNumber(*staff)) r.staffNumber = *number;
        // The member header is read only when the card gave no staff number, so one poll never
        // reports both.
        if (!r.staffNumber) {
            const MemberCardRead card = ReadMemberCard(reader, ownClubId_);
            r.memberNumber = card.number;
            r.clubId = card.clubId;
        }
    }
    // Sent on each poll, with or without a change, so the receiver also learns that a card was
    // taken out.
    emit polled(r);
}

}  // namespace vd
