#pragma once
// This workstation's point of sale (the workstation setting Pos). The cash register and the
// payment keys need one: without it the user is told so (message 35) and may choose this
// workstation's point of sale among the club's on the spot; a club that has none yet is told
// where points of sale are made.
#include <QDialog>
#include <functional>

class QListWidget;

namespace vd {

class TData;

// The small chooser: the club's points of sale by number and name.
class TfrmChoosePos : public QDialog {
    Q_OBJECT
public:
    TfrmChoosePos(TData& data, QWidget* parent = nullptr);
    // The chosen point of sale's number, 0 when none is chosen.
    int chosenPos() const;
    bool isEmpty() const;

    QListWidget* lbPos = nullptr;
};

// True when this workstation has a point of sale, chosen now when it had none (and written to
// the workstation's settings); false after telling the user why not.
// A club without any point of sale is offered the screen where they are made, when one was set
// here (the points-of-sale module sets it).
bool EnsureWorkstationPointOfSale(TData& data, QWidget* parent);
void setPointsOfSaleScreen(std::function<void(QWidget* parent)> open);

}  // namespace vd
