#pragma once
// TfrmFromUntil: the period dialog of the statistics. In letter mode (SetLetterMode) it prints the
// confirmation letter of a member for the period picked: no window caption, no export, straight
// to the printer. The supplier statistics it shows without letter mode are not part of this
// version.
#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace vd {

class DocumentOutput;
class TData;

class TfrmFromUntil : public QDialog {
    Q_OBJECT
public:
    TfrmFromUntil(TData& data, int memberNumber, QWidget* owner = nullptr, const QDate& today = QDate::currentDate());
    void SetLetterMode();
    bool letterMode() const { return letterMode_; }

    // Where the letters go; null: this workstation's printer.
    DocumentOutput* output = nullptr;

    QLabel* lbFrom = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QLabel* lbUntil = nullptr;
    QDateEdit* dtpUntil = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* btExp = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void PrintBtnClick();
    void btExpClick();

private:
    TData& data_;
    int member_ = 0;
    QDate today_;
    bool letterMode_ = false;
};

}  // namespace vd
