#pragma once
// The member page's small dialogs: the personal comments (TfrmPersComments), loyalty points
// given by hand (TfrmAddPoints) and the record edits of a day (TfrmOverUpdates).
#include <QDialog>
#include <QString>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

// The member's comments with the stamped line already added; the caret waits after it. Save
// closes with 1, the hidden close button with 2; memo() is what stands in it however it closed.
class TfrmPersComments : public QDialog {
    Q_OBJECT
public:
    TfrmPersComments(const QString& memo, QWidget* parent = nullptr);
    // The comments as they stand, with CR LF line ends.
    QString memo() const;

    QPlainTextEdit* DBMemo1 = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbClose = nullptr;

private:
    QString given_;
    QString shown_;
};

// Points typed for the current member: OK gives them (a whole number other than 0) and closes
// with 1; Cancel closes with 2.
class TfrmAddPoints : public QDialog {
    Q_OBJECT
public:
    TfrmAddPoints(TData& data, int member, QWidget* parent = nullptr);
    void bbOKClick();

    QLineEdit* nePoints = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;

private:
    TData& data_;
    int member_;
};

// The record edits of the picked day (today at first), with each member's name.
class TfrmOverUpdates : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOverUpdates(TData& data, QWidget* parent = nullptr);
    void refresh();

    QDateEdit* dtp = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TData& data_;
};

}  // namespace vd
