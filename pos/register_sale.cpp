/*
 * Books a finished register sale as an order. Inside one transaction sbCashClick first gives out
 * the inscriptions and memberships contained in composites, then prices the lines and writes the
 * order. PriceOrderLines needs no database of its own: it works on the grid's lines and on two
 * lookups that RegisterOrderPricing prepares. The sign of a line's id runs through all of it:
 * above zero a product, below zero an inscription or membership type, zero no product.
 */
#include "pos/register_sale.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "memberships/inscription_choice.h"
#include "memberships/inscription_save.h"
#include "memberships/membership_sale.h"
#include "memberships/membership_store.h"
#include "pos/catalogue.h"
#include "pos/pos_log.h"
#include "ledger/client_numbers.h"

#include <QLocale>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace vd {

namespace {

constexpr int kCapVisits = 196;
// The third entry of the payment choice: the composite's price pays the inscription.
constexpr int kFreePaymentChoice = 2;

// The member and type of a sub-item "member=type": the number before "=", the type the
// trailing digits.
std::optional<std::pair<int, int>> subItem(const QString& entry) {
    // "105=Gym 7" gives member 105 and type 7: the scan walks back from the end over the digits
    // and stops at the blank. "105=Gym" has no trailing digits and gives nothing, and neither does
    // an entry without a number before the sign.
    const int eq = entry.indexOf(QLatin1Char('='));
    if (eq <= 0) return std::nullopt;
    bool ok = false;
    const int member = entry.left(eq).trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    int start = int(entry.size());
    while (start > eq + 1 && entry.at(start - 1).isDigit()) --start;
    const int type = entry.mid(start).toInt(&ok);
    if (!ok || type <= 0) return std::nullopt;
    return std::pair{member, type};
}

// Looks at the type alone; which member the entry is for does not matter here.
bool listedType(const std::vector<QString>& items, int typeId) {
    for (const QString& e : items)
        if (const auto s = subItem(e); s && s->second == typeId) return true;
    return false;
}

}  // namespace

// Runs in two passes. The first turns each grid line into an order line at the amount charged, the
// second spreads the sale's discount over them. The discount line itself never becomes an order
// line.
std::vector<OrderLineInput> PriceOrderLines(const SaleLines& sale, const OrderPricing& pricing) {
    std::vector<OrderLineInput> out;
    // The amounts before the discount, index for index with out. Both lists must grow together,
    // because the second pass reads them side by side.
    std::vector<Money> charged;
    for (const SaleLine& l : sale.lines()) {
        if (l.kind == SaleLine::Kind::Discount) continue;
        OrderLineInput o;
        o.ProductsNo = l.id;
        o.ProductName = l.name;
        o.VATproc = l.vat;
        o.CountsFree = l.countsFree;
        const std::optional<int> q = l.wholeQty();
        // A quantity that is not a whole number is booked as 0.
        o.Amount = q.value_or(0);
        const Money asCharged = l.amountValue().value_or(Money());
        Money amount = asCharged;
        // The unit is what the line was charged per unit: a hand-set price or a free unit shows in it.
        Money unit = q && *q != 0 ? RoundToCents(asCharged.times(1.0 / *q)) : l.unit;
        if (l.id > 0 && pricing.product) {
            const std::optional<BookingProduct> p = pricing.product(l.id);
            if (!p) continue;  // the product is gone: the line is left out of the order
            o.ProductName = p->name;
            o.VATproc = p->vat;
            o.Dish = p->dish;
            o.KitchenGroup = p->kitchenGroup;
            o.CountsFree = p->dailyFree;
            if (!q) {
                amount = Money();  // a quantity that is no number books no amounts
                unit = Money();
            } else if (pricing.payWithTokens) {
                // Paying with tokens replaces the grid's amounts. At a rate of 0.50 a product of 4
                // tokens costs 2.00, and 3 of them 6.00.
                unit = RoundToCents(pricing.tokenRate.times(p->tokens));
                amount = RoundToCents(unit.times(*q));
            }
            // Otherwise the line keeps what the grid charged: the member saw and paid that amount.
        } else if (l.id < 0 && pricing.inscriptionLineName) {
            // The id is the negated type number. An empty answer keeps the name from the grid.
            if (const QString name = pricing.inscriptionLineName(-l.id); !name.isEmpty()) o.ProductName = name;
        } else if (l.id == 0 && pricing.product) {
            continue;  // a line without a product
        }
        o.PriceInclVAT = amount;
        o.Price = unit;
        out.push_back(o);
        charged.push_back(amount);
    }
    const std::optional<double> percent = sale.discountPercent();
    if (!percent || out.empty()) return out;
    // A discount of 10 keeps 0.9 of each line.
    const double keep = (100.0 - *percent) / 100.0;
    Money sum;
    for (size_t i = 0; i < out.size(); ++i) {
        // Each line is rounded by itself, so the sum can miss the sale's total. Three lines of
        // 1.01 at 30 percent become 0.71 each, together 2.13; if the sale's total is 2.12, the
        // rest is -0.01 and the last line ends at 0.70.
        out[i].PriceInclVAT = RoundToCents(charged[i].times(keep));
        sum += out[i].PriceInclVAT;
    }
    // The cents the rounding left go to the last line they do not turn round (a line never
    // changes its sign); the lines then add up to the sale's total.
    const Money rest = RoundToCents(sale.total() - sum);
    if (!rest.isZero()) {
        auto keepsSign = [&](size_t i) {
            const Money after = out[i].PriceInclVAT + rest;
            // A line charged at zero never takes the rest, so a free line stays free. Other lines
            // may reach zero but not cross it.
            return charged[i].isZero() ? false : (charged[i] > Money()) ? after >= Money() : after <= Money();
        };
        // Counts down to index 0 without the unsigned index wrapping below it. If no line can take
        // the rest, the amounts stay as rounded.
        for (size_t i = out.size(); i-- > 0;)
            if (keepsSign(i)) {
                out[i].PriceInclVAT += rest;
                break;
            }
    }
    // The unit price follows the discounted amount: 3 units for 9.00 at 10 percent off are 8.10,
    // or 2.70 each. A line with Amount 0 keeps its unit, as there is nothing to divide by.
    for (OrderLineInput& o : out)
        if (o.Amount != 0) o.Price = RoundToCents(o.PriceInclVAT.times(1.0 / o.Amount));
    return out;
}

// Gives the first and last day of a period starting today, as text for the order line. It stores
// no dates.
QString InscriptionPeriodText(const InscriptionTypeRecord& type, const QDate& today, bool plus1day) {
    // A type without a period length counts as one unit.
    const int n = type.MaxPeriod == 0 ? 1 : type.MaxPeriod;
    QDate end;
    switch (type.PeriodUnits) {
    case 1: end = today.addDays(n); break;
    case 2: end = today.addDays(7 * qint64(n)); break;
    case 3: end = today.addYears(n); break;
    // Unit values without a case of their own count as months. QDate stays within a shorter month:
    // one month from 31 January ends on the last day of February.
    default: end = today.addMonths(n); break;
    }
    // Without plus1day the last day is the one before the same date: one month from 10 March ends
    // on 9 April, with it on 10 April.
    if (!plus1day) end = end.addDays(-1);
    const QLocale locale;
    return locale.toString(today, QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(end, QLocale::ShortFormat);
}

QString InscriptionVisitsText(const InscriptionTypeRecord& type) {
    // No limit on visits gives an empty text; the caller appends it to the name as it is.
    if (!type.MaxVisits) return {};
    return QString::number(*type.MaxVisits) + QLatin1Char(' ') + GetCaption(kCapVisits);
}

// Gives one inscription of a composite and returns its id, or 0 when nothing was saved. With
// forCompany set, memberNo holds the company's number. The steps build on each other: find the
// origin, draft the inscription, apply the type's rules, set the prices to zero, check, save.
int SellCompositeInscription(TData& data, int memberNo, int typeId, bool forCompany, const QDate& today, int userNo,
                             int salesDay) {
    const std::optional<InscriptionTypeRecord> type = readInscriptionTypeById(data, typeId);
    if (!type || memberNo <= 0) return 0;
    // Either the member or the company number is passed and the other is 0, so the origin belongs
    // to exactly one of them.
    const NewInscriptionOrigin origin =
        readNewInscriptionOrigin(data, forCompany ? 0 : memberNo, forCompany, forCompany ? memberNo : 0,
                                 ws().UseMotherClubForInscr);
    if (origin.clientId <= 0) return 0;
    const InscriptionRuleHooks hooks = standardInscriptionRuleHooks(data);
    TypeChoiceInput choice;
    choice.type = *type;
    choice.inscription = newInscription(origin, today, hooks.alignToPaymentDay);
    choice.inscription.SubscrID = typeId;
    choice.isNew = true;
    choice.forCompany = forCompany;
    choice.today = today;
    choice.plus1day = ws().Plus1day;
    // The type's own rules still apply although the inscription is free. A refusal is logged and
    // gives 0; the caller does not look at the result, so the sale itself goes on.
    const TypeChoiceResult chosen = applyInscriptionType(data, hooks, choice);
    if (!chosen.applied) {
        qCInfo(lcPos).noquote() << QStringLiteral("composite inscription type %1 not given to %2: message %3")
                                       .arg(typeId)
                                       .arg(memberNo)
                                       .arg(chosen.message);
        return 0;
    }
    InscriptionSaveInput in;
    in.row = chosen.inscription;
    // The prices are cleared after the row is copied from the chosen inscription, since the copy
    // would overwrite them. The composite's own line already carries the price.
    in.row.PriceInclVat = Money();
    in.row.AmountInclVat1 = Money();
    in.row.AdvancedPayment = Money();
    in.row.AdvancedPayment1 = Money();
    in.type = *type;
    in.isNew = true;
    in.forCompany = forCompany;
    in.memberNumber = forCompany ? 0 : memberNo;
    in.paymentChoice = kFreePaymentChoice;
    // The weekly windows that the type brought along are handed over under the same client as the
    // inscription.
    for (const WeeklyWindow& w : chosen.windows)
        in.windows.push_back(InscriptionWindow{std::nullopt, 0, in.row.ClientID, w.WeekDay, w.StartTime, w.EndTime, w.Visit});
    in.reductionPercent = chosen.reductionPercent;
    in.seasonDeduction = chosen.seasonDeduction;
    in.shownTypeName = type->Name;
    in.userNumber = userNo;
    in.salesDay = salesDay;
    in.today = today;
    // The check comes before the save, so a refused inscription writes nothing here.
    if (checkInscriptionSave(data, in).refusal) return 0;
    const InscriptionSaveResult saved = SaveInscription(data, in, ws());
    return saved.saved ? saved.inscriptionId : 0;
}

// The membership counterpart of the function above. clientId is already a client number, so a
// company's number has to be converted by the caller.
int SellCompositeMembership(TData& data, int clientId, int typeId, const QDate& today) {
    const auto type = readMembershipType(data, typeId);
    if (!type || clientId <= 0) return 0;
    MembershipSave save;
    save.isNew = true;
    save.edited = NewMembershipDraft(clientId, today);
    ApplyMembershipType(save.edited, *type);
    save.paymentItem = kFreePaymentChoice;
    // Cleared after ApplyMembershipType(), so whatever price the type sets cannot remain on the
    // draft.
    save.edited.PriceInclVat = Money();
    save.edited.AmountInclVat1 = Money();
    // Taken after the type was applied, so for this new membership the old and the new end date
    // are the same.
    save.oldEndDate = save.edited.EndDate;
    save.pointsPurchaseIns = ws().pointsPurchaseIns;
    save.today = today;
    const MembershipSaveResult r = SaveMembership(data, save);
    return r.saved() ? r.id : 0;
}

// Reads the products up front and returns lookups for PriceOrderLines. The result refers to data
// and to the sale's lines without owning them, so both must outlive it; the product map is shared
// by the lookup and lives as long as that does.
OrderPricing RegisterOrderPricing(const TData& data, const RegisterSale& sale, bool payWithTokens) {
    OrderPricing p;
    p.client = sale.client;
    p.payWithTokens = payWithTokens;
    p.tokenRate = sale.tokenRate;
    // Every product of the sale is read in one statement per chunk when the booking prices the
    // lines: a statement per line cost a round trip each inside the booking's transaction.
    std::set<int> ids;
    // The set drops repeated products, so a product on several lines is read once. Ids of zero or
    // below are no products and are left out.
    if (sale.lines)
        for (const SaleLine& l : sale.lines->lines())
            if (l.kind != SaleLine::Kind::Discount && l.id > 0) ids.insert(l.id);
    auto products = std::make_shared<std::map<int, BookingProduct>>();
    // Limits the placeholders in one statement: 1200 different products are read in three
    // statements of 500, 500 and 200.
    constexpr std::size_t kChunk = 500;
    for (auto it = ids.begin(); it != ids.end();) {
        QStringList marks;
        QVariantList params;
        for (; it != ids.end() && std::size_t(params.size()) < kChunk; ++it) {
            marks << QStringLiteral("?");
            params << *it;
        }
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT ID, Name, PriceInclVAT, Vat, Dish, KitchenGroup, Getons, Counter "
                                             "FROM Products WHERE ID IN (%1)")
                                  .arg(marks.join(QStringLiteral(", "))),
                              params);
        // An id without a row simply does not enter the map. The lookup then returns nothing, and
        // PriceOrderLines leaves that line out.
        while (q.next()) {
            BookingProduct b;
            b.name = q.value(1).toString();
            b.price = RoundToCents(Money::fromVariant(q.value(2)));
            b.vat = q.value(3).toDouble();
            b.dish = q.value(4).toBool();
            b.kitchenGroup = q.value(5).toInt();
            b.tokens = q.value(6).toInt();
            b.dailyFree = q.value(7).toInt() > 0;
            products->insert_or_assign(q.value(0).toInt(), std::move(b));
        }
    }
    // Holds the map by shared pointer, so copies of the lookup read the same products and stay
    // valid after this function returns.
    p.product = [products](int productId) -> std::optional<BookingProduct> {
        const auto found = products->find(productId);
        if (found == products->end()) return std::nullopt;
        return found->second;
    };
    const QDate today = QDate::currentDate();  // the inscription's period runs from the day it is sold
    const bool plus1day = ws().Plus1day;
    const SaleLines* lines = sale.lines;
    // Builds the type's name, its period and its visits into one line name. A type listed under
    // both memberships and inscriptions is treated as an inscription. The type is read on each
    // call, unlike the products above.
    p.inscriptionLineName = [&data, today, plus1day, lines](int typeId) -> QString {
        // A membership type's sub-item keeps the name the grid gives it.
        if (lines && listedType(lines->membershipSubItems, typeId) && !listedType(lines->inscriptionSubItems, typeId))
            return {};
        const std::optional<InscriptionTypeRecord> type = readInscriptionTypeById(data, typeId);
        if (!type) return {};
        return type->Name + QLatin1Char(' ') + InscriptionPeriodText(*type, today, plus1day) + QLatin1Char(' ') +
               InscriptionVisitsText(*type);
    };
    return p;
}

// Books the sale and returns the order written. An exception on the way leaves before commit().
WrittenOrder sbCashClick(TData& data, const RegisterSale& sale, int paidMethod, int salesDay, bool payWithTokens) {
    if (!sale.lines) throw DbError(QStringLiteral("the register's sale to book has no lines"));
    // The order carries the date of the register session if there is one, while inscriptions and
    // memberships start on the current day; after midnight the two can differ.
    const QDate saleDate = sale.sessionDate.isValid() ? sale.sessionDate.date() : QDate::currentDate();
    const QDate today = QDate::currentDate();
    // Opened before the composites are given out, so that their inscriptions and memberships
    // belong to the same transaction as the order that pays for them.
    Transaction tx(data.database());
    // The composite's inscriptions and memberships, given free to their member from today.
    for (const QString& entry : sale.lines->inscriptionSubItems)
        if (const auto s = subItem(entry))
            SellCompositeInscription(data, s->first, s->second, sale.companyNo > 0, today, sale.userNo, salesDay);
    // Here the company's number is converted to a client number first; the inscription call above
    // takes the plain number and a flag.
    for (const QString& entry : sale.lines->membershipSubItems)
        if (const auto s = subItem(entry))
            SellCompositeMembership(data, sale.companyNo > 0 ? CompanyClientNumber(s->first) : s->first, s->second, today);

    NewOrder order;
    // A company goes before a member. With no client selected the member number is -1, and the
    // order gets 0.
    order.PersNo = sale.companyNo > 0 ? CompanyClientNumber(sale.companyNo) : std::max(0, sale.memberNo);
    order.SaleDate = saleDate;
    order.UserID = sale.userNo;
    order.POS = ws().Pos;
    order.PaymentMethod = paidMethod;
    order.SalesDay = salesDay;
    order.Return = sale.returnReason;
    // Free visits are counted only for a member, and only where the workstation has ExtraVis
    // switched on; 0 means nobody.
    order.FreeCountMember = ws().ExtraVis && sale.companyNo <= 0 ? std::max(0, sale.memberNo) : 0;
    order.Booked = paidMethod != pmBASKET;  // a sale to the basket is booked when the basket is paid
    // The lookups are filled here, inside the transaction, and used up at once, so they never
    // outlive the sale they point to.
    order.lines = PriceOrderLines(*sale.lines, RegisterOrderPricing(data, sale, payWithTokens));
    const WrittenOrder written = WriteOrder(data, order);
    tx.commit();
    return written;
}

}  // namespace vd
