#pragma once
// TfrmBookGrNames: the booking groups screen, the entry to setting up what can be booked: the
// booking groups, the resources of the chosen group and the racket groups side by side, each
// with new, edit and delete. With it the booking group editor TfrmEdBookGrNames and the racket
// group editor TfrmEdracketGroup; the group wizard beside the group editor, and the copy of an
// activity to the next year. Opened modally from the main menu's activities entry.
#include "core/frame/frame_module.h"
#include "resources/booking_groups.h"
#include "resources/group_editor.h"

#include <QDialog>
#include <QVariantMap>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimeEdit;

namespace vd {

class TData;

// The booking group editor: works on a copy of the row, stored on save.
class TfrmEdBookGrNames : public QDialog {
    Q_OBJECT
public:
    TfrmEdBookGrNames(TData& data, int groupId, QVariantMap row, QWidget* owner);
    int groupId() const { return groupId_; }

    QLineEdit* edName = nullptr;
    QLabel* lbTick = nullptr;
    QTimeEdit* teTick = nullptr;
    QSpinBox* seCancelBefore = nullptr;
    QCheckBox* cbTanning = nullptr;
    QCheckBox* cbClient = nullptr;
    QCheckBox* cbInternet = nullptr;
    QCheckBox* cbNow = nullptr;
    QCheckBox* cbVertical = nullptr;
    QCheckBox* cbUseEnd = nullptr;
    QCheckBox* cbSubscrRes = nullptr;
    QCheckBox* cbWithoutInscr = nullptr;
    QCheckBox* cbRacket = nullptr;
    QCheckBox* cbVisible = nullptr;
    QCheckBox* cbExcludeFreeBooking = nullptr;
    QCheckBox* cbUseWithIns = nullptr;
    QCheckBox* cbBlueColor = nullptr;
    QCheckBox* cbAgendaMode = nullptr;
    QCheckBox* cbResActGroups = nullptr;
    QLabel* lbPrice = nullptr;
    QDoubleSpinBox* edPrice = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

    void bbSaveClick();
    void updateVisibility();

private:
    TData& data_;
    int groupId_;
    QVariantMap row_;
};

// The racket group editor: a name and a colour.
class TfrmEdracketGroup : public QDialog {
    Q_OBJECT
public:
    TfrmEdracketGroup(TData& data, int groupId, const QString& name, int color, QWidget* owner);
    QLineEdit* edName = nullptr;
    QPushButton* btColor = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;
    int color() const { return color_; }
    void setColor(int windowsColor);
    void bbSaveClick();

private:
    TData& data_;
    int groupId_;
    int color_;
};

class TfrmBookGrNames : public QDialog {
    Q_OBJECT
public:
    TfrmBookGrNames(TData& data, QWidget* owner);

    QListWidget* lbGroups = nullptr;
    QListWidget* lbResources = nullptr;
    QListWidget* lbRacketGroups = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* sbWizard = nullptr;
    QPushButton* sbNew = nullptr;
    QPushButton* sbEdit = nullptr;
    QPushButton* sbDel = nullptr;
    QPushButton* AdvToolButton1 = nullptr;
    QPushButton* btYear = nullptr;
    QPushButton* sbnew1 = nullptr;
    QPushButton* sbEdit1 = nullptr;
    QPushButton* sbDel1 = nullptr;
    QPushButton* bbClose = nullptr;

    int currentGroup() const;
    int currentResource() const;
    int currentRacketGroup() const;
    void selectGroup(int groupId);

    void btnNewClick();
    void btnEditClick();
    void btnDelClick();
    void sbWizardClick();
    void btYearClick();
    void sbNewClick();
    void sbEditClick();
    void sbDelClick();
    void sbnew1Click();
    void sbEdit1Click();
    void sbDel1Click();
    void UpdateYearButton();

private:
    void fillGroups(int select);
    void fillResources(int select);
    void fillRacketGroups(int select);
    void openResourceEditor(int resId, bool isNew);

    TData& data_;
    BookingGroupsEditMark editing_;  // the session control waits while the groups are edited
};

// Registers the main menu's activities entry (activities1): right 40 opens the screen.
class BookingGroupsFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
