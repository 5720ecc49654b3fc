#pragma once
// The restaurant tables of this workstation's point of sale (TfrmTables) and the table editor
// (TfrmEdTable), opened from the main window's settings (msTables). Location opens the list of
// floors; Layout the floor-plan editor (message 35 without a point of sale), which its module
// gives as floorPlanEditorScreen (without one the key says it is not in this version).
#include "pos/restaurant_tables.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vd {

class TData;
struct AppContext;
class TfrmMain;

class TfrmEdTable : public QDialog {
    Q_OBJECT
public:
    TfrmEdTable(TData& data, const TableSettings& table, QWidget* parent = nullptr);
    TableSettings edited() const;
    int savedId() const { return savedId_; }
    void sbSaveClick();

    QSpinBox* edNumber = nullptr;
    QLineEdit* edName = nullptr;
    QCheckBox *cbLockFirst = nullptr, *cbTakeAway = nullptr;
    QDoubleSpinBox* edTakeAwayVAT = nullptr;
    QComboBox *cbFloor = nullptr, *cbMinuteProduct = nullptr, *cbLighting = nullptr;
    QPushButton *bbClearMinute = nullptr, *bbClearLighting = nullptr, *sbSave = nullptr, *sbClose = nullptr;

private:
    TData& data_;
    TableSettings table_;
    int savedId_ = 0;
};

class TfrmTables : public QDialog {
    Q_OBJECT
public:
    TfrmTables(TData& data, int pos, QWidget* parent = nullptr);
    void refresh();
    int currentId() const;
    void newClick();
    void editClick();
    void deleteClick();
    void layoutClick();
    void locationClick();

    QTableWidget* grid = nullptr;
    QPushButton *sbNew = nullptr, *sbEdit = nullptr, *sbDelete = nullptr, *sbLayout = nullptr, *sbLocation = nullptr, *sbClose = nullptr;

private:
    TData& data_;
    int pos_ = 0;
};

// The floor-plan editor the Layout key opens for a point of sale; unset, the key answers 501.
std::function<void(TData& data, int pos, QWidget* owner)>& floorPlanEditorScreen();

// The msTables command of the main window.
void installTablesCommand(TfrmMain& frame, AppContext& context);

}  // namespace vd
