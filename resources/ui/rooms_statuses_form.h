#pragma once
// The rooms list (TfrmRooms) with its editor (TfrmRoomsDetails), opened from the main window's
// rooms command (sbRooms); the reservation-status list (TfrmRStatuses) with its editor
// (TfrmedRStatus), opened from the court grid. The built-in statuses keep their names and
// cannot be deleted.
#include "core/frame/frame_module.h"
#include "resources/rooms_statuses.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vd {

class TData;

class TfrmRooms : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRooms(TData& data, QWidget* owner = nullptr);
    int currentRoom() const;
    // New, edit and a double click share one handler; edit on an empty list does nothing.
    void editRoom(bool isNew);
    void sbDeleteClick();

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDelete = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void fill(int select);
    TData& data_;
};

class TfrmRoomsDetails : public QDialog {
    Q_OBJECT
public:
    // roomId 0: a new room, in use.
    TfrmRoomsDetails(TData& data, int roomId, QWidget* owner = nullptr);
    void bbSaveClick();
    int savedRoom() const { return savedRoom_; }

    QSpinBox* dbeNumber = nullptr;
    QLineEdit* dbeName = nullptr;
    QSpinBox* dbeCapacity = nullptr;
    QPlainTextEdit* dbmDescription = nullptr;
    QCheckBox* dbcbInUse = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;

private:
    TData& data_;
    int roomId_;
    int savedRoom_ = 0;
};

class TfrmRStatuses : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRStatuses(TData& data, QWidget* owner = nullptr);
    int currentStatus() const;
    void editStatus(bool isNew);
    void sbDeleteClick();
    bool changed() const { return changed_; }

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDelete = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void fill(int select);
    TData& data_;
    bool changed_ = false;
};

class TfrmedRStatus : public QDialog {
    Q_OBJECT
public:
    // statusId 0: a new status, its colour not in use.
    TfrmedRStatus(TData& data, int statusId, QWidget* owner = nullptr);
    void bbSaveClick();
    // The colour the button shows (chosen through the system colour dialog).
    void setChosenColor(const QColor& color);
    QColor chosenColor() const { return color_; }

    QLineEdit* dbeName = nullptr;
    QCheckBox* dbcbUseColor = nullptr;
    QPushButton* btColor = nullptr;
    QLineEdit* dbeCharCode = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
    int statusId_;
    bool nameFixed_ = false;
    QColor color_ = Qt::white;
};

// Registers the main window's rooms command (sbRooms).
class RoomsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
