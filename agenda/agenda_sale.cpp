/*
 * Sells the products of one agenda item to one participant at a time. The constructor loads
 * participants and products into vectors, and the indexes participant_ and product_ say whom and
 * what the buttons act on. AddProductToList moves units of the current product into a scratch
 * table, which list() reads back for totals, removals and payment. Switching participant empties
 * that table, because its prices were worked out for one buyer. toPay turns the rows into payment
 * lines plus a function that claims the units, and reload has to follow a payment so that the
 * unsold counts are fresh.
 */
#include "agenda/agenda_sale.h"

#include "agenda/agenda_bookings.h"
#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "ledger/vat_split.h"
#include "pos/status_reductions.h"
#include "reservations/res_agenda_sale.h"

#include <QSqlQuery>
#include <algorithm>
#include <memory>

namespace vd {

namespace pl = tbl::scratch::prlist;

// VAT is split once on the line total, not per unit, so rounding differences do not add up: 3
// units at 10.00 with 21 percent give 30.00, of which 24.79 without VAT and 5.21 VAT, where three
// separately rounded units would give 24.78.
AgendaSaleAmounts AgendaSaleLineAmounts(Money price, int qty, double vatProc) {
    // The ledger's one VAT split, so that a line sold here splits as it does everywhere else.
    const InclVatSplit split = SplitInclVat(price * qty, vatProc);
    return {split.incl, split.excl, split.vat};
}

// Age has no effect without a status reduction: a member of known age who has none gets the price
// back unchanged, as does a buyer who is no member.
Money AgendaSaleUnitPrice(Money priceInclVat, const AgendaSaleBuyer& buyer) {
    if (buyer.partType != kPartMember || !buyer.reduction) return priceInclVat;
    return StatusReducedPrice(priceInclVat, buyer.reduction->reduction, buyer.reduction->bands, buyer.age);
}

// A row whose PartType is null is not counted either, since SQL's <> gives no match for null.
int CountSaleParticipants(const TData& data, int agendaId) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) AS Cnt FROM AgendaParticipants WHERE AgendaID = ? AND PartType <> ?"),
                  {agendaId, kPartStaff})
        .toInt();
}

AgendaSale::AgendaSale(TData& data, bool reservationItem, int itemId, int saleParticipantCount)
    : IsReservationItem(reservationItem), data_(data), itemId_(itemId) {
    // The slot's participants are synchronised before readParticipants runs, which would otherwise
    // load the rows as they stood before. For a slot the passed count is ignored.
    ParticipantCount = reservationItem ? SyncSlotParticipants(data, itemId) : saleParticipantCount;
    readParticipants();
    readProducts();
    setCurrentParticipant(participants_.empty() ? -1 : 0);
    product_ = products_.empty() ? -1 : 0;
}

void AgendaSale::readParticipants() {
    participants_.clear();
    const QString sql = IsReservationItem
                            ? QStringLiteral("SELECT ID, PartType, PartID, AmountPaid FROM ResAgendaParticipants WHERE AgendaID = ? ORDER BY ID")
                            : QStringLiteral("SELECT ID, PartType, PartID, AmountPaid FROM AgendaParticipants WHERE AgendaID = ? ORDER BY ID");
    QSqlQuery q = execSql(data_.database(), sql, {itemId_});
    // Columns fill AgendaSaleParticipant by position, so the SELECT order must follow its members.
    // The last one, fields, stays blank until the second pass below.
    while (q.next())
        participants_.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), Money::fromVariant(q.value(3)), {}});
    // The result is closed first, so that the lookups of LoadParticipantFields do not run inside
    // an open query.
    q.finish();
    for (AgendaSaleParticipant& p : participants_) p.fields = LoadParticipantFields(data_, p.partType, p.partId);
}

void AgendaSale::readProducts() {
    products_.clear();
    const QString lines = IsReservationItem ? QStringLiteral("ResAgendaproducts") : QStringLiteral("AgendaProducts");
    // The left join keeps lines whose product is no longer stored: they load with an empty name
    // and price, and AddProductToList adds nothing for them.
    QSqlQuery q = execSql(data_.database(),
                          QStringLiteral("SELECT L.ID, L.ProductID, P.Name, L.Qty, L.QTySold, L.ServiceTime, P.PriceInclVAT, L.Timeblocks "
                                         "FROM %1 L LEFT JOIN Products P ON P.ID = L.ProductID WHERE L.AgendaID = ? ORDER BY L.ID")
                              .arg(lines),
                          {itemId_});
    while (q.next()) {
        AgendaSaleProduct p;
        p.lineId = q.value(0).toInt();
        p.productId = q.value(1).toInt();
        p.name = q.value(2).toString();
        // Stored as a double but sold in whole units: 2.5 booked units count as 2.
        p.qty = int(q.value(3).toDouble());
        p.sold = q.value(4).toInt();
        p.serviceTime = storedTime(q.value(5));
        p.price = q.value(6);
        p.timeblocks = q.value(7).toInt();
        products_.push_back(std::move(p));
    }
}

std::vector<AgendaSaleListRow> AgendaSale::list() const {
    std::vector<AgendaSaleListRow> out;
    // Ordered by ID, so rows come in the order they were added. The positions given to
    // btSubstr1Click and btSubstrItemClick count in this same order.
    for (const QVariantMap& r : selectRows(data_, pl::TABLE, QString(), {}, QString(pl::ID))) {
        AgendaSaleListRow row;
        row.id = valueOf(r, pl::ID).toInt();
        row.productId = valueOf(r, pl::productID).toInt();
        row.name = valueOf(r, pl::ProdName).toString();
        row.qty = valueOf(r, pl::Qty).toInt();
        row.amountExclVat = Money::fromVariant(valueOf(r, pl::AmountExclvat));
        row.amountVat = Money::fromVariant(valueOf(r, pl::Amountvat));
        row.vatProc = valueOf(r, pl::vatProc).toDouble();
        row.amount = Money::fromVariant(valueOf(r, pl::Amount));
        row.price = Money::fromVariant(valueOf(r, pl::Price));
        out.push_back(std::move(row));
    }
    return out;
}

// Lets AddProductToList raise an existing row instead of inserting a second one for the same
// product.
std::optional<AgendaSaleListRow> AgendaSale::listRowOf(int productId) const {
    for (const AgendaSaleListRow& r : list())
        if (r.productId == productId) return r;
    return std::nullopt;
}

void AgendaSale::setCurrentParticipant(int row) {
    // The sign is tested before the cast, since a negative row would become a huge size_t. An
    // index outside the vector is stored as -1, no participant.
    participant_ = row >= 0 && size_t(row) < participants_.size() ? row : -1;
    CreateProductListTable();
}

// Unlike a change of participant this leaves the list alone, so that several products can be
// gathered for one buyer.
void AgendaSale::setCurrentProduct(int row) { product_ = row >= 0 && size_t(row) < products_.size() ? row : -1; }

void AgendaSale::CreateProductListTable() { deleteRows(data_, pl::TABLE, QString(), {}); }

Money AgendaSale::ParticipantUnitPrice() const {
    if (product_ < 0) return Money();
    const AgendaSaleProduct& product = products_[size_t(product_)];
    // Read anew instead of taken from the loaded product, so that a price changed since loading
    // counts for the next row inserted.
    const Money price = RoundToCents(Money::fromVariant(scalar(data_.database(), QStringLiteral("SELECT PriceInclVAT FROM Products WHERE ID = ?"),
                                                               {product.productId})));
    AgendaSaleBuyer buyer;
    // Without a current participant the buyer keeps no reduction, and the plain price results.
    if (participant_ >= 0) {
        const AgendaSaleParticipant& p = participants_[size_t(participant_)];
        buyer.partType = p.partType;
        if (p.partType == kPartMember) {
            QSqlQuery m = execSql(data_.database(), QStringLiteral("SELECT Status, BirthDate FROM Members WHERE Number = ?"), {p.partId});
            if (m.next()) {
                // A status row without a reduction amount counts as 0, so that its age bands can
                // still lower the price.
                if (const std::optional<ProductReduction> r = ReadProductReduction(data_, product.productId, m.value(0).toInt()))
                    buyer.reduction = ProductStatusReduction{r->reduction.value_or(0), r->bands()};
                const QDate born = storedDate(m.value(1));
                // A missing or unreadable birth date leaves the age unset instead of computing one
                // from an invalid date.
                if (born.isValid()) buyer.age = GetAge(born);
            }
        }
    }
    return AgendaSaleUnitPrice(price, buyer);
}

int AgendaSale::AddProductToList(int count) {
    if (count <= 0 || participant_ < 0 || product_ < 0) return 0;
    if (participants_[size_t(participant_)].partType == kPartStaff) return 0;
    const AgendaSaleProduct& product = products_[size_t(product_)];
    const int remaining = product.remaining();
    if (const std::optional<AgendaSaleListRow> row = listRowOf(product.productId)) {
        // Units already in the list count against the unsold ones: with 10 booked, 4 sold and 4
        // listed, a request for 5 adds 2 and the row goes to 6.
        count = std::min(count, remaining - row->qty);
        if (count <= 0) return 0;
        // The amounts are worked out again for the whole new quantity, with the price and VAT rate
        // the row was inserted with. Adding a second rounded split to the first could drift by a
        // cent.
        const AgendaSaleAmounts a = AgendaSaleLineAmounts(row->price, row->qty + count, row->vatProc);
        updateRows(data_, pl::TABLE,
                   {{QString(pl::Qty), row->qty + count}, {QString(pl::Amount), a.amount.toVariant()},
                    {QString(pl::AmountExclvat), a.exclVat.toVariant()}, {QString(pl::Amountvat), a.vat.toVariant()}},
                   QStringLiteral("ID = ?"), {row->id});
        return count;
    }
    count = std::min(count, remaining);
    if (count <= 0) return 0;
    QSqlQuery q = execSql(data_.database(), QStringLiteral("SELECT Name, Vat FROM Products WHERE ID = ?"), {product.productId});
    if (!q.next()) return 0;
    // Cut to the 40 characters that the ProdName column of prlist holds.
    const QString name = q.value(0).toString().left(40);
    const double vat = q.value(1).toDouble();
    q.finish();
    const Money price = ParticipantUnitPrice();
    const AgendaSaleAmounts a = AgendaSaleLineAmounts(price, count, vat);
    insertRow(data_, pl::TABLE,
              {{QString(pl::productID), product.productId}, {QString(pl::ProdName), name}, {QString(pl::Qty), count},
               {QString(pl::Price), price.toVariant()}, {QString(pl::vatProc), vat}, {QString(pl::Amount), a.amount.toVariant()},
               {QString(pl::AmountExclvat), a.exclVat.toVariant()}, {QString(pl::Amountvat), a.vat.toVariant()}});
    return count;
}

Money AgendaSale::listTotal() const {
    Money total;
    for (const AgendaSaleListRow& r : list()) total += r.amount;
    return RoundToCents(total);
}

QString AgendaSale::ListTotalText() const { return FormatMoney(listTotal()); }

void AgendaSale::btadd1Click() { AddProductToList(1); }

void AgendaSale::btadditemClick() {
    // Asks for the full unsold count without looking at the list; AddProductToList takes off what
    // is listed already. With 6 unsold and 4 listed, 2 are added.
    if (product_ >= 0) AddProductToList(products_[size_t(product_)].remaining());
}

// AddProductToList works on the current product, so the loop moves product_ itself through the
// products.
void AgendaSale::btaddallClick() {
    const int keep = product_;
    for (int i = 0; i < int(products_.size()); ++i) {
        product_ = i;
        AddProductToList(products_[size_t(i)].remaining());
    }
    product_ = keep < 0 ? keep : 0;
}

void AgendaSale::btAddperClientClick() {
    // Guards the division below; without counted participants there is no share to give.
    if (ParticipantCount == 0) return;
    const int keep = product_;
    for (int i = 0; i < int(products_.size()); ++i) {
        product_ = i;
        // Integer division, with at least one unit asked for: 7 units among 3 participants give 2,
        // and 2 units among 3 give 1 instead of 0. AddProductToList still stops at what is unsold.
        AddProductToList(std::max(1, products_[size_t(i)].qty / ParticipantCount));
    }
    product_ = keep;
}

void AgendaSale::btSubstr1Click(int listRow) {
    const std::vector<AgendaSaleListRow> rows = list();
    if (listRow < 0 || size_t(listRow) >= rows.size()) return;
    const AgendaSaleListRow& r = rows[size_t(listRow)];
    // Taking the last unit removes the row, so that no row with quantity 0 reaches the payment.
    if (r.qty <= 1) {
        deleteRows(data_, pl::TABLE, QStringLiteral("ID = ?"), {r.id});
        return;
    }
    const AgendaSaleAmounts a = AgendaSaleLineAmounts(r.price, r.qty - 1, r.vatProc);
    updateRows(data_, pl::TABLE,
               {{QString(pl::Qty), r.qty - 1}, {QString(pl::Amount), a.amount.toVariant()},
                {QString(pl::AmountExclvat), a.exclVat.toVariant()}, {QString(pl::Amountvat), a.vat.toVariant()}},
               QStringLiteral("ID = ?"), {r.id});
}

void AgendaSale::btSubstrItemClick(int listRow) {
    const std::vector<AgendaSaleListRow> rows = list();
    if (listRow >= 0 && size_t(listRow) < rows.size()) deleteRows(data_, pl::TABLE, QStringLiteral("ID = ?"), {rows[size_t(listRow)].id});
}

void AgendaSale::btDelAllClick() { CreateProductListTable(); }

AgendaSaleToPay AgendaSale::toPay(bool* soldMeanwhile) const {
    AgendaSaleToPay pay;
    // The result then has no lines and no bookWithSale function, so a caller must check for a
    // participant before using it.
    if (participant_ < 0) return pay;
    const AgendaSaleParticipant& p = participants_[size_t(participant_)];
    pay.partType = p.partType;
    pay.partId = p.partId;
    pay.partName = p.fields.PartName;
    // Pairs of the item's product line ID and the quantity to claim on it; the booking works on
    // lines, while the list knows products.
    std::vector<std::pair<int, int>> units;
    for (const AgendaSaleListRow& r : list()) {
        OrderLineInput line;
        line.ProductsNo = r.productId;
        line.ProductName = r.name;
        line.Amount = r.qty;
        // The line's VAT amounts are totals for its full quantity; the unit price goes separately
        // into Price.
        line.PriceInclVAT = r.amount;
        line.PriceExclVAT = r.amountExclVat;
        line.Price = r.price;
        line.VATproc = r.vatProc;
        line.StockUnits = 0;
        pay.lines.push_back(line);
        pay.amount += r.amount;
        const auto product = std::find_if(products_.begin(), products_.end(), [&r](const AgendaSaleProduct& x) { return x.productId == r.productId; });
        if (product != products_.end()) units.emplace_back(product->lineId, r.qty);
    }
    pay.amount = RoundToCents(pay.amount);
    const bool slot = IsReservationItem;
    const int participation = p.id;
    const Money amount = pay.amount;
    // The units, the amount and the participation are captured by value, so later changes to the
    // list do not alter what is booked. soldMeanwhile is a bare pointer and must stay valid until
    // the function has run.
    pay.bookWithSale = [slot, participation, units, amount, soldMeanwhile](TData& data) {
        const bool booked = slot ? BookSlotSale(data, participation, units, amount) : BookAgendaSale(data, participation, units, amount);
        // The flag is set on failure but not cleared on success, so the caller has to start it at
        // false.
        if (!booked && soldMeanwhile) *soldMeanwhile = true;
        return booked;
    };
    return pay;
}

void AgendaSale::reload() {
    // Positions are kept, not IDs. They are clamped once both vectors are read anew: position 2
    // becomes 1 when two rows remain, and -1 when none do.
    const int keepParticipant = participant_, keepProduct = product_;
    readParticipants();
    readProducts();
    setCurrentParticipant(std::min(keepParticipant, int(participants_.size()) - 1));
    setCurrentProduct(std::min(keepProduct, int(products_.size()) - 1));
}

}  // namespace vd
