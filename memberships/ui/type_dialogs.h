#pragma once
// The small dialogs around an inscription type: a status and age reduction, a month
// reduction, a follow-up, the four limits of an activity row, and the type picker.
#include "memberships/inscription_types.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTableWidget;

namespace vd {

class TData;

// One status and age reduction of a type; the status can be chosen only for a new row.
class TfrmReduction : public QDialog {
    Q_OBJECT
public:
    TfrmReduction(TData& data, int typeId, const std::optional<StatusReduction>& row, QWidget* owner = nullptr);

    QComboBox* Status = nullptr;
    QLineEdit* Reduction = nullptr;
    std::array<QLineEdit*, 4> From{}, To{}, R{};
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;

public slots:
    void bbSaveClick();
    void bbCancelClick();

private:
    TData& data_;
    int typeId_;
    std::optional<int> originalStatus_;
};

// One month reduction of a type; a month keeps one reduction.
class TfrmEdMonthRed : public QDialog {
    Q_OBJECT
public:
    TfrmEdMonthRed(TData& data, int typeId, const std::optional<MonthReduction>& row, QWidget* owner = nullptr);

    QComboBox* cbMonth = nullptr;
    QLineEdit* edReduction = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbSaveClick();
    void bbCloseClick();

private:
    TData& data_;
    int typeId_;
};

// One follow-up of a type; a chosen document is copied into the mail-documents folder.
class TfrmEdInsTypeFollUp : public QDialog {
    Q_OBJECT
public:
    TfrmEdInsTypeFollUp(TData& data, const FollowUp& row, QWidget* owner = nullptr);
    const FollowUp& row() const { return row_; }
    // The file the open-file dialog chose (tests set it in place of the dialog).
    void chooseDocument(const QString& sourceFile);

    QLineEdit* Descr = nullptr;
    QLineEdit* Shift = nullptr;
    QComboBox* cbUnits = nullptr;
    QComboBox* cbAction = nullptr;
    QComboBox* cbStaff = nullptr;
    QLineEdit* Docname = nullptr;
    QPushButton* btseldoc = nullptr;
    QPushButton* bbdel = nullptr;
    QPlainTextEdit* MailBody = nullptr;
    QCheckBox* FirstRestartable = nullptr;
    QCheckBox* PrintBody = nullptr;
    QCheckBox* PrintAttachment = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;

public slots:
    void btseldocClick();
    void bbdelClick();
    void bbSaveClick();
    void bbCancelClick();

private:
    TData& data_;
    FollowUp row_;
    QString sourceFile_;
};

// The four limits of one activity row; nothing is written here, the type screen saves them.
class TfrmActGroup : public QDialog {
    Q_OBJECT
public:
    TfrmActGroup(const ActivityRight& row, QWidget* owner = nullptr);
    const ActivityRight& row() const { return row_; }

    QLineEdit* edVisits = nullptr;
    QLineEdit* edPerMonth = nullptr;
    QLineEdit* edPerWeek = nullptr;
    QLineEdit* edPerDay = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;

public slots:
    void bbSaveClick();
    void bbCancelClick();

private:
    ActivityRight row_;
};

// Chooses an active inscription type, or a membership type. Deleted types never show.
class TfrmSelInsTypes : public QDialog {
    Q_OBJECT
public:
    TfrmSelInsTypes(TData& data, bool inscriptionTypes, QWidget* owner = nullptr);
    // The chosen type's ID and name after an OK close.
    std::optional<InscrTypeListRow> selected() const;

    QTableView* DBGrid1 = nullptr;
    QPushButton* bbSel = nullptr;
    QPushButton* bbClose = nullptr;

public slots:
    void bbSelClick();
    void bbCloseClick();

private:
    std::vector<InscrTypeListRow> rows_;
    QStandardItemModel* model_ = nullptr;
};

// The reduction buttons the type editor and the type wizard share: new, edit and delete of a
// status reduction and of a month reduction. Edit and delete work on the grid's current row
// of `rows`; after a change `refresh` shows the type's reductions again.
struct TypeReductionButtons {
    QWidget* parent = nullptr;
    TData* data = nullptr;
    int typeId = 0;
    std::function<void()> refresh;

    void newStatusReduction() const;
    void editStatusReduction(const QTableWidget* grid, const std::vector<StatusReduction>& rows) const;
    void deleteStatusReduction(const QTableWidget* grid, const std::vector<StatusReduction>& rows) const;
    void newMonthReduction() const;
    void editMonthReduction(const QTableWidget* grid, const std::vector<MonthReduction>& rows) const;
    void deleteMonthReduction(const QTableWidget* grid, const std::vector<MonthReduction>& rows) const;
};

}  // namespace vd
