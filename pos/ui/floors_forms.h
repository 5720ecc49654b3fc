#pragma once
// The restaurant's floors: their list (TfrmLocations), opened by the Location key of the list of
// tables, and the floor editor (TfrmEdLocations): a name and the point of sale the floor
// belongs to; and the dialog that binds a shape of a floor plan to a table (TfrmAssigntable).
// Every write goes through pos/floor_plans.h.
#include "pos/floor_plans.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;
class TrstActivePanel;

// Puts a floor's plan on a canvas in place of what it held: the floor's colour, one object per
// shape (its table's ID as `Key`, its label as `Text`), then the floor's stored size, which the
// shapes may raise so that the screen holds them all. The editor and the register's floor view
// show a plan through this.
void ShowPlanOnCanvas(TrstActivePanel& panel, const FloorPlan& plan);

class TfrmEdLocations : public QDialog {
    Q_OBJECT
public:
    TfrmEdLocations(TData& data, const Floor& floor, QWidget* parent = nullptr);
    Floor edited() const;
    int savedId() const { return savedId_; }
    void sbSaveClick();

    QLineEdit* edName = nullptr;
    QComboBox* cbPos = nullptr;
    QPushButton *sbSave = nullptr, *sbClose = nullptr;

private:
    TData& data_;
    Floor floor_;
    int savedId_ = 0;
};

class TfrmLocations : public QDialog {
    Q_OBJECT
public:
    // `pos`: the point of sale a new floor is proposed for (this workstation's).
    TfrmLocations(TData& data, int pos, QWidget* parent = nullptr);
    void refresh();
    int currentId() const;
    void newClick();
    void editClick();
    void deleteClick();

    QTableWidget* grid = nullptr;
    QPushButton *sbNew = nullptr, *sbEdit = nullptr, *sbDelete = nullptr, *sbClose = nullptr;

private:
    void select(int floorId);
    TData& data_;
    int pos_ = 0;
};

// The tables of a point of sale (Number and Name), preset to a shape's table; OK accepts, the
// chosen table is read after it closes.
class TfrmAssigntable : public QDialog {
    Q_OBJECT
public:
    TfrmAssigntable(QWidget* owner, TData& data, int pos, int tableId);
    // The chosen table's ID; 0 when the point of sale has none.
    int tableId() const;

    QComboBox* cbTable = nullptr;
    QPushButton *sbOk = nullptr, *sbCancel = nullptr;
};

}  // namespace vd
