/*
 * Holds the controls and rules of the product editor apart from the forms that place them. The
 * table bound_ ties a column to a control and a kind; load shows loaded_ through it, edited reads
 * the controls back, and save compares the two to find what changed. Add-ons, components,
 * reductions and pictures are written at once and not with save, so a new product first gets a
 * provisional row from ensureProductId, which discard can remove again. Prices follow the mode
 * with or without VAT, and a change in the components reads the stored prices afresh.
 */
#include "pos/ui/product_fields.h"

#include "core/ui/grids.h"
#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "ledger/pos_dialogs.h"
#include "memberships/ui/type_dialogs.h"
#include "memberships/ui/type_forms_common.h"
#include "pos/catalogue.h"
#include "pos/cash_layout_colors.h"
#include "pos/pos_log.h"
#include "pos/status_reductions.h"
#include "pos/ui/product_picker_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>

namespace vd {

namespace p = tbl::Products;

namespace {

constexpr int kMsgNotInThisVersion = 501;

using Kind = ProductFields::Kind;

// Text that is no number gives an empty result and not zero, so an empty price can be told from a
// price of 0.
std::optional<Money> moneyOf(const QLineEdit* e) {
    const auto v = parseDecimalNumber(e->text().trimmed());
    if (!v) return std::nullopt;
    return Money::fromDouble(*v);
}
std::optional<double> numberOf(const QLineEdit* e) { return parseDecimalNumber(e->text().trimmed()); }
QString moneyText(const std::optional<Money>& m) { return m ? FormatMoney(*m) : QString(); }

// A maxLength of 0 leaves the field at Qt's own limit.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength) e->setMaxLength(maxLength);
    return e;
}
QCheckBox* checkBox(QWidget* parent, const char* name, int caption) {
    auto* c = new QCheckBox(GetCaption(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}
QComboBox* comboBox(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog a push button would otherwise become the default key when it has the focus, and
    // Enter would press it.
    b->setAutoDefault(false);
    return b;
}
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headers) {
    return makeReadOnlyGrid(parent, name, headers);
}
// Fills a list again; the entry chosen stays chosen when it is still there.
std::vector<IdText> codeListItems(const TData& data, ProductCodeList list) {
    std::vector<IdText> out;
    for (const CodeListRow& r : ReadCodeList(data, list)) out.push_back({r.id, r.name});
    return out;
}

// The choice is remembered by its data and not by its position. If 7 was chosen and the new
// entries are empty, 3 and 7, index 2 is set; if 7 has gone, findData gives -1, which max turns
// into the first entry.
void fillCombo(QComboBox* combo, const std::vector<IdText>& rows, bool withEmpty = true) {
    const QVariant was = combo->currentData();
    combo->clear();
    if (withEmpty) combo->addItem(QString(), QVariant());
    for (const IdText& r : rows) combo->addItem(r.text, r.id);
    if (was.isValid()) combo->setCurrentIndex(std::max(0, combo->findData(was)));
}
void setCell(QTableWidget* g, int row, int column, const QString& text) { g->setItem(row, column, new QTableWidgetItem(text)); }

// Whether a value still is what was loaded (numbers by their value, an empty text as empty).
bool sameValue(Kind kind, const QVariant& before, const QVariant& now) {
    // Null and an empty text count as the same, so a column that holds null is not written back as
    // an empty text when the user left the field alone.
    const bool beforeEmpty = before.isNull() || (before.typeId() == QMetaType::QString && before.toString().isEmpty());
    const bool nowEmpty = now.isNull() || (now.typeId() == QMetaType::QString && now.toString().isEmpty());
    if (beforeEmpty || nowEmpty) {
        // An unset flag reads as false.
        if (kind == Kind::Bool) return before.toBool() == now.toBool();
        // One side empty and the other not is a change: clearing a field that held 0 gives a null
        // against a 0, and the null is written.
        return beforeEmpty == nowEmpty;
    }
    switch (kind) {
    case Kind::Money: return Money::fromVariant(before) == Money::fromVariant(now);
    // qFuzzyCompare is relative and so breaks down at zero. Adding 1 to both sides cures that: 0
    // against 1e-13 would differ, 1 against 1.0000000000001 is equal.
    case Kind::Number: return qFuzzyCompare(before.toDouble() + 1.0, now.toDouble() + 1.0);
    case Kind::Int:
    case Kind::ComboId: return before.toInt() == now.toInt();
    case Kind::Bool: return before.toBool() == now.toBool();
    // Compared to the minute, as the control shows no seconds: a stored 00:30:15 equals 00:30 and
    // is not written back.
    case Kind::Time: return before.toTime().toString(QStringLiteral("HH:mm")) == now.toTime().toString(QStringLiteral("HH:mm"));
    default: return before.toString() == now.toString();
    }
}

}  // namespace

// The order matters: the controls come first, then the lists, then the record, and load last,
// because showing a stored id needs the entries of its combo. A productId of 0 starts a new
// product from defaults held in memory; nothing is inserted yet.
ProductFields::ProductFields(TData& data, QWidget* owner, int productId, int type, bool priceInclVat, double vatRate,
                             ProductEditorDialogs dialogs, bool compositeReadOnly)
    : QObject(owner), data_(data), owner_(owner), id_(productId), new_(productId == 0), priceInclVat_(priceInclVat),
      compositeReadOnly_(compositeReadOnly), dialogs_(std::move(dialogs)) {
    build(owner);
    guarded([&] {
        fillLists();
        if (id_) {
            if (const auto row = ReadProduct(data_, id_)) loaded_ = *row;
        } else {
            loaded_ = NewProductDefaults(data_, type, vatRate);
            loaded_.insert(QString(p::Blocked), false);
        }
    }, kMsgReadFailed, lcPos());
    load();
    setPriceMode(priceInclVat_);
    // Comes after load since it copies the shown price into the composite label. It ends by
    // setting the price locks again, now that the components are read.
    guarded([&] { reloadDetails(); }, kMsgReadFailed, lcPos());
}

// Makes the controls as children of the owner, which deletes them; placing them is left to layouts
// such as priceGrid. bound_ is filled after they exist, since it stores their pointers.
void ProductFields::build(QWidget* o) {
    cbType = comboBox(o, "cbType");
    DBEdName = lineEdit(o, "DBEdName", 48);
    DBEdCode = lineEdit(o, "DBEdCode", 20);
    DBEdBarcode = lineEdit(o, "DBEdBarcode", 20);
    sbBarcode = button(o, "sbBarcode", QStringLiteral("|||"));
    cbSubGroup = comboBox(o, "cbSubGroup");
    cbBrand = comboBox(o, "cbBrand");
    cbStockPlace = comboBox(o, "cbStockPlace");
    cbDepot = comboBox(o, "cbDepot");
    cbSupplier = comboBox(o, "cbSupplier");
    sbSubGroup = button(o, "sbSubGroup", QStringLiteral("..."));
    sbBrand = button(o, "sbBrand", QStringLiteral("..."));
    sbStockPlace = button(o, "sbStockPlace", QStringLiteral("..."));
    sbDepot = button(o, "sbDepot", QStringLiteral("..."));
    sbClearSupplier = button(o, "sbClearSupplier", QStringLiteral("X"));
    cbAddOnGroup = checkBox(o, "cbAddOnGroup", 1111);
    cbBlocked = checkBox(o, "cbBlocked", 817);
    cbRental = checkBox(o, "cbRental", 1906);
    cbMinutePrice = checkBox(o, "cbMinutePrice", 1472);
    rbInclVat = new QRadioButton(GetCaption(148), o);
    rbInclVat->setObjectName(QStringLiteral("rbInclVat"));
    rbExclVat = new QRadioButton(GetCaption(149), o);
    rbExclVat->setObjectName(QStringLiteral("rbExclVat"));
    DBEdPrice = lineEdit(o, "DBEdPrice");
    DBEdVat = lineEdit(o, "DBEdVat");
    DBEdPriceInclVat = lineEdit(o, "DBEdPriceInclVat");
    DBEdPricePur = lineEdit(o, "DBEdPricePur");
    DBEdVatPur = lineEdit(o, "DBEdVatPur");
    DBEdPriceInclVatPur = lineEdit(o, "DBEdPriceInclVatPur");
    lbNetto = new QLabel(o);
    lbNetto->setObjectName(QStringLiteral("lbNetto"));
    lbBrutto = new QLabel(o);
    lbBrutto->setObjectName(QStringLiteral("lbBrutto"));
    lbTaxToPay = new QLabel(o);
    lbTaxToPay->setObjectName(QStringLiteral("lbTaxToPay"));
    lbSalesRow = new QLabel(o);
    lbPurchaseRow = new QLabel(o);
    DBEdPoints = lineEdit(o, "DBEdPoints");
    DBEdGetons = lineEdit(o, "DBEdGetons");
    DBMemoComment = new QPlainTextEdit(o);
    DBMemoComment->setObjectName(QStringLiteral("DBMemoComment"));
    DBMemoComment->setTabChangesFocus(true);
    sbColor = button(o, "sbColor", GetCaption(813));
    sbFontColor = button(o, "sbFontColor", GetCaption(814));
    imgPicture = new QLabel(o);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setFixedSize(66, 54);
    imgPicture->setFrameShape(QFrame::Box);
    imgPicture->setAlignment(Qt::AlignCenter);
    sbImport = button(o, "sbImport", GetCaption(435));
    sbDelPicture = button(o, "sbDelPicture", GetCaption(34));

    cbIsCounted = checkBox(o, "cbIsCounted", 150);
    DBEdStock = lineEdit(o, "DBEdStock");
    DBEdStockMin = lineEdit(o, "DBEdStockMin");
    lbStockvalPur = new QLabel(o);
    lbStockvalPur->setObjectName(QStringLiteral("lbStockvalPur"));
    lbStockvalSales = new QLabel(o);
    lbStockvalSales->setObjectName(QStringLiteral("lbStockvalSales"));

    cbDish = checkBox(o, "cbDish", 630);
    cbKitchenGroup = comboBox(o, "cbKitchenGroup");
    // The position in this list is the stored value, 0 to 5. load and edited rely on that, so the
    // order cannot change without changing what stored products mean.
    for (int c : {390, 1106, 1107, 1108, 1109, 1110}) cbKitchenGroup->addItem(GetCaption(c));
    dbgAddons = grid(o, "dbgAddons", {GetCaption(145)});
    sbAddAddon = button(o, "sbAddAddon", GetCaption(27));
    sbDelAddon = button(o, "sbDelAddon", GetCaption(34));

    static const char* const bkNames[] = {"cbBkNr", "cbBkNrEU", "cbBkNrNonEU", "cbBkNrFree",
                                          "cbBkNrPur", "cbBkNrEUPur", "cbBkNrNonEUPur", "cbBkNrFreePur"};
    // The positions of these eight are fixed: bound_ ties them to their columns by index, and
    // saveFields takes index 0 as the domestic number.
    for (int i = 0; i < 8; ++i) {
        cbBookkeeping.push_back(comboBox(o, bkNames[i]));
        sbClearBookkeeping.push_back(button(o, "sbClearBkNr", QStringLiteral("X")));
        sbNewBookkeeping.push_back(button(o, "sbNewBkNr", QStringLiteral("+")));
        // The first two letters are skipped to build a name of its own: cbBkNrEU gives
        // sbClearBkNrEU and, below, sbNewBkNrEU.
        sbClearBookkeeping.back()->setObjectName(QStringLiteral("sbClear%1").arg(QLatin1String(bkNames[i] + 2)));
        sbNewBookkeeping.back()->setObjectName(QStringLiteral("sbNew%1").arg(QLatin1String(bkNames[i] + 2)));
    }
    DBEdNettoWeight = lineEdit(o, "DBEdNettoWeight");
    DBEdBruttoWeight = lineEdit(o, "DBEdBruttoWeight");
    DBEdQtyPack = lineEdit(o, "DBEdQtyPack");

    cbSex = comboBox(o, "cbSex");
    // The list position is not the stored value here; SexListIndex and SexToStore convert between
    // the two.
    cbSex->addItems({QString(), GetCaption(10), GetCaption(11)});
    DBEdAgeGroup = lineEdit(o, "DBEdAgeGroup");
    DBEdCounter = lineEdit(o, "DBEdCounter");

    dbgComponents = grid(o, "dbgComponents", {GetCaption(143), GetCaption(139), GetCaption(1475)});
    sbAddProduct = button(o, "sbAddProduct", GetCaption(400));
    sbAddInsType = button(o, "sbAddInsType", GetCaption(45));
    sbAddMsType = button(o, "sbAddMsType", GetCaption(394));
    sbDelComponent = button(o, "sbDelComponent", GetCaption(34));
    lbCompositePrice = new QLabel(o);
    lbCompositePrice->setObjectName(QStringLiteral("lbCompositePrice"));
    lbCompositeHelp = new QLabel(GetMessageText(340), o);
    lbCompositeHelp->setWordWrap(true);

    dbgReductions = grid(o, "dbgReductions", {GetCaption(86), GetCaption(461)});
    sbAddReduction = button(o, "sbAddReduction", GetCaption(639));
    sbEditReduction = button(o, "sbEditReduction", GetCaption(640));
    sbDelReduction = button(o, "sbDelReduction", GetCaption(641));

    cbService = checkBox(o, "cbService", 540);
    cbUserPriority = checkBox(o, "cbUserPriority", 1905);
    cbNotAffectDuration = checkBox(o, "cbNotAffectDuration", 1929);
    edServiceTime = new QTimeEdit(o);
    edServiceTime->setObjectName(QStringLiteral("edServiceTime"));
    edServiceTime->setDisplayFormat(QStringLiteral("HH:mm"));
    DBEdServiceCapacity = lineEdit(o, "DBEdServiceCapacity");

    // The kind decides which control type the pointer is cast to without a check, so the two must
    // agree in each entry. Kitchen group, sex and the two colours are missing here because load
    // and edited treat them separately.
    bound_ = {{p::Type, Kind::ComboId, cbType},          {p::Name, Kind::Text, DBEdName},
              {p::Code, Kind::Upper, DBEdCode},          {p::Barcode, Kind::Text, DBEdBarcode},
              {p::ArtSubGroup, Kind::ComboId, cbSubGroup}, {p::ArtBrand, Kind::ComboId, cbBrand},
              {p::ArtStock, Kind::ComboId, cbStockPlace}, {p::ArtStockDepot, Kind::ComboId, cbDepot},
              {p::Supplier, Kind::ComboId, cbSupplier},  {p::AddOnGroup, Kind::Bool, cbAddOnGroup},
              {p::Blocked, Kind::Bool, cbBlocked},       {p::Rental, Kind::Bool, cbRental},
              {p::MinutePrice, Kind::Bool, cbMinutePrice}, {p::Price, Kind::Money, DBEdPrice},
              {p::Vat, Kind::Number, DBEdVat},           {p::PriceInclVAT, Kind::Money, DBEdPriceInclVat},
              {p::PricePur, Kind::Money, DBEdPricePur},  {p::VatPur, Kind::Number, DBEdVatPur},
              {p::PriceInclVatPur, Kind::Money, DBEdPriceInclVatPur}, {p::Points, Kind::Int, DBEdPoints},
              {p::Getons, Kind::Int, DBEdGetons},        {p::Comment, Kind::Memo, DBMemoComment},
              {p::IsCounted, Kind::Bool, cbIsCounted},   {p::Stock, Kind::Int, DBEdStock},
              {p::StockMin, Kind::Int, DBEdStockMin},    {p::Dish, Kind::Bool, cbDish},
              {p::BkNr, Kind::ComboId, cbBookkeeping[0]}, {p::BKNrEU, Kind::ComboId, cbBookkeeping[1]},
              {p::BKNrNonEU, Kind::ComboId, cbBookkeeping[2]}, {p::BKNrFree, Kind::ComboId, cbBookkeeping[3]},
              {p::BKNrPur, Kind::ComboId, cbBookkeeping[4]}, {p::BKNrEUPur, Kind::ComboId, cbBookkeeping[5]},
              {p::BKNrNonEUPur, Kind::ComboId, cbBookkeeping[6]}, {p::BKNrFree_1, Kind::ComboId, cbBookkeeping[7]},
              {p::NettoWeight, Kind::Number, DBEdNettoWeight}, {p::BruttoWeight, Kind::Number, DBEdBruttoWeight},
              {p::QTYPack, Kind::Int, DBEdQtyPack},      {p::AgeGroup, Kind::Int, DBEdAgeGroup},
              {p::Counter, Kind::Int, DBEdCounter},      {p::Service, Kind::Bool, cbService},
              {p::ServiceTime, Kind::Time, edServiceTime}, {p::ServiceCapacity, Kind::Int, DBEdServiceCapacity},
              {p::UserPriority, Kind::Bool, cbUserPriority}, {p::NotAffectDuration, Kind::Bool, cbNotAffectDuration}};

    // toggled also reports the button that goes off, hence the test. setPriceMode blocks the
    // signals of both buttons while it sets them, so it does not call itself again.
    connect(rbInclVat, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setPriceMode(true);
    });
    connect(rbExclVat, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setPriceMode(false);
    });
    // editingFinished comes from the user leaving the field, not from setText. The handler can
    // therefore write the computed price into its neighbour without starting another round.
    for (QLineEdit* e : {DBEdPrice, DBEdVat, DBEdPriceInclVat})
        connect(e, &QLineEdit::editingFinished, this, &ProductFields::salesPriceLeft);
    for (QLineEdit* e : {DBEdPricePur, DBEdVatPur, DBEdPriceInclVatPur})
        connect(e, &QLineEdit::editingFinished, this, &ProductFields::purchasePriceLeft);
    // The filter sees the key before the field does and moves the focus by the route in
    // eventFilter.
    for (QLineEdit* e : {DBEdPricePur, DBEdVatPur, DBEdPriceInclVatPur, DBEdGetons, DBEdPrice, DBEdVat, DBEdPriceInclVat})
        e->installEventFilter(this);
    connect(DBEdStock, &QLineEdit::editingFinished, this, &ProductFields::showFigures);
    // load sets these two captions as well, since toggled stays silent when the first value shown
    // does not change the box.
    connect(cbMinutePrice, &QCheckBox::toggled, this, [this] {
        lbSalesRow->setText(GetCaption(cbMinutePrice->isChecked() ? 1408 : 1069));
        lbPurchaseRow->setText(GetCaption(cbMinutePrice->isChecked() ? 443 : 1068));
    });
    connect(DBEdCode, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            // setText puts the cursor at the end, so its place is kept: a b typed between A and C
            // gives ABC with the cursor still after the B. setText does not emit textEdited, so
            // this does not repeat.
            const int at = DBEdCode->cursorPosition();
            DBEdCode->setText(t.toUpper());
            DBEdCode->setCursorPosition(at);
        }
    });
    connect(sbBarcode, &QPushButton::clicked, DBEdBarcode, [this] { DBEdBarcode->setFocus(); });
    connect(sbSubGroup, &QPushButton::clicked, this, [this] { chooseCode(ProductCodeList::SubGroups); });
    connect(sbBrand, &QPushButton::clicked, this, [this] { chooseCode(ProductCodeList::Brands); });
    connect(sbStockPlace, &QPushButton::clicked, this, [this] { chooseCode(ProductCodeList::StockPlaces); });
    connect(sbDepot, &QPushButton::clicked, this, [this] { chooseCode(ProductCodeList::DepotLines); });
    connect(sbClearSupplier, &QPushButton::clicked, this, [this] { cbSupplier->setCurrentIndex(0); });
    for (int i = 0; i < 8; ++i) {
        // i is captured by value, so the key goes on pointing at its own combo after the loop has
        // ended. Index 0 is the empty entry.
        connect(sbClearBookkeeping[i], &QPushButton::clicked, this, [this, i] { cbBookkeeping[i]->setCurrentIndex(0); });
        connect(sbNewBookkeeping[i], &QPushButton::clicked, this, &ProductFields::newBookkeepingNumber);
    }
    connect(sbAddAddon, &QPushButton::clicked, this, &ProductFields::addAddon);
    connect(sbDelAddon, &QPushButton::clicked, this, &ProductFields::removeAddon);
    connect(sbAddProduct, &QPushButton::clicked, this, [this] { addComponent(kComponentProduct); });
    connect(sbAddInsType, &QPushButton::clicked, this, [this] { addComponent(kComponentInscriptionType); });
    connect(sbAddMsType, &QPushButton::clicked, this, [this] { addComponent(kComponentMembershipType); });
    connect(sbDelComponent, &QPushButton::clicked, this, &ProductFields::removeComponent);
    connect(dbgComponents, &QTableWidget::cellClicked, this, &ProductFields::componentClicked);
    connect(sbAddReduction, &QPushButton::clicked, this, &ProductFields::addReduction);
    connect(sbEditReduction, &QPushButton::clicked, this, &ProductFields::editReduction);
    connect(sbDelReduction, &QPushButton::clicked, this, &ProductFields::removeReduction);
    connect(sbDelPicture, &QPushButton::clicked, this, &ProductFields::deletePicture);
}

// Can be called again while the screen is in use, because fillCombo puts the former choice back in
// the combos.
void ProductFields::fillLists() {
    std::vector<IdText> types;
    for (const ProductTypeNode& t : ReadProductTree(data_)) types.push_back({t.type, t.name});
    // The type list gets no empty entry, so a type that has gone falls back to the first one and
    // not to nothing.
    fillCombo(cbType, types, false);
    fillCombo(cbSubGroup, codeListItems(data_, ProductCodeList::SubGroups));
    fillCombo(cbBrand, codeListItems(data_, ProductCodeList::Brands));
    fillCombo(cbStockPlace, codeListItems(data_, ProductCodeList::StockPlaces));
    fillCombo(cbDepot, codeListItems(data_, ProductCodeList::DepotLines));
    fillCombo(cbSupplier, ReadSupplierCompanies(data_));
    const std::vector<IdText> numbers = ReadProductBookkeepingNumbers(data_);
    std::vector<IdText> shown;
    // The number is put before the name for reading, while the id stays the entry's data: 400
    // named Sales shows as "400  Sales".
    for (const IdText& n : numbers) shown.push_back({n.id, QString::number(n.id) + QStringLiteral("  ") + n.text});
    for (QComboBox* c : cbBookkeeping) fillCombo(c, shown);
}

// Turns a control into the value for its column. A number field that cannot be read gives null and
// not 0, so an emptied field is stored as empty.
QVariant ProductFields::valueOfField(const Bound& b) const {
    switch (b.kind) {
    case Kind::Text: return static_cast<QLineEdit*>(b.widget)->text().trimmed();
    case Kind::Upper: return static_cast<QLineEdit*>(b.widget)->text().trimmed().toUpper();
    case Kind::Memo: return static_cast<QPlainTextEdit*>(b.widget)->toPlainText();
    case Kind::Money: {
        const auto m = moneyOf(static_cast<QLineEdit*>(b.widget));
        return m ? m->toVariant() : QVariant();
    }
    case Kind::Number: {
        const auto v = numberOf(static_cast<QLineEdit*>(b.widget));
        return v ? QVariant(*v) : QVariant();
    }
    case Kind::Int: {
        const auto v = numberOf(static_cast<QLineEdit*>(b.widget));
        // The conversion drops decimals: 12.7 becomes 12.
        return v ? QVariant(int(*v)) : QVariant();
    }
    case Kind::Bool: return static_cast<QCheckBox*>(b.widget)->isChecked();
    case Kind::ComboId: return static_cast<QComboBox*>(b.widget)->currentData();
    case Kind::Time: {
        // No duration is an empty field, as a product without a service time is stored.
        const QTime t = static_cast<QTimeEdit*>(b.widget)->time();
        return t == QTime(0, 0) ? QVariant() : QVariant(t);
    }
    }
    return {};
}

// The reverse of valueOfField. Null is shown as an empty field for money and numbers, so reading
// it back gives null again and save sees no change.
void ProductFields::showValue(const Bound& b, const QVariant& v) {
    switch (b.kind) {
    case Kind::Text:
    case Kind::Upper: static_cast<QLineEdit*>(b.widget)->setText(v.toString()); break;
    case Kind::Memo: static_cast<QPlainTextEdit*>(b.widget)->setPlainText(v.toString()); break;
    case Kind::Money: static_cast<QLineEdit*>(b.widget)->setText(v.isNull() ? QString() : FormatMoney(Money::fromVariant(v))); break;
    case Kind::Number: static_cast<QLineEdit*>(b.widget)->setText(v.isNull() ? QString() : formatDecimalNumber(v.toDouble())); break;
    case Kind::Int: static_cast<QLineEdit*>(b.widget)->setText(v.isNull() ? QString() : QString::number(v.toInt())); break;
    case Kind::Bool: static_cast<QCheckBox*>(b.widget)->setChecked(v.toBool()); break;
    case Kind::ComboId: {
        auto* c = static_cast<QComboBox*>(b.widget);
        if (v.isNull()) {
            // The empty entry is the one without data. The type list has none, so a null type
            // leaves that combo without a choice.
            c->setCurrentIndex(c->findData(QVariant()));
            break;
        }
        // A row whose list entry has gone keeps its number, so saving another field never drops it.
        if (c->findData(v.toInt()) < 0) c->addItem(QString::number(v.toInt()), v.toInt());
        c->setCurrentIndex(c->findData(v.toInt()));
        break;
    }
    case Kind::Time: static_cast<QTimeEdit*>(b.widget)->setTime(v.toTime()); break;
    }
}

// Puts loaded_ on the screen. The captions, colours and figures come after the bound fields
// because they are derived from what those show.
void ProductFields::load() {
    for (const Bound& b : bound_) showValue(b, valueOf(loaded_, b.column));
    // Keeps the rate's text as it was shown; save hands it to VatTextToStore along with the text
    // present then.
    vatAtOpening_ = DBEdVat->text();
    // A null reads as 0, and a value outside the six entries is brought to the nearest end: 9
    // shows entry 5.
    cbKitchenGroup->setCurrentIndex(std::clamp(valueOf(loaded_, p::KitchenGroup).toInt(), 0, 5));
    cbSex->setCurrentIndex(SexListIndex(valueOf(loaded_, p::Sex)));
    lbSalesRow->setText(GetCaption(cbMinutePrice->isChecked() ? 1408 : 1069));
    lbPurchaseRow->setText(GetCaption(cbMinutePrice->isChecked() ? 443 : 1068));
    // An empty optional means that no colour was picked on this screen, which keeps both colour
    // columns out of edited().
    color_.reset();
    fontColor_.reset();
    showColors();
    showPicture();
    showFigures();
}

void ProductFields::showColors() {
    const QVariant c = valueOf(loaded_, p::Color), f = valueOf(loaded_, p::FontColor);
    // A colour picked here goes before the stored one, and a null column falls back to light grey,
    // or to black for the text below. Both keys get the same pair, so each shows how the two look
    // together.
    const QColor back = color_ ? *color_ : (c.isNull() ? QColor(Qt::lightGray) : colorFromWindows(c.toInt()));
    const QColor text = fontColor_ ? *fontColor_ : (f.isNull() ? QColor(Qt::black) : colorFromWindows(f.toInt()));
    for (QPushButton* b : {sbColor, sbFontColor})
        b->setStyleSheet(QStringLiteral("background-color: %1; color: %2").arg(back.name(), text.name()));
}

void ProductFields::chooseColor(bool textColor, const QColor& color) {
    // A cancelled Qt colour dialog gives an invalid colour, which leaves the former one in place.
    if (!color.isValid()) return;
    (textColor ? fontColor_ : color_) = color;
    showColors();
}

// Reads the whole screen as one row, changed or not; save picks out the differences. Colours are
// included when one was picked, as loaded_ still has the stored ones.
QVariantMap ProductFields::edited() const {
    QVariantMap row;
    for (const Bound& b : bound_) row.insert(QString(b.column), valueOfField(b));
    // A combo without a choice has index -1, which is stored as 0.
    row.insert(QString(p::KitchenGroup), cbKitchenGroup->currentIndex() < 0 ? 0 : cbKitchenGroup->currentIndex());
    row.insert(QString(p::Sex), SexToStore(cbSex->currentIndex()));
    if (color_) row.insert(QString(p::Color), colorToWindows(*color_));
    if (fontColor_) row.insert(QString(p::FontColor), colorToWindows(*fontColor_));
    return row;
}

void ProductFields::setPriceMode(bool inclVat) {
    // The mode rules this screen only: the program's setting stays as the workstation has it.
    priceInclVat_ = inclVat;
    // Setting one button would otherwise report toggled and come back into this method before both
    // are set.
    const QSignalBlocker a(rbInclVat), b(rbExclVat);
    rbInclVat->setChecked(inclVat);
    rbExclVat->setChecked(!inclVat);
    applyPriceLocks();
}

// Leaves one side of each price open: with VAT in the price the inclusive fields take input and
// the exclusive ones are computed, or the other way round. For a composite under
// compositeReadOnly_ the four price fields are locked; the VAT rates are not touched.
void ProductFields::applyPriceLocks() {
    const bool composite = compositeReadOnly_ && hasComponents();
    const auto lock = [](QLineEdit* e, bool readOnly) {
        e->setReadOnly(readOnly);
        // A locked field is also left out of Tab and of clicks, and gets its focus policy back
        // when it is opened.
        e->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    };
    lock(DBEdPriceInclVat, composite || !priceInclVat_);
    lock(DBEdPriceInclVatPur, composite || !priceInclVat_);
    lock(DBEdPrice, composite || priceInclVat_);
    lock(DBEdPricePur, composite || priceInclVat_);
}

// Computes the locked price from the open one. When the helper gives no result the other field
// keeps its text. The figures are refreshed in both cases, as the rate or price may have changed.
void ProductFields::salesPriceLeft() {
    if (priceInclVat_) {
        if (const auto price = PriceExclFromIncl(moneyOf(DBEdPriceInclVat), numberOf(DBEdVat))) DBEdPrice->setText(moneyText(price));
    } else if (const auto incl = PriceInclFromExcl(moneyOf(DBEdPrice), numberOf(DBEdVat))) {
        DBEdPriceInclVat->setText(moneyText(incl));
    }
    showFigures();
}

void ProductFields::purchasePriceLeft() {
    // An empty purchase rate counts 0.
    const std::optional<double> vat = numberOf(DBEdVatPur).value_or(0.0);
    // Works as for the sales price, except that the rate passed on has a value even for an empty
    // field.
    if (priceInclVat_) {
        if (const auto price = PriceExclFromIncl(moneyOf(DBEdPriceInclVatPur), vat)) DBEdPricePur->setText(moneyText(price));
    } else if (const auto incl = PriceInclFromExcl(moneyOf(DBEdPricePur), vat)) {
        DBEdPriceInclVatPur->setText(moneyText(incl));
    }
    showFigures();
}

// Works from the controls and not from loaded_, so the figures follow a price or stock that has
// not been saved yet.
void ProductFields::showFigures() {
    const ProductFigures f = DeriveProductFigures(edited());
    lbNetto->setText(formatDecimalNumber(f.netto));
    lbBrutto->setText(formatDecimalNumber(f.brutto));
    lbTaxToPay->setText(FormatMoney(f.taxToPay));
    lbStockvalPur->setText(FormatMoney(f.stockvalPur));
    lbStockvalSales->setText(FormatMoney(f.stockvalSales));
}

// Collects what a check before saving needs without judging it. The two flags come from the form,
// which knows what it shows.
ProductSaveFields ProductFields::saveFields(bool bookkeepingShown, bool tokensInUse) const {
    ProductSaveFields f;
    f.name = DBEdName->text();
    f.tokensInUse = tokensInUse;
    f.tokens = numberOf(DBEdGetons).value_or(0);
    f.priceInclVatEmpty = DBEdPriceInclVat->text().trimmed().isEmpty();
    f.bookkeepingShown = bookkeepingShown;
    // The empty entry carries no data, so an invalid value means that no number is chosen.
    f.domesticBookkeepingEmpty = !cbBookkeeping[0]->currentData().isValid();
    return f;
}

// Gives details something to attach to: add-ons, components, reductions and pictures need a stored
// product id. A second call returns the same id. new_ stays true, which lets discard take the
// provisional row away if the user gives up.
int ProductFields::ensureProductId() {
    if (id_) return id_;
    QVariantMap values = loaded_;
    const QVariantMap now = edited();
    // insert replaces a value under the same key, so what is on the screen goes over the defaults,
    // and columns without a control keep theirs.
    for (auto it = now.begin(); it != now.end(); ++it) values.insert(it.key(), it.value());
    id_ = InsertProvisionalProduct(data_, values, priceInclVat_);
    // Read back so that a later save compares the screen with the row as it was stored.
    if (const auto row = ReadProduct(data_, id_)) loaded_ = *row;
    return id_;
}

// Inserts a product that has no id yet, otherwise updates the changed columns, which also applies
// to a provisional row. False means that nothing may be taken as saved and the screen has to stay
// open; errors thrown by the calls are not caught here.
bool ProductFields::save() {
    // Has to come before edited(), which reads the rate from this field.
    DBEdVat->setText(VatTextToStore(DBEdVat->text(), vatAtOpening_));
    const QVariantMap row = edited();
    if (!id_) {
        QVariantMap values = loaded_;
        for (auto it = row.begin(); it != row.end(); ++it) values.insert(it.key(), it.value());
        id_ = InsertProduct(data_, values, priceInclVat_);
        new_ = false;
        return true;
    }
    // Only what the user changed is written, so another desk's change of the rest stays.
    QVariantMap changes;
    for (auto it = row.begin(); it != row.end(); ++it) {
        // Int stands for the columns that are not in bound_: kitchen group, sex and the two
        // colours, which are compared as whole numbers.
        Kind kind = Kind::Int;
        for (const Bound& b : bound_)
            if (it.key().compare(QString(b.column), Qt::CaseInsensitive) == 0) kind = b.kind;
        const QVariant before = valueOf(loaded_, it.key());
        // The lists' first entries stand for an empty kitchen group and sex rule.
        const bool listIndex = it.key() == QString(p::KitchenGroup) || it.key() == QString(p::Sex);
        // A null kitchen group reads as 0 and entry 0 gives 0, so it counts as unchanged.
        // sameValue would see a null against a 0 and write it.
        if (listIndex ? before.toInt() != it.value().toInt() : !sameValue(kind, before, it.value())) changes.insert(it.key(), it.value());
    }
    // loaded_ goes along as the state the changes are based on, which is what a conflict is
    // measured against.
    const ProductUpdate result = SaveProductEdit(data_, id_, loaded_, changes, priceInclVat_);
    // If the price was 10 at opening, another desk stored 12 and 15 was typed, loaded_ now takes
    // 12. The next save compares 15 with 12, finds a change and sends it on that new basis.
    if (!result.conflicts.empty()) {
        // What was typed stays on the screen; the next save writes it over the other change.
        for (const ColumnConflict& c : result.conflicts) setValueOf(loaded_, c.column, c.stored);
        ShowErrorMessage(5290);
        return false;
    }
    if (!result.saved()) return false;
    // The next save starts from the row as stored. With new_ false, discard no longer touches the
    // product.
    if (const auto row = ReadProduct(data_, id_)) loaded_ = *row;
    new_ = false;
    return true;
}

// Acts on a provisional row and nothing else: a product opened for editing has new_ false, and a
// new one without details has no id. Setting id_ back to 0 lets a later detail insert a fresh row.
void ProductFields::discard() {
    if (!new_ || !id_) return;
    if (DiscardProvisionalProduct(data_, id_)) id_ = 0;
}

// Returns true when the dialog is not there, after telling the user, so that callers can leave at
// once.
bool ProductFields::missingHook(bool present) const {
    if (!present) ShowInfoMessage(kMsgNotInThisVersion);
    return !present;
}

void ProductFields::chooseCode(ProductCodeList list) {
    if (missingHook(bool(dialogs_.chooseCode))) return;
    const std::optional<int> chosen = dialogs_.chooseCode(owner_, list);
    QComboBox* combo = list == ProductCodeList::SubGroups   ? cbSubGroup
                       : list == ProductCodeList::Brands    ? cbBrand
                       : list == ProductCodeList::StockPlaces ? cbStockPlace
                                                              : cbDepot;
    // The list is read again even when nothing was chosen, as its entries may have been edited in
    // the dialog. The former choice stays if it still exists.
    guarded([&] { fillCombo(combo, codeListItems(data_, list)); }, kMsgReadFailed, lcPos());
    // The choice is stored with the product's next save.
    if (chosen) combo->setCurrentIndex(std::max(0, combo->findData(*chosen)));
}

void ProductFields::newBookkeepingNumber() {
    if (missingHook(bool(dialogs_.newBookkeepingNumber))) return;
    // The new number is only offered in the lists; the product's fields stay as they are.
    dialogs_.newBookkeepingNumber(owner_, BookkeepingNumberStart{});
    // Reads all the lists again, and with them the eight number combos; fillCombo keeps their
    // choices.
    guarded([&] { fillLists(); }, kMsgReadFailed, lcPos());
}

// Reads the three detail lists and fills their grids in the same order. The remove and edit
// methods use the grid row as an index into these vectors, so neither side may be changed alone.
// Without an id the lists are empty.
void ProductFields::reloadDetails() {
    addons_ = id_ ? ReadProductAddons(data_, id_) : std::vector<ProductAddonRow>{};
    components_ = id_ ? ReadProductComponents(data_, id_) : std::vector<ProductComponentRow>{};
    reductions_ = id_ ? ReadProductReductions(data_, id_) : std::vector<ProductReductionRow>{};
    dbgAddons->setRowCount(int(addons_.size()));
    for (int i = 0; i < int(addons_.size()); ++i) setCell(dbgAddons, i, 0, addons_[i].name);
    dbgComponents->setRowCount(int(components_.size()));
    for (int i = 0; i < int(components_.size()); ++i) {
        setCell(dbgComponents, i, 0, components_[i].name);
        setCell(dbgComponents, i, 1, QString::number(components_[i].quantity));
        setCell(dbgComponents, i, 2, components_[i].zeroPrice ? QStringLiteral("X") : QString());
    }
    dbgReductions->setRowCount(int(reductions_.size()));
    for (int i = 0; i < int(reductions_.size()); ++i) {
        const ProductReductionRow& r = reductions_[i];
        // A status without a name is shown by its number.
        setCell(dbgReductions, i, 0, r.statusName.isEmpty() ? QString::number(r.status) : r.statusName);
        setCell(dbgReductions, i, 1, formatDecimalNumber(r.reduction) + QStringLiteral(" %"));
    }
    lbCompositePrice->setVisible(hasComponents());
    // The text is copied from the price field, so it is right only if that field already shows the
    // stored price.
    lbCompositePrice->setText(GetCaption(148) + QStringLiteral(": ") + DBEdPriceInclVat->text());
    applyPriceLocks();
}

void ProductFields::refreshStoredPrices() {
    // The composite's price was computed again and stored: the fields show it, and the save
    // does not write it back as a change.
    const auto row = ReadProduct(data_, id_);
    if (!row) return;
    for (const ColumnName& column : {p::Price, p::PriceInclVAT, p::Vat}) {
        // loaded_ and the field get the same value. Changing the field alone would make save take
        // the computed price for something the user typed.
        setValueOf(loaded_, QString(column), valueOf(*row, column));
        for (const Bound& b : bound_)
            if (QString(b.column) == QString(column)) showValue(b, valueOf(*row, column));
    }
    // The rate has just been replaced, so the text to compare with at save has to move along.
    vatAtOpening_ = DBEdVat->text();
    showFigures();
}

void ProductFields::addAddon() {
    if (missingHook(bool(dialogs_.chooseAddon))) return;
    const std::optional<ChosenProduct> chosen = dialogs_.chooseAddon(data_, owner_);
    if (!chosen || chosen->id <= 0) return;
    guarded([&] {
        // ensureProductId runs inside the guard: if a new product cannot be inserted, no add-on is
        // written either.
        AddProductAddon(data_, ensureProductId(), chosen->id);
        reloadDetails();
    }, kMsgSaveFailed, lcPos());
}

void ProductFields::removeAddon() {
    const int row = dbgAddons->currentRow();
    if (row < 0 || row >= int(addons_.size())) return;
    guarded([&] {
        // id_ is set here, since reloadDetails leaves addons_ empty without one.
        RemoveProductAddon(data_, id_, addons_[row].addonId);
        reloadDetails();
    }, kMsgSaveFailed, lcPos());
}

// Lets the user pick a component, stores it under the product and brings lists and prices up to
// date. A cancelled picker returns before ensureProductId, so it leaves no provisional row behind.
void ProductFields::addComponent(int kind) {
    int componentId = 0;
    QString name;
    if (kind == kComponentProduct) {
        TfrmselProd1 picker(data_, owner_);
        if (runTypeDialog(picker) != QDialog::Accepted || picker.productId() <= 0) return;
        componentId = picker.productId();
        name = picker.productName();
    } else {
        // One picker serves both kinds of type; the flag says whether inscription types are meant.
        TfrmSelInsTypes picker(data_, kind == kComponentInscriptionType, owner_);
        if (runTypeDialog(picker) != QDialog::Accepted) return;
        const auto type = picker.selected();
        if (!type) return;
        componentId = type->ID;
        name = type->Name;
    }
    guarded([&] {
        // A product counts in the price; a type's component is handed over free with it.
        AddCompositeComponent(data_, ensureProductId(), kind, componentId, name, kind != kComponentProduct);
        // The first reload brings in the components as stored, and refreshStoredPrices then puts
        // the new price into the fields. The second is needed because the composite label copies
        // its text from the price field, which has only now changed.
        reloadDetails();
        refreshStoredPrices();
        reloadDetails();
    }, kMsgSaveFailed, lcPos());
}

void ProductFields::removeComponent() {
    const int row = dbgComponents->currentRow();
    if (row < 0 || row >= int(components_.size())) return;
    guarded([&] {
        // The entry's own rowId is passed and not the id of the product or type it stands for.
        RemoveCompositeComponent(data_, components_[row].rowId);
        reloadDetails();
        refreshStoredPrices();
        reloadDetails();
    }, kMsgSaveFailed, lcPos());
}

void ProductFields::componentClicked(int row, int column) {
    // Column 2 is the mark for a zero price; clicks elsewhere just select.
    if (column != 2 || row < 0 || row >= int(components_.size())) return;
    const ProductComponentRow& c = components_[row];
    // The mark of an inscription type cannot be switched here; products and membership types go
    // on.
    if (c.kind == kComponentInscriptionType) return;
    guarded([&] {
        // c refers into components_, which reloadDetails replaces, so it must not be used after
        // this line.
        SetComponentZeroPrice(data_, c.rowId, !c.zeroPrice);
        reloadDetails();
        refreshStoredPrices();
        reloadDetails();
    }, kMsgSaveFailed, lcPos());
}

void ProductFields::addReduction() {
    if (missingHook(bool(dialogs_.editReduction))) return;
    int id = 0;
    // The dialog needs an id to store under. A failed insert leaves 0, and the method stops before
    // the dialog opens.
    guarded([&] { id = ensureProductId(); }, kMsgSaveFailed, lcPos());
    if (!id) return;
    // An empty status asks for a new reduction; editReduction passes the status of the selected
    // row instead.
    dialogs_.editReduction(owner_, id, std::nullopt);
    guarded([&] { reloadDetails(); }, kMsgReadFailed, lcPos());
}

void ProductFields::editReduction() {
    const int row = dbgReductions->currentRow();
    if (row < 0 || row >= int(reductions_.size())) return;
    if (missingHook(bool(dialogs_.editReduction))) return;
    dialogs_.editReduction(owner_, id_, reductions_[row].status);
    guarded([&] { reloadDetails(); }, kMsgReadFailed, lcPos());
}

void ProductFields::removeReduction() {
    const int row = dbgReductions->currentRow();
    if (row < 0 || row >= int(reductions_.size())) return;
    guarded([&] {
        // Product and status together name the reduction to delete.
        DeleteProductReduction(data_, id_, reductions_[row].status);
        reloadDetails();
    }, kMsgSaveFailed, lcPos());
}

void ProductFields::importPicture(const QString& file) {
    bool stored = false;
    // A picture belongs to a product id, so importing one for a new product inserts the
    // provisional row first.
    guarded([&] { stored = ImportProductPicture(data_, ensureProductId(), file); }, kMsgSaveFailed, lcPos());
    if (!stored) ShowErrorMessage(kMsgActionFailed);
    // Runs after a failure too, so the box shows the picture that is stored now.
    showPicture();
}

void ProductFields::deletePicture() {
    if (id_) DeleteProductPicture(data_, id_);
    showPicture();
}

void ProductFields::showPicture() {
    // Without an id there is no path, and an empty path clears the box so that no earlier picture
    // stays.
    const QString path = id_ ? ProductPicturePath(data_, id_) : QString();
    if (path.isEmpty()) imgPicture->clear();
    else imgPicture->setPixmap(QPixmap(path));
}

// Stores the type ahead of the other fields. loaded_ follows when the update has succeeded, so the
// next save does not send the type again; after a failure the difference remains and save tries
// it.
void ProductFields::storeTypeNow() {
    const QVariant type = cbType->currentData();
    if (!type.isValid()) return;
    guarded([&] {
        if (UpdateProduct(data_, ensureProductId(), {{QString(p::Type), type}}, priceInclVat_)) setValueOf(loaded_, QString(p::Type), type);
    }, kMsgSaveFailed, lcPos());
}

void ProductFields::refillLists() {
    const QVariant type = cbType->currentData();
    guarded([&] { fillLists(); }, kMsgReadFailed, lcPos());
    // The type chosen before is set again, or the first entry when it has gone. An invalid type
    // means that nothing was chosen, and the combo is left alone.
    if (type.isValid()) cbType->setCurrentIndex(std::max(0, cbType->findData(type)));
}

// Arranges the price controls for a form; the caller has to put the returned layout on a widget.
// Rows 2 and 3 hold purchase and sales, so the VAT and price columns line up under one set of
// headings.
QGridLayout* ProductFields::priceGrid(bool tokensInUse) {
    auto* g = new QGridLayout;
    g->addWidget(rbInclVat, 0, 0, 1, 2);
    g->addWidget(rbExclVat, 0, 2, 1, 2);
    g->addWidget(new QLabel(GetCaption(149)), 1, 1);
    g->addWidget(new QLabel(GetCaption(118)), 1, 2);
    g->addWidget(new QLabel(GetCaption(148)), 1, 3);
    QWidget* const cells[2][4] = {{lbPurchaseRow, DBEdPricePur, DBEdVatPur, DBEdPriceInclVatPur},
                                        {lbSalesRow, DBEdPrice, DBEdVat, DBEdPriceInclVat}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) g->addWidget(cells[r][c], 2 + r, c);
    g->addWidget(new QLabel(GetCaption(1074)), 4, 0);
    g->addWidget(lbNetto, 4, 1);
    g->addWidget(new QLabel(GetCaption(1075)), 4, 2);
    g->addWidget(lbBrutto, 4, 3);
    g->addWidget(new QLabel(GetCaption(1076)), 5, 0);
    g->addWidget(lbTaxToPay, 5, 1);
    g->addWidget(cbMinutePrice, 5, 2, 1, 2);
    auto* tokens = new QLabel(GetCaption(1818));
    g->addWidget(tokens, 6, 0);
    g->addWidget(DBEdGetons, 6, 1);
    tokens->setVisible(tokensInUse);
    // The field is hidden and not left out: it stays in bound_, so the stored tokens are still
    // read and compared at save.
    DBEdGetons->setVisible(tokensInUse);
    return g;
}

namespace {
// Walks nested layouts and the layouts of container widgets in the order their items were added,
// and collects what Tab can reach. A spacer has neither widget nor layout, so the call for it ends
// at the null test.
void collectInLayoutOrder(QLayout* layout, std::vector<QWidget*>& out) {
    if (!layout) return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            // A container is entered and does not become a stop itself, while a table counts as
            // one stop whatever it holds.
            if (w->layout() && !qobject_cast<QTableWidget*>(w)) collectInLayoutOrder(w->layout(), out);
            else if (w->focusPolicy() & Qt::TabFocus) out.push_back(w);
        } else {
            collectInLayoutOrder(item->layout(), out);
        }
    }
}
}  // namespace

void ProductFields::orderTabsByLayout(QWidget* page) {
    std::vector<QWidget*> order;
    collectInLayoutOrder(page->layout(), order);
    // Links neighbours in pairs: A, B and C give A to B and B to C. With fewer than two controls
    // the loop does not run.
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// Makes Enter walk through the price fields instead of pressing a key of the form. Other keys and
// events go on to the field as usual.
bool ProductFields::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QObject::eventFilter(watched, event);
    QWidget* next = nullptr;
    // The purchase side runs from price to rate to inclusive price, then over to sales. There it
    // starts at the rate when prices include VAT, since the exclusive price is locked, and at that
    // price otherwise. From the inclusive sales price it goes to the stock place if
    // enterLeavesSalesIncl is set, else it stays.
    if (watched == DBEdPricePur) next = DBEdVatPur;
    else if (watched == DBEdVatPur) next = DBEdPriceInclVatPur;
    else if (watched == DBEdPriceInclVatPur || watched == DBEdGetons) next = priceInclVat_ ? DBEdVat : DBEdPrice;
    else if (watched == DBEdPrice) next = DBEdVat;
    else if (watched == DBEdVat) next = DBEdPriceInclVat;
    else if (watched == DBEdPriceInclVat) next = enterLeavesSalesIncl ? cbStockPlace : nullptr;
    // Moving the focus makes the field left behind report editingFinished, and that is what
    // computes the other price.
    if (next) next->setFocus(Qt::TabFocusReason);
    // Taken here, so that the screen's default key does not save on Enter.
    return true;
}

// Takes the label from the screen, so it can show values that are not saved yet.
ProductLabelData ProductFields::labelData() const {
    ProductLabelData out;
    out.name = DBEdName->text().trimmed();
    // The text goes through Money and back, which gives the usual format; a price that cannot be
    // read leaves the label's price empty.
    out.price = moneyText(moneyOf(DBEdPriceInclVat));
    out.code = DBEdCode->text().trimmed();
    out.barcode = DBEdBarcode->text().trimmed();
    out.typeName = cbType->currentText();
    out.subGroup = cbSubGroup->currentText();
    out.brand = cbBrand->currentText();
    return out;
}

}  // namespace vd
