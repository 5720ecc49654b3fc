#pragma once
// The list forms of the small code tables, each shown modally with a plain constructor:
// countries (TfrmCountries), member statuses (TfrmMembStatus), holidays (TfrmHolidays) and the
// clubs of a multi-club installation (Tfrmclubs), with the name dialog that countries and
// statuses share (TfrmEdCountry). Each change is written at once through its table's write path.
#include "settings/code_tables.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCalendarWidget;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace vd {

class TData;

// The four names of a country or status, each at most `maxLength` characters (what the table's
// name columns hold). Result 1 after Save, 2 after Cancel; both close it.
class TfrmEdCountry : public QDialog {
    Q_OBJECT
public:
    TfrmEdCountry(QWidget* parent, const QString& caption, const CodeNames& names, int maxLength = 32);
    CodeNames names() const;

    QLineEdit* edEnglish = nullptr;
    QLineEdit* edDutch = nullptr;
    QLineEdit* edGerman = nullptr;
    QLineEdit* edFrench = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;
};

// The base of the list forms: a list of rows by number, and the keys below it.
class CodeTableListForm : public QDialog {
    Q_OBJECT
public:
    QListWidget* dbgList = nullptr;
    QToolButton* sbNew = nullptr;
    QToolButton* sbDelete = nullptr;
    QPushButton* bbClose = nullptr;
    // The number of the chosen row; 0 when none is chosen.
    int currentId() const;
    // Chooses the row of that number.
    void selectId(int id);

protected:
    CodeTableListForm(TData& data, QWidget* parent, int caption, const char* objectName);
    QToolButton* addKey(const char* name, int hint);
    void showRows(const std::vector<CodeTableRow>& rows, int chosen);
    // The names after Save in the name dialog, nothing after Cancel.
    std::optional<CodeNames> askNames(int caption, const CodeNames& names, int maxLength);

    TData& data_;
};

class TfrmCountries : public CodeTableListForm {
    Q_OBJECT
public:
    TfrmCountries(TData& data, QWidget* parent = nullptr);
    QToolButton* sbEdit = nullptr;
    void sbNewClick();
    void sbEditClick();
    void sbDeleteClick();

private:
    void refresh(int chosen);
};

class TfrmMembStatus : public CodeTableListForm {
    Q_OBJECT
public:
    TfrmMembStatus(TData& data, QWidget* parent = nullptr);
    void sbNewClick();
    void sbDeleteClick();

private:
    void refresh(int chosen);
};

class TfrmHolidays : public QDialog {
    Q_OBJECT
public:
    TfrmHolidays(TData& data, QWidget* parent = nullptr);
    QCalendarWidget* MonthCalendar1 = nullptr;
    QListWidget* dbgList = nullptr;
    QToolButton* sbAdd = nullptr;
    QToolButton* sbDelete = nullptr;
    QPushButton* bbClose = nullptr;
    void sbAddClick();
    void sbDeleteClick();

private:
    void refresh(const QDate& chosen);
    TData& data_;
};

// Opens the registration screen on the club of that number (its row); true when it was saved.
using ClubRegistrationEditor = std::function<bool(QWidget* parent, int clubId)>;
// The window-side hooks of the clubs list: the registration screen that edits one club, filled
// in by the screen's frame module. Without it New and Edit answer message 501.
struct ClubsListHooks {
    ClubRegistrationEditor editClub;
};

class Tfrmclubs : public CodeTableListForm {
    Q_OBJECT
public:
    Tfrmclubs(TData& data, QWidget* parent = nullptr);
    QToolButton* sbEdit = nullptr;
    // New: a row for the new club, edited on the registration screen; given up again when the
    // screen closes without saving. Edit: the chosen club on the screen, whichever club this
    // workstation works for. Delete: asks message 329.
    void sbNewClick();
    void sbEditClick();
    void sbDeleteClick();

private:
    void refresh(int chosen);
    const ClubRegistrationEditor* editor();
};

// The forms shown modally, as the menus and the other settings screens open them.
void ShowCountries(TData& data, QWidget* parent = nullptr);
void ShowMemberStatuses(TData& data, QWidget* parent = nullptr);
void ShowHolidays(TData& data, QWidget* parent = nullptr);
void ShowClubs(TData& data, QWidget* parent = nullptr);

}  // namespace vd
