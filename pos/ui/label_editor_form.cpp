/*
 * Builds the label editor on a design canvas: stored objects are turned into canvas objects,
 * changed there, and read back as one design when the user saves. Each canvas object carries its
 * label data in general fields, Key for the kind, Value for the alignment and Required for the
 * loaded mark, so load() and design() must agree on them. A kind key arms an insertion, and the
 * canvas answers through objectInserted(). The size lives in widthMm_ and heightMm_; applySize()
 * sends it to the canvas and showSize() to the two fields, while screenSizeShown() takes it from
 * the canvas.
 */
#include "pos/ui/label_editor_form.h"

#include "core/ui/form_fonts.h"
#include "core/base/money.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/texts/captions.h"
#include "core/ui/active_panel.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "pos/pos_log.h"

#include <QFontDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vd {

// --- TfrmAlign

TfrmAlign::TfrmAlign(QWidget* owner, int alignment) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAlign"));
    setWindowTitle(GetCaption(kCapLabelAlign));
    auto* v = new QVBoxLayout(this);
    auto* group = new QGroupBox(GetCaption(kCapLabelAlign), this);
    group->setObjectName(QStringLiteral("rgAlign"));
    auto* g = new QVBoxLayout(group);
    rbLeft = new QRadioButton(GetCaption(kCapAlignLeft), group);
    rbLeft->setObjectName(QStringLiteral("rbLeft"));
    rbCentre = new QRadioButton(GetCaption(kCapAlignCentre), group);
    rbCentre->setObjectName(QStringLiteral("rbCentre"));
    rbRight = new QRadioButton(GetCaption(kCapAlignRight), group);
    rbRight->setObjectName(QStringLiteral("rbRight"));
    for (QRadioButton* b : {rbLeft, rbCentre, rbRight}) g->addWidget(b);
    v->addWidget(group);
    sbOk = new QPushButton(GetCaption(100), this);
    sbOk->setObjectName(QStringLiteral("sbOk"));
    sbOk->setDefault(true);
    v->addWidget(sbOk);
    (alignment == 1 ? rbCentre : alignment == 2 ? rbRight : rbLeft)->setChecked(true);
    connect(sbOk, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageCharset(this);
}

// Left is the fallback on both sides: the constructor checks rbLeft for a value other than 1 or 2,
// and this returns 0 unless centre or right is checked. A stored 7 would therefore come back as 0
// after OK.
int TfrmAlign::alignment() const { return rbCentre->isChecked() ? 1 : rbRight->isChecked() ? 2 : 0; }

// --- TfrmLabelEditor

TfrmLabelEditor::TfrmLabelEditor(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmLabelEditor"));
    setWindowTitle(GetCaption(kCapLabelEditor));
    // Cancel gives nullopt, whereas OK on an empty box gives an empty string, so a fixed text can
    // be blanked on purpose without being taken for a cancelled dialog.
    askFixedText = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, GetCaption(LabelKindCaption(kLabelFixedText)), QString(), QLineEdit::Normal, {}, &ok);
        if (!ok) return std::nullopt;
        return text;
    };
    chooseAlignment = [this](int current) -> std::optional<int> {
        TfrmAlign dialog(this, current);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.alignment();
    };
    chooseFont = [this](const QFont& current) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, current, this);
        if (!ok) return std::nullopt;
        return f;
    };

    auto makeKey = [this](QHBoxLayout* row, const char* name, const QString& text) {
        QPushButton* b = namedButton(this, name, text);
        b->setToolTip(text);
        row->addWidget(b);
        return b;
    };
    auto* v = new QVBoxLayout(this);
    auto* sizeRow = new QHBoxLayout;
    edWidth = new QLineEdit(this);
    edWidth->setObjectName(QStringLiteral("edWidth"));
    edHeight = new QLineEdit(this);
    edHeight->setObjectName(QStringLiteral("edHeight"));
    auto* widthLabel = new QLabel(GetCaption(kCapLabelWidth), this);
    widthLabel->setBuddy(edWidth);
    auto* heightLabel = new QLabel(GetCaption(kCapLabelHeight), this);
    heightLabel->setBuddy(edHeight);
    sizeRow->addWidget(widthLabel);
    sizeRow->addWidget(edWidth);
    sizeRow->addWidget(heightLabel);
    sizeRow->addWidget(edHeight);
    sizeRow->addStretch(1);
    v->addLayout(sizeRow);

    auto* kinds = new QHBoxLayout;
    sbBarcode = makeKey(kinds, "sbBarcode", GetCaption(LabelKindCaption(kLabelBarcode)));
    sbName = makeKey(kinds, "sbName", GetCaption(kCapLabelNameKey));
    sbPrice = makeKey(kinds, "sbPrice", GetCaption(LabelKindCaption(kLabelPrice)));
    sbCode = makeKey(kinds, "sbCode", GetCaption(LabelKindCaption(kLabelCode)));
    sbGroup = makeKey(kinds, "sbGroup", GetCaption(LabelKindCaption(kLabelType)));
    sbSubGroup = makeKey(kinds, "sbSubGroup", GetCaption(LabelKindCaption(kLabelSubGroup)));
    sbBrand = makeKey(kinds, "sbBrand", GetCaption(LabelKindCaption(kLabelBrand)));
    sbFixedText = makeKey(kinds, "sbFixedText", GetCaption(LabelKindCaption(kLabelFixedText)));
    kinds->addStretch(1);
    v->addLayout(kinds);
    auto* edit = new QHBoxLayout;
    sbAlign = makeKey(edit, "sbAlign", GetCaption(kCapLabelAlign));
    sbFont = makeKey(edit, "sbFont", GetCaption(kCapLabelFont));
    sbDelete = makeKey(edit, "sbDelete", GetCaption(34));
    edit->addStretch(1);
    v->addLayout(edit);

    rst = new TrstActivePanel(this);
    rst->setObjectName(QStringLiteral("rst"));
    rst->canvas().setDesign(true);
    rst->canvas().setResizeScreen(true);
    // The panel asks the editor to draw each object by index; the rectangle and colours it passes
    // are ignored, because paintObject() reads the object's own fields at paint time.
    rst->setPaintObject([this](QPainter& painter, int index, const QRect&, const QColor&, std::uint8_t) { paintObject(painter, index); });
    v->addWidget(rst, 1);

    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    sbSave = makeKey(keys, "sbSave", GetCaption(29));
    sbCancel = makeKey(keys, "sbCancel", GetCaption(31));
    v->addLayout(keys);

    // kindKey() returns the key members, which are null until makeKey() has filled them, so this
    // loop must come after the kind row is built. The kind is captured by value, which gives each
    // key its own.
    for (int kind : LabelObjectKinds())
        if (QPushButton* key = kindKey(kind)) connect(key, &QPushButton::clicked, this, [this, kind] { kindClick(kind); });
    connect(sbAlign, &QPushButton::clicked, this, &TfrmLabelEditor::alignClick);
    connect(sbFont, &QPushButton::clicked, this, &TfrmLabelEditor::fontClick);
    connect(sbDelete, &QPushButton::clicked, this, &TfrmLabelEditor::deleteClick);
    connect(sbSave, &QPushButton::clicked, this, &TfrmLabelEditor::saveClick);
    connect(sbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // editingFinished comes on Enter and on loss of focus, not on each keystroke, so a half-typed
    // number is not judged.
    connect(edWidth, &QLineEdit::editingFinished, this, &TfrmLabelEditor::sizeEdited);
    connect(edHeight, &QLineEdit::editingFinished, this, &TfrmLabelEditor::sizeEdited);
    connect(rst, &TrstActivePanel::itemInserted, this, [this](int index, QPoint) { objectInserted(index); });
    connect(rst, &TrstActivePanel::itemDblClicked, this, [this](int index, QPoint) { objectDoubleClicked(index); });
    connect(rst, &TrstActivePanel::screenSizeShown, this, [this](int, int width, int height) { screenSizeShown(width, height); });

    // Loading writes to the canvas and to both size fields, so it has to wait until they exist.
    load();
    resize(760, 480);
    ApplyLanguageCharset(this);
}

// A kind without a key gives null, which the connecting loop in the constructor skips. A new kind
// needs a case here as well as a key, or it cannot be inserted.
QPushButton* TfrmLabelEditor::kindKey(int kind) const {
    switch (kind) {
        case kLabelBarcode: return sbBarcode;
        case kLabelName: return sbName;
        case kLabelPrice: return sbPrice;
        case kLabelCode: return sbCode;
        case kLabelType: return sbGroup;
        case kLabelSubGroup: return sbSubGroup;
        case kLabelBrand: return sbBrand;
        case kLabelFixedText: return sbFixedText;
        default: return nullptr;
    }
}

void TfrmLabelEditor::load() {
    LabelDesign stored;
    // A design that could not be read is shown as a new one and may not be saved over the
    // stored one.
    loadFailed_ = !guarded([&] { stored = ReadLabelDesign(data_); }, kMsgReadFailed, lcPos());
    // load() runs once, from the constructor, and nothing else sets loadFailed_, so the refusal in
    // saveClick() holds until the dialog is closed.
    if (loadFailed_) stored = LabelDesign();
    DesignCanvas& c = rst->canvas();
    c.clearObjects();
    for (const LabelObject& o : stored.objects) {
        TrstPanelObject* p = c.object(c.addObject());
        p->setBounds(o.rect);
        p->Key = o.kind;
        p->Text = o.text;
        p->Color = o.color;
        p->Value = o.alignment;
        // Required serves here as the mark that the object came from storage; design() passes it
        // on as `loaded`. objectInserted() does not set it for a newly banded object.
        p->Required = true;
        // A barcode keeps the canvas object's default font, in line with fontClick() and
        // alignClick(), which pass over barcodes.
        if (o.kind != kLabelBarcode) {
            p->Font = ToQFont(o.font);
            p->FontColor = o.font.color;
        }
    }
    widthMm_ = stored.widthMm;
    heightMm_ = stored.heightMm;
    rst->setColor(stored.background);
    applySize();
    showSize();
}

// Goes one way, from the members to the canvas, so set widthMm_ and heightMm_ before calling it.
// At 96 pixels per inch a width of 50.8 mm is 2 inches, or 192 pixels.
void TfrmLabelEditor::applySize() {
    rst->canvas().setScreenWidth(LayoutMmToPixels(widthMm_));
    rst->canvas().setScreenHeight(LayoutMmToPixels(heightMm_));
    rst->viewport()->update();
}

// setText() does not emit editingFinished, so showing the size does not run sizeEdited() again.
void TfrmLabelEditor::showSize() {
    edWidth->setText(formatDecimalNumber(widthMm_));
    edHeight->setText(formatDecimalNumber(heightMm_));
}

// Takes the size from the members and not from the canvas's pixels. The font is copied for a
// barcode too, although load() does not restore it there.
LabelDesign TfrmLabelEditor::design() const {
    LabelDesign out;
    out.widthMm = widthMm_;
    out.heightMm = heightMm_;
    out.background = rst->color();
    const DesignCanvas& c = rst->canvas();
    for (int i = 0; i < c.objectCount(); ++i) {
        const TrstPanelObject* p = c.object(i);
        LabelObject o;
        o.kind = p->Key;
        o.rect = p->bounds();
        o.color = p->Color;
        o.text = p->Text;
        o.alignment = p->Value;
        o.font = FromQFont(p->Font, p->FontColor);
        o.loaded = p->Required;
        out.objects.push_back(std::move(o));
    }
    return out;
}

// The canvas only knows that a rectangle is to be inserted, so the kind waits in armedKind_ until
// objectInserted() collects it. Pressing another kind key first simply replaces it.
void TfrmLabelEditor::kindClick(int kind) {
    armedKind_ = kind;
    rst->canvas().beginInsertObject(otRectangle);
    rst->setFocus();
}

void TfrmLabelEditor::objectInserted(int index) {
    DesignCanvas& c = rst->canvas();
    TrstPanelObject* o = c.object(index);
    if (!o) return;
    // An object with no valid kind could not be stored as a label object, so it is taken off the
    // canvas again.
    if (!IsLabelObjectKind(armedKind_)) {
        c.deleteObject(index);
        return;
    }
    // A new object blends into the label's background and shows its kind's caption. For a fixed
    // text that caption is also the starting text, saved as it is unless a double click changes
    // it.
    o->Color = rst->color();
    o->Key = armedKind_;
    o->Text = GetCaption(LabelKindCaption(armedKind_));
    // Disarming here makes one press of a kind key good for one object.
    armedKind_ = 0;
    rst->viewport()->update();
}

void TfrmLabelEditor::objectDoubleClicked(int index) {
    TrstPanelObject* o = rst->canvas().object(index);
    // Other kinds show a caption that stands for product data, so a double click leaves them
    // alone. The last test matters because calling an empty std::function throws.
    if (!o || o->Key != kLabelFixedText || !askFixedText) return;
    if (const std::optional<QString> text = askFixedText()) {
        o->Text = *text;
        rst->viewport()->update();
    }
}

// Works on the canvas's selected object and does nothing without one. The present alignment is
// handed to the dialog, so with Value 2 the right button starts checked and a plain OK returns 2
// again.
void TfrmLabelEditor::alignClick() {
    TrstPanelObject* o = rst->canvas().object(rst->canvas().itemIndex());
    if (!o || o->Key == kLabelBarcode || !chooseAlignment) return;
    if (const std::optional<int> a = chooseAlignment(o->Value)) {
        o->Value = *a;
        rst->viewport()->update();
    }
}

void TfrmLabelEditor::fontClick() {
    TrstPanelObject* o = rst->canvas().object(rst->canvas().itemIndex());
    if (!o || o->Key == kLabelBarcode || !chooseFont) return;
    if (const std::optional<QFont> f = chooseFont(o->Font)) {
        // A QFont has no colour, so FontColor keeps its value and design() combines the two again.
        o->Font = *f;
        rst->viewport()->update();
    }
}

// No confirmation is asked, since the stored design is untouched until Save and Cancel drops the
// change.
void TfrmLabelEditor::deleteClick() {
    DesignCanvas& c = rst->canvas();
    if (c.object(c.itemIndex())) c.deleteObject(c.itemIndex());
}

// Either field's signal checks both fields, and one bad value rejects the pair. With 60 by 30 in
// force, a height of 0 puts 60 and 30 back in the fields and leaves the canvas alone.
void TfrmLabelEditor::sizeEdited() {
    const std::optional<double> width = parseDecimalNumber(edWidth->text().trimmed());
    const std::optional<double> height = parseDecimalNumber(edHeight->text().trimmed());
    if (!width || !height || *width <= 0 || *height <= 0) {
        // The fields show the size the canvas keeps before the box takes the focus, so that
        // leaving the field again does not ask twice.
        showSize();
        ShowInfoMessage(kMsgLabelSizeNotNumber);
        return;
    }
    // Merely passing through a field also ends its editing; an equal pair stops here without
    // touching the canvas.
    if (*width == widthMm_ && *height == heightMm_) return;
    widthMm_ = *width;
    heightMm_ = *height;
    applySize();
}

// The opposite direction to applySize(): the canvas reports pixels, which become millimetres in
// the members and the fields, 192 pixels giving 50.8 mm. applySize() is not called, as the canvas
// already has this size.
void TfrmLabelEditor::screenSizeShown(int width, int height) {
    widthMm_ = LayoutPixelsToMm(width);
    heightMm_ = LayoutPixelsToMm(height);
    showSize();
}

void TfrmLabelEditor::saveClick() {
    if (loadFailed_) {
        ShowInfoMessage(kMsgLabelNotReadWhole);
        return;
    }
    // A failed save returns before accept(), so the dialog stays open with the design still on the
    // canvas and Save can be pressed again.
    if (!guarded([&] { SaveLabelDesign(data_, design()); }, kMsgSaveFailed, lcPos())) return;
    accept();
}

void TfrmLabelEditor::paintObject(QPainter& painter, int index) {
    const TrstPanelObject* o = rst->canvas().object(index);
    if (!o) return;
    // A barcode is drawn centred against the label's background, whatever its own Value and Color
    // say; the other kinds use theirs.
    if (o->Key == kLabelBarcode) PaintDesignObject(painter, *o, true, LayoutAlign::Centre, rst->color());
    else PaintDesignObject(painter, *o, false, LayoutAlignOf(o->Value), o->Color);
}

// The handler keeps references to the frame and the data, so both must live as long as it can be
// called. Each call builds a new form, which reads the stored design afresh.
void installLabelEditorCommand(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    context.commands.setHandler(QStringLiteral("msLabelseditor"), [&frame, &data] {
        TfrmLabelEditor form(data, &frame);
        form.exec();
    });
}

}  // namespace vd
