#pragma once
// The members' message screens: TfrmGroupMess sends one message to every member of a member
// search result (main window, right 11); TfrmPopMess, the desk's pop-up of a member's personal
// and group messages, where the desk clears them.
#include "members/member_search.h"

#include <QDate>
#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmGroupMess : public QDialog {
    Q_OBJECT
public:
    // Who receives it: the result of a member search; nothing when it was cancelled. Empty: the
    // member search window.
    using ResultPicker = std::function<std::optional<MemberSearchResult>()>;
    TfrmGroupMess(TData& data, QWidget* parent = nullptr, ResultPicker picker = {}, const QDate& today = QDate::currentDate());

    // The window while it exists (frmGroupMess); nullptr otherwise.
    static TfrmGroupMess* instance();
    ~TfrmGroupMess() override;
    // The member on the result's current row (the main window shows him afterwards); 0 without.
    int currentMember() const;

    QPushButton* sbSelGroup = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPlainTextEdit* MemoMess = nullptr;
    QDateEdit* dtpTo = nullptr;
    QPushButton* sbSend = nullptr;
    QPushButton* bbClose = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    void sbSelGroupClick();
    void sbSendClick();

private:
    TData& data_;
    ResultPicker picker_;
    std::optional<MemberSearchResult> result_;
};

class TfrmPopMess : public QDialog {
    Q_OBJECT
public:
    // `showGroup`: the desk shows a group message for the member (its part is shown then).
    TfrmPopMess(TData& data, int memberNumber, bool showGroup, QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    QPlainTextEdit* mePers = nullptr;
    QCheckBox* DBCBBlock = nullptr;
    QPlainTextEdit* meGroup = nullptr;
    QPushButton* sbDel1 = nullptr;
    QPushButton* sbDel2 = nullptr;
    QPushButton* sbClose = nullptr;

    void sbDel1Click();
    void sbDel2Click();
    void sbCloseClick();

private:
    bool post();
    TData& data_;
    int member_ = 0;
    QVariantMap loaded_;  // Message and BlockMess as shown
};

}  // namespace vd
