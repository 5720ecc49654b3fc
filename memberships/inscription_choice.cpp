/*
 * Works out what an inscription becomes when a type is chosen for it or its start date changes:
 * dates, prices, visit limits and weekly windows. applyInscriptionType gathers facts from the
 * database and from the rule hooks, puts them into the input and hands it to
 * chooseInscriptionType, which calculates from that input without reading the database itself. The
 * hooks share a cache per client and, if the caller supplies one, a cache per type. The remaining
 * functions convert weekly windows between grid cells and rows, and read offered types, windows
 * and the origin of a new inscription.
 */
#include "memberships/inscription_choice.h"

#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "memberships/entitlement.h"
#include "memberships/inscription_rules.h"
#include "memberships/inscription_validity.h"
#include "memberships/reductions.h"
#include "memberships/seasons.h"
#include "ledger/client_numbers.h"

#include <cmath>
#include <memory>

namespace vd {

namespace {

namespace ty = tbl::InscrTypes;
namespace ins = tbl::Inscriptions;
namespace det = tbl::inscrDetails;
namespace tw = tbl::InsTypeWeekly;

// Ratios up to this size count as zero, so a rounding remainder does not produce a charge or a
// deduction.
constexpr double kRatioEpsilon = 0.000001;
// In percent: a reduction of 0.01 or less leaves the prices of a new inscription unreduced.
constexpr double kReductionThreshold = 0.01;

// A list of blanks alone counts as empty, so such a type is not a season type.
bool isSeasonType(const InscriptionTypeRecord& type) { return !type.SeasonsList.trimmed().isEmpty(); }

// amount × (100 − percent) / 100, to four decimals.
Money reduced(Money amount, double percent) { return amount.times((100.0 - percent) / 100.0); }

// amount / divisor, to four decimals (halves to even).
Money dividedBy(Money amount, int64_t divisor) {
    return Money::fromRaw(divRoundHalfEven(amount.raw(), divisor));
}

QDate lastOfMonth(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// The expiry date E − k units; nothing for a unit the types do not know.
std::optional<QDate> backByUnits(const QDate& e, int k, int unit) {
    switch (unit) {
    case kUnitMonths: return AddMonths(e, -k);
    case kUnitDays: return e.addDays(-k);
    case kUnitWeeks: return e.addDays(-7 * k);
    case kUnitYears: return AddYears(e, -k);
    default: return std::nullopt;
    }
}

// The column names are parameters so that the reading does not depend on one table. A time that is
// NULL becomes an invalid QTime, which later steps filter out.
std::vector<WeeklyWindow> windowsOf(const std::vector<QVariantMap>& rows, const ColumnName& weekDay,
                                    const ColumnName& visit, const ColumnName& start, const ColumnName& end) {
    std::vector<WeeklyWindow> out;
    out.reserve(rows.size());
    for (const QVariantMap& row : rows)
        out.push_back({valueOf(row, weekDay).toInt(), valueOf(row, visit).toInt(), valueOf(row, start).toTime(),
                       valueOf(row, end).toTime()});
    return out;
}

}  // namespace

// When the start date was changed, that date picks the season; with another trigger today does,
// because the start is then reset to today anyway.
QDate seasonLookupDate(const TypeChoiceInput& input) {
    return input.trigger == TypeChoiceTrigger::StartDate ? input.inscription.StartDate : input.today;
}

// The steps build on each other: tests, start, end, partial month, stop periods, prices, expiry
// date. A refusal returns early with `applied` still false and a message. Moving a step changes
// results, because the expiry date counts back from the final end and the price includes Month1.
TypeChoiceResult chooseInscriptionType(const TypeChoiceInput& in) {
    const InscriptionTypeRecord& type = in.type;
    TypeChoiceResult out;
    out.inscription = in.inscription;
    out.paymentChoice = in.paymentChoice;
    InscriptionRecord& row = out.inscription;

    if (in.clientTests && type.Type == kKindNeedsValidInscription && !in.holdsValidInscription) {
        out.message = kMsgNoValidInscription;
        return out;
    }
    // A change of the start date keeps the date entered and skips the test for a type that may be
    // held once. Other triggers restart the inscription today.
    if (in.trigger != TypeChoiceTrigger::StartDate) {
        if (in.clientTests && type.Once && in.alreadyHoldsType) {
            out.message = kMsgTypeHeldOnce;
            // Unlike the refusal above, this one also takes the type off the inscription, so the
            // caller must clear its own choice too.
            out.clearType = true;
            row.SubscrID = 0;
            return out;
        }
        row.StartDate = in.today;
    }

    // The season: the inscription starts on the season's first day, or on the day asked for
    // when the season has begun already; its period is counted in months.
    const bool season = isSeasonType(type) && in.season && in.season->start.isValid() && in.season->end.isValid();
    // Set for a season type even when no season was found. Without valid season dates the type's
    // own period units apply.
    out.showSeasonYear = isSeasonType(type);
    int unit = type.PeriodUnits;
    if (season) {
        const QDate d = seasonLookupDate(in);
        // The later of the two days is taken: a season from 1 September looked up on 10 August
        // starts on 1 September, looked up on 5 October it starts on 5 October.
        row.StartDate = in.season->start >= d ? in.season->start : d;
        const int y = in.season->start.year();
        out.seasonYears = {y - 1, y, y + 1};
        unit = kUnitMonths;
    }

    const QDate s = row.StartDate;
    // A period of 0 counts as one unit, which also keeps the divisions below from dividing by
    // zero.
    const int n = type.MaxPeriod == 0 ? 1 : type.MaxPeriod;
    // Companies get no reduction, whatever percentage the input carries.
    out.reductionPercent = in.forCompany ? 0.0 : in.reductionPercent;
    const double red = out.reductionPercent;

    QDate e;
    Money monthly;
    bool monthlyPriced = false;
    switch (unit) {
    case kUnitMonths:
        e = AddMonths(s, n);
        // The price of the whole period spread over its months: 360.00 with 10 percent off over 12
        // months is 324.00 / 12 = 27.00.
        monthly = RoundToCents(dividedBy(reduced(type.AmountInclVat2, red), n));
        monthlyPriced = true;
        break;
    case kUnitDays: e = s.addDays(n); break;
    // Widened before the multiplication, so a large number of weeks does not overflow an int.
    case kUnitWeeks: e = s.addDays(7 * int64_t(n)); break;
    case kUnitYears:
        e = AddYears(s, n);
        // Years are turned into months first: 720.00 for 2 years is 720.00 / 24 = 30.00 a month.
        monthly = RoundToCents(dividedBy(reduced(type.AmountInclVat2, red), int64_t(n) * 12));
        monthlyPriced = true;
        break;
    default: break;  // no end for a unit the type editor does not offer
    }
    // One month from 1 March ends on 31 March, or on 1 April with plus1day.
    if (!in.plus1day && e.isValid()) e = e.addDays(-1);
    // Replaces the calculated end after the day was taken off, so the season's last day is not
    // shortened. The monthly price above still rests on the type's own number of periods.
    if (season) e = in.season->end;

    // The first, partial month: the period runs on to the end of the month it would end in,
    // and the extra days earn their share of the visits.
    double ratio = 0;
    int extraVisits = 0;
    const bool startsOnFirst = s.day() == 1;
    if (type.Month1 && e.isValid()) {
        const QDate x = lastOfMonth(e);
        const qint64 t = s.daysTo(e);
        if (!startsOnFirst) {
            // One month from 15 January without plus1day ends on 14 February, 30 days on. That
            // February ends on the 28th, so the ratio is (14 + 1) / 30 = 0.5 and the end moves to
            // 28 February. A period of zero days gets ratio 0 instead of a division by zero.
            ratio = t == 0 ? 0.0 : double(e.daysTo(x) + 1) / double(t);
            if (ratio > 0) {
                // Rounded to whole visits, halves to even in the default rounding mode: 8 visits
                // at 0.5 earn 4 more, 5 visits earn 2. A type without a visit limit earns none.
                extraVisits = int(std::nearbyint(double(type.MaxVisits.value_or(0)) * ratio));
                e = x;
            }
        } else if (!in.plus1day) {
            e = x;
        } else {
            const QDate back = AddMonths(x, -1);
            e = back == lastOfMonth(back) ? back : back.addDays(1);
        }
    }
    // For a recalculated season the ratio gets another meaning: the part of the season that had
    // passed before the start.
    if (season && type.RecalcSeason && s > in.season->start) {
        const qint64 length = in.season->start.daysTo(in.season->end);
        ratio = length == 0 ? 0.0 : double(in.season->start.daysTo(s)) / double(length);
    }

    out.showCompanyShare = type.CompanyID.value_or(0) > 0;
    // Comes after the season and month-end rules, so stops lengthen the final period, and before
    // EndDate and the expiry date, which both use the longer end.
    if (e.isValid() && in.extendByStopPeriods) e = in.extendByStopPeriods(s, e);

    // A season is paid from the first of its starting month, without alignment to a payment day;
    // other inscriptions align if the input provides for it.
    if (season)
        row.StartPayDate = QDate(s.year(), s.month(), 1);
    else
        row.StartPayDate = in.alignToPaymentDay ? in.alignToPaymentDay(s) : s;
    row.EndDate = e;

    Money month1;
    if (season && type.RecalcSeason && ratio > kRatioEpsilon) {
        // A start 90 days into a season of 300 gives ratio 0.3: at 200.00 without reduction,
        // month1 becomes -60.00 here and the deduction is handed out as a positive 60.00.
        month1 = -RoundToCents(type.AmountInclVat2.times(ratio * (100.0 - red) / 100.0));
        out.seasonDeduction = -month1;
    } else if (ratio > kRatioEpsilon && !monthlyPriced) {
        // Types counted in days or weeks have no monthly price, so the added stretch is charged as
        // a share of the whole price: 50.00 at ratio 0.5 gives 25.00.
        month1 = RoundToCents(type.AmountInclVat2.times(ratio * (100.0 - red) / 100.0));
    }
    if (monthlyPriced && type.Month1 && !startsOnFirst) {
        // The partial month is charged by the day: from 15 January 16 days are left, so 30.00 a
        // month gives 30.00 × 16 / 31 = 15.48. A start on the last day leaves 0 days, and this
        // step then changes nothing.
        const qint64 daysLeft = s.daysTo(lastOfMonth(s));
        if (daysLeft > 0) month1 = RoundToCents(dividedBy(monthly * daysLeft, s.daysInMonth()));
    }
    row.Month1 = month1;

    // An existing inscription keeps the amounts, limits and options stored with it. Dates, Month1
    // and SubscrID are set in both cases.
    if (in.isNew) {
        const bool reduce = red > kReductionThreshold;
        row.PriceInclVat = reduce ? RoundToCents(reduced(type.AmountInclVAT, red)) : type.AmountInclVAT;
        // Added after the reduction because month1 already has the reduction worked in; reducing
        // the sum would apply it twice. A negative month1 lowers the price.
        row.PriceInclVat += month1;
        row.AmountInclVat1 = type.AmountInclVat1;
        row.AmountInclVat2 = RoundToCents(type.AmountInclVat2);
        if (reduce) {
            row.AmountInclVat2 = RoundToCents(reduced(row.AmountInclVat2, red));
            if (!row.AmountInclVat1.isZero()) row.AmountInclVat1 = RoundToCents(reduced(row.AmountInclVat1, red));
        }
        row.VATPercent = type.VATPercent;
        row.AdvancedPayment = type.AdvancedPayment;
        row.AdvancedPayment1 = type.AdvancedPayment1;
        row.VAT1 = type.VAT2;
        row.VAT3 = type.VAT3;
        row.VAT4 = type.VAT4;
        row.MaxStop = type.MaxStop;
        row.MaxVisits = type.MaxVisits;
        row.VIP = type.VIP;
        row.MaxVisitsPerWeek = type.VisitsPerWeek;
        row.MaxVisitsperMonth = type.MaxVisitsperMonth;
        row.Type = type.Type;
        row.BonusDays = type.Bonusdays;
        row.Aerobics = type.Aerobics;
        row.Sunbench = type.Sunbench;
        row.Wirpool = type.Wirpool;
        row.PersTrainer = type.PersTrainer;
        row.Massage = type.Massage;
        row.Fitness = type.Fitness;
        row.GroupLessons = type.GroupLessons;
        row.Sauna = type.Sauna;
        row.Sunbeds = type.Sunbeds;
        row.Restart = type.Restart;
        row.PriceCompPart = type.PriceCompPart;
        row.AdvCompPart = type.AdvCompPart;
        row.CompanyID = type.CompanyID;
        if (extraVisits > 0) {
            // The extra visits raise the limit copied from the type and are also recorded
            // separately in V1.
            if (row.MaxVisits) *row.MaxVisits += extraVisits;
            row.V1 = extraVisits;
        }
    }

    if (!in.keepPaymentChoice) {
        // PaymentMethod 4 becomes choice 2; methods below 2 become -1. With keepPaymentChoice the
        // choice passed in stays.
        const int choice = type.PaymentMethod - 2;
        out.paymentChoice = choice < 0 ? -1 : choice;
    }

    // Without an end there is no day to count back from, so ExpirDate keeps the value it came
    // with.
    if (e.isValid()) {
        const int k = type.Expdays;
        if (k == 0) {
            // With Expdays 0 a period of more than one unit expires one month before its end; a
            // single unit leaves ExpirDate as it was.
            if (type.MaxPeriod > 1) row.ExpirDate = AddMonths(e, -1);
        } else if (auto d = backByUnits(e, k, type.ExpPeriodUnits)) {
            // An end of 31 December with Expdays 2 in weeks gives 17 December. A unit that
            // backByUnits does not know leaves the date unchanged.
            row.ExpirDate = *d;
        }
        // Overrides the date set above: a season starting on 1 September with Expdays 2 gives 1
        // July of the next year.
        if (season && type.SeasonsList.size() == 3)  // one season: three characters
            row.ExpirDate = AddMonths(AddYears(in.season->start, 1), -k);
    }

    row.TypeDef = 1;
    row.SubscrID = type.ID.value_or(0);
    // The grid was emptied by the choice, so it shows the type's windows.
    for (const WeeklyWindow& w : in.typeWindows)
        if (w.WeekDay >= 1 && w.WeekDay <= 7 && w.Visit >= 0 && w.Visit <= 2 && w.StartTime.isValid() &&
            w.EndTime.isValid())
            out.windows.push_back(w);
    out.applied = true;
    return out;
}

// The result has no type yet; the type, end date and prices come from a later
// chooseInscriptionType. Without an alignment function, payment starts today.
InscriptionRecord newInscription(const NewInscriptionOrigin& origin, const QDate& today,
                                 const std::function<QDate(const QDate&)>& alignToPaymentDay) {
    InscriptionRecord row;  // every Boolean field starts False
    row.ClientID = origin.clientId;
    row.ClubTS = origin.clubTS;
    row.Province = origin.province;
    row.Status = kInscrActive;
    row.StartDate = today;
    row.StartPayDate = alignToPaymentDay ? alignToPaymentDay(today) : today;
    return row;
}

// Counts the months by which a new inscription's start was moved back, for types in months with
// PaymentPeriod 1 and more than one period. Other types, invalid dates, a later start and a move
// within the same month give 0.
int freePeriodsAfterStartMovedBack(const InscriptionTypeRecord& type, bool isNew, const QDate& oldStart,
                                   const QDate& newStart) {
    if (!isNew || isSeasonType(type) || type.PaymentPeriod != 1 || type.PeriodUnits != kUnitMonths ||
        type.MaxPeriod <= 1)
        return 0;
    if (!oldStart.isValid() || !newStart.isValid() || newStart >= oldStart) return 0;
    if (newStart.year() == oldStart.year() && newStart.month() == oldStart.month()) return 0;
    int k = 0;
    QDate d = oldStart;
    // From 15 March back to 20 January takes two steps, through February to January, so the result
    // is 2.
    while (d.month() != newStart.month()) {
        d = AddMonths(d, -1);
        ++k;
    }
    return k;
}

QString formatWindowCell(const QTime& from, const QTime& to) { return WeekCellOf(from, to); }

// Fills cells without clearing the others first, so a caller that wants only these windows has to
// empty the grid before. Two windows for the same day and visit leave the later one.
void putWindows(WeekGridCells& cells, const std::vector<WeeklyWindow>& windows) {
    for (const WeeklyWindow& w : windows) {
        const int c = w.WeekDay - 1;
        const int r = w.Visit;
        // Stored values index the grid directly, so the range check must stay ahead of the write.
        if (c < 0 || c >= kWeekGridColumns || r < 0 || r >= kWeekGridRows) continue;
        if (!w.StartTime.isValid() || !w.EndTime.isValid()) continue;  // no text to show: skipped
        cells[c][r] = formatWindowCell(w.StartTime, w.EndTime);
    }
}

// Row 0 is left alone here, and windowsEmpty and weekGridRows skip it as well, so these three must
// keep the same first row.
void clearWindows(WeekGridCells& cells) {
    for (auto& column : cells)
        for (int r = 1; r < kWeekGridRows; ++r) column[r].clear();
}

bool windowsEmpty(const WeekGridCells& cells) {
    for (const auto& column : cells)
        for (int r = 1; r < kWeekGridRows; ++r)
            if (!column[r].isEmpty()) return false;
    return true;
}

// Reads the grid back into rows, all or nothing. On a bad cell the caller gets its column and row
// and must test `valid` first, since an empty list is also what a blank grid gives.
WeekGridRows weekGridRows(const WeekGridCells& cells, int subscrId, int clientId) {
    WeekGridRows out;
    for (int c = 0; c < kWeekGridColumns; ++c) {
        for (int r = 1; r < kWeekGridRows; ++r) {
            const WeekCellReading cell = ReadWeekCell(cells[c][r]);
            if (cell.kind == WeekCellKind::Blank) continue;
            if (cell.kind == WeekCellKind::Invalid) {
                // One bad cell keeps every window as it was: nothing is given to write.
                out.valid = false;
                out.badColumn = c;
                out.badRow = r;
                out.message = kMsgInvalidWindow;
                out.rows.clear();
                return out;
            }
            // Columns count from 0 and weekdays from 1: the cell in column 0, row 1 becomes
            // WeekDay 1, Visit 1.
            out.rows.push_back({subscrId, clientId, {c + 1, r, cell.from, cell.to}});
        }
    }
    return out;
}

InscriptionWindow toStoredWindow(const InscriptionWindowRow& row) {
    InscriptionWindow w;
    w.SubscrID = row.SubscrID;
    w.ClientID = row.ClientID;
    w.WeekDay = row.window.WeekDay;
    w.Visit = row.window.Visit;
    w.StartTime = row.window.StartTime;
    w.EndTime = row.window.EndTime;
    return w;
}

// COALESCE gives a NULL flag a definite meaning: not deleted, not active, no club. For an existing
// inscription inactive types are listed too, so that the type it already has can still be shown.
std::vector<InscriptionTypeRecord> readOfferedTypes(const TData& data, bool newInscription, bool multiClub) {
    const Dialect& d = data.dialect();
    QString where = QStringLiteral("COALESCE(%1, false) = false").arg(d.ident(ty::Deleted));
    if (newInscription) where += QStringLiteral(" AND COALESCE(%1, false) = true").arg(d.ident(ty::Active));
    // On a multi-club site a new inscription is offered just the types that are bound to no club.
    if (newInscription && multiClub) where += QStringLiteral(" AND COALESCE(%1, 0) = 0").arg(d.ident(ty::ClubID));
    std::vector<InscriptionTypeRecord> out;
    for (const QVariantMap& row : selectRows(data, ty::TABLE, where, {}, d.ident(ty::Name) + QStringLiteral(", ") + d.ident(ty::ID)))
        out.push_back(readInscriptionType(row));
    return out;
}

std::optional<InscriptionTypeRecord> readInscriptionTypeById(const TData& data, int typeId) {
    const auto rows = selectRows(data, ty::TABLE, data.dialect().ident(ty::ID) + QStringLiteral(" = ?"), {typeId});
    if (rows.empty()) return std::nullopt;
    return readInscriptionType(rows.front());
}

// Ordered by weekday and visit so that the windows come in a stable order.
std::vector<WeeklyWindow> readTypeWindows(const TData& data, int typeId) {
    const Dialect& d = data.dialect();
    return windowsOf(selectRows(data, tw::TABLE, d.ident(tw::ID) + QStringLiteral(" = ?"), {typeId},
                                d.ident(tw::WeekDay) + QStringLiteral(", ") + d.ident(tw::Visit)),
                     tw::WeekDay, tw::Visit, tw::StartTime, tw::EndTime);
}

std::vector<WeeklyWindow> readInscriptionWeekWindows(const TData& data, int inscriptionId) {
    std::vector<WeeklyWindow> out;
    for (const InscriptionWindow& w : readInscriptionWindows(data, inscriptionId))
        out.push_back({w.WeekDay, w.Visit, w.StartTime, w.EndTime});
    return out;
}

// `exceptInscriptionId` leaves one inscription out, so a stored inscription does not count as a
// second holding of its own type.
bool clientHoldsType(const TData& data, int clientId, int typeId, std::optional<int> exceptInscriptionId) {
    const Dialect& d = data.dialect();
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ?")
                      .arg(d.ident(ins::TABLE), d.ident(ins::ClientID), d.ident(ins::SubscrID));
    QVariantList params{clientId, typeId};
    if (exceptInscriptionId) {
        sql += QStringLiteral(" AND %1 <> ?").arg(d.ident(ins::ID));
        params << *exceptInscriptionId;
    }
    // An invalid value means that no row came back; LIMIT 1 ends the search at the first match.
    return scalar(data.database(), sql + QStringLiteral(" LIMIT 1"), params).isValid();
}

// The client number is the company's when the inscription is for a company. Club and province come
// from the member row with useMotherClub, otherwise from this site's registration row; if that row
// is not found, the fields not yet set keep their defaults.
NewInscriptionOrigin readNewInscriptionOrigin(const TData& data, int memberNumber, bool forCompany,
                                              int companyNumber, bool useMotherClub) {
    NewInscriptionOrigin o;
    o.clientId = forCompany ? CompanyClientNumber(companyNumber) : memberNumber;
    const Dialect& d = data.dialect();
    if (useMotherClub) {
        namespace mb = tbl::Members;
        const auto rows = selectColumns(data, mb::TABLE, {QString(mb::ClubTS), QString(mb::Province)},
                                        d.ident(mb::Number) + QStringLiteral(" = ?"), {memberNumber});
        if (!rows.empty()) {
            o.clubTS = valueOf(rows.front(), mb::ClubTS).toInt();
            o.province = valueOf(rows.front(), mb::Province).toInt();
        }
    } else {
        namespace rg = tbl::Registration;
        const int id = data.registrationRowId();
        o.clubTS = id;
        const auto rows = selectRows(data, rg::TABLE, d.ident(rg::ID) + QStringLiteral(" = ?"), {id});
        if (!rows.empty()) o.province = valueOf(rows.front(), rg::Province).toInt();
    }
    return o;
}

// Queries just what the type calls for: entitlement for the kind that needs a valid inscription,
// an earlier holding for a once-only type. A fact that was not read stays at its default, so it
// must not be taken as an answer for other types.
TypeChoiceFacts gatherTypeChoiceFacts(const TData& data, const InscriptionTypeRecord& type,
                                      const InscriptionRecord& inscription, TypeChoiceTrigger trigger, bool readWindows) {
    TypeChoiceFacts f;
    const int typeId = type.ID.value_or(0);
    if (type.Type == kKindNeedsValidInscription)
        f.holdsValidInscription = IsClientEntitledToday(data, inscription.ClientID, true);
    if (type.Once && trigger != TypeChoiceTrigger::StartDate)
        f.alreadyHoldsType = clientHoldsType(data, inscription.ClientID, typeId, inscription.ID);
    if (readWindows) f.typeWindows = readTypeWindows(data, typeId);
    return f;
}

// Lists kept per type ID. Entries are not refreshed, so a change to a type's windows or reductions
// shows up only with a new object.
struct InscriptionTypeFacts {
    std::map<int, std::vector<WeeklyWindow>> windows;
    std::map<int, std::vector<StatusReductionRow>> statusRows;
};

std::shared_ptr<InscriptionTypeFacts> keptInscriptionTypeFacts() { return std::make_shared<InscriptionTypeFacts>(); }

// The hooks refer to `data`, which must outlive them. `kept` may be null: status reductions are
// then read at each call and no typeWindows hook is set.
InscriptionRuleHooks standardInscriptionRuleHooks(const TData& data, std::shared_ptr<InscriptionTypeFacts> kept) {
    // The client's reduction values and stops do not change while a form chooses types for him:
    // they are read once per client, so that each later choice asks only what the type decides.
    struct ClientFacts {
        int clientId = -1;
        std::optional<MemberReductionValues> member;
        std::vector<StopSpan> stops;
        bool stopsRead = false;
    };
    // Shared by the hooks that capture it, so the reduction and the stop extension work from one
    // set of facts even when the hooks are copied.
    auto facts = std::make_shared<ClientFacts>();
    auto factsFor = [&data, facts](int clientId) -> ClientFacts& {
        // Another client replaces the whole set, including stopsRead, so the stops of the previous
        // client are not used for the new one.
        if (facts->clientId != clientId) {
            *facts = ClientFacts{};
            facts->clientId = clientId;
            facts->member = loadMemberReductionValues(data, clientId);
        }
        return *facts;
    };
    InscriptionRuleHooks hooks;
    hooks.reductionPercent = [&data, factsFor, kept](const InscriptionRecord& inscription, const InscriptionTypeRecord& type) {
        const ClientFacts& f = factsFor(inscription.ClientID);
        // A client without member values, for whom nothing was loaded, gets no reduction.
        if (!f.member) return 0.0;
        std::vector<StatusReductionRow> statusRows;
        if (type.ID && kept) {
            auto it = kept->statusRows.find(*type.ID);
            if (it == kept->statusRows.end()) it = kept->statusRows.emplace(*type.ID, loadStatusReductions(data, *type.ID)).first;
            statusRows = it->second;
        } else if (type.ID) {
            statusRows = loadStatusReductions(data, *type.ID);
        }
        return GetInscriptionReduction(*f.member, type, statusRows, f.member->Days, LoyaltyBands::fromSettings(ws()),
                                       QDate::currentDate());
    };
    hooks.seasonDates = [&data](const InscriptionTypeRecord& type, const QDate& date,
                                int seasonYear) -> std::optional<SeasonSpan> {
        // A type that has not been stored has no ID to look seasons up by.
        if (!type.ID) return std::nullopt;
        const std::optional<SeasonDates> season = GetSeasonDates(data, *type.ID, date, false, seasonYear);
        if (!season) return std::nullopt;
        return SeasonSpan{season->SeasonStart, season->SeasonEnd};
    };
    hooks.alignToPaymentDay = [](const QDate& date) { return AlignToPaymentDay(date); };
    hooks.extendByStopPeriods = [&data, factsFor](int clientId, const QDate& start, const QDate& end) {
        ClientFacts& f = factsFor(clientId);
        // Stops are read at the first extension rather than with the member values. The flag is
        // needed because an empty list is a valid answer and would otherwise be read again each
        // time.
        if (!f.stopsRead) {
            f.stops = readShiftStops(data, clientId);
            f.stopsRead = true;
        }
        return ExtendByStopPeriods(start, end, f.stops);
    };
    if (kept) {
        // Each type's windows are read once and then served from the cache. A type without windows
        // is kept as an empty list and not queried again.
        hooks.typeWindows = [&data, kept](int typeId) {
            auto it = kept->windows.find(typeId);
            if (it == kept->windows.end()) it = kept->windows.emplace(typeId, readTypeWindows(data, typeId)).first;
            return it->second;
        };
    }
    return hooks;
}

// Fills the input before the choice is made, so facts set here replace what the caller put in. A
// hook that is not set leaves the caller's value in place, except for the windows, which are then
// read from the database.
TypeChoiceResult applyInscriptionType(const TData& data, const InscriptionRuleHooks& hooks, TypeChoiceInput input,
                                      int seasonYear) {
    // The tests are switched off in a copy, because the calculation still needs the real Type and
    // Once of input.type.
    InscriptionTypeRecord tested = input.type;
    if (!input.clientTests) {
        // Neither test applies: the facts they need are not read.
        tested.Type = -1;
        tested.Once = false;
    }
    // Windows are read here only if no hook supplies them, which avoids a second query for the
    // same type.
    TypeChoiceFacts facts = gatherTypeChoiceFacts(data, tested, input.inscription, input.trigger, !hooks.typeWindows);
    input.holdsValidInscription = facts.holdsValidInscription;
    input.alreadyHoldsType = facts.alreadyHoldsType;
    input.typeWindows = hooks.typeWindows ? hooks.typeWindows(input.type.ID.value_or(0)) : std::move(facts.typeWindows);
    if (!input.forCompany && hooks.reductionPercent)
        input.reductionPercent = hooks.reductionPercent(input.inscription, input.type);
    if (isSeasonType(input.type) && hooks.seasonDates)
        input.season = hooks.seasonDates(input.type, seasonLookupDate(input), seasonYear);
    if (hooks.alignToPaymentDay) input.alignToPaymentDay = hooks.alignToPaymentDay;
    if (hooks.extendByStopPeriods) {
        const int client = input.inscription.ClientID;
        // The hook takes a client number and the calculation does not, so the number is bound
        // here. Both are copied, which leaves the new function independent of `hooks` and `input`.
        auto extend = hooks.extendByStopPeriods;
        input.extendByStopPeriods = [client, extend](const QDate& s, const QDate& e) { return extend(client, s, e); };
    }
    return chooseInscriptionType(input);
}

}  // namespace vd
