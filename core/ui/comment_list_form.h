#pragma once
// The maintenance of the predefined comments (main window, settings menu): TfrmComList lists
// the comments of one group, the group chosen by its name in the workstation's language; New,
// Edit and Delete (asked with message 87) write through the comments' write path. TfrmEdComment
// edits one text: Save hands it to the list's write and closes once it was written; a text of
// only blanks is refused with message 14 and the editor stays open.
#include "core/texts/return_reasons.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace vd {

class TData;

class TfrmEdComment : public QDialog {
    Q_OBJECT
public:
    // `save` writes the text and returns 0, a refusal by number, or -1 when it failed and the
    // failure was shown already (the editor then keeps what was typed).
    using Save = std::function<int(const QString& text)>;
    TfrmEdComment(const QString& text, Save save, QWidget* parent = nullptr);

    QLineEdit* dbeReason = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void bbSaveClick();
    Save save_;
};

class TfrmComList : public QDialog {
    Q_OBJECT
public:
    TfrmComList(TData& data, QWidget* parent = nullptr);

    // The group the list shows (0 before one is chosen) and the comment of the current row.
    int currentGroup() const { return group_; }
    int currentComment() const;

    QComboBox* cbGroups = nullptr;
    QTableWidget* dbgComments = nullptr;
    QToolButton* sbNew = nullptr;
    QToolButton* sbEdit = nullptr;
    QToolButton* sbDelete = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void groupChosen();
    void refresh(int chosen);
    void sbNewClick();
    void sbEditClick();
    void sbDeleteClick();

    TData& data_;
    std::vector<CommentGroup> groups_;
    std::vector<ReturnReason> comments_;
    int group_ = 0;
};

}  // namespace vd
