#pragma once
// The lockers list and its dialogs (add a range, edit a locker), the locker keypad of a locker
// terminal, the give-key dialog of the cash-register check-in and the key status dialog. They
// run no SQL: every read and write goes through desk/lockers.h.
#include <QDialog>
#include <QString>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace vd {

class TData;
class LockerAlarmLink;

class TfrmLockers : public QDialog {
    Q_OBJECT
public:
    TfrmLockers(TData& data, QWidget* parent = nullptr);
    void refill();
    QTableWidget* list() const { return grid_; }

private:
    int gender() const;
    int pos() const;
    int currentId() const;
    void openCurrent(int id);
    TData& data_;
    QRadioButton* men_;
    QRadioButton* women_;
    QComboBox* cbPos_;
    QTableWidget* grid_;
    std::vector<int> ids_;
};

class TfrmAddLockers : public QDialog {
    Q_OBJECT
public:
    TfrmAddLockers(TData& data, QWidget* parent = nullptr);
    QSpinBox* from() const { return from_; }
    QSpinBox* until() const { return until_; }
    QComboBox* pointOfSale() const { return pos_; }
    QPushButton* saveButton() const { return save_; }
    QRadioButton* women() const { return women_; }

private:
    TData& data_;
    QSpinBox* from_;
    QSpinBox* until_;
    QRadioButton* women_;
    QComboBox* pos_;
    QPushButton* save_;
};

class TfrmEdLockers : public QDialog {
    Q_OBJECT
public:
    TfrmEdLockers(TData& data, int lockerId, LockerAlarmLink* alarm, QWidget* parent = nullptr);

private:
    TData& data_;
    int id_;
};

// The number keypad: takes the locker typed for the member; lockerId() afterwards, 0 without one.
class TfrmselLockers : public QDialog {
    Q_OBJECT
public:
    TfrmselLockers(TData& data, int gender, int memberNumber, QWidget* parent = nullptr);
    int lockerId() const { return lockerId_; }
    QLineEdit* number() const { return neNum_; }
    void enter();

protected:
    // Digits, Backspace and Enter work from the keyboard as on the buttons.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TData& data_;
    int gender_;
    int member_;
    int lockerId_ = 0;
    QLineEdit* neNum_;
};

// The give-key dialog: a free locker of the member's gender becomes his key.
class TfrmGivekey1 : public QDialog {
    Q_OBJECT
public:
    TfrmGivekey1(TData& data, int memberNumber, QWidget* parent = nullptr);
    bool keyGiven() const { return linkId_ > 0; }
    int linkId() const { return linkId_; }
    QListWidget* list() const { return list_; }
    void enter();

private:
    TData& data_;
    int member_;
    int linkId_ = 0;
    std::vector<int> ids_;
    QListWidget* list_;
};

// The key last read at the desk.
struct KeyReading {
    qint64 serial = 0;
    int groupNo = 0;
    int lockerNo = 0;
    int lockerState = 0;
    int battery = 0;
};
class TfrmKeyStatus : public QDialog {
    Q_OBJECT
public:
    TfrmKeyStatus(const KeyReading& key, QWidget* parent = nullptr);
};

}  // namespace vd
