/*
 * Books an inscription by running the type choice twice, once on the fresh row and once with the
 * wanted start date, then checking and saving the outcome. Between steps the row goes through the
 * same rounding and clamping that display fields would cause, so later steps compute from shown
 * values. Facts common to a set of bookings are read at the first call and kept in the booker,
 * while the hooks are made anew for each member. A refusal at any step ends the booking with a
 * message text and no record.
 */
#include "memberships/unshown_booking.h"

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "members/member_fields.h"
#include "memberships/first_payment.h"
#include "memberships/inscription_choice.h"
#include "memberships/inscription_save.h"
#include "memberships/reductions.h"

#include <algorithm>
#include <map>

namespace vd {

namespace {

// The payment list of the form: four choices, a fifth in countries 3 and 13.
int paymentChoices(int country) { return country == 3 || country == 13 ? 5 : 4; }

// The trip through the display text drops whatever that text does not show, so later sums use the
// visible amount.
Money shownMoney(Money m) { return Money::fromString(FormatMoney(m).trimmed()); }
// A missing amount stays missing and does not become zero.
std::optional<Money> shownMoney(const std::optional<Money>& m) {
    if (!m) return std::nullopt;
    return shownMoney(*m);
}
// A text that cannot be parsed counts as 0.
double shownPercent(double v) { return parseDecimalNumber(formatDecimalNumber(v).trimmed()).value_or(0.0); }
// For example, 120 becomes 99 and -1 becomes 0.
int shownCount(int v) { return std::clamp(v, 0, 99); }

}  // namespace

// Works on a copy; fields not named here pass through unchanged. The booking applies it to the new
// row and again after each type choice, so no unrounded value reaches the save.
InscriptionRecord InscriptionAsShown(const InscriptionRecord& row) {
    InscriptionRecord r = row;
    // A line edit and a text box give back an empty text, never none.
    if (r.BarCode.isNull()) r.BarCode = QStringLiteral("");
    if (r.Memo.isNull()) r.Memo = QStringLiteral("");
    r.PriceInclVat = shownMoney(r.PriceInclVat);
    r.VATPercent = shownPercent(r.VATPercent);
    r.AdvancedPayment = shownMoney(r.AdvancedPayment);
    r.VAT3 = shownPercent(r.VAT3);
    r.AmountInclVat1 = shownMoney(r.AmountInclVat1);
    r.VAT1 = shownPercent(r.VAT1);
    r.AdvancedPayment1 = shownMoney(r.AdvancedPayment1);
    r.VAT4 = shownPercent(r.VAT4);
    r.OrigPrice = shownMoney(r.OrigPrice);
    r.OrigPrice1 = shownMoney(r.OrigPrice1);
    r.Aerobics = shownCount(r.Aerobics);
    r.Sunbench = shownCount(r.Sunbench);
    r.Wirpool = shownCount(r.Wirpool);
    r.PersTrainer = shownCount(r.PersTrainer);
    r.Massage = shownCount(r.Massage);
    return r;
}

// What a booker reads once: it stands while the caller's transaction runs.
struct UnshownInscriptionBooker::Facts {
    std::vector<InscriptionTypeRecord> types;
    // Left empty when the mother club setting is on; the origin is then read for each member.
    std::optional<NewInscriptionOrigin> clubOrigin;  // without the mother club: the registration's
    int country = 0;
    // Bounds the payment choice: valid positions run from 0 to one less than this.
    int payments = 4;
    // Filled by type ID at the first booking of a type that gets as far as the save input.
    std::map<int, MonthReductions> monthReductions;  // of each type booked
    std::map<int, std::vector<StatusReductionRow>> statusReductions;
    int salesDay = 0;
    std::shared_ptr<InscriptionTypeFacts> typeFacts = keptInscriptionTypeFacts();
};

// Reads no data yet; the first booking does.
UnshownInscriptionBooker::UnshownInscriptionBooker(TData& data, bool firstPayment) : data_(data), firstPayment_(firstPayment) {}

// Defined here because deleting the held Facts needs its full definition, which the header lacks.
UnshownInscriptionBooker::~UnshownInscriptionBooker() = default;

std::optional<InscriptionRecord> UnshownInscriptionBooker::book(int memberNumber, int typeId, const QDate& start,
                                                                QString* error) {
    // The error pointer may be null; the refusal is then told by the empty result alone.
    const auto refuse = [error](int message) -> std::optional<InscriptionRecord> {
        if (error) *error = GetMessageText(message);
        return std::nullopt;
    };
    // The facts are gathered in a local and moved in last. If a read throws, facts_ stays empty
    // and the next call reads them all again.
    if (!facts_) {
        auto f = std::make_unique<Facts>();
        f->types = readOfferedTypes(data_, true, data_.ClubsTablesPresent);
        if (!ws().UseMotherClubForInscr) f->clubOrigin = readNewInscriptionOrigin(data_, 0, false, 0, false);
        f->country = ClubCountryCode(data_);
        f->payments = paymentChoices(f->country);
        f->salesDay = OpenSalesDay(data_, CashSessionScope::ofWorkstation());
        facts_ = std::move(f);
    }
    Facts& f = *facts_;
    // The member's own facts (his reduction values, days, stops) are read anew for each booking,
    // as a form made for it would: an earlier booking of the set may have changed them.
    const InscriptionRuleHooks hooks = standardInscriptionRuleHooks(data_, f.typeFacts);
    // A type without an ID counts as 0, and a typeId of 0 matches no type, so the two never meet.
    const auto type = std::find_if(f.types.begin(), f.types.end(),
                                   [typeId](const InscriptionTypeRecord& t) { return t.ID.value_or(0) == typeId && typeId != 0; });
    if (type == f.types.end()) return refuse(kMsgNoInscriptionType);

    // The form as it opens: a new inscription of the member, no payment chosen.
    NewInscriptionOrigin origin;
    if (f.clubOrigin) {
        // The club's origin was read for client 0, so the copy must get the member's number before
        // the row is made from it.
        origin = *f.clubOrigin;
        origin.clientId = memberNumber;
    } else {
        origin = readNewInscriptionOrigin(data_, memberNumber, false, 0, true);
    }
    InscriptionRecord row = InscriptionAsShown(newInscription(origin, QDate::currentDate(), hooks.alignToPaymentDay));
    row.SubscrID = typeId;
    // -1 stands for no payment chosen.
    int payment = -1;
    double reductionPercent = 0;
    Money seasonDeduction;
    std::vector<WeeklyWindow> windows;

    // The type choice, then again for the start date (the choice alone starts it today).
    for (const TypeChoiceTrigger trigger : {TypeChoiceTrigger::Fresh, TypeChoiceTrigger::StartDate}) {
        if (trigger == TypeChoiceTrigger::StartDate) row.StartDate = start;
        TypeChoiceInput in;
        in.type = *type;
        in.inscription = row;
        in.trigger = trigger;
        in.isNew = true;
        in.today = QDate::currentDate();
        in.plus1day = ws().Plus1day;
        in.paymentChoice = payment;
        const TypeChoiceResult r = applyInscriptionType(data_, hooks, in);
        // A refusal without a message number of its own falls back to the general one.
        if (!r.applied) return refuse(r.message ? r.message : kMsgNoInscriptionType);
        row = InscriptionAsShown(r.inscription);
        // The rules may hand back a row with another type; that counts as a refusal, not as a
        // booking of the other type.
        if (row.SubscrID != typeId) return refuse(kMsgTypeHeldOnce);
        reductionPercent = r.reductionPercent;
        seasonDeduction = r.seasonDeduction;
        windows = r.windows;
        // A position past the country's list becomes no choice: 4 is kept where there are five
        // payments and turns into -1 where there are four.
        payment = r.paymentChoice < f.payments ? r.paymentChoice : -1;
    }
    // Set after both rounds, so the type choice never computes with this forced payment.
    if (firstPayment_) payment = 0;

    InscriptionSaveInput input;
    input.row = row;
    input.type = *type;
    input.isNew = true;
    input.memberNumber = memberNumber;
    input.paymentChoice = payment;
    WeekGridCells cells;
    // The windows take the route of the week grid, into cell texts and back out as rows, so they
    // are stored as the grid would give them.
    putWindows(cells, windows);
    for (const InscriptionWindowRow& w : weekGridRows(cells, 0, row.ClientID).rows) input.windows.push_back(toStoredWindow(w));
    input.reductionPercent = reductionPercent;
    input.seasonDeduction = seasonDeduction;
    input.shownTypeName = type->Name;
    input.userNumber = CurrentUser().Number;
    input.today = QDate::currentDate();
    input.salesDay = f.salesDay;
    input.countryCode = f.country;
    // Looked up before reading, so a second member booked on the same type costs no further read.
    // The status reductions below work alike.
    auto months = f.monthReductions.find(typeId);
    if (months == f.monthReductions.end()) months = f.monthReductions.emplace(typeId, ReadMonthReductions(data_, typeId)).first;
    input.monthReductions = months->second;
    auto status = f.statusReductions.find(typeId);
    if (status == f.statusReductions.end()) status = f.statusReductions.emplace(typeId, loadStatusReductions(data_, typeId)).first;
    input.statusReductions = status->second;
    // Any nonzero refusal stops here, before the save is called.
    if (const InscriptionSaveCheck check = checkInscriptionSave(data_, input); check.refusal) return refuse(check.refusal);
    const InscriptionSaveResult result = SaveInscription(data_, input, ws());
    if (!result.saved) return refuse(result.message);
    InscriptionRecord stored = result.stored;
    // The ID comes apart from the stored row in the save's result, so it is put in for the caller.
    stored.ID = result.inscriptionId;
    return stored;
}

}  // namespace vd
