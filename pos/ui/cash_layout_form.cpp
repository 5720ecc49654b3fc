/*
 * Three dialogs live here: two that arrange types and products on the keys of the cash register or
 * the slots of the handhelds, and one that picks the key colours. Both layout dialogs derive from
 * CashLayoutFormBase, whose helpers must run in order: buildTypeSide, then buildProductArrows,
 * then finish, which connects the keys and creates the CashLayoutEditor. The editor holds the
 * layout state; a key press goes through act, which runs one editor call and then lets refresh
 * redraw the widgets from the editor. The colour dialog edits its own copy and hands it back only
 * on save. CashLayoutFrameModule ties the dialogs to the main window's commands.
 */
#include "pos/ui/cash_layout_form.h"

#include "pos/ui/floor_plan_editor_form.h"
#include "pos/ui/tables_forms.h"

#include "pos/ui/pos_choice_form.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "pos/points_of_sale.h"
#include "pos/pos_log.h"
#include "pos/ui/tables_forms.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {

// The parent owns the new key, so the pointers kept by the forms are never deleted by hand.
QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

CashLayoutFormBase::CashLayoutFormBase(TData& data, QWidget* parent) : QDialog(parent), data_(data) {}

CashLayoutFormBase::~CashLayoutFormBase() = default;

// Has to come first in a derived constructor, because it creates root_ and sets types_, both of
// which finish uses. The new keys are written back through the span into the caller's array, and
// types_ goes on viewing that array, so it must live as long as the form. The returned left column
// is where the derived form adds its product panel.
QVBoxLayout* CashLayoutFormBase::buildTypeSide(std::span<QPushButton*> types) {
    types_ = types;
    root_ = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root_->addLayout(left, 3);
    auto* typeRow = new QHBoxLayout;
    sbLeft = button(this, QStringLiteral("sbLeft"), QStringLiteral("<"));
    typeRow->addWidget(sbLeft);
    for (int i = 0; i < int(types.size()); ++i) {
        // Object names count from 1 while the editor's indexes count from 0: tpb1 is the key that
        // later calls typeButtonClicked(0).
        QPushButton* b = button(this, QStringLiteral("tpb%1").arg(i + 1), QString());
        b->setMinimumSize(110, 48);
        typeRow->addWidget(b);
        types[size_t(i)] = b;
    }
    sbRight = button(this, QStringLiteral("sbRight"), QStringLiteral(">"));
    typeRow->addWidget(sbRight);
    left->addLayout(typeRow);
    lbTypePage = new QLabel(this);
    lbTypePage->setObjectName(QStringLiteral("lbTypePage"));
    left->addWidget(lbTypePage);
    return left;
}

// Must run before finish, which connects sbUp and sbDown and, through refresh, writes to
// lbProdPage. The owner decides how the arrows are hidden: as children of the product panel they
// vanish with it, but as children of the form they have to be listed in productOnly. The caller
// still has to add the returned layout.
QVBoxLayout* CashLayoutFormBase::buildProductArrows(QWidget* owner) {
    auto* arrows = new QVBoxLayout;
    sbUp = button(owner, QStringLiteral("sbUp"), QStringLiteral("^"));
    sbDown = button(owner, QStringLiteral("sbDown"), QStringLiteral("v"));
    lbProdPage = new QLabel(owner);
    lbProdPage->setObjectName(QStringLiteral("lbProdPage"));
    arrows->addWidget(sbUp);
    arrows->addWidget(lbProdPage);
    arrows->addWidget(sbDown);
    arrows->addStretch(1);
    return arrows;
}

// Last building step of a derived constructor: it needs the type keys, the product keys and the
// arrows to exist already. The widgets in productOnly are shown in products mode only. The target
// tells the editor which kind of layout it works on, and selectOwnPos preselects pos in the combo
// box.
void CashLayoutFormBase::finish(std::span<QPushButton*> products, std::vector<QWidget*> productOnly, int accessLevel,
                                int pos, LayoutTarget target, bool selectOwnPos) {
    // Like types_, this is a view of the derived form's array and not a copy.
    products_ = products;
    productOnly_ = std::move(productOnly);

    // The right side: modes, candidates, the keys and the copy panel.
    auto* right = new QVBoxLayout;
    // With stretch 1 here against 3 for the left column, the key area gets about three quarters of
    // any spare width.
    root_->addLayout(right, 1);
    auto* modes = new QHBoxLayout;
    sbTypes = button(this, QStringLiteral("sbTypes"), GetCaption(146));
    sbProducts = button(this, QStringLiteral("sbProducts"), GetCaption(145));
    // A click toggles a checkable key by itself, so pressing the mode that is already on would
    // release it; refresh sets both keys again from the editor's mode.
    sbTypes->setCheckable(true);
    sbProducts->setCheckable(true);
    modes->addWidget(sbTypes);
    modes->addWidget(sbProducts);
    right->addLayout(modes);
    sgList = new QTableWidget(0, 2, this);
    sgList->setObjectName(QStringLiteral("sgList"));
    sgList->setHorizontalHeaderLabels({QStringLiteral("#"), GetCaption(223)});
    sgList->verticalHeader()->hide();
    sgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgList->setSelectionMode(QAbstractItemView::SingleSelection);
    sgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgList->horizontalHeader()->setStretchLastSection(true);
    sgList->setColumnWidth(0, 50);
    sgList->setMinimumWidth(240);
    sgList->setTabKeyNavigation(false);
    right->addWidget(sgList, 1);
    auto* keys = new QHBoxLayout;
    // Clear takes the whole layout of the mode out of its slots at once: its key says so (the
    // number 31 reads "Cancel" in this program, which would invite the wrong press).
    sbClear = button(this, QStringLiteral("sbClear"), GetCaption(4650));
    sbSave = button(this, QStringLiteral("sbSave"), GetCaption(29));
    sbClose = button(this, QStringLiteral("sbClose"), GetCaption(92));
    keys->addWidget(sbClear);
    keys->addWidget(sbSave);
    keys->addWidget(sbClose);
    right->addLayout(keys);
    pnCopy = new QWidget(this);
    pnCopy->setObjectName(QStringLiteral("pnCopy"));
    auto* copy = new QHBoxLayout(pnCopy);
    copy->setContentsMargins(0, 0, 0, 0);
    cbPOS = new QComboBox(pnCopy);
    cbPOS->setObjectName(QStringLiteral("cbPOS"));
    sbGo = button(pnCopy, QStringLiteral("sbGo"), QStringLiteral("go"));
    copy->addWidget(cbPOS, 1);
    copy->addWidget(sbGo);
    right->addWidget(pnCopy);
    // Only access level 7 sees the panel. Its combo box is filled for everybody, and
    // TfrmCashLayoutPPC::maySave reads it even while it is hidden.
    pnCopy->setVisible(accessLevel == 7);

    // The index is captured by value, so each key keeps its own position after the loop has ended.
    for (int i = 0; i < int(types_.size()); ++i)
        connect(types_[size_t(i)], &QPushButton::clicked, this, [this, i] { act([this, i] { editor_->typeButtonClicked(i); }, kMsgReadFailed); });
    for (int i = 0; i < int(products_.size()); ++i)
        connect(products_[size_t(i)], &QPushButton::clicked, this, [this, i] { act([this, i] { editor_->productButtonClicked(i); }, kMsgReadFailed); });
    connect(sbLeft, &QPushButton::clicked, this, [this] { act([this] { editor_->previousTypePage(); }, kMsgReadFailed); });
    connect(sbRight, &QPushButton::clicked, this, [this] { act([this] { editor_->nextTypePage(); }, kMsgReadFailed); });
    connect(sbUp, &QPushButton::clicked, this, [this] { act([this] { editor_->previousProductPage(); }, kMsgReadFailed); });
    connect(sbDown, &QPushButton::clicked, this, [this] { act([this] { editor_->nextProductPage(); }, kMsgReadFailed); });
    connect(sbTypes, &QPushButton::clicked, this, [this] { act([this] { editor_->setTypesMode(); }, kMsgReadFailed); });
    connect(sbProducts, &QPushButton::clicked, this, [this] { act([this] { editor_->setProductsMode(); }, kMsgReadFailed); });
    // This one bypasses act, so it tests editor_ itself. Going through act would call refresh and
    // rebuild the table's rows in the middle of its own selection change.
    connect(sgList, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (editor_) editor_->selectCandidate(row);
    });
    // maySave lets the derived form refuse before anything is written. The flag turns true only
    // after save() has returned, so the confirmation stays away both when act leaves early for
    // want of an editor and when save() ends in an exception.
    connect(sbSave, &QPushButton::clicked, this, [this] {
        if (!maySave()) return;
        bool saved = false;
        act([this, &saved] {
            editor_->save();
            saved = true;
        }, kMsgSaveFailed);
        if (saved) ShowMessagePlan({true, MessageBoxKind::Information, GetCaption(356)});
    });
    connect(sbClear, &QPushButton::clicked, this, [this] { act([this] { editor_->clear(); }, kMsgSaveFailed); });
    // An index of -1 means that no point of sale is chosen. What follows depends on the form: goTo
    // copies the layout in TfrmCashLayout but switches to another one in TfrmCashLayoutPPC.
    connect(sbGo, &QPushButton::clicked, this, [this] {
        if (cbPOS->currentIndex() >= 0) goTo(cbPOS->currentData().toInt());
    });
    connect(sbClose, &QPushButton::clicked, this, &QDialog::accept);

    // The editor is created last, so an exception while the points of sale are read leaves editor_
    // null. That is why act and refresh test it.
    guarded([&] {
        for (const PointOfSale& p : ReadPointsOfSale(data_))
            cbPOS->addItem(QStringLiteral("%1 %2").arg(p.Pos).arg(p.Name), p.Pos);
        // findData gives -1 when pos is not in the list, which leaves the combo box without a
        // choice. Without this line Qt selects the first item added.
        if (selectOwnPos) cbPOS->setCurrentIndex(cbPOS->findData(pos));
        editor_ = std::make_unique<CashLayoutEditor>(data_, pos, target);
    }, kMsgReadFailed, lcPos());
    ApplyLanguageCharset(this);
    refresh();
    sbTypes->setFocus();
}

// Common path of the keys that change the editor. With no editor it does nothing at all; otherwise
// refresh follows once guarded returns, so the widgets show whatever state the action left behind.
// The message number should suit the action: reading or saving.
void CashLayoutFormBase::act(const std::function<void()>& action, int failureMessage) {
    if (!editor_) return;
    guarded(action, failureMessage, lcPos());
    refresh();
}

// Redraws everything from the editor and keeps no state of its own. Without an editor it still
// sets the mode keys, with Types pressed and the product widgets hidden, and then stops.
void CashLayoutFormBase::refresh() {
    const bool products = editor_ && editor_->mode() == CashLayoutEditor::Mode::Products;
    for (QWidget* w : productOnly_) w->setVisible(products);
    sbTypes->setChecked(!products);
    sbProducts->setChecked(products);
    if (!editor_) return;
    for (int i = 0; i < int(types_.size()); ++i) {
        QPushButton* b = types_[size_t(i)];
        b->setText(editor_->typeButtons()[size_t(i)].name);
        b->setToolTip(b->text());  // a long name is cut on the key
        // setCheckable must precede setChecked, since Qt ignores a check on a key that is not
        // checkable. In types mode the keys are plain; in products mode the type whose products
        // are being edited stays pressed, even if the click itself had just released it.
        b->setCheckable(products);
        b->setChecked(products && editor_->chosenTypeButton() == i);
    }
    for (size_t i = 0; i < products_.size(); ++i) {
        products_[i]->setText(editor_->productButtons()[i].name);
        products_[i]->setToolTip(products_[i]->text());
    }
    // Pages count from 0 in the editor and from 1 on screen, so typePage() 0 is shown as 1.
    lbTypePage->setText(GetCaption(225) + QLatin1Char(' ') + QString::number(editor_->typePage() + 1));
    lbProdPage->setText(GetCaption(225) + QLatin1Char(' ') + QString::number(editor_->productPage() + 1));
    // Changing the row count or the current cell emits currentCellChanged, which would call
    // selectCandidate while the list is being rebuilt. The block lasts to the end of the function
    // and so covers setCurrentCell below too.
    const QSignalBlocker block(sgList);
    const auto& candidates = editor_->candidates();
    sgList->setRowCount(int(candidates.size()));
    for (int r = 0; r < int(candidates.size()); ++r) {
        // The table owns its items and deletes the one it held in that cell before.
        sgList->setItem(r, 0, new QTableWidgetItem(QString::number(candidates[size_t(r)].id)));
        sgList->setItem(r, 1, new QTableWidgetItem(candidates[size_t(r)].name));
    }
    if (editor_->selectedCandidate() >= 0) sgList->setCurrentCell(editor_->selectedCandidate(), 1);
}

// ---------------------------------------------------------------------------------------------

TfrmCashLayout::TfrmCashLayout(TData& data, int pos, int accessLevel, QWidget* parent)
    : CashLayoutFormBase(data, parent) {
    setObjectName(QStringLiteral("frmCashLayout"));
    setWindowTitle(GetCaption(1494));
    QVBoxLayout* left = buildTypeSide(tpb);

    // The product panel: eight rows of five buttons, its arrows and page beside them.
    pnProducts = new QWidget(this);
    pnProducts->setObjectName(QStringLiteral("pnProducts"));
    auto* productLayout = new QHBoxLayout(pnProducts);
    productLayout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kProductButtons; ++i) {
        shb[size_t(i)] = button(pnProducts, QStringLiteral("shb%1").arg(i + 1), QString());
        shb[size_t(i)]->setMinimumSize(100, 40);
        // Slots fill row by row: i = 7, the key shb8, lands in row 1, column 2.
        grid->addWidget(shb[size_t(i)], i / 5, i % 5);
    }
    productLayout->addLayout(grid, 1);
    productLayout->addLayout(buildProductArrows(pnProducts));
    left->addWidget(pnProducts, 1);
    left->addStretch(0);

    // Naming pnProducts is enough here, because the arrows and the page label are its children and
    // hide with it.
    finish(shb, {pnProducts}, accessLevel, pos, LayoutTarget::Register, false);
}

// The copy writes to the chosen point of sale, so a failure is reported as a failed save.
void TfrmCashLayout::goTo(int target) {
    act([this, target] { editor().copyTo(target); }, kMsgSaveFailed);
}

// ---------------------------------------------------------------------------------------------

TfrmCashLayoutPPC::TfrmCashLayoutPPC(TData& data, int pos, int accessLevel, QWidget* parent)
    : CashLayoutFormBase(data, parent) {
    setObjectName(QStringLiteral("frmCashLayoutPPC"));
    setWindowTitle(GetCaption(1722));
    QVBoxLayout* left = buildTypeSide(tpb);

    // The 512 slots, two a row, as the handhelds list them; the arrows only count pages.
    auto* productRow = new QHBoxLayout;
    pnProducts = new QScrollArea(this);
    pnProducts->setObjectName(QStringLiteral("pnProducts"));
    auto* slotArea = new QWidget;
    constexpr int kRowHeight = 56;
    // The slots are placed by hand without a layout, so the area needs an explicit size for the
    // scroll area to work with. The width is the right column's left edge, 232, plus the key
    // width, 150, plus 8 spare; the height is 256 rows of 56, or 14336 pixels.
    slotArea->setFixedSize(232 + 150 + 8, (kHandheldProductSlots / 2) * kRowHeight);
    for (int i = 0; i < kHandheldProductSlots; ++i) {
        shb[size_t(i)] = button(slotArea, QStringLiteral("shb%1").arg(i + 1), QString());
        // Even indexes go left, odd ones right: i = 5 sits at x 232, y 112. A key is 55 high in a
        // row of 56, which leaves one pixel between rows.
        shb[size_t(i)]->setGeometry(i % 2 == 0 ? 64 : 232, (i / 2) * kRowHeight, 150, 55);
    }
    // slotArea was created without a parent; the scroll area takes ownership of it here.
    pnProducts->setWidget(slotArea);
    pnProducts->setMinimumSize(420, 400);
    productRow->addWidget(pnProducts, 1);
    productRow->addLayout(buildProductArrows(this));
    left->addLayout(productRow, 1);

    // The arrows stand beside the scroll area, not in it: they come and go with it.
    finish(shb, {pnProducts, sbUp, sbDown, lbProdPage}, accessLevel, pos, LayoutTarget::Handheld, true);
    // sbProducts exists only once finish has run. Qt calls slots in the order they were connected,
    // so the switch to products mode and its refresh come first and the list then scrolls to the
    // top.
    connect(sbProducts, &QPushButton::clicked, this, [this] { pnProducts->verticalScrollBar()->setValue(0); });
}

// The save key asks this first. Without a chosen point of sale, as when the workstation's own is
// not in the list, it shows message 14 and nothing is saved.
bool TfrmCashLayoutPPC::maySave() {
    if (cbPOS->currentIndex() >= 0) return true;
    ShowInfoMessage(14);
    cbPOS->setFocus();
    return false;
}

// Unlike the register form, this moves the same editor to the chosen point of sale, and the
// refresh in act then shows that layout. It counts as reading, hence the message number.
void TfrmCashLayoutPPC::goTo(int target) {
    act([this, target] { editor().switchPos(target); }, kMsgReadFailed);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Where each slot's preview sits, roughly as the register's keys lie: (row, column).
constexpr std::array<std::pair<int, int>, kColorSlots> kSlotPlace = {{
    {0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2},
    {4, 0}, {4, 1}, {4, 2}, {5, 0}, {5, 1}, {5, 2}, {6, 0}, {6, 1}, {6, 2}, {7, 0}, {7, 1},
}};
// The key each slot colours, as its preview is labelled: a caption, or the key's own symbol.
struct SlotLabel {
    // 0 means that the slot has no caption and shows its symbol instead.
    int caption;
    const char* symbol;
};
// Indexed by slot number minus 1, in step with kSlotPlace and the colour arrays, so an entry
// cannot be moved in one of them alone. Slot 3 reads index 2: the label "< >", placed at row 1,
// column 0.
constexpr std::array<SlotLabel, kColorSlots> kSlotLabel = {{
    {145, ""}, {146, ""}, {0, "< >"}, {0, "^ v"}, {4806, ""}, {4804, ""}, {4805, ""}, {0, "0-9"}, {0, "T"}, {0, "CE"},
    {4807, ""}, {4802, ""}, {0, "%"}, {144, ""}, {140, ""}, {142, ""}, {4803, ""}, {0, "Z"}, {4801, ""}, {4800, ""},
    {642, ""}, {92, ""},
}};
// Takes the slot number counted from 1 and does not check its range.
QString slotLabel(int slot) {
    const SlotLabel& l = kSlotLabel[size_t(slot - 1)];
    return l.caption ? GetCaption(l.caption) : QString::fromLatin1(l.symbol);
}

}  // namespace

TfrmCRbtnColors::TfrmCRbtnColors(ColorPicker pick, QWidget* parent)
    : QDialog(parent), pick_(std::move(pick)), colors_(cashRegisterColors()) {
    setObjectName(QStringLiteral("frmCRbtnColors"));
    setWindowTitle(GetCaption(1467));
    // QColorDialog::getColor returns an invalid colour when the user cancels; slotClicked relies
    // on that, so a picker passed in has to do the same.
    if (!pick_) pick_ = [](const QColor& current, QWidget* p) { return QColorDialog::getColor(current, p); };
    auto* root = new QVBoxLayout(this);
    auto* choice = new QHBoxLayout;
    rbButton = new QRadioButton(GetCaption(1468), this);
    rbButton->setObjectName(QStringLiteral("rbButton"));
    rbFont = new QRadioButton(GetCaption(1469), this);
    rbFont->setObjectName(QStringLiteral("rbFont"));
    // Both radio buttons share a parent and exclude each other, so slotClicked needs to read only
    // this one.
    rbButton->setChecked(true);
    choice->addWidget(rbButton);
    choice->addWidget(rbFont);
    choice->addStretch(1);
    root->addLayout(choice);
    auto* areas = new QHBoxLayout;
    shProducts = new QWidget(this);
    shProducts->setObjectName(QStringLiteral("shProducts"));
    shTypes = new QWidget(this);
    shTypes->setObjectName(QStringLiteral("shTypes"));
    for (QWidget* w : {shProducts, shTypes}) {
        // Without this a child widget does not fill itself with its palette's Window colour, and
        // the backgrounds set in paint would not show.
        w->setAutoFillBackground(true);
        w->setMinimumHeight(320);
        areas->addWidget(w, 1);
    }
    auto* grid = new QGridLayout(shProducts);
    for (int n = 1; n <= kColorSlots; ++n) {
        // Slot 2 stands alone in the type area with a layout of its own, so its entry in
        // kSlotPlace goes unused; the other slots go into the product grid.
        QPushButton* b = button(n == 2 ? shTypes : shProducts, QStringLiteral("slot%1").arg(n), slotLabel(n));
        b->setProperty("tag", n);
        b->setMinimumSize(90, 34);
        b->setToolTip(b->text());  // readable where a slot's two colours are alike
        slotButtons[size_t(n - 1)] = b;
        if (n == 2) {
            auto* typesLayout = new QVBoxLayout(shTypes);
            typesLayout->addWidget(b);
            typesLayout->addStretch(1);
        } else {
            grid->addWidget(b, kSlotPlace[size_t(n - 1)].first, kSlotPlace[size_t(n - 1)].second);
        }
        connect(b, &QPushButton::clicked, this, [this, n] { slotClicked(n); });
    }
    root->addLayout(areas, 1);
    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    bbSave = button(this, QStringLiteral("bbSave"), GetCaption(29));
    bbCancel = button(this, QStringLiteral("bbCancel"), GetCaption(31));
    keys->addWidget(bbSave);
    keys->addWidget(bbCancel);
    root->addLayout(keys);
    // Until this point the edits lived in colors_ alone, so Cancel has nothing to undo. Saving
    // replaces the shared set the running program uses and also writes it out.
    connect(bbSave, &QPushButton::clicked, this, [this] {
        cashRegisterColors() = colors_;
        WriteCashRegisterColors(colors_);
        accept();
    });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
    paint();
}

// Changes one colour of one slot: the background or the font, as the radio buttons say. An invalid
// colour from the picker leaves everything as it was.
void TfrmCRbtnColors::slotClicked(int slot) {
    if (slot < 1 || slot > kColorSlots) return;
    const bool buttonColour = rbButton->isChecked();
    // A reference, so the assignment below lands in the chosen array: slot 5 with rbButton checked
    // changes colors_.button[4].
    int& value = buttonColour ? colors_.button[size_t(slot - 1)] : colors_.font[size_t(slot - 1)];
    const QColor chosen = pick_(colorFromWindows(value), this);
    if (!chosen.isValid()) return;
    value = colorToWindows(chosen);
    paint();
}

void TfrmCRbtnColors::paint() {
    const auto setBackground = [](QWidget* w, const QColor& c) {
        // Starts from the widget's present palette so that only the Window colour changes.
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        w->setPalette(p);
    };
    // Slot 1 paints the product area's background, slot 2 the type area's.
    setBackground(shProducts, colorFromWindows(colors_.button[0]));
    setBackground(shTypes, colorFromWindows(colors_.button[1]));
    for (int n = 1; n <= kColorSlots; ++n)
        slotButtons[size_t(n - 1)]->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                                      .arg(cssColor(colors_.button[size_t(n - 1)]),
                                                           cssColor(colors_.font[size_t(n - 1)])));
}

// ---------------------------------------------------------------------------------------------

void CashLayoutFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    // The handlers below capture these references, so the objects behind them must outlive the
    // commands. It also means that Pos and AccessLevel are read when a command runs, not when it
    // is installed.
    TData& data = context.data;
    const WorkstationSettings& settings = context.settings;
    TUser& user = context.user;
    // Reloads the shared colours at every login, replacing what was in memory.
    context.login.add(LoginMoment::EveryLogin, [] { cashRegisterColors() = ReadCashRegisterColors(); });
    context.commands.setHandler(QStringLiteral("msCRlayout"), [&frame, &data, &settings, &user] {
        // No form opens unless this returns true.
        if (!EnsureWorkstationPointOfSale(data, &frame)) return;
        TfrmCashLayout form(data, settings.Pos, user.AccessLevel, &frame);
        form.exec();
    });
    context.commands.setHandler(QStringLiteral("msPDACRlayout"), [&frame, &data, &settings, &user] {
        TfrmCashLayoutPPC form(data, settings.Pos, user.AccessLevel, &frame);
        form.exec();
    });
    context.commands.setHandler(QStringLiteral("msCRcolors"), [&frame] {
        // The empty picker makes the form fall back on QColorDialog.
        TfrmCRbtnColors form({}, &frame);
        form.exec();
    });
    installTablesCommand(frame, context);
    // The Layout key of the list of tables opens the floor-plan editor while this window lives.
    installFloorPlanEditor();
    // Empties the hook when the window is destroyed. The lambda captures nothing, so it does not
    // touch the frame being torn down.
    QObject::connect(&frame, &QObject::destroyed, [] { floorPlanEditorScreen() = {}; });
}

}  // namespace vd
