#include "members/ui/card_editor_form.h"

#include "core/ui/form_fonts.h"
#include "core/texts/captions.h"
#include "core/ui/active_panel.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "members/members_log.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace vd {

namespace {

constexpr int kCapCancel = 31;
constexpr int kCapLastName = 3;
constexpr int kCapBarcode = 61;
constexpr int kCapPhoto = 666;
constexpr int kCapFreeText = 668;
constexpr int kCapFont = 780;
constexpr int kCapColour = 648;
constexpr int kCapDelete = 34;
constexpr int kCapCardColour = 784;
constexpr int kCapWidth = 781;
constexpr int kCapHeight = 782;
constexpr int kCapImage = 783;
constexpr int kCapNumber = 83;
constexpr int kCapStretch = 794;
constexpr int kCapClient = 378;
constexpr int kCapInscriptionType = 1635;
constexpr int kCapStartDate = 42;
constexpr int kCapEndDate = 43;
constexpr int kCapBirthDate = 119;
constexpr int kCapClub = 1423;

// The stored texts hold 128 characters (the free text, the picture's file name).
constexpr int kCardTextLength = 128;

QString millimetres(double mm) { return QString::number(mm, 'g', 6); }

}  // namespace

void PaintCardDesignObject(QPainter& painter, const TrstPanelObject& o, const QColor& cardColor) {
    switch (o.Key) {
        case kCardBarcode:
        case kCardPhoto: PaintDesignObject(painter, o, true, LayoutAlign::Centre, cardColor); break;
        case kCardFirstName:
        case kCardFullName:
        case kCardLastName: PaintDesignObject(painter, o, false, LayoutAlign::Centre, o.Color); break;
        case kCardFreeText:
        case kCardNumber:
        case kCardInscriptionType:
        case kCardStartDate:
        case kCardEndDate:
        case kCardBirthDate:
        case kCardClub:
        case kCardFederationNo: PaintDesignObject(painter, o, false, LayoutAlign::Left, o.Color); break;
        default: break;
    }
}

TfrmCardEditor::TfrmCardEditor(TData& data, QWidget* parent) : QDialog(parent), data_(data) {
    setObjectName(QStringLiteral("frmCardEditor"));
    setWindowTitle(GetCaption(kCapCardEditor));
    chooseColor = [this](const QColor& current) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(current, this);
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    chooseFont = [this](const LayoutFont& current) -> std::optional<LayoutFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, ToQFont(current), this);
        if (!ok) return std::nullopt;
        return FromQFont(f, current.color);
    };
    chooseImageFile = [this]() -> std::optional<QString> {
        const QString file = QFileDialog::getOpenFileName(this, GetCaption(kCapImage), QString(),
                                                          QStringLiteral("Bitmap (*.bmp);;Jpeg (*.jpg)"));
        if (file.isEmpty()) return std::nullopt;
        return file;
    };
    askFreeText = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, GetCaption(kCapFreeText), QString(), QLineEdit::Normal, QString(), &ok);
        if (!ok) return std::nullopt;
        return text;
    };

    auto* v = new QVBoxLayout(this);
    const auto makeKey = [this](const char* name, const QString& text) {
        // Enter in a size edit resizes the card; no button takes it.
        QPushButton* b = namedButton(this, name, text);
        b->setToolTip(text);
        return b;
    };

    // The kinds, in the order of their numbers.
    auto* kinds = new QGridLayout;
    bbbarcode = makeKey("bbbarcode", GetCaption(kCapBarcode));
    bbphoto = makeKey("bbphoto", GetCaption(kCapPhoto));
    bbName = makeKey("bbName", QStringLiteral("Name"));
    bbText = makeKey("bbText", GetCaption(kCapFreeText));
    bbClient = makeKey("bbClient", GetCaption(kCapClient));
    bblastname = makeKey("bblastname", GetCaption(kCapLastName));
    bbNumber = makeKey("bbNumber", GetCaption(kCapNumber));
    bbInsType = makeKey("bbInsType", GetCaption(kCapInscriptionType));
    bbStartDate = makeKey("bbStartDate", GetCaption(kCapStartDate));
    bbEndDate = makeKey("bbEndDate", GetCaption(kCapEndDate));
    bbBirthDate = makeKey("bbBirthDate", GetCaption(kCapBirthDate));
    bbClub = makeKey("bbClub", GetCaption(kCapClub));
    btKRB = makeKey("btKRB", QStringLiteral("KRB Nr"));
    const std::pair<QPushButton*, int> kindKeys[] = {
        {bbbarcode, kCardBarcode},       {bbphoto, kCardPhoto},         {bbName, kCardFirstName},
        {bbText, kCardFreeText},         {bbClient, kCardFullName},     {bblastname, kCardLastName},
        {bbNumber, kCardNumber},         {bbInsType, kCardInscriptionType}, {bbStartDate, kCardStartDate},
        {bbEndDate, kCardEndDate},       {bbBirthDate, kCardBirthDate}, {bbClub, kCardClub},
        {btKRB, kCardFederationNo}};
    int at = 0;
    for (const auto& [button, kind] : kindKeys) {
        kinds->addWidget(button, at / 7, at % 7);
        ++at;
        const int k = kind;
        connect(button, &QPushButton::clicked, this, [this, k] { placeKind(k); });
    }
    v->addLayout(kinds);

    auto* tools = new QHBoxLayout;
    bbFont = makeKey("bbFont", GetCaption(kCapFont));
    bbColor = makeKey("bbColor", GetCaption(kCapColour));
    bbdelete = makeKey("bbdelete", GetCaption(kCapDelete));
    bbcardcolor = makeKey("bbcardcolor", GetCaption(kCapCardColour));
    for (QPushButton* b : {bbFont, bbColor, bbdelete, bbcardcolor}) tools->addWidget(b);
    tools->addStretch(1);
    v->addLayout(tools);

    auto* card = new QHBoxLayout;
    lbWidth = new QLabel(GetCaption(kCapWidth), this);
    lbWidth->setObjectName(QStringLiteral("lbWidth"));
    neWidth = new QLineEdit(this);
    neWidth->setObjectName(QStringLiteral("neWidth"));
    lbHeight = new QLabel(GetCaption(kCapHeight), this);
    lbHeight->setObjectName(QStringLiteral("lbHeight"));
    neHeight = new QLineEdit(this);
    neHeight->setObjectName(QStringLiteral("neHeight"));
    lbImage = new QLabel(GetCaption(kCapImage), this);
    lbImage->setObjectName(QStringLiteral("lbImage"));
    edImage = new QLineEdit(this);
    edImage->setObjectName(QStringLiteral("edImage"));
    edImage->setMaxLength(kCardTextLength);
    btImage = makeKey("btImage", QStringLiteral("..."));
    btImage->setToolTip(GetCaption(kCapImage));
    cbStretch = new QCheckBox(GetCaption(kCapStretch), this);
    cbStretch->setObjectName(QStringLiteral("cbStretch"));
    for (QLineEdit* e : {neWidth, neHeight}) e->setMaximumWidth(80);
    lbWidth->setBuddy(neWidth);
    lbHeight->setBuddy(neHeight);
    lbImage->setBuddy(edImage);
    card->addWidget(lbWidth);
    card->addWidget(neWidth);
    card->addWidget(lbHeight);
    card->addWidget(neHeight);
    card->addWidget(lbImage);
    card->addWidget(edImage, 1);
    card->addWidget(btImage);
    card->addWidget(cbStretch);
    v->addLayout(card);

    rst = new TrstActivePanel(this);
    rst->setObjectName(QStringLiteral("rst"));
    DesignCanvas& c = rst->canvas();
    c.setDesign(true);
    c.setResizeScreen(true);
    rst->setDefaultObjectDrawing(true);
    rst->setBorderColor(Qt::black);
    rst->setPaintObject([this](QPainter& painter, int index, const QRect&, const QColor&, std::uint8_t) {
        if (const TrstPanelObject* o = rst->canvas().object(index)) PaintCardDesignObject(painter, *o, rst->color());
    });
    // A dragged screen border changes the card's size: the window still repaints first.
    repaintWindow_ = c.changed;
    c.changed = [this] {
        if (repaintWindow_) repaintWindow_();
        sizeFromScreen();
    };
    v->addWidget(rst, 1);

    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    OkBt = makeKey("OkBt", QStringLiteral("Save"));
    CancelBtn = makeKey("CancelBtn", GetCaption(kCapCancel));
    keys->addWidget(OkBt);
    keys->addWidget(CancelBtn);
    v->addLayout(keys);

    connect(bbFont, &QPushButton::clicked, this, &TfrmCardEditor::bbFontClick);
    connect(bbColor, &QPushButton::clicked, this, &TfrmCardEditor::bbColorClick);
    connect(bbdelete, &QPushButton::clicked, this, &TfrmCardEditor::bbdeleteClick);
    connect(bbcardcolor, &QPushButton::clicked, this, &TfrmCardEditor::bbcardcolorClick);
    connect(btImage, &QPushButton::clicked, this, &TfrmCardEditor::btImageClick);
    connect(neWidth, &QLineEdit::editingFinished, this, &TfrmCardEditor::neWidthExit);
    connect(neHeight, &QLineEdit::editingFinished, this, &TfrmCardEditor::neWidthExit);
    connect(rst, &TrstActivePanel::itemInserted, this, [this](int index, QPoint) { itemInserted(index); });
    connect(rst, &TrstActivePanel::itemDblClicked, this, [this](int index, QPoint) { itemDblClicked(index); });
    connect(OkBt, &QPushButton::clicked, this, &TfrmCardEditor::OkBtClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The keyboard goes as the form reads: the kinds, the object's tools, the card's size,
    // picture and stretch, the canvas, then Save and Cancel.
    QWidget* order[] = {bbbarcode, bbphoto,     bbName,  bbText,      bbClient, bblastname, bbNumber, bbInsType,
                        bbStartDate, bbEndDate, bbBirthDate, bbClub, btKRB,    bbFont,     bbColor,  bbdelete,
                        bbcardcolor, neWidth,   neHeight,   edImage, btImage,  cbStretch,  rst,      OkBt,
                        CancelBtn};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    load();
    resize(760, 520);
    ApplyLanguageCharset(this);
}

// The canvas outlives the form's own members while the window is taken down: it calls only
// its window from then on.
TfrmCardEditor::~TfrmCardEditor() { rst->canvas().changed = repaintWindow_; }

void TfrmCardEditor::load() {
    CardDesign design;
    loaded_ = guarded([&] { design = ReadCardDesign(data_); }, kMsgCardLayoutUnreadable, lcMembers());
    if (!loaded_) {
        // Nothing of a design read in part is shown, and Save stays off so that it is not
        // written over the stored one.
        design = CardDesign();
        OkBt->setEnabled(false);
    }
    widthMm_ = design.widthMm;
    heightMm_ = design.heightMm;
    edImage->setText(design.picture);
    cbStretch->setChecked(design.stretch);
    rst->setColor(design.color);
    settingSize_ = true;
    DesignCanvas& c = rst->canvas();
    c.clearObjects();
    for (const CardObject& stored : design.objects) {
        TrstPanelObject* o = c.object(c.addObject());
        o->setBounds(stored.rect);
        o->Key = stored.kind;
        o->Color = stored.color;
        o->Text = stored.text;
        // The stored objects stay until the delete key of the form removes them.
        o->Required = true;
        if (!IsCardPictureKind(stored.kind)) {
            o->Font = ToQFont(stored.font);
            o->FontColor = stored.font.color;
        }
    }
    settingSize_ = false;
    applySize();
}

void TfrmCardEditor::applySize() {
    settingSize_ = true;
    rst->canvas().setScreenWidth(CardPixels(widthMm_));
    rst->canvas().setScreenHeight(CardPixels(heightMm_));
    settingSize_ = false;
    // The canvas never cuts an object: a card too small for them is as large as they need.
    sizeFromScreen();
    showSize();
}

void TfrmCardEditor::showSize() {
    neWidth->setText(millimetres(widthMm_));
    neHeight->setText(millimetres(heightMm_));
}

void TfrmCardEditor::sizeFromScreen() {
    if (settingSize_) return;
    const DesignCanvas& c = rst->canvas();
    bool changed = false;
    // A size whose pixels are the screen's stays as typed (85.6 mm is 324 px, as is 85.7 mm).
    if (c.screenWidth() != CardPixels(widthMm_)) {
        widthMm_ = LayoutPixelsToMm(c.screenWidth());
        changed = true;
    }
    if (c.screenHeight() != CardPixels(heightMm_)) {
        heightMm_ = LayoutPixelsToMm(c.screenHeight());
        changed = true;
    }
    if (changed) showSize();
}

void TfrmCardEditor::neWidthExit() { takeTypedSize(); }

bool TfrmCardEditor::takeTypedSize() {
    const std::optional<double> width = ParseCardMillimetres(neWidth->text());
    const std::optional<double> height = ParseCardMillimetres(neHeight->text());
    if (!width || !height) {
        // The edits show the size the card keeps before the message takes the focus.
        showSize();
        ShowInfoMessage(kMsgCardSizeNotANumber);
        return false;
    }
    if (*width == widthMm_ && *height == heightMm_) return true;
    widthMm_ = *width;
    heightMm_ = *height;
    applySize();
    return true;
}

void TfrmCardEditor::repaint() { rst->viewport()->update(); }

void TfrmCardEditor::placeKind(int kind) {
    if (!IsCardObjectKind(kind)) return;
    chosenKind_ = kind;
    rst->canvas().beginInsertObject(otRectangle);
    rst->setFocus(Qt::OtherFocusReason);
}

void TfrmCardEditor::itemInserted(int index) {
    DesignCanvas& c = rst->canvas();
    TrstPanelObject* o = c.object(index);
    if (!o) return;
    if (!IsCardObjectKind(chosenKind_)) {
        // A band no kind button armed stands for nothing on a card.
        c.deleteObject(index);
        return;
    }
    o->Color = rst->color();
    o->Key = chosenKind_;
    o->Text = CardKindText(chosenKind_);
    chosenKind_ = -1;
    repaint();
}

void TfrmCardEditor::itemDblClicked(int index) {
    TrstPanelObject* o = rst->canvas().object(index);
    if (!o || o->Key != kCardFreeText || !askFreeText) return;
    const std::optional<QString> text = askFreeText();
    if (!text) return;
    o->Text = text->left(kCardTextLength);
    repaint();
}

TrstPanelObject* TfrmCardEditor::selectedTextObject() {
    TrstPanelObject* o = rst->canvas().object(rst->canvas().itemIndex());
    if (!o || IsCardPictureKind(o->Key)) return nullptr;
    return o;
}

void TfrmCardEditor::bbColorClick() {
    TrstPanelObject* o = selectedTextObject();
    if (!o || !chooseColor) return;
    if (const std::optional<QColor> c = chooseColor(o->Color)) {
        o->Color = *c;
        repaint();
    }
}

void TfrmCardEditor::bbFontClick() {
    if (TrstPanelObject* o = selectedTextObject(); o && chooseFont) {
        if (const std::optional<LayoutFont> f = chooseFont(FromQFont(o->Font, o->FontColor))) {
            o->Font = ToQFont(*f);
            o->FontColor = f->color;
        }
    }
    repaint();
}

void TfrmCardEditor::bbcardcolorClick() {
    if (!chooseColor) return;
    if (const std::optional<QColor> c = chooseColor(rst->color())) rst->setColor(*c);
}

void TfrmCardEditor::bbdeleteClick() {
    DesignCanvas& c = rst->canvas();
    // Also a stored object: only the canvas's own Delete key spares those.
    if (c.itemIndex() >= 0 && c.itemIndex() < c.objectCount()) c.deleteObject(c.itemIndex());
}

void TfrmCardEditor::btImageClick() {
    if (!chooseImageFile) return;
    if (const std::optional<QString> file = chooseImageFile()) edImage->setText(file->left(kCardTextLength));
}

CardDesign TfrmCardEditor::design() const {
    CardDesign d;
    d.widthMm = widthMm_;
    d.heightMm = heightMm_;
    d.color = rst->color();
    d.picture = edImage->text();
    d.stretch = cbStretch->isChecked();
    const DesignCanvas& c = rst->canvas();
    for (int i = 0; i < c.objectCount(); ++i) {
        const TrstPanelObject* o = c.object(i);
        if (!IsCardObjectKind(o->Key)) continue;
        CardObject out;
        out.kind = o->Key;
        out.rect = o->bounds();
        out.color = o->Color;
        out.text = o->Text;
        out.font = FromQFont(o->Font, o->FontColor);
        d.objects.push_back(std::move(out));
    }
    return d;
}

void TfrmCardEditor::OkBtClick() {
    if (!loaded_) {
        ShowInfoMessage(kMsgCardLayoutUnreadable);
        return;
    }
    // A size typed and not yet left: read it now, and save nothing while it is no number.
    if (!takeTypedSize()) return;
    const CardDesign d = design();
    if (!guarded([&] { SaveCardDesign(data_, d); }, kMsgSaveFailed, lcMembers())) return;
    accept();
}

}  // namespace vd
