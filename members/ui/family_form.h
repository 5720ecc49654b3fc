#pragma once
// The family dialog (TFrmFamily): the nutrition page picks a related member through the member
// search and says what to take of him (FamilyButtonResult). The main window's current member is
// never moved by it.
#include "members/family_pick.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace vd {

class TData;

class TFrmFamily : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFamily(TData& data, QWidget* parent = nullptr);

    // The member search the "..." button opens; the program's own by default (tests set theirs).
    void setMemberPicker(std::function<std::optional<int>()> picker) { picker_ = std::move(picker); }

    // The chosen member's number after Select or Medical, -1 after Random, 0 otherwise.
    int FamilyPickResult = 0;

    QLineEdit* edName = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* bbSelect = nullptr;
    QPushButton* bbRandom = nullptr;
    QPushButton* btMedical = nullptr;

private:
    void chooseMember();
    void press(FamilyButton button);

    TData& data_;
    std::function<std::optional<int>()> picker_;
    int chosen_ = 0;
};

}  // namespace vd
