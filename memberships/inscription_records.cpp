/*
 * Translates stored rows of inscriptions and inscription types into typed records and back into
 * column maps. The small converters at the top fix what an empty column becomes: a plain default,
 * or an empty std::optional where empty and 0 mean different things. The two readers pull each
 * column by name through them, and the two columnValues overloads run the opposite way through the
 * variantOf overloads. Nothing here holds state, checks a value or touches the database. A reader
 * and its columnValues must list the same columns with matching types, or a value is lost between
 * reading a row and writing it.
 */
#include "memberships/inscription_records.h"

#include "core/db/columns.h"
#include "core/db/table_rows.h"

namespace vd {

namespace {

// For columns where empty may count as 0. QVariant::toInt gives 0 for a null value and also for
// text that is no number, so after this call the two cases look the same as a stored 0.
int toInt(const QVariant& v) { return v.toInt(); }
// For columns where empty has a meaning of its own. The null test must come before toInt, which
// would turn empty into 0: NULL gives nullopt, a stored 0 gives an optional holding 0. Text that
// is no number is not null, so it still gives 0.
std::optional<int> optInt(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}
double toDouble(const QVariant& v) { return v.toDouble(); }
// Same rule as optInt for percentages: a stored 0 percent stays a real value, while an empty
// column stays empty.
std::optional<double> optDouble(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toDouble();
}
Money toMoney(const QVariant& v) { return Money::fromVariant(v); }
// Settles the empty case itself, before Money::fromVariant is asked, so an amount of 0.00 and a
// missing amount stay apart whatever Money makes of a null.
std::optional<Money> optMoney(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return Money::fromVariant(v);
}
// A number is true when it is not 0; text is false when it is empty, "0" or "false" and true
// otherwise. A column holding -1 therefore reads as true and is later written back as the bool
// true, not as -1.
bool toBool(const QVariant& v) { return v.toBool(); }
// An empty or unreadable value gives an invalid QDate, which serves as the "no date" state of the
// date fields; test it with isValid(). A time part in the column is dropped here and is not there
// when the record is written back.
QDate toDate(const QVariant& v) { return v.toDate(); }
// A null column gives an empty string, so empty text and no text are one case for the records.
QString toText(const QVariant& v) { return v.toString(); }

// The overloads are chosen by the field's C++ type, so changing a field's type in the record also
// changes what goes into the column map, with no edit at the insert line.
QVariant variantOf(int v) { return v; }
QVariant variantOf(double v) { return v; }
// Without this overload a bool would be promoted to int and reach the map as a number. It also
// attracts string literals, because pointer to bool beats the conversion to QString; wrap a
// literal in QString before passing it.
QVariant variantOf(bool v) { return v; }
QVariant variantOf(const Money& v) { return v.toVariant(); }
QVariant variantOf(const QString& v) { return v; }
// Counterpart of toDate: an invalid date becomes an empty QVariant instead of a QVariant that
// holds an invalid QDate, so an unset StopDate goes back as an empty column.
QVariant variantOf(const QDate& v) { return v.isValid() ? QVariant(v) : QVariant(); }
// Counterpart of the opt converters: nullopt becomes an empty QVariant, otherwise the held value
// goes through its plain overload. This must stay below those overloads, since for int and double
// the call inside the template finds only what is declared before it. A std::optional cannot slip
// into the bool overload, as its conversion to bool is explicit.
template <typename T>
QVariant variantOf(const std::optional<T>& v) { return v ? variantOf(*v) : QVariant(); }

}  // namespace

// Builds the record field by field, with no cross-checks between columns. A field added to the
// struct but forgotten here keeps its default, takes part in operator== with that default, and is
// written by columnValues as if it had been read.
InscriptionRecord readInscription(const QVariantMap& row) {
    InscriptionRecord r;
    // Stays empty when the row has no ID value; columnValues looks at exactly this to decide
    // whether the map names a row.
    r.ID = optInt(valueOf(row, tbl::Inscriptions::ID));
    r.Type = toInt(valueOf(row, tbl::Inscriptions::Type));
    r.SubscrID = toInt(valueOf(row, tbl::Inscriptions::SubscrID));
    // Taken as stored, with the company offset still in it: member 25 reads as 25, company 25 as
    // 1000025. Code that needs the plain company number has to subtract the offset itself.
    r.ClientID = toInt(valueOf(row, tbl::Inscriptions::ClientID));
    r.StartDate = toDate(valueOf(row, tbl::Inscriptions::StartDate));
    r.EndDate = toDate(valueOf(row, tbl::Inscriptions::EndDate));
    r.ExpirDate = toDate(valueOf(row, tbl::Inscriptions::ExpirDate));
    r.Visits = toInt(valueOf(row, tbl::Inscriptions::Visits));
    // Empty means unlimited, so toInt would turn an unlimited inscription into one with 0 visits
    // allowed. The weekly and monthly limits below are optional for the same reason, while the
    // counters beside them are plain ints, because no visits and no value both amount to 0.
    r.MaxVisits = optInt(valueOf(row, tbl::Inscriptions::MaxVisits));
    // Has meaning only together with WeekNr, read further down: a count of 3 with WeekNr 14 says
    // three visits in week 14. Change both together, or the count is credited to another week.
    // VisitsperMonth and LastMonth form the same kind of pair.
    r.VisitsLastWeek = toInt(valueOf(row, tbl::Inscriptions::VisitsLastWeek));
    r.MaxVisitsPerWeek = optInt(valueOf(row, tbl::Inscriptions::MaxVisitsPerWeek));
    r.VisitsDone = toInt(valueOf(row, tbl::Inscriptions::VisitsDone));
    r.VisitDuration = toInt(valueOf(row, tbl::Inscriptions::VisitDuration));
    r.PriceExclVat = toMoney(valueOf(row, tbl::Inscriptions::PriceExclVat));
    r.VATPercent = toDouble(valueOf(row, tbl::Inscriptions::VATPercent));
    r.VAT = toMoney(valueOf(row, tbl::Inscriptions::VAT));
    r.PriceInclVat = toMoney(valueOf(row, tbl::Inscriptions::PriceInclVat));
    // Kept as an int rather than an InscriptionStatus, so a code outside the enum survives reading
    // and writing. An empty column gives 0, which is none of the four named states, so do not
    // assume that whatever is not closed is active.
    r.Status = toInt(valueOf(row, tbl::Inscriptions::Status));
    r.PaymentClosed = toBool(valueOf(row, tbl::Inscriptions::PaymentClosed));
    r.PaymentPeriods = toInt(valueOf(row, tbl::Inscriptions::PaymentPeriods));
    r.AdvancedPayment = toMoney(valueOf(row, tbl::Inscriptions::AdvancedPayment));
    r.Memo = toText(valueOf(row, tbl::Inscriptions::Memo));
    r.TypeDef = toInt(valueOf(row, tbl::Inscriptions::TypeDef));
    r.BonusDays = toInt(valueOf(row, tbl::Inscriptions::BonusDays));
    r.Aerobics = toInt(valueOf(row, tbl::Inscriptions::Aerobics));
    r.Sunbench = toInt(valueOf(row, tbl::Inscriptions::Sunbench));
    r.Wirpool = toInt(valueOf(row, tbl::Inscriptions::Wirpool));
    r.PersTrainer = toInt(valueOf(row, tbl::Inscriptions::PersTrainer));
    r.Massage = toInt(valueOf(row, tbl::Inscriptions::Massage));
    // Read although the rules do not use it: columnValues writes this column in any case, so
    // leaving the read out would replace the stored number with 0. The same holds for the other
    // fields marked as unused.
    r.perc1 = toInt(valueOf(row, tbl::Inscriptions::perc1));
    r.perc2 = toInt(valueOf(row, tbl::Inscriptions::perc2));
    r.Restart = toBool(valueOf(row, tbl::Inscriptions::Restart));
    r.Fitness = toBool(valueOf(row, tbl::Inscriptions::Fitness));
    r.GroupLessons = toBool(valueOf(row, tbl::Inscriptions::GroupLessons));
    r.Sauna = toBool(valueOf(row, tbl::Inscriptions::Sauna));
    r.Sunbeds = toBool(valueOf(row, tbl::Inscriptions::Sunbeds));
    r.SplitVat = toBool(valueOf(row, tbl::Inscriptions::SplitVat));
    r.VAT1 = toDouble(valueOf(row, tbl::Inscriptions::VAT1));
    r.VAT2 = toDouble(valueOf(row, tbl::Inscriptions::VAT2));
    r.VAT3 = toDouble(valueOf(row, tbl::Inscriptions::VAT3));
    r.VAT4 = toDouble(valueOf(row, tbl::Inscriptions::VAT4));
    r.AdvancedPayment1 = toMoney(valueOf(row, tbl::Inscriptions::AdvancedPayment1));
    r.AmountInclVat1 = toMoney(valueOf(row, tbl::Inscriptions::AmountInclVat1));
    r.AmountInclVat2 = toMoney(valueOf(row, tbl::Inscriptions::AmountInclVat2));
    r.StartPayDate = toDate(valueOf(row, tbl::Inscriptions::StartPayDate));
    r.SellDate = toDate(valueOf(row, tbl::Inscriptions::SellDate));
    r.UserID = toInt(valueOf(row, tbl::Inscriptions::UserID));
    r.Restarted = toBool(valueOf(row, tbl::Inscriptions::Restarted));
    r.LastVisit = toDate(valueOf(row, tbl::Inscriptions::LastVisit));
    r.ActPrice = toMoney(valueOf(row, tbl::Inscriptions::ActPrice));
    r.VIP = toBool(valueOf(row, tbl::Inscriptions::VIP));
    // An amount here, although the inscription type has a yes/no field of the same name. It may be
    // negative when it holds a season deduction, so test whether it is present, not whether it is
    // above 0.
    r.Month1 = optMoney(valueOf(row, tbl::Inscriptions::Month1));
    r.NoReduction = toBool(valueOf(row, tbl::Inscriptions::NoReduction));
    // Here empty and 0 are opposites: empty sets no limit on stops, 0 allows none. Reading with
    // toInt would turn the first into the second.
    r.MaxStop = optInt(valueOf(row, tbl::Inscriptions::MaxStop));
    r.MaxVisitsperMonth = optInt(valueOf(row, tbl::Inscriptions::MaxVisitsperMonth));
    r.VisitsperMonth = toInt(valueOf(row, tbl::Inscriptions::VisitsperMonth));
    r.LastMonth = toInt(valueOf(row, tbl::Inscriptions::LastMonth));
    r.WeekNr = toInt(valueOf(row, tbl::Inscriptions::WeekNr));
    // The Orig fields hold the terms for the next renewal apart from the current ones. They are
    // optional so that an override of 0, such as 0 percent VAT or an advance of 0.00, is not taken
    // for a missing override.
    r.OrigVat1 = optDouble(valueOf(row, tbl::Inscriptions::OrigVat1));
    // A percentage despite its name, the renewal counterpart of VATPercent, hence a double and not
    // Money.
    r.OrigVatPrice = optDouble(valueOf(row, tbl::Inscriptions::OrigVatPrice));
    r.OrigVat3 = optDouble(valueOf(row, tbl::Inscriptions::OrigVat3));
    r.OrigVat4 = optDouble(valueOf(row, tbl::Inscriptions::OrigVat4));
    r.OrigAdv1 = optMoney(valueOf(row, tbl::Inscriptions::OrigAdv1));
    r.OrigAdv2 = optMoney(valueOf(row, tbl::Inscriptions::OrigAdv2));
    r.OrigMaxVisitsPerWeek = optInt(valueOf(row, tbl::Inscriptions::OrigMaxVisitsPerWeek));
    r.OrigMaxVisits = optInt(valueOf(row, tbl::Inscriptions::OrigMaxVisits));
    r.OrigMaxVisitsPerMonth = optInt(valueOf(row, tbl::Inscriptions::OrigMaxVisitsPerMonth));
    r.StopPayment = toMoney(valueOf(row, tbl::Inscriptions::StopPayment));
    r.StopReason = toInt(valueOf(row, tbl::Inscriptions::StopReason));
    r.OrigPrice = optMoney(valueOf(row, tbl::Inscriptions::OrigPrice));
    r.OrigPrice1 = optMoney(valueOf(row, tbl::Inscriptions::OrigPrice1));
    // An invalid date means that no stop of the renewal is recorded; check isValid() before
    // comparing it with another date.
    r.StopDate = toDate(valueOf(row, tbl::Inscriptions::StopDate));
    r.BarCode = toText(valueOf(row, tbl::Inscriptions::BarCode));
    // An empty column gives 0, the code for open, so an inscription without a payment status
    // counts as not yet paid.
    r.PaymentStatus = toInt(valueOf(row, tbl::Inscriptions::PaymentStatus));
    r.ClubID = toInt(valueOf(row, tbl::Inscriptions::ClubID));
    r.ClubNumber = toInt(valueOf(row, tbl::Inscriptions::ClubNumber));
    r.ToUpload = toInt(valueOf(row, tbl::Inscriptions::ToUpload));
    r.V1 = toInt(valueOf(row, tbl::Inscriptions::V1));
    r.CompanyID = optInt(valueOf(row, tbl::Inscriptions::CompanyID));
    // Optional unlike the field of the same name in the type record: empty says there is no
    // company share, which differs from a share of 0.00.
    r.PriceCompPart = optMoney(valueOf(row, tbl::Inscriptions::PriceCompPart));
    r.AdvCompPart = optMoney(valueOf(row, tbl::Inscriptions::AdvCompPart));
    r.ClubTS = toInt(valueOf(row, tbl::Inscriptions::ClubTS));
    r.Province = toInt(valueOf(row, tbl::Inscriptions::Province));
    return r;
}

// Gives the full set of columns, not just the changed ones, so the map carries every value as the
// record holds it. Columns read with a plain converter come back filled: an empty BonusDays is
// read as 0 and leaves here as 0. The order of the inserts has no effect, since QVariantMap sorts
// by key.
QVariantMap columnValues(const InscriptionRecord& r) {
    QVariantMap v;
    // Tests whether an ID is present, not its value: an ID of 0 would still go into the map. To
    // save a copy as a new row, reset the ID first.
    if (r.ID) v.insert(tbl::Inscriptions::ID, *r.ID);
    v.insert(tbl::Inscriptions::Type, variantOf(r.Type));
    v.insert(tbl::Inscriptions::SubscrID, variantOf(r.SubscrID));
    v.insert(tbl::Inscriptions::ClientID, variantOf(r.ClientID));
    v.insert(tbl::Inscriptions::StartDate, variantOf(r.StartDate));
    v.insert(tbl::Inscriptions::EndDate, variantOf(r.EndDate));
    v.insert(tbl::Inscriptions::ExpirDate, variantOf(r.ExpirDate));
    v.insert(tbl::Inscriptions::Visits, variantOf(r.Visits));
    // An unlimited inscription still gets its key, with an empty QVariant as the value. Leaving
    // the key out would not say "make this column empty", so a limit that was removed could not be
    // expressed.
    v.insert(tbl::Inscriptions::MaxVisits, variantOf(r.MaxVisits));
    // Goes out with WeekNr from the same record, which keeps the count and its week in step.
    v.insert(tbl::Inscriptions::VisitsLastWeek, variantOf(r.VisitsLastWeek));
    v.insert(tbl::Inscriptions::MaxVisitsPerWeek, variantOf(r.MaxVisitsPerWeek));
    v.insert(tbl::Inscriptions::VisitsDone, variantOf(r.VisitsDone));
    v.insert(tbl::Inscriptions::VisitDuration, variantOf(r.VisitDuration));
    v.insert(tbl::Inscriptions::PriceExclVat, variantOf(r.PriceExclVat));
    v.insert(tbl::Inscriptions::VATPercent, variantOf(r.VATPercent));
    v.insert(tbl::Inscriptions::VAT, variantOf(r.VAT));
    v.insert(tbl::Inscriptions::PriceInclVat, variantOf(r.PriceInclVat));
    v.insert(tbl::Inscriptions::Status, variantOf(r.Status));
    v.insert(tbl::Inscriptions::PaymentClosed, variantOf(r.PaymentClosed));
    v.insert(tbl::Inscriptions::PaymentPeriods, variantOf(r.PaymentPeriods));
    v.insert(tbl::Inscriptions::AdvancedPayment, variantOf(r.AdvancedPayment));
    v.insert(tbl::Inscriptions::Memo, variantOf(r.Memo));
    v.insert(tbl::Inscriptions::TypeDef, variantOf(r.TypeDef));
    v.insert(tbl::Inscriptions::BonusDays, variantOf(r.BonusDays));
    v.insert(tbl::Inscriptions::Aerobics, variantOf(r.Aerobics));
    v.insert(tbl::Inscriptions::Sunbench, variantOf(r.Sunbench));
    v.insert(tbl::Inscriptions::Wirpool, variantOf(r.Wirpool));
    v.insert(tbl::Inscriptions::PersTrainer, variantOf(r.PersTrainer));
    v.insert(tbl::Inscriptions::Massage, variantOf(r.Massage));
    v.insert(tbl::Inscriptions::perc1, variantOf(r.perc1));
    v.insert(tbl::Inscriptions::perc2, variantOf(r.perc2));
    v.insert(tbl::Inscriptions::Restart, variantOf(r.Restart));
    v.insert(tbl::Inscriptions::Fitness, variantOf(r.Fitness));
    v.insert(tbl::Inscriptions::GroupLessons, variantOf(r.GroupLessons));
    v.insert(tbl::Inscriptions::Sauna, variantOf(r.Sauna));
    v.insert(tbl::Inscriptions::Sunbeds, variantOf(r.Sunbeds));
    v.insert(tbl::Inscriptions::SplitVat, variantOf(r.SplitVat));
    v.insert(tbl::Inscriptions::VAT1, variantOf(r.VAT1));
    v.insert(tbl::Inscriptions::VAT2, variantOf(r.VAT2));
    v.insert(tbl::Inscriptions::VAT3, variantOf(r.VAT3));
    v.insert(tbl::Inscriptions::VAT4, variantOf(r.VAT4));
    v.insert(tbl::Inscriptions::AdvancedPayment1, variantOf(r.AdvancedPayment1));
    v.insert(tbl::Inscriptions::AmountInclVat1, variantOf(r.AmountInclVat1));
    v.insert(tbl::Inscriptions::AmountInclVat2, variantOf(r.AmountInclVat2));
    v.insert(tbl::Inscriptions::StartPayDate, variantOf(r.StartPayDate));
    v.insert(tbl::Inscriptions::SellDate, variantOf(r.SellDate));
    v.insert(tbl::Inscriptions::UserID, variantOf(r.UserID));
    v.insert(tbl::Inscriptions::Restarted, variantOf(r.Restarted));
    v.insert(tbl::Inscriptions::LastVisit, variantOf(r.LastVisit));
    v.insert(tbl::Inscriptions::ActPrice, variantOf(r.ActPrice));
    v.insert(tbl::Inscriptions::VIP, variantOf(r.VIP));
    // Three cases stay distinct here: no amount gives an empty value, 0.00 gives a zero amount and
    // a deduction keeps its minus sign.
    v.insert(tbl::Inscriptions::Month1, variantOf(r.Month1));
    v.insert(tbl::Inscriptions::NoReduction, variantOf(r.NoReduction));
    v.insert(tbl::Inscriptions::MaxStop, variantOf(r.MaxStop));
    v.insert(tbl::Inscriptions::MaxVisitsperMonth, variantOf(r.MaxVisitsperMonth));
    v.insert(tbl::Inscriptions::VisitsperMonth, variantOf(r.VisitsperMonth));
    v.insert(tbl::Inscriptions::LastMonth, variantOf(r.LastMonth));
    v.insert(tbl::Inscriptions::WeekNr, variantOf(r.WeekNr));
    v.insert(tbl::Inscriptions::OrigVat1, variantOf(r.OrigVat1));
    v.insert(tbl::Inscriptions::OrigVatPrice, variantOf(r.OrigVatPrice));
    v.insert(tbl::Inscriptions::OrigVat3, variantOf(r.OrigVat3));
    v.insert(tbl::Inscriptions::OrigVat4, variantOf(r.OrigVat4));
    v.insert(tbl::Inscriptions::OrigAdv1, variantOf(r.OrigAdv1));
    v.insert(tbl::Inscriptions::OrigAdv2, variantOf(r.OrigAdv2));
    v.insert(tbl::Inscriptions::OrigMaxVisitsPerWeek, variantOf(r.OrigMaxVisitsPerWeek));
    v.insert(tbl::Inscriptions::OrigMaxVisits, variantOf(r.OrigMaxVisits));
    v.insert(tbl::Inscriptions::OrigMaxVisitsPerMonth, variantOf(r.OrigMaxVisitsPerMonth));
    v.insert(tbl::Inscriptions::StopPayment, variantOf(r.StopPayment));
    v.insert(tbl::Inscriptions::StopReason, variantOf(r.StopReason));
    v.insert(tbl::Inscriptions::OrigPrice, variantOf(r.OrigPrice));
    v.insert(tbl::Inscriptions::OrigPrice1, variantOf(r.OrigPrice1));
    v.insert(tbl::Inscriptions::StopDate, variantOf(r.StopDate));
    v.insert(tbl::Inscriptions::BarCode, variantOf(r.BarCode));
    v.insert(tbl::Inscriptions::PaymentStatus, variantOf(r.PaymentStatus));
    v.insert(tbl::Inscriptions::ClubID, variantOf(r.ClubID));
    v.insert(tbl::Inscriptions::ClubNumber, variantOf(r.ClubNumber));
    v.insert(tbl::Inscriptions::ToUpload, variantOf(r.ToUpload));
    v.insert(tbl::Inscriptions::V1, variantOf(r.V1));
    v.insert(tbl::Inscriptions::CompanyID, variantOf(r.CompanyID));
    v.insert(tbl::Inscriptions::PriceCompPart, variantOf(r.PriceCompPart));
    v.insert(tbl::Inscriptions::AdvCompPart, variantOf(r.AdvCompPart));
    v.insert(tbl::Inscriptions::ClubTS, variantOf(r.ClubTS));
    v.insert(tbl::Inscriptions::Province, variantOf(r.Province));
    return v;
}

// Works as readInscription does, but the column names and types do not match one for one: the
// weekly limit is VisitsPerWeek here and MaxVisitsPerWeek there, and Month1 is a bool here and an
// amount there. Copy terms from a type to an inscription by meaning, not by name.
InscriptionTypeRecord readInscriptionType(const QVariantMap& row) {
    InscriptionTypeRecord r;
    r.ID = optInt(valueOf(row, tbl::InscrTypes::ID));
    r.Type = toInt(valueOf(row, tbl::InscrTypes::Type));
    r.Name = toText(valueOf(row, tbl::InscrTypes::Name));
    r.MaxVisits = optInt(valueOf(row, tbl::InscrTypes::MaxVisits));
    r.VisitsPerWeek = optInt(valueOf(row, tbl::InscrTypes::VisitsPerWeek));
    // Unit for Expdays only; the unit for MaxPeriod is PeriodUnits. An empty unit reads as 0,
    // which is months.
    r.ExpPeriodUnits = toInt(valueOf(row, tbl::InscrTypes::ExpPeriodUnits));
    // A bare number until it is combined with PeriodUnits: 3 with unit 0 is three months, 3 with
    // unit 2 is three weeks.
    r.MaxPeriod = toInt(valueOf(row, tbl::InscrTypes::MaxPeriod));
    r.PeriodIndex = toInt(valueOf(row, tbl::InscrTypes::PeriodIndex));
    r.VisitDuration = toInt(valueOf(row, tbl::InscrTypes::VisitDuration));
    r.VATPercent = toDouble(valueOf(row, tbl::InscrTypes::VATPercent));
    r.Deleted = toBool(valueOf(row, tbl::InscrTypes::Deleted));
    r.PaymentPeriod = toInt(valueOf(row, tbl::InscrTypes::PaymentPeriod));
    r.AdvancedPayment = toMoney(valueOf(row, tbl::InscrTypes::AdvancedPayment));
    r.AmountInclVAT = toMoney(valueOf(row, tbl::InscrTypes::AmountInclVAT));
    r.VAT1 = toDouble(valueOf(row, tbl::InscrTypes::VAT1));
    // The percentage that belongs to AmountInclVat1, the second price part. In the inscription
    // record that percentage sits in VAT1, so the numbers in the names do not line up between the
    // two records.
    r.VAT2 = toDouble(valueOf(row, tbl::InscrTypes::VAT2));
    r.VAT3 = toDouble(valueOf(row, tbl::InscrTypes::VAT3));
    r.VAT4 = toDouble(valueOf(row, tbl::InscrTypes::VAT4));
    r.AdvancedPayment1 = toMoney(valueOf(row, tbl::InscrTypes::AdvancedPayment1));
    r.AmountInclVat1 = toMoney(valueOf(row, tbl::InscrTypes::AmountInclVat1));
    r.AmountInclVat2 = toMoney(valueOf(row, tbl::InscrTypes::AmountInclVat2));
    r.Bonusdays = toInt(valueOf(row, tbl::InscrTypes::Bonusdays));
    r.PeriodUnits = toInt(valueOf(row, tbl::InscrTypes::PeriodUnits));
    r.Aerobics = toInt(valueOf(row, tbl::InscrTypes::Aerobics));
    r.Sunbench = toInt(valueOf(row, tbl::InscrTypes::Sunbench));
    r.Wirpool = toInt(valueOf(row, tbl::InscrTypes::Wirpool));
    r.PersTrainer = toInt(valueOf(row, tbl::InscrTypes::PersTrainer));
    r.Massage = toInt(valueOf(row, tbl::InscrTypes::Massage));
    r.perc1 = toInt(valueOf(row, tbl::InscrTypes::perc1));
    r.perc2 = toInt(valueOf(row, tbl::InscrTypes::perc2));
    r.Restart = toBool(valueOf(row, tbl::InscrTypes::Restart));
    r.Fitness = toBool(valueOf(row, tbl::InscrTypes::Fitness));
    r.GroupLessons = toBool(valueOf(row, tbl::InscrTypes::GroupLessons));
    r.Sauna = toBool(valueOf(row, tbl::InscrTypes::Sauna));
    r.Sunbeds = toBool(valueOf(row, tbl::InscrTypes::Sunbeds));
    r.Expdays = toInt(valueOf(row, tbl::InscrTypes::Expdays));
    r.Active = toBool(valueOf(row, tbl::InscrTypes::Active));
    r.BkNr = toInt(valueOf(row, tbl::InscrTypes::BkNr));
    r.Minutes = toInt(valueOf(row, tbl::InscrTypes::Minutes));
    r.ActPrice = toMoney(valueOf(row, tbl::InscrTypes::ActPrice));
    r.VIP = toBool(valueOf(row, tbl::InscrTypes::VIP));
    r.Month1 = toBool(valueOf(row, tbl::InscrTypes::Month1));
    r.NoReduction = toBool(valueOf(row, tbl::InscrTypes::NoReduction));
    // Same opposite meanings of empty and 0 as in the inscription, which takes its allowance from
    // here; both sides have to stay optional for "no limit" to survive the copy.
    r.MaxStop = optInt(valueOf(row, tbl::InscrTypes::MaxStop));
    r.MaxVisitsperMonth = optInt(valueOf(row, tbl::InscrTypes::MaxVisitsperMonth));
    r.BookNr1 = toInt(valueOf(row, tbl::InscrTypes::BookNr1));
    r.BookNr2 = toInt(valueOf(row, tbl::InscrTypes::BookNr2));
    r.Restart1 = toBool(valueOf(row, tbl::InscrTypes::Restart1));
    r.FitnAct = toBool(valueOf(row, tbl::InscrTypes::FitnAct));
    r.Season = toInt(valueOf(row, tbl::InscrTypes::Season));
    r.RecalcSeason = toBool(valueOf(row, tbl::InscrTypes::RecalcSeason));
    r.Contract = toBool(valueOf(row, tbl::InscrTypes::Contract));
    r.Student = toBool(valueOf(row, tbl::InscrTypes::Student));
    r.WithoutMShip = toBool(valueOf(row, tbl::InscrTypes::WithoutMShip));
    r.PaymentMethod = toInt(valueOf(row, tbl::InscrTypes::PaymentMethod));
    r.MaxResDays = toInt(valueOf(row, tbl::InscrTypes::MaxResDays));
    r.GroupID = toInt(valueOf(row, tbl::InscrTypes::GroupID));
    r.BookNr3 = toInt(valueOf(row, tbl::InscrTypes::BookNr3));
    r.StartRenewedNow = toBool(valueOf(row, tbl::InscrTypes::StartRenewedNow));
    r.UseAdvPaymRenewed = toBool(valueOf(row, tbl::InscrTypes::UseAdvPaymRenewed));
    r.AddVisitsToRestarted = toBool(valueOf(row, tbl::InscrTypes::AddVisitsToRestarted));
    // Held as Money although it counts minutes, so it has to be read and written through the Money
    // converters like an amount.
    r.FreeMinutes = toMoney(valueOf(row, tbl::InscrTypes::FreeMinutes));
    r.ClubID = optInt(valueOf(row, tbl::InscrTypes::ClubID));
    r.ClubNumber = toInt(valueOf(row, tbl::InscrTypes::ClubNumber));
    r.ToUpload = toInt(valueOf(row, tbl::InscrTypes::ToUpload));
    r.RestartVisitsAfter = toBool(valueOf(row, tbl::InscrTypes::RestartVisitsAfter));
    r.ShowVisDone = toBool(valueOf(row, tbl::InscrTypes::ShowVisDone));
    r.CODE = toText(valueOf(row, tbl::InscrTypes::CODE));
    // Empty tells the sale to work out the points from the price, while 0 is a fixed number of
    // points; toInt would merge the two.
    r.Points = optInt(valueOf(row, tbl::InscrTypes::Points));
    r.Once = toBool(valueOf(row, tbl::InscrTypes::Once));
    r.NotShowEndDate = toBool(valueOf(row, tbl::InscrTypes::NotShowEndDate));
    r.Months = toInt(valueOf(row, tbl::InscrTypes::Months));
    r.CompanyID = optInt(valueOf(row, tbl::InscrTypes::CompanyID));
    // Plain Money, so the type record cannot say "no share" the way the optional field of an
    // inscription can; code that fills an inscription from a type has to decide when to leave it
    // empty.
    r.PriceCompPart = toMoney(valueOf(row, tbl::InscrTypes::PriceCompPart));
    r.AdvCompPart = toMoney(valueOf(row, tbl::InscrTypes::AdvCompPart));
    // Must stay text and untrimmed: the IDs are found by position, three characters each, so
    // "004012" is two groups, 004 and 012. Going through a number would give 4012 and shift the
    // groups.
    r.SeasonsList = toText(valueOf(row, tbl::InscrTypes::SeasonsList));
    r.Age18 = toBool(valueOf(row, tbl::InscrTypes::Age18));
    r.Selected = toBool(valueOf(row, tbl::InscrTypes::Selected));
    return r;
}

// Follows the same rules as the overload for inscriptions: the ID only when present, every other
// column always, empty optionals as empty values. A new column needs a line here and one in
// readInscriptionType.
QVariantMap columnValues(const InscriptionTypeRecord& r) {
    QVariantMap v;
    if (r.ID) v.insert(tbl::InscrTypes::ID, *r.ID);
    v.insert(tbl::InscrTypes::Type, variantOf(r.Type));
    v.insert(tbl::InscrTypes::Name, variantOf(r.Name));
    v.insert(tbl::InscrTypes::MaxVisits, variantOf(r.MaxVisits));
    v.insert(tbl::InscrTypes::VisitsPerWeek, variantOf(r.VisitsPerWeek));
    v.insert(tbl::InscrTypes::ExpPeriodUnits, variantOf(r.ExpPeriodUnits));
    v.insert(tbl::InscrTypes::MaxPeriod, variantOf(r.MaxPeriod));
    v.insert(tbl::InscrTypes::PeriodIndex, variantOf(r.PeriodIndex));
    v.insert(tbl::InscrTypes::VisitDuration, variantOf(r.VisitDuration));
    v.insert(tbl::InscrTypes::VATPercent, variantOf(r.VATPercent));
    v.insert(tbl::InscrTypes::Deleted, variantOf(r.Deleted));
    v.insert(tbl::InscrTypes::PaymentPeriod, variantOf(r.PaymentPeriod));
    v.insert(tbl::InscrTypes::AdvancedPayment, variantOf(r.AdvancedPayment));
    v.insert(tbl::InscrTypes::AmountInclVAT, variantOf(r.AmountInclVAT));
    v.insert(tbl::InscrTypes::VAT1, variantOf(r.VAT1));
    v.insert(tbl::InscrTypes::VAT2, variantOf(r.VAT2));
    v.insert(tbl::InscrTypes::VAT3, variantOf(r.VAT3));
    v.insert(tbl::InscrTypes::VAT4, variantOf(r.VAT4));
    v.insert(tbl::InscrTypes::AdvancedPayment1, variantOf(r.AdvancedPayment1));
    v.insert(tbl::InscrTypes::AmountInclVat1, variantOf(r.AmountInclVat1));
    v.insert(tbl::InscrTypes::AmountInclVat2, variantOf(r.AmountInclVat2));
    v.insert(tbl::InscrTypes::Bonusdays, variantOf(r.Bonusdays));
    v.insert(tbl::InscrTypes::PeriodUnits, variantOf(r.PeriodUnits));
    v.insert(tbl::InscrTypes::Aerobics, variantOf(r.Aerobics));
    v.insert(tbl::InscrTypes::Sunbench, variantOf(r.Sunbench));
    v.insert(tbl::InscrTypes::Wirpool, variantOf(r.Wirpool));
    v.insert(tbl::InscrTypes::PersTrainer, variantOf(r.PersTrainer));
    v.insert(tbl::InscrTypes::Massage, variantOf(r.Massage));
    v.insert(tbl::InscrTypes::perc1, variantOf(r.perc1));
    v.insert(tbl::InscrTypes::perc2, variantOf(r.perc2));
    v.insert(tbl::InscrTypes::Restart, variantOf(r.Restart));
    v.insert(tbl::InscrTypes::Fitness, variantOf(r.Fitness));
    v.insert(tbl::InscrTypes::GroupLessons, variantOf(r.GroupLessons));
    v.insert(tbl::InscrTypes::Sauna, variantOf(r.Sauna));
    v.insert(tbl::InscrTypes::Sunbeds, variantOf(r.Sunbeds));
    v.insert(tbl::InscrTypes::Expdays, variantOf(r.Expdays));
    v.insert(tbl::InscrTypes::Active, variantOf(r.Active));
    v.insert(tbl::InscrTypes::BkNr, variantOf(r.BkNr));
    v.insert(tbl::InscrTypes::Minutes, variantOf(r.Minutes));
    v.insert(tbl::InscrTypes::ActPrice, variantOf(r.ActPrice));
    v.insert(tbl::InscrTypes::VIP, variantOf(r.VIP));
    // Written as a bool, because the type only says whether a first partial month is computed; the
    // amount itself is kept with the inscription.
    v.insert(tbl::InscrTypes::Month1, variantOf(r.Month1));
    v.insert(tbl::InscrTypes::NoReduction, variantOf(r.NoReduction));
    v.insert(tbl::InscrTypes::MaxStop, variantOf(r.MaxStop));
    v.insert(tbl::InscrTypes::MaxVisitsperMonth, variantOf(r.MaxVisitsperMonth));
    v.insert(tbl::InscrTypes::BookNr1, variantOf(r.BookNr1));
    v.insert(tbl::InscrTypes::BookNr2, variantOf(r.BookNr2));
    v.insert(tbl::InscrTypes::Restart1, variantOf(r.Restart1));
    v.insert(tbl::InscrTypes::FitnAct, variantOf(r.FitnAct));
    v.insert(tbl::InscrTypes::Season, variantOf(r.Season));
    v.insert(tbl::InscrTypes::RecalcSeason, variantOf(r.RecalcSeason));
    v.insert(tbl::InscrTypes::Contract, variantOf(r.Contract));
    v.insert(tbl::InscrTypes::Student, variantOf(r.Student));
    v.insert(tbl::InscrTypes::WithoutMShip, variantOf(r.WithoutMShip));
    v.insert(tbl::InscrTypes::PaymentMethod, variantOf(r.PaymentMethod));
    v.insert(tbl::InscrTypes::MaxResDays, variantOf(r.MaxResDays));
    v.insert(tbl::InscrTypes::GroupID, variantOf(r.GroupID));
    v.insert(tbl::InscrTypes::BookNr3, variantOf(r.BookNr3));
    v.insert(tbl::InscrTypes::StartRenewedNow, variantOf(r.StartRenewedNow));
    v.insert(tbl::InscrTypes::UseAdvPaymRenewed, variantOf(r.UseAdvPaymRenewed));
    v.insert(tbl::InscrTypes::AddVisitsToRestarted, variantOf(r.AddVisitsToRestarted));
    v.insert(tbl::InscrTypes::FreeMinutes, variantOf(r.FreeMinutes));
    v.insert(tbl::InscrTypes::ClubID, variantOf(r.ClubID));
    v.insert(tbl::InscrTypes::ClubNumber, variantOf(r.ClubNumber));
    v.insert(tbl::InscrTypes::ToUpload, variantOf(r.ToUpload));
    v.insert(tbl::InscrTypes::RestartVisitsAfter, variantOf(r.RestartVisitsAfter));
    v.insert(tbl::InscrTypes::ShowVisDone, variantOf(r.ShowVisDone));
    v.insert(tbl::InscrTypes::CODE, variantOf(r.CODE));
    v.insert(tbl::InscrTypes::Points, variantOf(r.Points));
    v.insert(tbl::InscrTypes::Once, variantOf(r.Once));
    v.insert(tbl::InscrTypes::NotShowEndDate, variantOf(r.NotShowEndDate));
    v.insert(tbl::InscrTypes::Months, variantOf(r.Months));
    v.insert(tbl::InscrTypes::CompanyID, variantOf(r.CompanyID));
    v.insert(tbl::InscrTypes::PriceCompPart, variantOf(r.PriceCompPart));
    v.insert(tbl::InscrTypes::AdvCompPart, variantOf(r.AdvCompPart));
    v.insert(tbl::InscrTypes::SeasonsList, variantOf(r.SeasonsList));
    v.insert(tbl::InscrTypes::Age18, variantOf(r.Age18));
    // Passed through as read, so that saving a type does not clear a mark that was set elsewhere.
    v.insert(tbl::InscrTypes::Selected, variantOf(r.Selected));
    return v;
}

}  // namespace vd
