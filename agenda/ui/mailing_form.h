#pragma once
// The mailing screen TfrmMailing: the mail groups with, for the general groups, their documents,
// or, for a staff user's groups, their member rows with each one's task; the buttons that start
// the three runs over the current group (letters, e-mails, address labels) through the hooks the
// runs install. Next to it the group editor TfrmEdmailgroup, the document editor TfrmEdmailDoc
// (its attachment chosen in a file dialog and copied into MailDocs) and the members list
// TfrmMailMembers (adds through the member selection, deletes, exports to .xlsx).
#include "agenda/mail_groups.h"
#include "agenda/mail_runs.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace vd {

class DocumentOpener;
class TData;

// The runs the screen starts, each installed by its own part (in data.hooks()); an empty entry
// answers 501.
struct MailingRunHooks {
    std::function<void(QWidget* owner, const MailRun& run)> printLetters, email, labels;
    std::function<void(QWidget* owner)> mailSettings;
};

// The member selection that fills a group (installed by its part); empty: 501.
struct MailSelectionHook {
    std::function<void(QWidget*, int group)> open;
};

// The MailDocs folder of the program folder.
QString MailDocsFolder(const TData& data);

// A new group of `user` (0: a general one) in the group editor, stored only when the editor
// saves it; its ID in `groupId` then.
bool NewMailGroup(TData& data, QWidget* owner, int user = 0, int* groupId = nullptr);

// The mailing screen for the general groups (user 0) or those of a staff user, shown modally.
void OpenMailing(TData& data, QWidget* owner, int user);

class TfrmEdmailgroup : public QDialog {
    Q_OBJECT
public:
    TfrmEdmailgroup(TData& data, const MailGroup& group, QWidget* parent = nullptr);
    // The group as saved (its ID set); valid after the dialog was accepted.
    const MailGroup& group() const { return group_; }
    bool saved() const { return saved_; }

    QLineEdit* dbeName = nullptr;
    QPlainTextEdit* dbmComment = nullptr;
    QCheckBox* cbShowOnline = nullptr;
    QPushButton *bbSave = nullptr, *bbClose = nullptr;

    void bbSaveClick();

private:
    TData& data_;
    MailGroup group_;
    bool saved_ = false;
};

class TfrmEdmailDoc : public QDialog {
    Q_OBJECT
public:
    TfrmEdmailDoc(TData& data, const MailDocument& document, QWidget* parent = nullptr);
    const MailDocument& document() const { return document_; }

    QLineEdit* dbeSubject = nullptr;
    QLineEdit* dbeAttachment = nullptr;  // read-only
    QToolButton* btAttachment = nullptr;  // "..."
    QPlainTextEdit* dbmBody = nullptr;
    QCheckBox *cbPrintBody = nullptr, *cbPrintAttachment = nullptr, *cbStopSending = nullptr;
    QLineEdit* dbeDate = nullptr;  // read-only
    QPushButton *bbSave = nullptr, *bbClose = nullptr;

    void btAttachmentClick();
    void bbSaveClick();

private:
    TData& data_;
    MailDocument document_;
    QString source_;  // the file chosen while the editor is open
};

class TfrmMailMembers : public QDialog {
    Q_OBJECT
public:
    TfrmMailMembers(TData& data, int group, QWidget* parent = nullptr);

    QTableWidget* dbgMembers = nullptr;
    QPushButton *bbAdd = nullptr, *bbDelete = nullptr, *bbClose = nullptr;

    void bbAddClick();
    void bbDeleteClick();
    // "->Excel": every row of the grid into an .xlsx file chosen in a save dialog.
    void exportClick();
    // The grid's rows into `path`; false when the file could not be written.
    bool exportTo(const QString& path);
    void refresh();

private:
    TData& data_;
    int group_;
    std::vector<MailMemberRow> rows_;
};

class TfrmMailing : public QDialog {
    Q_OBJECT
public:
    // The screen of the general groups (user 0) or of the staff user `user`'s groups.
    static TfrmMailing* CreateForUser(TData& data, QWidget* owner, int user, DocumentOpener* opener = nullptr);
    TfrmMailing(TData& data, QWidget* owner, int user, DocumentOpener* opener = nullptr);
    ~TfrmMailing() override;

    int user() const { return user_; }
    int currentGroup() const;
    int currentDocument() const;
    // The run the screen would start now (mode general or user, current group and document).
    MailRun currentRun();
    bool stopRequested() const { return stop_; }

    QLabel* lbGroups = nullptr;
    QTableWidget* dbgGroups = nullptr;
    QToolButton *sbNewGroup = nullptr, *sbEditGroup = nullptr, *sbDelGroup = nullptr, *sbMembers = nullptr;
    QLabel* lbDocs = nullptr;
    QWidget* pnDocTools = nullptr;
    QToolButton *sbNewDoc = nullptr, *sbEditDoc = nullptr, *sbDelDoc = nullptr, *sbOpenDoc = nullptr;
    QTableWidget* dbgDocs = nullptr;
    QTableWidget* dbgMembers = nullptr;
    QCheckBox* cbprintall = nullptr;
    QLabel* lbSortBy = nullptr;
    QComboBox* cbSortBy = nullptr;
    QPushButton *bbPrint = nullptr, *bbEmail = nullptr, *bbLabels = nullptr, *bbStop = nullptr, *bbMailSet = nullptr,
                *bbClose = nullptr;

    void sbNewGroupClick();
    void sbEditGroupClick();
    void sbDelGroupClick();
    void sbMembersClick();
    void sbNewDocClick();
    void sbEditDocClick();
    void sbDelDocClick();
    void sbOpenDocClick();
    void bbStopClick() { stop_ = true; }
    void refreshGroups(int keepGroup = 0);
    void refreshDetail();

    // Member-grid columns (shown in user mode).
    enum MemberColumn { mcIDmethod, mcName, mcInterjection, mcLastName, mcAddress, mcZIP, mcCity, mcPhone, mcPhone1, mcEmail,
                        mcInsType, mcStartdate, mcfollowup, mcStatus, mcCount };

private:
    void startRun(std::function<void(QWidget*, const MailRun&)> MailingRunHooks::*entry, bool needsDocument);

    TData& data_;
    int user_;
    DocumentOpener* opener_;
    std::unique_ptr<DocumentOpener> ownOpener_;
    bool stop_ = false;
    std::vector<MailGroup> groups_;
    std::vector<MailDocument> docs_;
    std::vector<MailMemberRow> members_;
};

}  // namespace vd
