#pragma once
// TfrmSearchAgItem: finds appointments of one staff user's agenda by dates, task type and a
// keyword of the description. After Select (OK) the caller reads the chosen appointment's date,
// start and key and shows it on the planner; Close is Cancel.
#include "agenda/agenda_search.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;

constexpr int kCapAgendaSearch = 1793;
constexpr int kCapAgendaSelect = 1794;
constexpr int kCapAgendaKeyword = 1795;
constexpr int kCapAgendaTaskTypeColumn = 1788;

class TfrmSearchAgItem : public QDialog {
    Q_OBJECT
public:
    // Both dates start at `today`, no task type is chosen, Select is disabled.
    TfrmSearchAgItem(TData& data, QWidget* owner, int userNumber, const QDate& today = QDate::currentDate());

    // The appointment the list stands on; nothing when it is empty.
    std::optional<AgendaFound> selected() const;

    QDateEdit* dtFrom = nullptr;
    QDateEdit* dtUntil = nullptr;
    QComboBox* cbTaskType = nullptr;
    QPushButton* BitBtn12 = nullptr;  // clears the task type
    QLineEdit* edKeyWord = nullptr;   // Enter searches
    QPushButton* bbSearch = nullptr;
    QTableWidget* dbgResult = nullptr;
    QPlainTextEdit* mmDescription = nullptr;
    QPushButton* bbSelect = nullptr;
    QPushButton* bbClose = nullptr;

    void bbSearchClick();
    void BitBtn12Click();
    void bbSelectClick();
    void bbCloseClick();

private:
    void showDescription();
    TData& data_;
    int userNumber_;
    std::vector<AgendaFound> found_;
};

}  // namespace vd
