#pragma once
// The product label designer (TfrmLabelEditor), opened by the settings menu's labels editor: the
// label's size in millimetres, the objects of each kind banded in on the design canvas (at 96
// logical pixels per inch, the canvas's screen being the label), alignment and font of a text
// object, a fixed text's text by a double click, and the save of the whole design. The design
// lives in the canvas until Save; every read and write goes through pos/product_labels.h. A
// design that could not be read whole is never saved: Save then only says so.
//
// TfrmAlign: the alignment of one text object (left, centre, right).
#include "pos/product_labels.h"

#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vd {

struct AppContext;
class TData;
class TfrmMain;
class TrstActivePanel;

inline constexpr int kCapLabelEditor = 1094;
inline constexpr int kCapLabelAlign = 1096;
inline constexpr int kCapLabelFont = 780;
inline constexpr int kCapLabelWidth = 781;
inline constexpr int kCapLabelHeight = 782;
inline constexpr int kCapLabelNameKey = 223;  // the description's key reads "Name"
inline constexpr int kCapAlignLeft = 791;
inline constexpr int kCapAlignCentre = 793;
inline constexpr int kCapAlignRight = 792;
inline constexpr int kMsgLabelSizeNotNumber = 6760;
inline constexpr int kMsgLabelNotReadWhole = 6761;

class TfrmAlign : public QDialog {
    Q_OBJECT
public:
    TfrmAlign(QWidget* owner, int alignment);
    // The chosen entry: 0 left, 1 centre, 2 right.
    int alignment() const;

    QRadioButton *rbLeft = nullptr, *rbCentre = nullptr, *rbRight = nullptr;
    QPushButton* sbOk = nullptr;
};

class TfrmLabelEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLabelEditor(TData& data, QWidget* parent = nullptr);

    // The dialogs the editor asks; tests put their own answers. The fixed text's input box, the
    // alignment (TfrmAlign) and the font dialog; none: cancelled.
    std::function<std::optional<QString>()> askFixedText;
    std::function<std::optional<int>(int current)> chooseAlignment;
    std::function<std::optional<QFont>(const QFont& current)> chooseFont;

    double widthMm() const { return widthMm_; }
    double heightMm() const { return heightMm_; }
    bool loadFailed() const { return loadFailed_; }
    // The design as the canvas holds it, objects in canvas order.
    LabelDesign design() const;

    // The kind buttons arm the canvas for one object of their kind.
    void kindClick(int kind);
    void alignClick();
    void fontClick();
    void deleteClick();
    void saveClick();
    // Both size fields read as millimetres; a field that is no number says so and keeps the size.
    void sizeEdited();

    QLineEdit *edWidth = nullptr, *edHeight = nullptr;
    QPushButton *sbBarcode = nullptr, *sbName = nullptr, *sbPrice = nullptr, *sbCode = nullptr, *sbGroup = nullptr,
                *sbSubGroup = nullptr, *sbBrand = nullptr, *sbFixedText = nullptr;
    QPushButton *sbAlign = nullptr, *sbFont = nullptr, *sbDelete = nullptr, *sbSave = nullptr, *sbCancel = nullptr;
    TrstActivePanel* rst = nullptr;

private:
    void load();
    void applySize();
    void showSize();
    void objectInserted(int index);
    void objectDoubleClicked(int index);
    void screenSizeShown(int width, int height);
    void paintObject(QPainter& painter, int index);
    QPushButton* kindKey(int kind) const;

    TData& data_;
    double widthMm_ = kNewLabelWidthMm;
    double heightMm_ = kNewLabelHeightMm;
    int armedKind_ = 0;
    bool loadFailed_ = false;
};

// Makes the settings menu's labels editor (msLabelseditor) open the designer.
void installLabelEditorCommand(TfrmMain& frame, AppContext& context);

}  // namespace vd
