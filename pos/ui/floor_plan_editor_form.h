#pragma once
// The floor-plan editor (TfrmRestaurEdit), opened by the Layout key of the list of tables: the
// floors of a point of sale, a new floor and deleting one, the plan of the chosen floor on the
// design canvas (its size and background, rectangles and ellipses banded in, moved, resized and
// deleted by the canvas), binding a shape to a table or loosening it, and the save of the whole
// plan. The plan lives in the canvas until Save; every read and write goes through
// pos/floor_plans.h.
#include "pos/floor_plans.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QPushButton;

namespace vd {

class TData;
class TrstActivePanel;

inline constexpr int kCapFloorPlanEditor = 658;
inline constexpr int kCapFloorEllipse = 661;
inline constexpr int kCapFloorRectangle = 662;
inline constexpr int kCapFloorShapeColor = 663;
inline constexpr int kCapFloorAdd = 670;
inline constexpr int kCapFloorDelete = 671;
inline constexpr int kCapFloorNamePrompt = 673;
inline constexpr int kCapFloorCombo = 87;
inline constexpr int kCapFloorNameTitle = 672;
inline constexpr int kCapFloorBackground = 648;

class TfrmRestaurEdit : public QDialog {
    Q_OBJECT
public:
    // `pos`: this workstation's point of sale, chosen first.
    TfrmRestaurEdit(TData& data, int pos, QWidget* parent = nullptr);

    // The input box of a new floor's name and the colour dialog; tests put their own answers.
    std::function<std::optional<QString>()> askFloorName;
    std::function<std::optional<QColor>(const QColor& current)> chooseColor;

    int pos() const;
    int floorId() const;
    // The canvas's objects as plan shapes, in canvas order.
    std::vector<PlanShape> shapes() const;

    void choosePos();
    void showFloor();
    void addFloorClick();
    void deleteFloorClick();
    void shapeColorClick();
    void backgroundClick();
    void assignClick();
    void unassignClick();
    void saveClick();

    QComboBox *cbPos = nullptr, *cbFloor = nullptr;
    QPushButton *sbAddFloor = nullptr, *sbDelFloor = nullptr, *sbRectangle = nullptr, *sbEllipse = nullptr;
    QPushButton *sbColor = nullptr, *sbBackground = nullptr, *sbAssign = nullptr, *sbUnassign = nullptr;
    QPushButton *sbSave = nullptr, *sbCancel = nullptr;
    TrstActivePanel* rst = nullptr;

private:
    void fillFloors(int select);
    bool hasFloor() const { return floorId() > 0; }
    TData& data_;
};

// Makes the Layout key of the list of tables open this editor.
void installFloorPlanEditor();

}  // namespace vd

class QPainter;
namespace vd {
// A text of a floor plan at its top-left point: black on a white ground, the canvas font at 10 points.
void PaintFloorText(QPainter& painter, QPoint at, const QString& text);
}  // namespace vd
