#pragma once
// The document groups and their template files (TfrmDocGroups), the group editor (TfrmEdDocGroup),
// and the documents sheet of the member and Companies pages (TLinkedDocsPanel): documents made
// from a group's template, opened and deleted (members/linked_documents.h).
#include "members/linked_documents.h"
#include "platform/document_opener.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace vd {

class TData;

class TfrmEdDocGroup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEdDocGroup(const QString& name, QWidget* parent = nullptr);
    QString name() const;
    bool Saved = false;
    QLineEdit* DBEdit1 = nullptr;
    QPushButton *bbSave = nullptr, *bbClose = nullptr;

private:
    void bbSaveClick();
};

class TfrmDocGroups : public QDialog {
    Q_OBJECT
public:
    // `chooseFile` asks for the file a new template is copied from (the open dialog when empty).
    TfrmDocGroups(TData& data, bool showSelect, QWidget* parent = nullptr, std::function<QString(QWidget*)> chooseFile = {});

    int currentGroup() const;
    QString currentTemplate() const;

    void btnNewClick();
    void btnEditClick();
    void btnDelClick();
    void sbNewClick();
    void sbDelClick();
    void bbSelectClick();

    QTableWidget *dbgGroups = nullptr, *dbgFiles = nullptr;
    QToolButton *btnNew = nullptr, *btnEdit = nullptr, *btnDel = nullptr, *sbNew = nullptr, *sbDel = nullptr;
    QPushButton *bbSelect = nullptr, *bbClose = nullptr;

private:
    void fillGroups(int select = 0);
    void fillFiles();
    TData& data_;
    std::function<QString(QWidget*)> chooseFile_;
};

// A member's or a company's documents: the grid (LinkDate, group, file name) and the buttons to
// link a new document from a group's template, open it, delete it, and manage the groups.
class TLinkedDocsPanel : public QWidget {
    Q_OBJECT
public:
    // Documents are opened through `opener`, the desktop's when none is given.
    TLinkedDocsPanel(TData& data, DocumentOwner owner, QWidget* parent = nullptr, DocumentOpener* opener = nullptr);
    // The owner shown; 0 while a new one is being made (message 157 for add and open).
    void setOwner(int number);
    void refresh();

    void addClick();
    void openClick();
    void deleteClick();
    void groupsClick();

    QTableWidget* grid = nullptr;
    QToolButton *btAdd = nullptr, *btOpen = nullptr, *btDelete = nullptr, *btGroups = nullptr;

private:
    TData& data_;
    DocumentOwner owner_;
    DesktopDocumentOpener desktop_;
    DocumentOpener& opener_;
    int number_ = 0;
};

}  // namespace vd
