#pragma once
// TfrmAgTaskTypes, the list of the agenda's task types with each one's colour, and
// TfrmedAgTaskTypes, the editor of one: a name and a colour chosen in the colour dialog. The
// editor stores nothing until Save; closed in any other way it leaves no row.
#include "agenda/task_types.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace vd {

class TData;

class TfrmedAgTaskTypes : public QDialog {
    Q_OBJECT
public:
    // A new task type, or the stored `type`.
    TfrmedAgTaskTypes(TData& data, const AgendaTaskType* type, QWidget* parent = nullptr);

    // The colour dialog of btColor (a test puts its own); an invalid colour is a cancel.
    std::function<QColor(const QColor& current, QWidget* owner)> chooseColor;

    QLineEdit* dbeName = nullptr;
    QPushButton* btColor = nullptr;
    QPushButton *bbSave = nullptr, *bbClose = nullptr;

    void btColorClick();
    void bbSaveClick();

private:
    void showColor();

    TData& data_;
    AgendaTaskTypeEditor editor_;
};

class TfrmAgTaskTypes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAgTaskTypes(TData& data, QWidget* parent = nullptr);

    QToolButton *sbNew = nullptr, *sbEdit = nullptr, *sbDel = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* bbClose = nullptr;

    void sbNewClick();
    void sbEditClick();
    void sbDelClick();
    void refresh();

private:
    TData& data_;
    std::vector<AgendaTaskType> types_;
};

}  // namespace vd
