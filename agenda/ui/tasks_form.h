#pragma once
// TfrmTasks: the open follow-ups of members or of companies (not done, due today or earlier) of
// the user at the desk, or of every user for access levels 3 and up (chbAll). A follow-up is
// edited in the follow-up editor after its client was made the current one; the list is read
// again afterwards.
#include <QDialog>
#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace vd {

class TData;
class DocumentOpener;

class TfrmTasks : public QDialog {
    Q_OBJECT
public:
    // `clientType` 1 members, 0 companies. `showClient` makes the client of a follow-up the
    // current one before it is edited (the main window's member or company).
    TfrmTasks(TData& data, int clientType, DocumentOpener& opener, std::function<void(int clientNumber)> showClient,
              QWidget* parent = nullptr);

    QCheckBox* chbAll = nullptr;
    QToolButton* sbEdRel1 = nullptr;
    QTableWidget* dbgTasks = nullptr;
    QPushButton* bbClose = nullptr;

    void RefreshTasks();
    void sbEdRel1Click();

private:
    TData& data_;
    int clientType_;
    DocumentOpener& opener_;
    std::function<void(int)> showClient_;
};

}  // namespace vd
