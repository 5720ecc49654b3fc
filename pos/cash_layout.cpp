/*
 * Reads, edits and stores the button pages of a point of sale. A row carries only a 1-based slot
 * number that runs on through the pages; the readers turn a page into a slot range, and
 * forEachSlot turns slots back into array positions. CashLayoutEditor loads one page into types_
 * or products_, lists in candidates_ what that page lacks, and moves items between the two on
 * clicks. Those moves stay in memory until save() replaces the page's slot range in the table.
 */
#include "pos/cash_layout.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "pos/catalogue.h"

#include <QHash>
#include <cmath>

namespace vd {

namespace lt = tbl::CashLayType;
namespace lp = tbl::cashlay;
namespace pt = tbl::prodType;
namespace pr = tbl::Products;

namespace {

// Rounds up in integer arithmetic: 41 items at 40 a page give 80 / 40 = 2 pages, and 0 items give
// 0. perPage must be above 0.
int pagesFor(int count, int perPage) { return (count + perPage - 1) / perPage; }

// Keeps a NULL colour apart from a stored 0, which is black; toInt() alone would give 0 for both.
std::optional<int> intOrEmpty(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

// The rows of one page's slots, the first row of each slot only: slot (1-based) -> values.
template <typename Fill>
void forEachSlot(QSqlQuery& q, int first, int count, Fill fill) {
    // Column 0 must hold the slot number. With first = 6 and count = 5, a row at slot 8 fills
    // index 2, a second row at slot 8 is passed over, and a row outside 6 to 10 is skipped instead
    // of writing past the caller's array. Indexes without a row get no call, so callers set the
    // empty state beforehand.
    std::vector<bool> seen(size_t(count), false);
    while (q.next()) {
        const int slot = q.value(0).toInt() - first;
        if (slot < 0 || slot >= count || seen[size_t(slot)]) continue;
        seen[size_t(slot)] = true;
        fill(slot, q);
    }
}

QString typeName(const TData& data, int type, bool* exists = nullptr) {
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(d.ident(pt::Name), d.ident(pt::TABLE), d.ident(pt::Type)),
                          {type});
    const bool found = q.next();
    if (exists) *exists = found;
    return found ? q.value(0).toString() : QString();
}

}  // namespace

int TypePageCount(const TData& data, int typesPerPage) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(data.dialect().ident(pt::TABLE)));
    return q.next() ? pagesFor(q.value(0).toInt(), typesPerPage) : 0;
}

int ProductPageCount(const TData& data, int type) {
    const Dialect& d = data.dialect();
    // COALESCE counts a product whose Deleted is NULL as not deleted; a plain comparison with
    // false would leave it out.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND COALESCE(%3, ?) = ?")
                              .arg(d.ident(pr::TABLE), d.ident(pr::Type), d.ident(pr::Deleted)),
                          {type, false, false});
    return q.next() ? pagesFor(q.value(0).toInt(), kProductButtons) : 0;
}

int RegisterTypePageCount(const TData& data, int pos) {
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(d.ident(lt::TABLE), d.ident(lt::POS)), {pos});
    return q.next() ? pagesFor(q.value(0).toInt(), kTypeButtons) : 0;
}

int RegisterProductPageCount(const TData& data, int pos, int type) {
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                              .arg(d.ident(lp::TABLE), d.ident(lp::Pos), d.ident(lp::Type)),
                          {pos, type});
    return q.next() ? pagesFor(q.value(0).toInt(), kProductButtons) : 0;
}

std::array<TypeButton, kTypeButtons> ReadTypeButtons(const TData& data, int pos, int page) {
    const Dialect& d = data.dialect();
    std::array<TypeButton, kTypeButtons> out;
    // Pages count from 0 and slots from 1, so page 2 covers slots 11 to 15.
    const int first = page * kTypeButtons + 1;
    // The LEFT JOIN keeps a button whose type is gone from the product types: it still has its
    // number, but no name or colours. The first arg() call fills %1 to %8 and leaves %9 to the
    // second.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT l.%1, l.%2, t.%3, t.%4, t.%5 FROM %6 l LEFT JOIN %7 t ON t.%8 = l.%2 "
                                         "WHERE l.%9 = ? AND l.%1 BETWEEN ? AND ? ORDER BY l.%1")
                              .arg(d.ident(lt::PosNo), d.ident(lt::Type), d.ident(pt::Name), d.ident(pt::Color),
                                   d.ident(pt::FontColor), d.ident(lt::TABLE), d.ident(pt::TABLE), d.ident(pt::Type))
                              .arg(d.ident(lt::POS)),
                          {pos, first, first + kTypeButtons - 1});
    forEachSlot(q, first, kTypeButtons, [&](int slot, QSqlQuery& row) {
        TypeButton& b = out[size_t(slot)];
        b.type = row.value(1).toInt();
        b.name = row.value(2).toString();
        b.color = intOrEmpty(row.value(3));
        b.fontColor = intOrEmpty(row.value(4));
    });
    return out;
}

std::array<ProductSlot, kProductButtons> ReadProductButtons(const TData& data, int pos, int type, int page) {
    namespace a = tbl::Addons;
    namespace c = tbl::Compositeproducts;
    const Dialect& d = data.dialect();
    std::array<ProductSlot, kProductButtons> out;
    const int first = page * kProductButtons + 1;
    // Each of the three pieces numbers its markers from %1 again and has its own arg() call. The
    // row.value() indexes below follow the column order of this SELECT, so a column added in the
    // middle shifts the later ones.
    const QString sql =
        QStringLiteral("SELECT l.%1, p.%2, p.%3, p.%4, p.%5, p.%6, p.%7, p.%8, p.%9, ")
            .arg(d.ident(lp::PosNo), d.ident(pr::ID), d.ident(pr::Name), d.ident(pr::PriceInclVAT), d.ident(pr::Vat),
                 d.ident(pr::IsCounted), d.ident(pr::Blocked), d.ident(pr::Sex), d.ident(pr::AgeGroup)) +
        QStringLiteral("p.%1, p.%2, p.%3, EXISTS (SELECT 1 FROM %4 a WHERE a.%5 = p.%6), "
                       "EXISTS (SELECT 1 FROM %7 c WHERE c.%8 = p.%6) ")
            .arg(d.ident(pr::Counter), d.ident(pr::Color), d.ident(pr::FontColor), d.ident(a::TABLE), d.ident(a::productID),
                 d.ident(pr::ID), d.ident(c::TABLE), d.ident(c::prodNo)) +
        QStringLiteral("FROM %1 l JOIN %2 p ON p.%3 = l.%4 WHERE l.%5 = ? AND l.%6 = ? AND l.%7 BETWEEN ? AND ? ORDER BY l.%7")
            .arg(d.ident(lp::TABLE), d.ident(pr::TABLE), d.ident(pr::ID), d.ident(lp::ID), d.ident(lp::Pos), d.ident(lp::Type),
                 d.ident(lp::PosNo));
    // A layout row whose ID matches no product falls out at the inner JOIN, and its button keeps
    // ProductId 0.
    QSqlQuery q = execSql(data.database(), sql, {pos, type, first, first + kProductButtons - 1});
    forEachSlot(q, first, kProductButtons, [&](int slot, QSqlQuery& row) {
        ProductSlot& s = out[size_t(slot)];
        s.ProductId = row.value(1).toInt();
        s.Name = row.value(2).toString();
        // NULL means an open price while a stored 0 is a real price of zero, so the test is made
        // before the conversion to Money.
        s.OpenPrice = row.value(3).isNull();
        s.UnitPrice = s.OpenPrice ? kOpenPriceMarker : RoundToCents(Money::fromVariant(row.value(3)));
        s.Vat = std::round(row.value(4).toDouble() * 100.0) / 100.0;
        s.Counted = row.value(5).toBool();
        s.Blocked = row.value(6).toBool();
        // A stored 2 becomes 0 and a 3 becomes 1. NULL, 0 and 1 all end below 0 and so set no
        // rule.
        s.SexRule = row.value(7).isNull() ? -1 : row.value(7).toInt() - 2;
        s.MinAge = row.value(8).toInt();
        s.DailyFree = row.value(9).toInt();
        s.color = intOrEmpty(row.value(10));
        s.fontColor = intOrEmpty(row.value(11));
        s.HasAddOns = row.value(12).toBool();
        s.Composite = row.value(13).toBool();
        s.picture = ProductPicturePath(data, s.ProductId);
    });
    return out;
}

// Matches on the product number alone, across points of sale and types. The handhelds' cashlayPPC
// is not touched.
void RemoveProductButtons(TData& data, int productId) {
    deleteRows(data, lp::TABLE, data.dialect().ident(lp::ID) + QStringLiteral(" = ?"), {productId});
    data.notifyChanged(QString(lp::TABLE));
}

// ---------------------------------------------------------------------------------------------

CashLayoutEditor::CashLayoutEditor(TData& data, int pos, LayoutTarget target)
    : data_(data),
      pos_(pos),
      target_(target),
      typeTable_(target == LayoutTarget::Handheld ? tbl::CashLayTypePPC::TABLE : lt::TABLE),
      productTable_(target == LayoutTarget::Handheld ? tbl::cashlayPPC::TABLE : lp::TABLE),
      typesPerPage_(target == LayoutTarget::Handheld ? kHandheldTypeButtons : kTypeButtons),
      productSlots_(target == LayoutTarget::Handheld ? kHandheldProductSlots : kProductButtons),
      types_(size_t(typesPerPage_)),
      products_(size_t(productSlots_)) {
    // Members are initialised in declaration order, and the two vectors take their lengths from
    // typesPerPage_ and productSlots_, so those must stay declared before types_ and products_.
    setTypesMode();
}

void CashLayoutEditor::switchPos(int pos) {
    pos_ = pos;
    setTypesMode();
}

// On the register, page 2 starts at slot 2 * 40 + 1 = 81.
int CashLayoutEditor::firstProductSlot(int page) const {
    // The handhelds keep one list of slots whatever page number is shown.
    return target_ == LayoutTarget::Handheld ? 1 : page * kProductButtons + 1;
}

void CashLayoutEditor::setTypesMode() {
    // Must be set before showTypePage(), which ends by branching on it: types mode lists types as
    // candidates, products mode chooses the first type button.
    mode_ = Mode::Types;
    typePages_ = TypePageCount(data_, typesPerPage_);
    chosenType_ = 0;
    chosenButton_ = -1;
    products_.assign(size_t(productSlots_), Button());
    showTypePage(0);
}

void CashLayoutEditor::setProductsMode() {
    mode_ = Mode::Products;
    typePages_ = TypePageCount(data_, typesPerPage_);
    showTypePage(0);
}

// Any row outside the list becomes -1, no selection, and placeOrRemove() then ignores a click on a
// free button.
void CashLayoutEditor::selectCandidate(int row) { selected_ = (row >= 0 && row < int(candidates_.size())) ? row : -1; }

void CashLayoutEditor::showTypePage(int page) {
    typePage_ = page;
    types_.assign(size_t(typesPerPage_), Button());
    const Dialect& d = data_.dialect();
    const int first = page * typesPerPage_ + 1;
    QSqlQuery q = execSql(data_.database(),
                          QStringLiteral("SELECT l.%1, l.%2, t.%3 FROM %4 l LEFT JOIN %5 t ON t.%6 = l.%2 "
                                         "WHERE l.%7 = ? AND l.%1 BETWEEN ? AND ? ORDER BY l.%1")
                              .arg(d.ident(lt::PosNo), d.ident(lt::Type), d.ident(pt::Name), d.ident(typeTable_),
                                   d.ident(pt::TABLE), d.ident(pt::Type), d.ident(lt::POS)),
                          {pos_, first, first + typesPerPage_ - 1});
    // 0 and no value differ in save(): a 0 is stored as a row with type 0, while a type button the
    // user emptied has no value and gets no row.
    for (Button& b : types_) b.item = 0;  // a button without a row holds type 0
    forEachSlot(q, first, typesPerPage_, [&](int slot, QSqlQuery& row) {
        types_[size_t(slot)].item = row.value(1).toInt();
        types_[size_t(slot)].name = row.value(2).toString();
    });
    if (mode_ == Mode::Types) fillTypeCandidates();
    else chooseType(0);
}

void CashLayoutEditor::fillTypeCandidates() {
    // Leaves out only the types on the page in view, so a type placed on another page is still
    // offered. types_ must be loaded before this runs.
    candidates_.clear();
    QList<int> onPage;
    for (const Button& b : types_)
        if (b.item && *b.item) onPage.append(*b.item);
    for (const QVariantMap& row : selectRows(data_, pt::TABLE, QString(), {}, data_.dialect().ident(pt::Name))) {
        const int type = valueOf(row, pt::Type).toInt();
        if (!onPage.contains(type)) candidates_.push_back({type, valueOf(row, pt::Name).toString()});
    }
    selected_ = candidates_.empty() ? -1 : 0;
}

// Blanks the product panel before looking at the type, so an empty button or a type missing from
// the catalogue leaves no candidates and chosenType_ at 0. That 0 makes productButtonClicked() and
// save() do nothing in products mode. The index is not checked here: typeButtonClicked() checks
// its own, and showTypePage() passes 0.
void CashLayoutEditor::chooseType(int button) {
    chosenButton_ = button;
    const int type = types_[size_t(button)].item.value_or(0);
    bool exists = false;
    if (type) typeName(data_, type, &exists);
    products_.assign(size_t(productSlots_), Button());
    candidates_.clear();
    selected_ = -1;
    productPage_ = 0;
    if (!exists) {
        chosenType_ = 0;
        productPages_ = 0;
        return;
    }
    chosenType_ = type;
    productPages_ = ProductPageCount(data_, type);
    showProductPage(0);
}

void CashLayoutEditor::showProductPage(int page) {
    productPage_ = page;
    products_.assign(size_t(productSlots_), Button());
    const Dialect& d = data_.dialect();
    const int first = firstProductSlot(page);
    QSqlQuery q = execSql(data_.database(),
                          QStringLiteral("SELECT l.%1, l.%2, p.%3 FROM %4 l LEFT JOIN %5 p ON p.%6 = l.%2 "
                                         "WHERE l.%7 = ? AND l.%8 = ? AND l.%1 BETWEEN ? AND ? ORDER BY l.%1")
                              .arg(d.ident(lp::PosNo), d.ident(lp::ID), d.ident(pr::Name), d.ident(productTable_),
                                   d.ident(pr::TABLE), d.ident(pr::ID), d.ident(lp::Pos), d.ident(lp::Type)),
                          {pos_, chosenType_, first, first + productSlots_ - 1});
    for (Button& b : products_) b.item = 0;
    forEachSlot(q, first, productSlots_, [&](int slot, QSqlQuery& row) {
        products_[size_t(slot)].item = row.value(1).toInt();
        products_[size_t(slot)].name = row.value(2).toString();
    });
    fillProductCandidates();
}

void CashLayoutEditor::fillProductCandidates() {
    candidates_.clear();
    QList<int> onPage;
    for (const Button& b : products_)
        if (b.item && *b.item) onPage.append(*b.item);
    const Dialect& d = data_.dialect();
    // The product number breaks ties between equal names, so the order is the same at each load.
    QSqlQuery q = execSql(data_.database(),
                          QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND COALESCE(%5, ?) = ? ORDER BY %2, %1")
                              .arg(d.ident(pr::ID), d.ident(pr::Name), d.ident(pr::TABLE), d.ident(pr::Type), d.ident(pr::Deleted)),
                          {chosenType_, false, false});
    while (q.next())
        if (!onPage.contains(q.value(0).toInt())) candidates_.push_back({q.value(0).toInt(), q.value(1).toString()});
    selected_ = candidates_.empty() ? -1 : 0;
}

void CashLayoutEditor::nextTypePage() {
    if (typePage_ + 1 < typePages_) showTypePage(typePage_ + 1);
}
void CashLayoutEditor::previousTypePage() {
    if (typePage_ > 0) showTypePage(typePage_ - 1);
}
void CashLayoutEditor::nextProductPage() {
    if (mode_ != Mode::Products || productPage_ + 1 >= productPages_) return;
    // The handhelds' arrows change only the page number shown.
    if (target_ == LayoutTarget::Handheld) ++productPage_;
    else showProductPage(productPage_ + 1);
}
void CashLayoutEditor::previousProductPage() {
    if (mode_ != Mode::Products || productPage_ <= 0) return;
    if (target_ == LayoutTarget::Handheld) --productPage_;
    else showProductPage(productPage_ - 1);
}

void CashLayoutEditor::placeOrRemove(std::vector<Button>& buttons, int button) {
    // The shown name decides between removing and placing, not the item. A button whose item no
    // longer exists has no name and counts as free, so a candidate can overwrite it.
    if (button < 0 || button >= int(buttons.size())) return;
    Button& b = buttons[size_t(button)];
    if (b.showsName()) {
        // The removed item goes to the end of the list, not to its sorted place, until the
        // candidates are loaded again.
        candidates_.push_back({b.item.value_or(0), b.name});
        if (selected_ < 0) selected_ = int(candidates_.size()) - 1;
        b.item.reset();
        b.name.clear();
        return;
    }
    if (selected_ < 0 || selected_ >= int(candidates_.size())) return;
    b.item = candidates_[size_t(selected_)].id;
    b.name = candidates_[size_t(selected_)].name;
    candidates_.erase(candidates_.begin() + selected_);
    // The index stays put, so the next candidate moves into the selection and repeated clicks
    // place one after another. At the end of the list it steps back: index 2 of three becomes 1,
    // and index 0 of one becomes -1.
    if (selected_ >= int(candidates_.size())) selected_ = int(candidates_.size()) - 1;
}

void CashLayoutEditor::typeButtonClicked(int button) {
    if (button < 0 || button >= typesPerPage_) return;
    if (mode_ == Mode::Types) placeOrRemove(types_, button);
    else chooseType(button);
}

void CashLayoutEditor::productButtonClicked(int button) {
    if (mode_ == Mode::Products && chosenType_) placeOrRemove(products_, button);
}

void CashLayoutEditor::save() {
    const Dialect& d = data_.dialect();
    Transaction tx(data_.database());
    if (mode_ == Mode::Types) {
        const int first = typePage_ * typesPerPage_ + 1;
        // Deletes by slot range, so rows that share a slot go too. Type page 1 of the register
        // covers slots 6 to 10; other pages keep their rows.
        deleteRows(data_, typeTable_, QStringLiteral("%1 = ? AND %2 BETWEEN ? AND ?").arg(d.ident(lt::POS), d.ident(lt::PosNo)),
                   {pos_, first, first + typesPerPage_ - 1});
        for (int i = 0; i < typesPerPage_; ++i)
            if (types_[size_t(i)].item)
                insertRow(data_, typeTable_,
                          {{QString(lt::POS), pos_}, {QString(lt::PosNo), first + i}, {QString(lt::Type), *types_[size_t(i)].item}});
        data_.notifyChanged(typeTable_.toString());
    } else {
        if (!chosenType_) return;
        // For the handhelds this is 1 whatever productPage_ says, so the page number their arrows
        // change cannot shift the stored slots.
        const int first = firstProductSlot(productPage_);
        deleteRows(data_, productTable_,
                   QStringLiteral("%1 = ? AND %2 = ? AND %3 BETWEEN ? AND ?").arg(d.ident(lp::Pos), d.ident(lp::Type), d.ident(lp::PosNo)),
                   {pos_, chosenType_, first, first + productSlots_ - 1});
        // Unlike on the type page, each slot gets a row, with ID 0 for an empty one: 40 rows for a
        // register page, 512 for a handheld type.
        for (int i = 0; i < productSlots_; ++i)
            insertRow(data_, productTable_,
                      {{QString(lp::Pos), pos_},
                       {QString(lp::ID), products_[size_t(i)].item.value_or(0)},
                       {QString(lp::Type), chosenType_},
                       {QString(lp::PosNo), first + i}});
        data_.notifyChanged(productTable_.toString());
    }
    tx.commit();
}

void CashLayoutEditor::clear() {
    const Dialect& d = data_.dialect();
    Transaction tx(data_.database());
    // The slot number is set to NULL and the rows stay in the table. BETWEEN is never true for
    // NULL, so the page queries no longer find them.
    if (mode_ == Mode::Types) {
        updateRows(data_, typeTable_, {{QString(lt::PosNo), QVariant()}}, d.ident(lt::POS) + QStringLiteral(" = ?"), {pos_});
        data_.notifyChanged(typeTable_.toString());
    } else if (chosenType_) {
        updateRows(data_, productTable_, {{QString(lp::PosNo), QVariant()}},
                   QStringLiteral("%1 = ? AND %2 = ?").arg(d.ident(lp::Pos), d.ident(lp::Type)), {pos_, chosenType_});
        data_.notifyChanged(productTable_.toString());
    }
    tx.commit();
    // Reloads after the commit so that buttons and candidates match the table again.
    if (mode_ == Mode::Types) showTypePage(0);
    else if (chosenType_) showProductPage(0);
}

void CashLayoutEditor::copyTo(int target) {
    // Copying onto itself must stop here, because the deletes below would remove the very rows the
    // INSERTs read. A handheld editor stops too, as the statements name the register's tables.
    if (target == pos_ || target_ != LayoutTarget::Register) return;
    const Dialect& d = data_.dialect();
    Transaction tx(data_.database());
    deleteRows(data_, lp::TABLE, d.ident(lp::Pos) + QStringLiteral(" = ?"), {target});
    deleteRows(data_, lt::TABLE, d.ident(lt::POS) + QStringLiteral(" = ?"), {target});
    // Copies inside the database with only the point of sale replaced; rows that clear() took out
    // of their slot come along with PosNo NULL. The CAST gives the parameter a type, which some
    // databases cannot infer for a bare placeholder in a SELECT list.
    execSql(data_.database(),
            QStringLiteral("INSERT INTO CashLayType (POS, Type, PosNo) SELECT CAST(? AS INTEGER), Type, PosNo FROM CashLayType WHERE POS = ?"),
            {target, pos_});
    execSql(data_.database(),
            QStringLiteral("INSERT INTO cashlay (Pos, ID, Type, PosNo) SELECT CAST(? AS INTEGER), ID, Type, PosNo FROM cashlay WHERE Pos = ?"),
            {target, pos_});
    data_.notifyChanged(QString(lt::TABLE));
    data_.notifyChanged(QString(lp::TABLE));
    tx.commit();
}

}  // namespace vd

// --- the delete of a point of sale

namespace vd {
int DeleteCashLayoutOfPos(TData& data, int pos) {
    // Qt reports -1 here when the number of rows cannot be determined. The type buttons in
    // CashLayType are not part of this delete.
    return execSql(data.database(), QStringLiteral("DELETE FROM cashlay WHERE Pos = ?"), {pos}).numRowsAffected();
}
}  // namespace vd
