#pragma once
// The analysis groups' list TfrmAnalGroups and their editor Tfrmedanalgroups: a new group gets
// its number when it is saved; an editor closed without saving leaves nothing behind.
#include "statistics/analysis_groups.h"

#include <QDialog>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace vd {

class TData;

class Tfrmedanalgroups : public QDialog {
    Q_OBJECT
public:
    // A new group (id 0) or the stored one.
    Tfrmedanalgroups(TData& data, const AnalysisGroup& group, QWidget* parent = nullptr);
    const AnalysisGroup& group() const { return group_; }
    bool saved() const { return saved_; }

    QLineEdit* DBEdit1 = nullptr;
    QPushButton *btSave = nullptr, *bbClose = nullptr;

    void btSaveClick();

private:
    TData& data_;
    AnalysisGroup group_;
    bool saved_ = false;
};

class TfrmAnalGroups : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAnalGroups(TData& data, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QToolButton *sbNew = nullptr, *sbEdit = nullptr, *sbDel = nullptr;
    QPushButton* bbClose = nullptr;

    void sbNewClick();
    void sbEditClick();
    void sbDelClick();
    void refresh(int keepId = 0);
    int currentId() const;

private:
    TData& data_;
    std::vector<AnalysisGroup> groups_;
};

}  // namespace vd
