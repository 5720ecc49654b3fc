/*
 * Builds and prices the lines of a register sale from pressed, scanned, composite and add-on
 * products, on data read through the Read functions. ReadSaleClient supplies the member with two
 * callbacks that ReducedPrice and withinDailyFree query while a line is added. Lines keep quantity
 * and amount as text, and refresh() parses those amounts again to work out the discount and the
 * total. The adding methods share lastProductId, lineQty and awaitingPrice, which decide whether
 * the next key press counts up the last line or starts a new one. Code that edits a line through
 * line() has to call refresh() itself.
 */
#include "pos/sale_lines.h"

#include "pos/register_sale.h"
#include "pos/status_reductions.h"

#include "core/base/date_routines.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vd {

namespace {

// The line amount of a quantity at a unit price (both signs kept), to cents.
Money amountOf(Money unit, double qty) { return RoundToCents(unit.times(qty)); }

}  // namespace

QString SaleLine::columnText(int column) const {
    switch (column) {
    case 0: return name;
    case 1: return qty;
    case 2: return QString::number(id);
    case 3: return amount;
    // One decimal, padded to four characters so that the column lines up: 21 gives "21.0" and 9
    // gives " 9.0" with a leading blank. The point then becomes the register's decimal separator.
    case 4: {
        QString text = QStringLiteral("%1").arg(vat, 4, 'f', 1);
        return text.replace(QLatin1Char('.'), decimalSeparator());
    }
    case 5: return handPriced ? QStringLiteral(".") : QString();
    default: return {};
    }
}

// None while the cell is empty or holds something other than a whole number, as can happen during
// retyping; callers must choose their own fallback.
std::optional<int> SaleLine::wholeQty() const {
    bool ok = false;
    const int q = qty.trimmed().toInt(&ok);
    return ok ? std::optional<int>(q) : std::nullopt;
}

// None means "no amount yet", which differs from 0.00: refresh() leaves such a line out of the
// sum. Text that does not parse is treated the same way.
std::optional<Money> SaleLine::amountValue() const {
    const QString text = amount.trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const Money m = Money::fromString(text, &ok);
    return ok ? std::optional<Money>(RoundToCents(m)) : std::nullopt;
}

// An unknown member number returns the default client, which is no member, so prices stay
// unreduced and a product with an age or sex rule is refused when client rules apply. The returned
// client holds a reference to `data` in reductionFor, so `data` must outlive it.
SaleClient ReadSaleClient(const TData& data, int memberNo, const QDate& today) {
    SaleClient client;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Status, BirthDate, Sex FROM Members WHERE Number = ?"),
                          {memberNo});
    if (!q.next()) return client;
    client.member = true;
    client.number = memberNo;
    const QVariant status = q.value(0);
    if (const QDate birth = q.value(1).toDate(); birth.isValid()) client.age = GetAgeOn(birth, today);
    if (!q.value(2).isNull()) client.sex = q.value(2).toInt();
    const QSqlDatabase db = data.database();
    // Without a status the callback stays unset, which ReducedPrice takes as full price.
    if (!status.isNull())
        client.reductionFor = [&data, status = status.toInt()](int productId) -> std::optional<ProductStatusReduction> {
            const std::optional<ProductReduction> row = ReadProductReduction(data, productId, status);
            if (!row) return std::nullopt;
            // A row without a reduction of its own still passes on its age bands, with 0 as the
            // reduction.
            return ProductStatusReduction{row->reduction.value_or(0), row->bands()};
        };
    // Queries the database at each call, so counts booked in the meantime are seen, but the day
    // stays the `today` given when the client was read.
    client.countToday = [db, memberNo, today](int productId) {
        QSqlQuery r = execSql(db,
                              QStringLiteral("SELECT COALESCE(SUM(Cnt), 0) FROM ProdCounter "
                                             "WHERE ClientID = ? AND Date = ? AND ProdID = ?"),
                              {memberNo, today, productId});
        return r.next() ? r.value(0).toInt() : 0;
    };
    return client;
}

std::vector<CompositeComponent> ReadCompositeComponents(const TData& data, int compositeId) {
    // The left join keeps components that have no product row. For a type, productID is a type's
    // ID that may equal some product's, so price and VAT are taken from the join for products
    // only.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT c.PType, c.productID, c.Name, c.ZeroPrice, p.PriceInclVAT, p.Vat "
                                         "FROM Compositeproducts c LEFT JOIN Products p ON p.ID = c.productID "
                                         "WHERE c.prodNo = ? ORDER BY c.ID"),
                          {compositeId});
    std::vector<CompositeComponent> out;
    while (q.next()) {
        CompositeComponent c;
        c.kind = q.value(0).toInt();
        c.productId = q.value(1).toInt();
        c.name = q.value(2).toString();
        if (c.kind == CompositeComponent::Product) {
            // A price that is still the open-price marker is no price to charge.
            const Money price = RoundToCents(Money::fromVariant(q.value(4)));
            if (!q.value(3).toBool() && price != kOpenPriceMarker) c.price = price;
            c.vat = q.value(5).toDouble();
        }
        out.push_back(c);
    }
    return out;
}

std::optional<ProductSlot> ReadProductByBarcode(const TData& data, const QString& barcode) {
    const QString code = barcode.trimmed();
    if (code.isEmpty()) return std::nullopt;
    // A null Deleted counts as not deleted. When several products share the barcode, the lowest ID
    // wins. A blocked product is returned too, with its flag set for the caller to check.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Name, PriceInclVAT, Vat, IsCounted, Blocked FROM Products "
                                         "WHERE Barcode = ? AND COALESCE(Deleted, ?) = ? ORDER BY ID"),
                          {code, false, false});
    if (!q.next()) return std::nullopt;
    ProductSlot s;
    s.ProductId = q.value(0).toInt();
    s.Name = q.value(1).toString();
    s.UnitPrice = RoundToCents(Money::fromVariant(q.value(2)));
    s.OpenPrice = s.UnitPrice == kOpenPriceMarker;
    s.Vat = std::round(q.value(3).toDouble() * 100) / 100;
    s.Counted = q.value(4).isNull() || q.value(4).toBool();
    s.Blocked = q.value(5).toBool();
    return s;
}

std::pair<QString, QString> PoleDisplayLines(const SaleLines& lines, const QString& totalCaption) {
    const QString lower = totalCaption + QLatin1Char(' ') + FormatMoney(lines.total());
    if (lines.empty()) return {QString(), lower};
    const SaleLine& l = lines.lines().back();
    const QString head = l.qty + QLatin1Char('*');
    const QString tail = QLatin1Char(' ') + l.amount;
    // With quantity "2" and amount "7.50" the head takes 2 characters and the tail 5, leaving 13
    // for the name. The minimum of 1 also keeps the length passed to left() from going negative,
    // which would return the whole name.
    const int room = std::max(1, 20 - int(head.size() + tail.size()));
    return {head + l.name.left(room) + tail, lower};
}

// A row out of range clears the selection instead of being clamped.
void SaleLines::select(int row) { selected_ = (row >= 0 && row <= lastRow()) ? row : -1; }

int SaleLines::discountRow() const {
    for (int r = 0; r <= lastRow(); ++r)
        if (lines_[size_t(r)].kind == SaleLine::Kind::Discount) return r;
    return -1;
}

void SaleLines::refresh() {
    // The discount follows the lines it reduces: a line changed or removed after the percentage
    // was typed changes the discount too, so the booking never has a stale rest to spread.
    const int d = discountRow();
    // Without a typed percentage the discount line's amount is left as it stands. Example: lines
    // of 10.00 and 5.00 at 10 percent give a rest of 15.00, a discount of -1.50 and a total of
    // 13.50. The discount's own row is skipped, or each refresh would feed the old discount into
    // the new one.
    if (d >= 0 && discountPercent_) {
        Money rest;
        for (int r = 0; r <= lastRow(); ++r)
            if (r != d)
                if (auto a = lines_[size_t(r)].amountValue()) rest += *a;
        lines_[size_t(d)].amount = FormatMoney(-RoundToCents(rest.times(*discountPercent_ / 100.0)));
    }
    Money sum;
    for (const SaleLine& l : lines_)
        if (auto a = l.amountValue()) sum += *a;
    total_ = RoundToCents(sum);
}

// An open price is returned untouched, since it is only a marker until the cashier types the real
// one. The age may be missing and is passed on as such.
Money SaleLines::ReducedPrice(const ProductSlot& slot, const SaleClient& client) {
    const Money price = RoundToCents(slot.UnitPrice);
    if (slot.OpenPrice || !client.member || !client.reductionFor) return price;
    const std::optional<ProductStatusReduction> red = client.reductionFor(slot.ProductId);
    if (!red) return price;
    return StatusReducedPrice(price, red->reduction, red->bands, client.age);
}

int SaleLines::ClientRuleMessage(const ProductSlot& slot, const SaleClient& client) const {
    if (!options_.clientRules) return 0;
    // A negative SexRule and a MinAge of 0 mean no rule. Someone who is not a member is refused by
    // either rule, as neither age nor sex is known.
    const bool sexRule = slot.SexRule >= 0, ageRule = slot.MinAge > 0;
    if (!client.member) return sexRule || ageRule ? kMsgProductNotForClient : 0;
    // A member without a birth date has no age to show: an age rule refuses him.
    if (ageRule && (!client.age || *client.age < slot.MinAge)) return kMsgProductNotForClient;
    // An unknown sex is -1 and can't equal a rule of 0 or 1, so it is refused as well.
    if (sexRule && client.sex != slot.SexRule) return kMsgProductNotForClient;
    return 0;
}

// `units` is the line's whole quantity, including the unit being added. With 2 free a day and 1
// already counted, one unit is free (1 + 1 <= 2) but a line of two is not.
bool SaleLines::withinDailyFree(const ProductSlot& slot, const SaleClient& client, int units) const {
    if (!options_.clientRules || slot.DailyFree <= 0 || !client.member || !client.countToday) return false;
    return client.countToday(slot.ProductId) + units <= slot.DailyFree;
}

void SaleLines::addProduct(const ProductSlot& slot, const SaleClient& client) {
    const bool negative = minusMode || returnMode;
    lastCounted = slot.Counted;
    const Money unit = ReducedPrice(slot, client);
    SaleLine* prev = last();
    // Both lastProductId and the last line's ID must match: removeRow() resets the former to force
    // a new line, and a discount line fails on its kind. Products with add-ons get a line per
    // press so that each can carry its own, and open prices are typed per line.
    if (prev && lastProductId == slot.ProductId && !slot.HasAddOns && !slot.OpenPrice &&
        (prev->kind == SaleLine::Kind::Product || prev->kind == SaleLine::Kind::AddOn) && prev->id == slot.ProductId) {
        // An unreadable quantity counts as 0, so the line restarts at 1. The sign comes from the
        // current mode, not from the old quantity.
        lineQty = std::abs(prev->wholeQty().value_or(0)) + 1;
        const int q = negative ? -lineQty : lineQty;
        prev->qty = QString::number(q);
        Money amount = amountOf(unit, q);
        if (options_.clientRules && slot.DailyFree > 0) {
            // The free units stay free: past the daily count each press adds one unit price.
            const Money before = prev->amountValue().value_or(Money());
            // With 2 free a day, none used yet and a unit price of 3.00, the presses give 0.00,
            // 0.00 and 3.00; quantity times price would charge 9.00 at the third.
            amount = withinDailyFree(slot, client, lineQty) ? Money() : RoundToCents(negative ? before - unit : before + unit);
        }
        prev->amount = FormatMoney(amount);
        prev->unit = unit;
        prev->handPriced = false;  // priced by the key again, no longer by hand
        refresh();
        return;
    }
    SaleLine l;
    l.name = slot.Name;
    l.id = slot.ProductId;
    lineQty = 1;
    l.qty = negative ? QStringLiteral("-1") : QStringLiteral("1");
    l.vat = slot.Vat;
    l.openPrice = slot.OpenPrice;
    l.countsFree = slot.DailyFree > 0;
    l.unit = unit;
    // The amount stays empty until the price is typed, so refresh() leaves the line out of the
    // total meanwhile.
    if (slot.OpenPrice || slot.UnitPrice == kOpenPriceMarker) {
        l.openPrice = true;
        awaitingPrice = true;
    } else {
        awaitingPrice = false;
        const Money amount = withinDailyFree(slot, client, 1) ? Money() : amountOf(unit, negative ? -1 : 1);
        l.amount = FormatMoney(amount);
    }
    lines_.push_back(l);
    lastProductId = slot.ProductId;
    select(lastRow());
    refresh();
}

bool SaleLines::addComposite(int compositeId, const std::vector<CompositeComponent>& components,
                             const SaleClient& client) {
    const bool negative = minusMode || returnMode;
    bool typeSold = false;
    for (const CompositeComponent& c : components) {
        SaleLine l;
        l.name = c.name;
        l.handPriced = true;
        lineQty = 1;
        l.qty = negative ? QStringLiteral("-1") : QStringLiteral("1");
        const bool isType = c.kind == CompositeComponent::InscriptionType || c.kind == CompositeComponent::MembershipType;
        // The minus sign keeps type IDs apart from product IDs: type 7 is stored as -7. For member
        // 1024 the entry below then reads "1024=7", with the ID unsigned.
        l.id = isType ? -c.productId : c.productId;
        if (isType && client.member) {
            const QString entry = QString::number(client.number) + QLatin1Char('=') + QString::number(c.productId);
            (c.kind == CompositeComponent::InscriptionType ? inscriptionSubItems : membershipSubItems).push_back(entry);
            typeSold = true;
        }
        l.unit = isType ? Money() : c.price;
        l.amount = FormatMoney(amountOf(l.unit, negative ? -1 : 1));
        l.vat = c.vat;
        lines_.push_back(l);
    }
    lastProductId = compositeId;
    awaitingPrice = false;
    select(lastRow());
    refresh();
    return typeSold;
}

void SaleLines::addScanned(const ProductSlot& slot) {
    ProductSlot plain = slot;
    plain.DailyFree = 0;
    // Lets a second scan of the same product count up its line even if the product has add-ons.
    // The empty client below brings the full price.
    plain.HasAddOns = false;
    addProduct(plain, SaleClient{});
}

void SaleLines::addAddOn(int productId, const QString& name, Money price, double vat, const SaleClient& client) {
    // No add-on can follow once a discount line exists.
    if (discountMode()) return;
    ProductSlot slot;
    slot.ProductId = productId;
    slot.UnitPrice = price;
    SaleLine l;
    l.kind = SaleLine::Kind::AddOn;
    l.name = QStringLiteral(">") + name;
    l.id = productId;
    // Takes the quantity last set by the adding methods or the keypad: with lineQty 3 and a price
    // of 0.50 the line shows 3 and 1.50.
    l.qty = QString::number(lineQty);
    l.vat = vat;
    l.unit = ReducedPrice(slot, client);
    if (price == kOpenPriceMarker) {
        l.openPrice = true;
        awaitingPrice = true;
    } else {
        l.amount = FormatMoney(amountOf(l.unit, lineQty));
    }
    lines_.push_back(l);
    lastProductId = productId;  // its own key next counts up this line
    select(lastRow());
    refresh();
}

void SaleLines::addDiscountLine(const QString& caption) {
    SaleLine l;
    l.kind = SaleLine::Kind::Discount;
    l.name = caption;
    l.id = -1;
    lines_.push_back(l);
    // An earlier percentage must not price the new line; its amount stays empty until
    // setDiscountPercent() is called or an amount is entered.
    discountPercent_.reset();
    select(lastRow());
    refresh();
}

void SaleLines::setDiscountPercent(double percent) {
    const int d = discountRow();
    if (d < 0) return;
    discountPercent_ = percent;
    refresh();
}

void SaleLines::removeRow(int row) {
    if (row < 0 || row > lastRow()) return;
    // Must be checked before the erase, while `row` still names the removed line.
    if (lines_[size_t(row)].kind == SaleLine::Kind::Discount) discountPercent_.reset();
    const bool wasLast = row == lastRow();
    lines_.erase(lines_.begin() + row);
    if (lines_.empty())
        selected_ = -1;
    else if (selected_ > lastRow() || (wasLast && selected_ == row))
        selected_ = lastRow();
    // Makes the next product key start a new line, even if the line now last holds the same
    // product.
    lastProductId = -1;
    awaitingPrice = false;
    refresh();
}

// Also empties the collected "member=type" entries, which would otherwise be carried into the next
// sale. returnMode keeps its value.
void SaleLines::clear() {
    lines_.clear();
    selected_ = -1;
    total_ = Money();
    discountPercent_.reset();
    lineQty = 0;
    lastProductId = 0;
    awaitingPrice = false;
    minusMode = false;
    inscriptionSubItems.clear();
    membershipSubItems.clear();
}

// Uses the lines as last refreshed: after an edit through line(), refresh() must run first, or the
// discount and total still reflect the old amounts.
std::vector<OrderLineInput> SaleLines::OrderLines() const {
    // One pricing for every order of the register's lines; without a catalogue, as charged.
    return PriceOrderLines(*this, OrderPricing{});
}

}  // namespace vd
