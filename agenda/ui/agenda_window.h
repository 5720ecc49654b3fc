#pragma once
// TfrmAgenda, the agenda's window of its own: a top-level window with its own taskbar entry that
// holds a planner and a calendar. It is made once and shown again, restored, on every call.
#include <QWidget>

class QCalendarWidget;

namespace vd {

class TAgendaPlanner;

class TfrmAgenda : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAgenda(QWidget* parent = nullptr);

    TAgendaPlanner* Planner = nullptr;
    QCalendarWidget* PlannerCalendarGroup = nullptr;
};

// The one window: made at the first call, then restored to its normal size and shown without
// being modal. The window lives until the program ends (or `reset` for tests).
TfrmAgenda* ShowAgendaWindow();
void resetAgendaWindow();

}  // namespace vd
