#pragma once
// The desk's visit corrections: the active-visits dialog of an inscription with its delete-visit
// dialog, today's key links per group (with the clear of the link table) and the keys with an
// open tab. They run no SQL: desk/visit_maintenance.h and desk/key_links.h do.
#include "desk/visit_maintenance.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QTableWidget;

namespace vd {

class TData;

class TfrmActVisits : public QDialog {
    Q_OBJECT
public:
    TfrmActVisits(TData& data, int memberNumber, int inscriptionId, QWidget* parent = nullptr);
    QTableWidget* lines() const { return lvAct_; }
    QComboBox* target() const { return cbAct_; }
    void addVisit();
    void removeVisit();
    void moveVisit();

private:
    void refill();
    int selected() const;
    TData& data_;
    int member_;
    int inscription_;
    std::vector<ActivityLine> lines_;
    QTableWidget* lvAct_;
    QComboBox* cbAct_;
};

class TfrmDeleteVisit : public QDialog {
    Q_OBJECT
public:
    TfrmDeleteVisit(const std::vector<VisitCandidate>& candidates, QWidget* parent = nullptr);
    // The candidate chosen with the delete button; -1 none.
    int chosen() const { return chosen_; }
    QTableWidget* list() const { return list_; }

private:
    int chosen_ = -1;
    QTableWidget* list_;
};

class TfrmByGroup : public QDialog {
    Q_OBJECT
public:
    TfrmByGroup(TData& data, QWidget* parent = nullptr);
    QTableWidget* list() const { return qsel_; }

private:
    void refill();
    TData& data_;
    QTableWidget* qsel_;
};

class TfrmOpened : public QDialog {
    Q_OBJECT
public:
    TfrmOpened(TData& data, QWidget* parent = nullptr);
    QTableWidget* list() const { return qSel_; }

private:
    QTableWidget* qSel_;
};

}  // namespace vd
