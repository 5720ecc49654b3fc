#pragma once
// TfrmSelAddon: the add-ons offered with a product. Add hands the focused one to the register
// and the picker stays open, so that several add-ons can be added; Close ends it.
#include <QDialog>
#include <QString>
#include <utility>
#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace vd {

class TfrmSelAddon : public QDialog {
    Q_OBJECT
public:
    // `addOns`: the add-on's product ID and name.
    TfrmSelAddon(std::vector<std::pair<int, QString>> addOns, std::function<void(int addonId)> add, QWidget* parent = nullptr);

    QTableWidget* grid = nullptr;
    QPushButton* fcAdd = nullptr;
    QPushButton* sbUp = nullptr;
    QPushButton* sbDown = nullptr;
    QPushButton* sbClose = nullptr;

private:
    void move(int step);
    std::vector<std::pair<int, QString>> addOns_;
    std::function<void(int)> add_;
};

}  // namespace vd
