#pragma once
// The panel under the agenda page's planner: the generated tasks of the dates the page shows, or
// the follow-ups the agenda user is responsible for, with the button that marks the current row
// done or to do. Rows are dragged from either list onto the agenda user's appointments, which
// plans them there (agenda/agenda_task_planning.h); the open e-mail tasks of the period become a
// mail group (agenda/mail_groups.h).
#include "agenda/agenda_task_planning.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <vector>

class QMimeData;
class QPushButton;
class QTableWidget;

namespace vd {

class TAgendaPage;
class TData;

class TAgendaTasksPanel : public QWidget {
    Q_OBJECT
public:
    // Hidden until one of the lists is chosen; the page's planner takes the drops of its rows.
    TAgendaTasksPanel(TData& data, TAgendaPage& page, QWidget* parent = nullptr);

    // The toolbar's two toggles: down shows the panel with that list, released hides the panel.
    void btTasksClick(bool down);
    void btfollowTasksClick(bool down);
    // Which list is shown (when the panel is).
    bool tasksShown() const { return kind_ == AgendaDropKind::Tasks; }

    // Reads the shown list anew for the page's agenda user and dates (after every load of the page).
    void RefreshTasks();
    void btMarkClick();
    void btAddmailGroupClick();

    // What a drag of the list's selected rows carries; null without a selection.
    QMimeData* dragData(AgendaDropKind kind) const;

    QTableWidget* dxDBGridTasks = nullptr;
    QTableWidget* dxDBGridrel = nullptr;
    QPushButton* btMark = nullptr;

    // Test seams: the clock of a new mail group's stamp, and the mailing screen opened after a
    // group with members was made (not in this version: 501).
    std::function<QDateTime()> now;
    std::function<void(QWidget* owner, int user)> openMailing;

private:
    void showList(AgendaDropKind kind, bool down);
    void fillTasks();
    void fillFollowUps();
    void showMark();
    void dropOnItem(int index, const QMimeData* data);
    QTableWidget* gridOf(AgendaDropKind kind) const { return kind == AgendaDropKind::Tasks ? dxDBGridTasks : dxDBGridrel; }

    TData& data_;
    TAgendaPage& page_;
    AgendaDropKind kind_ = AgendaDropKind::Tasks;
    std::vector<AgendaTaskLine> tasks_;
    std::vector<AgendaFollowUpLine> followUps_;
};

}  // namespace vd
