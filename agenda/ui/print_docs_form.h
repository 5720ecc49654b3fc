#pragma once
// TfrmPrintDocs: one document template printed, merged, for every member of a member search, each
// member's merged document kept in the LinkedRTF folder (agenda/document_printing.h).
#include "members/member_search.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;
class DocumentOutput;

class TfrmPrintDocs : public QDialog {
    Q_OBJECT
public:
    // `output` takes every printed letter; `search` runs the member search and gives its result
    // (the member search window when empty); `showMember`, when given, makes a member the main
    // window's current one: the first of a new result, and each member as his document is printed.
    TfrmPrintDocs(TData& data, DocumentOutput& output, QWidget* parent = nullptr,
                  std::function<MemberSearchResult(QWidget*)> search = {}, std::function<void(int)> showMember = {});

    // The selection and template as the buttons set them.
    void setMembers(MemberSearchResult result);
    void setTemplate(const QString& path);
    const QString& templatePath() const { return template_; }
    int memberCount() const { return members_.size(); }

    void btSearchClick();
    void btSelDocClick();
    void btPrintClick();

private:
    TData& data_;
    DocumentOutput& output_;
    std::function<MemberSearchResult(QWidget*)> search_;
    std::function<void(int)> showMember_;
    MemberSearchResult members_;
    QString template_;  // the full path: the working folder may change after the choice

    QTableWidget* dbgMembers = nullptr;
    QLineEdit* edDocument = nullptr;
    QProgressBar* pbPrint = nullptr;
    QPushButton *btSearch = nullptr, *btSelDoc = nullptr, *btPrint = nullptr, *btClose = nullptr;
};

}  // namespace vd
