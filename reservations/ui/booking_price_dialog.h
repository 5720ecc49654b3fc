#pragma once
// TfrmEdReservPrice: a new price for the booking line the booking dialog stands on. Save writes
// it (with the line's guest-table line when guest tables are in use); closing in any other way
// leaves the line as it was.
#include "reservations/planner_cell_dialog.h"

#include <QDialog>

class QDoubleSpinBox;
class QPushButton;

namespace vd {

class TData;

class TfrmEdReservPrice : public QDialog {
    Q_OBJECT
public:
    // On the line as the booking dialog read it.
    TfrmEdReservPrice(TData& data, const DialogLine& line, QWidget* owner = nullptr);

    void bbSaveClick();
    // Whether Save wrote the price.
    bool saved() const { return saved_; }

    QDoubleSpinBox* DBEdit1 = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    DialogLine line_;
    bool saved_ = false;
};

}  // namespace vd
