#pragma once
// The Quikfit window: at the desk, staff find a member (by identification number or in the
// member search) and let him through one of the self-service readers on the readers' own
// rules. Made once; Close only minimises it, so it is there for the next member.
#include "desk/reader_access.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace vd {

class TData;

class TfrmQuikfit : public QWidget {
    Q_OBJECT
public:
    TfrmQuikfit(TData& data, ReaderAccessHooks hooks, QWidget* parent = nullptr);

    QLineEdit* edNumQsearch = nullptr;
    QPushButton* btGo = nullptr;
    QToolButton* sbSearch = nullptr;
    QLineEdit* edName = nullptr;
    QLabel* fcImPhoto = nullptr;
    QLabel* lbVisleft = nullptr;
    QLabel* lbLeft = nullptr;
    QListWidget* dxDBGrid1 = nullptr;
    QPushButton* fcSell = nullptr;
    QPushButton* bbClose = nullptr;

    // Shows the window again in its normal state, the reader list read anew.
    void showAgain();
    void refreshReaders();
    void ShowQuikfitMember(const QuikfitMember& member);
    void ClearQuikfitMember();
    // Lets the shown member through the selected reader (nothing without a member).
    void fcSellClick();
    void btGoClick();
    void sbSearchClick();
    bool memberFound() const { return FMemberFound; }
    int shownMember() const { return member_; }

private:
    void showMemberNumber(int number);

    TData& data_;
    ReaderAccessHooks hooks_;
    bool FMemberFound = false;
    int member_ = 0;
};

}  // namespace vd
