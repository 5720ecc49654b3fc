#pragma once
// Tfrmfollowup: one follow-up of a company or a member, new, edited or only viewed. The type box
// offers the follow-up types ("+" adds the typed one, the Delete key removes it); the plan, the
// linked documents (once the follow-up is saved) and what was done are on three sheets. Save
// writes through the follow-ups' write path; Close drops what was not saved.
#include "agenda/follow_ups.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace vd {

class TData;
class DocumentOpener;

class Tfrmfollowup : public QDialog {
    Q_OBJECT
public:
    // `clientKind` 0 company, 1 member; `clientNumber` its Number; `followUpId` the follow-up of
    // modes 1 and 2. Documents are opened through `opener`.
    Tfrmfollowup(TData& data, FollowUpMode mode, int clientKind, int clientNumber, int followUpId, DocumentOpener& opener,
                 QWidget* parent = nullptr);

    // Whether the follow-up to edit or view was found among the client's; the dialog is not
    // shown when it was not.
    bool found() const { return found_; }
    int savedId() const { return savedId_; }
    // The file chooser of sbNewDocs (a file dialog unless a test puts its own).
    std::function<QString(QWidget*)> chooseFile;

    QComboBox* cbType = nullptr;
    QToolButton* sbPlus = nullptr;
    QLineEdit* dbeSubject = nullptr;
    QRadioButton *rbIn = nullptr, *rbOut = nullptr;
    QCheckBox *dbcbUrgent = nullptr, *dbcbDone = nullptr;
    QTabWidget* pcFollowup = nullptr;
    QWidget *tsPlan = nullptr, *tsDocs = nullptr, *tsFollow = nullptr;
    QDateEdit *dtpStart = nullptr, *dtpExpiry = nullptr, *dtpDone = nullptr;
    QComboBox *dblcUser = nullptr, *dblcFollowUser = nullptr;
    QPlainTextEdit *dbmPlan = nullptr, *dbmFollow = nullptr;
    QTableWidget* dbgDocs = nullptr;
    QToolButton *sbNewDocs = nullptr, *sbEditDocs = nullptr, *sbDelDocs = nullptr;
    QPushButton *bbSave = nullptr, *bbClose = nullptr;

    void bbSaveClick();
    void sbPlusClick();
    void sbNewDocsClick();
    void sbEditDocsClick();
    void sbDelDocsClick();
    void FillRelTypes();
    void MakeEditable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRow();
    void showDocuments();
    QVariantMap editedRow() const;

    TData& data_;
    DocumentOpener& opener_;
    FollowUpMode mode_;
    int clientKind_;
    QVariantMap loaded_;
    bool found_ = true;
    int savedId_ = 0;
};

// The follow-up editor as the Companies page opens it (CompanyWindowHooks::openFollowUp) and the
// member page (openMemberFollowUp), on the client's own follow-ups only: mode 0 new, 1 edit,
// 2 view, on the desktop's document opener.
void OpenCompanyFollowUp(TData& data, QWidget* owner, int company, int followUpId, int mode);
void OpenMemberFollowUp(TData& data, QWidget* owner, int member, int followUpId, int mode);

}  // namespace vd
