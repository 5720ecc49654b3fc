#pragma once
// The desk's small dialogs around one member: at which entrances his block message stops him
// (TfrmBlockMess), his change log (TfrmEdAccess) and the documents filed with him (TfrmDocs).
#include "desk/block_entrances.h"

#include <QDialog>

class QListWidget;
class QTableWidget;

namespace vd {

class TData;

class TfrmBlockMess : public QDialog {
    Q_OBJECT
public:
    TfrmBlockMess(TData& data, int memberNumber, QWidget* parent = nullptr);
    void save();

private:
    TData& data_;
    BlockEntrances model_;
    QListWidget* CBLb = nullptr;
    bool filling_ = false;
};

class TfrmEdAccess : public QDialog {
    Q_OBJECT
public:
    TfrmEdAccess(TData& data, int memberNumber, const QString& fullName, QWidget* parent = nullptr);
    void deleteCurrent();

private:
    void fill();
    TData& data_;
    int member_;
    QTableWidget* grid_ = nullptr;
};

class TfrmDocs : public QDialog {
    Q_OBJECT
public:
    TfrmDocs(TData& data, int memberNumber, QWidget* parent = nullptr);
    // Files a copy of the chosen file (the add button asks for it).
    void addFile(const QString& chosenFile);
    void openCurrent();
    void deleteCurrent();

private:
    void fill();
    TData& data_;
    int member_;
    QTableWidget* grid_ = nullptr;
};

}  // namespace vd
