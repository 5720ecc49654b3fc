#pragma once
// The member card designer (TfrmCardEditor), opened modally by the main window's card-designer
// command: the card's size in millimetres, its colour and background picture, and the objects
// placed on it on the design canvas (a kind button arms one rectangle, the band places it),
// each object's colour and font, a free text's own text, and the save of the whole design.
// The design lives in the canvas until Save; it is read and written through
// members/card_layout.h. A design that could not be read is never saved over the stored one.
#include "members/card_layout.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;

namespace vd {

class TData;
class TrstActivePanel;
struct TrstPanelObject;

inline constexpr int kCapCardEditor = 665;
inline constexpr int kMsgCardLayoutUnreadable = 6770;
inline constexpr int kMsgCardSizeNotANumber = 6771;

class TfrmCardEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCardEditor(TData& data, QWidget* parent = nullptr);
    ~TfrmCardEditor() override;

    // The colour, font, file and text dialogs; tests put their own answers. nullopt: cancelled.
    std::function<std::optional<QColor>(const QColor& current)> chooseColor;
    std::function<std::optional<LayoutFont>(const LayoutFont& current)> chooseFont;
    std::function<std::optional<QString>()> chooseImageFile;
    std::function<std::optional<QString>()> askFreeText;

    // The card's size as the form holds it, in millimetres.
    double cardWidthMm() const { return widthMm_; }
    double cardHeightMm() const { return heightMm_; }
    // Whether the stored design was read whole (else Save refuses).
    bool loaded() const { return loaded_; }
    // The kind the next band places, -1 for none.
    int chosenKind() const { return chosenKind_; }
    // The design as it stands on the form: size, colour, picture, stretch and the canvas's
    // objects in canvas order.
    CardDesign design() const;

    // A kind button: remembers the kind and arms one rectangle.
    void placeKind(int kind);
    void bbColorClick();
    void bbFontClick();
    void bbcardcolorClick();
    void bbdeleteClick();
    void btImageClick();
    // Leaving the width or height edit: both read as millimetres and the card resized; a value
    // that is no number shows a message and keeps the size.
    void neWidthExit();
    void OkBtClick();

    QPushButton *bbbarcode = nullptr, *bbphoto = nullptr, *bbName = nullptr, *bbText = nullptr, *bbClient = nullptr;
    QPushButton *bblastname = nullptr, *bbNumber = nullptr, *bbInsType = nullptr, *bbStartDate = nullptr;
    QPushButton *bbEndDate = nullptr, *bbBirthDate = nullptr, *bbClub = nullptr, *btKRB = nullptr;
    QPushButton *bbFont = nullptr, *bbColor = nullptr, *bbdelete = nullptr, *bbcardcolor = nullptr;
    QLabel *lbWidth = nullptr, *lbHeight = nullptr, *lbImage = nullptr;
    QLineEdit *neWidth = nullptr, *neHeight = nullptr, *edImage = nullptr;
    QPushButton* btImage = nullptr;
    QCheckBox* cbStretch = nullptr;
    TrstActivePanel* rst = nullptr;
    QPushButton *OkBt = nullptr, *CancelBtn = nullptr;

private:
    void load();
    void applySize();
    // Reads the typed size: false (message 6771, the size kept and shown again) when it is no size.
    bool takeTypedSize();
    void showSize();
    void sizeFromScreen();
    void itemInserted(int index);
    void itemDblClicked(int index);
    TrstPanelObject* selectedTextObject();
    void repaint();

    TData& data_;
    double widthMm_ = kNewCardWidthMm;
    double heightMm_ = kNewCardHeightMm;
    int chosenKind_ = -1;
    bool loaded_ = false;
    bool settingSize_ = false;  // the form itself sets the canvas: no size read back meanwhile
    std::function<void()> repaintWindow_;  // the canvas's own change call, which the form's wraps
};

// Draws what a card object shows in the designer over its rectangle: a barcode or photo crossed
// by its diagonals with its name centred on the card's colour, a name field's text centred, the
// other texts one pixel in from the left, each centred vertically in the object's font.
void PaintCardDesignObject(QPainter& painter, const TrstPanelObject& object, const QColor& cardColor);

}  // namespace vd
