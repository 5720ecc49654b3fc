#pragma once
// TfrmSelCoach: picks the coach of the time slot a booking dialog stands on, out of the coaches
// who work the whole slot and coach no other slot overlapping it; or, for an item of the
// agenda-mode planner, out of its booking group's coaches free then (CoachesFreeForAgendaSlot),
// each with the number of items he already holds at that time. Shown modally; SelectedCoach
// stays -1 when the window closes without a choice.
#include "resources/coach_choice.h"

#include <QDialog>
#include <optional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace vd {

class TData;

class TfrmSelCoach : public QDialog {
    Q_OBJECT
public:
    TfrmSelCoach(const TData& data, int atomId, QWidget* owner = nullptr);
    // The agenda item `agendaId` (ResAgenda) of the booking group `bookGroupId`.
    struct AgendaSlot {
        int agendaId = 0;
        int bookGroupId = 0;
    };
    TfrmSelCoach(const TData& data, AgendaSlot slot, QWidget* owner = nullptr);

    // The chosen user's Number; -1 without a choice.
    int SelectedCoach() const { return selectedCoach_; }
    // The chosen row of the list (its Number and Name); empty without a choice.
    std::optional<CoachChoice> chosen() const;
    const std::vector<CoachChoice>& coaches() const { return coaches_; }

    void bbSelClick();

    QTableWidget* DBGCoaches = nullptr;
    QPushButton* bbSel = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void build(bool withBooked);

    std::vector<CoachChoice> coaches_;
    int selectedCoach_ = -1;
    int chosenRow_ = -1;
};

}  // namespace vd
